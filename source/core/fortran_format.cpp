/*
 * Turns numbers into text of the widths Fortran output uses. The formatters build a text and hand
 * it to right(), which pads on the left, fills the field with asterisks when the text is too long,
 * and returns it unchanged when w is zero or less. For reals, list_directed() picks fixed or
 * scientific form by magnitude.
 */
#include "core/fortran_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zeb {

namespace {

std::string stars(int w) { return std::string(static_cast<std::size_t>(w > 0 ? w : 1), '*'); }

std::string right(const std::string& s, int w) {
  if (w <= 0) return s;
  if (static_cast<int>(s.size()) > w) return stars(w);
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// E+xx, or +xxx without the letter when the exponent needs three digits.
std::string exponent_text(int exp10) {
  char eb[16];
  // Both forms take four characters, E+05 or +100, so the width does not depend on the exponent.
  if (std::abs(exp10) <= 99) std::snprintf(eb, sizeof eb, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
  else std::snprintf(eb, sizeof eb, "%c%03d", exp10 < 0 ? '-' : '+', std::abs(exp10));
  return eb;
}

}  // namespace

std::string fmt_i(long v, int w) { return right(std::to_string(v), w); }

std::string fmt_f(double v, int w, int d) {
  if (std::isnan(v)) return right("NaN", w);
  if (std::isinf(v)) return right(v < 0 ? "-Infinity" : "Infinity", w);
  // Room for a sign, the 309 integer digits of the largest double, the point and 200 decimals;
  // snprintf cuts anything longer.
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", d, v);
  std::string s(buf);
  if (d == 0) s += '.';  // Fortran keeps the point: F6.0 of -999 is " -999."
  // A value that rounds to zero keeps its sign, as Fortran writes it (-0.00).
  if (w > 0 && static_cast<int>(s.size()) > w) {
    // Drop the optional zero before the point when that makes it fit.
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  }
  return right(s, w);
}

std::string fmt_f_widening(double v, int w, int d) {
  const std::string s = fmt_f(v, w, d);
  // The text has no asterisk of its own, so finding one means overflow; width 0 then gives it
  // whole.
  return s.find('*') == std::string::npos ? s : fmt_f(v, 0, d);
}

std::string fmt_e(double v, int w, int d) {
  if (std::isnan(v)) return right("NaN", w);
  if (std::isinf(v)) return right(v < 0 ? "-Infinity" : "Infinity", w);
  std::string mant;
  int exp10 = 0;
  if (v == 0.0) {
    mant = std::string(static_cast<std::size_t>(d), '0');
  } else {
    char buf[512];
    // printf puts one digit before the point, so d - 1 decimals give d digits; the point then
    // moves left and the exponent rises by one. 1234.5 with d = 3 goes from 1.23e+03 to 0.123E+04.
    std::snprintf(buf, sizeof buf, "%.*e", d > 0 ? d - 1 : 0, std::fabs(v));
    std::string t(buf);
    auto epos = t.find('e');
    exp10 = std::atoi(t.c_str() + epos + 1) + 1;
    for (std::size_t k = 0; k < epos; ++k)
      if (t[k] != '.') mant += t[k];
    if (d == 0) mant.clear();
  }
  // signbit, unlike v < 0, keeps the minus of a negative zero.
  std::string s = (std::signbit(v) ? "-" : "") + std::string("0.") + mant;
  s += exponent_text(exp10);
  if (w > 0 && static_cast<int>(s.size()) > w) {
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  }
  return right(s, w);
}

std::string fmt_pe(double v, int w, int d) {
  if (std::isnan(v)) return right("NaN", w);
  if (std::isinf(v)) return right(v < 0 ? "-Infinity" : "Infinity", w);
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*e", d, v);
  std::string t(buf);
  auto epos = t.find('e');
  int exp10 = std::atoi(t.c_str() + epos + 1);
  std::string s = t.substr(0, epos);
  s += exponent_text(exp10);
  return right(s, w);
}

std::string list_directed(long v) { return fmt_i(v, 12); }
std::string list_directed(int v) { return fmt_i(v, 12); }

std::string list_directed(float v) {
  // Single precision: nine significant digits in fixed form for moderate
  // magnitudes, scientific form otherwise.
  double a = std::fabs(static_cast<double>(v));
  if (a == 0.0 || (a >= 0.1 && a < 1.0e8)) {
    int digits_before = a < 1.0 ? 1 : static_cast<int>(std::floor(std::log10(a))) + 1;
    // 123.5 has 3 digits before the point and gets 6 decimals. The four blanks fill the place of
    // an exponent, so both forms are equally wide.
    return " " + fmt_f(v, 0, 9 - digits_before) + "    ";
  }
  return " " + fmt_pe(v, 0, 8);
}

std::string list_directed(double v) {
  double a = std::fabs(v);
  if (a == 0.0 || (a >= 0.1 && a < 1.0e16)) {
    int digits_before = a < 1.0 ? 1 : static_cast<int>(std::floor(std::log10(a))) + 1;
    return " " + fmt_f(v, 0, 17 - digits_before) + "     ";
  }
  return " " + fmt_pe(v, 0, 16);
}

std::string pad_to(std::string_view s, std::size_t n) {
  std::string r(s.substr(0, n));
  r.resize(n, ' ');
  return r;
}

std::string at_column(std::string_view label, std::size_t col, std::string_view value) {
  std::string r(label);
  // col counts from 1 and must not be 0, as col - 1 is unsigned. A label reaching past the column
  // is kept whole and the value follows directly.
  if (r.size() < col - 1) r.resize(col - 1, ' ');
  r += value;
  return r;
}

}  // namespace zeb
