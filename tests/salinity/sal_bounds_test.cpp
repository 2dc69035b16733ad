// A square block of salt (1 over 10 x 10 cells, 0 around it) carried
// obliquely across a basin by a uniform current of (0.4, 0.3) m/s with no
// mixing, the step iterating with its own limits (30 iterations, tolerance
// 1e-5).  The GAMMA-family schemes enter through their deferred corrections,
// recomputed from the newest iterate in every iteration with no relaxation
// of their own.  Their face values never leave the range of the two cells
// around a face, but ALVSMART and HOAB rise faster than twice the normalised
// upwind value near its lower end (2.25 x and 3.5 x, where GAMMA and CUBISTA
// stay at or below 2 x), so a step may end a little outside [0, 1]: HOAB by
// a few 1e-4 here.  The table states the bound of each scheme; the salt is
// kept (to the step's convergence, within 1e-3) and its centroid moves with
// the current.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "salinity/sal_fixture.h"

namespace zeb {
namespace {

TEST(SalinityBlock, HigherOrderSchemesStayWithinTheirBounds) {
  struct Case {
    int advscheme;
    float courant;  // |U| dt / dx
    double bound;   // allowed excursion below 0 and above 1
  };
  const Case cases[] = {{6, 0.5f, 1e-5}, {6, 2.0f, 1e-5}, {7, 0.5f, 1e-5}, {7, 2.0f, 1e-5},
                        {8, 0.5f, 1e-5}, {8, 2.0f, 1e-5}, {9, 0.5f, 2e-3}, {9, 2.0f, 2e-3}};
  const float dx = 10.0f, u = 0.4f, v = 0.3f;  // |U| = 0.5 m/s
  const int n = 60;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "scheme " << c.advscheme << ", Courant number " << c.courant);
    const float dt = c.courant * dx / 0.5f;
    auto m = saltest::transport_on(
        [&](Model& mm) {
          testgrids::build_cartesian(mm, std::vector<float>(n, dx), std::vector<float>(n, dx),
                                     std::vector<float>(n * n, 1.0f));
        },
        dt);
    saltest::still_water(*m, 1.0f, 0.0f);
    const auto& g = m->geo;
    for (int i = 1; i <= g.ncells; ++i)
      for (int k = 1; k <= g.ncface(i); ++k)
        m->flow.flux(k, i) = g.cell2cell(k, i) <= g.ncells ? u * g.dsx(k, i) + v * g.dsy(k, i) : 0.0f;
    m->com.advscheme = c.advscheme;
    for (int i = 1; i <= g.ncellsD; ++i) {
      const bool inside = g.x(i) > 100.0f && g.x(i) < 200.0f && g.y(i) > 100.0f && g.y(i) < 200.0f;
      m->sal.sal(i) = m->sal.sal1(i) = inside ? 1.0f : 0.0f;
    }
    auto centroid = [&](double& mass, double& xc, double& yc) {
      mass = xc = yc = 0.0;
      for (int i = 1; i <= g.ncells; ++i) {
        const double w = static_cast<double>(g.areap(i)) * m->sal.sal(i);
        mass += w;
        xc += w * g.x(i);
        yc += w * g.y(i);
      }
      xc /= mass;
      yc /= mass;
    };
    double mass0, x0, y0;
    centroid(mass0, x0, y0);
    const int steps = static_cast<int>(250.0f / (0.5f * dt));  // 250 m down the current
    double lo = 0.0, hi = 1.0;
    for (int s = 0; s < steps; ++s) {
      saltest::step(*m);
      for (int i = 1; i <= g.ncells; ++i) {
        lo = std::min(lo, static_cast<double>(m->sal.sal(i)));
        hi = std::max(hi, static_cast<double>(m->sal.sal(i)));
      }
    }
    double mass, xc, yc;
    centroid(mass, xc, yc);
    const double t = steps * static_cast<double>(dt);
    EXPECT_GE(lo, -c.bound) << "undershoot to " << lo << ", allowed " << -c.bound;
    EXPECT_LE(hi, 1.0 + c.bound) << "overshoot to " << hi << ", allowed " << 1.0 + c.bound;
    EXPECT_NEAR(mass / mass0, 1.0, 1e-3) << "salt " << mass << ", expected " << mass0;
    EXPECT_NEAR(xc - x0, u * t, 0.01 * u * t) << "centroid moved " << xc - x0 << " m in x, expected " << u * t;
    EXPECT_NEAR(yc - y0, v * t, 0.01 * v * t) << "centroid moved " << yc - y0 << " m in y, expected " << v * t;
    std::printf("scheme %d, Courant number %.1f: range %.6f to %.6f, salt %.6f of the start\n", c.advscheme, c.courant,
                lo, hi, mass / mass0);
  }
}

}  // namespace
}  // namespace zeb
