// Lagrange weights and the small interpolation helpers: polynomials of the
// weights' degree are reproduced on uneven abscissae, the weights sum to 1,
// the ends are held, a series read backwards finds its window again, and a
// window over a repeated abscissa lowers its degree instead of dividing by 0.
#include "interpolation/interp_1d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/model.h"
#include "input/input_fixtures.h"

using namespace zeb;
using zeb::test::QuietModel;

namespace {

Array<float> arr(const std::vector<float>& v) {
  Array<float> a(static_cast<Index>(v.size()));
  for (std::size_t k = 0; k < v.size(); ++k) a(static_cast<Index>(k + 1)) = v[k];
  return a;
}

// Uneven abscissae, spacing from 0.2 to 1.5.
const std::vector<float> kX = {-1.0f, -0.4f, 0.3f, 1.1f, 1.7f, 3.0f, 3.2f, 4.5f, 6.0f};

// A polynomial of degree p with all its coefficients non-zero, in double.
double poly(int p, double x) {
  const double c[] = {0.7, -1.3, 0.45, -0.12};
  double s = 0.0;
  for (int k = p; k >= 0; --k) s = s * x + c[k];
  return s;
}

float weight_sum(const Array<float>& w) {
  float s = 0.0f;
  for (float v : w) s += v;
  return s;
}

struct Fit {
  int p = -1;
  int i0 = 0;
  Array<float> w;
  float value = 0.0f;
};

Fit fit(Model& m, const std::vector<float>& x, const std::vector<float>& y, float xi, int order, int i0 = 0,
        int nw = 4) {
  Fit f;
  f.w.allocate(nw);
  f.i0 = i0;
  const Array<float> ax = arr(x), ay = arr(y);
  const int n = static_cast<int>(x.size());
  PLAGR_FIT(m, n, ax, xi, nw, f.w, order, f.p, f.i0);
  f.value = PLAGR_EVAL(n, ay, nw, f.w, f.p, f.i0);
  return f;
}

}  // namespace

// Degree p = 1..3 (the weight arrays of the model hold at most 4 weights):
// every polynomial of degree p is read exactly at table points and between
// them, both from a fresh search and with the start carried along a rising
// abscissa; the weights sum to 1 and the window holds the abscissa.
TEST(PlagrFit, ReproducesPolynomialsOfItsDegreeOnUnevenAbscissae) {
  QuietModel q("plagr_poly");
  for (int p = 1; p <= 3; ++p) {
    std::vector<float> y;
    for (float v : kX) y.push_back(static_cast<float>(poly(p, v)));
    for (int nw : {p + 1, 4}) {
      int carried = 0;
      for (float xi = -1.0f; xi <= 6.0f; xi += 0.05f) {
        for (bool fresh : {true, false}) {
          Fit f = fit(q.m, kX, y, xi, p, fresh ? 0 : carried, nw);
          if (!fresh) carried = f.i0;
          SCOPED_TRACE("p " + std::to_string(p) + " nw " + std::to_string(nw) + " xi " + std::to_string(xi));
          ASSERT_EQ(f.p, p);
          EXPECT_NEAR(weight_sum(f.w), 1.0f, 1e-6f);
          ASSERT_GE(f.i0, 1);
          ASSERT_LE(f.i0 + p, static_cast<int>(kX.size()));
          EXPECT_LE(kX[f.i0 - 1], xi);
          EXPECT_GE(kX[f.i0 - 1 + p], xi);
          for (int k = p + 2; k <= nw; ++k) EXPECT_EQ(f.w(k), 0.0f);
          const double exact = poly(p, xi);
          EXPECT_NEAR(f.value, exact, 2e-5 * (10.0 + std::fabs(exact)));
        }
      }
    }
  }
  for (const auto& l : q.log()) EXPECT_EQ(l.find("WARNING"), std::string::npos) << l;
}

