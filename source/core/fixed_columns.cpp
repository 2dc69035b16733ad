/*
 * Cuts a field out of a text line by its columns, trims blanks and tabs, and turns the rest into a
 * number. The int and double readers both start from field(), whose empty result (blanks, a short
 * line or a bad column range) counts as zero and success.
 */
#include "core/fixed_columns.h"

#include <cmath>
#include <limits>

#include "core/list_reader.h"

namespace zeb {

namespace {

std::string_view field(std::string_view line, int first, int last) {
  if (first < 1 || last < first) return {};
  const std::size_t b = static_cast<std::size_t>(first - 1);
  if (b >= line.size()) return {};
  // A line of 6 characters read for columns 5 to 10 gives min(2, 6) = 2 characters.
  const std::size_t n = std::min(line.size() - b, static_cast<std::size_t>(last - first + 1));
  std::string_view f = line.substr(b, n);
  while (!f.empty() && (f.front() == ' ' || f.front() == '\t')) f.remove_prefix(1);
  while (!f.empty() && (f.back() == ' ' || f.back() == '\t')) f.remove_suffix(1);
  return f;
}

}  // namespace

bool fixed_int(std::string_view line, int first, int last, int& value) {
  const std::string_view f = field(line, first, last);
  if (f.empty()) {
    value = 0;
    return true;
  }
  long v = 0;
  if (!parse_fortran_int(f, v)) return false;
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  value = static_cast<int>(v);
  return true;
}

bool fixed_real(std::string_view line, int first, int last, int implied, double& value) {
  const std::string_view f = field(line, first, last);
  if (f.empty()) {
    value = 0.0;
    return true;
  }
  double v = 0.0;
  if (!parse_fortran_real(f, v)) return false;
  const bool point = f.find('.') != std::string_view::npos;
  const bool exponent = f.find_first_of("eEdD") != std::string_view::npos;
  // Implied decimals apply to bare digits only: with implied = 2, "125" becomes 1.25, while "1.5"
  // and "25e1" stay as parsed.
  if (!point && !exponent && implied > 0) v /= std::pow(10.0, implied);
  value = v;
  return std::isfinite(v);
}

bool fixed_real(std::string_view line, int first, int last, int implied, float& value) {
  double v = 0.0;
  if (!fixed_real(line, first, last, implied, v)) return false;
  // Checked before narrowing, since a double outside the range of float has no defined conversion;
  // value is left alone on failure.
  if (std::fabs(v) > std::numeric_limits<float>::max()) return false;
  value = static_cast<float>(v);
  return true;
}

}  // namespace zeb
