// Whole marches on synthetic grids (wave_fixture.h) against linear wave
// theory, read along the middle row: shoaling on a plane beach (energy flux
// E cg conserved), Snell's law with shoaling, wave action on a current
// (E (cg + U) / sigma conserved), side walls that reflect everything, the
// progress lines and the independence of the thread count.
#include <gtest/gtest.h>
#include <omp.h>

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

class MarchPhysics : public MarchCase {
 protected:
  // The column of a plane beach whose centre lies at depth h.
  static int column_at(float h0, float slope, float dx, float h) {
    return static_cast<int>(std::lround((h0 - h) / (slope * dx))) + 1;
  }
};

// Shoaling at normal incidence, T = 10 s, on a 1:100 beach: H/H0 =
// sqrt(cg0 / cg) with H0 the deep-water height (the table), the first
// column's height standing for sqrt(cg0 / cg(h0)) H0.  From 24 m the march
// runs column by column; from 50 m it crosses the water deeper than 25 m in
// steps of several columns (up to 250 m), whose waves enter through the face
// of the column solved last, so the shoaling over the columns stepped across
// is kept.
TEST_F(MarchPhysics, LinearShoalingOnAPlaneBeach) {
  const double om = 2 * kPi / 10.0, cg0 = kG / (2 * om);
  auto ks = [&](double h) { return std::sqrt(cg0 / group_speed(kG, dispersion_root(kG, om, h), h)); };
  EXPECT_NEAR(ks(50.0), 0.9554, 1e-3) << "the table at 50 m";
  struct Case {
    float h, ratio;
  } cases[] = {{20, 0.9174f}, {10, 0.9835f}, {5, 1.1107f}, {2, 1.3545f}, {1, 1.5946f}};
  for (const float h0 : {24.0f, 50.0f}) {
    WaveFixture f;
    f.dx = 5.0f;
    f.ni = column_at(h0, 0.01f, 5.0f, 0.6f);  // down to 0.6 m
    f.depth = plane_beach(h0, 0.01f, 5.0f);
    march(f);
    const auto& w = this->w();
    const int mid = w.njc / 2 + 1;
    for (const Case& c : cases) {
      EXPECT_NEAR(ks(c.h), c.ratio, 1e-3) << "the table at " << c.h << " m";
      const int i = column_at(h0, 0.01f, 5.0f, c.h);
      const double measured = w.hwp(i, mid) / f.hs * ks(h0);
      EXPECT_NEAR(measured, c.ratio, 0.01 * c.ratio) << "from " << h0 << " m, h " << c.h << " m (column " << i
                                                      << "): H/H0 measured " << measured << " expected " << c.ratio;
      EXPECT_NEAR(w.dirw(i, mid), 0.0f, 1e-3f) << "normal incidence stays normal";
      EXPECT_EQ(w.ibrw(i, mid), 0);
    }
    // The energy flux H^2 cg of every column against the first's.
    double worst = 0.0;
    int iworst = 1;
    for (int i = 1; i <= w.nic - 2; ++i) {
      const double flux = std::pow(w.hwp(i, mid) / f.hs * ks(h0) / ks(w.dloc(i, mid)), 2);
      if (std::fabs(flux - 1) > worst) worst = std::fabs(flux - 1), iworst = i;
    }
    EXPECT_LT(worst, 0.02) << "from " << h0 << " m: energy flux off by " << worst << " at column " << iworst;
  }
}

