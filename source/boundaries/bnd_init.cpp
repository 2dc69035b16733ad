// The boundary set-up after the grid is read: every boundary finds its cells
// and open faces, reads, smooths and converts its forcing, and the boundary
// list and the wall faces are built.
//
// Flux boundaries end with every discharge the total of the boundary in
// m^3/s: a value per cell is multiplied by the number of cells, one in ft^3/s
// by 0.3048^3 = 0.028316848.  A flux boundary without a given direction flows
// into the domain across its reference face: (4 - side) x 90 deg on a cell
// string (north 270, east 180, south 90, west 0), the direction from the face
// centre to the cell centre on a node string.  A water-level gradient adds
//   wsegrad_i = gradx (x_i - x_r) + grady (y_i - y_r)
// about the reference cell r, entry max(1, ncells/2) of the string.
#include <cmath>
#include <string>

#include "boundaries/bnd_flow.h"
#include "boundaries/bnd_lib.h"
#include "boundaries/tide_tdb.h"
#include "boundaries/nest_lib.h"
#include "core/model.h"
#include "main/subsystems.h"
#include "utilities/diag_lib.h"
#include "utilities/smoothing.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

constexpr float kFt3ToM3 = 0.028316848f;

template <class R>
void read_string(Model& m, R& r) {
  READ_BNDSTR(m, r.bidfile, r.bidpath, r.idtype, r.idnum, r.ncells, r.cells, r.faces);
}

Array<float> zeros(int n) {
  Array<float> a(n);
  return a;
}

void smooth_rows(int iter, int& width, int nt, int nc, Array<float, 2>& a) {
  // Each time row along the string.
  std::vector<float> row(static_cast<std::size_t>(nc));
  for (int t = 1; t <= nt; ++t) {
    for (int i = 1; i <= nc; ++i) row[static_cast<std::size_t>(i - 1)] = a(t, i);
    MOVING_AVERAGE(iter, width, nc, row.data());
    for (int i = 1; i <= nc; ++i) a(t, i) = row[static_cast<std::size_t>(i - 1)];
  }
}

void smooth_columns(int iter, int& width, int nt, int nc, Array<float, 2>& a) {
  // Each cell's series in time: column i is contiguous.
  for (int i = 1; i <= nc; ++i)
    if (nt > 0) MOVING_AVERAGE(iter, width, nt, &a(1, i));
}

void flux_section(Model& m, Q_TYPE& r) {
  const auto& geo = m.geo;
  read_string(m, r);
  if (r.angle < -900.0f) {
    const int k = bnd_reference_entry(r.ncells);
    const int c = r.cells(k), f = r.faces(k);
    if (r.idtype == 1) {
      r.angle = static_cast<float>(4 - geo.idirface(f, c)) * 90.0f;
    } else {
      r.angle = static_cast<float>(std::atan2(geo.ry(f, c), geo.rx(f, c)) * 180.0 / M_PI - 180.0);
    }
  }
  float fac = 1.0f;
  switch (r.fluxunits) {
    case 0: fac = static_cast<float>(r.ncells); break;
    case 1: fac = 1.0f; break;
    case 2: fac = kFt3ToM3; break;
    case 3: fac = kFt3ToM3 * static_cast<float>(r.ncells); break;
    default: break;
  }
  if (r.fluxmode == 1) {
    r.flux *= fac;
  } else if (r.fluxmode == 2) {
    READ_FLUXDATA(m, r.fluxfile, r.fluxpath, r.ntimes, r.times, r.fluxcurve);
    r.order = std::max(1, std::min(r.order, r.ntimes - 1));
    if (r.tsmooth_iter > 0 && r.tsmooth_width > 0 && r.ntimes > 0)
      MOVING_AVERAGE(r.tsmooth_iter, r.tsmooth_width, r.ntimes, r.fluxcurve.data());
    for (int t = 1; t <= r.ntimes; ++t) r.fluxcurve(t) *= fac;
  } else if (r.fluxmode == 3) {
    READ_FLUXDATA(m, r.fluxfile, r.fluxpath, r.nrating, r.wserating, r.fluxrating);
  }
}

