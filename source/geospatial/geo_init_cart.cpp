// Cell and face geometry of Cartesian and telescoping grids.
//
// For face k of active cell i with neighbour nb on side dir (1 N, 2 E, 3 S, 4 W):
//   ds   = the shorter of the two cells' sides along the face      [m]
//   (fnx, fny) = outward unit normal: N (0,1), E (1,0), S (0,-1), W (-1,0)
//   dn   = |centre(nb) - centre(i)| along the normal                 [m]
//   dc   = |centre(nb) - centre(i)|                                  [m]
//   (rx, ry) = half cell size along the normal plus the tangential offset
//              of the neighbour's centre (non-zero only beside a refinement)
//   (rnx, rny) = normal part, (rpx, rpy) = tangential remainder
// so that sum_k ds*fn = 0 and sum_k ds = perimeter for every active cell.
// A face between two active cells is owned by the lower-numbered one, a face
// to a dummy by its active cell (nxyface/kxyface; x faces E/W, y faces N/S).
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "core/model.h"
#include "core/omp_grain.h"
#include "geospatial/geo_bathy.h"
#include "geospatial/geo_mesh.h"
#include "geospatial/geo_setup.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

constexpr int kOpposite[5] = {0, 3, 4, 1, 2};
bool is_x_face(int dir) { return dir == 2 || dir == 4; }

const std::string& table_name(const Array<std::string>& t, int code) {
  static const std::string none;
  if (!t.allocated() || code < t.lbound(1) || code > t.ubound(1)) return none;
  return t(code);
}

}  // namespace

