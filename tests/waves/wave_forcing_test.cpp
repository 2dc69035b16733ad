// The wave forcing -div S from synthetic stress fields, through both copies
// of the routine: Bowen's set-up forcing on a plane beach (exact for the
// quadratic stress, the one-sided edge columns included), Longuet-Higgins'
// longshore forcing (second order in dx, and its sum across the surf zone
// equal to Sxy at the breaker line), a uniform stress, the cap beside dry
// cells, no damping outside breaking (either copy), the two passes
// of a full-plane run, and the surface roller against the closed form of
// its march.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "waves/wave_case_fixture.h"
#include "waves/wave_stress.h"
#include "waves/wave_stress_fixture.h"

namespace zeb::test {
namespace {

constexpr double kG = 9.806;
constexpr double kPi = std::numbers::pi;

class Forcing : public WaveCase, public ::testing::WithParamInterface<WaveCopy> {
 protected:
  WaveCopy copy() const { return GetParam(); }
  // The roller's source: the stand-alone copy's dissipation field, the
  // inline copy's breaking formula record of the march.
  WPlane& roller_source() { return copy() == WaveCopy::inline_copy ? w().march->dissf : w().dissw; }
  std::string at(int i, int j) const {
    return std::string(copy_name(copy())) + " copy, cell (" + std::to_string(i) + ", " + std::to_string(j) + ")";
  }
  // Stress fields from functions of the cell.
  template <class F>
  void set(WPlane& p, F f) {
    for (int j = 1; j <= w().njc; ++j)
      for (int i = 1; i <= w().nic; ++i) p(i, j) = static_cast<float>(f(i, j));
  }
  void clear_stresses() {
    for (WPlane* p : {&w().sxx, &w().sxy, &w().syy}) p->fill(0.0f);
  }
};

// Bowen: d = s x (x the distance from the shoreline, seaward), saturated
// waves H = gamma d: Sxx = (3/32) g gamma^2 d^2, so the forcing along x is
// -(3/16) g gamma^2 s^2 x, pointing shoreward, i.e. along the march.
TEST_P(Forcing, BowenSetupForcingInEveryColumn) {
  const int ni = 16, nj = 5;
  const double dx = 4.0, s = 0.02, gam = 0.8, xs = ni * dx + 2.0;  // shoreline 2 m past the last column
  auto x = [&](int i) { return xs - (i - 0.5) * dx; };
  stress_grid(m(), ni, nj, static_cast<float>(dx), 6.0f, [&](int i, int) { return static_cast<float>(s * x(i)); });
  set(w().sxx, [&](int i, int) { return 3.0 / 32.0 * kG * gam * gam * std::pow(s * x(i), 2); });
  set(w().syy, [&](int i, int) { return 1.0 / 32.0 * kG * gam * gam * std::pow(s * x(i), 2); });
  RSTRESS(m(), copy());
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      const double seaward = -3.0 / 16.0 * kG * gam * gam * s * s * x(i);  // along +x (seaward)
      const double expected = -seaward;                                    // along the march
      EXPECT_NEAR(w().sxw(i, j), expected, 1e-4 * std::fabs(expected))
          << at(i, j) << ": wfx measured " << w().sxw(i, j) << " expected " << expected;
      EXPECT_NEAR(w().syw(i, j), 0.0, 1e-9) << at(i, j) << ": wfy measured " << w().syw(i, j) << " expected 0";
    }
}

// Longuet-Higgins: inside the surf zone (d <= db) Sxy = (1/16) gamma^2
// g^(3/2) p d^(5/2) (shallow water, Snell's p = sin th / c, cos th ~ 1),
// constant seaward of the breaker line, so
//   wfy = -(5/32) gamma^2 g^(3/2) p d^(3/2) dd/dx   (x along the march)
// to O(dx^2), and sum(wfy dx) across the surf zone = Sxy at the breaker line
// (less what is left at the last column, next to the shore).
TEST_P(Forcing, LonguetHigginsLongshoreForcing) {
  const double s = 0.02, gam = 0.8, db = 1.0, p = std::sin(10.0 * kPi / 180.0) / std::sqrt(kG * db), xs = 81.0;
  const double c = gam * gam * std::pow(kG, 1.5) * p;
  auto sxy = [&](double d) { return c / 16.0 * std::pow(std::min(d, db), 2.5); };
  double err[2] = {0.0, 0.0};
  for (int r = 0; r < 2; ++r) {
    const double dx = r == 0 ? 2.0 : 1.0;
    const int ni = static_cast<int>(std::lround(79.0 / dx)), nj = 5;
    auto x = [&](int i) { return xs - (i - 0.5) * dx; };  // distance from the shoreline
    stress_grid(m(), ni, nj, static_cast<float>(dx), 5.0f, [&](int i, int) { return static_cast<float>(s * x(i)); });
    clear_stresses();
    set(w().sxy, [&](int i, int) { return sxy(s * x(i)); });
    RSTRESS(m(), copy());
    double total = 0.0;
    const int j = 3;
    for (int i = 1; i <= ni; ++i) {
      total += w().syw(i, j) * dx;
      const double d = s * x(i);
      if (x(i) < 10.0 || x(i) > 40.0) continue;  // well inside the surf zone
      const double expected = -5.0 / 32.0 * c * std::pow(d, 1.5) * (-s);
      err[r] = std::max(err[r], std::fabs(w().syw(i, j) - expected) / expected);
      EXPECT_NEAR(w().syw(i, j), expected, 0.01 * expected)
          << at(i, j) << " dx " << dx << ": wfy measured " << w().syw(i, j) << " expected " << expected;
      EXPECT_NEAR(w().sxw(i, j), 0.0, 1e-12) << at(i, j);
    }
    const double left = 2.0 * sxy(s * x(ni));
    EXPECT_NEAR(total, sxy(db), left + 1e-5 * sxy(db))
        << copy_name(copy()) << " copy, dx " << dx << ": sum of wfy dx measured " << total << " expected Sxy(db) "
        << sxy(db);
  }
  const double order = std::log2(err[0] / err[1]);
  EXPECT_NEAR(order, 2.0, 0.3) << copy_name(copy()) << " copy: order of the error measured " << order
                               << " expected 2 (errors " << err[0] << ", " << err[1] << ")";
}

TEST_P(Forcing, UniformStressGivesNoForcing) {
  stress_grid(m(), 6, 5, 3.0f, 7.0f, [](int i, int j) { return 1.0f + 0.3f * static_cast<float>(i + j); });
  w().sxx.fill(0.7f);
  w().sxy.fill(0.2f);
  w().syy.fill(0.3f);
  RSTRESS(m(), copy());
  for (int j = 1; j <= 5; ++j)
    for (int i = 1; i <= 6; ++i) {
      EXPECT_EQ(w().sxw(i, j), 0.0f) << at(i, j);
      EXPECT_EQ(w().syw(i, j), 0.0f) << at(i, j);
    }
}

// A forcing of 10 m^2/s^2 along x beside dry cells (depth 0 or less): held
// to 0.0005 x the cell diagonal over the number of dry side neighbours, or
// of dry corner neighbours when no side neighbour is dry; a cell of depth
// below 0.01 m gets none and does not count as dry.
TEST_P(Forcing, CapBesideDryCells) {
  const float dx = 5.0f, dy = 3.0f;
  const double diag = std::sqrt(dx * dx + dy * dy);
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> dry;
    float depth;       // of the listed cells
    double magnitude;  // expected |F| at cell (4, 4)
  } cases[] = {
      {"one dry side neighbour", {{5, 4}}, -1.0f, 0.0005 * diag},
      {"two dry side neighbours", {{5, 4}, {4, 5}}, 0.0f, 0.00025 * diag},
      {"four dry side neighbours", {{3, 4}, {5, 4}, {4, 3}, {4, 5}}, -0.5f, 0.000125 * diag},
      {"one dry corner neighbour", {{5, 5}}, -1.0f, 0.0005 * diag},
      {"a very shallow but not dry neighbour", {{5, 4}}, 0.005f, 10.0},
  };
  for (const Case& c : cases) {
    stress_grid(m(), 8, 7, dx, dy, [&](int i, int j) {
      for (const auto& d : c.dry)
        if (d.first == i && d.second == j) return c.depth;
      return 2.0f;
    });
    clear_stresses();
    set(w().sxx, [&](int i, int) { return -10.0 * (i - 0.5) * dx; });
    RSTRESS(m(), copy());
    EXPECT_NEAR(w().sxw(4, 4), c.magnitude, 1e-6 * c.magnitude)
        << c.name << ", " << at(4, 4) << ": |F| measured " << w().sxw(4, 4) << " expected " << c.magnitude;
    EXPECT_EQ(w().syw(4, 4), 0.0f) << c.name;
    for (const auto& d : c.dry) EXPECT_EQ(w().sxw(d.first, d.second), 0.0f) << c.name << ": the shallow cell itself";
    EXPECT_NEAR(w().sxw(2, 2), 10.0, 1e-4) << c.name << ": a cell away from the dry cells";
  }
}

