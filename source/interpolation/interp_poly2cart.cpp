// Mesh cells to the nodes of the wave grid.
//
// Mesh cell centres are projected coordinates, compared directly with the
// wave nodes' projected positions.  For each node the first that applies:
//   1 matching point  a cell centre within tol = 0.1 sqrt(areamin) in x and y;
//   2 triangle        the centres of a cell and two consecutive neighbours
//                     hold it: barycentric weights;
//   3 polygon         the centres of the active cells around a mesh node
//                     hold it: inverse-distance weights in the polygon's box;
//   4 extrapolated    the nearest active cell with the taper.
// The outcome of every node goes to "Poly2cart.xyz".  Candidates come from
// bucket grids in increasing cell and node number, so the result is that of
// the scan over every cell and node.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "geospatial/geo_lib.h"
#include "interpolation/interp_lib.h"
#include "interpolation/interp_search.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

constexpr float kDeg2Rad = 0.017453292f;

std::string list_of(const float* v, int n) {
  std::string s;
  for (int k = 0; k < n; ++k) s += list_directed(v[k]);
  return s;
}

void table_line(double pct, const int* count) {
  char b[96];
  std::snprintf(b, sizeof b, "%7.2f%10d%10d%10d%10d", pct, count[0], count[1], count[2], count[3]);
  console_line(b);
}

}  // namespace

InterpMeshSource interp_mesh_source(const Model& m) {
  const auto& g = m.geo;
  InterpMeshSource s;
  s.ncells = g.ncells, s.nnodes = g.nnodes, s.nmaxcellnode = g.nmaxcellnode;
  s.x = &g.x, s.y = &g.y, s.ncface = &g.ncface, s.cell2cell = &g.cell2cell;
  s.nncell = &g.nncell, s.node2cell = &g.node2cell;
  return s;
}

void INTERP_COEF_POLY(Model& m, float xi, float yi, int nmax, int np, const float* xp, const float* yp, float* w) {
  std::fill(w, w + nmax, 0.0f);
  if (np <= 0) return;
  float xmin = xp[0], xmax = xp[0], ymin = yp[0], ymax = yp[0];
  for (int k = 1; k < np; ++k) {
    xmin = std::min(xmin, xp[k]), xmax = std::max(xmax, xp[k]);
    ymin = std::min(ymin, yp[k]), ymax = std::max(ymax, yp[k]);
  }
  // An axis without extent carries no distance (all points equal on it), so
  // points that coincide share the weight equally.
  auto unit = [](float v, float lo, float hi) { return hi > lo ? (v - lo) / (hi - lo) : 0.0f; };
  const float u = unit(xi, xmin, xmax), v = unit(yi, ymin, ymax);
  float sum = 0.0f;
  for (int k = 0; k < np; ++k) {
    const float du = unit(xp[k], xmin, xmax) - u, dv = unit(yp[k], ymin, ymax) - v;
    w[k] = 1.0f / std::max(std::sqrt(du * du + dv * dv), 1e-6f);
    sum += w[k];
  }
  float wsum = 0.0f;
  for (int k = 0; k < np; ++k) w[k] /= sum, wsum += w[k];
  if (!(std::fabs(wsum - 1.0f) <= 1e-4f))
    DIAG_PRINT_ERROR(m, "Problem calculating polygon interpolation coefficients", "w(1:np) =" + list_of(w, np),
                     "wsum =" + list_directed(wsum), "xp(1:np) =" + list_of(xp, np), "yp(1:np) =" + list_of(yp, np),
                     "xi =" + list_directed(xi), "yi =" + list_directed(yi));
}

