/*
 * Turns a pair of unit words into a factor and an offset and applies them to single values or
 * arrays. Each word is looked up for its type and code, the pair is checked for a common type, and
 * the two unit sizes are divided in double precision. The UNITCONV_VAR forms all pass through that
 * one path, and the value and array forms build on them, so a bad word stops the run before a
 * value is touched.
 */
#include "utilities/unitconv_lib.h"

#include <string>

#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

bool is_no_unit(std::string_view w) { return w.empty() || w == "!" || w == "#" || w == "-"; }

// Factor and offset of the conversion, in double precision; stops the run on
// an unknown word or on words of different types.
void conversion(Model& m, std::string_view from, std::string_view to, double& factor, double& offset) {
  const std::vector<std::string> problem = unit_conversion_problem(from, to);
  // One line means an unknown word; three lines mean two known words of different types.
  if (problem.size() == 1) DIAG_PRINT_ERROR(m, problem[0]);
  if (!problem.empty()) DIAG_PRINT_ERROR(m, problem[0], problem[1], problem[2]);
  int code_a = 0, type_a = 0, status = 0, code_b = 0, type_b = 0;
  UNITCODES(from, code_a, type_a, status);
  UNITCODES(to, code_b, type_b, status);
  factor = 1.0;
  offset = 0.0;
  // The types agree by now, so a zero code means both words are "no unit". Equal codes, as for
  // "ft" and "feet", return exactly 1 and 0 without any rounding.
  if (code_a == 0 || code_b == 0 || code_a == code_b) return;
  double fa = 0, oa = 0, fb = 0, ob = 0;
  unit_scale(type_a, code_a, fa, oa);
  unit_scale(type_b, code_b, fb, ob);
  // From "f" to "c" this gives 5/9 and -17.78, so 212 becomes 100; from "c" to "f" it gives 1.8
  // and 32.
  factor = fa / fb;
  offset = (oa - ob) / fb;  // zero but for temperatures
}

}  // namespace

std::vector<std::string> unit_conversion_problem(std::string_view from, std::string_view to) {
  int code_a = 0, type_a = 0, status = 0;
  UNITCODES(from, code_a, type_a, status);
  // Must come before the types are compared: an unknown word also has type 0 and would otherwise
  // pass as "no unit".
  if (status != 0) return {"Unit conversion error: Unknown \"from\" unit type: " + std::string(rtrim(from))};
  int code_b = 0, type_b = 0;
  UNITCODES(to, code_b, type_b, status);
  if (status != 0) return {"Unit conversion error: Unknown \"to\" unit type: " + std::string(rtrim(to))};
  // A unit against a blank word fails here too, for instance "ft" (type 3) against "" (type 0).
  if (type_a != type_b)
    return {"Unit conversion error: \"To\" and \"from\" units do not match ",
            "   \"To\" Units: " + std::string(rtrim(to)), "   \"From\" Units: " + std::string(rtrim(from))};
  return {};
}

void UNITCONV_CHECK(Model& m, std::string_view from, std::string_view to, std::string_view where1,
                    std::string_view where2) {
  const std::vector<std::string> problem = unit_conversion_problem(from, to);
  if (problem.empty()) return;
  if (problem.size() == 1) DIAG_PRINT_ERROR(m, problem[0], where1, where2);
  DIAG_PRINT_ERROR(m, problem[0], problem[1], problem[2], where1, where2);
}

void UNITCODES(std::string_view word, int& code, int& type, int& status) {
  // Letters A to Z are lowered; every other byte (0xBA included) stays.
  std::string w(rtrim(word));
  // The vocabulary is in lower case and compared exactly, so "tonUS" is found as "tonus".
  LOWERCASE(w);
  code = 0;
  type = 0;
  status = 0;
  if (is_no_unit(w)) return;
  for (const auto& u : unit_vocabulary()) {
    if (u.word == w) {
      code = u.code;
      type = u.type;
      return;
    }
  }
  status = -1;
}

void UNITCONV_VAR(Model& m, std::string_view from, std::string_view to, double& factor, double& offset) {
  conversion(m, from, to, factor, offset);
}

void UNITCONV_VAR(Model& m, std::string_view from, std::string_view to, float& factor, float& offset) {
  double f = 1, o = 0;
  conversion(m, from, to, f, o);
  // The division was done in double, so the factor is rounded to single precision only once.
  factor = static_cast<float>(f);
  offset = static_cast<float>(o);
}

void UNITCONV_VAR(Model& m, std::string_view from, std::string_view to, float& factor) {
  double f = 1, o = 0;
  conversion(m, from, to, f, o);
  // The offset is dropped, so for temperatures only the ratio of the degree sizes comes back.
  factor = static_cast<float>(f);
}

float UNITCONV_FAC(Model& m, std::string_view from, std::string_view to) {
  float f = 1.0f;
  UNITCONV_VAR(m, from, to, f);
  return f;
}

void UNITCONV_SCAL(Model& m, std::string_view from, std::string_view to, float& value) {
  float f = 1.0f, o = 0.0f;
  UNITCONV_VAR(m, from, to, f, o);
  value = value * f + o;
}

void UNITCONV_SCAL(Model& m, std::string_view from, std::string_view to, double& value) {
  double f = 1.0, o = 0.0;
  UNITCONV_VAR(m, from, to, f, o);
  value = value * f + o;
}

namespace {

constexpr int kSerialLimit = 5000;  // arrays up to this size are converted by one thread

template <class T>
void convert_values(Model& m, std::string_view from, std::string_view to, int n, T* values) {
  // The type of f and o selects the single or double form of UNITCONV_VAR.
  T f = 1, o = 0;
  UNITCONV_VAR(m, from, to, f, o);
  if (n <= 0) return;
#pragma omp parallel for schedule(static) if (n > kSerialLimit)
  for (int i = 0; i < n; ++i) values[i] = values[i] * f + o;
}

}  // namespace

void UNITCONV_VEC(Model& m, std::string_view from, std::string_view to, int n, float* values) {
  convert_values(m, from, to, n, values);
}

void UNITCONV_VEC(Model& m, std::string_view from, std::string_view to, int n, double* values) {
  convert_values(m, from, to, n, values);
}

}  // namespace zeb