void single_wse_section(Model& m, H_TYPE& r) {
  const auto& geo = m.geo;
  read_string(m, r);
  if (r.ncells < 3) r.windwave = false;
  if (!rtrim(r.wsefile).empty()) {
    READ_SNGLWSEDATA(m, r.wsefile, r.wsepath, r.ntimes, r.times, r.wsecurve);
    r.order = std::max(1, std::min(r.order, r.ntimes - 1));
    if (r.tsmooth_iter > 0 && r.tsmooth_width > 0 && r.ntimes > 0)
      MOVING_AVERAGE(r.tsmooth_iter, r.tsmooth_width, r.ntimes, r.wsecurve.data());
  }
  r.wse0 = zeros(r.ncells);
  r.wse = zeros(r.ncells);
  r.wsegrad = zeros(r.ncells);
  if (r.windwave) r.wseadj = zeros(r.ncells);
  else r.wseadj.deallocate();
  if (std::fabs(r.gradx) > 1e-20f || std::fabs(r.grady) > 1e-20f) {
    const int ref = r.cells(bnd_reference_entry(r.ncells));
    for (int i = 1; i <= r.ncells; ++i) {
      const int c = r.cells(i);
      r.wsegrad(i) = r.gradx * (geo.x(c) - geo.x(ref)) + r.grady * (geo.y(c) - geo.y(ref));
    }
  }
  if (r.offsetmode == 2) READ_OFFSETWSEDATA(m, r.offsetfile, r.offsetpath, r.noffset, r.offsettimes, r.offsetvals);
}

template <class R>
void multi_wse_levels(Model& m, R& r) {
  READ_MULTIWSEDATA(m, r.wsefile, r.wsepath, r.ncells, r.cells, r.ntimes, r.times, r.wsecurve);
}

void multi_wse_section(Model& m, MH_TYPE& r) {
  read_string(m, r);
  multi_wse_levels(m, r);
  if (r.ssmooth_iter > 0 && r.ssmooth_width > 2) smooth_rows(r.ssmooth_iter, r.ssmooth_width, r.ntimes, r.ncells, r.wsecurve);
  if (r.tsmooth_iter > 0 && r.tsmooth_width > 0)
    smooth_columns(r.tsmooth_iter, r.tsmooth_width, r.ntimes, r.ncells, r.wsecurve);
  r.wse = zeros(r.ncells);
  r.wse0 = zeros(r.ncells);
}

void multi_wsevel_section(Model& m, MHV_TYPE& r) {
  read_string(m, r);
  multi_wse_levels(m, r);
  READ_MULTIVELDATA(m, r.velfile, r.velpath, r.ncells, r.cells, r.nvtimes, r.vtimes, r.ucurve, r.vcurve);
  if (r.ssmooth_iter > 0 && r.ssmooth_width > 2) smooth_rows(r.ssmooth_iter, r.ssmooth_width, r.ntimes, r.ncells, r.wsecurve);
  if (r.vssmooth_iter > 0 && r.vssmooth_width > 2) {
    // Row by row, u then v of the same row, as one width setting serves both.
    for (int t = 1; t <= r.nvtimes; ++t) {
      std::vector<float> row(static_cast<std::size_t>(r.ncells));
      for (Array<float, 2>* a : {&r.ucurve, &r.vcurve}) {
        for (int i = 1; i <= r.ncells; ++i) row[static_cast<std::size_t>(i - 1)] = (*a)(t, i);
        MOVING_AVERAGE(r.vssmooth_iter, r.vssmooth_width, r.ncells, row.data());
        for (int i = 1; i <= r.ncells; ++i) (*a)(t, i) = row[static_cast<std::size_t>(i - 1)];
      }
    }
  }
  if (r.tsmooth_iter > 0 && r.tsmooth_width > 0)
    smooth_columns(r.tsmooth_iter, r.tsmooth_width, r.ntimes, r.ncells, r.wsecurve);
  if (r.vtsmooth_iter > 0 && r.vtsmooth_width > 0) {
    for (int i = 1; i <= r.ncells && r.nvtimes > 0; ++i) {
      MOVING_AVERAGE(r.vtsmooth_iter, r.vtsmooth_width, r.nvtimes, &r.ucurve(1, i));
      MOVING_AVERAGE(r.vtsmooth_iter, r.vtsmooth_width, r.nvtimes, &r.vcurve(1, i));
    }
  }
  r.wse = zeros(r.ncells);
  r.wse0 = zeros(r.ncells);
  r.ubnd = zeros(r.ncells);
  r.ubnd0 = zeros(r.ncells);
  r.vbnd = zeros(r.ncells);
  r.vbnd0 = zeros(r.ncells);
}

