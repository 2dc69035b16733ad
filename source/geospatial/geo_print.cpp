// The grid summary of the set-up report and the ".cart" echo of a Cartesian grid.
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "geospatial/geo_setup.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

// One summary line: a blank, the label and, from column 40, the value.
std::string summary_line(std::string_view label, std::string_view value = {}) {
  std::string s(label);
  if (!value.empty()) {
    // The blank put in front on return makes 38 characters of label end at column 39, so the value
    // starts at column 40. A label of 38 characters or more is not cut; its value follows without
    // a gap.
    if (s.size() < 38) s.resize(38, ' ');
    s += value;
  }
  return " " + std::string(rtrim(s));
}

// A table that is not allocated or a code outside its bounds gives an empty name, and summary_line
// then prints the label alone.
std::string name_of(const Array<std::string>& t, int code) {
  if (!t.allocated() || code < t.lbound(1) || code > t.ubound(1)) return "";
  return std::string(rtrim(t(code)));
}

std::string real3(float v) { return VSTRLZ(v, "(f0.3)"); }

}  // namespace

std::string geo_cart_echo_file(const Model& m) { return m.run.flowpath + m.run.casename + "_grid.cart"; }

void GEO_PRINT(Model& m) {
  const auto& geo = m.geo;
  const bool structured = geo.igridtype == 0 || geo.igridtype == 1;

  // The file that was read: the telescoping file for a telescoping grid.
  std::string dir, name, ext;
  FILEPARTS(geo.igridtype == 1 ? geo.telfile : geo.grdfile, dir, name, ext);

  std::vector<std::string> lines;
  lines.push_back(summary_line(""));
  lines.push_back(summary_line("Grid "));
  lines.push_back(summary_line("  Grid File:", name + "." + ext));
  if (structured && !rtrim(geo.depthpath).empty()) lines.push_back(summary_line("  Depth Dataset:", geo.depthpath));
  if (structured) {
    // An azimuth of 30 is shown as 330; GRID_ANGLE in the echo file uses the same conversion, so
    // the two agree.
    lines.push_back(summary_line("  Orientation:", real3(360.0f - geo.azimuth) + " deg"));
    lines.push_back(summary_line("  x-Origin:", real3(geo.xorigin) + " m"));
    lines.push_back(summary_line("  y-Origin:", real3(geo.yorigin) + " m"));
  }
  lines.push_back(summary_line("  Average Latitude:", real3(geo.avglat) + " deg"));
  // ncellsD counts the dummy cells along with the active ones, so this is not the number of cells
  // in the full grid.
  lines.push_back(summary_line("  Total cells:", INT2STR(geo.ncellsD)));
  lines.push_back(summary_line("  Active cells:", INT2STR(geo.ncells)));
  lines.push_back(summary_line("  Telescoping:", geo.igridtype == 1 ? "ON" : "OFF"));
  if (geo.igridtype == 1) {
    lines.push_back(summary_line("  Regular cells:", INT2STR(geo.ncellsimple)));
    lines.push_back(summary_line("  Joint cells:", INT2STR(geo.ncelljoint)));
  }
  const auto& p = geo.proj_grid;
  lines.push_back(summary_line("  Horizontal Projection"));
  lines.push_back(summary_line("    Coordinate System:", name_of(geo.hsystem_names, p.hsystem)));
  if (p.hsystem != 22) {
    lines.push_back(summary_line("    Datum:", name_of(geo.hdatum_names, p.hdatum)));
    lines.push_back(summary_line("    Zone:", INT2STR(p.hzone)));
  }
  lines.push_back(summary_line("    Units:", name_of(geo.hunit_names, p.hunits)));

  {
    // The lines are complete before the lock is taken, and one lock covers both console and file,
    // so the summary stays in one piece among other output under the same mutex. The block
    // releases it before the echo is written.
    std::lock_guard lock(m.log.mutex());
    for (const auto& l : lines) console_line(l);
    if (!m.run.dgfile.empty()) m.log.append(m.run.dgfile, lines);
  }

  if (m.out.write_ascii_input && geo.igridtype == 0) {
    DIAG_PRINT_MESSAGE(m, "Writing ASCII grid file");
    GRID_CART_WRITE_ASCII(m, geo_cart_echo_file(m));
  }
}

void GRID_CART_WRITE_ASCII(Model& m) { GRID_CART_WRITE_ASCII(m, geo_cart_echo_file(m)); }

