// Flow cells to the wave grid on a Cartesian grid, a telescoping grid with
// refinement and a mixed mesh: the applier's rules for wet and dry cells and
// for nodes off the grid, checked on a uniform field (any weighted mean of
// the wet cells returns it exactly, whatever the dry cells hold); a uniform
// current sent to the wave grid and back through both frames; and the
// builders' outcome against a plain scan on grids full of ties.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "boundaries/bnd_def.h"
#include "flow_wave_support.h"
#include "core/console.h"
#include "core/run_stopped.h"
#include "geospatial/geo_lib.h"
#include "support/grids.h"

namespace zeb {
namespace {

using namespace flowwavetest;

struct Case {
  std::string name;
  std::function<void(Model&)> build;
};

// The cells beside the south part of the boundary form one open string, so
// that nodes off the grid fall on both sides of the rule.
void south_string(Model& m) {
  const auto& g = m.geo;
  float ymin = 1e30f, ymax = -1e30f;
  for (int c = 1; c <= g.ncells; ++c) ymin = std::min(ymin, g.y(c)), ymax = std::max(ymax, g.y(c));
  std::vector<int> cells;
  for (int c = 1; c <= g.ncells; ++c) {
    bool edge = false;
    for (int k = 1; k <= g.ncface(c); ++k) edge = edge || g.cell2cell(k, c) > g.ncells;
    if (edge && g.y(c) < 0.5f * (ymin + ymax)) cells.push_back(c);
  }
  BNDSTR_TYPE s;
  s.ncells = static_cast<int>(cells.size());
  s.cells.allocate(s.ncells);
  for (int k = 1; k <= s.ncells; ++k) s.cells(k) = cells[static_cast<std::size_t>(k - 1)];
  m.bnd.bnd_list = {s};
  m.bnd.nbnd_list = 1;
}

void centre_and_extent(const Model& m, double& cx, double& cy, double& ext) {
  double x0 = 1e30, x1 = -1e30, y0 = 1e30, y1 = -1e30;
  for (int c = 1; c <= m.geo.ncells; ++c)
    x0 = std::min<double>(x0, m.geo.x(c)), x1 = std::max<double>(x1, m.geo.x(c)),
    y0 = std::min<double>(y0, m.geo.y(c)), y1 = std::max<double>(y1, m.geo.y(c));
  cx = 0.5 * (x0 + x1), cy = 0.5 * (y0 + y1), ext = std::max(x1 - x0, y1 - y0);
}

TEST(FlowToWaveModes, UniformFieldUnderEveryRuleOnThreeGridKinds) {
  const std::vector<Case> cases = {{"cartesian_block", [](Model& m) { testgrids::cartesian_block(m); }},
                                   {"telescoping", [](Model& m) { testgrids::telescoping(m); }},
                                   {"mixed_mesh", [](Model& m) { testgrids::mixed_mesh(m); }}};
  constexpr float fill = -999.0f, start = 5.0f, U = 7.0f, V = -3.0f, D = 25.0f;
  const InOwnFolder here("zeb_flow_wave_modes");  // the mesh builder writes its map there
  for (const auto& gc : cases) {
    Model m;
    gc.build(m);
    const bool mesh = m.geo.ncellpoly > 0;
    south_string(m);
    const Frame flow = mesh ? Frame{0, 0, 0} : flow_frame(m);
    double cx, cy, ext;
    centre_and_extent(m, cx, cy, ext);
    const int n = static_cast<int>((ext + 3 * D) / 5);
    WaveGrid w(flow, n, n, 5.0, 5.0, cx, cy, 30.0);
    FlowToWave c(m, n, n);
    if (mesh)
      INTERP_COEF_POLY2CART(m, interp_mesh_source(m), w.g, D, c.cells, c.weights);
    else
      INTERP_COEF_TEL2CART(m, interp_tel_source(m), m.geo.ncellsD, w.g, D, m.bnd.bnd_list, c.cells, c.weights);
    // Every third cell dry, and the west part of the grid, holding a value
    // no wet mean could give.
    const int nD = m.geo.ncellsD;
    Array<int> wet(nD);
    Array<float> px(nD), py(nD);
    for (int k = 1; k <= nD; ++k) {
      wet(k) = k % 3 == 0 || m.geo.x(k) < cx - 0.1 * ext ? 0 : 1;
      px(k) = wet(k) ? U : 1000.0f;
      py(k) = wet(k) ? V : -1000.0f;
    }
    int met[5] = {0, 0, 0, 0, 0};  // covered, all dry, beside the boundary, dry there, away from it
    for (int mode = 0; mode <= 5; ++mode) {
      Array<float, 2> wx(n, n), wy(n, n), ws(n, n);
      wx.fill(start), wy.fill(start), ws.fill(start);
      INTERP_VEC_TEL2CART(nD, px, py, wet, n, n, c.cells, c.weights, wx, wy, fill, mode);
      INTERP_SCAL_TEL2CART(nD, px, wet, n, n, c.cells, c.weights, ws, fill, mode);
      for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
          const int k = c.cells(0, i, j), c1 = c.cells(1, i, j);
          float ex = start, ey = start;
          if (k > 0) {
            float sw = 0.0f;
            for (int e = 1; e <= k; ++e) sw += wet(c.cells(e, i, j)) ? c.weights(e, i, j) : 0.0f;
            ex = sw > 1e-6f ? U : fill, ey = sw > 1e-6f ? V : fill;
            ++met[sw > 1e-6f ? 0 : 1];
          } else if (mode == kCarriedOut) {
            // Off the grid at any distance: the nearest active cell's value, 0 where it is dry.
            EXPECT_TRUE(c1 >= 1 && c1 <= m.geo.ncells) << gc.name << " node " << i << "," << j << ": cell " << c1;
            ex = wet(c1) ? U : 0.0f, ey = wet(c1) ? V : 0.0f;
          } else if (k == 0) {
            // The taper of the node's own distance to its cell.
            double a, b;
            w.node_in(flow, i, j, a, b);
            const double r = std::hypot(a - m.geo.x(c1), b - m.geo.y(c1));
            const float t = static_cast<float>(0.5 + 0.5 * std::cos(kPi * std::min<double>(r, D) / D));
            ++met[wet(c1) ? 2 : 3];
            if (mode > 0 && !wet(c1)) ex = ey = fill;
            else if (mode == 1) ex = U * t, ey = V * t;
            else if (mode == 2) ex = (1 - t) * start + t * U, ey = (1 - t) * start + t * V;
            else if (mode == 3) ex = U, ey = V;
          } else {
            ++met[4];
            // Away from the boundaries the level rule still takes the nearest cell.
            const bool w1 = c1 >= 1 && c1 <= nD && wet(c1);
            if (mode == 3) ex = w1 ? U : fill, ey = w1 ? V : fill;
          }
          const std::string at = gc.name + " mode " + std::to_string(mode) + " node " + std::to_string(i) + "," +
                                 std::to_string(j) + " kind " + std::to_string(k);
          EXPECT_NEAR(wx(i, j), ex, 1e-4) << at << ": measured " << wx(i, j) << " expected " << ex;
          EXPECT_NEAR(wy(i, j), ey, 1e-4) << at << ": measured " << wy(i, j) << " expected " << ey;
          EXPECT_EQ(ws(i, j), wx(i, j)) << at << ": the scalar follows the vector's rule";
        }
    }
    EXPECT_GT(met[0], 0) << gc.name;
    EXPECT_GT(met[1], 0) << gc.name << ": a node whose cells are all dry";
    if (!mesh) {
      EXPECT_GT(met[2], 0) << gc.name;
      EXPECT_GT(met[3], 0) << gc.name;
      EXPECT_GT(met[4], 0) << gc.name;
    }
  }
}

// The mesh builder: triangles of centres reproduce a linear field, the
// polygon weights are a convex mean, and every node has its outcome in
// "Poly2cart.xyz", the four outcomes adding up to the node count.
TEST(MeshToWave, TrianglesExactPolygonsConvexAndTheOutcomeFile) {
  const InOwnFolder here("zeb_poly2cart");
  Model m;
  testgrids::build_mesh(m, testgrids::lattice_mesh_spec(6, 5, 10.0f, testgrids::MeshKind::mixed, 0.2f));
  const int n = 19;
  WaveGrid w(Frame{0, 0, 0}, n, n, 4.0, 4.0, 30, 25, 20.0);
  FlowToWave c(m, n, n);
  INTERP_COEF_POLY2CART(m, interp_mesh_source(m), w.g, 12.0f, c.cells, c.weights);
  auto field = [](double x, double y) { return 1.5 + 0.25 * x - 0.5 * y; };
  std::ifstream in("Poly2cart.xyz");
  int count[5] = {0, 0, 0, 0, 0}, lines = 0;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      double X, Y;
      int code;
      ASSERT_TRUE(in >> X >> Y >> code) << "line " << lines + 1;
      ++lines;
      double a, b;
      w.node_in(Frame{0, 0, 0}, i, j, a, b);
      EXPECT_NEAR(X, a, 1e-3);
      EXPECT_NEAR(Y, b, 1e-3);
      ASSERT_TRUE(code >= 1 && code <= 4) << code;
      ++count[code];
      const int k = c.cells(0, i, j);
      double sum = 0, v = 0;
      for (int e = 1; e <= k; ++e) {
        const int cell = c.cells(e, i, j);
        EXPECT_GE(c.weights(e, i, j), code == 2 ? -1e-5f : 0.0f);
        sum += c.weights(e, i, j), v += c.weights(e, i, j) * field(m.geo.x(cell), m.geo.y(cell));
      }
      if (code <= 3) {
        EXPECT_NEAR(sum, 1.0, 1e-5) << "node " << i << "," << j;
      }
      if (code == 2) {
        EXPECT_NEAR(v, field(a, b), 1e-3) << "triangle at node " << i << "," << j;
      }
    }
  EXPECT_EQ(count[1] + count[2] + count[3] + count[4], n * n);
  EXPECT_GT(count[2], 0);
  EXPECT_GT(count[4], 0);
}

