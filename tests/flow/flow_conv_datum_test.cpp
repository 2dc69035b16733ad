// The outer iterations of a step do not depend on the datum of the levels.
//
// Raising the bed and the water surface of a basin by the same height D
// changes no depth, no slope and no velocity: the step is the same flow.  In
// single precision it is not quite the same arithmetic, since p = g eta is
// held to about 6e-8 |p|: at D = 50 m that is 3e-5 m^2/s^2, far above the
// least pressure residual of the convergence test (1e-8).  The step must
// still stop once its residuals reach what that rounding leaves, after as
// many outer iterations as at D = 0, and not run on to the stagnation test
// at half the iteration limit; and the flow it ends with must be the flow of
// D = 0 to within that rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "flow/flow_step_fixture.h"

using namespace zeb;
using namespace zeb::steptest;

namespace {

struct Run {
  int outer_max = 0;
  double outer_mean = 0.0;
  std::unique_ptr<Model> m;
};

// A sloshing square basin (a tilt of 2 cm over 80 m) on datum D, three steps of 10 s.
Run slosh_on_datum(float datum) {
  Run r;
  r.m = basin(Grid::square, 10.0f);
  Model& m = *r.m;
  for (int i = 1; i <= m.geo.ncellsD; ++i) m.geo.zb(i) += datum;
  geo_bed_slopes_and_faces(m);
  set_level(m, [datum](double x, double) { return datum + 0.01 * (x - 40.0) / 40.0; });
  run_steps(m, 3);
  const auto& w = m.flow.stepwork;
  r.outer_max = w.outer_max;
  r.outer_mean = static_cast<double>(w.outer) / static_cast<double>(w.steps);
  return r;
}

}  // namespace

TEST(OuterIterations, SameOnAnyDatum) {
  const Run low = slosh_on_datum(0.0f);
  const Run high = slosh_on_datum(50.0f);
  const int limit = low.m->com.maxiter;
  std::printf("outer iterations per step: datum 0 m mean %.2f max %d; datum 50 m mean %.2f max %d (limit %d)\n",
              low.outer_mean, low.outer_max, high.outer_mean, high.outer_max, limit);
  EXPECT_LT(low.outer_max, limit / 2) << "datum 0 m: the step should converge well before the stagnation test";
  EXPECT_LE(high.outer_max, low.outer_max + 2)
      << "datum 50 m: measured " << high.outer_max << " outer iterations, expected about " << low.outer_max;

  // The same flow: velocities within what the rounding of p at 50 m allows
  // over a step (g dt/dx times half an ulp of p, a few times over), levels
  // within a few ulps of p.
  const Model& a = *low.m;
  const Model& b = *high.m;
  const double half_ulp_p = 0.5 * std::numeric_limits<float>::epsilon() * 9.81 * 50.0;
  double du = 0.0, deta = 0.0, umax = 0.0;
  for (int i = 1; i <= a.geo.ncells; ++i) {
    du = std::max({du, std::fabs(double(a.flow.u(i)) - b.flow.u(i)), std::fabs(double(a.flow.v(i)) - b.flow.v(i))});
    umax = std::max({umax, std::fabs(double(a.flow.u(i))), std::fabs(double(a.flow.v(i)))});
    deta = std::max(deta, std::fabs((double(b.flow.p(i)) - a.flow.p(i)) / 9.81 - 50.0));
  }
  const double dt = 10.0, dx = 10.0;
  const double du_allowed = 20.0 * dt / dx * half_ulp_p;
  const double deta_allowed = 20.0 * half_ulp_p / 9.81;
  std::printf("largest velocity %.3e m/s; difference %.3e m/s (allowed %.3e); level difference %.3e m (allowed %.3e)\n",
              umax, du, du_allowed, deta, deta_allowed);
  EXPECT_LE(du, du_allowed) << "measured " << du << " m/s, expected at most " << du_allowed;
  EXPECT_LE(deta, deta_allowed) << "measured " << deta << " m, expected at most " << deta_allowed;
}
