// Curvilinear node grids to points: the containing quad and its area-ratio
// weights (exact for a linear field on a parallelogram lattice), the nearest
// node outside with its warning, and the appliers' usable-node rule.
#include <gtest/gtest.h>

#include <string>

#include "core/model.h"
#include "input/input_fixtures.h"
#include "interpolation/interp_lib.h"

using namespace zeb;
using zeb::test::QuietModel;

TEST(CurvilinearPoints, LinearFieldExactInsideUniformEverywhereNearestOutside) {
  QuietModel q("curv");
  Model& m = q.m;
  // A sheared, turned grid of 5 x 4 nodes (a parallelogram lattice) and points.
  const int ni = 5, nj = 4;
  Array<float, 2> xg(ni, nj), yg(ni, nj), lin(ni, nj), uni(ni, nj), vy(ni, nj);
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      xg(i, j) = 100.0f + 10.0f * (i - 1) + 3.0f * (j - 1);
      yg(i, j) = 50.0f + 2.0f * (i - 1) + 8.0f * (j - 1);
      lin(i, j) = 3.0f + 0.5f * xg(i, j) - 0.25f * yg(i, j);
      uni(i, j) = 7.0f;
      vy(i, j) = -2.0f;
    }
  const int n = 4;
  Array<float> xp(n), yp(n), out(n), out2(n);
  const float pts[n][2] = {{115.0f, 60.0f}, {130.0f, 70.0f}, {104.0f, 57.0f}, {300.0f, 90.0f}};
  for (int p = 1; p <= n; ++p) {
    xp(p) = pts[p - 1][0];
    yp(p) = pts[p - 1][1];
  }
  Array<int, 2> cells(2, n);
  Array<float, 2> w(4, n);
  INTERP_COEF_CURV2PTS(m, ni, nj, xg, yg, n, n, xp, yp, cells, w);
  INTERP_CURV2PTS(ni, nj, n, cells, w, -9999.0f, -1e6f, 1e6f, 0.0f, lin, out);
  for (int p = 1; p <= 3; ++p) {
    EXPECT_NEAR(out(p), 3.0f + 0.5f * xp(p) - 0.25f * yp(p), 1e-4) << p;
    float s = 0.0f;
    for (int k = 1; k <= 4; ++k) {
      EXPECT_GE(w(k, p), -1e-6f);
      s += w(k, p);
    }
    EXPECT_NEAR(s, 1.0f, 1e-6);
  }
  // Outside: the nearest first corner, weight 1, and the warning.
  EXPECT_EQ(cells(1, 4), 4);  // the last column of nodes is never chosen
  EXPECT_EQ(cells(2, 4), 3);
  EXPECT_FLOAT_EQ(w(1, 4), 1.0f);
  EXPECT_FLOAT_EQ(out(4), lin(4, 3));
  const auto log = q.log();
  const int k = zeb::test::find_line(log, "WARNING: No wind grid cell found for:");
  ASSERT_GE(k, 0);
  EXPECT_EQ(log[k + 1], "   Cell=4, x=300m, y=90m");
  EXPECT_EQ(log[k + 2], "   Using nearest neighbor");
  // A uniform vector reaches every point.
  INTERP_CURV2PTS(ni, nj, n, cells, w, -9999.0f, -100.0f, 100.0f, 0.0f, uni, out, &vy, &out2);
  for (int p = 1; p <= n; ++p) {
    EXPECT_FLOAT_EQ(out(p), 7.0f);
    EXPECT_FLOAT_EQ(out2(p), -2.0f);
  }
}

TEST(CurvilinearPoints, UnusableNodesAreSkippedAndFillIsUsed) {
  // One quad, the point at its centre (weights 1/4).
  Array<int, 2> cells(2, 2);
  Array<float, 2> w(4, 2), gx(2, 2), gy(2, 2);
  Array<float> px(2), py(2);
  cells(1, 1) = cells(2, 1) = 1;
  for (int k = 1; k <= 4; ++k) w(k, 1) = 0.25f;
  gx(1, 1) = 1.0f;
  gx(2, 1) = 2.0f;
  gx(1, 2) = -9999.0005f;  // undefined within 0.001
  gx(2, 2) = 4.0f;
  gy.fill(1.5f);
  gy(2, 2) = 200.0f;  // out of range: its node counts in neither component
  struct Case {
    float lo, hi;
    float want;
  };
  for (const Case c : {Case{-100.0f, 100.0f, 1.5f}, Case{1.0f, 100.0f, 2.0f}, Case{5.0f, 100.0f, -3.0f}}) {
    INTERP_VEC_CURV2TEL(2, 2, 2, 2, cells, w, -9999.0f, c.lo, c.hi, -3.0f, gx, px, gy, py);
    EXPECT_FLOAT_EQ(px(1), c.want) << c.lo;
    EXPECT_FLOAT_EQ(px(2), -3.0f);  // no quad
  }
  INTERP_SCAL_CURV2TEL(2, 2, 2, 2, cells, w, -9999.0f, -100.0f, 100.0f, 0.0f, gx, px);
  EXPECT_FLOAT_EQ(px(1), 7.0f / 3.0f);
}