// Outside breaking cells the forcing is that of the stresses at any depth,
// in both copies: the set-down seaward of breaking is forced as well.
TEST_P(Forcing, NoDampingOutsideBreaking) {
  for (const float depth : {0.8f, 4.0f, 12.0f}) {
    stress_grid(m(), 6, 5, 5.0f, 5.0f, [&](int, int) { return depth; });
    w().hs0 = 1.0f;
    w().ibrw.fill(0);
    clear_stresses();
    set(w().sxx, [&](int i, int) { return -10.0 * 5.0 * i; });
    RSTRESS(m(), copy());
    EXPECT_NEAR(w().sxw(3, 3), 10.0, 1e-5 * 10.0)
        << at(3, 3) << " at depth " << depth << ": measured " << w().sxw(3, 3) << " expected 10";
  }
}

// Full plane: the first pass's forcing is turned by half a turn (cell (i, j)
// takes minus the value of cell (nic + 1 - i, njc + 1 - j)) and the second
// pass adds its own: a from pass 1 and -a from pass 2 give -2a.
TEST_P(Forcing, FullPlanePasses) {
  const int ni = 7, nj = 6;
  const double dx = 4.0, dy = 3.0, a = 0.03, b = -0.02;
  auto xm = [&](int i) { return (i - 0.5) * dx; };
  auto y = [&](int j) { return (std::clamp(j, 2, nj - 1) - 0.5) * dy; };  // the lateral rows take their neighbours'
  stress_grid(m(), ni, nj, static_cast<float>(dx), static_cast<float>(dy), [](int, int) { return 3.0f; });

  // A varied first pass: Sxx = al x^2, Sxy = be x^2, Syy = ga y^2.
  const double al = 0.01, be = -0.004, ga = 0.006;
  auto f1x = [&](int i, int) { return -2.0 * al * xm(i); };
  auto f1y = [&](int i, int j) { return -2.0 * be * xm(i) - 2.0 * ga * y(j); };
  w().ipass = 1;
  set(w().sxx, [&](int i, int) { return al * xm(i) * xm(i); });
  set(w().sxy, [&](int i, int) { return be * xm(i) * xm(i); });
  set(w().syy, [&](int, int j) { return ga * std::pow((j - 0.5) * dy, 2); });
  RSTRESS(m(), copy());
  EXPECT_NEAR(w().sxw(1, 1), -f1x(ni, nj), 1e-6) << copy_name(copy()) << ": cell (1, 1) after pass 1";
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      EXPECT_NEAR(w().sxw(i, j), -f1x(ni + 1 - i, nj + 1 - j), 1e-6) << at(i, j) << " after pass 1";
      EXPECT_NEAR(w().syw(i, j), -f1y(ni + 1 - i, nj + 1 - j), 1e-6) << at(i, j) << " after pass 1";
    }

  // Uniform: pass 1 gives (a, b), pass 2 (-a, -b).
  for (const int pass : {1, 2}) {
    const double sgn = pass == 1 ? 1.0 : -1.0;
    w().ipass = pass;
    set(w().sxx, [&](int i, int) { return -sgn * a * xm(i); });
    set(w().sxy, [&](int i, int) { return -sgn * b * xm(i); });
    w().syy.fill(0.0f);
    RSTRESS(m(), copy());
  }
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      EXPECT_NEAR(w().sxw(i, j), -2.0 * a, 1e-6) << at(i, j) << ": wfx measured " << w().sxw(i, j) << " expected "
                                                 << -2.0 * a;
      EXPECT_NEAR(w().syw(i, j), -2.0 * b, 1e-6) << at(i, j) << ": wfy measured " << w().syw(i, j) << " expected "
                                                 << -2.0 * b;
    }
}

