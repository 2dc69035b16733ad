// Per-cell text files: a count line, then one value (or x y pair) per
// full-grid cell.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/model.h"
#include "input/in_full_grid.h"
#include "input/in_lib.h"
#include "input/series_checks.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

// Reads the file's ncellsfull entries of ndim components each into full
// (entry-major: the components of an entry together).  A value beyond
// +-limit stops the run (quantity names what the values are).
void read_cell_text(Model& m, const std::string& file, int ndim, float* full,
                    float limit = std::numeric_limits<float>::infinity(), const std::string& quantity = "") {
  const std::string name(rtrim(file));
  CardStream cs;
  if (!cs.open(name)) diag_file_error(m, cs.problem(), "Could not open file: ", name);
  int n = 0, nd = 0;
  {
    ListReader r = cs.reader();
    if (r.read(n) != ReadStatus::ok || r.read(nd) != ReadStatus::ok)
      DIAG_PRINT_ERROR(m, "Problem reading the number of cells and dimensions in file: ", name);
  }
  if (nd != ndim) DIAG_PRINT_ERROR(m, "Wrong number of dimensions listed for file: ", name);
  if (n != m.geo.ncellsfull) DIAG_PRINT_ERROR(m, "Wrong number of cells in file: ", name);
  ListReader r = cs.reader();
  const long count = static_cast<long>(n) * ndim;
  for (long k = 0; k < count; ++k)
    if (r.read(full[k]) != ReadStatus::ok)
      DIAG_PRINT_ERROR(m, "Problem reading values in file: ", name,
                       "  Value " + std::to_string(k / ndim + 1) + " of " + std::to_string(n) + ", line " +
                           std::to_string(cs.line_number()));
    else if (std::fabs(full[k]) > limit)
      DIAG_PRINT_ERROR(m, "Value out of range in file: ", name,
                       "  Value " + std::to_string(k / ndim + 1) + " of " + std::to_string(n) + ", line " +
                           std::to_string(cs.line_number()) + ": " + in_number_text(full[k]),
                       "  A " + quantity + " lies within +-" + in_number_text(limit) + ".");
  // Nothing follows the values: a surplus value (or a count line written
  // twice) would shift every value by a cell and drop the last ones.
  constexpr long kCounted = 1000000;  // surplus items counted at most
  std::string item, first;
  long more = 0;
  int line = 0;
  for (ReadStatus st = r.read(item); st != ReadStatus::end && st != ReadStatus::slash && more < kCounted;
       st = r.read(item)) {
    if (st == ReadStatus::null) continue;
    if (more++ == 0) {
      line = cs.line_number();
      first = item.substr(0, 40);
    }
  }
  if (more > 0) {
    DIAG_PRINT_ERROR(m, "Wrong number of values in file: ", name,
                     "  The count line gives " + std::to_string(n) + " cells (" + std::to_string(count) +
                         " values), but " + (more < kCounted ? std::to_string(more) : "more than " + std::to_string(more)) +
                         " more follow, the first on line " + std::to_string(line) + ": " + first + ".",
                     "  Every full-grid cell takes one value; a count line written twice shifts them all.");
  }
}

}  // namespace

void READSCALTXT(Model& m, const std::string& file, Array<float>& var, int& status) {
  status = 0;
  read_scalar_text_bounded(m, file, var, std::numeric_limits<float>::infinity(), "value");
}

void read_scalar_text_bounded(Model& m, const std::string& file, Array<float>& var, float limit,
                              const std::string& quantity) {
  Array<float> full(m.geo.ncellsfull);
  read_cell_text(m, file, 1, full.data(), limit, quantity);
  in_full_to_cells(m, full, var);
}

void READVECTXT(Model& m, const std::string& file, Array<float>& vx, Array<float>& vy, int& status) {
  status = 0;
  Array<float, 2> full(2, m.geo.ncellsfull);
  read_cell_text(m, file, 2, full.data());
  in_full_to_cells(m, full, vx, vy);
}

}  // namespace zeb
