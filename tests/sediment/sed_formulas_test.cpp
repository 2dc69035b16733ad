// The grain formulas against the published Soulsby (1997) and Wu and Wang
// (2006) relations evaluated independently, their asymptotic limits, and the
// percentile rule against worked numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sediment/sed_formulas.h"

using namespace zeb;

namespace {

// Sea water and quartz, the same values the exchange fixture sets. They give s = 2650 / 1025 =
// 2.5854, and the tables below hold for these numbers only.
constexpr float kG = 9.81f, kRhoW = 1025.0f, kRhoS = 2650.0f, kNu = 1.1812e-6f;
const float kS = kRhoS / kRhoW;

void expect_rel(double got, double want, double tol, const char* what, double d) {
  // Dividing by the expected value makes tol a relative tolerance, so want must not be zero. The
  // diameter serves only the message.
  EXPECT_NEAR(got / want, 1.0, tol) << what << " at d = " << d << " m: measured " << got << ", expected " << want;
}

// The diameter is in mm, the fall velocities in m/s and the critical stress in N/m2; D* and the
// two Shields parameters have no dimension.
struct GrainRow {
  double dmm, dstar, ws_soulsby, ws_wuwang, theta_soulsby, taucr, theta_wuwang;
};

}  // namespace

TEST(SedFormulas, GrainPropertiesMatchThePublishedFormulas) {
  // D* is linear in the diameter, so a diameter of 1 m yields the factor per metre: 0.0002 m x
  // 22338.32 = 4.46766.
  const float dstarfac = DIAM2DSTAR(kG, kNu, kS, 1.0f);
  EXPECT_NEAR(dstarfac, 22338.32, 22338.32 * 1e-4) << "dstarfac measured " << dstarfac;
  const std::vector<GrainRow> rows = {
      {0.1, 2.23383, 0.006494, 0.004934, 0.083912, 0.13377, 0.084196},
      {0.2, 4.46766, 0.022520, 0.017083, 0.051862, 0.16535, 0.057508},
      {2.0, 44.6766, 0.174620, 0.182831, 0.037987, 1.21112, 0.035952},
  };
  for (const auto& r : rows) {
    const float d = static_cast<float>(r.dmm / 1000.0);
    const float dstar = d * dstarfac;
    expect_rel(dstar, r.dstar, 1e-4, "D*", d);
    expect_rel(FALLVEL_SOULSBY(kNu, d, dstar, 0.0f), r.ws_soulsby, 1e-4, "Soulsby fall velocity", d);
    expect_rel(FALLVEL_WU_WANG(kNu, 0.7f, d, dstar), r.ws_wuwang, 1e-4, "Wu-Wang fall velocity", d);
    const float theta = SHIELDS_SOULSBY(dstar);
    expect_rel(theta, r.theta_soulsby, 1e-4, "Soulsby Shields parameter", d);
    // The stress builds on the computed theta, not the table's, so an error in the Shields curve
    // shows here too. For 0.2 mm: 0.051862 x 1625 x 9.81 x 0.0002 = 0.16535.
    expect_rel(theta * (kRhoS - kRhoW) * kG * d, r.taucr, 1e-4, "critical shear stress", d);
    expect_rel(SHIELDS_WUWANG(dstar), r.theta_wuwang, 1e-4, "Wu-Wang Shields parameter", d);
  }
}

TEST(SedFormulas, FreshWaterQuartz) {
  const float s = 2650.0f / 1000.0f, nu = 1.0e-6f, d = 0.2e-3f;
  const float dstar = DIAM2DSTAR(kG, nu, s, d);
  expect_rel(dstar, 5.0592, 1e-4, "D*", d);
  // The expected value has four digits; its rounding alone can reach 1.9e-4 of it, hence the wider
  // tolerance.
  expect_rel(FALLVEL_SOULSBY(nu, d, dstar, 0.0f), 0.02617, 2e-4, "Soulsby fall velocity", d);
}

TEST(SedFormulas, FallVelocityLimits) {
  const float dstarfac = DIAM2DSTAR(kG, kNu, kS, 1.0f);
  // Fine grains: Stokes-like laws.
  const float fine = 0.5f / dstarfac;
  expect_rel(FALLVEL_SOULSBY(kNu, fine, fine * dstarfac, 0.0f), (kS - 1) * kG * fine * fine / (19.75 * kNu), 1e-3,
             "Soulsby fine limit", fine);
  // Wu-Wang nears its fine limit more slowly: at D* 0.5 it would still be about 5e-3 off, beyond
  // the tolerance, so D* is 0.1 here.
  const float finer = 0.1f / dstarfac;
  expect_rel(FALLVEL_WU_WANG(kNu, 1.0f, finer, finer * dstarfac), (kS - 1) * kG * finer * finer / (20.95 * kNu), 2e-3,
             "Wu-Wang fine limit (Sf 1)", finer);
  // Coarse grains: the impact law of Soulsby.
  const float coarse = 0.5f;
  // D* is about 11000 here, so the viscous terms vanish and 1.024 is the root of Soulsby's 1.049.
  expect_rel(FALLVEL_SOULSBY(kNu, coarse, coarse * dstarfac, 0.0f), 1.024 * std::sqrt((kS - 1) * kG * coarse), 1e-3,
             "Soulsby coarse limit", coarse);
}

