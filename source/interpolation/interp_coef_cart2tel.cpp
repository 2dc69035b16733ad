// Wave-grid nodes for the flow cells: the anchoring node (i, j) of every
// cell and the weights of the nodes (i,j), (i+1,j), (i+1,j+1), (i,j+1).
//
// In the wave grid's frame, for each cell centre the first that applies, the
// nodes taken with i outermost and j inside:
//   on a node (closer than 0.001 m)        (i, j), (1, 0, 0, 0)
//   in a rectangle of four nodes            lower-left (i, j), bilinear
//   in the outer half of a border cell     (i, j), (1, 0, 0, 0)
//   otherwise the nearest perimeter node   (-i, -j), (t, 0, 0, 0)
// with the taper t = 0.5 + 0.5 cos(pi min(r, D)/D).  The node coordinates
// increase with i and j, so each test reads a few columns and rows found
// through one-dimensional buckets, and the perimeter through a k-d tree
// whose ids are the order of the perimeter scan: the first of equal
// distances still wins.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/console.h"
#include "interpolation/interp_lib.h"
#include "interpolation/interp_search.h"

namespace zeb {

namespace {

constexpr float kDeg2Rad = 0.017453292f;

// The first index of a candidate list that passes a test, or 0.
template <class Test>
int first_passing(std::span<const int> ids, Test&& test) {
  for (int i : ids)
    if (test(i)) return i;
  return 0;
}

}  // namespace

WaveGridLocator::WaveGridLocator(const InterpWaveGrid& g) : g_(g) {
  const auto& xc = *g.xc;
  const auto& yc = *g.yc;
  const auto& dx = *g.dx;
  const auto& dy = *g.dy;
  hitx_.build(g.nwi, [&](int i, double& a, double& b) { a = xc(i) - 0.001, b = xc(i) + 0.001; });
  hity_.build(g.nwj, [&](int j, double& a, double& b) { a = yc(j) - 0.001, b = yc(j) + 0.001; });
  rectx_.build(g.nwi - 1, [&](int i, double& a, double& b) { a = xc(i), b = xc(i + 1); });
  recty_.build(g.nwj - 1, [&](int j, double& a, double& b) { a = yc(j), b = yc(j + 1); });
  cellx_.build(g.nwi, [&](int i, double& a, double& b) { a = xc(i) - 0.5 * dx(i), b = xc(i) + 0.5 * dx(i); });
  celly_.build(g.nwj, [&](int j, double& a, double& b) { a = yc(j) - 0.5 * dy(j), b = yc(j) + 0.5 * dy(j); });
  // The perimeter in scan order: the first and the last column over all
  // rows, then every column's first and last row.
  std::vector<float> px, py;
  std::vector<int> id;
  auto add = [&](int i, int j) {
    px.push_back(xc(i)), py.push_back(yc(j)), id.push_back(static_cast<int>(perim_.size()));
    perim_.push_back({i, j});
  };
  for (int i : {1, g.nwi})
    for (int j = 1; j <= g.nwj; ++j) add(i, j);
  for (int i = 1; i <= g.nwi; ++i) add(i, 1), add(i, g.nwj);
  perimeter_.build(std::move(px), std::move(py), std::move(id));
}

void WaveGridLocator::locate(float xl, float yl, float dmax, bool hit_inclusive, int& ci, int& cj, float* w) const {
  const auto& xc = *g_.xc;
  const auto& yc = *g_.yc;
  w[0] = w[1] = w[2] = w[3] = 0.0f;
  // On a node.
  for (int i : hitx_.query(xl))
    for (int j : hity_.query(yl)) {
      const float r = interp_distance(xl - xc(i), yl - yc(j));
      if (hit_inclusive ? r <= 0.001f : r < 0.001f) {
        ci = i, cj = j, w[0] = 1.0f;
        return;
      }
    }
  // In a rectangle of four nodes: the conditions on i and j are separate.
  const int ri = first_passing(rectx_.query(xl), [&](int i) { return xc(i) <= xl && xl <= xc(i + 1); });
  const int rj = first_passing(recty_.query(yl), [&](int j) { return yc(j) <= yl && yl <= yc(j + 1); });
  if (ri > 0 && rj > 0) {
    const float a = std::clamp((xl - xc(ri)) / (xc(ri + 1) - xc(ri)), 0.0f, 1.0f);
    const float b = std::clamp((yl - yc(rj)) / (yc(rj + 1) - yc(rj)), 0.0f, 1.0f);
    ci = ri, cj = rj;
    w[0] = (1 - a) * (1 - b), w[1] = a * (1 - b), w[2] = a * b, w[3] = (1 - a) * b;
    return;
  }
  // In the outer half of a border cell.
  const int hi = first_passing(cellx_.query(xl), [&](int i) { return (*g_.dx)(i) >= 2 * std::fabs(xl - xc(i)); });
  const int hj = first_passing(celly_.query(yl), [&](int j) { return (*g_.dy)(j) >= 2 * std::fabs(yl - yc(j)); });
  if (hi > 0 && hj > 0) {
    ci = hi, cj = hj, w[0] = 1.0f;
    return;
  }
  // Outside: the nearest perimeter node.
  float r = 1e25f;
  const auto& p = perim_[static_cast<std::size_t>(perimeter_.nearest(xl, yl, r))];
  ci = -p.first, cj = -p.second, w[0] = interp_taper(r, dmax);
}

void INTERP_COEF_CART2TEL(const InterpWaveGrid& wg, int n, int /*nD*/, float xorigin, float yorigin, float azimuth,
                          const Array<float>& x, const Array<float>& y, float dmax, Array<int, 2>& cells,
                          Array<float, 2>& weights) {
  cells.fill(0);
  weights.fill(0.0f);
  const WaveGridLocator loc(wg);
  const float a = azimuth * kDeg2Rad, ca = std::cos(a), sa = std::sin(a);
  const float t = wg.azimuth * kDeg2Rad, ct = std::cos(t), st = std::sin(t);
  for (int c = 1; c <= n; ++c) {
    if (c % 10000 == 0) interp_percent_line(100.0 * c / n);
    const float X = xorigin + x(c) * ca - y(c) * sa, Y = yorigin + x(c) * sa + y(c) * ca;
    const float xl = (X - wg.xorigin) * ct + (Y - wg.yorigin) * st;
    const float yl = (Y - wg.yorigin) * ct - (X - wg.xorigin) * st;
    float w[4];
    loc.locate(xl, yl, dmax, false, cells(1, c), cells(2, c), w);
    for (int k = 0; k < 4; ++k) weights(k + 1, c) = w[k];
  }
  interp_percent_line(100.0);
}

}  // namespace zeb