// The ends are held, a one-point table gives its ordinate, order 1 is linear
// interpolation between the bracketing points, and an abscissa at a table
// point gives that ordinate whatever the order.
TEST(PlagrFit, EndsAreHeldAndTablePointsReproduced) {
  QuietModel q("plagr_ends");
  const std::vector<float> y = {3.0f, -2.0f, 5.0f, 0.5f, 8.0f, 1.0f, 4.0f, -6.0f, 2.5f};
  struct Case {
    std::vector<float> x, y;
    float xi;
    int order;
    int p, i0;
    float value;
  };
  const std::vector<Case> cases = {
      {kX, y, -5.0f, 3, 3, 1, 3.0f},      // before the table
      {kX, y, 6.5f, 3, 3, 6, 2.5f},       // after it: i0 = n - p
      {kX, y, 1.0e6f, 1, 1, 8, 2.5f},
      {kX, y, 1.7f, 3, 3, -1, 8.0f},      // at a table point
      {kX, y, 3.0f, 2, 2, -1, 1.0f},
      {kX, y, 6.0f, 3, 3, 6, 2.5f},       // at the last point
      {kX, y, 2.35f, 1, 1, 5, 4.5f},      // linear: halfway between 8 and 1
      {{2.0f}, {7.0f}, 2.0f, 3, 0, 1, 7.0f},   // one point
      {{2.0f}, {7.0f}, -1.0f, 3, 0, 1, 7.0f},
      {{2.0f}, {7.0f}, 9.0f, 3, 0, 1, 7.0f},
      {{0.0f, 4.0f}, {1.0f, 9.0f}, 1.0f, 3, 1, 1, 3.0f},  // two points: at most linear
  };
  for (const auto& c : cases) {
    Fit f = fit(q.m, c.x, c.y, c.xi, c.order);
    SCOPED_TRACE("xi " + std::to_string(c.xi));
    EXPECT_EQ(f.p, c.p);
    if (c.i0 > 0) {
      EXPECT_EQ(f.i0, c.i0);
    }
    EXPECT_NEAR(weight_sum(f.w), 1.0f, 1e-6f);
    EXPECT_NEAR(f.value, c.value, 1e-5f);
  }
}

// A series read backwards: a step back behind the kept window is found by the
// backward search, silently; a kept start that lies beyond the table (a
// series restarted on a shorter table) is searched by bisection after the
// warning.  Both read the right value.
TEST(PlagrFit, BackwardJumpFindsTheWindowAgain) {
  QuietModel q("plagr_back");
  std::vector<float> y;
  for (float v : kX) y.push_back(static_cast<float>(poly(2, v)));

  int i0 = 0;
  for (float xi = 0.0f; xi <= 5.5f; xi += 0.25f) i0 = fit(q.m, kX, y, xi, 2, i0).i0;
  EXPECT_EQ(i0, 7);
  auto quiet = q.new_log_lines([&] {
    Fit f = fit(q.m, kX, y, -0.7f, 2, i0);
    EXPECT_EQ(f.i0, 1);
    EXPECT_NEAR(f.value, poly(2, -0.7), 1e-5);
  });
  EXPECT_TRUE(quiet.empty());

  Fit f;
  auto warned = q.new_log_lines([&] { f = fit(q.m, kX, y, 0.5f, 2, 40); });
  EXPECT_EQ(warned, (std::vector<std::string>{"", " WARNING: Problem calculating starting location in plagr_fit",
                                              "   Using Bisection search"}));
  EXPECT_EQ(f.p, 2);
  EXPECT_LE(kX[f.i0 - 1], 0.5f);
  EXPECT_GE(kX[f.i0 + 1], 0.5f);
  EXPECT_NEAR(f.value, poly(2, 0.5), 1e-5);
  EXPECT_NEAR(weight_sum(f.w), 1.0f, 1e-6f);
}

