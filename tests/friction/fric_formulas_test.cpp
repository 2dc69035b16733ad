// The single-cell friction formulas against analytic values, round trips and
// the published wave-current stress laws.
#include <gtest/gtest.h>

#include <cmath>

#include "friction/fric_lib.h"

using namespace zeb;

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// ---- Roughness conversions ----------------------------------------------------------

TEST(FricConversions, WorkedNumbers) {
  // Manning n = 0.025 at h = 1 m: cd = g n^2 / h^(1/3) = 9.81 x 0.025^2 = 0.00613125.
  EXPECT_NEAR(FRIC_CONV_MAN2DRAG(9.81f, 0.025f, 1.0f, 10.0f), 0.0061313, 5e-8);
  // z0 = 0.001 m at h = 5 m: cd = (0.4 / (ln 5000 - 1))^2 = 0.0028314.
  EXPECT_NEAR(FRIC_CONV_LENGTH2DRAG(0.001f, 5.0f), 0.0028314, 5e-7);
  // Roughness length 1e-5 m (the dynamic default) at 5 m: (0.4/(ln 5e5 - 1))^2.
  EXPECT_NEAR(FRIC_CONV_LENGTH2DRAG(1.0e-5f, 5.0f), 0.0010888, 5e-7);
}

TEST(FricConversions, Caps) {
  // z0 above half the depth is capped there: z0 = 1 m, h = 0.5 m gives (0.4/(ln 2 - 1))^2.
  EXPECT_NEAR(FRIC_CONV_LENGTH2DRAG(1.0f, 0.5f), 1.69926, 1e-4);
  EXPECT_FLOAT_EQ(FRIC_CONV_LENGTH2DRAG(1.0f, 0.5f), FRIC_CONV_LENGTH2DRAG(0.25f, 0.5f));
  // z0 below 1e-5 m is floored there.
  EXPECT_FLOAT_EQ(FRIC_CONV_LENGTH2DRAG(1.0e-9f, 5.0f), FRIC_CONV_LENGTH2DRAG(1.0e-5f, 5.0f));
  // Depths above the cap use the cap: a constant cd gives a constant n in deep water.
  EXPECT_FLOAT_EQ(FRIC_CONV_DRAG2MAN(9.81f, 0.003f, 40.0f, 10.0f), FRIC_CONV_DRAG2MAN(9.81f, 0.003f, 10.0f, 10.0f));
  EXPECT_FLOAT_EQ(FRIC_CONV_MAN2DRAG(9.81f, 0.02f, 40.0f, 10.0f), FRIC_CONV_MAN2DRAG(9.81f, 0.02f, 10.0f, 10.0f));
  // A drag coefficient of 0 gives n = 0 and the floor z0 = 1e-6 m; n = 0 gives cd = 0.
  EXPECT_EQ(FRIC_CONV_DRAG2MAN(9.81f, 0.0f, 3.0f, 10.0f), 0.0f);
  EXPECT_FLOAT_EQ(FRIC_CONV_DRAG2LENGTH(0.0f, 3.0f), 1.0e-6f);
  EXPECT_EQ(FRIC_CONV_MAN2DRAG(9.81f, 0.0f, 3.0f, 10.0f), 0.0f);
}

TEST(FricConversions, RoundTrips) {
  // Manning and drag coefficient are inverse for 0.1 n <= h <= 10 m; the log
  // law and its inverse for 1e-5 <= z0 <= h/2.
  for (float n : {0.012f, 0.025f, 0.06f}) {
    for (float h : {0.05f, 0.3f, 1.0f, 4.0f, 10.0f}) {
      const float cd = FRIC_CONV_MAN2DRAG(9.81f, n, h, 10.0f);
      EXPECT_NEAR(FRIC_CONV_DRAG2MAN(9.81f, cd, h, 10.0f), n, 2e-6f * 10) << n << " " << h;
    }
  }
  for (float z0 : {2e-5f, 1e-3f, 0.05f}) {
    for (float h : {0.2f, 2.0f, 20.0f}) {
      if (z0 > 0.5f * h) continue;
      const float cd = FRIC_CONV_LENGTH2DRAG(z0, h);
      EXPECT_NEAR(FRIC_CONV_DRAG2LENGTH(cd, h) / z0, 1.0f, 1e-4f) << z0 << " " << h;
    }
  }
}

