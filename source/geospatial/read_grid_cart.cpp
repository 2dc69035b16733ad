// The ".cart" keyword file of a Cartesian grid.
//
// Keyword lines in any order, the cell counts before the blocks that use
// them.  Column widths come as a block (one per line), as edge coordinates
// (any layout) or, for a regular grid, as one width for every column
// (GRID_RESOLUTION_X); the same for rows.  Depths (positive down) and cell
// types follow in full-grid order, i fastest.  Each block is closed by one
// line after its values, which is not read.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/card_stream.h"
#include "core/model.h"
#include "geospatial/geo_io.h"
#include "geospatial/geo_setup.h"
#include "input/card_parsers.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

struct CartReader {
  Model& m;
  CardStream& cs;
  const std::string& file;
  bool have_x = false, have_y = false, have_depth = false, have_activity = false;

  [[noreturn]] void fail(const std::string& what) { geo_read_error(m, what, file, cs.line_number()); }

  // The integer after the keyword; false (value unchanged) when it cannot be read.
  bool line_int(int& v) {
    cs.backspace();
    std::string line, key;
    cs.read_line(line);
    ListReader r(line);
    int w = 0;
    if (!ListReader::succeeded(r.read(key)) || r.read(w) != ReadStatus::ok) return false;
    v = w;
    return true;
  }

  void count(int& n) {
    int v = n;
    if (line_int(v)) {
      if (v < 1) fail("Invalid number of grid cells: " + std::to_string(v));
      n = v;
    }
  }

  // A block or one-line resolution may come once, after the count it needs.
  void check_block(const std::string& key, bool& have, int needed) {
    if (needed < 1) fail("Grid file block before the cell counts: " + key);
    if (have) fail("Grid file block given twice: " + key);
    have = true;
  }

  void skip_end_line() {
    std::string end;
    cs.read_line(end);
  }

  // Widths one a line, kept as running sums (the far edge of each column).
  void widths(Array<float>& coord, int n, const char* what) {
    coord.allocate(n);
    for (int k = 1; k <= n; ++k) {
      ListReader r = cs.reader();
      float w = 0.0f;
      if (r.read(w) != ReadStatus::ok) fail(what);
      coord(k) = k == 1 ? w : coord(k - 1) + w;
    }
    skip_end_line();
  }

  // One width for every column.
  void uniform(Array<float>& coord, int n) {
    float w = 0.0f;
    int ierr = 0;
    CARD_SCALAR(m, cs, "m", "m", w, ierr);
    coord.allocate(n);
    for (int k = 1; k <= n; ++k) coord(k) = static_cast<float>(k) * w;
  }

  // n values in any layout.
  template <class T>
  void values(Array<T>& a, int n, const char* what) {
    a.allocate(n);
    ListReader r = cs.reader();
    for (int k = 1; k <= n; ++k)
      if (r.read(a(k)) != ReadStatus::ok) fail(what);
    skip_end_line();
  }
};

constexpr const char* kBadX = "Problem reading grid resolution in x-direction";
constexpr const char* kBadY = "Problem reading grid resolution in y-direction";

}  // namespace

