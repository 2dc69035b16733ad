// Wave forcing, mass-flux momentum, dissipation and breaking from wave
// fields whose energy varies linearly in space: the stress differences are
// then exact, and the forcing follows from the stress ratios of linear
// theory (a plane wave over 10 m with T = 10 s: Sxx/E = 1.24723, Syy/E = 0.37362).
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/model.h"
#include "derivatives/der_setup.h"
#include "steering/wave_forcing.h"
#include "steering/wave_lib.h"
#include "steering/wave_oracles.h"
#include "waves/wave_wccg.h"

using namespace zeb;
using namespace zeb::wavetest;

namespace {

constexpr float kRho = 1025.0f, kGrav = 9.81f;
constexpr float kDx = 20.0f, kDy = 15.0f;

double rel(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

// A wave grid of ni x nj nodes, spacing kDx, kDy, depth h, no current;
// period T, direction along x, height 1 m.
std::unique_ptr<Model> wave_grid(int ni, int nj, float h, float T = 10.0f) {
  auto mp = std::make_unique<Model>();
  Model& m = *mp;
  m.flow.grav = kGrav;
  m.flow.rhow = kRho;
  auto& wg = m.wavegrid;
  auto& fw = m.flowwavegrid;
  wg.nwi = ni;
  wg.nwj = nj;
  for (auto* a : {&wg.whgt_wav, &wg.wper_wav, &wg.wunitx_wav, &wg.wunity_wav, &wg.wbrk_wav, &wg.wdiss_wav,
                  &wg.wavestrx_wav, &wg.wavestry_wav, &fw.h_wav, &fw.u_wav, &fw.v_wav})
    a->allocate(ni, nj);
  fw.h_wav.fill(h);
  wg.whgt_wav.fill(1.0f);
  wg.wper_wav.fill(T);
  wg.wunitx_wav.fill(1.0f);
  m.rol.dxcw.allocate(ni);
  m.rol.dycw.allocate(nj);
  for (int i = 1; i <= ni; ++i) m.rol.dxcw(i) = (i == 1 || i == ni) ? kDx : 2 * kDx;
  for (int j = 1; j <= nj; ++j) m.rol.dycw(j) = (j == 1 || j == nj) ? kDy : 2 * kDy;
  return mp;
}

// Heights with H^2 = 1 + a s, s the distance along x (or y).
void energy_ramp(Model& m, double a, bool along_y) {
  auto& wg = m.wavegrid;
  for (int j = 1; j <= wg.nwj; ++j)
    for (int i = 1; i <= wg.nwi; ++i) {
      const double s = along_y ? (j - 1) * kDy : (i - 1) * kDx;
      wg.whgt_wav(i, j) = static_cast<float>(std::sqrt(1.0 + a * s));
    }
}

// WCCG's wave number (no current) and the group-to-phase ratio of it.
double wccg_k(float h, float T) {
  float cw, cg, sg, k;
  WCCG(0.0f, h, 0.0f, 0.0f, static_cast<float>(2 * kPi / T), cw, cg, sg, k);
  return k;
}
double ratio_n(double k, double h) { return 0.5 + k * h / std::sinh(2 * k * h); }

}  // namespace

TEST(WaveForcing, UniformFieldGivesNoForcing) {
  auto mp = wave_grid(6, 5, 8.0f);
  Model& m = *mp;
  auto& wg = m.wavegrid;
  wg.wunitx_wav.fill(0.6f);
  wg.wunity_wav.fill(0.8f);
  wg.whgt_wav.fill(1.3f);
  wg.wavestrx_wav.fill(0.25f);
  wg.wavestry_wav.fill(-0.5f);
  STOKES_STRESS(m);
  for (float v : wg.wavestrx_wav) EXPECT_EQ(v, 0.25f);
  for (float v : wg.wavestry_wav) EXPECT_EQ(v, -0.5f);
  WAVE_RAD_STRESS(m);
  for (float v : wg.wavestrx_wav) EXPECT_EQ(v, 0.0f);
  for (float v : wg.wavestry_wav) EXPECT_EQ(v, 0.0f);
  for (int j = 1; j <= 5; ++j)
    for (int i = 1; i <= 6; ++i) {
      wg.wdiss_wav(i, j) = 0.1f * static_cast<float>(i + j) - 0.5f;
      wg.wbrk_wav(i, j) = static_cast<float>((i + j) % 2);
    }
  const auto before = wg.wdiss_wav;
  WAVE_DISSIPATION(m);
  for (int j = 1; j <= 5; ++j)
    for (int i = 1; i <= 6; ++i)
      EXPECT_EQ(wg.wdiss_wav(i, j), std::max(before(i, j), 0.0f) * wg.wbrk_wav(i, j)) << i << "," << j;
}

// Energy growing along x and along y under a wave travelling along x.
TEST(WaveForcing, RadiationStressOfAPlaneWave) {
  const float h = 10.0f, T = 10.0f;
  const double a = 0.01;                      // d(H^2)/ds [1/m]
  const double dEdx = kGrav * a / 16.0;       // dE/ds over rho [m^2/s^2 / m]
  const double kw = wccg_k(h, T);
  const double n = ratio_n(kw, h);
  for (bool along_y : {false, true}) {
    auto mp = wave_grid(9, 6, h, T);
    Model& m = *mp;
    energy_ramp(m, a, along_y);
    WAVE_RAD_STRESS(m);
    const auto& wg = m.wavegrid;
    // Stress ratio seen along the gradient, and the forcing across it.
    const auto& along = along_y ? wg.wavestry_wav : wg.wavestrx_wav;
    const auto& across = along_y ? wg.wavestrx_wav : wg.wavestry_wav;
    const double ratio_wccg = along_y ? n - 0.5 : 2 * n - 0.5;
    const double figure = along_y ? 0.37362 : 1.24723;
    for (int j = 1; j <= 6; ++j)
      for (int i = 1; i <= 9; ++i) {
        const double ratio = -along(i, j) / dEdx;
        ASSERT_LT(rel(ratio, ratio_wccg), 2e-4) << (along_y ? "Syy/E" : "Sxx/E") << " at " << i << "," << j
                                                << ": measured " << ratio << " expected " << ratio_wccg;
        // WCCG's still-water start (within 1 % of the root) moves the ratios by under 0.5 %.
        ASSERT_LT(rel(ratio, figure), 5e-3) << "measured " << ratio << " expected " << figure;
        ASSERT_NEAR(across(i, j), 0.0f, 1e-7);
      }
  }
  // The ratios of the exact root are the figures.
  const double root = dispersion_root(9.81, 2 * kPi / 10, 10.0);
  EXPECT_NEAR(2 * ratio_n(root, 10) - 0.5, 1.24723, 5e-6);
  EXPECT_NEAR(ratio_n(root, 10) - 0.5, 0.37362, 5e-6);
}

// The mass flux U = E/(rho h c) carries momentum h U^2, quadratic in the
// energy: its central difference is exact for an energy linear in x.
TEST(WaveForcing, MassFluxMomentumCorrection) {
  const float h = 4.0f, T = 8.0f;
  const double a = 0.02;
  auto mp = wave_grid(7, 4, h, T);
  Model& m = *mp;
  energy_ramp(m, a, false);
  auto& wg = m.wavegrid;
  wg.wavestrx_wav.fill(0.5f);
  wg.wavestry_wav.fill(0.25f);
  STOKES_STRESS(m);
  const double c = 2 * kPi / wccg_k(h, T) / T;
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 7; ++i) {
      const bool edge = i == 1 || i == 7 || j == 1 || j == 4;
      const double e = kGrav * (1.0 + a * (i - 1) * kDx) / 16.0;  // E / rho
      const double dsxx = 2 * e * (kGrav * a / 16.0) / (h * c * c);
      const double expected = edge ? 0.5 : 0.5 - dsxx;
      EXPECT_NEAR(wg.wavestrx_wav(i, j), expected, 2e-6) << "node " << i << "," << j;
      EXPECT_EQ(wg.wavestry_wav(i, j), 0.25f) << "node " << i << "," << j;
    }
  // Fewer than three columns: nothing changes.
  auto np = wave_grid(2, 5, h, T);
  energy_ramp(*np, a, false);
  np->wavegrid.wavestrx_wav.fill(0.5f);
  STOKES_STRESS(*np);
  for (float v : np->wavegrid.wavestrx_wav) EXPECT_EQ(v, 0.5f);
}