void cross_shore_section(Model& m) {
  auto& bnd = m.bnd;
  const auto& geo = m.geo;
  if (bnd.nbnd_cs > 0 && geo.ncellpoly > 0) DIAG_PRINT_ERROR(m, "Cross-shore boundary condition not supported");
  for (auto& r : bnd.bnd_cs) {
    read_string(m, r);
    // The string runs from its offshore end (the lower bed) to the shore.
    if (r.ncells > 0 && geo.zb(r.cells(1)) > geo.zb(r.cells(r.ncells))) {
      for (int i = 1, j = r.ncells; i < j; ++i, --j) {
        std::swap(r.cells(i), r.cells(j));
        std::swap(r.faces(i), r.faces(j));
      }
    }
    r.xswse = zeros(r.ncells);
    r.xsu = zeros(r.ncells);
    r.xsv = zeros(r.ncells);
    r.xsu1 = zeros(r.ncells);
    r.xsv1 = zeros(r.ncells);
    r.xscoef = zeros(r.ncells);
    for (int j = 1; j <= r.ncells; ++j) r.xscoef(j) = -1.0f;
    r.xsflux = zeros(r.ncells);
  }
}

// A multiple water-level record naming the same string (file and path) as a
// water-level-and-velocity record gives way to it.
void drop_superseded_levels(Model& m) {
  auto& bnd = m.bnd;
  if (bnd.nbnd_mh == 0 || bnd.nbnd_mhv == 0) return;
  for (const auto& v : bnd.bnd_mhv) {
    for (std::size_t k = 0; k < bnd.bnd_mh.size();) {
      const auto& h = bnd.bnd_mh[k];
      if (rtrim(h.bidpath) == rtrim(v.bidpath) && rtrim(h.bidfile) == rtrim(v.bidfile)) {
        bnd.bnd_mh.erase(bnd.bnd_mh.begin() + static_cast<std::ptrdiff_t>(k));
      } else {
        ++k;
      }
    }
  }
  bnd.nbnd_mh = static_cast<int>(bnd.bnd_mh.size());
}

void legacy_tidal_pairing(Model& m) {
  auto& bnd = m.bnd;
  if (bnd.tread) {
    DIAG_PRINT_ERROR(m, "Missing tidal constituents for cell string",
                     std::string(" Tread= ") + (bnd.tread ? "T" : "F") + "  Tide_read=" + (bnd.tide_read ? "T" : "F"));
  }
  if (bnd.tide_read) {
    // Only the legacy record whose constituents never got their cell string
    // is dropped; the boundaries of other cards and blocks stay.
    const int k = bnd.tide_pending;
    if (k >= 1 && k <= bnd.nbnd_th) bnd.bnd_th.erase(bnd.bnd_th.begin() + (k - 1));
    bnd.nbnd_th = static_cast<int>(bnd.bnd_th.size());
    bnd.tide_read = false;
    bnd.tide_pending = 0;
    DIAG_PRINT_WARNING(m, "Missing cell string for tidal constituents", "  Tidal constituents will be ignored");
  }
}

}  // namespace

void BND_INIT(Model& m) {
  auto& bnd = m.bnd;
  drop_superseded_levels(m);
  legacy_tidal_pairing(m);
  for (auto& r : bnd.bnd_q) flux_section(m, r);
  bnd_init_tidal(m);
  for (auto& r : bnd.bnd_h) single_wse_section(m, r);
  for (auto& r : bnd.bnd_mh) multi_wse_section(m, r);
  for (auto& r : bnd.bnd_mhv) multi_wsevel_section(m, r);
  cross_shore_section(m);
  // Parents, then nested water levels, then nested levels and velocities.
  bnd_init_nested(m);
  // Tidal-database boundaries (types 9 and 10), after the nested ones.
  bnd_init_tdb(m);
  // The parent grids served only the nested weights.
  bnd_release_parents(m);
  bnd_list_build(m);
  bnd_wall_faces(m);
}

}  // namespace zeb
