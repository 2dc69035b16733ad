// Moving shorelines.
//
// Thacker (1981), planar surface in a paraboloid without friction or
// Coriolis: over the bed z = -h0 (1 - r^2/a^2) the surface stays a plane,
//   zeta(x, t) = A0 cos(wt) x + (a^2 A0^2 / 4 h0) sin^2(wt),
//   u(t) = -(a^2 A0 w / 2 h0) sin(wt),   v = 0,   w = sqrt(2 g h0) / a,
// and the shoreline sweeps to and fro by eta = a^2 A0 / 2 h0.  For h0 = 10 m
// and a = 10 km the period 2 pi / w is 4485.7 s.
//
// A plane beach: water sloshing in a channel closed by a sloping beach runs
// up it (cells flood) and back (cells dry).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "flow/flow_step_fixture.h"

using namespace zeb;
using namespace zeb::steptest;

namespace {

struct Watch {
  double vmin = 1e300, vmax = -1e300;
  double min_wet_depth = 1e300;  // smallest depth of a wet cell after a step
  double max_dry_speed = 0.0;    // largest |u|, |v| of a dry cell after a step
  int wet_min = 1 << 30, wet_max = 0;
};

// Water in the basin [m^3], after a step: the depth of every wet cell and
// the film a dry cell held when it dried (nothing for cells dry from the
// start), both kept in hheld.
double water_volume(const Model& m) {
  double v = 0.0;
  for (int i = 1; i <= m.geo.ncells; ++i) v += static_cast<double>(m.geo.areap(i)) * m.flow.hheld(i);
  return v;
}

void watch(const Model& m, Watch& w) {
  const double v = water_volume(m);
  w.vmin = std::min(w.vmin, v);
  w.vmax = std::max(w.vmax, v);
  int wet = 0;
  for (int i = 1; i <= m.geo.ncells; ++i) {
    if (m.flow.iwet(i) == 1) {
      ++wet;
      w.min_wet_depth = std::min(w.min_wet_depth, double(m.flow.p(i) * m.flow.gravinv - m.geo.zb(i)));
    } else {
      w.max_dry_speed = std::max({w.max_dry_speed, std::fabs(double(m.flow.u(i))), std::fabs(double(m.flow.v(i)))});
    }
  }
  w.wet_min = std::min(w.wet_min, wet);
  w.wet_max = std::max(w.wet_max, wet);
}

void one_step(Model& m) {
  m.com.ntime += 1;
  m.com.timesec += m.com.dtime;
  m.com.ctime = static_cast<float>(m.com.timesec);
  FLOW_IMP(m);
  FLOW_UPDATE(m);
}

// Momentum-weighted mean x velocity of the wet cells [m/s].
double mean_u(const Model& m) {
  double hu = 0.0, hh = 0.0;
  for (int i = 1; i <= m.geo.ncells; ++i)
    if (m.flow.iwet(i) == 1) {
      const double vol = double(m.geo.areap(i)) * m.flow.h(i);
      hu += vol * m.flow.u(i);
      hh += vol;
    }
  return hu / hh;
}

}  // namespace

// A closed basin over the bed zb(x, y) [m, positive up], its water level set
// to zeta(x, y) and the wet/dry state of that level taken as the old one.
std::unique_ptr<Model> shore_basin(int ni, int nj, double dx, double x0, double y0,
                                   const std::function<double(double, double)>& zb, const Field& zeta, float dt) {
  auto mp = basin_on(
      [&](Model& m) {
        std::vector<float> depths;
        for (int j = 1; j <= nj; ++j)
          for (int i = 1; i <= ni; ++i) depths.push_back(static_cast<float>(-zb(x0 + (i - 0.5) * dx, y0 + (j - 0.5) * dx)));
        testgrids::build_cartesian(m, std::vector<float>(static_cast<std::size_t>(ni), static_cast<float>(dx)),
                                   std::vector<float>(static_cast<std::size_t>(nj), static_cast<float>(dx)), depths);
      },
      dt);
  Model& m = *mp;
  // Grid coordinates run from 0 at the south-west corner.
  set_level(m, [&](double x, double y) { return zeta(x + x0, y + y0); });
  FLOW_WETDRY(m, 0);
  m.flow.iwet1 = m.flow.iwet;
  for (int i = 1; i <= m.geo.ncellsD; ++i)
    if (m.flow.iwet(i) == 0) m.flow.h(i) = m.flow.hmin;
  m.flow.h1 = m.flow.h;
  m.com.dtime0 = dt;
  return mp;
}

