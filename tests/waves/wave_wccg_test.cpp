// Wave kinematics on a current (g = 9.806) against the bisection root of the
// Doppler-shifted dispersion relation and the analytic group velocity.
#include <gtest/gtest.h>

#include <cmath>

#include "steering/wave_oracles.h"
#include "waves/wave_wccg.h"

using namespace zeb;
using namespace zeb::wavetest;

namespace {

constexpr double kG = 9.806;

struct Kin {
  float cw = 0, cg = 0, sg = 0, wk = 0;
  bool blocked = false;
};
Kin wccg(double th, double h, double uc, double vc, double om) {
  Kin r;
  r.blocked = WCCG(static_cast<float>(th), static_cast<float>(h), static_cast<float>(uc), static_cast<float>(vc),
                   static_cast<float>(om), r.cw, r.cg, r.sg, r.wk);
  return r;
}
double rel(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

}  // namespace

// Without a current the explicit start is returned: within 1 % of the root,
// with sg = sqrt(g k tanh kh), cw = sg / k and the group speed of that k.
TEST(Wccg, StillWaterStartIsWithinOnePercent) {
  const double periods[] = {2, 4, 8, 12, 20};
  const double depths[] = {0.5, 2, 10, 50, 500};
  for (double T : periods) {
    for (double h : depths) {
      const double om = 2 * kPi / T;
      const Kin r = wccg(0.7, h, 0.0, 0.0, om);
      const double root = dispersion_root(kG, om, h);
      SCOPED_TRACE(testing::Message() << "T " << T << " h " << h);
      EXPECT_LT(rel(r.wk, root), 1e-2) << "k measured " << r.wk << " root " << root;
      const double kh = std::min(static_cast<double>(r.wk) * h, 10.0);
      const double sg = std::sqrt(kG * r.wk * std::tanh(kh));
      EXPECT_LT(rel(r.sg, sg), 1e-5) << "sg " << r.sg << " expected " << sg;
      EXPECT_LT(rel(r.cw, sg / r.wk), 1e-5) << "cw " << r.cw;
      if (r.wk * h < 5) {  // below the cap of the sinh argument
        const double cg = group_speed(kG, r.wk, h);
        EXPECT_LT(rel(r.cg, cg), 1e-4) << "cg measured " << r.cg << " expected " << cg;
      }
    }
  }
}

// A current along the waves (T 4 s, h 20 m): the Newton root; a weak current
// (below 0.01 m/s) or one perpendicular to the waves changes nothing.
TEST(Wccg, CurrentAlongTheWaves) {
  const double om = 2 * kPi / 4, h = 20;
  struct Case {
    double th, uc, vc, un;  // un: the current along the waves
    double figure;
  };
  const Case cases[] = {{0, 1, 0, 1, 0.19359},  {0, -1, 0, -1, 0.39347},          {kPi / 2, 0, 1, 1, 0.19359},
                        {kPi, 1, 0, -1, 0.39347}, {0.4, 0.6 * std::cos(0.4), 0.6 * std::sin(0.4), 0.6, 0}};
  for (const auto& c : cases) {
    const Kin r = wccg(c.th, h, c.uc, c.vc, om);
    const double root = dispersion_root(kG, om, h, c.un);
    SCOPED_TRACE(testing::Message() << "th " << c.th << " uc " << c.uc << " vc " << c.vc);
    EXPECT_LT(rel(r.wk, root), 1e-4) << "k measured " << r.wk << " root " << root;
    if (c.figure > 0) {
      EXPECT_LT(rel(r.wk, c.figure), 3e-5) << "k measured " << r.wk << " expected " << c.figure;
    }
    EXPECT_LT(rel(r.sg, om - root * c.un), 1e-4) << "sg " << r.sg;
    // Past k h = 5 the sinh argument of the group speed is capped at 10.
    const double cg = root * h < 5 ? group_speed(kG, root, h)
                                   : (om - root * c.un) / root * (0.5 + root * h / std::sinh(10.0));
    EXPECT_LT(rel(r.cg, cg), 1e-4) << "cg measured " << r.cg << " expected " << cg;
  }
  const Kin still = wccg(0.0, h, 0.0, 0.0, om);
  for (const auto& [uc, vc] : {std::pair{0.005, 0.0}, std::pair{0.0, 2.0}, std::pair{0.0, -0.9}}) {
    const Kin r = wccg(0.0, h, uc, vc, om);
    EXPECT_EQ(r.wk, still.wk) << "uc " << uc << " vc " << vc;
    EXPECT_EQ(r.sg, still.sg) << "uc " << uc << " vc " << vc;
  }
}

// Beyond the blocking current (-g / (4 om) = -1.5607 m/s in deep water for
// T 4 s) the waves cannot travel against it: the current-free values, with
// the absolute frequency and the start value, reported as blocked.
TEST(Wccg, BlockedWavesGiveTheCurrentFreeValues) {
  const double om = 2 * kPi / 4, h = 20;
  const Kin still = wccg(0.0, h, 0.0, 0.0, om);
  EXPECT_FALSE(still.blocked);
  for (double U : {-1.58, -2.0, -4.0}) {
    const Kin r = wccg(0.0, h, U, 0.0, om);
    SCOPED_TRACE(testing::Message() << "U " << U);
    EXPECT_EQ(r.wk, still.wk);
    EXPECT_EQ(r.sg, static_cast<float>(om));
    EXPECT_FLOAT_EQ(r.cw, static_cast<float>(om) / still.wk);
    EXPECT_TRUE(r.blocked);
  }
  // Short of blocking the waves still travel against the current; a
  // following current, or one across the waves, never blocks them.
  const Kin r = wccg(0.0, h, -1.3, 0.0, om);
  EXPECT_GT(r.cg - 1.3f, 0.0f);
  EXPECT_LT(rel(r.wk, dispersion_root(kG, om, h, -1.3)), 1e-4) << "k " << r.wk;
  EXPECT_FALSE(r.blocked);
  EXPECT_FALSE(wccg(0.0, h, 4.0, 0.0, om).blocked);
  EXPECT_FALSE(wccg(0.0, h, 0.0, -4.0, om).blocked) << "perpendicular: no Doppler shift";
  EXPECT_TRUE(wccg(kPi, h, 4.0, 0.0, om).blocked) << "the waves turned against the current";
}

// A depth below 1 cm, zero, negative or no number is taken as 1 cm: finite
// kinematics equal to those at 1 cm.
TEST(Wccg, DepthBelowOneCentimetreIsOneCentimetre) {
  const double om = 2 * kPi / 4;
  const Kin cm = wccg(0.3, 0.01, 0.2, 0.1, om);
  ASSERT_TRUE(std::isfinite(cm.wk) && std::isfinite(cm.cg) && std::isfinite(cm.sg) && std::isfinite(cm.cw));
  for (double h : {0.005, 0.0, -2.0, std::nan("")}) {
    const Kin r = wccg(0.3, h, 0.2, 0.1, om);
    SCOPED_TRACE(testing::Message() << "h " << h);
    EXPECT_EQ(r.wk, cm.wk);
    EXPECT_EQ(r.cg, cm.cg);
    EXPECT_EQ(r.sg, cm.sg);
    EXPECT_EQ(r.cw, cm.cw);
  }
}

// The table of a current along the waves, T 4 s, h 20 m (1e-4 relative;
// without a current the explicit start stands, within 0.8 % of the root),
// and the explicit start within 0.8 % of the still-water root throughout.
TEST(Wccg, CurrentTableAndExplicitStart) {
  const double om = 2 * kPi / 4, h = 20;
  struct Case {
    double U, k, sg;
  } cases[] = {{0.0, 0.25164, om}, {1.0, 0.19359, 1.37721}, {-1.0, 0.39347, 1.96426}, {-1.4, 0.57689, 2.37844}};
  for (const auto& c : cases) {
    const Kin r = wccg(0.0, h, c.U, 0.0, om);
    EXPECT_LT(rel(r.wk, c.k), c.U == 0.0 ? 0.008 : 1e-4) << "U " << c.U << ": k measured " << r.wk << " expected " << c.k;
    EXPECT_LT(rel(r.sg, c.sg), 1e-4) << "U " << c.U << ": sigma measured " << r.sg << " expected " << c.sg;
  }
  double worst = 0.0, at_T = 0.0, at_h = 0.0;
  for (double T : {1.0, 2.0, 4.0, 8.0, 12.0, 20.0})
    for (double d : {0.05, 0.5, 2.0, 10.0, 50.0, 500.0}) {
      const double root = dispersion_root(kG, 2 * kPi / T, d);
      const double e = rel(wccg(0.3, d, 0.0, 0.0, 2 * kPi / T).wk, root);
      if (e > worst) worst = e, at_T = T, at_h = d;
    }
  EXPECT_LT(worst, 0.008) << "start off by " << worst << " at T " << at_T << " s, h " << at_h << " m";
}
