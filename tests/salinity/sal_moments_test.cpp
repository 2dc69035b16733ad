// A Gaussian salt hill on a uniform channel, far from its walls.  Implicit
// upwind transport with diffusivity K = visktr / Sc keeps the salt, moves the
// centroid by U dt a step and widens the variance by exactly
//   2 K dt + U dt (dx + U dt)
// a step (the second term is implicit upwind's numerical diffusion), so by
// 2 K t with no current.  The higher-order schemes make no new extrema and
// spread less than upwind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "salinity/sal_fixture.h"

namespace zeb {
namespace {

using saltest::moments;

struct Hill {
  float dx = 10.0f, dt = 10.0f, u = 0.0f, visk = 1.0f, sc = 1.0f;
  int advscheme = 1;
};

constexpr double kLength = 2000.0;  // channel length [m]
constexpr double kX0 = 600.0;       // hill centre [m]
constexpr double kSigma0 = 50.0;    // hill width [m]

std::unique_ptr<Model> hill_model(const Hill& h) {
  const int n = static_cast<int>(kLength / h.dx);
  auto m = saltest::transport_on(
      [&](Model& mm) {
        testgrids::build_cartesian(mm, std::vector<float>(n, h.dx), std::vector<float>(3, 20.0f),
                                   std::vector<float>(3 * n, 1.0f));
      },
      h.dt);
  saltest::still_water(*m, 1.0f, h.visk);
  saltest::uniform_current_x(*m, h.u, 1.0f);
  m->sal.schmidtsal = h.sc;
  m->sal.tolsal = 1.0e-7f;
  m->sal.maxitsal = 400;
  m->com.advscheme = h.advscheme;
  for (int i = 1; i <= m->geo.ncellsD; ++i) {
    const double d = (m->geo.x(i) - kX0) / kSigma0;
    m->sal.sal(i) = m->sal.sal1(i) = static_cast<float>(std::exp(-0.5 * d * d));
  }
  return m;
}

TEST(SalinityHill, NoCurrentKeepsMassAndCentroidAndSpreadsByTwoKdt) {
  for (float sc : {1.0f, 0.5f}) {
    Hill h;
    h.sc = sc;
    auto m = hill_model(h);
    const double K = h.visk / h.sc;
    const auto start = moments(*m);
    auto prev = start;
    double worst = 0.0;
    for (int s = 0; s < 20; ++s) {
      saltest::step(*m);
      const auto now = moments(*m);
      worst = std::max(worst, std::fabs((now.var - prev.var) - 2.0 * K * h.dt) / (2.0 * K * h.dt));
      prev = now;
    }
    const auto end = moments(*m);
    std::printf("Sc %.1f: mass change %.2e (relative), centroid shift %.2e m, worst per-step variance error %.2e\n",
                sc, end.mass / start.mass - 1.0, end.xc - start.xc, worst);
    EXPECT_NEAR(end.mass / start.mass, 1.0, 1.0e-5) << "measured " << end.mass << " expected " << start.mass;
    EXPECT_NEAR(end.xc, start.xc, 1.0e-3) << "centroid measured " << end.xc << " expected " << start.xc;
    EXPECT_LT(worst, 1.0e-3) << "variance growth per step off 2 K dt by " << worst << " (relative)";
    EXPECT_NEAR(end.var - start.var, 2.0 * K * 20 * h.dt, 2.0 * K * 20 * h.dt * 1.0e-3);
  }
}

TEST(SalinityHill, UpwindMovesByUdtAndSpreadsByItsNumericalDiffusion) {
  Hill h;
  h.u = 0.5f;
  auto m = hill_model(h);
  const double K = h.visk;
  const double udt = h.u * h.dt;
  const double expect_var = 2.0 * K * h.dt + udt * (h.dx + udt);
  auto prev = moments(*m);
  const double mass0 = prev.mass;
  double worst_x = 0.0, worst_v = 0.0;
  for (int s = 0; s < 40; ++s) {
    saltest::step(*m);
    const auto now = moments(*m);
    worst_x = std::max(worst_x, std::fabs(now.xc - prev.xc - udt) / udt);
    worst_v = std::max(worst_v, std::fabs(now.var - prev.var - expect_var) / expect_var);
    prev = now;
  }
  std::printf("U %.2f m/s: worst per-step centroid error %.2e, variance error %.2e (relative), mass %.2e\n", h.u,
              worst_x, worst_v, prev.mass / mass0 - 1.0);
  EXPECT_LT(worst_x, 1.0e-3) << "centroid step off U dt = " << udt << " m by " << worst_x << " (relative)";
  EXPECT_LT(worst_v, 1.0e-3) << "variance step off " << expect_var << " m^2 by " << worst_v << " (relative)";
  EXPECT_NEAR(prev.mass / mass0, 1.0, 1.0e-5);
}

// Refining dx and dt together at a fixed time t, the variance growth of
// implicit upwind tends to 2 K t; its excess, U t (dx + U dt), halves.
TEST(SalinityHill, UpwindSpreadTendsToTwoKtUnderRefinement) {
  const double t = 400.0, K = 1.0;
  std::vector<double> excess;
  for (float dx : {20.0f, 10.0f, 5.0f}) {
    Hill h;
    h.u = 0.5f;
    h.dx = dx;
    h.dt = dx;  // Courant number 0.5 at every resolution
    auto m = hill_model(h);
    const auto start = moments(*m);
    const int n = static_cast<int>(t / h.dt);
    for (int s = 0; s < n; ++s) saltest::step(*m);
    const auto end = moments(*m);
    const double growth = end.var - start.var;
    const double expected = 2.0 * K * t + h.u * t * (h.dx + h.u * h.dt);
    std::printf("dx %4.1f m, dt %4.1f s: variance growth %.2f m^2 (2 K t = %.0f, predicted %.2f)\n", dx, h.dt, growth,
                2.0 * K * t, expected);
    EXPECT_NEAR(growth, expected, expected * 2.0e-3) << "dx " << dx;
    excess.push_back(growth / (2.0 * K * t) - 1.0);
  }
  EXPECT_NEAR(excess[1] / excess[0], 0.5, 0.02) << "excess " << excess[0] << " then " << excess[1];
  EXPECT_NEAR(excess[2] / excess[1], 0.5, 0.02) << "excess " << excess[1] << " then " << excess[2];
}

TEST(SalinityHill, BoundedSchemesMakeNoNewExtremaAndSpreadLessThanUpwind) {
  auto run = [](int scheme, double& vmin, double& vmax) {
    Hill h;
    h.u = 0.5f;
    h.visk = 0.01f;
    h.advscheme = scheme;
    auto m = hill_model(h);
    const auto start = moments(*m);
    vmin = 1.0, vmax = 0.0;
    for (int s = 0; s < 60; ++s) {
      saltest::step(*m);
      for (int i = 1; i <= m->geo.ncells; ++i) {
        vmin = std::min(vmin, static_cast<double>(m->sal.sal(i)));
        vmax = std::max(vmax, static_cast<double>(m->sal.sal(i)));
      }
    }
    return moments(*m).var - start.var;
  };
  double lo = 0.0, hi = 0.0;
  const double upwind = run(1, lo, hi);
  for (int scheme : {5, 6, 7, 8}) {
    const double spread = run(scheme, lo, hi);
    std::printf("scheme %d: variance growth %.1f m^2 (upwind %.1f), min %.2e, max %.6f\n", scheme, spread, upwind, lo,
                hi);
    EXPECT_GE(lo, -1.0e-5) << "scheme " << scheme << " undershoots to " << lo;
    EXPECT_LE(hi, 1.0 + 1.0e-5) << "scheme " << scheme << " overshoots to " << hi;
    EXPECT_LT(spread, 0.8 * upwind) << "scheme " << scheme << " spreads " << spread << ", upwind " << upwind;
  }
}

}  // namespace
}  // namespace zeb