// Snell over straight parallel contours of a 1:100 beach (5 degree bins),
// read below 25 m: sin(theta) / c constant and H/Hs = sqrt(cg_s cos theta_s
// / (cg cos theta)) from the start s.  From 24 m the march runs column by
// column on 5 m cells.  From 50 m, 30 degrees (the worked table), the water
// deeper than 25 m is laid out in 130 m columns, which the march crosses one
// at a time (two would exceed 250 m), then 5 m cells: steps of several
// columns turn the waves by the rate of the column solved last only, so on
// 5 m cells throughout they would under-refract beyond 25 m.
TEST_F(MarchPhysics, SnellRefractionAndShoaling) {
  struct Start {
    float h0, dir;
    int wide;  // leading 130 m columns
    float table[4][2];  // worked direction [deg] and H/Hs at 20, 10, 5, 2 m (0: none)
  } starts[] = {{24.0f, 25.0f, 0, {}},
                {50.0f, 30.0f, 20, {{23.62f, 0.9336f}, {17.78f, 0.9817f}, {12.93f, 1.0958f}, {8.31f, 1.3263f}}}};
  const double om = 2 * kPi / 10.0;
  for (const Start& s : starts) {
    WaveFixture f;
    f.dx = 5.0f;
    f.dxs.assign(static_cast<std::size_t>(s.wide), 130.0f);
    std::vector<double> x{0.0};  // cell centres from the first
    for (;;) {
      const double width = x.size() < f.dxs.size() ? f.dxs[x.size()] : f.dx;
      const double prev = x.size() - 1 < f.dxs.size() ? f.dxs[x.size() - 1] : f.dx;
      if (s.h0 - 0.01 * x.back() < 0.6) break;  // down to 0.6 m
      x.push_back(x.back() + 0.5 * (prev + width));
    }
    f.ni = static_cast<int>(x.size());
    f.depth = [&x, h0 = s.h0](int i, int) { return h0 - 0.01f * static_cast<float>(x[i - 1]); };
    f.dir = s.dir;
    march(f);
    const auto& w = this->w();
    const int mid = w.njc / 2 + 1;
    const double th0 = s.dir * kPi / 180.0;
    const double k0 = dispersion_root(kG, om, s.h0), cg0 = group_speed(kG, k0, s.h0);
    const float half_bin = 0.5f * 180.0f / static_cast<float>(f.ndir + 1);
    const float depths[] = {20.0f, 10.0f, 5.0f, 2.0f};
    for (int n = 0; n < 4; ++n) {
      const float h = depths[n];
      const double k = dispersion_root(kG, om, h);
      const double th = std::asin(std::sin(th0) * k0 / k);  // sin(theta) / c = sin(theta) k / om
      const double ratio = std::sqrt(cg0 * std::cos(th0) / (group_speed(kG, k, h) * std::cos(th)));
      const double dir = th * 180.0 / kPi;
      if (s.table[n][0] > 0.0f) {
        EXPECT_NEAR(dir, s.table[n][0], 0.01) << "the table's direction at " << h << " m";
        EXPECT_NEAR(ratio, s.table[n][1], 1e-3) << "the table's height at " << h << " m";
      }
      int i = 1;
      while (i < f.ni && s.h0 - 0.01 * x[i] >= h) ++i;  // the first column at most h deep
      EXPECT_NEAR(w.dirw(i, mid), dir, half_bin) << "from " << s.h0 << " m, h " << h << " m: direction measured "
                                                  << w.dirw(i, mid) << " expected " << dir;
      const double measured = w.hwp(i, mid) / f.hs;
      EXPECT_NEAR(measured, ratio, 0.03 * ratio) << "from " << s.h0 << " m, h " << h << " m: H/Hs measured "
                                                  << measured << " expected " << ratio;
    }
  }
}

// Wave action on a following or opposing current, h = 20 m, T = 4 s: the
// waves enter still water and meet the current from column 10 on.
TEST_F(MarchPhysics, WaveActionOnACurrent) {
  struct Case {
    float U, ratio;
  } cases[] = {{0.5f, 0.8675f}, {1.0f, 0.7732f}, {-0.5f, 1.2078f}, {-1.0f, 1.6158f}};
  for (const Case& c : cases) {
    WaveFixture f;
    f.ni = 40;
    f.depth = flat_bottom(20.0f);
    f.freqs = {0.25f};
    f.u = c.U;
    f.ucol = 10;
    march(f);
    const auto& w = this->w();
    const int mid = w.njc / 2 + 1;
    const double measured = w.hwp(30, mid) / f.hs;
    EXPECT_NEAR(measured, c.ratio, 0.02 * c.ratio) << "U " << c.U << " m/s: H/H0 measured " << measured
                                                    << " expected " << c.ratio;
  }
}

