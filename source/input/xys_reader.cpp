// Curve files (".xys"): a header with the point count, then x y pairs.
#include <string>

#include "core/card_stream.h"
#include "core/model.h"
#include "input/in_lib.h"
#include "input/series_checks.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

void READ_XYS(Model& m, const std::string& file, int& n, Array<float>& x, Array<float>& y) {
  if (!file_exists(file)) DIAG_PRINT_ERROR(m, " Could not find file: " + file);
  CardStream cs;
  if (!cs.open(file)) diag_file_error(m, cs.problem(), " Could not open file: " + file);

  // Header: a word (cut to 3 characters, not checked), the curve number (not
  // used) and the number of points; the rest of the line is passed over.
  std::string word;
  int curve = 0;
  n = 0;
  {
    ListReader r = cs.reader();
    if (r.read(word, 3) != ReadStatus::ok || !ListReader::succeeded(r.read(curve)) ||
        r.read(n) != ReadStatus::ok)
      DIAG_PRINT_ERROR(m, "Problem reading header of XYS file: ", file);
  }
  series_check_count(m, n, "Problem reading header of XYS file: ", file);
  // Two values a point, each a character and a separator at least: the data
  // cannot hold a larger count, and nothing is sized by it.
  if (4 * static_cast<long>(n) - 1 > cs.chars_after()) DIAG_PRINT_ERROR(m, "Problem reading data in XYS file: ", file);

  x.allocate(n);
  y.allocate(n);
  ListReader r = cs.reader();
  for (int i = 1; i <= n; ++i)
    if (r.read(x(i)) != ReadStatus::ok || r.read(y(i)) != ReadStatus::ok)
      DIAG_PRINT_ERROR(m, "Problem reading data in XYS file: ", file);
  // The header's count is the curve's: a pair more is a line doubled or a
  // count that is not the file's.
  const std::string more = "more than the " + std::to_string(n) + " points the header declares";
  series_check_rest_blank(m, cs, r.rest_of_line(), "Problem reading data in XYS file: ", file, more);
  series_check_no_more_lines(m, cs, "Problem reading data in XYS file: ", file, more);
  series_check_increasing(m, n, x, file);
}

}  // namespace zeb
