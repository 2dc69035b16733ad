// The wave formula library against independent references: roots of the
// dispersion relation found by bisection, worked numbers, and limits.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/model.h"
#include "core/run_stopped.h"
#include "steering/wave_lib.h"
#include "steering/wave_oracles.h"

using namespace zeb;
using namespace zeb::wavetest;

namespace {

std::unique_ptr<Model> model(float grav = 9.81f) {
  auto m = std::make_unique<Model>();
  m->flow.grav = grav;
  m->flow.rhow = 1025.0f;
  return m;
}

double rel(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

}  // namespace

// Wave number and length with and without a current along the waves, in
// either current component, against the bisection root.
TEST(WaveLib, WaveNumberMatchesDispersionRoot) {
  struct Case {
    double T, h, th, u, v;
    double figure;  // the expected wave number or length where worked out, else 0
    bool length;
  };
  const double half = kPi / 2;
  const Case cases[] = {
      {10, 10, 0, 0, 0, 92.374, true},  {8, 5, 0, 0, 0, 53.082, true},     {10, 10, 0, 1, 0, 0.060648, false},
      {10, 10, 0, -1, 0, 0.077941, false}, {10, 10, half, 0, 1, 0.060648, false}, {10, 10, kPi, 1, 0, 0.077941, false},
      {4, 200, 0, 0, 0, 0, false},      {20, 2, 0, 0, 0, 0, false},        {6, 15, 0.5, 0.8, -0.3, 0, false},
  };
  for (const auto& c : cases) {
    auto m = model();
    const double om = 2 * kPi / c.T;
    const double ut = c.u * std::cos(c.th) + c.v * std::sin(c.th);
    const double root = dispersion_root(9.81, om, c.h, ut);
    const float k = WAVENUMBER(*m, static_cast<float>(om), static_cast<float>(c.th), static_cast<float>(c.h),
                               static_cast<float>(c.u), static_cast<float>(c.v));
    const float len = WAVELENGTH(*m, static_cast<float>(om), static_cast<float>(c.th), static_cast<float>(c.h),
                                 static_cast<float>(c.u), static_cast<float>(c.v));
    SCOPED_TRACE(testing::Message() << "T " << c.T << " h " << c.h << " th " << c.th << " u " << c.u << " v " << c.v);
    EXPECT_LT(rel(k, root), 1e-4) << "k " << k << " expected " << root;
    EXPECT_LT(rel(len, 2 * kPi / root), 1e-4) << "L " << len << " expected " << 2 * kPi / root;
    if (c.figure > 0) {
      const double got = c.length ? len : k;
      EXPECT_LT(rel(got, c.figure), 2e-5) << "measured " << got << " expected " << c.figure;
    }
  }
}

// A current strong enough against the waves drives a Newton step out of
// range: twice the still-water start, silently.
TEST(WaveLib, OpposingCurrentGivesTwiceTheStart) {
  auto m = model();
  const double om = 2 * kPi / 10;
  const double still = dispersion_root(9.81, om, 10.0);
  const float k = WAVENUMBER(*m, static_cast<float>(om), 0.0f, 10.0f, -5.0f, 0.0f);
  int status = -1;
  const float again = wave_number_current(9.81f, static_cast<float>(om), 0.0f, 10.0f, -5.0f, 0.0f, 0.001f, 6, 2.0f,
                                          status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(k, again);
  // Guo's start lies within 1 % of the root.
  EXPECT_LT(rel(k / 2.0, still), 1e-2) << "k/2 " << k / 2.0 << " still-water root " << still;
}

TEST(WaveLib, LinearOrbitalVelocity) {
  const float L85 = static_cast<float>(2 * kPi / dispersion_root(9.81, 2 * kPi / 8, 5.0));
  struct Case {
    float h, H, T, L;
    double expected;
  };
  const Case cases[] = {
      {5, 1, 8, L85, 0.62631},                                           // worked figure
      {5, 4.5, 8, L85, 0.62631 * 3.9},                                   // height capped at 0.78 h = 3.9 m
      {5, 1, 1, L85, 0.62631 * 8 / 2},                                   // period floored at 2 s
      {100, 1, 8, 50, kPi / (8 * std::sinh(10.0))},                     // sinh argument capped at 10
  };
  for (const auto& c : cases) {
    const float uw = WAVEORB_LINEAR(c.h, c.H, c.T, c.L);
    EXPECT_LT(rel(uw, c.expected), 2e-5) << "h " << c.h << " H " << c.H << " T " << c.T << ": measured " << uw
                                         << " expected " << c.expected;
  }
}

TEST(WaveLib, SoulsbyRepresentativeOrbitalVelocity) {
  const float ubr = WAVEORBREP_SS87(9.81f, 5.0f, 1.0f, 8.0f);
  EXPECT_LT(rel(ubr, 0.417828), 1e-5) << "measured " << ubr << " expected 0.417828";
  // Long waves in shallow water: tanh -> tanh(1.34), Ubr -> 0.19 (1 + tanh 1.34) Hs sqrt(g/h).
  const float lw = WAVEORBREP_SS87(9.81f, 1.0f, 1.0f, 1.0e6f);
  const double lexp = 0.19 * (1 + std::tanh(1.34)) * std::sqrt(9.81);
  EXPECT_LT(rel(lw, lexp), 1e-5) << "measured " << lw << " expected " << lexp;
}

// The discrete JONSWAP spectrum holds the energy of its height, and the
// representative velocity is the root of twice the orbital-velocity variance.
TEST(WaveLib, JonswapSpectrumAndOrbitalVelocity) {
  const float Hs = 1.5f, Tp = 10.0f, gamma = 3.3f;
  const float fp = 1.0f / Tp;
  double m0 = 0.0;
  for (int i = 0; i <= 96; ++i) m0 += wave_jonswap_density(Hs, fp, gamma, 0.2f + 0.05f * i) * 0.05 * fp;
  EXPECT_NEAR(4 * std::sqrt(m0) / Hs, 1.000014, 3e-6) << "measured 4 sqrt(m0) / Hs = " << 4 * std::sqrt(m0) / Hs;

  auto m = model();
  const double h = 6.0;
  double su0 = 0.0, su1 = 0.0;
  for (int i = 0; i <= 96; ++i) {
    const double r = 0.2 + 0.05 * i, f = r * fp, om = 2 * kPi * f;
    const double k = dispersion_root(9.81, om, h);
    const double su = std::pow(om / std::sinh(k * h), 2) * wave_jonswap_density(Hs, fp, gamma, static_cast<float>(r));
    su0 += su;
    su1 += su * f;
  }
  float ubr = 0.0f, tmean = 0.0f;
  WAVEORBREP_JONSWAP(*m, Hs, Tp, 0.3f, gamma, static_cast<float>(h), 0.0f, 0.0f, ubr, &tmean);
  const double uexp = std::sqrt(2 * su0 * 0.05 * fp);
  EXPECT_LT(rel(ubr, uexp), 2e-4) << "measured " << ubr << " expected " << uexp;
  EXPECT_LT(rel(tmean, su0 / su1), 2e-4) << "measured " << tmean << " expected " << su0 / su1;
  float ubr2 = 0.0f;
  WAVEORBREP_JONSWAP(*m, Hs, Tp, 0.3f, gamma, static_cast<float>(h), 0.0f, 0.0f, ubr2);
  EXPECT_EQ(ubr2, ubr);
}

TEST(WaveLib, DepthLimitedHeight) {
  const double om = 2 * kPi / 4;
  const float k = static_cast<float>(dispersion_root(9.81, om, 200.0));
  float hmax = -1.0f;
  WAVE_HMAX(200.0f, 0.0f, k, hmax);
  const double steep = hmax / (2 * kPi / k);
  EXPECT_NEAR(steep, 0.14006, 1e-5) << "deep-water Hmax/L measured " << steep << " expected 0.14006";
  WAVE_HMAX(5.0f, 0.3f, 0.0f, hmax);
  EXPECT_EQ(hmax, 0.0f);
  WAVE_HMAX(1.0f, 99.0f, 0.1f, hmax);  // kh 0.1: gamma 0.64; the slope is ignored
  EXPECT_LT(rel(hmax, 0.638874), 1e-5) << "measured " << hmax << " expected 0.638874";
}

// Battjes and Janssen (1978): Hrms 1 m, fp 0.1 Hz.  The rate is D over the
// energy g Hrms^2 / 8, i.e. 2 fp Qb (Hmax/Hrms)^2.
TEST(WaveLib, BattjesJanssenBreaking) {
  struct Case {
    float hmax, hrms;
    double qb;
    int flag;
  };
  const Case cases[] = {{1.0f, 1.0f, 1.0, 1}, {0.8f, 1.0f, 1.0, 1}, {1.2f, 1.0f, 0.466065, 1},
                        {2.0f, 1.0f, 0.0, 0}, {1.0f, 5e-5f, 0.0, 0}};
  for (const auto& c : cases) {
    float qb = -1, d = -1, rate = -1;
    int flag = -1;
    WAVEBREAK_BJ78(c.hmax, c.hrms, 0.1f, qb, d, flag, rate);
    SCOPED_TRACE(testing::Message() << "Hmax " << c.hmax << " Hrms " << c.hrms);
    EXPECT_NEAR(qb, c.qb, 2e-6) << "Qb measured " << qb << " expected " << c.qb;
    EXPECT_EQ(flag, c.flag);
    const double dexp = -9.81 / 4 * 0.1 * c.qb * c.hmax * c.hmax;
    EXPECT_NEAR(d, dexp, 1e-6) << "D measured " << d << " expected " << dexp;
    const double rexp = c.flag ? 2 * 0.1 * c.qb * std::pow(c.hmax / c.hrms, 2) : 0.0;
    EXPECT_NEAR(rate, rexp, 1e-5) << "rate measured " << rate << " expected " << rexp;
  }
}

// Janssen and Battjes (2007): Qb(R) = 1 + 4/(3 sqrt(pi)) (R^3 + 3R/2) exp(-R^2) - erf(R).
TEST(WaveLib, JanssenBattjesBreaking) {
  struct Case {
    float h, hmax, hrms;
    double qb;
  };
  const Case cases[] = {{2.0f, 1.0f, 1.0f, 0.849145}, {2.0f, 2.0f, 1.0f, 0.156236}, {0.0f, 1.0f, 1.0f, 0.849145},
                        {2.0f, 0.1f, 1.0f, 1.0}};
  for (const auto& c : cases) {
    float qb = -1, d = -1, rate = -1;
    int flag = -1;
    WAVEBREAK_JB07(c.h, c.hmax, c.hrms, 0.1f, qb, d, flag, rate);
    SCOPED_TRACE(testing::Message() << "h " << c.h << " R " << c.hmax / c.hrms);
    // The series erf of the maths library is good to 1e-4.
    EXPECT_NEAR(qb, c.qb, 1.5e-4) << "Qb measured " << qb << " expected " << c.qb;
    EXPECT_LE(qb, 1.0f);
    EXPECT_EQ(flag, 1);
    const double dexp = -9.81 * 3 / (8 * std::sqrt(2.0)) * 0.1 * qb * std::pow(c.hrms, 3) / std::max(c.h, 1e-4f);
    EXPECT_LT(rel(d, dexp), 1e-5) << "D measured " << d << " expected " << dexp;
    EXPECT_LT(rel(rate, -d / (9.81 * c.hrms * c.hrms / 8)), 1e-5) << "rate " << rate;
  }
  float qb = -1, d = -1, rate = -1;
  int flag = -1;
  WAVEBREAK_JB07(2.0f, 3.0f, 1.0f, 0.1f, qb, d, flag, rate);  // Qb about 0.003: below the threshold
  EXPECT_EQ(qb, 0.0f);
  EXPECT_EQ(d, 0.0f);
  EXPECT_EQ(rate, 0.0f);
  EXPECT_EQ(flag, 0);
}

// Local breaking dissipation: 0 below Qb = 0.5; rho = 1025, g = 9.81.
TEST(WaveLib, LocalBreakingDissipation) {
  auto m = model();
  struct Case {
    float H;
    double expected;
  };
  const Case cases[] = {{2.0f, 555.2076}, {1.79f, 361.7368}, {1.78f, 0.0}, {0.5f, 0.0}};
  for (const auto& c : cases) {
    const float d = WAVE_DISS(*m, 2.0f, c.H, 8.0f, 34.0f);
    if (c.expected == 0.0) EXPECT_EQ(d, 0.0f) << "H " << c.H;
    else EXPECT_LT(rel(d, c.expected), 1e-5) << "H " << c.H << ": measured " << d << " expected " << c.expected;
  }
}

namespace {

// Complete elliptic integrals K(m), E(m) by the arithmetic-geometric mean.
void elliptic(double m, double& kk, double& ee) {
  double a = 1.0, b = std::sqrt(1.0 - m), c = std::sqrt(m);
  double sum = 0.5 * c * c, pow2 = 0.5;
  for (int n = 0; n < 40 && std::fabs(c) > 1e-16; ++n) {
    c = 0.5 * (a - b);
    const double an = 0.5 * (a + b);
    b = std::sqrt(a * b);
    a = an;
    pow2 *= 2.0;
    sum += pow2 * c * c;
  }
  kk = kPi / (2.0 * a);
  ee = kk * (1.0 - sum);
}

struct Cnoidal {
  double m, L, var;
};
// First-order cnoidal wave: the elliptic parameter m with 16 m K^2 / 3 =
// L^2 H / h^3 and L = T sqrt(g h) sqrt(1 + (H/h)(2/m - 1 - 3E/(mK))), by bisection.
Cnoidal cnoidal_reference(double g, double H, double h, double T) {
  const auto length = [&](double m) {
    double kk, ee;
    elliptic(m, kk, ee);
    return T * std::sqrt(g * h) * std::sqrt(1.0 + H / h * (2.0 / m - 1.0 - 3.0 * ee / (m * kk)));
  };
  const auto gap = [&](double m) {
    double kk, ee;
    elliptic(m, kk, ee);
    const double L = length(m);
    return 16.0 * m * kk * kk / 3.0 - L * L * H / (h * h * h);
  };
  double a = 0.5, b = 1.0 - 1e-13;
  const double ga = gap(a);
  for (int it = 0; it < 200; ++it) {
    const double c = 0.5 * (a + b);
    if ((gap(c) > 0) == (ga > 0)) a = c;
    else b = c;
  }
  const double m = 0.5 * (a + b);
  double kk, ee;
  elliptic(m, kk, ee);
  const double ek = ee / kk;
  const double var = ((3 * m * m - 5 * m + 2 + (4 * m - 2) * ek) / 3 - std::pow(1 - m - ek, 2)) / (m * m);
  return {m, length(m), var};
}

}  // namespace

TEST(WaveLib, CnoidalWave) {
  struct Case {
    float H, h, T;
  };
  const Case cases[] = {{0.3f, 3.0f, 8.0f}, {1.0f, 2.0f, 10.0f}, {0.5f, 4.0f, 12.0f}};
  for (const auto& c : cases) {
    auto m = model();
    float ur = 0, L = 0, cel = 0, var = 0;
    CNOIDAL_SOL(*m, c.H, c.h, c.T, ur, L, cel, var);
    const Cnoidal ref = cnoidal_reference(9.81, c.H, c.h, c.T);
    SCOPED_TRACE(testing::Message() << "H " << c.H << " h " << c.h << " T " << c.T << " m " << ref.m);
    EXPECT_LT(rel(L, ref.L), 2e-3) << "L measured " << L << " expected " << ref.L;
    EXPECT_LT(rel(cel, ref.L / c.T), 2e-3) << "c measured " << cel << " expected " << ref.L / c.T;
    EXPECT_LT(rel(ur, L * L * c.H / std::pow(c.h, 3)), 1e-5) << "Ur " << ur;
    EXPECT_LE(var, 0.125f);
    EXPECT_LT(rel(var, std::min(ref.var, 0.125)), 2e-2) << "variance ratio measured " << var << " expected "
                                                         << ref.var;
  }
  // Small waves in deep water lie outside the cnoidal range: refused.
  auto m = model();
  float ur = 0, L = 0, cel = 0, var = 0;
  EXPECT_THROW(CNOIDAL_SOL(*m, 0.01f, 10.0f, 3.0f, ur, L, cel, var), RunStopped);
}

// WCCG3: the Newton root with g = 9.806, intrinsic frequency and celerities.
TEST(WaveLib, WaveNumberAndCeleritiesOnCurrent) {
  for (double U : {1.0, -1.0, 0.0, 0.5}) {
    auto m = model();
    const double om = 2 * kPi / 4, h = 20.0;
    const double root = dispersion_root(9.806, om, h, U);
    float c = 0, cg = 0, sigma = 0, k = 0;
    WCCG3(*m, 0.0f, static_cast<float>(h), static_cast<float>(U), 0.0f, static_cast<float>(om), c, cg, sigma, k);
    SCOPED_TRACE(testing::Message() << "U " << U);
    EXPECT_LT(rel(k, root), 1e-4) << "k measured " << k << " expected " << root;
    EXPECT_LT(rel(sigma, om - root * U), 1e-4) << "sigma " << sigma;
    EXPECT_LT(rel(c, (om - root * U) / root), 1e-4) << "c " << c;
    const double cgexp = group_speed(9.806, root, h);
    EXPECT_LT(rel(cg, cgexp), 1e-4) << "cg measured " << cg << " expected " << cgexp;
  }
}

TEST(WaveLib, BlockingAndNotANumber) {
  const double om = 2 * kPi / 10;
  const double still = dispersion_root(9.806, om, 10.0);
  auto m = model();
  float c = 0, cg = 0, sigma = 0, k = 0;
  testing::internal::CaptureStdout();
  WCCG3(*m, 0.0f, 10.0f, -5.0f, 0.0f, static_cast<float>(om), c, cg, sigma, k);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("WARNING: Wave blocking detected in wavenumber"), std::string::npos) << out;
  EXPECT_NE(out.find("u="), std::string::npos) << out;
  EXPECT_LT(rel(k / 2.5, still), 1e-2) << "k/2.5 " << k / 2.5 << " still-water root " << still;

  // A current that is not a number: WAVENUMBER reports and goes on with the
  // still-water start; WCCG3 stops the run.
  const float nan = std::nanf("");
  testing::internal::CaptureStdout();
  const float kn = WAVENUMBER(*m, static_cast<float>(om), 0.0f, 10.0f, nan, 0.0f);
  out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("ERROR: Calculated NaN value for wk in wavenumber"), std::string::npos) << out;
  EXPECT_TRUE(std::isfinite(kn));
  EXPECT_LT(rel(kn, dispersion_root(9.81, om, 10.0)), 1e-2) << "measured " << kn;
  testing::internal::CaptureStdout();
  EXPECT_THROW(WCCG3(*m, 0.0f, 10.0f, nan, 0.0f, static_cast<float>(om), c, cg, sigma, k), RunStopped);
  out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("ERROR: Calculated NaN value for wk in wavenumber"), std::string::npos) << out;
}
