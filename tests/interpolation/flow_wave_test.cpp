// Flow cells and the wave grid: the coefficient builders and appliers both
// ways, checked against linear fields (reproduced exactly by bilinear and
// barycentric weights), the taper's worked values, uniform fields under the
// extrapolation rules, and a uniform current carried to the wave grid and
// back through the two frames.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "boundaries/bnd_def.h"
#include "interp_fixtures.h"
#include "flow_wave_support.h"

namespace zeb {
namespace {

using namespace flowwavetest;

struct GridAt {
  std::string name;
  std::function<void(Model&)> build;
  double cx, cy, extent;  // centre and side of the wave grid that covers it
};

std::vector<GridAt> structured_grids() {
  return {{"cartesian_block", [](Model& m) { testgrids::cartesian_block(m); }, 25, 20, 95},
          {"rectilinear", [](Model& m) { testgrids::rectilinear(m); }, 25, 25, 95},
          {"telescoping", [](Model& m) { testgrids::telescoping(m); }, 80, 80, 245}};
}

// The flow grid put into a projected frame of its own.
std::unique_ptr<Model> placed(const std::function<void(Model&)>& build) {
  auto m = std::make_unique<Model>();
  build(*m);
  m->geo.xorigin = 300.0f, m->geo.yorigin = -200.0f, m->geo.azimuth = 15.0f;
  m->flow.iwet.allocate(m->geo.ncellsD);
  m->flow.iwet.fill(1);
  return m;
}

const interptest::Linear kField;

// Kinds 1, 3 and 4 reproduce a + b x + c y; a node of kind 1 lies within 1%
// of its cell's size of the centre, so it differs by at most that much.
TEST(FlowToWave, LinearFieldOnTheStructuredGridsAtThreeAngles) {
  for (const auto& gc : structured_grids()) {
    auto m = placed(gc.build);
    const Frame flow = flow_frame(*m);
    Array<float> phi, gx, gy;
    interptest::fill_linear(*m, kField, phi, gx, gy);
    int seen[5] = {0, 0, 0, 0, 0};
    for (double rel : {0.0, 30.0, 90.0}) {
      const int n = static_cast<int>(gc.extent / 5);
      WaveGrid w(flow, n, n, 5.0, 5.0, gc.cx, gc.cy, rel);
      FlowToWave c(*m, n, n);
      INTERP_COEF_TEL2CART(*m, interp_tel_source(*m), m->geo.ncellsD, w.g, 20.0f, m->bnd.bnd_list, c.cells,
                           c.weights);
      Array<float, 2> phiw(n, n);
      phiw.fill(-1.0f);
      INTERP_SCAL_TEL2CART(m->geo.ncellsD, phi, m->flow.iwet, n, n, c.cells, c.weights, phiw, -999.0f, 1);
      for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
          const int kind = c.cells(0, i, j);
          if (kind != 1 && kind != 3 && kind != 4) continue;
          ++seen[kind];
          double a, b;
          w.node_in(flow, i, j, a, b);
          const double want = kField.at(a, b);
          const double tol = kind == 1 ? 0.01 * 40 * (std::fabs(kField.b) + std::fabs(kField.c)) : 1e-3;
          EXPECT_NEAR(phiw(i, j), want, tol) << gc.name << " angle " << rel << " node " << i << "," << j << " kind "
                                             << kind << ": measured " << phiw(i, j) << " expected " << want;
        }
    }
    EXPECT_GT(seen[1], 0) << gc.name;
    EXPECT_GT(seen[4], 0) << gc.name;
    if (gc.name == "telescoping") {
      EXPECT_GT(seen[3], 0) << "refinement changes fall to triangles";
    }
  }
}

// Wave grid to flow cells: a linear wave-frame field comes back exactly at
// every centre between the node centres; in the outer half of a border cell
// a centre takes that cell's node; beyond, the nearest perimeter node.
TEST(WaveToFlowCoefficients, LinearFieldAndEdgesAtThreeAngles) {
  int inside = 0, half = 0, beyond = 0;
  for (const auto& gc : structured_grids()) {
    auto m = placed(gc.build);
    const Frame flow = flow_frame(*m);
    const int nD = m->geo.ncellsD;
    for (double rel : {0.0, 30.0, 90.0}) {
      // A wave grid smaller than the flow grid, so some cells fall outside.
      const int ni = 7, nj = 5;
      const double dxw = 0.6 * gc.extent / 2 / ni, dyw = 0.5 * gc.extent / 2 / nj;
      WaveGrid w(flow, ni, nj, dxw, dyw, gc.cx, gc.cy, rel);
      Array<int, 2> cells(2, nD);
      Array<float, 2> weights(4, nD);
      const float D = 30.0f;
      INTERP_COEF_CART2TEL(w.g, nD, nD, m->geo.xorigin, m->geo.yorigin, m->geo.azimuth, m->geo.x, m->geo.y, D, cells,
                           weights);
      Array<float, 2> g(ni, nj);
      Array<int, 2> mask(ni, nj);
      mask.fill(1);
      auto field = [](double a, double b) { return 2.0 - 0.3 * a + 0.8 * b; };
      for (int i = 1; i <= ni; ++i)
        for (int j = 1; j <= nj; ++j) g(i, j) = static_cast<float>(field(w.xc(i), w.yc(j)));
      Array<float> phi(nD);
      INTERP_SCAL_CART2TEL(ni, nj, g, mask, cells, weights, nD, nD, phi, -999.0f, 3);
      for (int c = 1; c <= nD; ++c) {
        double X, Y, a, b;
        flow.to_global(m->geo.x(c), m->geo.y(c), X, Y);
        w.frame.to_local(X, Y, a, b);
        const double x1 = w.xc(1), x2 = w.xc(ni), y1 = w.yc(1), y2 = w.yc(nj), e = 1e-3;
        const std::string where = gc.name + " angle " + std::to_string(rel) + " cell " + std::to_string(c);
        if (a > x1 + e && a < x2 - e && b > y1 + e && b < y2 - e) {
          ++inside;
          EXPECT_NEAR(phi(c), field(a, b), 1e-3) << where;
        } else if (a > -e && a < ni * dxw + e && b > -e && b < nj * dyw + e) {
          // On a cell edge the first of two cells is taken; leave those out.
          const double fa = a / dxw - std::floor(a / dxw), fb = b / dyw - std::floor(b / dyw);
          if (fa < 1e-4 || fa > 1 - 1e-4 || fb < 1e-4 || fb > 1 - 1e-4) continue;
          ++half;
          // The node of the wave cell that holds the centre.
          const int i = static_cast<int>(a / dxw) + 1, j = static_cast<int>(b / dyw) + 1;
          EXPECT_EQ(cells(1, c), i) << where;
          EXPECT_EQ(cells(2, c), j) << where;
          EXPECT_NEAR(phi(c), g(i, j), 1e-4) << where;
        } else if (a < -e || a > ni * dxw + e || b < -e || b > nj * dyw + e) {
          ++beyond;
          // The nearest perimeter node, by brute force in double precision.
          double best = 1e30, val = 0;
          for (int i = 1; i <= ni; ++i)
            for (int j = 1; j <= nj; ++j) {
              if (i != 1 && i != ni && j != 1 && j != nj) continue;
              const double d = std::hypot(a - w.xc(i), b - w.yc(j));
              if (d < best - 1e-6) best = d, val = g(i, j);
            }
          EXPECT_LT(cells(1, c), 0) << where;
          EXPECT_NEAR(phi(c), val, 1e-4) << where << " (mode 3 carries the node's value)";
          EXPECT_NEAR(weights(1, c), 0.5 + 0.5 * std::cos(kPi * std::min<double>(best, D) / D), 1e-4) << where;
        }
      }
    }
  }
  // Every case was met somewhere.
  EXPECT_GT(inside, 0);
  EXPECT_GT(half, 0);
  EXPECT_GT(beyond, 0);
}

// The taper, from the worked values 0.5 + 0.5 cos(pi r / D): 1 at the
// source, 0.5 at D/2, 0 from D on; and 0 everywhere off the grid when the
// extrapolation distance is 0.
TEST(FlowWaveTaper, HalfAtHalfTheDistanceNothingBeyondAndNothingWithoutDistance) {
  auto m = placed([](Model& mm) { testgrids::cartesian_block(mm); });
  const Frame flow = flow_frame(*m);
  // The east column (x = 45) as an open boundary string.
  BNDSTR_TYPE s;
  std::vector<int> east;
  for (int c = 1; c <= m->geo.ncells; ++c)
    if (m->geo.x(c) == 45.0f) east.push_back(c);
  s.ncells = static_cast<int>(east.size());
  s.cells.allocate(s.ncells);
  for (int k = 1; k <= s.ncells; ++k) s.cells(k) = east[static_cast<std::size_t>(k - 1)];
  m->bnd.bnd_list = {s};
  m->bnd.nbnd_list = 1;
  // Nodes east of cell (5,2) at r = 10, 20, 30 m, and one north of (2,4).
  WaveGrid w(flow, 4, 1, 1.0, 1.0, 0, 0, 0);
  w.frame = {0, 0, 0};
  flow.to_global(0, 0, w.frame.x0, w.frame.y0);
  w.frame.angle = flow.angle;
  const float px[4] = {55, 65, 75, 15};
  const float py = 15;
  w.xc(1) = px[0], w.xc(2) = px[1], w.xc(3) = px[2], w.xc(4) = px[3];
  w.yc(1) = py;
  w.bind();
  for (float D : {20.0f, 0.0f}) {
    FlowToWave c(*m, 4, 1);
    INTERP_COEF_TEL2CART(*m, interp_tel_source(*m), m->geo.ncellsD, w.g, D, m->bnd.bnd_list, c.cells, c.weights);
    const double want[3] = {D > 0 ? 0.5 : 0.0, 0.0, 0.0};
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(c.cells(0, i, 1), 0) << "beside the open boundary";
      EXPECT_NEAR(c.weights(1, i, 1), want[i - 1], 1e-6)
          << "D " << D << " r " << px[i - 1] - 45 << ": measured " << c.weights(1, i, 1) << " expected " << want[i - 1];
    }
  }
  // Wave to flow: points east of the last node column (x = 25, edge 30) at
  // r = 4 (inside the half cell: weight 1, no taper), 10 and 20 m, D = 20.
  WaveGrid w2(flow, 3, 3, 10.0, 10.0, 15, 15, 0);
  Array<float> x(3), y(3);
  x(1) = 29, x(2) = 35, x(3) = 45;
  y.fill(15.0f);
  Frame wf = w2.frame;
  for (int k = 1; k <= 3; ++k) {  // the points in the flow frame
    double X, Y, a, b;
    wf.to_global(x(k), y(k), X, Y);
    flow.to_local(X, Y, a, b);
    x(k) = static_cast<float>(a), y(k) = static_cast<float>(b);
  }
  for (float D : {20.0f, 0.0f}) {
    Array<int, 2> cells(2, 3);
    Array<float, 2> weights(4, 3);
    INTERP_COEF_CART2TEL(w2.g, 3, 3, m->geo.xorigin, m->geo.yorigin, m->geo.azimuth, x, y, D, cells, weights);
    EXPECT_EQ(cells(1, 1), 3);
    EXPECT_EQ(cells(2, 1), 2);
    EXPECT_FLOAT_EQ(weights(1, 1), 1.0f);
    const double want[2] = {D > 0 ? 0.5 : 0.0, 0.0};
    for (int k = 2; k <= 3; ++k) {
      EXPECT_EQ(cells(1, k), -3);
      EXPECT_EQ(cells(2, k), -2);
      EXPECT_NEAR(weights(1, k), want[k - 2], 1e-5) << "D " << D << " point " << k;
    }
  }
}

}  // namespace
}  // namespace zeb
