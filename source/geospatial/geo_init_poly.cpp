// Cell and face geometry of a mesh grid.
//
// Per element (POLYVAR): area, centroid, and per face the length ds, the
// unit normal (fnx, fny) away from the centroid, (dsx, dsy) = ds n, the
// centroid-to-face-centre vector (rx, ry) and its normal and tangential
// parts (rnx, rny), (rpx, rpy).  The bed elevation zb is the mean of the
// element's node elevations [m].
// A dummy cell mirrors its owner c across the face m along the normal part:
//   x(d) = x(c) + 2 rnx(m, c),  y(d) = y(c) + 2 rny(m, c)
// with the owner's area and bed elevation and the face vectors reversed.
// Across face k of cell i to n (face kn in n):
//   dc = |C(i) - C(n)|,  dn = |rn(k, i)| + |rn(kn, n)|,  dsxy = ds / dn
// so on a boundary face dn = dc = twice the owner's normal distance.
// Each face is owned by the lower-numbered of its two cells, a boundary face
// by its element.  The extended stencil of a cell lists the cells that touch
// one of its nodes without sharing a face with it (at most nmaxext).
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "core/model.h"
#include "geospatial/geo_lib.h"
#include "geospatial/geo_mesh.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

constexpr int kMaxExtendedStencil = 12;
// An element whose area is below this fraction of the square of its extent
// has no usable centroid in single precision.
constexpr float kDegenerateArea = 1e-6f;

void allocate_geometry(GEO_DEF& geo) {
  const int nf = geo.nmaxfaces, nD = geo.ncellsD;
  for (auto* a : {&geo.zb, &geo.dzbx, &geo.dzby, &geo.x, &geo.y, &geo.areap}) a->allocate(nD);
  for (auto* a : {&geo.zbk, &geo.fnx, &geo.fny, &geo.ds, &geo.dsx, &geo.dsy, &geo.rx, &geo.ry, &geo.rnx, &geo.rny,
                  &geo.rpx, &geo.rpy, &geo.dc, &geo.dn, &geo.dnx, &geo.dny, &geo.dsxy})
    a->allocate(nf, nD);
  geo.nxyface.allocate(nD);
  geo.kxyface.allocate(nf, nD);
  geo.ncellext.allocate(nD);
  geo.cellext.allocate(geo.nmaxext, nD);
}

void element_geometry(Model& m) {
  auto& geo = m.geo;
  const int nf = geo.nmaxfaces;
  std::vector<float> xv(static_cast<std::size_t>(nf)), yv(static_cast<std::size_t>(nf));
  for (int i = 1; i <= geo.ncells; ++i) {
    const int n = geo.ncface(i);
    float zsum = 0.0f;
    for (int k = 1; k <= n; ++k) {
      const int node = geo.cell2node(k, i);
      zsum += geo.znode(node);
      xv[static_cast<std::size_t>(k - 1)] = geo.xnode(node);
      yv[static_cast<std::size_t>(k - 1)] = geo.ynode(node);
    }
    geo.zb(i) = n > 0 ? zsum / static_cast<float>(n) : 0.0f;

    float area = 0.0f, xc = 0.0f, yc = 0.0f;
    POLYVAR(nf, n, xv.data(), yv.data(), area, xc, yc, &geo.fnx(1, i), &geo.fny(1, i), &geo.ds(1, i),
            &geo.dsx(1, i), &geo.dsy(1, i), &geo.rx(1, i), &geo.ry(1, i), &geo.rnx(1, i), &geo.rny(1, i),
            &geo.rpx(1, i), &geo.rpy(1, i));
    float extent = 0.0f;
    if (n > 0) {
      const auto [x0, x1] = std::minmax_element(xv.begin(), xv.begin() + n);
      const auto [y0, y1] = std::minmax_element(yv.begin(), yv.begin() + n);
      extent = std::max(*x1 - *x0, *y1 - *y0);
    }
    if (!(area > kDegenerateArea * extent * extent) || !std::isfinite(xc) || !std::isfinite(yc))
      DIAG_PRINT_ERROR(m, "Degenerate mesh element", "  Element: " + INT2STR(i),
                       "  Its area is zero: its nodes lie on one line", "  File: " + geo.grdfile);
    geo.areap(i) = area;
    geo.x(i) = xc;
    geo.y(i) = yc;
  }
}

// Two elements that share an edge lie on its two sides: an element folded
// over its neighbour (an E4Q whose nodes are given out of order, say) has the
// neighbour's centroid on its own side of the edge, and the two cover the
// same ground twice.  Each pair is looked at once, from its lower number.
void check_overlaps(Model& m) {
  const auto& geo = m.geo;
  for (int i = 1; i <= geo.ncells; ++i) {
    for (int k = 1; k <= geo.ncface(i); ++k) {
      const int nb = geo.cell2cell(k, i);
      if (nb <= i || nb > geo.ncells) continue;
      const double fx = geo.x(i) + geo.rx(k, i), fy = geo.y(i) + geo.ry(k, i);  // face centre
      const double own = geo.rx(k, i) * geo.fnx(k, i) + geo.ry(k, i) * geo.fny(k, i);
      const double other = (geo.x(nb) - fx) * geo.fnx(k, i) + (geo.y(nb) - fy) * geo.fny(k, i);
      if (other > 1.0e-6 * std::fabs(own)) continue;
      mesh_element_fault(m, "Mesh elements overlap",
                         "  Elements " + INT2STR(i) + " and " + INT2STR(nb) +
                             " lie on the same side of the edge they share (check the order of their nodes)",
                         {i, nb});
    }
  }
}