// Energy flux E cg with E linear in x: |div F| = cg dE/dx where breaking is
// flagged, 0 elsewhere; a larger stored dissipation is kept.
TEST(WaveForcing, DissipationFromEnergyFluxDivergence) {
  const float h = 6.0f, T = 9.0f;
  const double a = 0.01;
  auto mp = wave_grid(8, 5, h, T);
  Model& m = *mp;
  energy_ramp(m, a, false);
  auto& wg = m.wavegrid;
  for (int j = 1; j <= 5; ++j)
    for (int i = 1; i <= 8; ++i) wg.wbrk_wav(i, j) = i <= 4 ? 1.0f : 0.0f;
  wg.wdiss_wav(2, 3) = 1.0e4f;
  wg.wdiss_wav(6, 3) = 1.0e4f;
  WAVE_DISSIPATION(m);
  const double k = wccg_k(h, T);
  const double cg = ratio_n(k, h) * 2 * kPi / k / T;
  const double d = cg * kRho * kGrav * a / 16.0;
  for (int j = 1; j <= 5; ++j)
    for (int i = 1; i <= 8; ++i) {
      const double expected = i > 4 ? 0.0 : (i == 2 && j == 3 ? 1.0e4 : d);
      EXPECT_NEAR(wg.wdiss_wav(i, j), expected, 1e-4 * d) << "node " << i << "," << j;
    }
}

