// The roller solve on a one-dimensional surf zone: 200 x 3 cells of 1 m,
// h = 2 m, waves along +x, D_w = 10 W/m^2, eta_b = 1, beta = 0.1.  The steady
// balance c dE/dx = eta_b D_w - g beta E / c, E = 0 at the first column, has
//   E(x) = E_eq (1 - exp(-x/L)),  E_eq = eta_b D_w c/(g beta),  L = h/beta,
// with c = sqrt(g h) = 4.429 m/s, E_eq = 45.15 J/m^2 and L = 20 m.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>

#include "core/model.h"
#include "roller/rol_fixture.h"
#include "roller/rol_lib.h"
#include "support/run_program.h"

using namespace zeb;

namespace {

constexpr float kH = 2.0f, kDw = 10.0f, kBeta = 0.1f;

double celerity() { return std::sqrt(9.81 * kH); }
double e_eq(double eta_b = 1.0) { return eta_b * kDw * celerity() / (9.81 * kBeta); }

// Solves quietly (the progress goes to the screen and the log).
void solve(Model& m) {
  testing::internal::CaptureStdout();
  ROL_SOLVE(m);
  testing::internal::GetCapturedStdout();
}

// Largest |E - E_eq (1 - exp(-x/L))| / E_eq over the middle row, columns
// 2..last (x from the first column's centre).
double profile_error(const Model& m, int last) {
  const double L = kH / kBeta;
  double worst = 0.0;
  for (int i = 2; i <= last; ++i) {
    const double x = m.wavegrid.xc_wav(i) - m.wavegrid.xc_wav(1);
    const double exact = e_eq() * (1.0 - std::exp(-x / L));
    worst = std::max(worst, std::fabs(m.rol.rolener(i, 2) - exact) / e_eq());
  }
  return worst;
}

}  // namespace

TEST(RolSolve, UpwindReachesTheDiscreteSteadyState) {
  Model m;
  test::roller_grid(m, 200, 3, 1.0f, kH, kDw, 1);
  solve(m);
  ASSERT_FALSE(m.rol.diverged);
  const double c = celerity(), dx = 1.0, gbc = 9.81 * kBeta / c;
  double e = 0.0, worst = 0.0;
  for (int i = 2; i <= 199; ++i) {
    e = (c * e / dx + kDw) / (c / dx + gbc);
    for (int j = 1; j <= 3; ++j)
      worst = std::max(worst, std::fabs(m.rol.rolener(i, j) - e) / e);
  }
  EXPECT_LT(worst, 1e-3) << "largest relative departure from the discrete steady state";
  EXPECT_NEAR(m.rol.rolener(199, 2), e_eq(), 2e-3 * e_eq())
      << "measured " << m.rol.rolener(199, 2) << ", expected E_eq " << e_eq();
  EXPECT_NEAR(e_eq(), 45.15, 0.01);
  // First and last columns are never updated.
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(m.rol.rolener(1, j), 0.0f);
    EXPECT_EQ(m.rol.rolener(200, j), 0.0f);
  }
  // Energy balance: what the waves fed in and the roller did not dissipate
  // leaves through the last updated column, sum (eta_b D_w - D_r) dx = c E.
  double fed = 0.0;
  for (int i = 2; i <= 199; ++i) fed += (kDw - m.rol.roldiss(i, 2)) * dx;
  EXPECT_NEAR(fed, c * m.rol.rolener(199, 2), 0.01 * c * m.rol.rolener(199, 2))
      << "measured " << fed << ", expected " << c * m.rol.rolener(199, 2);
}

TEST(RolSolve, EverySchemeFollowsTheAnalyticProfile) {
  // Truncation errors at two resolutions, dx = 1 m and 0.5 m (L = 20 m),
  // solved to a tight tolerance so that the iteration error does not hide
  // them.  Measured (largest |E - E_exact| / E_eq): upwind 0.0090 and 0.0046
  // (first order); Lax-Wendroff 0.0047 and 0.0023 (first order at steady
  // state: its correction acts as a diffusion 0.5 dtau c^2 with dtau
  // proportional to dx); second-order upwind 0.0015 and 0.0004.  The central
  // differences of Lax-Wendroff see the zero energy of the last column: an
  // oscillating layer over the last five updated columns (10 % two columns
  // before the last), left out of its check.
  struct Case {
    int scheme;
    int last_off;  // the columns before the last that are left out of the check
    double bound;  // at dx = 1 m, relative to E_eq
    double ratio;  // error at 0.5 m over error at 1 m
  };
  const Case cases[] = {{1, 1, 0.010, 0.55}, {2, 6, 0.0052, 0.55}, {3, 1, 0.0017, 0.30}};
  for (const auto& c : cases) {
    double err[2];
    for (int r = 0; r < 2; ++r) {
      const float dx = r == 0 ? 1.0f : 0.5f;
      const int ni = r == 0 ? 200 : 400;
      Model m;
      test::roller_grid(m, ni, 3, dx, kH, kDw, c.scheme);
      m.rol.roltol = 1.0e-7f;
      solve(m);
      ASSERT_FALSE(m.rol.diverged) << "scheme " << c.scheme;
      err[r] = profile_error(m, ni - c.last_off);
    }
    EXPECT_LT(err[0], c.bound) << "scheme " << c.scheme << ": measured " << err[0] << " at dx = 1 m";
    EXPECT_LT(err[1], c.ratio * err[0]) << "scheme " << c.scheme << ": " << err[0] << " at 1 m, " << err[1]
                                        << " at 0.5 m";
  }
}

