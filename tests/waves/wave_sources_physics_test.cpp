// Whole marches on synthetic grids (wave_fixture.h) with the sources of the
// column equations: the decay of the height by bottom friction and by a
// muddy bottom against the analytic solution of dH/dx = -beta H^2, growth
// by the wind over a fetch against the fetch-limited growth laws, and the
// spreading of the waves into the shadow of a breakwater.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "steering/wave_oracles.h"
#include "waves/wave_case_fixture.h"
#include "waves/wave_fixture.h"
#include "waves/wave_march.h"

namespace zeb::test {
namespace {

using namespace zeb::wavetest;

constexpr double kG = 9.806;

class SourcesPhysics : public MarchCase {
 protected:
  // Middle row of the grid.
  int mid() { return w().njc / 2 + 1; }
};

// Waves of T = 10 s and H0 = 1 m over a flat bed 2 m deep, normal incidence.
// A dissipation rate D(H) E per unit time with D proportional to H gives
// cg dH/dx = -(D / 2) H, so H = H0 / (1 + beta H0 x):
//   friction (coefficient F):  D = F (w^2 / 2 sqrt(g)) (H / sqrt(h)) / sinh^2(kh),
//                              beta = F w^2 / (4 sqrt(g h) cg sinh^2 kh);
//   mud, imud >= 0 (fm):       D = fm (H / h') 4 w^2 / c^2, h' = h + 0.01 m,
//                              beta' = 2 fm w^2 / (c^2 cg h');
//   mud, imud < 0 (nu):        D = sqrt(2 nu / w) (H / h') cg k^2 / (2kh + sinh 2kh),
//                              beta'' = sqrt(2 nu / w) k^2 / (2 h' (2kh + sinh 2kh)).
// The march takes the height of the column before: the heights converge at
// first order in dx (the differences between dx = 50, 25 and 12.5 m halve).
// The march's wave number comes from the explicit approximation of the
// dispersion relation, 0.5 % short of the exact one at kh = 0.29, which
// makes the friction's beta 1 % larger: the heights are held to 0.5 %.
TEST_F(SourcesPhysics, FrictionAndMudDecayAsOneOverH) {
  const double h = 2.0, om = 2 * kPi / 10.0, k = dispersion_root(kG, om, h), c = om / k;
  const double cg = group_speed(kG, k, h), kh = k * h, sh = std::sinh(kh), hm = h + 0.01;
  const double beta = 0.01 * om * om / (4 * std::sqrt(kG * h) * cg * sh * sh);
  EXPECT_NEAR(beta, 6.162e-4, 0.002e-4) << "the friction table's beta";
  const double xs[] = {250, 500, 1000}, table[] = {0.8665, 0.7645, 0.6187};
  for (int n = 0; n < 3; ++n)
    EXPECT_NEAR(1 / (1 + beta * xs[n]), table[n], 2e-4) << "the friction table at x = " << xs[n];

  struct Case {
    const char* what;
    float fric, fmud;
    int imud;
    double beta;
  } cases[] = {
      {"friction", 0.01f, 0.0f, 0, beta},
      {"mud (imud 0)", 0.0f, 0.1f, 0, 2 * 0.1 * om * om / (c * c * cg * hm)},
      {"mud (imud -1)", 0.0f, 1e-3f, -1, std::sqrt(2 * 1e-3 / om) * k * k / (2 * hm * (2 * kh + std::sinh(2 * kh)))},
  };
  for (const Case& cs : cases) {
    double at1000[3] = {};  // H at x = 1000 m for dx = 50, 25, 12.5 m
    for (int r = 0; r < 3; ++r) {
      WaveFixture f;
      f.dx = 50.0f / static_cast<float>(1 << r);
      f.ni = static_cast<int>(1000.0f / f.dx) + 3;
      f.depth = flat_bottom(static_cast<float>(h));
      f.hs = 1.0f;
      f.fric = cs.fric, f.fmud = cs.fmud, f.imud = cs.imud;
      f.akap = 0.0f;  // nothing spreads the waves
      f.iwvbk = 6;    // and nothing caps them
      march(f);
      for (int n = 0; n < 3; ++n) {
        const int i = static_cast<int>(std::lround(xs[n] / f.dx)) + 1;
        const double exact = 1 / (1 + cs.beta * xs[n]), measured = w().hwp(i, mid());
        EXPECT_NEAR(measured, exact, 0.005 * exact) << cs.what << ", dx " << f.dx << ": H at x = " << xs[n]
                                                    << " m measured " << measured << " expected " << exact;
        if (n == 2) at1000[r] = measured;
      }
    }
    const double order = std::log2((at1000[0] - at1000[1]) / (at1000[1] - at1000[2]));
    EXPECT_NEAR(order, 1.0, 0.15) << cs.what << ": H at 1000 m " << at1000[0] << ", " << at1000[1] << ", "
                                  << at1000[2] << " for dx 50, 25, 12.5 m: order " << order << " expected 1";
  }
}

// Fetch-limited growth in deep water (100 m) under a uniform wind of 10 or
// 20 m/s along the march, no incident waves, 250 m columns, bins of 10
// degrees and 0.02 Hz from 0.06 Hz: Hm0 and Tp of the middle row's spectra
// against the fetch laws
//   g Hm0 / U^2 = 0.0016 (g F / U^2)^(1/2),  U fp / g = 3.5 (g F / U^2)^(-1/3).
// The height grows with the fetch all the way and levels off: over 200 to
// 300 km it grows by less than a tenth of its growth over the first 100 km.
// It never exceeds the fully developed sea, g Hm0 / U^2 = 0.24 (Komen,
// Hasselmann and Hasselmann 1984, the Pierson-Moskowitz limit for the wind
// at 10 m): 2.45 m at 10 m/s, 9.79 m at 20 m/s.
// Columns of 500 m at 20 m/s, without angular diffusion (akap 0), take the
// wind input beyond Cg / dx in the high bins; there the sea grows as steadily
// and reaches the fetch law's height at 20 km (1.445 m) within the band.
TEST_F(SourcesPhysics, FetchLimitedGrowth) {
  auto law_h = [](double U, double F) { return 0.0016 * U * U / kG * std::sqrt(kG * F / (U * U)); };
  auto law_t = [](double U, double F) { return U / (3.5 * kG * std::pow(kG * F / (U * U), -1.0 / 3.0)); };
  struct Case {
    double U, F, h, t;
  } cases[] = {{10, 10e3, 0.511, 2.90}, {10, 50e3, 1.143, 4.95}, {20, 50e3, 2.285, 6.24}};
  for (const Case& c : cases) {
    EXPECT_NEAR(law_h(c.U, c.F), c.h, 1e-3) << "the table's height, U " << c.U << " F " << c.F;
    EXPECT_NEAR(law_t(c.U, c.F), c.t, 1e-2) << "the table's period, U " << c.U << " F " << c.F;
  }
  struct Run {
    float U, dx, akap, fetch;
  } runs[] = {{10.0f, 250.0f, 1.0f, 300e3f}, {20.0f, 250.0f, 1.0f, 50e3f}, {20.0f, 500.0f, 0.0f, 20e3f}};
  for (const Run& run : runs) {
    const float U = run.U, dx = run.dx;
    WaveFixture f;
    f.ndir = 17;
    f.dx = dx;
    f.akap = run.akap;
    f.ni = static_cast<int>(run.fetch / dx) + 3;
    f.depth = flat_bottom(100.0f);
    f.freqs.clear();
    for (int n = 0; n < 28; ++n) f.freqs.push_back(0.06f + 0.02f * static_cast<float>(n));
    f.hs = 0.0f;
    f.wspd = U;
    f.wdir = 0.0f;
    wave_fixture_build(m(), f);
    auto& w = this->w();
    w.koutij.clear();
    for (int i = 1; i <= f.ni; ++i) w.koutij.push_back({i, mid()});
    w.kout = static_cast<int>(w.koutij.size());
    wave_fixture_march(m());
    // Hm0 and Tp of column i from its spectrum E(f, theta).
    const auto& sp = w.march->sptout;
    std::vector<double> hs(f.ni + 1), tp(f.ni + 1);
    for (int i = 1; i <= f.ni; ++i) {
      double e = 0, emax = 0;
      for (int q = 1; q <= w.nfw; ++q) {
        double ef = 0;
        for (int k = 1; k <= w.ndw; ++k) ef += sp(i, q, k) * w.dth;
        e += ef * w.dfw[q - 1];
        if (ef > emax) emax = ef, tp[i] = 1 / w.fw[q - 1];
      }
      hs[i] = 4 * std::sqrt(e);
    }
    auto at = [&](double F) { return static_cast<int>(std::lround(F / dx)) + 1; };
    const std::string what = "U " + std::to_string(U) + " m/s, dx " + std::to_string(dx) + " m";
    if (dx == 250.0f) {
      for (const Case& c : cases) {
        if (c.U != U) continue;
        const int i = at(c.F);
        EXPECT_NEAR(hs[i], c.h, 0.3 * c.h) << what << ", F " << c.F << " m: Hm0 measured " << hs[i] << " expected "
                                            << c.h;
        EXPECT_NEAR(tp[i], c.t, 0.3 * c.t) << what << ", F " << c.F << " m: Tp measured " << tp[i] << " expected "
                                            << c.t;
      }
    } else {
      const double h = law_h(U, run.fetch), measured = hs[at(run.fetch)];
      EXPECT_NEAR(measured, h, 0.3 * h) << what << ", F " << run.fetch << " m: Hm0 measured " << measured
                                        << " expected " << h;
    }
    const double full = 0.24 * U * U / kG;
    for (int i = 3; i <= f.ni; ++i) {
      ASSERT_GE(hs[i], hs[i - 1]) << what << ": Hm0 falls from " << hs[i - 1] << " to " << hs[i] << " at "
                                  << (i - 1) * dx << " m";
      ASSERT_LE(hs[i], full) << what << ": Hm0 " << hs[i] << " at " << (i - 1) * dx
                             << " m beyond full development " << full;
    }
    if (run.fetch >= 300e3f) {
      const double first = hs[at(100e3)] - hs[at(0)], last = hs[at(300e3)] - hs[at(200e3)];
      EXPECT_LT(last, 0.1 * first) << "growth over 200-300 km " << last << " m, over 0-100 km " << first << " m";
    }
  }
}

// A wind field that blows the same everywhere grows the same sea as the
// record's wind, to the last bit: each row takes the field's wind, and the
// wind each column's system meets is that of the last row solved before.
TEST_F(SourcesPhysics, UniformWindFieldGrowsTheRecordsSea) {
  WaveFixture f;
  f.ndir = 17;
  f.dx = 250.0f;
  f.ni = 43;
  f.depth = flat_bottom(100.0f);
  f.freqs.clear();
  for (int n = 0; n < 28; ++n) f.freqs.push_back(0.06f + 0.02f * static_cast<float>(n));
  f.hs = 0.0f;
  f.wspd = 10.0f;
  march(f);
  const WPlane record = w().hwp;
  wave_fixture_build(m(), f);
  auto& w = this->w();
  w.lwindf = 1;
  w.uwnd.fill(f.wspd);
  w.vwnd.fill(0.0f);
  wave_fixture_march(m());
  EXPECT_GT(record(f.ni, mid()), 0.5f) << "the sea grown over 10 km";
  for (int i = 2; i <= f.ni; ++i) ASSERT_EQ(w.hwp(i, mid()), record(i, mid())) << "column " << i;
}

// A breakwater across the march (column 10, rows 1 to 20) in water 10 m
// deep, waves of T = 6 s at normal incidence (bins of 10 degrees).  Beside its end the incoming
// waves are spread over the bins turned towards the shadow, which carry
// energy into it: the shadow (rows 2 to 19, 200 to 400 m behind) holds more
// energy with spreading (akap > 0) than without, the more the larger akap.
// Behind the tip (row 20) the height is about half the incident one, as
// behind a semi-infinite breakwater (K = 0.5 on the shadow line).
TEST_F(SourcesPhysics, WavesEnterTheShadowOfABreakwater) {
  const float akaps[] = {0.0f, 0.5f, 1.0f, 4.0f};
  double shadow[4][2] = {};
  for (int a = 0; a < 4; ++a) {
    WaveFixture f;
    f.ni = 51;
    f.nj = 41;
    f.ndir = 17;
    f.depth = [](int i, int j) { return i == 10 && j <= 20 ? -1.0f : 10.0f; };
    f.freqs = {1.0f / 6.0f};
    f.hs = 0.5f;
    f.akap = akaps[a];
    march(f);
    const auto& w = this->w();
    for (int n = 0; n < 2; ++n) {
      const int i = n == 0 ? 30 : 50;
      for (int j = 2; j <= 19; ++j) shadow[a][n] += std::pow(w.hwp(i, j) / f.hs, 2);
      if (akaps[a] > 0.0f) {
        const double K = w.hwp(i, 20) / f.hs;
        EXPECT_TRUE(K > 0.3 && K < 0.7) << "akap " << akaps[a] << ", " << (i - 10) * 10 << " m behind: K " << K
                                        << " expected 0.3 to 0.7";
      }
    }
  }
  for (int n = 0; n < 2; ++n)
    for (int a = 1; a < 4; ++a)
      EXPECT_GT(shadow[a][n], shadow[a - 1][n]) << (n == 0 ? 200 : 400) << " m behind: shadow energy "
                                                << shadow[a][n] << " with akap " << akaps[a] << ", "
                                                << shadow[a - 1][n] << " with akap " << akaps[a - 1];
}

}  // namespace
}  // namespace zeb::test
