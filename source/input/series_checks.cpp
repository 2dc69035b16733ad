#include "input/series_checks.h"

#include <cstdio>

#include "core/model.h"
#include "utilities/diag_lib.h"

namespace zeb {

std::string in_number_text(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

void series_check_count(Model& m, int n, const std::string& header_message, const std::string& file) {
  if (n < 1) DIAG_PRINT_ERROR(m, header_message, file, "  The series holds no entries (count " + std::to_string(n) + ")");
}

void series_check_increasing(Model& m, int n, const Array<float>& t, const std::string& file, const int* line_of) {
  for (int k = 2; k <= n; ++k) {
    if (t(k) > t(k - 1)) continue;
    std::string where = "  Entry " + std::to_string(k);
    if (line_of) where += " at line " + std::to_string(line_of[k - 1]);
    DIAG_PRINT_ERROR(m, "Times do not increase in series file: ", file,
                     where + ": time " + in_number_text(t(k)) + " after " + in_number_text(t(k - 1)));
  }
}

}  // namespace zeb
