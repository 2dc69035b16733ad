// Flow cells of a Cartesian or telescoping grid to the nodes of the wave grid.
//
// For every wave node, in this order, the first that applies:
//   1  the node lies within 1% of a cell's size of its centre: that cell, 1;
//   4  a bilinear rectangle of the centres of P, E (east of P), NE (north of
//      E) and N (north of P) holds it: weights ((1-a)(1-b), a(1-b), ab, (1-a)b);
//   3  a triangle of the centres of a cell whose rectangle holds the node and
//      two consecutive neighbours holds it: barycentric weights;
//   4  a cell holds it beyond the centres (the outer half of an edge cell):
//      the rectangle of the centres along the cell's row or column that it
//      faces across the edge, extended linearly over the half cell;
//   0  otherwise the nearest active cell c, when it lies on a boundary
//      string, with the taper t(r) = 0.5 + 0.5 cos(pi min(r, D)/D);
//  -1  or else the nearest active cell with its taper (used by the
//      carried-out rule only).
// Kinds 1, 3 and 4 reproduce a linear field exactly.  The searches go
// through bucket grids and a k-d tree that return the candidates in
// increasing cell number, so the result is that of a scan over all cells.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "boundaries/bnd_def.h"
#include "core/console.h"
#include "core/model.h"
#include "core/omp_grain.h"
#include "geospatial/geo_lib.h"
#include "interpolation/interp_lib.h"
#include "interpolation/interp_search.h"

