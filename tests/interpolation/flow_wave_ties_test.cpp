// The coefficient builders search through buckets and a k-d tree; their
// outcome must be the one of a plain scan over every source in increasing
// number.  Checked on grids where the wave nodes sit on cell centres, edges
// and corners, so that rectangles, triangles and nearest cells tie.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "boundaries/bnd_def.h"
#include "flow_wave_support.h"
#include "geospatial/geo_lib.h"
#include "support/grids.h"

namespace zeb {
namespace {

using namespace flowwavetest;

float dist(float dx, float dy) { return std::sqrt(dx * dx + dy * dy + 1e-15f); }
float taper(float r, float d) { return d > 0 ? 0.5f * std::cos(3.14159265f * std::min(r, d) / d) + 0.5f : 0.0f; }

// Flow cells to one wave node at (xw, yw) in the flow frame, by plain scans.
void plain_tel2cart(Model& m, float xw, float yw, float D, const std::vector<char>& onbnd, int* cell, float* w) {
  const auto& g = m.geo;
  const int nc = g.ncells;
  auto act = [nc](int c) { return c >= 1 && c <= nc; };
  auto count = [&](int c, int d) {
    int n = 0;
    for (int k = 1; k <= g.ncface(c); ++k) n += g.idirface(k, c) == d;
    return n;
  };
  for (int c = 1; c <= nc; ++c)
    if (std::fabs(g.x(c) - xw) <= 0.01f * g.dx(c) && std::fabs(g.y(c) - yw) <= 0.01f * g.dy(c)) {
      cell[0] = 1, cell[1] = c, w[0] = 1;
      return;
    }
  // The first rectangle of centres holding (px, py); the weights of the
  // node (xw, yw), a and b held to the rectangle where asked.
  auto rectangle = [&](float px, float py, bool hold_a, bool hold_b) {
    for (int p = 1; p <= nc; ++p) {
      if (count(p, 1) != 1 || count(p, 2) != 1) continue;
      const int n = g.cell2cell(1, p), e = g.cell2cell(2, p);
      if (!act(e) || count(e, 1) != 1 || !act(n) || !act(g.cell2cell(1, e))) continue;
      const int ne = g.cell2cell(1, e);
      const float tol = 1e-4f * std::min(g.dx(p), g.dy(p));
      if (std::fabs(g.x(n) - g.x(p)) > tol || std::fabs(g.x(ne) - g.x(e)) > tol || std::fabs(g.y(e) - g.y(p)) > tol ||
          std::fabs(g.y(ne) - g.y(n)) > tol)
        continue;
      if (!(g.x(p) <= px && px <= g.x(e) && g.y(p) <= py && py <= g.y(n))) continue;
      float a = (xw - g.x(p)) / (g.x(e) - g.x(p)), b = (yw - g.y(p)) / (g.y(n) - g.y(p));
      if (hold_a) a = std::clamp(a, 0.0f, 1.0f);
      if (hold_b) b = std::clamp(b, 0.0f, 1.0f);
      cell[0] = 4, cell[1] = p, cell[2] = e, cell[3] = ne, cell[4] = n;
      w[0] = (1 - a) * (1 - b), w[1] = a * (1 - b), w[2] = a * b, w[3] = (1 - a) * b;
      return true;
    }
    return false;
  };
  if (rectangle(xw, yw, true, true)) return;
  for (int c = 1; c <= nc; ++c) {
    if (!(g.dx(c) + 1e-5f >= 2 * std::fabs(g.x(c) - xw) && g.dy(c) + 1e-5f >= 2 * std::fabs(g.y(c) - yw))) continue;
    const int nf = g.ncface(c);
    for (int f = 1; f <= nf; ++f) {
      const int a = g.cell2cell(f, c), b = g.cell2cell(f < nf ? f + 1 : 1, c);
      if (!act(a) || !act(b)) continue;
      const float xt[3] = {g.x(c), g.x(a), g.x(b)}, yt[3] = {g.y(c), g.y(a), g.y(b)};
      if (!INTRIANGLE(xw, yw, xt, yt)) continue;
      cell[0] = 3, cell[1] = c, cell[2] = a, cell[3] = b;
      INTERP_COEF_TRI(m, xw, yw, xt, yt, w);
      return;
    }
  }
  // The outer half of an edge cell: the rectangle along its row, else its column.
  for (int c = 1; c <= nc; ++c) {
    if (!(g.dx(c) + 1e-5f >= 2 * std::fabs(g.x(c) - xw) && g.dy(c) + 1e-5f >= 2 * std::fabs(g.y(c) - yw))) continue;
    if (rectangle(xw, g.y(c), true, false) || rectangle(g.x(c), yw, false, true)) return;
    break;
  }
  float r = 1e20f;
  int best = 0;
  for (int c = 1; c <= nc; ++c)
    if (dist(g.x(c) - xw, g.y(c) - yw) < r) r = dist(g.x(c) - xw, g.y(c) - yw), best = c;
  cell[0] = onbnd[static_cast<std::size_t>(best)] ? 0 : -1, cell[1] = best, w[0] = taper(r, D);
}

TEST(FlowWaveSearch, BuildersEqualThePlainScanWhereTiesOccur) {
  for (int grid = 0; grid < 2; ++grid) {
    Model m;
    if (grid == 0) testgrids::build_cartesian(m, std::vector<float>(6, 10.0f), std::vector<float>(5, 10.0f));
    else testgrids::telescoping(m);
    // The west and south edges as open boundaries.
    BNDSTR_TYPE s;
    std::vector<int> list;
    for (int c = 1; c <= m.geo.ncells; ++c)
      if (m.geo.x(c) < 25 || m.geo.y(c) < 25) list.push_back(c);
    s.ncells = static_cast<int>(list.size());
    s.cells.allocate(s.ncells);
    for (int k = 1; k <= s.ncells; ++k) s.cells(k) = list[static_cast<std::size_t>(k - 1)];
    m.bnd.bnd_list = {s};
    std::vector<char> onbnd(static_cast<std::size_t>(m.geo.ncellsD) + 1, 0);
    for (int c : list) onbnd[static_cast<std::size_t>(c)] = 1;
    const Frame flow = flow_frame(m);
    const double ext = grid == 0 ? 60 : 160;
    for (double rel : {0.0, 90.0}) {
      // Nodes every 5 m from 20 m beyond the grid: on centres, edges and corners.
      const int n = static_cast<int>((ext + 40) / 5);
      WaveGrid w(flow, n, n, 5.0, 5.0, ext / 2 - 2.5, ext / 2 - 2.5, rel);
      FlowToWave c(m, n, n);
      const float D = 15.0f;
      INTERP_COEF_TEL2CART(m, interp_tel_source(m), m.geo.ncellsD, w.g, D, m.bnd.bnd_list, c.cells, c.weights);
      int kinds[6] = {0, 0, 0, 0, 0, 0};
      for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
          // The node in the flow frame, in single precision as the builder
          // turns it, so that both meet the same ties.
          const float tw = w.g.azimuth * 0.017453292f, tf = m.geo.azimuth * 0.017453292f;
          const float X = w.g.xorigin + w.xc(i) * std::cos(tw) - w.yc(j) * std::sin(tw);
          const float Y = w.g.yorigin + w.xc(i) * std::sin(tw) + w.yc(j) * std::cos(tw);
          const float xw = (X - m.geo.xorigin) * std::cos(tf) + (Y - m.geo.yorigin) * std::sin(tf);
          const float yw = (Y - m.geo.yorigin) * std::cos(tf) - (X - m.geo.xorigin) * std::sin(tf);
          int cell[5] = {0, 0, 0, 0, 0};
          float wt[4] = {0, 0, 0, 0};
          plain_tel2cart(m, xw, yw, D, onbnd, cell, wt);
          ++kinds[cell[0] + 1];
          for (int e = 0; e < 5; ++e) EXPECT_EQ(c.cells(e, i, j), cell[e]) << "grid " << grid << " node " << i << "," << j << " entry " << e;
          for (int e = 0; e < 4; ++e) EXPECT_EQ(c.weights(e + 1, i, j), wt[e]) << "node " << i << "," << j;
        }
      EXPECT_GT(kinds[0], 0);  // -1
      EXPECT_GT(kinds[1], 0);  // 0
      EXPECT_GT(kinds[2], 0);  // 1
      EXPECT_GT(kinds[5], 0);  // 4
      if (grid == 1) {
        EXPECT_GT(kinds[4], 0);  // 3
      }
    }
  }
}

// Wave nodes for cells placed on nodes, on the lines between them, on the
// grid's edges and at equal distances from two perimeter nodes.
TEST(FlowWaveSearch, WaveToFlowEqualsThePlainScanWhereTiesOccur) {
  const int ni = 6, nj = 4;
  Array<float> xc(ni), yc(nj), dx(ni), dy(nj);
  for (int i = 1; i <= ni; ++i) dx(i) = 10, xc(i) = 10.0f * i - 5;
  for (int j = 1; j <= nj; ++j) dy(j) = 10, yc(j) = 10.0f * j - 5;
  InterpWaveGrid g{ni, nj, 0, 0, 0, &xc, &yc, &dx, &dy};
  std::vector<float> px, py;
  for (float a = -15; a <= 75; a += 2.5f)
    for (float b = -15; b <= 55; b += 2.5f) px.push_back(a), py.push_back(b);
  const int n = static_cast<int>(px.size());
  Array<float> x(n), y(n);
  for (int k = 1; k <= n; ++k) x(k) = px[static_cast<std::size_t>(k - 1)], y(k) = py[static_cast<std::size_t>(k - 1)];
  Array<int, 2> cells(2, n);
  Array<float, 2> w(4, n);
  const float D = 12.0f;
  INTERP_COEF_CART2TEL(g, n, n, 0, 0, 0, x, y, D, cells, w);
  for (int k = 1; k <= n; ++k) {
    const float xl = x(k), yl = y(k);
    int ri = 0, rj = 0;
    float rw[4] = {0, 0, 0, 0};
    bool done = false;
    for (int i = 1; i <= ni && !done; ++i)
      for (int j = 1; j <= nj && !done; ++j)
        if (dist(xl - xc(i), yl - yc(j)) < 0.001f) ri = i, rj = j, rw[0] = 1, done = true;
    for (int i = 1; i < ni && !done; ++i)
      for (int j = 1; j < nj && !done; ++j)
        if (xc(i) <= xl && xl <= xc(i + 1) && yc(j) <= yl && yl <= yc(j + 1)) {
          const float a = std::clamp((xl - xc(i)) / (xc(i + 1) - xc(i)), 0.0f, 1.0f);
          const float b = std::clamp((yl - yc(j)) / (yc(j + 1) - yc(j)), 0.0f, 1.0f);
          ri = i, rj = j, rw[0] = (1 - a) * (1 - b), rw[1] = a * (1 - b), rw[2] = a * b, rw[3] = (1 - a) * b;
          done = true;
        }
    for (int i = 1; i <= ni && !done; ++i)
      for (int j = 1; j <= nj && !done; ++j)
        if (dx(i) >= 2 * std::fabs(xl - xc(i)) && dy(j) >= 2 * std::fabs(yl - yc(j))) ri = i, rj = j, rw[0] = 1, done = true;
    if (!done) {
      float r = 1e25f;
      auto consider = [&](int i, int j) {
        if (dist(xl - xc(i), yl - yc(j)) < r) r = dist(xl - xc(i), yl - yc(j)), ri = -i, rj = -j;
      };
      for (int i : {1, ni})
        for (int j = 1; j <= nj; ++j) consider(i, j);
      for (int i = 1; i <= ni; ++i) consider(i, 1), consider(i, nj);
      rw[0] = taper(r, D);
    }
    EXPECT_EQ(cells(1, k), ri) << "point " << xl << "," << yl;
    EXPECT_EQ(cells(2, k), rj) << "point " << xl << "," << yl;
    for (int e = 0; e < 4; ++e) EXPECT_EQ(w(e + 1, k), rw[e]) << "point " << xl << "," << yl;
  }
}

}  // namespace
}  // namespace zeb