// Builds the whole file as one string and writes it in a single step. Sizes come from coordi and
// coordj, depths and activity from the active cells through mapfull2act.
void GRID_CART_WRITE_ASCII(Model& m, const std::string& file) {
  const auto& geo = m.geo;
  const int ni = geo.ni, nj = geo.nj;

  bool rectilinear = false;
  // Active cells are compared with cell 1, and the first whose size differs by more than 0.001
  // settles it: widths of 10 and 10.002 make the grid rectilinear, 10 and 10.0005 do not.
  for (int n = 1; n <= geo.ncells && !rectilinear; ++n)
    rectilinear = std::fabs(geo.dx(1) - geo.dx(n)) > 0.001f || std::fabs(geo.dy(1) - geo.dy(n)) > 0.001f;

  auto e134 = [](double v) { return fmt_pe(v, 13, 4); };
  std::string out;
  // Each cell takes a depth line of 13 characters and an activity line of 5, with their line ends
  // 20 bytes; the 4096 is room for the header.
  out.reserve(static_cast<std::size_t>(ni) * static_cast<std::size_t>(nj) * 20 + 4096);
  auto line = [&out](const std::string& s) {
    out += s;
    out += '\n';
  };
  line(std::string("GRID_TYPE                ") + (rectilinear ? "RECTILINEAR" : "REGULAR"));
  line("GRID_VERSION             " + fmt_f(1.0, 4, 1));
  line("GRID_MODIFICATION_NUMBER   " + fmt_i(0, 5));
  line("GRID_ANGLE           " + e134(360.0f - geo.azimuth) + " 'deg'");
  line("GRID_ORIGIN_X        " + e134(geo.xorigin) + " 'm'");
  line("GRID_ORIGIN_Y        " + e134(geo.yorigin) + " 'm'");
  line("GRID_NUMBER_CELLS_X  " + fmt_i(ni, 6));
  line("GRID_NUMBER_CELLS_Y  " + fmt_i(nj, 6));
  if (rectilinear) {
    line("GRID_RESOLUTION_X_BEGIN");
    // coordi holds running distances from the origin, so the differences are the cell widths: 10,
    // 25, 45 is written as 10, 15, 20. The first entry has no predecessor and is the first width
    // itself.
    for (int k = 1; k <= ni; ++k) line(e134(k == 1 ? geo.coordi(1) : geo.coordi(k) - geo.coordi(k - 1)));
    line("GRID_RESOLUTION_X_END");
    line("GRID_RESOLUTION_Y_BEGIN");
    for (int k = 1; k <= nj; ++k) line(e134(k == 1 ? geo.coordj(1) : geo.coordj(k) - geo.coordj(k - 1)));
    line("GRID_RESOLUTION_Y_END");
  } else {
    line("GRID_RESOLUTION_X    " + e134(geo.coordi(1)) + " m");
    line("GRID_RESOLUTION_Y    " + e134(geo.coordj(1)) + " m");
  }
  line("GRID_DEPTHS_BEGIN");
  for (int id = 1; id <= ni * nj; ++id) {
    const int a = geo.mapfull2act(id);
    // The bed elevation zb turns into a depth, positive down: -5.2 becomes 5.2. Subtracting from
    // zero gives +0 for a bed at 0, where a plain minus sign would give -0. Cells without an
    // active number get -999.
    line(e134(a != 0 ? 0.0f - geo.zb(a) : -999.0f));
  }
  line("GRID_DEPTHS_END");
  line("GRID_ACTIVITY_BEGIN");
  // The cells run in the same full-grid order as the depths, so the n-th entry of both blocks
  // belongs to the same cell.
  for (int id = 1; id <= ni * nj; ++id) line(fmt_i(geo.mapfull2act(id) != 0 ? 1 : 0, 5));
  line("GRID_ACTIVITY_END");

  // Binary mode keeps the line ends as a single newline on every platform.
  std::ofstream f(setup_file(m, file), std::ios::out | std::ios::trunc | std::ios::binary);
  f << out;
  f.close();
  // Tested after the close, because buffered text may reach the disk only then; a failed open or
  // write also leaves the stream in a failed state, so this one test covers all three.
  if (!f) DIAG_PRINT_ERROR(m, "Could not write grid file: ", file);
}

}  // namespace zeb