// Nodes shallower than 1 cm carry no stress; their neighbours still difference across them.
TEST(WaveForcing, DryNodesCarryNoStress) {
  auto mp = wave_grid(5, 3, 10.0f);
  Model& m = *mp;
  m.flowwavegrid.h_wav(3, 2) = 0.005f;
  WAVE_RAD_STRESS(m);
  const double k = wccg_k(10.0f, 10.0f);
  const double sxx = kGrav / 16.0 * (2 * ratio_n(k, 10.0) - 0.5);  // per unit density, H = 1
  EXPECT_NEAR(m.wavegrid.wavestrx_wav(2, 2), sxx / (2 * kDx), 1e-6);
  EXPECT_NEAR(m.wavegrid.wavestrx_wav(4, 2), -sxx / (2 * kDx), 1e-6);
  EXPECT_NEAR(m.wavegrid.wavestrx_wav(3, 2), 0.0, 1e-7);
}

TEST(WaveForcing, ThreadCountDoesNotMatter) {
  Array<float, 2> fx[2], fy[2], d[2];
  const int saved = omp_get_max_threads();
  const int teams[2] = {1, 4};
  for (int t = 0; t < 2; ++t) {
    omp_set_num_threads(teams[t]);
    auto mp = wave_grid(100, 60, 5.0f);
    Model& m = *mp;
    auto& wg = m.wavegrid;
    for (int j = 1; j <= 60; ++j)
      for (int i = 1; i <= 100; ++i) {
        wg.whgt_wav(i, j) = 1.0f + 0.3f * std::sin(0.2f * i) * std::cos(0.15f * j);
        m.flowwavegrid.h_wav(i, j) = 2.0f + 0.05f * i;
        m.flowwavegrid.u_wav(i, j) = 0.3f * std::cos(0.1f * j);
        wg.wbrk_wav(i, j) = 1.0f;
      }
    WAVE_RAD_STRESS(m);
    WAVE_DISSIPATION(m);
    fx[t] = wg.wavestrx_wav;
    fy[t] = wg.wavestry_wav;
    d[t] = wg.wdiss_wav;
  }
  omp_set_num_threads(saved);
  EXPECT_EQ(fx[0].storage(), fx[1].storage());
  EXPECT_EQ(fy[0].storage(), fy[1].storage());
  EXPECT_EQ(d[0].storage(), d[1].storage());
}

