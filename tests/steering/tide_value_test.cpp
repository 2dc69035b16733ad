// The boundary water level handed to the wave model, against the tide
// written out by hand: C + A cos(omega t / 3600 + phi) for one constituent.
#include <gtest/gtest.h>

#include <cmath>

#include "core/model.h"
#include "steering/steering.h"

namespace zeb {
namespace {

TH_TYPE one_constituent(float c, float a, float omega, float phi) {
  TH_TYPE b;
  b.ncells = 5;
  b.ncon = 1;
  b.wseoffset = c;
  b.amp.allocate(1), b.speed.allocate(1), b.phase.allocate(1);
  b.amp(1) = a, b.speed(1) = omega, b.phase(1) = phi;
  b.wse0.allocate(5);
  b.wse0.fill(-4.0f);  // the ramp's base level, which a full ramp leaves out
  return b;
}

TEST(TideValue, OneConstituentTwoBoundariesAndNone) {
  Model m;
  m.com.ramp = 1.0f;
  EXPECT_EQ(TIDEVALUE(m, 1234.0f), 0.0f) << "no water-level boundary";
  m.bnd.bnd_th.push_back(one_constituent(0.2f, 0.7f, 0.5058f, 0.3f));
  for (float t : {0.0f, 5000.0f, 43200.0f}) {
    const double want = 0.2 + 0.7 * std::cos(0.5058 * t / 3600.0 + 0.3);
    EXPECT_NEAR(TIDEVALUE(m, t), want, 1e-5) << "t " << t << ": measured " << TIDEVALUE(m, t) << " expected " << want;
  }
  m.bnd.bnd_th.push_back(one_constituent(-0.1f, 1.2f, 0.2625f, -1.0f));
  const float t = 7777.0f;
  const double want = 0.5 * (0.2 + 0.7 * std::cos(0.5058 * t / 3600.0 + 0.3) - 0.1 + 1.2 * std::cos(0.2625 * t / 3600.0 - 1.0));
  EXPECT_NEAR(TIDEVALUE(m, t), want, 1e-5) << "mean of two: measured " << TIDEVALUE(m, t) << " expected " << want;
  // Half way up the ramp: half the tide and half the base level.
  m.bnd.bnd_th.pop_back();
  m.com.ramp = 0.5f;
  const double half = 0.5 * (0.2 + 0.7 * std::cos(0.5058 * t / 3600.0 + 0.3)) + 0.5 * -4.0;
  EXPECT_NEAR(TIDEVALUE(m, t), half, 1e-5);
}

}  // namespace
}  // namespace zeb
