// Nested boundary spectra: averaging of the points' spectra, the boundary
// factors by distance and the turn of the spectrum for the child grid.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "waves/wave_case_fixture.h"
#include "waves/wave_nest.h"
#include "waves/wave_prep_fixture.h"

namespace zeb::test {
namespace {

float total(const std::array<float, 50>& e) { return std::accumulate(e.begin(), e.end(), 0.0f); }

// A turn by a whole number of bins moves every bin exactly and keeps the
// energy away from the end bins; at the ends the end bins gather it.
TEST(WaveTurnBins, WholeTurnsKeepTheEnergy) {
  struct Case {
    float v;
    int from, to;
  };
  for (const Case c : {Case{2.0f, 10, 12}, Case{-3.0f, 10, 7}, Case{9.0f, 30, 35}, Case{-20.0f, 10, 1}}) {
    std::array<float, 50> e{};
    e[c.from - 1] = 2.0f;
    e[c.from] = 1.0f;  // the bin after it
    wave_turn_bins(e, 1, 35, c.v);
    EXPECT_FLOAT_EQ(total(e), 3.0f) << "turn " << c.v;
    if (c.to != 35 && c.to != 1) {
      EXPECT_EQ(e[c.to - 1], 2.0f);
      EXPECT_EQ(e[c.to], 1.0f);
    } else {
      EXPECT_EQ(e[c.to - 1], 3.0f) << "turn " << c.v;
    }
  }
}

// v = 1.5 on a uniform spectrum of 35 bins: one bin up (bin 35 gathers 2),
// then half a bin up; half of bin 35's 2 leaves the range.
TEST(WaveTurnBins, FractionalTurnDropsWhatLeavesTheRange) {
  std::array<float, 50> e{};
  for (int d = 0; d < 35; ++d) e[d] = 1.0f;
  wave_turn_bins(e, 1, 35, 1.5f);
  EXPECT_FLOAT_EQ(total(e), 34.0f);
  EXPECT_FLOAT_EQ(e[0], 0.0f);
  EXPECT_FLOAT_EQ(e[1], 0.5f);
  EXPECT_FLOAT_EQ(e[34], 1.5f);
}

class Nest : public WaveCase {
 protected:
  // A boundary column of 6 rows of 10 m (rows at y = 5, 15, ... 55) and n
  // points on it; point p's spectrum is 2p - 1 times the first one's.
  void points(const std::vector<float>& y, const std::vector<float>& h) {
    auto& w = m().waveglobal;
    prep_grid(w, 3, 6, 10.0f);
    prep_spectrum(w, 4, 0.08f, 0.02f, 35);
    w.ibnd = 1;
    w.x0w = {0.0f, 0.0f, 0.0f};
    w.cosaw = 1.0f;
    w.sinaw = 0.0f;
    w.dth = static_cast<float>(M_PI / 36.0);
    for (int d = 1; d <= 35; ++d) {
      w.thb[d - 1] = static_cast<float>(d) * w.dth - w.pio2;
      w.cthb[d - 1] = std::cos(w.thb[d - 1]);
      w.sthb[d - 1] = std::sin(w.thb[d - 1]);
    }
    const int n = static_cast<int>(y.size());
    w.nspcur = n;
    w.enst.allocate(4, 35, n);
    w.xnst.assign(n, 0.0f);
    w.ynst = y;
    w.hnst = h;
    w.hdnst.assign(n, WaveNestHead{});
    for (int p = 1; p <= n; ++p) {
      w.hdnst[p - 1] = {1.0, 8, 2.0f * p, 0.12f - 0.01f * p, 0.1f * p};
      for (int k = 1; k <= 4; ++k)
        for (int d = 16; d <= 20; ++d) {
          const float e = static_cast<float>((2 * p - 1) * k) * (d == 18 ? 2.0f : 1.0f);
          if (p == 1) w.ein(k, d) = e;
          else w.enst(k, d, p) = e;
        }
    }
    w.wspd = 2.0f;
    w.fpin = 0.11f;
    w.wlev = 0.1f;
    w.angpar = 0.0f;
  }
  void run() {
    ::testing::internal::CaptureStdout();
    wave_nest_spectra(m());
    screen = ::testing::internal::GetCapturedStdout();
  }
  std::string screen;
};

// Two points (energies 1 and 3 times a shape) at y = 8 and 45: the averaged
// spectrum is twice the first; the row 3 m from a point takes its factor
// (0.5 and 1.5 of the mean) exactly; all points share one mean direction.
TEST_F(Nest, TwoPointsAveragedAndRowsWeighted) {
  points({8.0f, 45.0f}, {1.0f, 3.0f});
  auto& w = m().waveglobal;
  const double first = ein_sum(w);
  run();
  EXPECT_NEAR(ein_sum(w), 2.0 * first, 1e-6 * first) << "measured " << ein_sum(w) << " expected " << 2.0 * first;
  EXPECT_FLOAT_EQ(w.efac[0], 0.5f);   // row 1 at y = 5
  EXPECT_FLOAT_EQ(w.efac[4], 1.5f);   // row 5 at y = 45
  for (int j = 0; j < 6; ++j) {
    EXPECT_NEAR(w.dshift[j], 0.0f, 1e-5);
    EXPECT_GE(w.efac[j], 0.5f);
    EXPECT_LE(w.efac[j], 1.5f);
  }
  EXPECT_GT(w.efac[2], 0.5f);
  EXPECT_LT(w.efac[2], 1.5f);
  EXPECT_NEAR(w.hcap, std::sqrt(5.0f), 1e-6);  // RMS of 1 and 3
  EXPECT_FLOAT_EQ(w.wspd, 4.0f);    // the strongest wind
  EXPECT_FLOAT_EQ(w.fpin, 0.10f);   // the lowest peak frequency
  EXPECT_FLOAT_EQ(w.wlev, 0.2f);    // the highest level
  EXPECT_EQ(screen.find("Child Grid"), std::string::npos);
}

TEST_F(Nest, OnePointKeepsItsSpectrum) {
  points({30.0f}, {0.0f});
  auto& w = m().waveglobal;
  const double first = ein_sum(w);
  run();
  EXPECT_NEAR(ein_sum(w), first, 1e-6 * first);
  for (int j = 0; j < 6; ++j) {
    EXPECT_FLOAT_EQ(w.efac[j], 1.0f);
    EXPECT_FLOAT_EQ(w.dshift[j], 0.0f);
  }
  EXPECT_EQ(w.hcap, 0.0f);
}

// The parent grid 10 degrees off the child's: 36 bins of 5 degrees to the
// half plane make 2 bins; the spectrum moves by 2 bins whole and keeps its
// energy; the wind direction turns with it.
TEST_F(Nest, ChildGridTurnKeepsTheEnergy) {
  points({30.0f}, {0.0f});
  auto& w = m().waveglobal;
  w.angpar = 10.0f;
  w.wdir = 30.0f;
  const double first = ein_sum(w);
  const float e18 = w.ein(2, 18);
  run();
  EXPECT_NEAR(ein_sum(w), first, 1e-6 * first);
  EXPECT_FLOAT_EQ(w.ein(2, 20), e18);
  EXPECT_FLOAT_EQ(w.ein(2, 16), 0.0f);
  EXPECT_FLOAT_EQ(w.wdir, 40.0f);
  EXPECT_NE(screen.find("Child Grid total rotation bin(s) =           2"), std::string::npos) << screen;
}

}  // namespace
}  // namespace zeb::test