// ---- Current-only stress ------------------------------------------------------------

TEST(FricCurrent, QuadraticLaw) {
  float speed, uelwc, taub, ustar;
  FRIC_CURMEAN_QUAD(1025.0f, 0.003f, 0.6f, -0.8f, speed, uelwc, taub, ustar);
  EXPECT_FLOAT_EQ(speed, 1.0f);
  EXPECT_FLOAT_EQ(uelwc, 1.0f);
  EXPECT_FLOAT_EQ(taub, 3.075f);
  EXPECT_NEAR(ustar, std::sqrt(0.003), 1e-6);
  FRIC_CURMEAN_QUAD(1025.0f, 0.003f, 0.0f, 0.0f, speed, uelwc, taub, ustar);
  EXPECT_NEAR(ustar, std::sqrt(1e-15), 1e-10);  // still water: about 3.2e-8 m/s
}

// ---- Wave-current mean stress -------------------------------------------------------

namespace {
// Soulsby (1997) eq. 62a with ks = 30 z0: fw = 1.39 (A/z0)^-0.52, written as
// 0.237 (A/ks)^-0.52, A = Uw T / (2 pi); in double.
double fw_soulsby(double z0, double uw, double t) {
  const double r = uw * t / (2 * kPi) / (30 * z0);
  return 0.237 * std::pow(std::max(r, 0.3), -0.52);
}
}  // namespace

TEST(FricWaveCurrent, Data2Soulsby1997WorkedCase) {
  // Soulsby (1997) eq. 69: tau_m = tau_c (1 + 1.2 (tau_w/(tau_c + tau_w))^3.2).
  // Worked by hand: rho 1025 kg/m^3, cd 0.003, U 1 m/s, Uw 0.5 m/s, T 8 s,
  // ks 0.25 mm (z0 = ks/30): A = 0.63662 m, A/ks = 2546.5, fw = 0.0040148,
  // tau_c = 3.0750 Pa, tau_w = 0.51439 Pa, tau_m = 3.0824 Pa.
  float uv, uelwc, taub;
  FRIC_WAVCURMEAN_DATA2(1025.0f, 0.003f, 0.00025f / 30.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.5f, 8.0f, uv, uelwc, taub);
  EXPECT_NEAR(taub, 3.0824, 2e-4);
  EXPECT_FLOAT_EQ(uv, 1.0f);
  EXPECT_NEAR(uelwc, taub / 3.075f, 1e-5);  // taub = rho cd |U| uelwc
  EXPECT_NEAR(0.5 * 1025 * fw_soulsby(0.00025 / 30, 0.5, 8) * 0.25, 0.51439, 1e-4);
  // Maximum stress of the worked case, waves along the current: tau_m + tau_w.
  EXPECT_NEAR(FRIC_WAVCURMAX_SOULSBY(taub, 0.51439f, 0.0f), 3.5968, 3e-4);
}

TEST(FricWaveCurrent, Data2Limits) {
  float uv, uelwc, taub;
  // tau_c = tau_w: Y = 1 + 1.2 x 0.5^3.2 = 1.1306.  Choose U so that
  // cd U^2 = 0.5 fw Uw^2.
  const double fw = fw_soulsby(0.001, 0.4, 6.0);
  const double cd = 0.0025;
  const float u = static_cast<float>(std::sqrt(0.5 * fw * 0.16 / cd));
  FRIC_WAVCURMEAN_DATA2(1000.0f, 0.0025f, 0.001f, u, 0.0f, 0.0f, 0.0f, 0.4f, 6.0f, uv, uelwc, taub);
  EXPECT_NEAR(taub / (1000.0 * cd * u * u), 1.0 + 1.2 * std::pow(0.5, 3.2), 1e-4);
  // No current: Y = 2.2 but tau_c = 0, so no stress.
  FRIC_WAVCURMEAN_DATA2(1000.0f, 0.0025f, 0.001f, 0.0f, 0.0f, 0.0f, 0.0f, 0.4f, 6.0f, uv, uelwc, taub);
  EXPECT_EQ(taub, 0.0f);
  EXPECT_EQ(uelwc, 0.0f);
  // Below 1 mm/s of orbital velocity the mass flux is ignored: current only.
  FRIC_WAVCURMEAN_DATA2(1000.0f, 0.0025f, 0.001f, 0.3f, 0.4f, 0.1f, 0.1f, 0.0005f, 6.0f, uv, uelwc, taub);
  EXPECT_FLOAT_EQ(uv, 0.5f);
  EXPECT_FLOAT_EQ(taub, 1000.0f * 0.0025f * 0.25f);
  // fw never exceeds 0.237 x 0.3^-0.52 = 0.443 (tiny orbital excursion).
  EXPECT_NEAR(FRIC_WAVEFAC_SOULSBY(1e-4f), 0.237 * std::pow(0.3, -0.52), 1e-5);
}