// A repeated abscissa (a jump in the series at t = 1): a window that would
// hold both copies lowers its degree until its points differ, and the
// weights stay finite and sum to 1.  Windows clear of the repeat keep the
// requested degree.
TEST(PlagrFit, RepeatedAbscissaLowersTheDegree) {
  QuietModel q("plagr_repeat");
  const std::vector<float> x = {0.0f, 1.0f, 1.0f, 2.0f, 3.0f};
  const std::vector<float> y = {0.0f, 1.0f, 5.0f, 6.0f, 7.0f};
  struct Case {
    float xi;
    int i0, order;
    int p;
    float value;
  };
  const std::vector<Case> cases = {
      {0.5f, 0, 2, 1, 0.5f},   // (0, 1, 1) lowered to the line through (0, 0) and (1, 1)
      {1.5f, 1, 2, 1, 5.5f},   // (1, 1, 2) lowered to the line through (1, 5) and (2, 6)
      {1.5f, 0, 2, 2, 5.5f},   // bisection lands on (1, 2, 3): no repeat, degree kept
      {2.5f, 1, 3, 2, 6.5f},   // (1, 1, 2, 3) lowered to (1, 2, 3)
      {1.0f, 1, 1, 1, 1.0f},   // the window (0, 1) holds t = 1 at its end
      {1.0f, 2, 1, 0, 1.0f},   // the window (1, 1) is one point: its value
  };
  for (const auto& c : cases) {
    Fit f = fit(q.m, x, y, c.xi, c.order, c.i0);
    SCOPED_TRACE("xi " + std::to_string(c.xi) + " i0 " + std::to_string(c.i0));
    EXPECT_EQ(f.p, c.p);
    for (float v : f.w) EXPECT_TRUE(std::isfinite(v));
    EXPECT_NEAR(weight_sum(f.w), 1.0f, 1e-6f);
    EXPECT_NEAR(f.value, c.value, 1e-5f);
    for (int k = 0; k < f.p; ++k) EXPECT_LT(x[f.i0 - 1 + k], x[f.i0 + k]);
  }
}

TEST(Interp1d, LinearAndQuadraticThroughTheirPoints) {
  const Array<float> x2 = arr({1.0f, 3.0f}), y2 = arr({2.0f, -4.0f});
  EXPECT_FLOAT_EQ(INTERP1DLIN(x2, y2, 1.5f), 0.5f);
  EXPECT_FLOAT_EQ(INTERP1DLIN(x2, y2, 0.0f), 2.0f);   // clipped
  EXPECT_FLOAT_EQ(INTERP1DLIN(x2, y2, 9.0f), -4.0f);
  const Array<float> xs = arr({1.0f, 1.0f});
  EXPECT_FLOAT_EQ(INTERP1DLIN(xs, y2, 1.0f), -4.0f);  // equal abscissae: no 0/0
  EXPECT_FLOAT_EQ(INTERP1DLIN(xs, y2, 0.5f), 2.0f);

  // A parabola through three uneven points is read exactly between them.
  auto parab = [](float t) { return 0.5f * t * t - 2.0f * t + 1.0f; };
  const Array<float> x3 = arr({-1.0f, 0.5f, 3.0f}), y3 = arr({parab(-1.0f), parab(0.5f), parab(3.0f)});
  for (float t : {-0.5f, 0.0f, 0.5f, 1.7f, 2.9f}) EXPECT_NEAR(INTERP1DQUAD(x3, y3, t), parab(t), 1e-5f) << t;
  EXPECT_EQ(INTERP1DQUAD(x3, y3, -3.0f), y3(1));
  EXPECT_EQ(INTERP1DQUAD(x3, y3, 5.0f), y3(3));
}

TEST(Interp1d, LinearFitBracketsHoldsEndsAndWarnsFromAStartBeyondTheTable) {
  QuietModel q("linear_fit");
  const Array<float> x = arr(kX);
  const int n = static_cast<int>(kX.size());
  int i = 1;
  float w1 = 0.0f, w2 = 0.0f;
  for (float xi : {0.0f, 1.2f, 3.1f, 5.9f, -0.9f}) {  // rising, then back
    INTERP_LINEAR_FIT(q.m, n, x, xi, i, w1, w2);
    EXPECT_LE(x(i), xi);
    EXPECT_GE(x(i + 1), xi);
    EXPECT_NEAR(w1 + w2, 1.0f, 1e-6f);
    EXPECT_NEAR(w1 * x(i) + w2 * x(i + 1), xi, 1e-5f);  // a line is reproduced
  }
  INTERP_LINEAR_FIT(q.m, n, x, -3.0f, i, w1, w2);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(w1, 1.0f);
  INTERP_LINEAR_FIT(q.m, n, x, 7.0f, i, w1, w2);
  EXPECT_EQ(i, n - 1);
  EXPECT_EQ(w2, 1.0f);
  for (const auto& l : q.log()) EXPECT_EQ(l.find("WARNING"), std::string::npos) << l;

  i = 50;
  auto warned = q.new_log_lines([&] { INTERP_LINEAR_FIT(q.m, n, x, 2.0f, i, w1, w2); });
  ASSERT_EQ(warned.size(), 3u);
  EXPECT_EQ(warned[1], " WARNING: Problem calculating starting location in interp_linear_fit");
  EXPECT_EQ(i, 5);
  EXPECT_NEAR(w1 * x(i) + w2 * x(i + 1), 2.0f, 1e-5f);
}