void INTERP_COEF_POLY2CART(Model& m, const InterpMeshSource& s, const InterpWaveGrid& wg, float dmax,
                           Array<int, 3>& cells, Array<float, 3>& weights) {
  const auto& x = *s.x;
  const auto& y = *s.y;
  const auto& c2c = *s.cell2cell;
  const auto& ncface = *s.ncface;
  const auto& nncell = *s.nncell;
  const auto& node2cell = *s.node2cell;
  const int nc = s.ncells, nmax = s.nmaxcellnode;
  auto active = [nc](int c) { return c >= 1 && c <= nc; };
  const float tol = 0.1f * std::sqrt(m.geo.areamin);

  BoxBuckets match, fan, poly;
  match.build(nc, [&](int c, double& xl, double& xh, double& yl, double& yh) {
    xl = x(c) - tol, xh = x(c) + tol, yl = y(c) - tol, yh = y(c) + tol;
    return true;
  });
  // The triangles of a cell and its neighbours lie in the box of those centres.
  fan.build(nc, [&](int c, double& xl, double& xh, double& yl, double& yh) {
    xl = xh = x(c), yl = yh = y(c);
    for (int f = 1; f <= ncface(c); ++f) {
      const int a = c2c(f, c);
      if (!active(a)) continue;
      xl = std::min<double>(xl, x(a)), xh = std::max<double>(xh, x(a));
      yl = std::min<double>(yl, y(a)), yh = std::max<double>(yh, y(a));
    }
    return true;
  });
  auto gather = [&](int n, float* xp, float* yp, int* ids) {
    int np = 0;
    for (int k = 1; k <= nncell(n); ++k) {
      const int c = node2cell(k, n);
      if (!active(c)) continue;
      ids[np] = c, xp[np] = x(c), yp[np] = y(c), ++np;
    }
    return np;
  };
  std::vector<float> xp(static_cast<std::size_t>(nmax)), yp(xp.size()), wp(xp.size());
  std::vector<int> ip(xp.size());
  poly.build(s.nnodes, [&](int n, double& xl, double& xh, double& yl, double& yh) {
    const int np = gather(n, xp.data(), yp.data(), ip.data());
    if (np == 0) return false;  // an empty polygon holds nothing
    xl = *std::min_element(xp.begin(), xp.begin() + np), xh = *std::max_element(xp.begin(), xp.begin() + np);
    yl = *std::min_element(yp.begin(), yp.begin() + np), yh = *std::max_element(yp.begin(), yp.begin() + np);
    return true;
  });
  NearestPoints nearest;
  {
    std::vector<float> px, py;
    std::vector<int> id;
    for (int c = 1; c <= nc; ++c) px.push_back(x(c)), py.push_back(y(c)), id.push_back(c);
    nearest.build(std::move(px), std::move(py), std::move(id));
  }

  cells.fill(0);
  weights.fill(0.0f);
  Array<int, 2> code(wg.nwi, wg.nwj);
  Array<float, 2> xw(wg.nwi, wg.nwj), yw(wg.nwi, wg.nwj);
  int count[4] = {0, 0, 0, 0};
  console_line(" Percent   Matching  Interp.    Interp.   ");
  console_line(" Complete   Points   Triangles  Polygons  Extrap.");
  const float t = wg.azimuth * kDeg2Rad, ct = std::cos(t), st = std::sin(t);
  const long total = static_cast<long>(wg.nwi) * wg.nwj;
  for (int i = 1; i <= wg.nwi; ++i)
    for (int j = 1; j <= wg.nwj; ++j) {
      const long k = static_cast<long>(i - 1) * wg.nwj + j;
      if (k % 5000 == 0) table_line(100.0 * static_cast<double>(k) / static_cast<double>(total), count);
      const float xc = (*wg.xc)(i), yc = (*wg.yc)(j);
      const float X = wg.xorigin + xc * ct - yc * st, Y = wg.yorigin + xc * st + yc * ct;
      xw(i, j) = X, yw(i, j) = Y;
      auto set = [&](int outcome, int n, const int* cs, const float* ws) {
        code(i, j) = outcome;
        ++count[outcome - 1];
        cells(0, i, j) = n;
        for (int e = 0; e < std::max(n, 1); ++e) cells(e + 1, i, j) = cs[e], weights(e + 1, i, j) = ws[e];
      };
      code(i, j) = 0;
      for (int c : match.query(X, Y))
        if (std::fabs(x(c) - X) < tol && std::fabs(y(c) - Y) < tol) {
          const float one = 1.0f;
          set(1, 1, &c, &one);
          break;
        }
      if (code(i, j) != 0) continue;
      for (int c : fan.query(X, Y)) {
        int tc[3];
        float w3[3];
        if (interp_centre_triangle(m, c, nc, ncface, c2c, x, y, X, Y, tc, w3)) set(2, 3, tc, w3);
        if (code(i, j) != 0) break;
      }
      if (code(i, j) != 0) continue;
      for (int n : poly.query(X, Y)) {
        const int np = gather(n, xp.data(), yp.data(), ip.data());
        if (!INPOLY(X, Y, nmax, np, xp.data(), yp.data())) continue;
        INTERP_COEF_POLY(m, X, Y, nmax, np, xp.data(), yp.data(), wp.data());
        set(3, np, ip.data(), wp.data());
        break;
      }
      if (code(i, j) != 0) continue;
      float r = 1e20f;
      const int c = nearest.nearest(X, Y, r);
      const float taper = interp_taper(r, dmax);
      set(4, 1, &c, &taper);
    }
  table_line(100.0, count);

  std::ofstream out(setup_file(m, "Poly2cart.xyz"), std::ios::trunc);
  for (int i = 1; i <= wg.nwi; ++i)
    for (int j = 1; j <= wg.nwj; ++j)
      out << list_directed(xw(i, j)) << list_directed(yw(i, j)) << list_directed(code(i, j)) << '\n';
  if (!out) DIAG_PRINT_WARNING(m, "Could not write the mesh-to-wave matching file Poly2cart.xyz");
}

}  // namespace zeb
