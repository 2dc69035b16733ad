// The suspended-load correction tables: the generated entries against the
// published check values and traps, the properties of whole tables, the
// limits of the rule (uniform concentration, all load at the reference
// level, the exact integrals), the closed form against quadrature, and the
// look-ups against worked examples.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "sediment/sed_beta_lib.h"

using namespace zeb;

namespace {

const BETA_DEF& table(BsProfile p) {
  static const BETA_DEF exp_table = [] {
    BETA_DEF b;
    bs_build_table(b, BsProfile::exponential);
    return b;
  }();
  static const BETA_DEF rouse_table = [] {
    BETA_DEF b;
    bs_build_table(b, BsProfile::rouse);
    return b;
  }();
  return p == BsProfile::exponential ? exp_table : rouse_table;
}

double xdec(int i) { return i / 10000.0; }
double yexp(int j) { return (1 + 101 * (j - 1)) / 100.0; }
double yrouse(int j) { return (1 + 50 * (j - 1)) / 1000.0; }
double round3(double v) { return std::round(v * 1000.0) / 1000.0; }

// An entry against its decimal (the table holds the float nearest to it).
void expect_entry(const BETA_DEF& t, int i, int j, double want, const char* what) {
  EXPECT_EQ(t.bs(i, j), static_cast<float>(want))
      << what << " bs(" << i << ", " << j << "): measured " << t.bs(i, j) << ", expected " << want;
}

// Composite Simpson over ln(zeta) from ln a to 0 of f(zeta) zeta (the
// integrands are steep near a small reference level a).
template <class F>
double integral_a_to_1(double a, F f, int n = 4000) {
  const double t0 = std::log(a), h = -t0 / n;
  double s = 0.0;
  for (int k = 0; k <= n; ++k) {
    const double z = std::exp(t0 + k * h);
    s += (k == 0 || k == n ? 1.0 : (k % 2 ? 4.0 : 2.0)) * f(z) * z;
  }
  return s * h / 3.0;
}

// The exact (integral) factor of a log velocity and concentration c(zeta).
template <class C>
double exact_beta(double x, C c) {
  const double a = 30.0 * x;
  const double num = integral_a_to_1(a, [&](double z) { return std::log(z / x) * c(z); });
  const double den = integral_a_to_1(a, c);
  return num / ((std::log(1.0 / x) - 1.0) * den);
}

}  // namespace

// Check values of the exponential table, its edge cases and traps.
TEST(SedBetaTable, ExponentialCheckValuesAndTraps) {
  const auto& t = table(BsProfile::exponential);
  const int xi[] = {1, 2, 3, 5, 10, 20, 40, 60, 80, 100, 110, 120};
  const int yj[] = {1, 2, 3, 4, 6, 11, 21, 31, 51, 76, 100};
  const double want[12][11] = {
      {0.999, 0.966, 0.933, 0.901, 0.848, 0.763, 0.677, 0.626, 0.565, 0.520, 0.492},
      {1.000, 0.967, 0.932, 0.899, 0.844, 0.758, 0.674, 0.627, 0.573, 0.535, 0.512},
      {1.000, 0.968, 0.932, 0.898, 0.843, 0.757, 0.675, 0.631, 0.581, 0.547, 0.528},
      {1.000, 0.971, 0.934, 0.900, 0.844, 0.759, 0.681, 0.641, 0.597, 0.569, 0.553},
      {1.000, 0.980, 0.943, 0.908, 0.853, 0.771, 0.701, 0.668, 0.633, 0.613, 0.601},
      {1.000, 0.997, 0.962, 0.929, 0.877, 0.802, 0.743, 0.716, 0.691, 0.676, 0.669},
      {1.000, 1.000, 1.000, 0.972, 0.926, 0.862, 0.815, 0.795, 0.777, 0.768, 0.763},
      {1.000, 1.000, 1.000, 1.000, 0.973, 0.917, 0.876, 0.860, 0.846, 0.838, 0.835},
      {1.000, 1.000, 1.000, 1.000, 1.000, 0.966, 0.931, 0.917, 0.905, 0.898, 0.895},
      {1.000, 1.000, 1.000, 1.000, 1.000, 1.000, 0.981, 0.968, 0.958, 0.952, 0.950},
      {1.000, 1.000, 1.000, 1.000, 1.000, 1.000, 1.000, 0.993, 0.983, 0.977, 0.975},
      {1.000, 1.000, 1.000, 1.000, 1.000, 1.000, 1.000, 1.000, 1.000, 1.000, 0.999}};
  for (int a = 0; a < 12; ++a)
    for (int b = 0; b < 11; ++b) expect_entry(t, xi[a], yj[b], want[a][b], "check table");
  // Traps: rounding near a midpoint, the end of the run of 1.000 at x = 0.012.
  const std::vector<std::tuple<int, int, double>> traps = {
      {83, 11, 0.974}, {34, 72, 0.744}, {120, 97, 1.000}, {120, 98, 0.999}, {1, 100, 0.492}, {2, 3, 0.932}};
  for (const auto& [i, j, v] : traps) expect_entry(t, i, j, v, "trap");
  // beta before the cap and the rounding.
  const std::vector<std::tuple<int, int, double, double>> betas = {
      {1, 1, 0.99919, 5e-6},     {120, 1, 1.16749, 5e-6},        {120, 97, 0.99952, 5e-6},
      {120, 98, 0.99944, 5e-6}, {83, 11, 0.9735000062, 1e-9}, {34, 72, 0.7444999554, 1e-9}};
  for (const auto& [i, j, v, tol] : betas) {
    const double b = bs_rule_beta(BsProfile::exponential, xdec(i), yexp(j), 100);
    EXPECT_NEAR(b, v, tol) << "exponential beta at (" << i << ", " << j << ")";
  }
  EXPECT_EQ(t.bs_nx, 120);
  EXPECT_EQ(t.bs_ny_exp, 100);
  EXPECT_EQ(t.bs_dy_exp, 1.01f);
  EXPECT_EQ(t.bs_y0_exp, 0.01f);
}

