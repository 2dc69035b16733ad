// The outer iterations of a step on a high datum.
//
// Raising the bed and the water surface of a basin by the same height D
// changes no depth, no slope and no velocity: the step is the same flow.  In
// single precision it is not quite the same arithmetic, since p = g eta is
// held to half an ulp, 0.5 x 1.19e-7 |p|: at D = 50 m that is 2.9e-5
// m^2/s^2, far above the least pressure residual of the convergence test
// (1e-8), which the step can then never reach.  The step must still stop once
// its residuals are down to what that rounding leaves, before half of its
// outer-iteration limit, where the stagnation test begins; and the flow it
// ends with must be the flow on datum 0 to within that rounding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "flow/flow_step_fixture.h"

using namespace zeb;
using namespace zeb::steptest;

namespace {

constexpr float kDt = 2.0f;   // [s]
constexpr double kDx = 10.0;  // cell size of the square grid [m]

struct DatumRun {
  int outer_max = 0;
  std::unique_ptr<Model> m;
};

// The square basin sloshing from a tilt of 2 cm over its 80 m, on datum D:
// three steps.
DatumRun slosh_on_datum(float datum) {
  DatumRun r;
  r.m = basin(Grid::square, kDt);
  Model& m = *r.m;
  for (int i = 1; i <= m.geo.ncellsD; ++i) m.geo.zb(i) += datum;
  geo_bed_slopes_and_faces(m);
  set_level(m, [datum](double x, double) { return datum + 0.01 * (x - 40.0) / 40.0; });
  run_steps(m, 3);
  r.outer_max = m.flow.stepwork.outer_max;
  return r;
}

}  // namespace

TEST(OuterIterations, StopAtTheRoundingOfAHighDatum) {
  const DatumRun low = slosh_on_datum(0.0f);
  const DatumRun high = slosh_on_datum(50.0f);
  const int limit = high.m->com.maxiter;
  std::printf("largest outer iterations of a step: datum 0 m %d, datum 50 m %d (limit %d)\n", low.outer_max,
              high.outer_max, limit);
  EXPECT_LE(high.outer_max, limit / 2) << "datum 50 m: measured " << high.outer_max
                                       << " outer iterations, expected the step to stop by " << limit / 2;

  // The same flow: velocities within twenty times the velocity change that
  // half an ulp of p at 50 m makes over a cell in a step (dt/dx times it),
  // levels within twenty half-ulps.
  const Model& a = *low.m;
  const Model& b = *high.m;
  const double g = a.flow.grav;
  const double half_ulp_p = 0.5 * std::numeric_limits<float>::epsilon() * g * 50.0;
  double du = 0.0, deta = 0.0, umax = 0.0;
  for (int i = 1; i <= a.geo.ncells; ++i) {
    du = std::max({du, std::fabs(double(a.flow.u(i)) - b.flow.u(i)), std::fabs(double(a.flow.v(i)) - b.flow.v(i))});
    umax = std::max({umax, std::fabs(double(a.flow.u(i))), std::fabs(double(a.flow.v(i)))});
    deta = std::max(deta, std::fabs((double(b.flow.p(i)) - a.flow.p(i)) / g - 50.0));
  }
  const double du_allowed = 20.0 * kDt / kDx * half_ulp_p;
  const double deta_allowed = 20.0 * half_ulp_p / g;
  std::printf("largest velocity %.3e m/s; difference %.3e m/s (allowed %.3e); level difference %.3e m (allowed %.3e)\n",
              umax, du, du_allowed, deta, deta_allowed);
  EXPECT_GT(umax, 50.0 * du_allowed) << "the basin should slosh well above the rounding";
  EXPECT_LE(du, du_allowed) << "measured " << du << " m/s, expected at most " << du_allowed;
  EXPECT_LE(deta, deta_allowed) << "measured " << deta << " m, expected at most " << deta_allowed;
}
