// Fortran-style formatted output: the edit descriptors the model's reports and
// files are written with.  A value that does not fit its field is written as
// asterisks filling the field, as Fortran does.
//   fmt_i(v, w)         Iw      integer right-justified in w characters
//   fmt_f(v, w, d)      Fw.d    fixed point; w = 0 gives the minimal width (F0.d)
//   fmt_e(v, w, d)      Ew.d    0.dddE+xx
//   fmt_pe(v, w, d)     1PEw.d  d.dddE+xx
//   fmt_f_widening(v, w, d)  Fw.d for logs read by people: a value too wide
//                       for w is written at its natural width (F0.d) instead
//   list_directed(v)    the free-format write of one value (leading blank)
#pragma once

#include <string>
#include <string_view>

namespace zeb {

std::string fmt_i(long v, int w);
std::string fmt_f(double v, int w, int d);
std::string fmt_e(double v, int w, int d);
std::string fmt_pe(double v, int w, int d);
std::string fmt_f_widening(double v, int w, int d);

// The free-format write of a value, as the run-time library writes it.
std::string list_directed(long v);
std::string list_directed(int v);
std::string list_directed(float v);
std::string list_directed(double v);

// Text padded with blanks (or cut) to exactly n characters.
std::string pad_to(std::string_view s, std::size_t n);
// A label followed by blanks up to column col (1-based) and the value: the
// settings summaries put their values in column 40.
std::string at_column(std::string_view label, std::size_t col, std::string_view value);

}  // namespace zeb
