// Nesting set-up inside the boundary set-up: every parent simulation is made
// ready to be read step by step (its grid, projection, time origin and empty
// windows), and every nested boundary reads its string and builds, once, the
// weights from the parent grid to its cells.
//
// Parent kinds:
//   card file "*.zbcards"   a run of this model: grid "*.tel" (or a
//                           TELESCOPING card) telescoping, "*.h5" Cartesian
//                           in a KOVA grid file; times in hours (timefac 1)
//   anything else           an ADCIRC run: fort.14 triangles, times in
//                           seconds (timefac 1/3600)
// The time origin pstarthrs [h after the run start] comes from the parent
// block or else from the parent card file's start date.
//
// Velocities are turned into the flow grid's axes by velrot: a parent of this
// model writes them along its own axes (azimuth a_p), ADCIRC along east and
// north, so velrot = a_p - a_c or -a_c with a_c the flow grid's azimuth.
#include <cmath>
#include <string>

#include "boundaries/bnd_lib.h"
#include "boundaries/nest_lib.h"
#include "core/model.h"
#include "geospatial/geo_lib.h"
#include "geospatial/proj_lib.h"
#include "input/adcirc_steps.h"
#include "interpolation/interp_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

constexpr float kDistance = 1.0e6f;  // taper distance of the weights [projected units]

bool absent(float v) { return std::fabs(v + 999.0f) < 1.0e-4f; }
bool is_local(const PROJ_TYPE& p) { return p.hdatum == 2 || p.hsystem == 22; }
bool same_projection(const PROJ_TYPE& a, const PROJ_TYPE& b) {
  return a.hdatum == b.hdatum && a.hsystem == b.hsystem && a.hzone == b.hzone && a.hunits == b.hunits;
}

// Turns an angle into -180..180 [deg].
float wrap(float a) {
  while (a > 180.0f) a -= 360.0f;
  while (a < -180.0f) a += 360.0f;
  return a;
}

void zbcards_parent(Model& m, PARSIM_TYPE& p) {
  p.partype = 1;
  double tjul = -999.0;
  READ_PARENT_ZBCARDS(m, p.parctlfile, tjul, p.pargridfile, p.parproj, p.celltypepath, p.xorigin, p.yorigin,
                      p.azimuth, p.partel, p.wsefile, p.wsepath, p.velfile, p.velpath);
  const std::string ext = TOLOWER(FILEEXT(std::string(rtrim(p.pargridfile))));
  if (p.partel || ext == "tel") {
    p.partel = true;
    p.nmaxfaces = 6;
    READ_PARENT_GRID_TEL(m, p.pargridfile, p.nactpar, p.nparcell, p.x, p.y, p.dx, p.dy, p.cell2cell, p.idirface,
                         p.ncface, p.iactpar);
  } else if (ext == "h5") {
    p.nmaxfaces = 4;
    READ_PARENT_GRID_KOVA(m, p.pargridfile, p.celltypepath, p.nactpar, p.nparcell, p.x, p.y, p.dx, p.dy,
                          p.cell2cell, p.idirface, p.ncface, p.iactpar);
  } else {
    DIAG_PRINT_ERROR(m, "Parent grid file is neither telescoping (.tel) nor a KOVA grid (.h5): " + p.pargridfile,
                     "  Parent control file: " + p.parctlfile);
  }
  p.timefac = 1.0f;
  // The card file's start date serves only where the parent block gave none;
  // the hours are formed from the day number in double precision.
  const bool card_date = std::fabs(tjul + 999.0) >= 1.0e-4;
  if (absent(p.pstartjul) && card_date) {
    p.pstartjul = static_cast<float>(tjul);
    if (absent(p.pstarthrs)) p.pstarthrs = static_cast<float>((tjul - m.com.startjul) * 24.0);
  }
  if (absent(p.pstarthrs) && !absent(p.pstartjul))
    p.pstarthrs = static_cast<float>((static_cast<double>(p.pstartjul) - m.com.startjul) * 24.0);
  if (absent(p.pstarthrs))
    DIAG_PRINT_ERROR(m, "Parent start time not specified", "  Parent control file: " + p.parctlfile,
                     "  Give STARTING_DATE_TIME in the parent control file or a start card in the parent block.");
  p.velrot = wrap(p.azimuth - m.geo.azimuth);
}

