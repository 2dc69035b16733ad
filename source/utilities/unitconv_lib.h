// Unit conversion: the unit words that card values and dataset attributes
// carry ("ft", "m/s", "hrs", "deg c") and the conversion between two of them.
//
// Every word belongs to one unit type (1 angle, 2 time, 3 length, 4 speed,
// 5 temperature, 6 mass, 7 density, 8 pressure, 9 concentration, 10 flow rate,
// 11 volume, 12 acceleration, 13 diffusivity, 14 mass per area per time
// squared) and, within it, to one unit code.  A code has a factor F, the size
// of one such unit in the type's base unit; a temperature unit instead has a
// scale S and an offset O, t [unit] = S t + O [deg C].  For two words a and b
// of one type a value x in a becomes
//     x * factor + offset,   factor = F(a)/F(b),  offset = 0
//     (temperature)          factor = S(a)/S(b),  offset = (O(a) - O(b))/S(b)
// The words " " (blank), "!", "#" and "-" mean "no unit" (type 0, code 0):
// converting between two of them changes nothing.
//
// Words match whatever the case of the letters A to Z; trailing blanks do not
// count, a leading blank does.  The byte 0xBA (the Latin-1 ordinal indicator,
// used as a degree sign) stands alone for degrees of angle and before c, f,
// k, r for temperatures; a multi-byte encoding of a degree sign is unknown.
//
// The single-precision forms are the model's own (card values are 4-byte
// reals); the double-precision forms serve values kept in double (times).
// An unknown word, or two words of different types, stops the run through
// DIAG_PRINT_ERROR.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace zeb {

struct Model;

// One word of the unit vocabulary (lower case).
struct UnitWord {
  std::string_view word;
  int type;  // 1..14
  int code;  // 1..12 within the type
};

// The whole vocabulary, "no unit" words excluded.
std::span<const UnitWord> unit_vocabulary();
// Size of unit (type, code) in the base unit of its type; for temperatures the
// scale S and offset O.  Exact definitions (1 ft = 0.3048 m, 1 lb = 0.45359237 kg).
void unit_scale(int type, int code, double& factor, double& offset);

// Code and type of one word; status 0, or type 0, code 0 and status -1 for a
// word outside the vocabulary.  "No unit" words give type 0, code 0, status 0.
void UNITCODES(std::string_view word, int& code, int& type, int& status);

// Empty when values convert from word `from` to word `to`; else the lines of
// the error ("Unit conversion error: ..." first).
std::vector<std::string> unit_conversion_problem(std::string_view from, std::string_view to);
// Stops the run when values cannot be converted from `from` to `to`, naming
// where the unit word stands (lines such as "  File: <f>, line <n>").
void UNITCONV_CHECK(Model& m, std::string_view from, std::string_view to, std::string_view where1,
                    std::string_view where2 = {});

// Factor (and offset) of the conversion from word `from` to word `to`; an
// unknown word or words of different kinds stop the run.
void UNITCONV_VAR(Model& m, std::string_view from, std::string_view to, float& factor);
void UNITCONV_VAR(Model& m, std::string_view from, std::string_view to, float& factor, float& offset);
void UNITCONV_VAR(Model& m, std::string_view from, std::string_view to, double& factor, double& offset);

// The factor alone, without the offset.
float UNITCONV_FAC(Model& m, std::string_view from, std::string_view to);

// value = value * factor + offset.
void UNITCONV_SCAL(Model& m, std::string_view from, std::string_view to, float& value);
void UNITCONV_SCAL(Model& m, std::string_view from, std::string_view to, double& value);

// Converts values[0..n-1] in place; nothing changes when n <= 0 (the words
// are still looked up).  Above 5000 values the loop runs on all worker threads.
void UNITCONV_VEC(Model& m, std::string_view from, std::string_view to, int n, float* values);
void UNITCONV_VEC(Model& m, std::string_view from, std::string_view to, int n, double* values);

}  // namespace zeb