TEST(RolSolve, DissipationHandedOnAndStresses) {
  // With eta_b = 0.5 half the wave dissipation goes to the roller, which in
  // equilibrium dissipates all of it: the dissipation handed on tends to D_w.
  Model m;
  test::roller_grid(m, 200, 3, 1.0f, kH, kDw, 1);
  m.rol.roleff = 0.5f;
  // A shallow strip on row 3, columns 100..199: no stress at or below h0 = 0.05 m.
  for (int i = 100; i <= 199; ++i) m.flowwavegrid.h_wav(i, 3) = 0.05f;
  solve(m);
  ASSERT_FALSE(m.rol.diverged);
  EXPECT_NEAR(m.wavegrid.wdiss_wav(190, 2), kDw, 1e-3 * kDw) << "measured " << m.wavegrid.wdiss_wav(190, 2);
  // The sweeps stop once the RMS change falls below roltol = 0.001; in the
  // uniform far field a sweep removes 0.5 dx g beta / c^2 = 2.5 % of the
  // error, which leaves about 0.04 J/m^2.
  EXPECT_NEAR(m.rol.rolener(190, 2), e_eq(0.5), 3e-3 * e_eq(0.5)) << "measured " << m.rol.rolener(190, 2);
  // Stress = -(dE/dx)/rho by the centred difference, and the same in the
  // wave forcing, which started at zero.
  for (int i : {5, 20, 60}) {
    const double dedx = (m.rol.rolener(i + 1, 2) - m.rol.rolener(i - 1, 2)) / 2.0;
    EXPECT_NEAR(m.rol.rolstrx(i, 2), -dedx / 1025.0, 1e-6 * std::fabs(dedx) + 1e-9) << i;
    EXPECT_EQ(m.wavegrid.wavestrx_wav(i, 2), m.rol.rolstrx(i, 2));
    EXPECT_EQ(m.rol.rolstry(i, 2), 0.0f);
  }
  EXPECT_LT(m.rol.rolstrx(5, 2), 0.0f);  // rising energy pushes against the waves
  for (int i = 101; i <= 198; ++i) EXPECT_EQ(m.rol.rolstrx(i, 3), 0.0f) << i;
}

TEST(RolSolve, ConvergenceDivergenceAndQuietGrids) {
  // No dissipation: nothing changes, R = 0, and the sweeps stop at 20.
  {
    Model m;
    test::roller_grid(m, 50, 3, 1.0f, kH, 0.0f, 1);
    solve(m);
    EXPECT_EQ(m.rol.nsweep, 20);
    EXPECT_EQ(m.rol.rolres, 0.0f);
    const auto log = test::read_lines(m.run.dgfile);
    EXPECT_GE(test::find_line(log, "*** Starting Roller ****"), 0);
    EXPECT_GE(test::find_line(log, "       1     0.000E+00"), 0);
    EXPECT_GE(test::find_line(log, "      20     0.000E+00"), 0);
    EXPECT_GE(test::find_line(log, "*** Roller Finished ****"), 0);
  }
  // Two columns: no cell is updated.
  {
    Model m;
    test::roller_grid(m, 2, 3, 1.0f, kH, kDw, 3);
    solve(m);
    EXPECT_EQ(m.rol.nsweep, 20);
    EXPECT_EQ(m.rol.rolener(1, 2), 0.0f);
  }
  // Dry cells and cells without waves keep their energy.
  {
    Model m;
    test::roller_grid(m, 50, 3, 1.0f, kH, kDw, 1);
    m.rol.rolener.fill(3.0f);
    m.flowwavegrid.h_wav(10, 1) = 0.01f;  // at hdry
    m.wavegrid.whgt_wav(20, 2) = 1.0e-6f;
    solve(m);
    EXPECT_EQ(m.rol.rolener(10, 1), 3.0f);
    EXPECT_EQ(m.rol.rolener(20, 2), 3.0f);
    EXPECT_NE(m.rol.rolener(10, 2), 3.0f);
  }
}

TEST(RolSolve, DivergentSolveIsUndone) {
  // A negative dissipation coefficient makes the roller grow without bound;
  // a dissipation that is not a number gives no residual at all.  Either way
  // the solve is divergent: the energy and dissipation it started from are
  // restored, the wave dissipation and forcing are left alone, and nothing
  // is written.
  for (int c = 0; c < 2; ++c) {
    Model m;
    test::roller_grid(m, 60, 3, 1.0f, kH, kDw, 1);
    solve(m);  // a good solve first
    ASSERT_FALSE(m.rol.diverged);
    const auto energy = m.rol.rolener;
    const auto diss = m.rol.roldiss;
    m.wavegrid.wdiss_wav.fill(kDw);
    m.wavegrid.wavestrx_wav.fill(0.25f);
    m.waveglobal.ikova = 1;
    m.waveglobal.kovafile = test::test_dir() + "/never.h5";
    if (c == 0) m.rol.roldcoef = -0.1f;
    else m.wavegrid.wdiss_wav(30, 2) = std::numeric_limits<float>::quiet_NaN();
    testing::internal::CaptureStdout();
    ROL_SOLVE(m);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(m.rol.diverged) << c;
    EXPECT_EQ(m.rol.nsweep, c == 0 ? 50 : 1) << c;
    EXPECT_NE(out.find("WARNING: Roller Model Divergent"), std::string::npos) << out;
    EXPECT_NE(out.find("Roller Stresses Ignored"), std::string::npos) << out;
    EXPECT_EQ(m.rol.rolener.storage(), energy.storage()) << c;
    EXPECT_EQ(m.rol.roldiss.storage(), diss.storage()) << c;
    EXPECT_EQ(m.wavegrid.wdiss_wav(10, 2), kDw);
    EXPECT_EQ(m.wavegrid.wavestrx_wav(10, 2), 0.25f);
    EXPECT_FALSE(test::read_file(m.run.dgfile).empty());
    EXPECT_FALSE(std::ifstream(m.waveglobal.kovafile).good());
  }
}