// Check values of the Rouse table, its beta table, edge cases and traps.
TEST(SedBetaTable, RouseCheckValuesBetasAndTraps) {
  const auto& t = table(BsProfile::rouse);
  const int xi[] = {1, 2, 3, 5, 10, 20, 30, 40, 50, 60, 80, 100, 110, 120};
  const int yj[] = {1, 2, 3, 5, 11, 21, 31, 41, 61, 81, 100};
  const double want[14][11] = {
      {0.998, 0.988, 0.976, 0.950, 0.844, 0.612, 0.477, 0.435, 0.417, 0.415, 0.414},
      {1.000, 0.990, 0.978, 0.954, 0.862, 0.679, 0.553, 0.497, 0.463, 0.456, 0.454},
      {1.000, 0.992, 0.981, 0.956, 0.871, 0.713, 0.598, 0.539, 0.497, 0.485, 0.481},
      {1.000, 0.996, 0.985, 0.961, 0.884, 0.751, 0.653, 0.596, 0.548, 0.530, 0.523},
      {1.000, 1.000, 0.995, 0.973, 0.906, 0.801, 0.724, 0.675, 0.626, 0.605, 0.595},
      {1.000, 1.000, 1.000, 0.994, 0.938, 0.857, 0.798, 0.759, 0.715, 0.693, 0.682},
      {1.000, 1.000, 1.000, 1.000, 0.964, 0.896, 0.846, 0.813, 0.773, 0.753, 0.741},
      {1.000, 1.000, 1.000, 1.000, 0.986, 0.927, 0.884, 0.855, 0.819, 0.800, 0.788},
      {1.000, 1.000, 1.000, 1.000, 1.000, 0.954, 0.917, 0.890, 0.857, 0.839, 0.829},
      {1.000, 1.000, 1.000, 1.000, 1.000, 0.979, 0.945, 0.921, 0.891, 0.874, 0.864},
      {1.000, 1.000, 1.000, 1.000, 1.000, 1.000, 0.995, 0.975, 0.950, 0.935, 0.925},
      {1.000, 1.000, 1.000, 1.000, 1.000, 1.000, 1.000, 1.000, 1.000, 0.987, 0.979},
      {1.000, 1.000, 1.000, 1.000, 1.000, 1.000, 1.000, 1.000, 1.000, 1.000, 1.000},
      {1.000, 1.000, 1.000, 1.000, 1.000, 1.000, 1.000, 1.000, 1.000, 1.000, 1.000}};
  for (int a = 0; a < 14; ++a)
    for (int b = 0; b < 11; ++b) expect_entry(t, xi[a], yj[b], want[a][b], "check table");
  const int bx[] = {1, 10, 60, 120};
  const int by[] = {1, 11, 21, 41, 61, 100};
  const double beta[4][6] = {{0.99806, 0.84444, 0.61166, 0.43473, 0.41728, 0.41439},
                             {1.01511, 0.90594, 0.80109, 0.67517, 0.62617, 0.59451},
                             {1.08920, 1.02666, 0.97921, 0.92120, 0.89116, 0.86387},
                             {1.16629, 1.12728, 1.09936, 1.06500, 1.04594, 1.02688}};
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 6; ++b) {
      const double v = bs_rule_beta(BsProfile::rouse, xdec(bx[a]), yrouse(by[b]), 100);
      EXPECT_NEAR(v, beta[a][b], 5e-6) << "Rouse beta at (" << bx[a] << ", " << by[b] << ")";
    }
  EXPECT_NEAR(bs_rule_beta(BsProfile::rouse, xdec(2), yrouse(1), 100), 1.00029, 5e-6);
  // Traps: the surface concentration exactly 0 (7, 2), rounding midpoints,
  // the end of the run of 1.000 at x = 0.01, the 100-level sum at (1, 21).
  const std::vector<std::tuple<int, int, double>> traps = {{7, 2, 0.999},   {35, 77, 0.780}, {43, 42, 0.863},
                                                           {100, 61, 1.000}, {100, 62, 0.999}, {1, 21, 0.612},
                                                           {2, 1, 1.000},    {120, 100, 1.000}};
  for (const auto& [i, j, v] : traps) expect_entry(t, i, j, v, "trap");
  EXPECT_EQ(t.bs_ny_rouse, 100);
  EXPECT_EQ(t.bs_dy_rouse, 0.05f);
  EXPECT_EQ(t.bs_y0_rouse, 0.001f);
}