void GEO_INIT_CART(Model& m) {
  auto& geo = m.geo;
  if (geo.proj_grid.hunits != 2) DIAG_PRINT_ERROR(m, "Input horizontal units must be meters");

  const int nc = geo.ncells, nD = geo.ncellsD, nf = geo.nmaxfaces, nb_dir = geo.nmaxnbdir;

  // Areas.
  geo.areap.allocate(nD);
  for (int c = 1; c <= nD; ++c) geo.areap(c) = geo.dx(c) * geo.dy(c);
  float sum = 0.0f;
  geo.areamax = -FLT_MAX;
  geo.areamin = FLT_MAX;
  for (int i = 1; i <= nc; ++i) {
    sum += geo.areap(i);
    geo.areamax = std::max(geo.areamax, geo.areap(i));
    geo.areamin = std::min(geo.areamin, geo.areap(i));
  }
  geo.areaavg = nc > 0 ? sum / static_cast<float>(nc) : 0.0f;

  // Backward connectivity.
  geo.kkface.allocate(nf, nD);
  for (int i = 1; i <= nc; ++i)
    for (int k = 1; k <= geo.ncface(i); ++k) {
      const int nb = geo.cell2cell(k, i), dir = geo.idirface(k, i);
      if (dir < 1 || dir > 4) DIAG_PRINT_ERROR(m, "Problem calculating unit vectors for Cartesian grid");
      if (nb > nc) {
        geo.kkface(k, i) = kOpposite[dir];
      } else {
        for (int kk = 1; kk <= geo.ncface(nb); ++kk)
          if (geo.cell2cell(kk, nb) == i) geo.kkface(k, i) = kk;
      }
      if (geo.kkface(k, i) == 0)
        DIAG_PRINT_ERROR(m, "Problem in calculating backwards cell to cell connectivity",
                         "  Cell: " + list_directed(geo.mapact2full(i)), "  Face: " + list_directed(k));
    }

  // Face lengths: the shorter side along the face.
  geo.ds.allocate(nf, nD);
  for (int i = 1; i <= nc; ++i)
    for (int k = 1; k <= geo.ncface(i); ++k) {
      const int nb = geo.cell2cell(k, i), dir = geo.idirface(k, i);
      geo.ds(k, i) = is_x_face(dir) ? std::min(geo.dy(i), geo.dy(nb)) : std::min(geo.dx(i), geo.dx(nb));
      if (geo.ds(k, i) < 1e-20f) {
        // A dummy has no full-grid number: it is shown by its own number.
        const std::string neighbor = nb > nc ? list_directed(nb) + " (dummy cell)" : list_directed(geo.mapact2full(nb));
        DIAG_PRINT_ERROR(m, "Problem in calculating cell face length at: ", "  Cell: " + list_directed(geo.mapact2full(i)),
                         "  Face: " + list_directed(k), "  Neighbor: " + neighbor,
                         "  Cell widths: dx " + list_directed(geo.dx(i)) + ", dy " + list_directed(geo.dy(i)) +
                             " m (the face length is the shorter width across the face, at least 1e-20 m)",
                         "  Grid file: " + (geo.igridtype == 1 ? geo.telfile : geo.grdfile));
      }
    }

  // Centre distances.
  geo.dc.allocate(nf, nD);
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i)
    for (int k = 1; k <= geo.ncface(i); ++k) {
      const int nb = geo.cell2cell(k, i);
      geo.dc(k, i) = std::sqrt((geo.x(i) - geo.x(nb)) * (geo.x(i) - geo.x(nb)) + (geo.y(i) - geo.y(nb)) * (geo.y(i) - geo.y(nb)));
    }

  // Simple and joint cells: a joint cell meets an active neighbour whose size
  // along the shared side differs by more than 20 %.
  std::vector<char> joint(static_cast<std::size_t>(nD) + 1, 0);
  for (int i = 1; i <= nc; ++i)
    for (int k = 1; k <= geo.ncface(i); ++k) {
      const int nb = geo.cell2cell(k, i);
      if (nb > nc) continue;
      const float ratio = is_x_face(geo.idirface(k, i)) ? geo.dy(i) / geo.dy(nb) : geo.dx(i) / geo.dx(nb);
      if (ratio > 1.2f || ratio < 0.8f) joint[static_cast<std::size_t>(i)] = joint[static_cast<std::size_t>(nb)] = 1;
    }
  int njoint = 0;
  for (int i = 1; i <= nc; ++i) njoint += joint[static_cast<std::size_t>(i)];
  geo.ncelljoint = njoint;
  geo.ncellsimple = nc - njoint;
  geo.idcellsimple.allocate(geo.ncellsimple);
  geo.idcelljoint.allocate(geo.ncelljoint);
  int ns = 0, nj = 0;
  for (int i = 1; i <= nc; ++i) {
    if (joint[static_cast<std::size_t>(i)]) geo.idcelljoint(++nj) = i;
    else geo.idcellsimple(++ns) = i;
  }
  if (ns + nj != nc || ns != geo.ncellsimple || nj != geo.ncelljoint)
    DIAG_PRINT_ERROR(m, "Problem simple and joint cells", "  Simple cells: " + list_directed(ns),
                     "  Joint cells: " + list_directed(nj), "  Total cells: " + list_directed(nc));

  // Face ownership.
  Array<int, 2> unowned(nf, nD);
  unowned.fill(1);
  geo.nxyface.allocate(nD);
  geo.kxyface.allocate(nf, nD);
  geo.nxface.allocate(nD);
  geo.kxface.allocate(nb_dir, nD);
  geo.nyface.allocate(nD);
  geo.kyface.allocate(nb_dir, nD);
  for (int i = 1; i <= nc; ++i)
    for (int k = 1; k <= geo.ncface(i); ++k) {
      if (!unowned(k, i)) continue;
      unowned(k, i) = 0;
      unowned(geo.kkface(k, i), geo.cell2cell(k, i)) = 0;
      geo.kxyface(++geo.nxyface(i), i) = k;
      if (is_x_face(geo.idirface(k, i))) geo.kxface(++geo.nxface(i), i) = k;
      else geo.kyface(++geo.nyface(i), i) = k;
    }

  // Normals and centre offsets.
  geo.fnx.allocate(nf, nD);
  geo.fny.allocate(nf, nD);
  geo.dn.allocate(nf, nD);
  geo.rx.allocate(nf, nD);
  geo.ry.allocate(nf, nD);
  geo.rpx.allocate(nf, nD);
  geo.rpy.allocate(nf, nD);
  geo.rnx.allocate(nf, nD);
  geo.rny.allocate(nf, nD);
  geo.dnx.allocate(nf, nD);
  geo.dny.allocate(nf, nD);
  geo.dsx.allocate(nf, nD);
  geo.dsy.allocate(nf, nD);
  geo.dsxy.allocate(nf, nD);
  // Every face's direction was checked with the backward connectivity.
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i)
    for (int k = 1; k <= geo.ncface(i); ++k) {
      const int nb = geo.cell2cell(k, i);
      // (rx, ry) runs from the centre of i to the centre of the shared face.
      // At a refinement interface the face is the smaller cell's whole side:
      // its centre lies in line with the smaller cell, so the large cell sees
      // it offset by the small neighbour's centre and the small cell not at
      // all.  (Taking the neighbour's offset on both sides would put the two
      // halves of a face at different points, and the skewness correction of
      // face values would move them away from the face instead of onto it.)
      auto along_x = [&](int n) { return geo.dx(n) < geo.dx(i) ? geo.x(n) - geo.x(i) : 0.0f; };
      auto along_y = [&](int n) { return geo.dy(n) < geo.dy(i) ? geo.y(n) - geo.y(i) : 0.0f; };
      switch (geo.idirface(k, i)) {
        case 1:
          geo.fnx(k, i) = 0.0f, geo.fny(k, i) = 1.0f;
          geo.rx(k, i) = along_x(nb), geo.ry(k, i) = 0.5f * geo.dy(i);
          geo.dn(k, i) = std::fabs(geo.y(nb) - geo.y(i));
          break;
        case 2:
          geo.fnx(k, i) = 1.0f, geo.fny(k, i) = 0.0f;
          geo.rx(k, i) = 0.5f * geo.dx(i), geo.ry(k, i) = along_y(nb);
          geo.dn(k, i) = std::fabs(geo.x(nb) - geo.x(i));
          break;
        case 3:
          geo.fnx(k, i) = 0.0f, geo.fny(k, i) = -1.0f;
          geo.rx(k, i) = along_x(nb), geo.ry(k, i) = -0.5f * geo.dy(i);
          geo.dn(k, i) = std::fabs(geo.y(nb) - geo.y(i));
          break;
        case 4:
          geo.fnx(k, i) = -1.0f, geo.fny(k, i) = 0.0f;
          geo.rx(k, i) = -0.5f * geo.dx(i), geo.ry(k, i) = along_y(nb);
          geo.dn(k, i) = std::fabs(geo.x(nb) - geo.x(i));
          break;
        default:
          DIAG_PRINT_ERROR(m, "Problem calculating unit vectors for Cartesian grid");
      }
    }

  // Derived face quantities.
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i)
    for (int k = 1; k <= geo.ncface(i); ++k) {
      geo.dsx(k, i) = geo.ds(k, i) * geo.fnx(k, i);
      geo.dsy(k, i) = geo.ds(k, i) * geo.fny(k, i);
      geo.dnx(k, i) = geo.dn(k, i) * geo.fnx(k, i);
      geo.dny(k, i) = geo.dn(k, i) * geo.fny(k, i);
      geo.dsxy(k, i) = geo.ds(k, i) / geo.dn(k, i);
      geo.rnx(k, i) = std::fabs(geo.rx(k, i)) * geo.fnx(k, i);
      geo.rny(k, i) = std::fabs(geo.ry(k, i)) * geo.fny(k, i);
      geo.rpx(k, i) = geo.rx(k, i) - geo.rnx(k, i);
      geo.rpy(k, i) = geo.ry(k, i) - geo.rny(k, i);
    }

  // Projected centres, dummy cells included.
  const float a = geo.azimuth * 0.017453292f;
  const float ca = std::cos(a), sa = std::sin(a);
  geo.xglob.allocate(nD);
  geo.yglob.allocate(nD);
  for (int c = 1; c <= nD; ++c) {
    geo.xglob(c) = geo.xorigin + geo.x(c) * ca - geo.y(c) * sa;
    geo.yglob(c) = geo.yorigin + geo.x(c) * sa + geo.y(c) * ca;
  }

  // Projection texts for output metadata.
  const auto& p = geo.proj_grid;
  geo.projhtext = "\"" + table_name(geo.hdatum_names, p.hdatum) + ", " + table_name(geo.hsystem_names, p.hsystem) +
                  ", ZONE " + fmt_i(p.hzone, 4) + ", " + table_name(geo.hunit_names, p.hunits) + "\"";
  geo.projvtext = "\"" + table_name(geo.vdatum_names, p.vdatum) + ", " + table_name(geo.vunit_names, p.vunits) + "\"";

  geo.dzbx.allocate(nD);
  geo.dzby.allocate(nD);
}

void GEO_INIT(Model& m) {
  auto& geo = m.geo;
  if (geo.igridtype == 0 || geo.igridtype == 1) {
    GEO_INIT_CART(m);
  } else {
    GEO_INIT_POLY(m);
  }
  if (geo.bathyupdate) GEO_INIT_BATHYDATA(m);
}

}  // namespace zeb