TEST(SedFormulas, WuWangThresholdTakesTheUpperRangeAtEachBound) {
  // Neighbouring ranges nearly meet but do not join: at 1.5 the lower one gives about 0.1054 and
  // the upper 0.1048. The near-exact comparison therefore tells which branch was taken.
  EXPECT_FLOAT_EQ(SHIELDS_WUWANG(1.5f), 0.131f * std::pow(1.5f, -0.55f));
  EXPECT_FLOAT_EQ(SHIELDS_WUWANG(10.0f), 0.0685f * std::pow(10.0f, -0.27f));
  EXPECT_FLOAT_EQ(SHIELDS_WUWANG(20.0f), 0.0173f * std::pow(20.0f, 0.19f));
  EXPECT_FLOAT_EQ(SHIELDS_WUWANG(40.0f), 0.0115f * std::pow(40.0f, 0.3f));
  EXPECT_FLOAT_EQ(SHIELDS_WUWANG(150.0f), 0.052f);
  // At D* 1 a power law equals its coefficient, so this checks the coefficient of the lowest
  // range.
  EXPECT_FLOAT_EQ(SHIELDS_WUWANG(1.0f), 0.126f);
}

TEST(SedFormulas, OtherFallVelocitiesAndPorosity) {
  // van Rijn: at 6.5e-5 m and below the impact form, not Stokes.
  const float d = 6.5e-5f;
  EXPECT_FLOAT_EQ(FALLVEL_VANRIJN(kG, kNu, kS, d), 1.1f * std::sqrt((kS - 1) * kG * d));
  const float d2 = 8.0e-5f;
  EXPECT_FLOAT_EQ(FALLVEL_VANRIJN(kG, kNu, kS, d2), (kS - 1) * kG * d2 * d2 / (18.0f * kNu));
  // Zhang and Rubey approach the same impact velocity scale for coarse grains.
  const float big = 0.05f, scale = std::sqrt((kS - 1) * kG * big);
  // At 5 cm the viscous terms are below a thousandth of the scale, so the ratio leaves the root of
  // each formula's impact coefficient.
  EXPECT_NEAR(FALLVEL_ZHANG(kG, kNu, kS, big) / scale, std::sqrt(1.09), 0.01);
  EXPECT_NEAR(FALLVEL_RUBY(kG, kNu, kS, big) / scale, std::sqrt(0.66667), 0.01);
  // Wu-Wang porosity of 0.2 mm sand.
  EXPECT_NEAR(SED_PORO_WU_WANG(0.2f), 0.13 + 0.21 / std::pow(0.202, 0.21), 1e-6);
}

TEST(SedFormulas, PercentileRule) {
  // Limits 0.1, 0.2, 0.4, 0.8 mm, fractions 0.2, 0.5, 0.3.
  const float lim[] = {0.1f, 0.2f, 0.4f, 0.8f};
  float diam[3], loglim[4];
  DIAMLIM2DIAM(3, lim, diam);
  for (int k = 0; k < 4; ++k) loglim[k] = std::log(lim[k]);
  const float frac[] = {0.2f, 0.5f, 0.3f};
  // Interpolation is linear in the logarithm of the limits, over the cumulative fractions 0.2, 0.7
  // and 1. For p 0.5 the share of class 2 is (0.5 - 0.2) / 0.5 = 0.6, giving 0.2 x 2^0.6 = 0.30314
  // mm.
  struct Case { float p, want; } cases[] = {{0.5f, 0.30314f}, {0.9f, 0.63496f}, {0.1f, 0.14142f}};
  for (const auto& c : cases) {
    float got = 0.0f;
    SED_DPER(3, diam, lim, loglim, frac, c.p, got);
    EXPECT_NEAR(got, c.want, 1e-4f) << "percentile " << c.p << ": measured " << got << " mm, expected " << c.want;
  }
  // At or above the sum of the fractions: the top limit.
  const float short_frac[] = {0.2f, 0.4f, 0.2f};
  float top = 0.0f;
  // These fractions sum to 0.8, less than the 0.9 asked for, so no class contains the percentile.
  SED_DPER(3, diam, lim, loglim, short_frac, 0.9f, top);
  EXPECT_FLOAT_EQ(top, 0.8f);
  // One class holding everything: its geometric mean at the median.
  const float one[] = {0.0f, 1.0f, 0.0f};
  float mid = 0.0f;
  // The empty classes on either side must not disturb the search or cause a division by zero.
  SED_DPER(3, diam, lim, loglim, one, 0.5f, mid);
  EXPECT_NEAR(mid, std::sqrt(0.2f * 0.4f), 1e-6f);
  // Two classes of one diameter are one interval.
  const float same[] = {0.3f, 0.3f, 0.8f};
  float samelim[] = {0.1f, 0.2f, 0.4f, 0.8f}, sameln[4];
  for (int k = 0; k < 4; ++k) sameln[k] = std::log(samelim[k]);
  const float halves[] = {0.5f, 0.5f, 0.0f};
  float merged = 0.0f;
  // The joint interval runs from 0.1 to 0.4 mm and holds the whole sum, so the median lies half
  // way in log space, at 0.2 mm.
  SED_DPER(3, same, samelim, sameln, halves, 0.5f, merged);
  EXPECT_NEAR(merged, std::sqrt(0.1f * 0.4f), 1e-6f);
}

TEST(SedFormulas, GeometricLimitsToDiametersAndBack) {
  // Five diameters alone cannot fix six limits; here each limit doubles the one before, a constant
  // ratio that lets the way back recover them.
  const float lim[] = {0.05f, 0.1f, 0.2f, 0.4f, 0.8f, 1.6f};
  float diam[5], back[6];
  DIAMLIM2DIAM(5, lim, diam);
  DIAM2DIAMLIM(5, diam, back);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(back[k], lim[k], lim[k] * 1e-6f) << "limit " << k + 1;
}
