/*
 * Checks on series input that return silently when the data pass and stop the run with a message
 * at the first fault.
 */
#include "input/series_checks.h"

#include <cstdio>

#include "core/card_stream.h"
#include "core/model.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

// Six significant digits: 1234567 becomes 1.23457e+06, so two close times can look equal in a
// message.
std::string in_number_text(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

void series_check_count(Model& m, int n, const std::string& header_message, const std::string& file) {
  if (n < 1) DIAG_PRINT_ERROR(m, header_message, file, "  The series holds no entries (count " + std::to_string(n) + ")");
}

// Equal times are refused, and so is a NaN, because the comparison is then false. Entries count
// from 1 but line_of from 0: the line of entry 5 is line_of[4]. Without line_of the message gives
// the entry alone.
void series_check_increasing(Model& m, int n, const Array<float>& t, const std::string& file, const int* line_of) {
  for (int k = 2; k <= n; ++k) {
    if (t(k) > t(k - 1)) continue;
    std::string where = "  Entry " + std::to_string(k);
    if (line_of) where += " at line " + std::to_string(line_of[k - 1]);
    DIAG_PRINT_ERROR(m, "Times do not increase in series file: ", file,
                     where + ": time " + in_number_text(t(k)) + " after " + in_number_text(t(k - 1)));
  }
}

namespace {

// The carriage return counts as blank, so lines ending in CR LF pass.
bool blank(std::string_view text) { return text.find_first_not_of(" \t\r") == std::string_view::npos; }

}  // namespace

void series_check_rest_blank(Model& m, const CardStream& cs, std::string_view rest, const std::string& message,
                             const std::string& file, const std::string& what) {
  if (blank(rest)) return;
  DIAG_PRINT_ERROR(m, message, file,
                   "  Line " + std::to_string(cs.line_number()) + ": " + what + "; found: " + std::string(trim(rest)));
}

void series_check_no_more_lines(Model& m, CardStream& cs, const std::string& message, const std::string& file,
                                const std::string& what) {
  // Reads the stream to its end, so this check must come after the last wanted line.
  std::string line;
  while (cs.read_line(line)) series_check_rest_blank(m, cs, line, message, file, what);
}

}  // namespace zeb
