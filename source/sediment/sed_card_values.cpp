// The value forms of the sediment cards.
#include "sediment/sed_card_values.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/card_stream.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "input/card_parsers.h"
#include "sediment/sed_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/short_number.h"
#include "utilities/text_tools.h"

namespace zeb {

// Gives the place of the card now being read, indented by two blanks like the other detail lines
// of a log message. It asks the stream for its current line, so it must be called before the
// stream moves on to another card.
std::string sed_card_where(const CardStream& cs) {
  return "  File: " + cs.path() + ", line " + std::to_string(cs.line_number());
}

// The checks in this file run straight on after this call, so they depend on it to end the run.
void sed_card_error(Model& m, CardStream& cs, std::string_view card, const std::string& why) {
  card_value_error(m, cs, card, why);
}

namespace sedcards {

namespace {
// Fractions written with three decimals add up to 1 within this.
constexpr float kFractionSumTolerance = 1.0e-3f;

// Shortens only: a text of n characters or fewer comes back as it is, without padding.
std::string cut(std::string s, std::size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}
}  // namespace

float read_real(Model& m, CardStream& cs) { return card_value<float>(m, cs); }

int read_int(Model& m, CardStream& cs) { return card_value<int>(m, cs); }

std::string read_word(Model& m, CardStream& cs) {
  std::string w;
  card_read_required(m, cs, w);
  // The tail of a longer word is dropped without a message. That does no harm to an option word,
  // which is compared by its first two or three characters.
  return cut(w, CardStream::kCardNameLength);
}

void read_two_words(Model& m, CardStream& cs, std::string& w1, std::string& w2) { card_two_words(m, cs, w1, w2); }

// The name as written is tried first, so a file found from the working directory wins over one of
// the same name beside the card file. The directory and the name are joined without a separator,
// so flowpath has to end in one.
std::string locate_file(Model& m, CardStream& cs, const std::string& file) {
  if (rtrim(file).empty() || file_exists(file)) return file;
  const std::string prefixed = std::string(rtrim(m.run.flowpath)) + file;
  if (file_exists(prefixed)) return prefixed;
  DIAG_PRINT_ERROR(m, "Could not find file: " + prefixed, sed_card_where(cs));
}

float read_scalar(Model& m, CardStream& cs, std::string_view defunit, std::string_view tarunit) {
  float v = 0.0f;
  int ierr = 0;
  CARD_SCALAR(m, cs, defunit, tarunit, v, ierr);
  return v;
}

// Takes only the count; read_list goes over the same line again for the values. Both bounds are
// allowed values.
int read_count(Model& m, CardStream& cs, std::string_view card, int least, int most) {
  int n = 0;
  card_read_required(m, cs, n);
  if (n < least)
    sed_card_error(m, cs, card, "The count must be at least " + std::to_string(least) + "; it is " +
                                    std::to_string(n) + ".");
  if (n > most)
    sed_card_error(m, cs, card, "The count must be at most " + std::to_string(most) + "; it is " +
                                    std::to_string(n) + ".");
  return n;
}

// The reader starts again at the card name, so the name and the count are read and dropped before
// the first value. Values beyond the nth are not looked at.
std::vector<float> read_list(Model& m, CardStream& cs, std::string_view card, int n) {
  ListReader r = card_line_reader(cs);
  std::string name;
  int count = 0;
  r(name, count);
  std::vector<float> v;
  v.reserve(static_cast<std::size_t>(n));
  for (int k = 1; k <= n; ++k) {
    float x = 0.0f;
    // An error means an item that is not a number, and the message shows that item. Any other
    // failure means the line ran out: with a count of 5 and three values, k = 4 fails and the
    // message reports 3 values.
    const ReadStatus st = r.read(x);
    if (st == ReadStatus::error) card_read_error(m, cs, r.last_item());
    if (st != ReadStatus::ok)
      sed_card_error(m, cs, card, "The line holds " + std::to_string(k - 1) + " values; its count is " +
                                      std::to_string(n) + ".");
    v.push_back(x);
  }
  return v;
}

// Padding both sides keeps a short word from matching by its first letter: with n = 2, "W" becomes
// "W " and does not equal "WU".
bool same_start(std::string_view word, std::string_view name, std::size_t n) {
  return pad_to(word, n) == pad_to(name, n);
}

bool same_word(std::string_view word, std::string_view name) { return rtrim(word) == name; }

void require_positive(Model& m, CardStream& cs, std::string_view card, float v, std::string_view what) {
  // Written as a negated comparison so that a NaN, for which each comparison is false, is refused
  // too. The checks below use the same form.
  if (!(v > 0.0f)) sed_card_error(m, cs, card, std::string(what) + " must be larger than 0.");
}

void require_not_negative(Model& m, CardStream& cs, std::string_view card, float v, std::string_view what) {
  if (!(v >= 0.0f)) sed_card_error(m, cs, card, std::string(what) + " must not be negative.");
}

void require_diameter(Model& m, CardStream& cs, std::string_view card, float v, std::string_view what) {
  if (!(v >= kSedMinDiameter && v <= kSedMaxDiameter))
    sed_card_error(m, cs, card, std::string(what) + " must lie within " + short_number(kSedMinDiameter) +
                                    " and " + short_number(kSedMaxDiameter) + " mm; it is " +
                                    short_number(v) + " mm.");
}

// The fractions are only checked, not changed. Percentages pass as well: 20, 30 and 50 add up to
// 100, which gives the warning, and dividing by the sum later yields 0.2, 0.3 and 0.5.
float check_fractions(Model& m, CardStream& cs, std::string_view card, const std::vector<float>& f,
                      const std::string& block) {
  float sum = 0.0f;
  for (std::size_t k = 0; k < f.size(); ++k) {
    if (!(f[k] >= 0.0f) || !std::isfinite(f[k]))
      sed_card_error(m, cs, card, "Fraction " + std::to_string(k + 1) + " is " + short_number(f[k]) +
                                      "; a fraction must be a number not below 0.");
    sum += f[k];
  }
  // Finite fractions can still overflow in the sum, so the sum gets its own test. A sum of 0 would
  // leave nothing to divide by.
  if (!(sum > 0.0f) || !std::isfinite(sum)) sed_card_error(m, cs, card, "The fractions must add up to more than 0.");
  if (std::fabs(sum - 1.0f) > kFractionSumTolerance)
    DIAG_PRINT_WARNING(m, "Sediment size class fractions do not add up to 1: " + block,
                       "  Sum: " + short_number(sum) + "; each fraction is divided by the sum",
                       sed_card_where(cs));
  return sum;
}

}  // namespace sedcards
}  // namespace zeb