// Surface roller on a flat bottom, uniform dissipation D, waves at angle th:
// the march c cos th (e(i+1) - e(i)) = dx (0.25 r D - 0.025 r g e(i+1) / c)
// from e = 0 at the first column gives
//   e(i) = e* (1 - (1 + q)^-(i-1)),  e* = 10 c D / g,  q = 0.025 r g dx / (c^2 cos th),
// and the stresses lose e (cos^2 th, sin th cos th, sin^2 th): the momentum
// flux of a roller moving along th, a tensor of rank one whose Sxy^2 is
// Sxx Syy, so that it turns with the grid's frame.  The inline copy's
// celerity is the smaller of sqrt(g d) and the peak wave's 2 pi / (T k),
// which it keeps per cell in place of k.  No dissipation, no roller.  In
// 3 cm of water q is 3.3: a damping taken from the previous column, factor
// 1 - q a column, would flip the roller's sign and multiply it by 2.3 a
// column.
TEST_P(Forcing, RollerMarch) {
  const int ni = 30, nj = 5, r = 2;
  const double dx = 2.0, T = 8.0;
  struct Case {
    double th_deg, D, k, d;  // k: the peak wave number per cell; d the depth [m]
  } cases[] = {{0.0, -0.02, 0.0, 1.0},
               {30.0, -0.02, 0.0, 1.0},
               {0.0, -0.02, 0.3, 1.0},
               {20.0, 0.0, 0.0, 1.0},
               {0.0, -0.02, 0.0, 0.03}};
  for (const Case& cs : cases) {
    const double d = cs.d;
    stress_grid(m(), ni, nj, static_cast<float>(dx), 5.0f, [&](int, int) { return static_cast<float>(d); });
    clear_stresses();
    w().ibk = 2;
    w().iroll = r;
    w().hwp.fill(0.5f);
    w().tpw.fill(static_cast<float>(T));
    w().dirw.fill(static_cast<float>(cs.th_deg));
    roller_source().fill(static_cast<float>(cs.D));
    w().march->wkcel.fill(static_cast<float>(cs.k));
    RSTRESS(m(), copy());
    double c = std::sqrt(kG * d);
    if (copy() == WaveCopy::inline_copy && cs.k > 0.0) c = std::min(c, 2.0 * kPi / (T * cs.k));
    const double th = cs.th_deg * kPi / 180.0;
    const double q = 0.025 * r * kG * dx / (c * c * std::cos(th)), es = 10.0 * c * cs.D / kG;
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i) {
        const double e = es * (1.0 - std::pow(1.0 + q, -(i - 1)));
        const double tol = 1e-4 * std::fabs(es) + 1e-12;
        const std::string where =
            at(i, j) + ", th " + std::to_string(cs.th_deg) + ", k " + std::to_string(cs.k) + ", d " + std::to_string(d);
        EXPECT_NEAR(w().sxx(i, j), -std::pow(std::cos(th), 2) * e, tol)
            << where << ": Sxx measured " << w().sxx(i, j) << " expected " << -std::pow(std::cos(th), 2) * e;
        EXPECT_NEAR(w().sxy(i, j), -std::sin(th) * std::cos(th) * e, tol)
            << where << ": Sxy measured " << w().sxy(i, j) << " expected " << -std::sin(th) * std::cos(th) * e;
        EXPECT_NEAR(w().syy(i, j), -std::pow(std::sin(th), 2) * e, tol) << where;
        const double sxy = w().sxy(i, j), sxx_syy = static_cast<double>(w().sxx(i, j)) * w().syy(i, j);
        EXPECT_NEAR(sxy * sxy, sxx_syy, 1e-4 * std::fabs(sxy * sxy) + 1e-20) << where << ": rank one";
      }
    if (copy() == WaveCopy::inline_copy)
      EXPECT_NEAR(w().march->wkcel(3, 3), c, 1e-5 * c) << "the inline copy keeps the celerity";
    else
      EXPECT_EQ(w().march->wkcel(3, 3), static_cast<float>(cs.k)) << "the stand-alone copy leaves k alone";
  }
}