TEST(Interp2d, QuadrilateralWeights) {
  QuietModel q("quad");
  Array<float> w(4), a(4), b(4);
  // Inverse-distance weights: sum 1, a corner takes (almost) all its weight,
  // the centre of a rectangle gives four equal weights.
  const Array<float> xr = arr({0.0f, 40.0f, 40.0f, 0.0f}), yr = arr({0.0f, 0.0f, 10.0f, 10.0f});
  INTERP_COEF_QUAD(q.m, 20.0f, 5.0f, xr, yr, w);
  for (int k = 1; k <= 4; ++k) EXPECT_NEAR(w(k), 0.25f, 1e-6f);
  INTERP_COEF_QUAD(q.m, 40.0f, 10.0f, xr, yr, w);
  EXPECT_GT(w(3), 0.999f);
  INTERP_COEF_QUAD(q.m, 7.0f, 3.0f, xr, yr, w);
  EXPECT_NEAR(weight_sum(w), 1.0f, 1e-6f);
  EXPECT_GT(w(1), w(2));

  // Bilinear weights: a round trip through the map reproduces points inside, on a
  // rectangle, a trapezoid and the trapezoid with its corners running
  // clockwise; a point outside gets no weight.
  const std::vector<std::pair<std::vector<float>, std::vector<float>>> quads = {
      {{0.0f, 40.0f, 40.0f, 0.0f}, {0.0f, 0.0f, 10.0f, 10.0f}},
      {{0.0f, 10.0f, 8.0f, 1.0f}, {0.0f, 1.0f, 9.0f, 7.0f}},
      {{0.0f, 1.0f, 8.0f, 10.0f}, {0.0f, 7.0f, 9.0f, 1.0f}},
      {{0.0f, 0.0f, 10.0f, 10.0f}, {0.0f, 10.0f, 10.0f, 0.0f}},  // a square, clockwise
  };
  for (const auto& [qx, qy] : quads) {
    const Array<float> xq = arr(qx), yq = arr(qy);
    INTERP_QUAD_MAPPING(xq, yq, a, b);
    for (float l : {0.02f, 0.3f, 0.8f, 0.98f})
      for (float mm : {0.02f, 0.45f, 0.98f}) {
        // The point at logical (l, mm).
        const float px = a(1) + a(2) * l + a(3) * mm + a(4) * l * mm;
        const float py = b(1) + b(2) * l + b(3) * mm + b(4) * l * mm;
        INTERP_QUAD_BILINEAR_COEF(a, b, px, py, w);
        EXPECT_NEAR(weight_sum(w), 1.0f, 1e-4f) << qx[1] << " l " << l << " m " << mm;
        float rx = 0.0f, ry = 0.0f;
        for (int k = 1; k <= 4; ++k) {
          rx += w(k) * xq(k);
          ry += w(k) * yq(k);
        }
        EXPECT_NEAR(rx, px, 1e-3f);
        EXPECT_NEAR(ry, py, 1e-3f);
      }
    INTERP_QUAD_BILINEAR_COEF(a, b, 50.0f, -20.0f, w);
    EXPECT_EQ(weight_sum(w), 0.0f);
  }
}

TEST(Interp1d, OutsidePointTaper) {
  EXPECT_FLOAT_EQ(XTRAPFUNC(0.0f, 100.0f), 1.0f);
  EXPECT_NEAR(XTRAPFUNC(50.0f, 100.0f), 0.5f, 1e-6f);
  EXPECT_NEAR(XTRAPFUNC(25.0f, 100.0f), 0.5f * std::cos(3.14159265f / 4.0f) + 0.5f, 1e-6f);
  EXPECT_NEAR(XTRAPFUNC(100.0f, 100.0f), 0.0f, 1e-6f);
  EXPECT_NEAR(XTRAPFUNC(500.0f, 100.0f), 0.0f, 1e-6f);
}