TEST(FricWaveCurrent, QuadWithoutWavesIsTheCurrentLaw) {
  FRIC_DEF fric;
  float uv, uelwc, taub, ustar;
  FRIC_WAVCURMEAN_QUAD(fric, 1025.0f, 0.003f, 1.0f, 0.5f, 0.2f, -0.1f, 0.0f, uv, uelwc, taub, ustar);
  const float rel = std::sqrt(0.8f * 0.8f + 0.6f * 0.6f);  // current relative to the mass flux
  EXPECT_FLOAT_EQ(uv, rel);
  EXPECT_FLOAT_EQ(uelwc, rel);
  EXPECT_FLOAT_EQ(taub, 1025.0f * 0.003f * rel * rel);
  // With waves: uelwc = sqrt(U^2 + 0.65 Uw^2).
  FRIC_WAVCURMEAN_QUAD(fric, 1025.0f, 0.003f, 1.0f, 0.0f, 0.0f, 0.0f, 2.0f, uv, uelwc, taub, ustar);
  EXPECT_NEAR(uelwc, std::sqrt(1.0 + 0.65 * 4.0), 1e-6);
  EXPECT_NEAR(taub, 1025.0 * 0.003 * std::sqrt(3.6), 1e-4);
}

namespace {
struct FittedCoefs {
  int model;
  double b[4], p[4], q[4], j;
};
// Soulsby (1997) Table 9 / Soulsby et al. (1993), mean-stress coefficients.
const FittedCoefs kTable9[] = {
    {3, {0.47, 0.69, -0.09, -0.08}, {-0.53, 0.47, 0.07, -0.02}, {2.34, -2.41, 0.45, -0.61}, 8.8},
    {4, {0.27, 0.51, -0.10, -0.24}, {-0.75, 0.13, 0.12, 0.02}, {0.89, 0.40, 0.50, -0.28}, 2.7},
    {5, {0.29, 0.55, -0.10, -0.14}, {-0.77, 0.10, 0.27, 0.14}, {0.91, 0.25, 0.50, 0.45}, 3.0},
    {6, {0.22, 0.73, -0.05, -0.35}, {-0.86, 0.26, 0.34, -0.07}, {-0.89, 2.33, 2.60, -2.50}, 2.7},
    {7, {0.73, 0.40, -0.23, -0.24}, {-0.68, 0.13, 0.24, -0.07}, {1.04, -0.56, 0.34, -0.27}, 0.50},
};
// Published form: y = tau_m/(tau_c + tau_w) = X (1 + b X^p (1 - X)^q).
double soulsby_y(const FittedCoefs& c, double x, double fw_over_cd, double phi) {
  const double cj = std::pow(std::fabs(std::cos(phi)), c.j);
  const double l = std::log10(fw_over_cd);
  auto f = [&](const double* k) { return k[0] + k[1] * cj + (k[2] + k[3] * cj) * l; };
  return x * (1 + f(c.b) * std::pow(x, f(c.p)) * std::pow(1 - x, f(c.q)));
}
}  // namespace