// The roller's forcing turns with the grid.  One beach, uniform alongshore:
// depth 4 m falling 1:100 shoreward to a shelf of 0.5 m, waves at 10
// degrees to the shore normal dissipating 2e-3 m^3/s^3 over a band from 150
// to 300 m; laid out in grids turned by 30, 45 and 60 degrees against the
// beach (the waves then cross the grid at -20, -35 and -50 degrees), the roller's
// forcing along the middle row, turned into the beach's frame and summed
// across the shore from 100 to 250 m (where the roller grows: the sum is
// the roller stress there), points as in the unturned grid, its component
// along the shore over the one across within 1 % (tan 10 degrees: the
// roller's momentum flows along the waves), and has the unturned
// grid's size within 5 % (what the march along a turned grid's columns
// loses in the first cells of the band; measured 1.7 %, 0.5 % and 2.0 %).
// A stress Sxy of sin 2th in place of sin th cos th turns that ratio by a
// factor of 20 at 30 degrees; the roller's flux across the rows taken from
// the previous column grows 56 % a column at 50 degrees to the rows: the sum
// at 60 degrees is then 680 m^3/s^2.
TEST_P(Forcing, RollerForcingTurnsWithTheGrid) {
  const double dx = 10.0, thb = 10.0;
  auto depth = [](double s) { return std::max(0.5, 4.0 - 0.01 * s); };
  auto diss = [](double s) { return s > 150.0 && s < 300.0 ? -2.0e-3 : 0.0; };
  double ref[2] = {0.0, 0.0};
  for (const double alpha : {0.0, 30.0, 45.0, 60.0}) {
    const double a = alpha * kPi / 180.0, ca = std::cos(a), sa = std::sin(a);
    const int nj = alpha == 0.0 ? 5 : 121, jm = (nj + 1) / 2;
    const int ni = static_cast<int>(750.0 / (dx * ca)) + 2;
    // Distance across the shore of cell (i, j) from the top of the slope;
    // the middle row's first cell lies 100 m seaward of it.
    auto s_of = [&](int i, int j) { return (i - 0.5) * dx * ca - (j - jm) * dx * sa - 100.0; };
    stress_grid(m(), ni, nj, static_cast<float>(dx), static_cast<float>(dx),
                [&](int i, int j) { return static_cast<float>(depth(s_of(i, j))); });
    clear_stresses();
    w().ibk = 2;
    w().iroll = 1;
    w().hs0 = 5.0f;
    w().hwp.fill(0.5f);
    w().tpw.fill(8.0f);
    set(w().dirw, [&](int, int) { return thb - alpha; });
    set(roller_source(), [&](int i, int j) { return diss(s_of(i, j)); });
    w().march->wkcel.fill(0.0f);
    RSTRESS(m(), copy());
    // Along the middle row each cell stands for dx cos(alpha) across the shore.
    double sum[2] = {0.0, 0.0};
    for (int i = 2; i < ni; ++i) {
      const double s = s_of(i, jm);
      if (s < 100.0 || s > 250.0) continue;
      const double fx = w().sxw(i, jm), fy = w().syw(i, jm);
      sum[0] += (fx * ca - fy * sa) * dx * ca;
      sum[1] += (fx * sa + fy * ca) * dx * ca;
    }
    if (alpha == 0.0) {
      // The roller's momentum flows along the waves: along / across = tan 10 degrees.
      ref[0] = sum[0], ref[1] = sum[1];
      ASSERT_GT(std::fabs(ref[0]), 1e-3) << "the roller's forcing across the shore";
      const double t = std::tan(thb * kPi / 180.0);
      EXPECT_NEAR(ref[1] / ref[0], t, 0.01 * t) << "unturned grid: along / across measured " << ref[1] / ref[0]
                                                << " expected tan 10 deg = " << t;
      continue;
    }
    const std::string where = std::string(copy_name(copy())) + " copy, grid turned by " + std::to_string(alpha) + " degrees";
    const double ratio = sum[1] / sum[0], ratio0 = ref[1] / ref[0];
    std::printf("%s: forcing across %.5g along %.5g (unturned %.5g, %.5g), along / across %.5f (unturned %.5f)\n",
                where.c_str(), sum[0], sum[1], ref[0], ref[1], ratio, ratio0);
    EXPECT_NEAR(ratio, ratio0, 0.01 * std::fabs(ratio0)) << where << ": along / across measured " << ratio << " expected "
                                                        << ratio0;
    for (int c = 0; c < 2; ++c)
      EXPECT_NEAR(sum[c], ref[c], 0.05 * std::fabs(ref[c]))
          << where << ": forcing " << (c == 0 ? "across" : "along") << " the shore summed " << sum[c]
          << " m^3/s^2, unturned grid " << ref[c];
  }
}

INSTANTIATE_TEST_SUITE_P(BothCopies, Forcing, ::testing::Values(WaveCopy::standalone, WaveCopy::inline_copy),
                         [](const auto& info) {
                           return std::string(info.param == WaveCopy::standalone ? "StandAlone" : "Inline");
                         });

}  // namespace
}  // namespace zeb::test
