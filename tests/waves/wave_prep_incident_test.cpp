// The incident spectrum after the grid of the pass: tails folded into the
// peak, grouping by three, wind-wave inflation, energy per bin and the pass
// head values.
#include <gtest/gtest.h>

#include <cmath>

#include "core/fortran_format.h"
#include "waves/wave_case_fixture.h"
#include "waves/wave_pass_head.h"
#include "waves/wave_prep_fixture.h"
#include "waves/wave_prep_incident.h"

namespace zeb::test {
namespace {

class PrepIncident : public WaveCase {
 protected:
  template <class F>
  void quiet(F&& f) {
    ::testing::internal::CaptureStdout();
    f();
    screen = ::testing::internal::GetCapturedStdout();
  }
  // sum_d sum_k E(k, d) dfw(k) over the working list [m2 / rad].
  double energy() {
    const auto& w = m().waveglobal;
    double s = 0.0;
    for (int d = w.idir1; d <= w.ndw; ++d)
      for (int k = 1; k <= w.nfw; ++k) s += static_cast<double>(w.ein(k, d)) * w.dfw[k - 1];
    return s;
  }
  // e1d and the peak of the spectrum as it stands.
  void summarise() {
    auto& w = m().waveglobal;
    ps.e1max = 0.0f;
    for (int k = 1; k <= w.nfw; ++k) {
      float s = 0.0f;
      for (int d = 1; d <= w.ndw; ++d) s += w.ein(k, d);
      w.e1d[k - 1] = s;
      if (s > ps.e1max) {
        ps.e1max = s;
        ps.ipk = k;
      }
    }
  }
  WavePassSpec ps;
  std::string screen;
};

// Tails on geometric frequencies: bins 1, 2 and 11, 12 at 1 % of the peak's
// one-dimensional energy are folded into the peak (bin 6), bins 3 (10 %) and
// 10 (20 %) stay; the energy sum E dfw is kept.
TEST_F(PrepIncident, TailTrimmingKeepsTheEnergy) {
  auto& w = m().waveglobal;
  prep_grid(w, 3, 2, 10.0f);
  prep_spectrum(w, 12, 0.0f, 0.0f, 3);
  for (int k = 0; k < 12; ++k) w.fw[k] = 0.05f * std::pow(1.1f, static_cast<float>(k));
  wave_bin_widths(w);
  const float share[12] = {0.01f, 0.01f, 0.1f, 0.5f, 0.8f, 1.0f, 0.7f, 0.5f, 0.3f, 0.2f, 0.01f, 0.01f};
  for (int k = 1; k <= 12; ++k)
    for (int d = 1; d <= 3; ++d) w.ein(k, d) = share[k - 1] * static_cast<float>(d) / 6.0f;
  summarise();
  const double before = energy();
  const float f3 = w.fw[2];
  quiet([&] { wave_trim_tails(m(), ps); });
  EXPECT_EQ(w.nfw, 8);
  EXPECT_EQ(ps.ipk, 4);
  EXPECT_FLOAT_EQ(w.fw[0], f3);
  EXPECT_NEAR(energy(), before, 1e-6 * before) << "measured " << energy() << " expected " << before;
  EXPECT_NE(screen.find("Renew frequency bin ="), std::string::npos);
  // Nothing to fold: the list stands.
  prep_spectrum(w, 5, 0.05f, 0.01f, 1);
  for (int k = 1; k <= 5; ++k) w.ein(k, 1) = 1.0f;
  wave_bin_widths(w);
  summarise();
  quiet([&] { wave_trim_tails(m(), ps); });
  EXPECT_EQ(w.nfw, 5);
  EXPECT_NE(screen.find("NO CHANGE OF INPUT SPECTRUM"), std::string::npos);
  EXPECT_EQ(screen.find("Truncated 4*sqrt(E) ="), std::string::npos);
}

// Grouping by three on uniform frequencies (spacing 0.01 Hz): with the new
// widths of three old ones the energy is kept whatever the peak's place.
TEST_F(PrepIncident, GroupingByThreeKeepsTheEnergy) {
  struct Case {
    int nfw, ipk, groups, new_ipk;
  };
  for (const Case c : {Case{18, 6, 6, 2}, Case{21, 4, 7, 2}, Case{20, 5, 7, 2}, Case{19, 1, 7, 1}, Case{20, 7, 7, 3},
                       Case{24, 24, 8, 8}}) {
    SCOPED_TRACE("nfw " + std::to_string(c.nfw) + " peak " + std::to_string(c.ipk));
    auto& w = m().waveglobal;
    prep_grid(w, 3, 2, 10.0f);
    prep_spectrum(w, c.nfw, 0.05f, 0.01f, 3);
    for (int k = 1; k <= c.nfw; ++k)
      for (int d = 1; d <= 3; ++d) w.ein(k, d) = 0.2f + 0.1f * static_cast<float>((k * 7 + d * 3) % 5);
    for (int d = 1; d <= 3; ++d) w.ein(c.ipk, d) = 5.0f;
    wave_bin_widths(w);
    summarise();
    ASSERT_EQ(ps.ipk, c.ipk);
    const double before = energy();
    bool grouped = false;
    quiet([&] { grouped = wave_group_by_three(m(), ps); });
    ASSERT_TRUE(grouped);
    EXPECT_EQ(w.nfw, c.groups);
    EXPECT_EQ(ps.ipk, c.new_ipk);
    wave_bin_widths(w);
    EXPECT_NEAR(w.dfw[1], 0.03f, 1e-6);
    EXPECT_NEAR(energy(), before, 1e-5 * before) << "measured " << energy() << " expected " << before;
  }
  auto& w = m().waveglobal;
  prep_spectrum(w, 17, 0.05f, 0.01f, 3);
  wave_bin_widths(w);
  EXPECT_FALSE(wave_group_by_three(m(), ps));
}

TEST_F(PrepIncident, StrongWindPutsABinInFront) {
  struct Case {
    float f1, f2;
    int nfw_after;
  };
  for (const Case c : {Case{0.12f, 0.13f, 7}, Case{0.1f, 0.11f, 6}}) {
    auto& w = m().waveglobal;
    prep_spectrum(w, 5, c.f1, c.f2 - c.f1, 2);
    for (int k = 1; k <= 5; ++k) w.ein(k, 1) = 1.0f;
    summarise();
    w.wspd = 30.0f;
    const int ipk = ps.ipk;
    quiet([&] { wave_extension_bins(m(), ps); });
    EXPECT_EQ(w.nfw, c.nfw_after);
    EXPECT_NEAR(w.fw[w.nfw - 1], c.f1 + 5.0f * (c.f2 - c.f1), 1e-6);
    if (c.nfw_after == 7) {
      EXPECT_NEAR(w.fw[0], 0.11f, 1e-6);
      EXPECT_EQ(w.ein(1, 1), 0.0f);
      EXPECT_EQ(ps.ipk, ipk + 1);
    }
  }
}

// An empty spectrum without wind: seed 0.0001 in the last frequency and the
// middle bin, peak index and peak frequency the last ones.
TEST_F(PrepIncident, SummarySeedsAnEmptySpectrum) {
  auto& w = m().waveglobal;
  prep_grid(w, 3, 2, 4.0f);
  prep_spectrum(w, 6, 0.05f, 0.05f, 7);
  w.dth = static_cast<float>(M_PI / 8);
  w.hs0 = 0.0f;
  w.fpin = 0.1f;
  wave_bin_widths(w);
  quiet([&] { wave_spectrum_summary(m(), ps); });
  EXPECT_FLOAT_EQ(w.ein(6, 4), 0.0001f);
  EXPECT_FLOAT_EQ(w.fpin, 0.3f);
  EXPECT_NE(screen.find("Peak Index=" + list_directed(6) + list_directed(w.fw[5]) + list_directed(w.fw[5])),
            std::string::npos)
      << screen;
}

// Wind sea over an empty sea at 10 m/s: fc = min(0.33, 3 (0.9 g / U) / 2pi)
// = 0.33 Hz, and f^-5 exp(-0.74 (fc/f)^4) peaks at fc (0.74 * 4/5)^(1/4) =
// 0.2895 Hz; the sea fills the bins within 90 degrees of half the wind
// direction (wind 60 degrees: bins 7 to 35 of 5 degrees), the others keep
// their values.  Above 10 m/s the breaking formula becomes 2.
TEST_F(PrepIncident, WindSeaOverAnEmptySea) {
  for (const float wspd : {10.0f, 10.01f}) {
    auto& w = m().waveglobal;
    prep_grid(w, 3, 2, 4.0f);
    prep_spectrum(w, 17, 0.2f, 0.0125f, 35);  // 17 frequencies: no grouping
    w.dth = static_cast<float>(M_PI / 36);
    wave_bin_widths(w);
    w.hs0 = 0.02f;
    w.ein(1, 1) = 7.0f;  // outside the window: stays
    w.wspd = wspd;
    w.wdir = 60.0f;
    w.iwvbk = 1;
    quiet([&] { wave_spectrum_summary(m(), ps); });
    EXPECT_EQ(w.iwvbk, wspd > 10.0f ? 2 : 1);
    EXPECT_NEAR(w.wdir, M_PI / 3, 1e-6);
    EXPECT_FLOAT_EQ(w.ein(1, 1), 7.0f);
    EXPECT_EQ(w.ein(5, 6), 0.0f);
    EXPECT_GT(w.ein(5, 7), 0.0f);
    int kmax = 1;
    for (int k = 1; k <= 17; ++k)
      if (w.ein(k, 20) > w.ein(kmax, 20)) kmax = k;
    const double fpeak = 0.33 * std::pow(0.74 * 0.8, 0.25);
    EXPECT_NEAR(0.2 + 0.0125 * (kmax - 1), fpeak, 0.00625) << "peak of the wind sea, expected " << fpeak;
    // The wind puts one bin above the list.
    EXPECT_EQ(w.nfw, 18);
  }
}

// Energy per bin sums to (hs0/4)^2; the wind-wave estimate for 20 m/s
// across the grid at fp = 0.1 Hz is 20^1.5 / sqrt(0.9806) / 17.8 = 5.0743 m,
// held to twice the incident height; the row factors taper as the fourth
// root of the offshore depth.
TEST_F(PrepIncident, WindWaveCheckInflatesToTheEstimate) {
  struct Case {
    float hs, wdir, dloc2;
    float hs_after, efac2;
  };
  const float taper = std::pow(0.25f, 0.25f);
  for (const Case c : {Case{0.5f, 1.5707964f, 1.0f, 1.0f, taper}, Case{3.0f, 1.5707964f, 1.0f, 5.0743f, taper},
                       Case{0.5f, 0.0f, 1.0f, 0.5f, 1.0f}, Case{0.5f, 1.5707964f, -1.0f, 1.0f, 1.0f}}) {
    SCOPED_TRACE("hs " + std::to_string(c.hs) + " wdir " + std::to_string(c.wdir));
    auto& w = m().waveglobal;
    prep_grid(w, 3, 2, 4.0f);
    w.dloc(1, 2) = c.dloc2;
    if (c.dloc2 < 0.0f) w.dloc(1, 1) = -2.0f;  // a closed offshore column
    prep_spectrum(w, 3, 0.09f, 0.01f, 1);
    w.dth = 1.0f;
    w.thb[0] = 1.5707964f;
    w.cthb[0] = std::cos(w.thb[0]);
    w.sthb[0] = 1.0f;
    w.ein(2, 1) = c.hs * c.hs / 16.0f / 0.01f;
    summarise();
    ps.hsor = c.hs;
    w.wspd = 20.0f;
    w.wdir = c.wdir;
    w.fpin = 0.1f;
    quiet([&] { wave_incident_energy(m(), ps); });
    EXPECT_NEAR(w.hs0, c.hs_after, 1e-4) << "measured " << w.hs0 << " expected " << c.hs_after;
    EXPECT_NEAR(ein_sum(w), (w.hs0 / 4.0) * (w.hs0 / 4.0), 1e-6 * ein_sum(w));
    EXPECT_NEAR(w.efac[1], c.efac2, 1e-6);
    EXPECT_FLOAT_EQ(w.hsrow[0], w.hs0);
    EXPECT_EQ(w.hcoef, 4.0f);
    if (c.hs_after != c.hs) {
      EXPECT_NEAR(value_after(screen, "Max Windwave(m) ="), c.hs_after, 1e-4);
      EXPECT_NE(screen.find("*** Inflat incident wave ***"), std::string::npos);
    }
  }
}

// Stand-alone: without wind a one-frequency spectrum gets the factor 2 of
// a monochromatic sea, so hcoef = 4/sqrt(2); any wind leaves factor 1.
TEST_F(PrepIncident, StandAloneTransitionFactor) {
  for (const float wspd : {0.0f, 0.01f}) {
    auto& w = m().waveglobal;
    prep_grid(w, 3, 2, 4.0f);
    prep_spectrum(w, 1, 0.1f, 0.0f, 2);
    w.dth = 1.0f;
    w.ein(1, 1) = 0.5f;
    w.ein(1, 2) = 0.5f;
    summarise();
    w.wspd = wspd;
    ps.copy = WaveCopy::standalone;
    quiet([&] { wave_incident_energy(m(), ps); });
    const float t = wspd < 0.01f ? 2.0f : 1.0f;
    EXPECT_NEAR(w.hcoef, 4.0f / std::sqrt(t), 1e-6);
    EXPECT_NEAR(ein_sum(w), t * (w.hs0 / 4.0) * (w.hs0 / 4.0), 1e-6) << "wind " << wspd;
    EXPECT_EQ(screen.find("Effect transition") != std::string::npos, wspd < 0.01f);
  }
}

// Peak period 10 s: TS = 10/1.05 = 9.5238 s and 1.56 TS^2 = 141.497 m.
TEST_F(PrepIncident, PassHeadPeakPeriod) {
  auto& w = m().waveglobal;
  prep_grid(w, 3, 2, 4.0f);
  prep_spectrum(w, 4, 0.08f, 0.0105f, 2);  // 0.08, 0.0905, 0.101, 0.1115
  w.hs0 = 1.0f;
  w.nicor = 4;
  w.njcor = 3;
  w.thpk = 0.3f;
  w.iark = 1;
  quiet([&] { EXPECT_EQ(wave_pass_head(m()), WavePrep::solve); });
  EXPECT_FLOAT_EQ(w.tpk, 10.0f);
  EXPECT_NEAR(value_after(screen, "TS(=TP/1.05)"), 9.5238, 1e-4);
  EXPECT_NEAR(w.wlen0, 141.497f, 1e-3);
  EXPECT_EQ(w.ipkf, 3);
  EXPECT_EQ(w.nic, 3);
  EXPECT_EQ(w.njc, 2);
  EXPECT_EQ(w.ifwdr, 1);
  EXPECT_EQ(w.ibwdr, 0);
  EXPECT_FLOAT_EQ(w.thrw[1], 0.3f);
  // Equally near frequencies: the lower; none within 1 Hz: the first.
  w.fw[1] = 0.25f;
  w.fw[2] = 0.75f;
  w.fpin = 0.5f;
  EXPECT_EQ(wave_peak_frequency_bin(w), 2);
  w.fpin = 5.0f;
  EXPECT_EQ(wave_peak_frequency_bin(w), 1);
  // A second pass without waves and with the wind off the axis: no solve.
  w.fpin = 0.1f;
  w.ipass = 2;
  w.hs0 = 0.0f;
  w.wdir = 2.2f;
  w.wspd = 5.0f;
  w.hwp.fill(3.0f);
  quiet([&] { EXPECT_EQ(wave_pass_head(m()), WavePrep::calm_second); });
  EXPECT_EQ(w.hwp(1, 1), 0.0f);
}

}  // namespace
}  // namespace zeb::test
