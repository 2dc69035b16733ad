// Forcing evaluation at the current time: harmonic and tidal sums, the ramp
// blend, series and rating-curve clamping, and the velocities of the
// level-and-velocity strings on their own times.
#include <gtest/gtest.h>

#include <cmath>

#include "boundaries/bnd_drive_fixture.h"

namespace zeb::bnddrive {
namespace {

// A tidal record of two cells and one constituent.
TH_TYPE one_constituent(bool tidal) {
  TH_TYPE r;
  r.tidal = tidal;
  r.ncells = 2;
  r.cells = ints({1, 2});
  r.faces = ints({3, 3});
  r.ncon = 1;
  r.amp = floats({0.7f});
  r.speed = floats({0.5f});
  r.phase = floats({0.3f});
  r.nodalf = floats({1.1f});
  r.eqarg = floats({0.4f});
  r.phaselag.allocate(2, 1);
  r.phaselag(1, 1) = 0.1f;
  r.phaselag(2, 1) = 0.2f;
  r.wse0 = floats({0.0f, 0.0f});
  r.wse = floats({0.0f, 0.0f});
  r.wsegrad = floats({0.0f, 0.0f});
  return r;
}

TEST(BndEval, HarmonicPhaseRefersToTheRunStartTidalToTheStartOfTheYear) {
  auto mp = strip(3, 2, 10.0f, 10.0f, 2.0f);
  Model& m = *mp;
  m.com.timehrs = 3.2f;
  m.com.starthrsyear = 1000.0;
  m.bnd.bnd_th = {one_constituent(false), one_constituent(true)};
  m.bnd.nbnd_th = 2;
  BND_EVAL(m);
  const double t = 3.2, T = 1003.2;
  for (int j = 1; j <= 2; ++j) {
    const double lag = 0.1 * j;
    EXPECT_NEAR(m.bnd.bnd_th[0].wse(j), 0.7 * std::cos(0.5 * t - 0.3 + lag), 2e-6) << j;
    EXPECT_NEAR(m.bnd.bnd_th[1].wse(j), 1.1 * 0.7 * std::cos(0.5 * T + 0.4 - 0.3 + lag), 5e-4) << j;
  }
}

TEST(BndEval, RampBlendsFromTheStartValueAndScalesTheDischarge) {
  struct Case {
    float ramp, wse0, want_level, want_q;
  } cases[] = {
      {0.0f, 0.0f, 0.0f, 0.0f},          // cold start at the ramp's foot: all zero
      {0.5f, 0.4f, 0.5f * (0.4f + 1.5f), 0.5f * 8.0f},  // the mean of start and target
      {1.0f, 0.4f, 1.5f, 8.0f},          // the target
  };
  for (const auto& c : cases) {
    auto mp = strip(3, 2, 10.0f, 10.0f, 2.0f);
    Model& m = *mp;
    m.com.ramp = c.ramp;
    H_TYPE h;
    h.ncells = 2;
    h.cells = ints({1, 2});
    h.faces = ints({3, 3});
    h.wsevalue = 1.0f;
    h.offsetmode = 1;
    h.wseoffset = 0.5f;
    h.wse0 = floats({c.wse0, c.wse0});
    h.wse = floats({9.0f, 9.0f});
    h.wsegrad = floats({0.0f, 0.0f});
    Q_TYPE q;
    q.fluxmode = 1;
    q.flux = 8.0f;
    m.bnd.bnd_h = {h};
    m.bnd.nbnd_h = 1;
    m.bnd.bnd_q = {q};
    m.bnd.nbnd_q = 1;
    BND_EVAL(m);
    EXPECT_FLOAT_EQ(m.bnd.bnd_h[0].wse(1), c.want_level) << c.ramp;
    EXPECT_FLOAT_EQ(m.bnd.bnd_h[0].wse(2), c.want_level) << c.ramp;
    EXPECT_FLOAT_EQ(m.bnd.bnd_q[0].fluxnow, c.want_q) << c.ramp;
  }
}

TEST(BndEval, SeriesAndRatingCurveHoldTheirEndValues) {
  struct Case {
    float t;       // time [h]
    float depth;   // depth of the flux string's cells [m]
    float level;   // expected level series value
    float q;       // expected discharge series value
    float rated;   // expected rating-curve discharge
  } cases[] = {
      {-1.0f, 0.5f, 0.1f, 10.0f, 10.0f},  // before the first time, below the table
      {1.5f, 2.5f, 0.3f, 15.0f, 30.0f},   // inside: linear
      {9.0f, 5.0f, 0.2f, 30.0f, 40.0f},   // after the last time, above the table
  };
  for (const auto& c : cases) {
    auto mp = strip(3, 2, 10.0f, 10.0f, c.depth);
    Model& m = *mp;
    m.com.timehrs = c.t;
    H_TYPE h;
    h.ncells = 1;
    h.cells = ints({1});
    h.faces = ints({3});
    h.ntimes = 3;
    h.order = 1;
    h.times = floats({1.0f, 2.0f, 3.0f});
    h.wsecurve = floats({0.1f, 0.5f, 0.2f});
    h.wse0 = floats({0.0f});
    h.wse = floats({0.0f});
    h.wsegrad = floats({0.0f});
    Q_TYPE series, rating;
    series.fluxmode = 2;
    series.ntimes = 3;
    series.order = 1;
    series.times = floats({1.0f, 2.0f, 3.0f});
    series.fluxcurve = floats({10.0f, 20.0f, 30.0f});
    rating.fluxmode = 3;
    rating.ncells = 2;
    rating.cells = ints({1, 4});
    rating.faces = ints({4, 4});
    rating.nrating = 3;
    rating.wserating = floats({1.0f, 2.0f, 3.0f});  // depths
    rating.fluxrating = floats({10.0f, 20.0f, 40.0f});
    m.bnd.bnd_h = {h};
    m.bnd.nbnd_h = 1;
    m.bnd.bnd_q = {series, rating};
    m.bnd.nbnd_q = 2;
    BND_EVAL(m);
    EXPECT_NEAR(m.bnd.bnd_h[0].wse(1), c.level, 1e-6) << c.t;
    EXPECT_NEAR(m.bnd.bnd_q[0].fluxnow, c.q, 1e-5) << c.t;
    EXPECT_NEAR(m.bnd.bnd_q[1].fluxnow, c.rated, 1e-5) << c.depth;
  }
}

TEST(BndEval, OffsetsGradientsAndTheConstantLevel) {
  auto mp = strip(3, 2, 10.0f, 10.0f, 2.0f);
  Model& m = *mp;
  m.com.timehrs = 2.5f;
  // A tidal string without constituents: offset 0.5, offset curve 0.1 -> 0.3
  // (0.2 at 2.5 h), gradient increments -0.01 and 0.01.
  TH_TYPE th = one_constituent(true);
  th.ncon = 0;
  th.wseoffset = 0.5f;
  th.offsetmode = 2;
  th.noffset = 2;
  th.order = 1;
  th.offsettimes = floats({2.0f, 3.0f});
  th.offsetvals = floats({0.1f, 0.3f});
  th.wsegrad = floats({-0.01f, 0.01f});
  // A single level without series: the constant, its offset, the gradients.
  H_TYPE h;
  h.ncells = 2;
  h.cells = ints({1, 2});
  h.faces = ints({3, 3});
  h.wsevalue = 1.25f;
  h.offsetmode = 1;
  h.wseoffset = -0.25f;
  h.wse0 = floats({0.0f, 0.0f});
  h.wse = floats({0.0f, 0.0f});
  h.wsegrad = floats({0.02f, -0.02f});
  m.bnd.bnd_th = {th};
  m.bnd.nbnd_th = 1;
  m.bnd.bnd_h = {h};
  m.bnd.nbnd_h = 1;
  BND_EVAL(m);
  EXPECT_NEAR(m.bnd.bnd_th[0].offsetcurr, 0.2f, 1e-6);
  EXPECT_NEAR(m.bnd.bnd_th[0].wse(1), 0.69f, 1e-6);
  EXPECT_NEAR(m.bnd.bnd_th[0].wse(2), 0.71f, 1e-6);
  EXPECT_NEAR(m.bnd.bnd_h[0].wse(1), 1.02f, 1e-6);
  EXPECT_NEAR(m.bnd.bnd_h[0].wse(2), 0.98f, 1e-6);
}

TEST(BndEval, LevelAndVelocitySeriesUseTheirOwnTimesAndOrders) {
  auto mp = strip(3, 2, 10.0f, 10.0f, 2.0f);
  Model& m = *mp;
  m.com.timehrs = 4.5f;
  MHV_TYPE r;
  r.ncells = 1;
  r.cells = ints({1});
  r.faces = ints({3});
  r.ntimes = 2;
  r.order = 2;  // two points: linear whatever the order
  r.times = floats({0.0f, 10.0f});
  r.wsecurve.allocate(2, 1);
  r.wsecurve(1, 1) = 0.0f;
  r.wsecurve(2, 1) = 1.0f;
  r.wseoffset = 0.05f;
  // Ten velocity points of u = t^3 / 100, v = t^2 / 10 at other times: the
  // cubic of order 3 reproduces both exactly.
  r.nvtimes = 10;
  r.vtorder = 3;
  r.vtimes.allocate(10);
  r.ucurve.allocate(10, 1);
  r.vcurve.allocate(10, 1);
  for (int k = 1; k <= 10; ++k) {
    const float t = 0.7f * static_cast<float>(k);
    r.vtimes(k) = t;
    r.ucurve(k, 1) = t * t * t / 100.0f;
    r.vcurve(k, 1) = t * t / 10.0f;
  }
  r.wse = floats({0.0f});
  r.wse0 = floats({0.0f});
  r.ubnd = floats({0.0f});
  r.ubnd0 = floats({0.0f});
  r.vbnd = floats({0.0f});
  r.vbnd0 = floats({0.0f});
  m.bnd.bnd_mhv = {r};
  m.bnd.nbnd_mhv = 1;
  BND_EVAL(m);
  const auto& b = m.bnd.bnd_mhv[0];
  EXPECT_NEAR(b.wse(1), 0.45f + 0.05f, 1e-6);
  EXPECT_NEAR(b.ubnd(1), 4.5f * 4.5f * 4.5f / 100.0f, 1e-5);
  EXPECT_NEAR(b.vbnd(1), 4.5f * 4.5f / 10.0f, 1e-5);
}

}  // namespace
}  // namespace zeb::bnddrive