TEST(MovingShoreline, ThackerPlanarSurfaceInAParaboloidKeepsPeriodAndVolume) {
  const double h0 = 10.0, a = 10000.0, g = 9.81, eta = 2000.0;
  const double w = std::sqrt(2.0 * g * h0) / a;
  const double period = 2.0 * M_PI / w;
  ASSERT_NEAR(period, 4485.7, 0.05);
  const double a0 = 2.0 * h0 * eta / (a * a);
  const double dx = 400.0;
  const int n = static_cast<int>(std::ceil(2.0 * (a + eta + 1200.0) / dx));
  const double x0 = -0.5 * n * dx;
  const float dt = 30.0f;
  auto mp = shore_basin(
      n, n, dx, x0, x0, [&](double x, double y) { return -h0 * (1.0 - (x * x + y * y) / (a * a)); },
      [&](double x, double) { return a0 * x; }, dt);
  Model& m = *mp;
  ASSERT_NEAR(m.flow.grav, g, 1e-6);
  const double v0 = water_volume(m);

  Watch wt;
  std::vector<double> t{0.0}, um{0.0};
  testing::internal::CaptureStdout();
  const int nsteps = static_cast<int>(std::ceil(1.1 * period / dt));
  for (int s = 1; s <= nsteps; ++s) {
    one_step(m);
    watch(m, wt);
    t.push_back(m.com.timesec);
    um.push_back(mean_u(m));
    if (s * dt <= period) {
      wt.vmin = std::min(wt.vmin, water_volume(m));
    }
  }
  testing::internal::GetCapturedStdout();

  // u(t) = -U sin(wt): crossings from below to above zero at T/2, then from
  // above to below at T.
  std::vector<double> up, down;
  for (std::size_t k = 2; k < t.size(); ++k) {
    const double u1 = um[k - 1], u2 = um[k];
    const double tc = t[k - 1] + (t[k] - t[k - 1]) * u1 / (u1 - u2);
    if (u1 < 0.0 && u2 >= 0.0) up.push_back(tc);
    if (u1 > 0.0 && u2 <= 0.0) down.push_back(tc);
  }
  ASSERT_GE(up.size(), 1u);
  ASSERT_GE(down.size(), 1u);
  const double amp = a * a * a0 * w / (2.0 * h0);
  double umin = 0.0;
  for (double u : um) umin = std::min(umin, u);
  RecordProperty("period_measured_s", std::to_string(down[0]));
  std::printf("Thacker: half period %.1f s, period %.1f s (analytic %.1f), velocity amplitude %.3f (analytic %.3f), "
              "wet volume %.6e .. %.6e (start %.6e), smallest wet depth %.4f m, wet cells %d .. %d\n",
              up[0], down[0], period, -umin, amp, wt.vmin, wt.vmax, v0, wt.min_wet_depth, wt.wet_min, wt.wet_max);
  EXPECT_NEAR(down[0], period, 0.02 * period);
  EXPECT_NEAR(up[0], 0.5 * period, 0.02 * period);
  // Measured at 400 m cells and 30 s: period 4487 s (+0.04 %), volume kept
  // to 1e-6 over a period.  Shoreline cells that empty within a step can end
  // it up to 1.8 cm below their bed (the face depth keeps hmin while they
  // drain); they are dry at the next step and hold that as a debt.
  EXPECT_LT(std::fabs(wt.vmin - v0) / v0, 1e-3);
  EXPECT_LT(std::fabs(wt.vmax - v0) / v0, 1e-3);
  EXPECT_GT(wt.min_wet_depth, -m.flow.hdry);
  EXPECT_EQ(wt.max_dry_speed, 0.0);
  EXPECT_LT(wt.wet_min, wt.wet_max);  // the shoreline moved
}

TEST(MovingShoreline, PlaneBeachFloodsAndDries) {
  // A channel 60 cells of 10 m long and 3 wide: 2 m deep at its west end,
  // its bed rising 1 in 200 toward the east (the shoreline at x = 400 m);
  // the water starts 0.4 m high at the west end, level at the shore.
  const double len = 600.0;
  auto mp = shore_basin(
      60, 3, 10.0, 0.0, 0.0, [](double x, double) { return -2.0 + x / 200.0; },
      [&](double x, double) { return 0.4 * std::cos(M_PI * x / (2.0 * 400.0)) * (x < 400.0 ? 1.0 : 0.0); }, 5.0f);
  Model& m = *mp;
  (void)len;
  const double v0 = water_volume(m);
  int wet0 = 0;
  for (int i = 1; i <= m.geo.ncells; ++i) wet0 += m.flow.iwet(i);
  Watch wt;
  int wet_after_max = 1 << 30;
  testing::internal::CaptureStdout();
  for (int s = 1; s <= 240; ++s) {
    one_step(m);
    const int before = wt.wet_max;
    watch(m, wt);
    int wet = 0;
    for (int i = 1; i <= m.geo.ncells; ++i) wet += m.flow.iwet(i);
    if (wt.wet_max == before) wet_after_max = std::min(wet_after_max, wet);
  }
  testing::internal::GetCapturedStdout();
  std::printf("Plane beach: wet cells %d at the start, %d .. %d, after the run-up down to %d; volume %.4f .. %.4f "
              "(start %.4f) m^3; smallest wet depth %.4f m\n",
              wet0, wt.wet_min, wt.wet_max, wet_after_max, wt.vmin, wt.vmax, v0, wt.min_wet_depth);
  EXPECT_GT(wt.wet_max, wet0 + 3 * 3);      // the water ran up the beach: floods
  EXPECT_LT(wet_after_max, wt.wet_max - 3);  // and ran back: dries
  EXPECT_GT(wt.min_wet_depth, -m.flow.hdry);  // measured -0.005 m: see the paraboloid
  EXPECT_EQ(wt.max_dry_speed, 0.0);
  // Measured: volume kept to 1e-6.
  EXPECT_LT(std::fabs(wt.vmax - v0) / v0, 1e-4);
  EXPECT_LT(std::fabs(wt.vmin - v0) / v0, 1e-4);
}