void READ_GRID_CART(Model& m) {
  auto& geo = m.geo;
  geo.nmaxfaces = 4;
  geo.nmaxnbdir = 2;
  const std::string file = geo.grdfile;
  CardStream cs;
  if (!cs.open(file)) diag_file_error(m, cs.problem(), "Grid file: ", file, "  not found.");

  geo.ni = geo.nj = 0;
  geo.coordi.deallocate();
  geo.coordj.deallocate();
  geo.depthfull.deallocate();
  geo.celltype.deallocate();
  CartReader rd{m, cs, file};
  std::string key;
  float value = 0.0f;
  int ierr = 0;
  while (cs.next_card(key)) {
    if (key == "GRID_MODIFICATION_NUMBER") {
      int unused = 0;
      rd.line_int(unused);  // the card of the same name sets the module's number
    } else if (key == "GRID_ANGLE") {
      CARD_SCALAR(m, cs, "deg", "deg", value, ierr);
      geo.azimuth = 360.0f - value;
    } else if (key == "GRID_ORIGIN_X") {
      CARD_SCALAR(m, cs, "m", "m", geo.xorigin, ierr);
    } else if (key == "GRID_ORIGIN_Y") {
      CARD_SCALAR(m, cs, "m", "m", geo.yorigin, ierr);
    } else if (key == "GRID_NUMBER_CELLS_X") {
      rd.count(geo.ni);
    } else if (key == "GRID_NUMBER_CELLS_Y") {
      rd.count(geo.nj);
    } else if (key == "GRID_RESOLUTION_X_BEGIN") {
      rd.check_block(key, rd.have_x, geo.ni);
      rd.widths(geo.coordi, geo.ni, kBadX);
    } else if (key == "GRID_RESOLUTION_Y_BEGIN") {
      rd.check_block(key, rd.have_y, geo.nj);
      rd.widths(geo.coordj, geo.nj, kBadY);
    } else if (key == "GRID_RESOLUTION_X") {
      rd.check_block(key, rd.have_x, geo.ni);
      rd.uniform(geo.coordi, geo.ni);
    } else if (key == "GRID_RESOLUTION_Y") {
      rd.check_block(key, rd.have_y, geo.nj);
      rd.uniform(geo.coordj, geo.nj);
    } else if (key == "GRID_COORDSI_BEGIN" || key == "GRID_COORDS_I_BEGIN") {
      rd.check_block(key, rd.have_x, geo.ni);
      rd.values(geo.coordi, geo.ni, kBadX);
    } else if (key == "GRID_COORDSJ_BEGIN" || key == "GRID_COORDS_J_BEGIN") {
      rd.check_block(key, rd.have_y, geo.nj);
      rd.values(geo.coordj, geo.nj, kBadY);
    } else if (key == "GRID_DEPTHS_BEGIN") {
      rd.check_block(key, rd.have_depth, std::min(geo.ni, geo.nj));
      geo.ncellsfull = geo.ni * geo.nj;
      rd.values(geo.depthfull, geo.ncellsfull, "Problem reading water depths");
    } else if (key == "GRID_ACTIVITY_BEGIN" || key == "GRID_ACTIVE_BEGIN") {
      rd.check_block(key, rd.have_activity, std::min(geo.ni, geo.nj));
      geo.ncellsfull = geo.ni * geo.nj;
      rd.values(geo.celltype, geo.ncellsfull, "Problem reading cell activity");
    }
  }

  // Every part of the grid, with the sizes the counts give.
  auto missing = [&](const std::string& what) { geo_read_error(m, what, file, 0); };
  if (geo.ni < 1 || geo.nj < 1) missing("Grid file without the cell counts GRID_NUMBER_CELLS_X and GRID_NUMBER_CELLS_Y");
  if (!rd.have_x) missing("Grid file without the x resolution (GRID_RESOLUTION_X or GRID_COORDSI)");
  if (!rd.have_y) missing("Grid file without the y resolution (GRID_RESOLUTION_Y or GRID_COORDSJ)");
  if (!rd.have_depth) missing("Grid file without water depths (GRID_DEPTHS_BEGIN)");
  geo.ncellsfull = geo.ni * geo.nj;
  const auto n = static_cast<std::size_t>(geo.ncellsfull);
  if (geo.coordi.size() != static_cast<std::size_t>(geo.ni) || geo.coordj.size() != static_cast<std::size_t>(geo.nj) ||
      geo.depthfull.size() != n || (rd.have_activity && geo.celltype.size() != n))
    missing("Grid file cell counts changed after a block that uses them");

  // Without an activity block, land is a depth within 1 m of -999.
  if (!rd.have_activity) {
    geo.celltype.allocate(geo.ncellsfull);
    for (int id = 1; id <= geo.ncellsfull; ++id)
      geo.celltype(id) = std::fabs(geo.depthfull(id) + 999.0f) < 1.0f ? 0 : 1;
  }
  GEO_CART(m);
}

}  // namespace zeb