TEST(FricWaveCurrent, Data13HandWorked) {
  // Waves along the current, tau_c = tau_w (X = 0.5) and fw/cd = 10:
  // b = 0.47 + 0.69 - 0.09 - 0.08 = 0.99, p = -0.01, q = -0.23, so
  // tau_m = tau_c (1 + 0.99 x 0.5^-0.24) = 2.16918 tau_c.
  FRIC_DEF fric;
  fric.iwavcur = 3;
  FRIC_WAVCUR_INIT(fric);
  const double z0 = 0.002, uw = 0.2, t = 5.0;
  const double fw = fw_soulsby(z0, uw, t);
  const float cd = static_cast<float>(fw / 10);
  const float u = static_cast<float>(std::sqrt(5.0) * uw);  // cd U^2 = 0.5 fw Uw^2
  float uv, uelwc, taub;
  FRIC_WAVCURMEAN_DATA13(fric, 1000.0f, cd, static_cast<float>(z0), u, 0.0f, 0.0f, 0.0f, static_cast<float>(uw),
                         static_cast<float>(t), 0.0f, uv, uelwc, taub);
  EXPECT_NEAR(taub / (1000.0 * cd * u * u), 2.16918, 5e-4);
  EXPECT_NEAR(uelwc / uv, 2.16918, 5e-4);
}

TEST(FricWaveCurrent, FittedModelsFollowThePublishedForm) {
  // For each fitted model, angle and current strength, the mean stress over
  // tau_c + tau_w equals y(X) of the published coefficients.
  for (const auto& c : kTable9) {
    FRIC_DEF fric;
    fric.iwavcur = c.model;
    FRIC_WAVCUR_INIT(fric);
    for (double phi : {0.0, kPi / 3, kPi / 2}) {
      for (double u : {0.1, 0.5, 1.5}) {
        const double rho = 1025, z0 = 0.001, uw = 0.6, t = 9, h = 4;
        const double fw = c.model == 3 ? fw_soulsby(z0, uw, t)
                                       : FRIC_WAVFRICFAC_INTP(fric, static_cast<float>(z0), static_cast<float>(uw),
                                                              static_cast<float>(t));
        const double cd = c.model == 4 ? FRIC_CURDRAGCOEF_INTP(fric, static_cast<float>(h), static_cast<float>(z0))
                                       : 0.0025;
        const double tc = rho * cd * u * u, tw = 0.5 * rho * fw * uw * uw;
        const double expect = soulsby_y(c, tc / (tc + tw), fw / cd, phi) * (tc + tw);
        float uv, uelwc, taub;
        const float ux = static_cast<float>(u * std::cos(0.3)), vy = static_cast<float>(u * std::sin(0.3));
        const float dir = static_cast<float>(0.3 + phi);
        const float cdarg = c.model == 4 ? static_cast<float>(h) : static_cast<float>(cd);
        switch (c.model) {
          case 3: FRIC_WAVCURMEAN_DATA13(fric, rho, cdarg, z0, ux, vy, 0, 0, uw, t, dir, uv, uelwc, taub); break;
          case 4: FRIC_WAVCURMEAN_HT91(fric, rho, cdarg, z0, ux, vy, 0, 0, uw, t, dir, uv, uelwc, taub); break;
          case 5: FRIC_WAVCURMEAN_F84(fric, rho, cdarg, z0, ux, vy, 0, 0, uw, t, dir, uv, uelwc, taub); break;
          case 6: FRIC_WAVCURMEAN_DSK88(fric, rho, cdarg, z0, ux, vy, 0, 0, uw, t, dir, uv, uelwc, taub); break;
          default: FRIC_WAVCURMEAN_GM79(fric, rho, cdarg, z0, ux, vy, 0, 0, uw, t, dir, uv, uelwc, taub); break;
        }
        EXPECT_NEAR(taub / expect, 1.0, 2e-4) << "model " << c.model << " phi " << phi << " u " << u;
      }
    }
  }
}

TEST(FricWaveCurrent, NoCurrentAndNoWaves) {
  for (int model = 3; model <= 7; ++model) {
    FRIC_DEF fric;
    fric.iwavcur = model;
    FRIC_WAVCUR_INIT(fric);
    float uv, uelwc, taub;
    // No current, waves: taub = tau_c = 0 and uelwc = |U| = 0.
    FRIC_WAVCURMEAN_F84(fric, 1025.0f, 0.003f, 0.001f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 8.0f, 0.0f, uv, uelwc, taub);
    if (model == 5) {
      EXPECT_EQ(taub, 0.0f);
      EXPECT_EQ(uelwc, 0.0f);
    }
    // No waves: the current alone, without the mass-flux correction.
    FRIC_WAVCURMEAN_GM79(fric, 1025.0f, 0.003f, 0.001f, 0.6f, 0.8f, 0.2f, 0.2f, 0.0f, 8.0f, 0.0f, uv, uelwc, taub);
    EXPECT_FLOAT_EQ(uelwc, 1.0f);
    EXPECT_FLOAT_EQ(taub, 1025.0f * 0.003f);
  }
}