// Bounds, the runs of 1.000 and the orders over the whole tables.
TEST(SedBetaTable, WholeTableProperties) {
  struct Whole {
    BsProfile p;
    double lowest;
    std::set<std::pair<int, int>> lowest_at;
    int ones;
    std::vector<std::pair<int, int>> run_lengths;  // (i, length of the run of 1.000)
    std::set<std::pair<int, int>> x_decreases;     // (i, j) with bs(i, j) > bs(i + 1, j)
  };
  Whole ex{BsProfile::exponential, 0.492, {{1, 100}}, 1085, {}, {}};
  ex.run_lengths = {{1, 0}, {80, 7}, {100, 13}, {110, 24}, {117, 50}, {120, 97}};
  for (int i = 2; i <= 21; ++i) ex.run_lengths.push_back({i, 1});
  for (int i = 22; i <= 39; ++i) ex.run_lengths.push_back({i, 2});
  for (int i = 40; i <= 53; ++i) ex.run_lengths.push_back({i, 3});
  for (int j = 3; j <= 27; ++j) ex.x_decreases.insert({1, j});
  ex.x_decreases.insert({2, 4});
  for (int j = 6; j <= 13; ++j) ex.x_decreases.insert({2, j});
  ASSERT_EQ(ex.x_decreases.size(), 34u);
  Whole ro{BsProfile::rouse, 0.414, {}, 3541, {{1, 0}, {50, 12}, {80, 29}, {100, 61}, {108, 97}}, {}};
  for (int j = 92; j <= 100; ++j) ro.lowest_at.insert({1, j});
  for (int i = 2; i <= 7; ++i) ro.run_lengths.push_back({i, 1});
  for (int i = 8; i <= 12; ++i) ro.run_lengths.push_back({i, 2});
  for (int i = 109; i <= 120; ++i) ro.run_lengths.push_back({i, 100});

  for (const Whole& w : {ex, ro}) {
    const auto& t = table(w.p);
    const char* name = w.p == BsProfile::exponential ? "exponential" : "Rouse";
    const float lo = static_cast<float>(w.lowest);
    int ones = 0;
    std::set<std::pair<int, int>> lowest_at, x_decreases;
    std::vector<int> run(121, 0);
    for (int i = 1; i <= 120; ++i)
      for (int j = 1; j <= 100; ++j) {
        const float v = t.bs(i, j);
        EXPECT_GE(v, lo) << name << " (" << i << ", " << j << ")";
        EXPECT_LE(v, 1.0f) << name << " (" << i << ", " << j << ")";
        if (v == lo) lowest_at.insert({i, j});
        if (v == 1.0f) {
          ++ones;
          EXPECT_EQ(run[i], j - 1) << name << ": the 1.000 entries at x point " << i << " are not one run from j = 1";
          run[i] = j;
        }
        if (j < 100) {
          EXPECT_LE(t.bs(i, j + 1), v) << name << ": increase along y at (" << i << ", " << j << ")";
        }
        if (i < 120 && t.bs(i + 1, j) < v) x_decreases.insert({i, j});
      }
    EXPECT_EQ(ones, w.ones) << name;
    EXPECT_EQ(lowest_at, w.lowest_at) << name;
    EXPECT_EQ(x_decreases, w.x_decreases) << name;
    for (const auto& [i, len] : w.run_lengths) EXPECT_EQ(run[i], len) << name << " run of 1.000 at x point " << i;
  }
}