// Polygon weights: coincident points share the weight equally; a point on a
// polygon point takes nearly all of it.
TEST(MeshToWave, PolygonWeightsWithoutExtentAreEqual) {
  Model m;
  const float xp[4] = {3, 3, 3, 3}, yp[4] = {-2, -2, -2, -2};
  float w[6];
  INTERP_COEF_POLY(m, 3.5f, -1.0f, 6, 4, xp, yp, w);
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(w[k], 0.25f) << k;
  EXPECT_EQ(w[4], 0.0f);
  EXPECT_EQ(w[5], 0.0f);
  // Collinear points (no extent in y): the x distances alone.
  const float xl[3] = {0, 1, 3}, yl[3] = {2, 2, 2};
  INTERP_COEF_POLY(m, 2.0f, 2.0f, 3, 3, xl, yl, w);
  // u = 0, 1/3, 1 and the point at 2/3: inverse distances 3/2, 3, 3.
  EXPECT_NEAR(w[0], 1.5 / 7.5, 1e-6);
  EXPECT_NEAR(w[1], 3.0 / 7.5, 1e-6);
  const float xs[3] = {0, 10, 0}, ys[3] = {0, 0, 10};
  INTERP_COEF_POLY(m, 10.0f, 0.0f, 3, 3, xs, ys, w);
  // Normalised distances 0 (taken as 1e-6), 1 and sqrt 2.
  EXPECT_NEAR(w[1], 1e6 / (1e6 + 1 + 1 / std::sqrt(2.0)), 1e-7);
}