TEST(FricWaveCurrent, TableLookups) {
  FRIC_DEF f84;
  f84.iwavcur = 5;
  FRIC_WAVCUR_INIT(f84);
  // A/z0 = 1000 reads the tabulated fw of F84 at 10^3 exactly.
  const float z0 = 0.001f, t = 10.0f;
  const float uw = 1000.0f * z0 * kFricTwoPi / t;
  EXPECT_NEAR(FRIC_WAVFRICFAC_INTP(f84, z0, uw, t), 0.0221f, 1e-6f);
  // A/z0 = 10^6: the last segment extrapolated in ln fw.
  const double ext = std::exp(2 * std::log(0.0056) - std::log(0.0102));
  EXPECT_NEAR(FRIC_WAVFRICFAC_INTP(f84, z0, 1000.0f * uw, t), ext, 1e-6);
  // Small A/z0: capped at 0.3.
  EXPECT_FLOAT_EQ(FRIC_WAVFRICFAC_INTP(f84, z0, 1e-3f * uw, t), 0.3f);
  FRIC_DEF ht91;
  ht91.iwavcur = 4;
  FRIC_WAVCUR_INIT(ht91);
  EXPECT_NEAR(FRIC_CURDRAGCOEF_INTP(ht91, 1.0f, 0.001f), 0.00482f, 1e-7f);
  EXPECT_NEAR(FRIC_CURDRAGCOEF_INTP(ht91, std::pow(10.0f, 3.5f) * 0.001f, 0.001f), std::sqrt(0.00482 * 0.00237),
              1e-7);
}

TEST(FricWaveCurrent, MaximumStress) {
  EXPECT_FLOAT_EQ(FRIC_WAVCURMAX_SOULSBY(2.0f, 1.5f, 0.0f), 3.5f);
  EXPECT_NEAR(FRIC_WAVCURMAX_SOULSBY(2.0f, 1.5f, static_cast<float>(kPi / 2)), 2.5f, 1e-6f);
}

// ---- Walls ------------------------------------------------------------------------

TEST(FricWall, CoefficientAndCaps) {
  EXPECT_NEAR(WALL_COEF(2.0f, 0.01f), 0.0056996, 1e-6);   // (0.4 / ln 200)^2
  EXPECT_NEAR(WALL_COEF(1.0f, 1e-9f), 0.00083827, 1e-7);  // z0 floored at 1e-6 m
  // z0 at or beyond the distance: capped at half of it, (0.4 / ln 2)^2 = 0.33302.
  for (float z0 : {0.5f, 1.0f, 7.0f}) EXPECT_NEAR(WALL_COEF(1.0f, z0), 0.33302, 1e-5) << z0;
  EXPECT_TRUE(std::isfinite(WALL_COEF(0.0f, 0.01f)));
}

TEST(FricWall, GammaViscousLogAndRough) {
  float g = 0.0f;
  // Viscous sublayer: tau/rho = nu U / d.
  WALL_GAMMA(1e-6f, 0.001f, 1e-9f, 0.01f, g);
  EXPECT_NEAR(g, 1e-3f, 1e-6f);
  // Smooth log layer: U/u* = 2.5 ln(d u*/nu) + 5.2, solved here by bisection.
  const double nu = 1e-6, d = 0.5, U = 1.0;
  double lo = 1e-4, hi = 1.0;
  for (int i = 0; i < 200; ++i) {
    const double us = 0.5 * (lo + hi);
    (U / us > 2.5 * std::log(d * us / nu) + 5.2) ? lo = us : hi = us;
  }
  WALL_GAMMA(1e-6f, 0.5f, 1e-9f, 1.0f, g);
  EXPECT_NEAR(g / (lo * lo / U), 1.0, 0.01);
  // Fully rough: the log law of z0, gamma = (0.4 / ln(d/z0))^2 U.
  WALL_GAMMA(1e-6f, 1.0f, 0.01f, 1.0f, g);
  EXPECT_NEAR(g / std::pow(0.4 / std::log(100.0), 2), 1.0, 0.005);
  // A roughness length beyond the distance still gives a finite coefficient.
  WALL_GAMMA(1e-6f, 0.2f, 0.5f, 1.0f, g);
  EXPECT_TRUE(std::isfinite(g));
  EXPECT_GE(g, 0.0f);
}