// Limits of the rule checked without the tables' own formula: a nearly
// uniform concentration, all load at the reference level, and the exact
// integrals of the Rouse profile at y = 1.
TEST(SedBetaTable, LimitsOfTheRule) {
  // Uniform concentration: the plain mean of ln(zeta/x) over the levels
  // (for the Rouse profile, the 99 below the surface) over ln(1/x) - 1.
  for (BsProfile p : {BsProfile::exponential, BsProfile::rouse}) {
    const int nc = p == BsProfile::rouse ? 99 : 100;
    for (int i = 1; i <= 120; ++i) {
      const double x = xdec(i), a = 30.0 * x;
      double s = 0.0;
      for (int k = 0; k < nc; ++k) s += std::log((k == 99 ? 1.0 : a + k * (1.0 - a) / 99.0) / x);
      const double uniform = s / nc / (std::log(1.0 / x) - 1.0);
      const double want = i == 1 ? (p == BsProfile::rouse ? 0.998 : 0.999) : 1.000;
      EXPECT_EQ(round3(std::min(uniform, 1.0)), want) << "uniform limit at x point " << i << ": " << uniform;
      expect_entry(table(p), i, 1, want, "smallest profile number");
    }
  }
  // All load at the reference level: beta -> ln 30 / (ln(1/x) - 1).
  const auto top = [](double x) { return std::log(30.0) / (std::log(1.0 / x) - 1.0); };
  EXPECT_NEAR(top(1e-4), 0.41426, 5e-6);
  EXPECT_NEAR(top(1e-3), 0.57572, 5e-6);
  EXPECT_NEAR(top(1e-2), 0.94342, 5e-6);
  for (BsProfile p : {BsProfile::exponential, BsProfile::rouse}) {
    for (int i : {1, 10, 100}) EXPECT_NEAR(bs_rule_beta(p, xdec(i), 1.0e4, 100), top(xdec(i)), 1e-9);
  }
  const auto& ro = table(BsProfile::rouse);
  for (int i = 1; i <= 120; ++i)
    for (int j = 1; j <= 100; ++j)
      ASSERT_GE(ro.bs(i, j), static_cast<float>(round3(top(xdec(i))))) << "Rouse entry (" << i << ", " << j << ")";
  // The Rouse integral at y = 1 in closed form, against quadrature.
  const auto rouse1 = [](double x) {
    const double a = 30.0 * x, la = std::log(a), lx = std::log(x);
    return (1.0 + lx - la * la / 2.0 + a * la - a + lx * (la - a)) / ((std::log(1.0 / x) - 1.0) * (a - 1.0 - la));
  };
  const std::vector<std::pair<double, double>> exact = {{1e-4, 0.71953}, {1e-3, 0.81671}, {1e-2, 1.06495}};
  for (const auto& [x, v] : exact) {
    const double a = 30.0 * x;
    const double quad = exact_beta(x, [a](double z) { return (1.0 - z) / z * a / (1.0 - a); });
    EXPECT_NEAR(rouse1(x), v, 5e-6) << "closed form at x = " << x;
    EXPECT_NEAR(quad, v, 5e-6) << "quadrature at x = " << x;
    // The rule's sum converges to the integral as the levels are refined.
    const double fine = bs_rule_beta(BsProfile::rouse, x, 1.0, 100000);
    EXPECT_NEAR(fine, v, 2e-4) << "100 000 levels at x = " << x;
  }
  // With 100 levels the sum lies well below the integral: the table's 0.612.
  EXPECT_NEAR(bs_rule_beta(BsProfile::rouse, 1e-4, 1.0, 100), 0.61207, 5e-6);
}

