/*
 * Shared helpers for reading grid input: they word the error reports, bound cell counts, depths
 * and angles, and complete file paths. READ_GRID14, for one, reports its bad lines through
 * geo_read_error.
 */
#include "geospatial/geo_io.h"

#include <cmath>
#include <sstream>
#include <string>

#include "core/model.h"
#include "input/card_parsers.h"
#include "input/series_checks.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

void geo_read_error(Model& m, std::string_view what, std::string_view file, int line, std::string_view detail,
                    std::string_view detail2) {
  const std::string f = "  File: " + std::string(file);
  // A line number of 0 or less leaves this text empty, and the loop below then drops it. Both
  // strings must outlive the diag_error call, because lines holds only views of them.
  const std::string l = line > 0 ? "  Line: " + INT2STR(line) : std::string();
  DiagLines lines{};
  std::size_t n = 0;
  for (std::string_view s : {what, std::string_view(f), std::string_view(l), detail, detail2})
    if (!s.empty() || n == 0) lines[n++] = s;
  diag_error(m, lines, n);
}

// An empty problem counts as a file that was not found.
void geo_grid_file_error(Model& m, const std::string& file, const std::string& problem) {
  if (problem.empty() || problem == "does not exist") DIAG_PRINT_ERROR(m, "Grid file: ", file, "  not found.");
  // "is not a regular file", "is a directory", "cannot be opened" follow the
  // name as they are; a line too long is a reason the file cannot be read.
  const bool about_a_line = problem.rfind("line ", 0) == 0;
  DIAG_PRINT_ERROR(m, "Grid file: ", file, (about_a_line ? "  cannot be read: " : "  ") + problem + ".");
}

void geo_check_cell_count(Model& m, long ncells, long ncellsD, int nmaxfaces, std::string_view file) {
  // The cell count is tested first, so the product is formed only for a count already within its
  // limit.
  if (ncellsD <= kGeoMaxCells && ncellsD * nmaxfaces <= kGeoMaxFaceSlots) return;
  DIAG_PRINT_ERROR(m, "The grid has too many cells to number", "  File: " + std::string(file),
                   "  Active cells: " + std::to_string(ncells) + ", with the dummy cells: " + std::to_string(ncellsD) +
                       ", face slots: " + std::to_string(ncellsD) + " x " + std::to_string(nmaxfaces),
                   "  At most " + std::to_string(kGeoMaxCells) + " cells and " + std::to_string(kGeoMaxFaceSlots) +
                       " face slots can be numbered");
}

// Exactly kGeoMaxDepth is still accepted, with either sign.
bool geo_depth_plausible(float d) { return std::isfinite(d) && std::fabs(d) <= kGeoMaxDepth; }

std::string geo_depth_refused(std::string_view which, float d) {
  return "  Depth " + std::string(which) + " lies beyond +-1e5 m: " + in_number_text(d);
}

bool geo_path_is_absolute(std::string_view path) {
  if (path.empty()) return false;
  if (path[0] == '/' || path[0] == '\\') return true;
  // A colon in second place marks a drive, so "C:grid" is also taken as absolute.
  return path.size() >= 2 && path[1] == ':';
}

std::string geo_complete_path(std::string_view dir, std::string_view name) {
  if (geo_path_is_absolute(name)) return std::string(name);
  // No separator is added: "run/" and "a.14" give "run/a.14", but "run" would give "runa.14".
  return std::string(rtrim(dir)) + std::string(name);
}

float card_grid_angle(Model& m, CardStream& cs, std::string_view card) {
  float value = 0.0f;
  int ierr = 0;
  CARD_SCALAR(m, cs, "deg", "deg", value, ierr);
  // Written as a negated test so that NaN, which fails every comparison, is refused too; -360 and
  // 360 themselves pass.
  if (!(std::fabs(value) <= 360.0f)) {
    std::ostringstream v;
    v << value;
    card_value_error(m, cs, card, "The grid angle lies beyond -360 to 360 degrees: " + v.str() + " deg.");
  }
  return value;
}

}  // namespace zeb
