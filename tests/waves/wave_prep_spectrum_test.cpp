// The input spectrum of a pass: height of a known spectrum, energy through
// the wide direction bins, seed, peak direction and the height limit.
#include <gtest/gtest.h>

#include <cmath>

#include "core/fortran_format.h"
#include "waves/wave_case_fixture.h"
#include "waves/wave_prep_fixture.h"
#include "waves/wave_prep_spectrum.h"

namespace zeb::test {
namespace {

class PrepSpectrum : public WaveCase {
 protected:
  WavePrep prepare(bool seed = false) {
    ::testing::internal::CaptureStdout();
    const WavePrep r = wave_prepare_spectrum(m(), seed, ps);
    screen = ::testing::internal::GetCapturedStdout();
    return r;
  }
  WavePassSpec ps;
  std::string screen;
};

// JONSWAP (gamma 3.3) of peak 0.1 Hz scaled to a significant height of
// 1.5 m by its own integral (midpoint rule on 400000 intervals up to 5 Hz),
// spread as (2/pi) cos^2 over the half plane.
TEST_F(PrepSpectrum, DiscretisedJonswapGivesItsHeight) {
  const double g = 9.806, fp = 0.1, hs = 1.5;
  const auto shape = [&](double f) {
    const double s = f <= fp ? 0.07 : 0.09;
    const double r = std::exp(-(f - fp) * (f - fp) / (2.0 * s * s * fp * fp));
    return g * g * std::pow(2.0 * M_PI, -4.0) * std::pow(f, -5.0) * std::exp(-1.25 * std::pow(fp / f, 4.0)) *
           std::pow(3.3, r);
  };
  double m0 = 0.0;
  const int n = 400000;
  const double a = 0.02, h = (5.0 - a) / n;
  for (int i = 0; i < n; ++i) m0 += shape(a + (i + 0.5) * h) * h;
  const double alpha = hs * hs / 16.0 / m0;

  auto& w = m().waveglobal;
  prep_grid(w, 4, 3, 20.0f);
  prep_spectrum(w, 75, 0.04f, 0.008f, 35);
  const double dth = M_PI / 36.0;
  for (int k = 1; k <= 75; ++k)
    for (int d = 1; d <= 35; ++d) {
      const double th = d * dth - M_PI / 2.0, c = std::cos(th);
      w.ein(k, d) = static_cast<float>(alpha * shape(w.fw[k - 1]) * 2.0 / M_PI * c * c);
    }
  EXPECT_EQ(prepare(), WavePrep::solve);
  const double shown = value_after(screen, "Original 4*sqrt(E) :");
  EXPECT_NEAR(shown, hs, 0.01 * hs) << "measured " << shown << " expected " << hs;
}

// The 35 input bins merged into wide ones keep the energy of the spectrum,
// half plane and full plane, with and without wind (7 and 5 bins).
TEST_F(PrepSpectrum, FastModeKeepsTheEnergy) {
  struct Case {
    int iview;
    float wspd;
    int ndw;
    float dth_deg, density;  // bin width and the merged density of a uniform density 1
  };
  for (const Case c : {Case{0, 5.0f, 7, 22.5f, 5.0f * 8.0f / 36.0f}, Case{0, 0.0f, 5, 30.0f, 7.0f * 6.0f / 36.0f},
                       Case{1, 5.0f, 7, 180.0f / 7.0f, 1.0f}, Case{1, 0.0f, 5, 36.0f, 1.0f}}) {
    SCOPED_TRACE("iview " + std::to_string(c.iview) + " wind " + std::to_string(c.wspd));
    auto& w = m().waveglobal;
    float hs[2];
    for (int fast = 0; fast < 2; ++fast) {
      prep_grid(w, 4, 3, 20.0f);
      prep_spectrum(w, 10, 0.05f, 0.02f, 35);
      w.iview = c.iview;
      w.wspd = c.wspd;
      w.iprpw = fast ? -1 : 0;
      w.ipass = c.iview >= 1 ? 1 : 0;
      for (int k = 1; k <= 10; ++k)
        for (int d = 1; d <= 35; ++d) w.ein(k, d) = 1.0f;
      EXPECT_EQ(prepare(), WavePrep::solve);
      hs[fast] = w.hs0;
      if (fast) {
        EXPECT_EQ(w.ndw, c.ndw);
        EXPECT_EQ(w.ifast, 2);
        EXPECT_NEAR(w.dth / w.deg2rad, c.dth_deg, 1e-4);
        EXPECT_NEAR(w.ein(3, 2), c.density, 1e-6) << "measured " << w.ein(3, 2) << " expected " << c.density;
        EXPECT_NE(screen.find("New Total Direction Bins =" + list_directed(c.ndw)), std::string::npos);
      }
    }
    EXPECT_NEAR(hs[1], hs[0], 1e-5 * hs[0]) << "FAST MODE height " << hs[1] << ", input bins " << hs[0];
  }
}

TEST_F(PrepSpectrum, ThirtySixBinsRunWithoutFastMode) {
  auto& w = m().waveglobal;
  prep_grid(w, 4, 3, 20.0f);
  prep_spectrum(w, 5, 0.05f, 0.02f, 36);
  w.iprpw = -1;
  w.ein(2, 10) = 1.0f;
  prepare();
  EXPECT_EQ(w.ndw, 36);
  EXPECT_EQ(w.ifast, 0);
  EXPECT_NEAR(w.dth / w.deg2rad, 180.0 / 37.0, 1e-4);
}

// An empty spectrum is seeded at the first frequency above 0.36 Hz (no
// wind) in the middle bin; the minimum wind applies between 0.01 and 3.99.
TEST_F(PrepSpectrum, EmptySpectrumIsSeeded) {
  struct Case {
    float wspd, wind_after;
    int kseed;
  };
  // 0.9 g / 4 = 2.2 Hz is capped at 0.36 Hz as well.
  for (const Case c : {Case{0.0f, 0.0f, 8}, Case{2.0f, 4.0f, 8}, Case{0.005f, 0.005f, 8}}) {
    auto& w = m().waveglobal;
    prep_grid(w, 4, 3, 20.0f);
    prep_spectrum(w, 10, 0.05f, 0.05f, 7);
    w.wspd = c.wspd;
    prepare();
    EXPECT_FLOAT_EQ(w.wspd, c.wind_after);
    // Under wind the working frequencies restart at 0.1 Hz.
    const int k = c.wind_after >= 0.1f ? c.kseed - 1 : c.kseed;
    EXPECT_FLOAT_EQ(w.ein(k, 4), 0.0001f) << "wind " << c.wspd;
    EXPECT_FLOAT_EQ(w.fw[k - 1], 0.4f);
  }
}

TEST_F(PrepSpectrum, WindSeaFrequenciesStartAtOneTenthHertz) {
  auto& w = m().waveglobal;
  prep_grid(w, 4, 3, 20.0f);
  prep_spectrum(w, 12, 0.04f, 0.04f, 7);  // 0.04 .. 0.48 Hz
  w.wspd = 6.0f;
  w.ein(12, 4) = 0.001f;  // Hs about 0.016 m
  prepare();
  ASSERT_LT(w.hs0, 0.02f);
  EXPECT_FLOAT_EQ(w.fw[0], 0.1f);
  EXPECT_NEAR(w.fw[1], 0.12f, 1e-6);
  EXPECT_EQ(w.nfw, 11);  // 0.12 .. 0.48 and 0.1 in front
}

TEST_F(PrepSpectrum, PeakDirectionTakesTheFirstOfEqualBins) {
  auto& w = m().waveglobal;
  prep_grid(w, 4, 3, 20.0f);
  prep_spectrum(w, 5, 0.05f, 0.02f, 5);
  w.ein(2, 2) = 1.0f;
  w.ein(3, 4) = 1.0f;
  prepare();
  EXPECT_FLOAT_EQ(w.thpk, w.thb[1]);
  EXPECT_FLOAT_EQ(w.thpk, static_cast<float>(2 * M_PI / 6 - M_PI / 2));
}

// The depth limit of the offshore column holds the height; a run without a
// limit holds every pass to its own spectrum, not to the first pass's.
TEST_F(PrepSpectrum, HeightLimitIsPerPass) {
  auto& w = m().waveglobal;
  const auto pass = [&](float hcap, float hs) {
    prep_grid(w, 4, 3, 2.0f);
    prep_spectrum(w, 5, 0.05f, 0.02f, 5);
    w.hcap = hcap;
    const float dth = static_cast<float>(M_PI / 6);
    w.ein(3, 3) = hs * hs / 16.0f / (dth * 0.02f);
    prepare();
  };
  pass(0.78f * 2.0f, 3.0f);
  EXPECT_NEAR(w.hs0, 1.56f, 1e-5);
  EXPECT_NEAR(value_after(screen, "Original 4*sqrt(E) :"), 1.56, 1e-5);
  EXPECT_NEAR(4.0f * std::sqrt(w.dth * w.ein(3, 3) * 0.02f), 1.56f, 1e-4);
  pass(0.0f, 2.0f);
  EXPECT_NEAR(w.hs0, 2.0f, 1e-5);
  w.hcap = 0.0f;
  const float dth = static_cast<float>(M_PI / 6);
  prep_spectrum(w, 5, 0.05f, 0.02f, 5);
  w.ein(3, 3) = 9.0f / 16.0f / (dth * 0.02f);
  prepare();
  EXPECT_NEAR(w.hs0, 3.0f, 1e-5) << "the second pass is held to the first pass's height";
  EXPECT_EQ(w.hcap, 0.0f);
}

TEST_F(PrepSpectrum, CalmTimeReportsColumnsAndSolvesNothing) {
  auto& w = m().waveglobal;
  prep_grid(w, 3, 2, 2.0f);
  w.hcalm = 0.001f;
  prep_spectrum(w, 2, 0.1f, 0.0001f, 2);
  w.ein(1, 1) = w.ein(2, 1) = 0.0001f;
  w.wlev = 0.5f;
  EXPECT_EQ(prepare(), WavePrep::calm_time);
  EXPECT_LT(w.hs0, 0.001f);
  for (const char* l : {"Column 1\nAverage wave height =     0.0100\n", "Column 3\n"})
    EXPECT_NE(screen.find(l), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Column 4"), std::string::npos);
  EXPECT_FLOAT_EQ(w.dloc(3, 2), 2.5f);
  EXPECT_FLOAT_EQ(w.hsw(2, 1), 0.01f);
  EXPECT_FLOAT_EQ(w.tpw(2, 1), 1.0f);
  EXPECT_EQ(w.nicor, 4);
  // A wind field in use makes the time worth solving.
  prep_spectrum(w, 2, 0.1f, 0.0001f, 2);
  w.ein(1, 1) = w.ein(2, 1) = 0.0001f;
  w.lwindf = 1;
  EXPECT_EQ(prepare(), WavePrep::solve);
  EXPECT_FLOAT_EQ(w.wspd, 1.0f);
}

}  // namespace
}  // namespace zeb::test