void adcirc_parent(Model& m, PARSIM_TYPE& p) {
  p.partype = 2;
  p.nmaxfaces = 3;
  Array<float> depth;
  READ_GRID14(m, p.pargridfile, p.nelem, p.nparcell, p.x, p.y, depth, p.elem2node);
  depth.deallocate();
  if (is_local(p.parproj)) {
    DIAG_PRINT_WARNING(m, "No horizontal projection defined for ADCIRC grid", "   Assuming Geographic, NAD83, Degrees");
    p.parproj.hdatum = 1;
    p.parproj.hsystem = 0;
    p.parproj.hzone = 0;
    p.parproj.hunits = 4;
    p.parproj.vdatum = 9;
    p.parproj.vunits = 2;
    p.parproj.voffset = 0.0f;
  }
  if (p.nparcell > 0) PROJ_HORIZ_CONV(m, p.parproj, m.geo.proj_grid, p.nparcell, p.x.data(), p.y.data());
  p.timefac = 1.0f / 3600.0f;
  if (absent(p.pstarthrs))
    DIAG_PRINT_ERROR(m, "Parent start time not specified", "  Parent grid file: " + p.pargridfile,
                     "  Give a start card in the parent block of an ADCIRC parent.");
  p.velrot = wrap(-m.geo.azimuth);
  if (std::fabs(p.velrot) < 1.0e-4f) p.velrot = 0.0f;
}

template <class R>
void string_and_points(Model& m, R& r) {
  READ_BNDSTR(m, r.bidfile, r.bidpath, r.idtype, r.idnum, r.ncells, r.cells, r.faces);
  r.xbnd.allocate(r.ncells);
  r.ybnd.allocate(r.ncells);
  for (int j = 1; j <= r.ncells; ++j) {
    r.xbnd(j) = m.geo.xglob(r.cells(j));
    r.ybnd(j) = m.geo.yglob(r.cells(j));
  }
}

template <class R>
void level_buffers(R& r) {
  r.times.allocate(r.torder + 1);
  r.wse.allocate(r.ncells);
  r.wse0.allocate(r.ncells);
  r.wsenest.allocate(r.ncells, r.torder + 1);
}

// A boundary's order never exceeds its parent's.
void check_order(Model& m, int order, int parorder, const char* what, int idnum) {
  if (order < 1 || order > parorder)
    DIAG_PRINT_ERROR(m, std::string("Invalid temporal interpolation order of a nested boundary: ") + what + " " +
                            std::to_string(order),
                     "  Boundary " + std::to_string(idnum) + ", parent order " + std::to_string(parorder));
}

}  // namespace

void nest_parent_setup(Model& m, PARSIM_TYPE& p) {
  if (p.torder < 1 || p.vtorder < 1)
    DIAG_PRINT_ERROR(m, "Parent temporal interpolation order must be at least 1",
                     "  Parent: " + p.parctlfile + ", orders " + std::to_string(p.torder) + " and " +
                         std::to_string(p.vtorder));
  const std::string ext = TOLOWER(FILEEXT(std::string(rtrim(p.parctlfile))));
  if (ext.compare(0, 7, "zbcards") == 0) {
    zbcards_parent(m, p);
  } else {
    adcirc_parent(m, p);
  }
  p.timewse.allocate(p.torder + 1);
  p.wsepar.allocate(p.nparcell, p.torder + 1);
  p.istepwse = p.istepvel = 0;
  if (p.parvel) {
    p.timevel.allocate(p.vtorder + 1);
    p.upar.allocate(p.nparcell, p.vtorder + 1);
    p.vpar.allocate(p.nparcell, p.vtorder + 1);
  }
}

void nest_parent_weights(Model& m, const PARSIM_TYPE& p, int n, const Array<float>& xpts, const Array<float>& ypts,
                         int& nintp, Array<int, 2>& intpidx, Array<float, 2>& intpcoef) {
  nintp = p.partype == 1 ? 4 : 3;
  intpidx.allocate(nintp + 1, n);
  intpcoef.allocate(nintp, n);
  intpidx.fill(0);
  intpcoef.fill(0.0f);
  if (n < 1) return;
  if (p.partype == 1) {
    // The points go into the parent's projection when the two differ.
    Array<float> xp = xpts, yp = ypts;
    if (!is_local(m.geo.proj_grid) && !same_projection(m.geo.proj_grid, p.parproj))
      PROJ_HORIZ_CONV(m, m.geo.proj_grid, p.parproj, n, xp.data(), yp.data());
    InterpTelSource s;
    s.ncells = p.nparcell;
    s.xorigin = p.xorigin, s.yorigin = p.yorigin, s.azimuth = p.azimuth;
    s.x = &p.x, s.y = &p.y, s.dx = &p.dx, s.dy = &p.dy;
    s.cell2cell = &p.cell2cell, s.idirface = &p.idirface, s.ncface = &p.ncface;
    Array<int, 2> ids(5, n);
    Array<float, 2> w(4, n);
    INTERP_COEF_TEL2PTS(m, s, n, xp, yp, kDistance, ids, w);
    intpidx = ids;
    intpcoef = w;
  } else {
    Array<int, 2> ids(4, n);
    Array<float, 2> w(3, n);
    INTERP_COEF_TRI2PTS(m, p.nelem, p.nparcell, p.x, p.y, p.elem2node, n, xpts, ypts, kDistance, ids, w);
    intpidx = ids;
    intpcoef = w;
  }
}