// A channel 200 m wide between dry banks whose walls reflect everything:
// the energy flux along the march, sum of E cg cos(theta) over the rows and
// bins of a column (cg constant on the flat bottom), read from the spectra
// of selected cells, stays within a few per cent over 400 m (the waves meet
// each wall about once; the cells beside a bank see its slope in their
// corner depths and turn part of the energy away); walls that absorb lose it.
// No diffraction: its angular diffusion widens the spectrum and so lowers
// the flux along the march by itself.
TEST_F(MarchPhysics, ReflectingSideWallsKeepTheFlux) {
  double kept[2];
  for (int reflect = 0; reflect <= 1; ++reflect) {
    WaveFixture f;
    f.ni = 60;
    f.nj = 22;
    f.depth = [](int, int j) { return j == 1 || j == 22 ? -1.0f : 10.0f; };
    f.freqs = {0.125f};
    f.dir = 20.0f;
    f.iark = 1;
    f.ark = reflect ? 1.0f : 0.0f;
    f.akap = 0.0f;  // no angular diffusion: the walls alone turn the waves
    wave_fixture_build(m(), f);
    auto& w = this->w();
    w.koutij.clear();
    for (int i = 1; i <= 60; ++i)
      for (int j = 2; j <= 21; ++j) w.koutij.push_back({i, j});
    w.kout = static_cast<int>(w.koutij.size());
    wave_fixture_march(m());
    const auto& sp = w.march->sptout;
    auto flux = [&](int i) {
      double s = 0.0;
      for (int j = 2; j <= 21; ++j)
        for (int k = 1; k <= w.ndw; ++k) s += double(sp((i - 1) * 20 + j - 1, 1, k)) * w.cthb[k - 1];
      return s;
    };
    kept[reflect] = flux(60) / flux(1);
    if (reflect) {
      double worst = 0.0;
      int iworst = 1;
      for (int i = 2; i <= 40; ++i)
        if (std::fabs(flux(i) / flux(1) - 1) > worst) worst = std::fabs(flux(i) / flux(1) - 1), iworst = i;
      EXPECT_LT(worst, 0.05) << "flux off by " << worst << " at column " << iworst;
    }
  }
  EXPECT_LT(kept[0], 0.8 * kept[1]) << "absorbing walls keep " << kept[0] << ", reflecting walls " << kept[1];
}

// Every column gets its progress lines, also inside multi-column steps; the
// second half-plane pass calls its height the seaward one.
TEST_F(MarchPhysics, ProgressLines) {
  WaveFixture f;
  f.ni = 30;
  f.depth = flat_bottom(40.0f);
  std::string screen = march(f);
  for (int j = 1; j <= 30; ++j) EXPECT_NE(screen.find("Column " + std::to_string(j) + "\n"), std::string::npos) << j;
  EXPECT_NE(screen.find("Column 1\nAverage wave height =     0.1000\n"), std::string::npos) << screen.substr(0, 200);
  wave_fixture_build(m(), f);
  w().ipass = 2;
  screen = wave_fixture_march(m());
  EXPECT_NE(screen.find("Column 1\nSeaward wave height =     0.1000\n"), std::string::npos) << screen.substr(0, 200);
  EXPECT_EQ(screen.find("Average wave height"), std::string::npos);
}

// The bits of a march do not depend on the thread count (the option iproc
// and the team following it, as a run sets them): the frequency bins of a
// column are shared among the threads, each solved whole by one thread, or,
// with fewer bins than half the team, the rows of each bin are; either way
// with the serial relaxation and the parallel one, each system solved on its
// bin's thread (a column of 121 rows is a system large enough for a team).
// Heights, periods, directions and the screen agree.
TEST_F(MarchPhysics, ThreadCountDoesNotChangeTheResult) {
  const std::vector<float> several = {0.07f, 0.08f, 0.1f, 0.12f, 0.14f, 0.17f}, one = {0.1f};
  for (int isolv : {0, 2})
    for (const auto* freqs : {&several, &one}) {
      WaveFixture f;
      f.ni = 60;
      f.nj = 121;
      f.depth = plane_beach(12.0f, 0.1f, 10.0f);
      f.freqs = *freqs;
      f.dir = 20.0f;
      f.isolv = isolv;
      WPlane ref[3];
      std::string screen0;
      for (int team : {1, 4, 8}) {
        f.iproc = team;
        const int before = omp_get_max_threads();
        omp_set_num_threads(team);
        const std::string screen = march(f);
        omp_set_num_threads(before);
        const WPlane* got[3] = {&w().hwp, &w().tpw, &w().dirw};
        if (team == 1) {
          for (int p = 0; p < 3; ++p) ref[p] = *got[p];
          screen0 = screen;
          continue;
        }
        int cells = 0;
        for (int p = 0; p < 3; ++p)
          for (int j = 1; j <= f.nj; ++j)
            for (int i = 1; i <= f.ni; ++i) cells += (*got[p])(i, j) != ref[p](i, j);
        EXPECT_EQ(cells, 0) << "isolv " << isolv << ", " << freqs->size() << " bins, " << team
                            << " threads: values that differ from one thread's";
        EXPECT_EQ(screen, screen0) << "isolv " << isolv << ", " << team << " threads";
      }
    }
}

}  // namespace
}  // namespace zeb::test