void dummy_geometry(GEO_DEF& geo) {
  for (int d = geo.ncells + 1; d <= geo.ncellsD; ++d) {
    const int c = geo.cell2cell(1, d), k = geo.kkface(1, d);
    geo.areap(d) = geo.areap(c);
    geo.zb(d) = geo.zb(c);
    geo.ds(1, d) = geo.ds(k, c);
    geo.x(d) = geo.x(c) + 2.0f * geo.rnx(k, c);
    geo.y(d) = geo.y(c) + 2.0f * geo.rny(k, c);
    geo.rnx(1, d) = -geo.rnx(k, c);
    geo.rny(1, d) = -geo.rny(k, c);
    geo.rx(1, d) = geo.x(c) + geo.rx(k, c) - geo.x(d);
    geo.ry(1, d) = geo.y(c) + geo.ry(k, c) - geo.y(d);
    geo.fnx(1, d) = -geo.fnx(k, c);
    geo.fny(1, d) = -geo.fny(k, c);
    geo.dsx(1, d) = -geo.dsx(k, c);
    geo.dsy(1, d) = -geo.dsy(k, c);
    geo.rpx(1, d) = -geo.rpx(k, c);
    geo.rpy(1, d) = -geo.rpy(k, c);
  }
}

void area_statistics(GEO_DEF& geo) {
  float sum = 0.0f;
  geo.areamax = -FLT_MAX;
  geo.areamin = FLT_MAX;
  for (int i = 1; i <= geo.ncells; ++i) {
    sum += geo.areap(i);
    geo.areamax = std::max(geo.areamax, geo.areap(i));
    geo.areamin = std::min(geo.areamin, geo.areap(i));
  }
  geo.areaavg = geo.ncells > 0 ? sum / static_cast<float>(geo.ncells) : 0.0f;
}

void centre_distances(GEO_DEF& geo) {
  for (int i = 1; i <= geo.ncellsD; ++i)
    for (int k = 1; k <= geo.ncface(i); ++k) {
      const int n = geo.cell2cell(k, i), kn = geo.kkface(k, i);
      const float ex = geo.x(i) - geo.x(n), ey = geo.y(i) - geo.y(n);
      geo.dc(k, i) = std::sqrt(ex * ex + ey * ey);
      geo.dn(k, i) = std::sqrt(geo.rnx(k, i) * geo.rnx(k, i) + geo.rny(k, i) * geo.rny(k, i)) +
                     std::sqrt(geo.rnx(kn, n) * geo.rnx(kn, n) + geo.rny(kn, n) * geo.rny(kn, n));
      geo.dnx(k, i) = geo.fnx(k, i) * geo.dn(k, i);
      geo.dny(k, i) = geo.fny(k, i) * geo.dn(k, i);
      geo.dsxy(k, i) = geo.ds(k, i) / geo.dn(k, i);
    }
}

void face_ownership(GEO_DEF& geo) {
  geo.ncellpoly = geo.ncells;
  Array<int, 2> unowned(geo.nmaxfaces, geo.ncellsD);
  unowned.fill(1);
  for (int i = 1; i <= geo.ncells; ++i) {
    geo.nxyface(i) = 0;
    for (int k = 1; k <= geo.ncface(i); ++k) {
      if (!unowned(k, i)) continue;
      unowned(geo.kkface(k, i), geo.cell2cell(k, i)) = 0;
      geo.kxyface(++geo.nxyface(i), i) = k;
    }
  }
}

void extended_stencil(Model& m) {
  auto& geo = m.geo;
  for (int i = 1; i <= geo.ncellsD; ++i) {
    const int nfaces = geo.ncface(i);
    bool full = false;
    for (int k = 1; k <= nfaces && !full; ++k) {
      const int node = geo.cell2node(k, i);
      for (int s = 1; s <= geo.nncell(node) && !full; ++s) {
        const int v = geo.node2cell(s, node);
        if (v == i || v == 0) continue;
        bool face_neighbour = false;
        for (int f = 1; f <= nfaces; ++f) face_neighbour = face_neighbour || geo.cell2cell(f, i) == v;
        if (face_neighbour) continue;
        if (geo.ncellext(i) == geo.nmaxext) {
          DIAG_PRINT_WARNING(m, "Reached limit for extended stencil");
          full = true;
        } else {
          geo.cellext(++geo.ncellext(i), i) = v;
        }
      }
    }
  }
}

}  // namespace

void GEO_INIT_POLY(Model& m) {
  auto& geo = m.geo;
  geo.nmaxext = kMaxExtendedStencil;
  allocate_geometry(geo);
  element_geometry(m);
  check_overlaps(m);
  dummy_geometry(geo);
  area_statistics(geo);
  centre_distances(geo);
  face_ownership(geo);
  extended_stencil(m);
  if (m.out.out_geometry) write_geo_file(m);
}

}  // namespace zeb