// Breaking per flow cell: the ramp is undone, the height becomes Hrms.
TEST(WaveForcing, BreakingOnFlowCells) {
  Model m;
  m.flow.grav = kGrav;
  const int n = 3;
  m.geo.ncells = m.geo.ncellsD = n;
  m.geo.dzbx.allocate(n);
  m.geo.dzby.allocate(n);
  m.geo.dzbx.fill(-0.02f);
  Array<float> H(n), T(n), dir(n), h(n), u(n), v(n), qb(n), rate(n);
  const float hs[n] = {2.0f, 0.2f, 1.0f}, ts[n] = {8.0f, 6.0f, 10.0f}, ds[n] = {1.5f, 12.0f, 1.6f};
  for (int i = 1; i <= n; ++i) {
    H(i) = hs[i - 1];
    T(i) = ts[i - 1];
    h(i) = ds[i - 1];
    dir(i) = 0.3f;
  }
  m.com.ramp = 1.0f;
  WAVEBREAKING(m, H, T, dir, h, u, v, qb, rate);
  // Cell 1: Hrms 1.414 m exceeds Hmax (k h small: gamma 0.64), all waves break.
  const double k = dispersion_root(9.81, 2 * kPi / 8, 1.5);
  const double hmax = 0.88 / k * std::tanh(0.64 * k * 1.5 / 0.88);
  EXPECT_EQ(qb(1), 1.0f);
  const double rexp = 2 * 0.125 * std::pow(hmax / (2.0 / std::sqrt(2.0)), 2);
  EXPECT_LT(rel(rate(1), rexp), 1e-3) << "rate measured " << rate(1) << " expected " << rexp;
  // Cell 2: a small wave in deep water does not break.
  EXPECT_EQ(qb(2), 0.0f);
  EXPECT_EQ(rate(2), 0.0f);
  // Cell 3: partly breaking.
  EXPECT_GT(qb(3), 0.02f);
  EXPECT_LT(qb(3), 1.0f);

  // Half the height under a quarter ramp, or sqrt(1e-5) of it at the ramp's
  // start, gives the same breaking.
  for (float ramp : {0.25f, 0.0f}) {
    Array<float> Hr(n), qr(n), rr(n);
    const float scale = std::sqrt(std::max(ramp, 1.0e-5f));
    for (int i = 1; i <= n; ++i) Hr(i) = H(i) * scale;
    m.com.ramp = ramp;
    WAVEBREAKING(m, Hr, T, dir, h, u, v, qr, rr);
    for (int i = 1; i <= n; ++i) {
      EXPECT_NEAR(qr(i), qb(i), 1e-5f * std::max(qb(i), 1.0f)) << "ramp " << ramp << " cell " << i;
      EXPECT_NEAR(rr(i), rate(i), 1e-5f * std::max(rate(i), 1.0f)) << "ramp " << ramp << " cell " << i;
    }
  }
}

// Flow cells: the same plane wave from stored wave lengths, with the cell
// derivatives of the wet gradient set; suspect cells in one warning.
TEST(WaveForcing, RadiationStressOnFlowCells) {
  Model m;
  testgrids::build_cartesian(m, std::vector<float>(7, 10.0f), std::vector<float>(6, 10.0f),
                             std::vector<float>(42, 10.0f));
  dertest::prepare(m, 1);
  m.flow.grav = kGrav;
  const auto& geo = m.geo;
  const int nc = geo.ncells, nd = geo.ncellsD;
  m.flow.h.allocate(nd);
  m.flow.h.fill(10.0f);
  auto& w = m.wave;
  for (auto* a : {&w.Whgt, &w.Wlen, &w.wunitx, &w.wunity}) a->allocate(nd);
  const double a = 0.01, L = 2 * kPi / dispersion_root(9.81, 2 * kPi / 10, 10.0);
  for (int i = 1; i <= nd; ++i) {
    w.Whgt(i) = static_cast<float>(std::sqrt(1.0 + a * geo.x(i)));
    w.Wlen(i) = static_cast<float>(L);
    w.wunitx(i) = 1.0f;
  }
  Array<float> fx(nd), fy(nd);
  testing::internal::CaptureStdout();
  WAVE_RAD_STRESS_FL(m, fx, fy);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  const double expected = -1.24723 * kGrav * a / 16.0;
  int interior = 0;
  for (int i = 1; i <= nc; ++i) {
    bool inner = true;
    for (int k = 1; k <= geo.ncface(i); ++k) inner = inner && geo.cell2cell(k, i) <= nc;
    if (!inner) continue;
    ++interior;
    EXPECT_LT(rel(fx(i), expected), 2e-4) << "cell " << i << ": measured " << fx(i) << " expected " << expected;
    EXPECT_NEAR(fy(i), 0.0f, 1e-7) << "cell " << i;
  }
  EXPECT_GT(interior, 10);

  // A huge height on one cell and a wave length that is not a number on another.
  w.Whgt(9) = 300.0f;
  w.Wlen(30) = std::nanf("");
  testing::internal::CaptureStdout();
  WAVE_RAD_STRESS_FL(m, fx, fy);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("WARNING:"), out.rfind("WARNING:")) << "one warning: " << out;
  EXPECT_NE(out.find("WARNING: Wave forcing from radiation stresses"), std::string::npos) << out;
  EXPECT_NE(out.find(", large:"), std::string::npos) << out;
  EXPECT_NE(out.find(", not a number:"), std::string::npos) << out;
  EXPECT_EQ(out.find("Press any key"), std::string::npos) << out;
}
