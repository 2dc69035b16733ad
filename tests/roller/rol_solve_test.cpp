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

namespace {

// The sweeps as the model describes them, column by column and in each
// column row by row, straight from the formulas (divisions included).
void reference_sweeps(const Model& m, int nsweeps, float dtau, Array<float, 2>& E, Array<float, 2>& Dr) {
  const auto& wg = m.wavegrid;
  const auto& fw = m.flowwavegrid;
  const auto& rol = m.rol;
  const int ni = wg.nwi, nj = wg.nwj;
  const float g = m.flow.grav;
  Array<float, 2> c(ni, nj), cx(ni, nj), cy(ni, nj);
  Array<int, 2> wet(ni, nj);
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      wet(i, j) = fw.h_wav(i, j) > m.flow.hdry && wg.whgt_wav(i, j) > 1e-6f;
      c(i, j) = std::sqrt(g * std::max(fw.h_wav(i, j), m.flow.hdry));
      cx(i, j) = c(i, j) * wg.wunitx_wav(i, j) + fw.u_wav(i, j);
      cy(i, j) = c(i, j) * wg.wunity_wav(i, j) + fw.v_wav(i, j);
    }
  const auto& dxcf = rol.dxcf;
  const auto& dxcw = rol.dxcw;
  const auto& dycf = rol.dycf;
  const auto& dycw = rol.dycw;
  for (int k = 0; k < nsweeps; ++k) {
    for (int i = 2; i <= ni - 1; ++i) {
      for (int j = 1; j <= nj; ++j) {
        if (!wet(i, j)) continue;
        auto qx = [&](int ii) { return cx(ii, j) * E(ii, j); };
        auto qy = [&](int jj) { return cy(i, jj) * E(i, jj); };
        auto px = [&](int ii) { return cx(ii, j) * cx(ii, j) * E(ii, j); };
        auto py = [&](int jj) { return cy(i, jj) * cy(i, jj) * E(i, jj); };
        const float ax = cx(i, j), ay = cy(i, j);
        float f1 = 0, f2 = 0;
        auto upwind_y = [&] {
          if (ay > 0 && j > 1) return (qy(j) - qy(j - 1)) / dycf(j);
          if (ay <= 0 && j < nj) return (qy(j + 1) - qy(j)) / dycf(j + 1);
          return 0.0f;
        };
        if (rol.rolscheme == 1) {
          f1 = ax > 0 ? (qx(i) - qx(i - 1)) / dxcf(i) : ax < 0 ? (qx(i + 1) - qx(i)) / dxcf(i + 1) : 0.0f;
          f2 = upwind_y();
        } else if (rol.rolscheme == 2) {
          f1 = (qx(i + 1) - qx(i - 1)) / dxcw(i) -
               0.5f * dtau * (px(i + 1) - 2 * px(i) + px(i - 1)) / (dxcf(i + 1) * dxcf(i));
          f2 = (j > 1 && j < nj) ? (qy(j + 1) - qy(j - 1)) / dycw(j) -
                                       0.5f * dtau * (py(j + 1) - 2 * py(j) + py(j - 1)) / (dycf(j + 1) * dycf(j))
                                 : upwind_y();
        } else {
          if (ax > 0) f1 = i == 2 ? (qx(i) - qx(i - 1)) / dxcf(i) : (3 * qx(i) - 4 * qx(i - 1) + qx(i - 2)) / (2 * dxcf(i));
          else f1 = i == ni - 1 ? (qx(i + 1) - qx(i)) / dxcf(i + 1) : (4 * qx(i + 1) - 3 * qx(i) - qx(i + 2)) / (2 * dxcf(i));
          if (ay > 0) f2 = j == 1 ? 0 : j == 2 ? (qy(j) - qy(j - 1)) / dycf(j) : (3 * qy(j) - 4 * qy(j - 1) + qy(j - 2)) / (2 * dycf(j));
          else f2 = j == nj ? 0 : j == nj - 1 ? (qy(j + 1) - qy(j)) / dycf(j + 1) : (4 * qy(j + 1) - 3 * qy(j) - qy(j + 2)) / (2 * dycf(j));
        }
        const float d = g * rol.roldcoef * E(i, j) / c(i, j);
        Dr(i, j) = d;
        const float de = dtau * (-(f1 + f2) - d + rol.roleff * wg.wdiss_wav(i, j));
        E(i, j) = std::max(E(i, j) + de, 0.0f);
      }
    }
  }
}

}  // namespace

TEST(RolSolve, SweepOrderOfTheModel) {
  // A 2-D grid with uneven columns, waves and currents turning through every
  // direction, dry cells and starting energy: 20 sweeps (the least a solve
  // makes) of every scheme against the column-by-column reference.
  for (int scheme : {1, 2, 3}) {
    Model m;
    const int ni = 15, nj = 11;
    test::roller_grid(m, ni, nj, 1.0f, 1.5f, 5.0f, scheme);
    auto& wg = m.wavegrid;
    auto& fw = m.flowwavegrid;
    float x = 0.0f;
    for (int i = 1; i <= ni; ++i) {
      const float dx = 1.0f + 0.25f * static_cast<float>(i % 3);
      wg.xc_wav(i) = x + 0.5f * dx;
      x += dx;
    }
    for (int j = 1; j <= nj; ++j) wg.yc_wav(j) = 1.5f * (static_cast<float>(j) - 0.5f);
    ROL_INIT(m);
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i) {
        const float th = 0.7f * static_cast<float>(i) - 0.45f * static_cast<float>(j);
        wg.wunitx_wav(i, j) = std::cos(th);
        wg.wunity_wav(i, j) = std::sin(th);
        fw.u_wav(i, j) = 0.3f * std::sin(static_cast<float>(j));
        fw.v_wav(i, j) = -0.2f * std::cos(static_cast<float>(i));
        fw.h_wav(i, j) = 1.5f + 0.05f * static_cast<float>(i);
        wg.wdiss_wav(i, j) = 5.0f + static_cast<float>((i * j) % 7);
        m.rol.rolener(i, j) = 10.0f + static_cast<float>((7 * i + 3 * j) % 5);
      }
    fw.h_wav(6, 4) = 0.005f;   // dry
    wg.whgt_wav(9, 8) = 0.0f;  // no waves
    m.rol.roltol = 1.0e9f;     // stop at sweep 20
    Array<float, 2> E = m.rol.rolener, Dr = m.rol.roldiss;
    const Array<float, 2> dw = wg.wdiss_wav;
    solve(m);
    ASSERT_FALSE(m.rol.diverged);
    ASSERT_EQ(m.rol.nsweep, 20);
    wg.wdiss_wav = dw;  // as the sweeps saw it (the solve hands on its own)
    reference_sweeps(m, 20, m.rol.roldtau, E, Dr);
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i) {
        EXPECT_NEAR(m.rol.rolener(i, j), E(i, j), 1e-4f * std::fabs(E(i, j)) + 1e-5f)
            << "scheme " << scheme << " cell " << i << "," << j;
        EXPECT_NEAR(m.rol.roldiss(i, j), Dr(i, j), 1e-4f * std::fabs(Dr(i, j)) + 1e-5f)
            << "scheme " << scheme << " cell " << i << "," << j;
      }
  }
}