// ---- Wave boundary layer ------------------------------------------------------------

TEST(FricStreaming, DividedByThePhaseSpeed) {
  // Uw 1 m/s, T 10 s, L 100 m: A = 1.5915 m, fw = 1.39 (A/1.25e-5)^-0.52 = 0.0030794,
  // stress = 0.0637 rho fw Uw^3 / c with c = 10 m/s: 0.020106 Pa.
  const float s = FRIC_STREAMING_STRESS(1025.0f, 0.01f, 1.0f, 10.0f, 100.0f);
  EXPECT_NEAR(s, 0.020106, 2e-5);
  // A stress: doubling the phase speed halves it; the roughness argument is unused.
  EXPECT_NEAR(FRIC_STREAMING_STRESS(1025.0f, 0.01f, 1.0f, 10.0f, 200.0f), 0.5f * s, 1e-7);
  EXPECT_EQ(FRIC_STREAMING_STRESS(1025.0f, 5.0f, 1.0f, 10.0f, 100.0f), s);
  EXPECT_EQ(FRIC_STREAMING_STRESS(1025.0f, 0.01f, 0.0f, 10.0f, 100.0f), 0.0f);
}

TEST(FricWaveFormulas, FactorsSkinAndDirection) {
  // Swart and Nielsen at r = 100 (0.0214 and 0.0285), capped at 0.3 for small r.
  EXPECT_NEAR(FRIC_WAVEFAC_SWART(100.0f), std::exp(5.213 * std::pow(100.0, -0.194) - 5.977), 1e-6);
  EXPECT_NEAR(FRIC_WAVEFAC_NIELSON(100.0f), std::exp(5.5 * std::pow(100.0, -0.2) - 6.3), 1e-6);
  EXPECT_NEAR(FRIC_WAV_FAC_HUYNHTHANH_TEMPERVILLE(1.0f), 0.00278 * std::exp(4.65), 1e-5);
  EXPECT_FLOAT_EQ(FRIC_WAVEFAC_SWART(1e-3f), 0.3f);
  // Relative roughness and wave Reynolds number of A = Uw T / 2 pi.
  EXPECT_NEAR(FRIC_RELROUGHWAVE(0.001f, 1.0f, 2 * kPi), 1.0 / 0.03, 1e-3);
  EXPECT_NEAR(FRIC_WAVEREYNOLDS(1e-6f, 1.0f, 2 * kPi), 1e6, 1.0);
  float ts, ta;
  FRIC_SKIN(1.0f, 0.1f, 1.0f, 0.1f / std::exp(1.0f) / 2, 0.1f / std::exp(1.0f) / 2, ts, ta);
  EXPECT_NEAR(ts, 1.0f, 1e-5f);  // ln(eta/(za + zb)) = 2: the form drag term vanishes
  EXPECT_NEAR(ta, 1.8f, 1e-5f);
  float ex, ey, mag, tx, ty;
  BED_CURRENT_WAVE_STRESS(2.0f, 0.5f, 0.4f, 0.2f, 0.0f, ex, ey, mag, tx, ty);
  EXPECT_NEAR(mag, 0.5f, 1e-6f);
  EXPECT_NEAR(tx, 1.2f, 1e-6f);
  EXPECT_NEAR(ty, 1.6f, 1e-6f);
  BED_CURRENT_WAVE_STRESS(2.0f, 0.3f, 0.1f, 0.3f, 0.1f, ex, ey, mag, tx, ty);
  EXPECT_FLOAT_EQ(mag, 1e-8f);
  EXPECT_EQ(tx, 0.0f);
}