void bnd_init_nested(Model& m) {
  auto& bnd = m.bnd;
  for (auto& p : bnd.bnd_parsim) nest_parent_setup(m, p);
  for (auto& r : bnd.bnd_nh) {
    string_and_points(m, r);
    level_buffers(r);
    const auto& p = bnd.bnd_parsim[static_cast<std::size_t>(r.parsim - 1)];
    check_order(m, r.torder, p.torder, "water level", r.idnum);
    nest_parent_weights(m, p, r.ncells, r.xbnd, r.ybnd, r.nintp, r.intpidx, r.intpcoef);
  }
  for (auto& r : bnd.bnd_nhv) {
    string_and_points(m, r);
    level_buffers(r);
    r.vtimes.allocate(r.vtorder + 1);
    r.ubnd.allocate(r.ncells), r.ubnd0.allocate(r.ncells), r.vbnd.allocate(r.ncells), r.vbnd0.allocate(r.ncells);
    r.unest.allocate(r.ncells, r.vtorder + 1);
    r.vnest.allocate(r.ncells, r.vtorder + 1);
    const auto& p = bnd.bnd_parsim[static_cast<std::size_t>(r.parsim - 1)];
    check_order(m, r.torder, p.torder, "water level", r.idnum);
    check_order(m, r.vtorder, p.vtorder, "velocity", r.idnum);
    nest_parent_weights(m, p, r.ncells, r.xbnd, r.ybnd, r.nintp, r.intpidx, r.intpcoef);
  }
}

void bnd_release_parents(Model& m) {
  for (auto& p : m.bnd.bnd_parsim) {
    if (p.partype == 1) {
      p.cell2cell.deallocate();
      p.idirface.deallocate();
      p.ncface.deallocate();
      p.dx.deallocate();
      p.dy.deallocate();
      p.iactpar.deallocate();
    } else {
      p.elem2node.deallocate();
    }
  }
}

void NESTPARENTADCIRC_INIT(Model& m, PARSIM_TYPE& p, int n, const Array<float>& xpts, const Array<float>& ypts,
                           int& nintp, Array<int, 2>& intpidx, Array<float, 2>& intpcoef) {
  for (const auto* f : {&p.wsefile, &p.velfile}) {
    if (rtrim(*f).empty()) continue;
    if (!file_exists(std::string(rtrim(*f))))
      DIAG_PRINT_ERROR(m, std::string(f == &p.wsefile ? "Could not find parent water level solution file: "
                                                      : "Could not find parent current velocity solution file: ") +
                              *f);
  }
  if (rtrim(p.wsepath).empty() && TOLOWER(FILEEXT(p.wsefile)) == "h5") {
    p.wsepath = "Datasets/Water Surface Elevation (63)";
    DIAG_PRINT_WARNING(m, "Path not specified for water surface elevation in KOVA file",
                       "  Setting path to default: " + p.wsepath);
  }
  if (rtrim(p.velpath).empty() && TOLOWER(FILEEXT(p.velfile)) == "h5") {
    p.velpath = "Datasets/Depth-averaged Velocity (64)";
    DIAG_PRINT_WARNING(m, "Path not specified for depth-averaged current velocity in KOVA file",
                       "  Setting path to default: " + p.velpath);
  }
  nest_parent_setup(m, p);
  nest_parent_weights(m, p, n, xpts, ypts, nintp, intpidx, intpcoef);
}

void NESTPARENTZEB_INIT(Model& m, PARSIM_TYPE& p, int n, const Array<float>& xpts, const Array<float>& ypts,
                        int& nintp, Array<int, 2>& intpidx, Array<float, 2>& intpcoef) {
  nest_parent_setup(m, p);
  nest_parent_weights(m, p, n, xpts, ypts, nintp, intpidx, intpcoef);
}

}  // namespace zeb