// The closed form of the exponential profile against quadrature of its
// integrals, its bounds, and the table below it.
TEST(SedBetaTable, ClosedFormAgainstQuadrature) {
  struct Case {
    float x, y;
    double result;
  };
  const std::vector<Case> cases = {{1e-4f, 1.02f, 0.9709}, {1e-4f, 10.0f, 0.7856}, {1e-4f, 100.0f, 0.5632},
                                   {0.01f, 100.0f, 0.9524}, {1e-4f, 2.03f, 0.9395}};
  for (const auto& c : cases) {
    const double y = c.y;
    const double quad = exact_beta(c.x, [y](double z) { return std::exp(-y * z); });
    const float got = BSLOGEXP(c.x, c.y);
    EXPECT_NEAR(got, quad, 1e-3) << "x " << c.x << ", y " << c.y << ": quadrature " << quad;
    EXPECT_NEAR(got, c.result, 1e-4) << "x " << c.x << ", y " << c.y;
  }
  // Above 1 before the bound.
  EXPECT_NEAR(exact_beta(1e-4, [](double z) { return std::exp(-0.01 * z); }), 1.0018, 1e-4);
  EXPECT_EQ(BSLOGEXP(1e-4f, 0.01f), 1.0f);
  EXPECT_EQ(BSLOGEXP(0.012f, 100.0f), 1.0f);
  // Undefined at y = 0: the lower bound.
  for (float x : {1e-4f, 0.005f, 0.012f}) EXPECT_EQ(BSLOGEXP(x, 0.0f), 0.1f) << "x " << x;
  // The 100-level sums never exceed the integral capped at 1.
  const auto& t = table(BsProfile::exponential);
  for (int i = 1; i <= 120; ++i)
    for (int j = 1; j <= 100; ++j) {
      const float x = t.bs_x0 + t.bs_dx * static_cast<float>(i - 1);
      const float y = t.bs_y0_exp + t.bs_dy_exp * static_cast<float>(j - 1);
      ASSERT_LE(t.bs(i, j), std::min(BSLOGEXP(x, y), 1.0f)) << "(" << i << ", " << j << ")";
    }
}

// Worked look-ups, bit for bit, and arguments off the axes.
TEST(SedBetaTable, LookUps) {
  const auto& ex = table(BsProfile::exponential);
  const auto& ro = table(BsProfile::rouse);
  EXPECT_EQ(BSLOGEXP_TABLE(ex, 0.0001f, 0.01f), 0.999f);
  EXPECT_EQ(BSLOGEXP_TABLE(ex, 0.005f, 100.0f), 0.8f);
  EXPECT_EQ(BSLOGEXP_TABLE(ex, 0.00455f, 5.5f), 0.9318119f);
  EXPECT_EQ(BSLOGROUSE_TABLE(ro, 0.002f, 1.0f), 0.85714006f);
  EXPECT_EQ(BSLOGEXP_TABLE(ex, 0.01f, 100.0f), 0.95f);  // x = 0.01 lands on its point
  // Off the axes the factor keeps the edge values (y = 1000 would give -0.399
  // by extrapolation within the last cell).
  EXPECT_EQ(BSLOGEXP_TABLE(ex, 0.0001f, 1000.0f), 0.492f);
  EXPECT_EQ(BSLOGEXP_TABLE(ex, 0.0f, 100.0f), 0.492f);
  EXPECT_EQ(BSLOGROUSE_TABLE(ro, 0.0001f, 50.0f), 0.414f);
  EXPECT_EQ(BSLOGROUSE_TABLE(ro, 0.0f, 0.0f), 0.998f);
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> xs = {-inf, -1.0f, 0.0f, 1e-5f, 1e-4f, 0.005f, 0.012f, 0.02f, 1.0f, 1e30f, inf};
  const std::vector<float> ys = {-inf, -5.0f, 0.0f, 0.001f, 1.0f, 4.951f, 50.0f, 100.0f, 1000.0f, 1e30f, inf};
  for (float x : xs)
    for (float y : ys) {
      const float e = BSLOGEXP_TABLE(ex, x, y), r = BSLOGROUSE_TABLE(ro, x, y);
      EXPECT_TRUE(e >= 0.492f && e <= 1.0f) << "exponential (" << x << ", " << y << "): " << e;
      EXPECT_TRUE(r >= 0.414f && r <= 1.0f) << "Rouse (" << x << ", " << y << "): " << r;
    }
  for (float v : xs) {
    EXPECT_TRUE(std::isnan(BSLOGEXP_TABLE(ex, nan, v)));
    EXPECT_TRUE(std::isnan(BSLOGEXP_TABLE(ex, v, nan)));
    EXPECT_TRUE(std::isnan(BSLOGROUSE_TABLE(ro, nan, v)));
    EXPECT_TRUE(std::isnan(BSLOGROUSE_TABLE(ro, v, nan)));
  }
}