// Weights that cannot sum to 1 (a point without coordinates) stop the run
// with the message on the console; off a terminal nothing waits for a key.
TEST(MeshToWave, FailedPolygonWeightsStopWithoutWaitingOffATerminal) {
  if (console_interactive()) GTEST_SKIP() << "standard input is a terminal";
  Model m;
  const float xp[3] = {0, 10, 0}, yp[3] = {0, 0, 10};
  float w[3];
  testing::internal::CaptureStdout();
  EXPECT_THROW(INTERP_COEF_POLY(m, std::nanf(""), 1.0f, 3, 3, xp, yp, w), RunStopped);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("ERROR: Problem calculating polygon interpolation coefficients"), std::string::npos) << out;
  EXPECT_NE(out.find("wsum ="), std::string::npos) << out;
}

// A uniform current goes to the wave grid in the flow grid's orientation,
// is turned into the wave frame there, comes back to the cells in the wave
// frame and is turned back: unchanged, for any two grid angles.  On the wave
// grid its projected direction is the flow's.
TEST(FlowWaveFrames, UniformCurrentRoundTripForAnyTwoAngles) {
  const double U = 0.8, V = -0.3;
  for (auto [af, aw] : std::vector<std::pair<float, float>>{{15, 40}, {0, 90}, {200, -35}, {-60, 135}}) {
    Model m;
    testgrids::build_cartesian(m, std::vector<float>(8, 10.0f), std::vector<float>(7, 10.0f));
    m.geo.xorigin = 1000, m.geo.yorigin = 500, m.geo.azimuth = af;
    m.flow.iwet.allocate(m.geo.ncellsD);
    m.flow.iwet.fill(1);
    const Frame flow = flow_frame(m);
    // A wave grid inside the flow grid, so that every node is covered.
    WaveGrid w(flow, 9, 7, 6.0, 6.0, 40, 35, aw - af);
    FlowToWave fw(m, 9, 7);
    INTERP_COEF_TEL2CART(m, interp_tel_source(m), m.geo.ncellsD, w.g, 20.0f, m.bnd.bnd_list, fw.cells, fw.weights);
    const int nD = m.geo.ncellsD;
    Array<float> u(nD), v(nD);
    u.fill(static_cast<float>(U)), v.fill(static_cast<float>(V));
    Array<float, 2> uw(9, 7), vw(9, 7);
    INTERP_VEC_TEL2CART(nD, u, v, m.flow.iwet, 9, 7, fw.cells, fw.weights, uw, vw, -999.0f, 1);
    const double turn = (af - aw) * kPi / 180;  // flow orientation to the wave frame
    for (int i = 1; i <= 9; ++i)
      for (int j = 1; j <= 7; ++j) {
        ASSERT_GT(fw.cells(0, i, j), 0);
        const double a = uw(i, j), b = vw(i, j);
        uw(i, j) = static_cast<float>(a * std::cos(turn) - b * std::sin(turn));
        vw(i, j) = static_cast<float>(a * std::sin(turn) + b * std::cos(turn));
        const double dir = std::remainder(aw + std::atan2(vw(i, j), uw(i, j)) * 180 / kPi - af - std::atan2(V, U) * 180 / kPi, 360.0);
        EXPECT_NEAR(dir, 0.0, 1e-3) << "projected direction at node " << i << "," << j;
      }
    Array<int, 2> cells(2, nD), mask(9, 7);
    Array<float, 2> weights(4, nD);
    mask.fill(1);
    INTERP_COEF_CART2TEL(w.g, nD, nD, m.geo.xorigin, m.geo.yorigin, m.geo.azimuth, m.geo.x, m.geo.y, 20.0f, cells,
                         weights);
    Array<float> fx(nD), fy(nD);
    INTERP_VEC_CART2TEL(9, 7, uw, vw, mask, cells, weights, nD, nD, fx, fy, -999.0f, 1);
    int back = 0;
    for (int k = 1; k <= nD; ++k) {
      if (cells(1, k) <= 0) continue;
      ++back;
      const double a = fx(k) * std::cos(-turn) - fy(k) * std::sin(-turn);
      const double b = fx(k) * std::sin(-turn) + fy(k) * std::cos(-turn);
      EXPECT_NEAR(a, U, 1e-5) << "angles " << af << ", " << aw << " cell " << k;
      EXPECT_NEAR(b, V, 1e-5) << "angles " << af << ", " << aw << " cell " << k;
    }
    EXPECT_GT(back, 5);
  }
}

}  // namespace
}  // namespace zeb
