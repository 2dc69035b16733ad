// The Lund-DRUX point formula: grain numbers against worked values, the wave
// length against the exact linear dispersion relation, and the limits that
// the formulations rely on (no transport in still water, bed load along the
// wave-current angle).
#include <gtest/gtest.h>

#include <cmath>

#include "explicit/exp_sed.h"

namespace zeb {
namespace {

constexpr double kG = 9.81, kRhow = 1025.0, kRhos = 2650.0;

// Wave length of period T in depth h from g k tanh(k h) = (2 pi/T)^2 by Newton.
double exact_length(double T, double h) {
  const double w = 2.0 * M_PI / T;
  double k = w * w / kG;
  for (int it = 0; it < 60; ++it) {
    const double th = std::tanh(k * h);
    k -= (kG * k * th - w * w) / (kG * th + kG * k * h * (1.0 - th * th));
  }
  return 2.0 * M_PI / k;
}

struct Out {
  double qb = 0, qs = 0, Fs = -1, cR = 0, ws = 0, usc = 0, usw = 0, taucr = 0, tms = 0, tmaxs = 0, eps = 0, fc = 0,
         fw = 0;
};
Out lund(double H, double T, double U, double h, double d50, double phi, double nu = 1e-6, double Db = 0.0) {
  Out o;
  LUNDDRUX_(kG, H, T, Db, U, h, d50, phi, nu, kRhow, kRhos, o.qb, o.qs, 1, o.Fs, o.cR, o.ws, o.usc, o.usw, o.taucr,
            o.tms, o.tmaxs, o.eps, o.fc, o.fw);
  return o;
}

TEST(ExpLundDrux, GrainOfTwoTenthsMillimetre) {
  const double d50 = 2e-4;
  const double dstar = lund_dstar(kG, 1e-6, kRhow, kRhos, d50);
  EXPECT_NEAR(dstar, 4.9922, 4.9922e-4) << "D* measured " << dstar << ", expected 4.9922";
  const Out o = lund(0.0, 0.0, 0.5, 2.0, d50, 0.0);
  const double theta = o.taucr / ((kRhos - kRhow) * kG * d50);
  EXPECT_NEAR(theta, 0.048140, 0.048140e-4) << "theta_cr measured " << theta << ", expected 0.048140";
  EXPECT_NEAR(o.ws, 0.025311, 0.025311e-4) << "fall speed measured " << o.ws << ", expected 0.025311 m/s";
  EXPECT_DOUBLE_EQ(lund_theta_cr(0.0), 0.3) << "theta_cr of D* = 0";
}

TEST(ExpLundDrux, HuntLengthFollowsExactDispersion) {
  double L, n, cg;
  DISPD(kG, 8.0, 5.0, L, n, cg);
  EXPECT_NEAR(L, 53.08, 53.08e-4) << "L(T 8 s, h 5 m) measured " << L << ", expected 53.08 m";
  // Shallow to intermediate water, kh up to about 3.
  const double cases[][2] = {{8, 5}, {8, 0.5}, {12, 2}, {2, 10}, {8, 20}, {6, 15}, {8, 50}, {4, 50}};
  for (const auto& c : cases) {
    DISPD(kG, c[0], c[1], L, n, cg);
    const double Le = exact_length(c[0], c[1]);
    EXPECT_LE(std::fabs(L - Le) / Le, 6e-5) << "T " << c[0] << " s, h " << c[1] << " m: L measured " << L
                                            << ", exact " << Le;
    const double kh2 = 4.0 * M_PI * c[1] / Le;
    const double ne = kh2 < 15.0 ? 0.5 * (1.0 + kh2 / std::sinh(kh2)) : 0.5;
    EXPECT_NEAR(cg, ne * Le / c[0], 1e-4 * ne * Le / c[0]) << "group speed, T " << c[0] << " s, h " << c[1] << " m";
  }
}

TEST(ExpLundDrux, StillWaterWithoutWavesMovesNothing) {
  const double h = 1.5;
  const Out o = lund(0.0, 0.0, 1e-10 / h, h, 2e-4, 0.0);
  EXPECT_EQ(o.qb, 0.0) << "bed load in still water";
  EXPECT_EQ(o.qs, 0.0) << "suspended load in still water";
  EXPECT_EQ(o.cR, 0.0) << "reference concentration in still water";
  EXPECT_EQ(o.fw, 0.0) << "wave friction without waves";
  EXPECT_GE(o.eps, 1e-6) << "diffusivity floor";
}

TEST(ExpLundDrux, CurrentAloneTransportsAndWavesAddToIt) {
  const double d50 = 2e-4, h = 2.0;
  const Out c = lund(0.0, 0.0, 1.0, h, d50, 0.0);
  EXPECT_GT(c.qb, 0.0);
  EXPECT_GT(c.qs, 0.0);
  // The suspended load is U cR times the profile depth (eps/ws)(1 - exp(-ws h/eps)).
  const double Fs = (c.eps / c.ws) * (1.0 - std::exp(-c.ws * h / c.eps));
  EXPECT_NEAR(c.Fs, Fs, 1e-12 * Fs) << "profile depth";
  EXPECT_NEAR(c.qs, 1.0 * c.cR * Fs, 1e-12 * c.qs) << "suspended load";
  // Without waves the mean and maximum combined skin stresses are the current's.
  EXPECT_NEAR(c.tms, c.tmaxs, 1e-12 * c.tms);
  // Waves along the current stir more than waves across it.
  const Out along = lund(1.0, 8.0, 1.0, h, d50, 0.0);
  const Out across = lund(1.0, 8.0, 1.0, h, d50, M_PI / 2.0);
  EXPECT_GT(along.qb, across.qb) << "bed load: along " << along.qb << ", across " << across.qb;
  EXPECT_GT(across.qb, c.qb) << "bed load: waves across " << across.qb << ", current alone " << c.qb;
  EXPECT_GT(along.usw, 0.0);
}

}  // namespace
}  // namespace zeb