namespace zeb {

namespace {

constexpr float kDeg2Rad = 0.017453292f;

}  // namespace

InterpWaveGrid interp_wave_grid(const Model& m) {
  const auto& w = m.wavegrid;
  InterpWaveGrid g;
  g.nwi = w.nwi, g.nwj = w.nwj;
  g.xorigin = w.xorigin_wav, g.yorigin = w.yorigin_wav, g.azimuth = w.azimuth_wav;
  g.xc = &w.xc_wav, g.yc = &w.yc_wav, g.dx = &w.dx_wav, g.dy = &w.dy_wav;
  return g;
}

void INTERP_COEF_TEL2CART(Model& m, const InterpTelSource& s, int ncellsD, const InterpWaveGrid& wg, float dmax,
                          const std::vector<BNDSTR_TYPE>& bnd_list, Array<int, 3>& cells, Array<float, 3>& weights) {
  const auto& x = *s.x;
  const auto& y = *s.y;
  const auto& dx = *s.dx;
  const auto& dy = *s.dy;
  const auto& c2c = *s.cell2cell;
  const int nc = s.ncells;
  auto active = [nc](int c) { return c >= 1 && c <= nc; };

  // Candidate structures: coincident centres, rectangles, containing cells.
  // Across a refinement change of a telescoping grid the four centres of a
  // quad form no rectangle (a 20 m cell east of a 40 m one sits off its row),
  // and weights computed as if they did would not reproduce even a linear
  // field: only true rectangles are used, the rest goes to the triangles.
  const std::vector<char> corner = interp_quad_starts(s, true);
  BoxBuckets hit, rect, contain;
  hit.build(nc, [&](int c, double& xl, double& xh, double& yl, double& yh) {
    xl = x(c) - 0.01 * dx(c), xh = x(c) + 0.01 * dx(c), yl = y(c) - 0.01 * dy(c), yh = y(c) + 0.01 * dy(c);
    return true;
  });
  rect.build(nc, [&](int p, double& xl, double& xh, double& yl, double& yh) {
    if (!corner[static_cast<std::size_t>(p)]) return false;
    const int n = c2c(1, p), e = c2c(2, p);
    if (!active(n) || !active(e) || !active(c2c(1, e))) return false;
    xl = x(p), xh = x(e), yl = y(p), yh = y(n);
    return true;
  });
  contain.build(nc, [&](int c, double& xl, double& xh, double& yl, double& yh) {
    const double hx = 0.5 * (dx(c) + 1e-5), hy = 0.5 * (dy(c) + 1e-5);
    xl = x(c) - hx, xh = x(c) + hx, yl = y(c) - hy, yh = y(c) + hy;
    return true;
  });
  auto points = [&](int first, int last) {
    NearestPoints t;
    std::vector<float> px, py;
    std::vector<int> id;
    for (int c = first; c <= last; ++c) px.push_back(x(c)), py.push_back(y(c)), id.push_back(c);
    t.build(std::move(px), std::move(py), std::move(id));
    return t;
  };
  const NearestPoints near_active = points(1, nc);
  std::vector<char> onbnd(static_cast<std::size_t>(ncellsD) + 1, 0);
  for (const auto& b : bnd_list)
    for (int k = 1; k <= b.ncells; ++k)
      if (b.cells(k) >= 1 && b.cells(k) <= ncellsD) onbnd[static_cast<std::size_t>(b.cells(k))] = 1;

  cells.fill(0);
  weights.fill(0.0f);
  const float tw = wg.azimuth * kDeg2Rad, ctw = std::cos(tw), stw = std::sin(tw);
  const float tf = s.azimuth * kDeg2Rad, ctf = std::cos(tf), stf = std::sin(tf);
  const long total = static_cast<long>(wg.nwi) * wg.nwj;
  for (int i = 1; i <= wg.nwi; ++i)
    for (int j = 1; j <= wg.nwj; ++j) {
      const long k = static_cast<long>(i - 1) * wg.nwj + j;
      if (k % 50000 == 0) interp_percent_line(100.0 * static_cast<double>(k) / static_cast<double>(total));
      // The node in the flow grid's frame.
      const float xc = (*wg.xc)(i), yc = (*wg.yc)(j);
      const float X = wg.xorigin + xc * ctw - yc * stw, Y = wg.yorigin + xc * stw + yc * ctw;
      const float xw = (X - s.xorigin) * ctf + (Y - s.yorigin) * stf;
      const float yw = (Y - s.yorigin) * ctf - (X - s.xorigin) * stf;
      auto set = [&](int kind, std::initializer_list<int> cs, std::initializer_list<float> ws) {
        cells(0, i, j) = kind;
        int e = 1;
        for (int c : cs) cells(e++, i, j) = c;
        e = 1;
        for (float v : ws) weights(e++, i, j) = v;
      };

      bool done = false;
      for (int c : hit.query(xw, yw))
        if (std::fabs(x(c) - xw) <= 0.01f * dx(c) && std::fabs(y(c) - yw) <= 0.01f * dy(c)) {
          set(1, {c}, {1.0f});
          done = true;
          break;
        }
      if (done) continue;

      for (int p : rect.query(xw, yw)) {
        const int n = c2c(1, p), e = c2c(2, p), ne = c2c(1, e);
        if (!(x(p) <= xw && xw <= x(e) && y(p) <= yw && yw <= y(n))) continue;
        const float a = std::clamp((xw - x(p)) / (x(e) - x(p)), 0.0f, 1.0f);
        const float b = std::clamp((yw - y(p)) / (y(n) - y(p)), 0.0f, 1.0f);
        set(4, {p, e, ne, n}, {(1 - a) * (1 - b), a * (1 - b), a * b, (1 - a) * b});
        done = true;
        break;
      }
      if (done) continue;

      for (int c : contain.query(xw, yw)) {
        if (!(dx(c) + 1e-5f >= 2 * std::fabs(x(c) - xw) && dy(c) + 1e-5f >= 2 * std::fabs(y(c) - yw))) continue;
        int tc[3];
        float w3[3];
        if (interp_centre_triangle(m, c, nc, *s.ncface, c2c, x, y, xw, yw, tc, w3)) {
          set(3, {tc[0], tc[1], tc[2]}, {w3[0], w3[1], w3[2]});
          done = true;
        }
        if (done) break;
      }
      if (done) continue;

      // The outer half of a cell at the grid's edge, beyond the centres: the
      // rectangle of the centres along the cell's row (or column) that the
      // node faces across the edge, extended linearly over the half cell.
      for (int c : contain.query(xw, yw)) {
        if (!(dx(c) + 1e-5f >= 2 * std::fabs(x(c) - xw) && dy(c) + 1e-5f >= 2 * std::fabs(y(c) - yw))) continue;
        const float px[2] = {xw, x(c)}, py[2] = {y(c), yw};
        for (int t = 0; t < 2 && !done; ++t)
          for (int p : rect.query(px[t], py[t])) {
            const int n = c2c(1, p), e = c2c(2, p), ne = c2c(1, e);
            if (!(x(p) <= px[t] && px[t] <= x(e) && y(p) <= py[t] && py[t] <= y(n))) continue;
            float a = (xw - x(p)) / (x(e) - x(p)), b = (yw - y(p)) / (y(n) - y(p));
            if (t == 0) a = std::clamp(a, 0.0f, 1.0f);
            if (t == 1) b = std::clamp(b, 0.0f, 1.0f);
            set(4, {p, e, ne, n}, {(1 - a) * (1 - b), a * (1 - b), a * b, (1 - a) * b});
            done = true;
            break;
          }
        break;
      }
      if (done) continue;

      float r = 1e20f;
      const int c = near_active.nearest(xw, yw, r);
      set(c > 0 && onbnd[static_cast<std::size_t>(c)] ? 0 : -1, {c}, {interp_taper(r, dmax)});
    }
  interp_percent_line(100.0);
}

namespace {

// One applier for a scalar (NC 1) and a vector (NC 2): one weight sum and
// one wet test serve both components.  The records are read through plain
// pointers: node k = (j - 1) nwi + i - 1 holds its kind and cells at
// cells + k (nmax + 1) and its weights at weights + k nmax.
template <int NC>
void tel2cart(const Array<float>* const phi[2], const Array<int>& wet, int nwi, int nwj, const Array<int, 3>& cells,
              const Array<float, 3>& weights, Array<float, 2>* const phiw[2], float fill, int mode) {
  const long nodes = static_cast<long>(nwi) * nwj;
  const long nmax = weights.size(1);
  const int* pc = cells.data();
  const float* pw = weights.data();
  const int* pwet = wet.data() - wet.lbound(1);
  const float* src[2] = {phi[0]->data() - phi[0]->lbound(1), NC > 1 ? phi[1]->data() - phi[1]->lbound(1) : nullptr};
  float* dst[2] = {phiw[0]->data(), NC > 1 ? phiw[1]->data() : nullptr};
#pragma omp parallel for schedule(static) if (nodes > kParallelMinItems)
  for (int j = 1; j <= nwj; ++j)
    for (int i = 1; i <= nwi; ++i) {
      const long k = static_cast<long>(j - 1) * nwi + (i - 1);
      const int* rec = pc + k * (nmax + 1);
      const float* wk = pw + k * nmax;
      const int n = rec[0];
      if (n > 0) {
        float s = 0.0f, v[2] = {0.0f, 0.0f};
        for (int e = 1; e <= n; ++e) {
          const int c = rec[e];
          if (pwet[c] != 1) continue;
          const float w = wk[e - 1];
          s += w;
          for (int d = 0; d < NC; ++d) v[d] += w * src[d][c];
        }
        for (int d = 0; d < NC; ++d) dst[d][k] = s > 1e-6f ? v[d] / s : fill;
      } else if (mode == kCarriedOut) {
        // Off the flow grid: the nearest cell's value, 0 where that cell is dry.
        const int c = rec[1];
        for (int d = 0; d < NC; ++d) dst[d][k] = c >= 1 && pwet[c] == 1 ? src[d][c] : 0.0f;
      } else if (n == 0 && mode > 0) {
        // Off the flow grid beside a boundary string: the nearest cell with the taper t.
        const int c = rec[1];
        const float t = wk[0];
        for (int d = 0; d < NC; ++d) {
          float& out = dst[d][k];
          if (pwet[c] != 1) {
            out = fill;
            continue;
          }
          interp_outside_rule(out, src[d][c], t, mode);
        }
      } else if (mode == 3) {
        // Off the flow grid away from the open boundaries: the nearest
        // cell's value, as beside a boundary (the taper is not used), so
        // that the value is formed afresh at every call.
        const int c = rec[1];
        for (int d = 0; d < NC; ++d) dst[d][k] = c >= 1 && pwet[c] == 1 ? src[d][c] : fill;
      }
      // n < 0 (other modes): off the flow grid away from the open boundaries; the node keeps its value.
    }
}

}  // namespace

void INTERP_SCAL_TEL2CART(int /*nD*/, const Array<float>& phi, const Array<int>& wet, int nwi, int nwj,
                          const Array<int, 3>& cells, const Array<float, 3>& weights, Array<float, 2>& phiw, float fill,
                          int mode) {
  const Array<float>* const src[2] = {&phi, nullptr};
  Array<float, 2>* const dst[2] = {&phiw, nullptr};
  tel2cart<1>(src, wet, nwi, nwj, cells, weights, dst, fill, mode);
}

void INTERP_VEC_TEL2CART(int /*nD*/, const Array<float>& phix, const Array<float>& phiy, const Array<int>& wet, int nwi,
                         int nwj, const Array<int, 3>& cells, const Array<float, 3>& weights, Array<float, 2>& phixw,
                         Array<float, 2>& phiyw, float fill, int mode) {
  const Array<float>* const src[2] = {&phix, &phiy};
  Array<float, 2>* const dst[2] = {&phixw, &phiyw};
  tel2cart<2>(src, wet, nwi, nwj, cells, weights, dst, fill, mode);
}

}  // namespace zeb
