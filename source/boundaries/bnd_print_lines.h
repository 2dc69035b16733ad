// The line forms of the boundary summary (bnd_print.cpp, bnd_print_tdb.cpp).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/array.h"
#include "utilities/text_tools.h"

namespace zeb::bnd_summary {

// A blank, the label and, from column 40, the value; a label reaching column
// 40 is overwritten there by the value.
inline std::string line(std::string_view label, std::string_view value) {
  std::string s = " " + std::string(label);
  s.resize(39, ' ');
  return s + std::string(value);
}
inline std::string heading(std::string_view label) { return " " + std::string(label); }
inline std::string text(const std::string& s) { return std::string(rtrim(s)); }
inline std::string onoff(bool b) { return b ? "ON" : "OFF"; }

// The name of a code in a table of names (projection systems, datums,
// units), or the code itself when the table has no such entry.
inline std::string table_name(const Array<std::string>& names, int code) {
  if (!names.allocated() || code < names.lbound(1) || code > names.ubound(1)) return std::to_string(code);
  return text(names(code));
}

// The last line of a boundary string's lines: the count of its cells.
inline constexpr std::string_view kCellsLabel = "      Boundary Cells:";

// The boundary string of a record: its ID file, its path there and its cells.
template <class R>
void string_lines(std::vector<std::string>& out, const R& r) {
  out.push_back(line("      Cellstring File:", text(r.bidfile)));
  out.push_back(line("      Cellstring Path:", text(r.bidpath)));
  out.push_back(line(kCellsLabel, std::to_string(r.ncells)));
}

}  // namespace zeb::bnd_summary
