// Nest, observation and selected-cell output: spectra brought back onto the
// input bins (checked against their defining integral and worked numbers)
// and the selected-cell lines (golden lines built from the record layout).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "waves/wave_case_fixture.h"
#include "waves/wave_out_fixture.h"
#include "waves/wave_out_parts.h"

namespace zeb::test {
namespace {

std::vector<float> numbers(const std::string& line) {
  std::istringstream s(line);
  std::vector<float> v;
  float x;
  while (s >> x) v.push_back(x);
  return v;
}

class WaveOutSpectra : public WaveCase {
 protected:
  // Input bins fin (nd directions), solver bins fw.
  void bins(const std::vector<float>& fin, int nd, const std::vector<float>& fw) {
    w().nfin = static_cast<int>(fin.size());
    for (std::size_t k = 0; k < fin.size(); ++k) w().fin[k] = fin[k];
    w().ndin = w().ndw = nd;
    w().nfw = static_cast<int>(fw.size());
    for (std::size_t k = 0; k < fw.size(); ++k) w().fw[k] = fw[k];
  }
  void open(WaveOutput& out, const std::string& name) { out.open(name, false); }
};

TEST_F(WaveOutSpectra, DateStampForms) {
  struct Case {
    int hi, lo;
    bool pad;
    const char* want;
  } cases[] = {{20121, 100, false, "   2012100100"},     // I7, I6: the digit 1 leads the I6 field
               {20141, 20112, false, "   2014120112"},   // I8, I5
               {0, 20141201, false, "20141201"},         // I8 alone
               {0, 20141201, true, "     20141201"},     // 5X, I8
               {20120, 1200, false, "   2012  1200"}};   // a last digit 0 leaves blanks
  for (const auto& c : cases) EXPECT_EQ(wave_date_stamp(c.hi, c.lo, c.pad), c.want) << c.hi << " " << c.lo;
}

// A nest spectrum of the stand-alone copy carries the height of its cell:
// 4 sqrt(sum E df dtheta) over the written values, dtheta = pi/(ndin + 1).
TEST_F(WaveOutSpectra, NestSpectrumHeightIsTheCellHeight) {
  wave_out_grid(m(), 3, 2, 0);
  bins({0.05f, 0.08f, 0.10f, 0.12f, 0.15f}, 5, {0.08f, 0.10f, 0.12f});
  w().inest = 1;
  w().nesti = {2};
  w().nestj = {1};
  w().kout = 0;
  for (int f = 1; f <= 3; ++f)
    for (int d = 1; d <= 5; ++d) w().march->sptout(1, f, d) = static_cast<float>(f * (6 - d));
  w().hsw(2, 1) = 1.5f;
  w().tpw(2, 1) = 10.0f;
  w().kdatehi = 20121, w().kdate = 100;
  w().wspd = 5.5f, w().wdir = 1.5707964f, w().wlev = 0.25f, w().iprpw = 0;
  w().x0w = {1000.0f, 2000.0f, 0.0f};
  open(w().units.nest, "nest.out");
  wave_out_nest_spectra(m(), WaveCopy::standalone);
  w().units.nest.close();
  const auto l = read_lines("nest.out");
  ASSERT_EQ(l.size(), 6u);
  EXPECT_EQ(l[0], "   2012100100    5.50   90.00  0.1000    0.25        1015.00        2010.00   1.500");
  const float df[5] = {0.025f, 0.025f, 0.02f, 0.025f, 0.025f};  // central widths of the input bins
  double m0 = 0.0;
  for (int f = 0; f < 5; ++f) {
    const auto v = numbers(l[f + 1]);
    ASSERT_EQ(v.size(), 5u) << l[f + 1];
    for (float x : v) m0 += x * df[f];
    if (f == 4) {
      for (float x : v) EXPECT_EQ(x, 0.0f) << "the last input frequency is tapered to zero";
    }
  }
  EXPECT_GT(numbers(l[1])[0], 0.0f) << "the empty lowest frequency is filled from above";
  const double hm = 4.0 * std::sqrt(m0 * 3.14159265 / 6.0);
  EXPECT_NEAR(hm, 1.5, 0.005) << "measured " << hm << ", expected the cell height 1.5";
}

// Two input frequencies, the first below the solver's range, 1.0 in every
// direction of the second: 0.3 and 0.7 after the fill, m0 = D (0.7 df2 +
// 0.3 df1) = 0.15, Hm = 4 sqrt(pi 0.15 / 4) = 1.372937; a cell twice that
// high scales by 4.
TEST_F(WaveOutSpectra, EmptyLowFrequencyFilledThenScaled) {
  wave_out_grid(m(), 3, 2, 0);
  bins({0.05f, 0.10f}, 3, {0.10f});
  w().inest = 1, w().nesti = {1}, w().nestj = {1}, w().kout = 0;
  for (int d = 1; d <= 3; ++d) w().march->sptout(1, 1, d) = 1.0f;
  w().hsw(1, 1) = 2.0f * 1.372937f;
  w().tpw(1, 1) = 10.0f;
  open(w().units.nest, "nest.out");
  wave_out_nest_spectra(m(), WaveCopy::standalone);
  w().units.nest.close();
  const auto l = read_lines("nest.out");
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[1], "    1.200    1.200    1.200");
  EXPECT_EQ(l[2], "    2.800    2.800    2.800");
}

// Fast mode, 35 input directions from 5 merged bins: r = 8.5, e = 6.  The
// inline copy writes the densities unscaled, 17 to a line.
TEST_F(WaveOutSpectra, FastModeUnmergeWorkedNumbers) {
  wave_out_grid(m(), 3, 2, 0);
  bins({0.1f}, 35, {0.1f});
  w().ndw = 5, w().ifast = 2;
  w().inest = 1, w().nesti = {1}, w().nestj = {1}, w().kout = 0;
  w().march->sptout(1, 1, 1) = 0.5f;
  w().march->sptout(1, 1, 2) = 1.0f;
  w().tpw(1, 1) = 10.0f;
  w().lnst = 1;
  open(w().units.nest, "nest.out");
  open(w().units.nst, "nst.dat");
  wave_out_nest_spectra(m(), WaveCopy::inline_copy);
  w().units.nest.close();
  w().units.nst.close();
  const auto l = read_lines("nest.out");
  ASSERT_EQ(l.size(), 4u) << "a header and one record of 17 + 17 + 1 values";
  const auto v1 = numbers(l[1]);
  ASSERT_EQ(v1.size(), 17u);
  EXPECT_EQ(numbers(l[2]).size(), 17u);
  EXPECT_EQ(numbers(l[3]).size(), 1u);
  EXPECT_FLOAT_EQ(v1[0], 3.0f);    // 6 x 0.5
  EXPECT_FLOAT_EQ(v1[1], 3.353f);  // 6 (7.5/8.5 x 0.5 + 1/8.5 x 1.0)
  EXPECT_FLOAT_EQ(v1[8], 5.824f);  // 6 (0.5/8.5 x 0.5 + 8/8.5 x 1.0)
  EXPECT_FLOAT_EQ(v1[9], 5.647f);  // 6 (8/8.5 x 1.0)
  EXPECT_EQ(read_lines("nst.dat"), l) << "nst.dat gets the same block";
}

// Observation spectra of the first pass only for kout >= 1.
TEST_F(WaveOutSpectra, ObservationBlocksOnlyForPositiveKout) {
  wave_out_grid(m(), 3, 2, 0);
  bins({0.1f}, 3, {0.1f});
  w().ipass = 1;
  w().koutij = {{1, 1}, {2, 2}};
  WPlane h1;
  h1.allocate(4, 3);
  h1.fill(0.5f);
  WaveOutFields f;
  f.hpass1 = &h1;
  for (int kout : {-2, 2}) {
    w().kout = kout;
    open(w().units.obse, "spec.out");
    wave_out_obs_spectra(m(), WaveCopy::standalone, f);
    w().units.obse.close();
    EXPECT_EQ(read_lines("spec.out").size(), kout > 0 ? 4u : 0u) << "kout " << kout;
  }
}

// The selected-heights line of the inline copy: 105 characters.  Breaking
// waves of 1 m and 10 s carry q = 2.2 g^0.55 H^1.45 T^0.1 = 9.7217 m2/s,
// unbroken ones 0.18 g^0.55 H^1.45 T^0.1 = 0.7954.
TEST_F(WaveOutSpectra, SelectedHeightsGoldenLines) {
  struct Case {
    int ibrk;
    float dep;
    const char* want;
  } cases[] = {
      {1, 2.0f, "     20141201    3    1  1.000 10.00   45.0    0.50 10.00   40.0    0.30  4.00   60.0     1  0.600   9.72"},
      {0, 2.0f, "     20141201    3    1  1.000 10.00   45.0    0.50 10.00   40.0    0.30  4.00   60.0     0  0.600   0.80"},
      // every averaging cell shallower than 1 cm: no cells, q = 0
      {1, 0.005f, "     20141201    3    1  1.000 10.00   45.0    0.50 10.00   40.0    0.30  4.00   60.0     1  0.600   0.00"},
  };
  for (const auto& c : cases) {
    wave_out_grid(m(), 3, 2, 0);
    w().kdatehi = 0, w().kdate = 20141201;
    w().kout = -1, w().koutij = {{3, 1}};
    w().nrunup = {{3, 1, 0.0f}};
    w().icur = 0;
    for (int i = 1; i <= 3; ++i) {
      w().hsw(i, 1) = 1.0f, w().tpw(i, 1) = 10.0f, w().dirw(i, 1) = 45.0f, w().ibrw(i, 1) = c.ibrk;
      w().dloc(i, 1) = c.dep;
    }
    w().hswl(3, 1) = 0.5f, w().tswl(3, 1) = 10.0f, w().dswl(3, 1) = 40.0f;
    w().hsea(3, 1) = 0.3f, w().tsea(3, 1) = 4.0f, w().dsea(3, 1) = 60.0f;
    WPlane eta;
    eta.allocate(4, 3);
    eta.fill(0.6f);
    WaveOutFields f;
    f.etamax = &eta;
    open(w().units.selht, "selhts.out");
    wave_out_selected(m(), WaveCopy::inline_copy, f);
    w().units.selht.close();
    const auto l = read_lines("selhts.out");
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].size(), 105u);
    EXPECT_EQ(l[0], c.want);
  }
}

// One physical state expressed in each orientation case writes the same
// selected-cell lines (stand-alone copy: with the current in world axes, a
// current of (1.2, 0) in infragravity mode written as 1.00, 0.00).
TEST_F(WaveOutSpectra, SelectedLinesIndependentOfOrientation) {
  std::vector<std::string> first;
  for (int imod = 0; imod <= 3; ++imod) {
    wave_out_grid(m(), 3, 2, imod);
    w().kdatehi = 0, w().kdate = 7;
    w().kout = -2, w().koutij = {{1, 2}, {3, 1}};
    w().icur = 0, w().igrav = 1;  // no run-up cells: q = 0 (its mean runs along the march)
    const WaveOrient o = wave_orient(w());
    auto cell = [](int i, int j) { return static_cast<float>(10 * i + j); };
    wave_out_set(w(), w().hsw, [&](int i, int j) { return 0.01f * cell(i, j); });
    wave_out_set(w(), w().tpw, [&](int i, int j) { return 0.5f * cell(i, j); });
    wave_out_set(w(), w().dloc, [&](int i, int j) { return 0.1f * cell(i, j); });
    wave_out_set(w(), w().hswl, [&](int i, int j) { return 0.02f * cell(i, j); });
    for (int jl = 1; jl <= o.nj; ++jl)
      for (int il = 1; il <= o.ni; ++il) {
        const WaveCell c = o.input(il, jl);
        const float u = c.i == 3 ? 1.2f : 0.3f * c.i, v = 0.1f * c.j;
        o.vector(u, v, w().ucur(il, jl), w().vcur(il, jl));
        w().ibrw(il, jl) = (c.i + c.j) % 2;
      }
    WPlane dir;
    dir.allocate(4, 4);
    wave_out_set(w(), dir, [&](int i, int j) { return 3.0f * cell(i, j); });
    WaveOutFields f;
    f.dirout = &dir;
    open(w().units.selht, "selhts.out");
    wave_out_selected(m(), WaveCopy::standalone, f);
    w().units.selht.close();
    const auto l = read_lines("selhts.out");
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].size(), 119u);
    if (imod == 0) {
      first = l;
      EXPECT_EQ(l[1].substr(98), "   0.00   1.00   0.08") << "q 0; u 1.2, v 0.1 over 1.2";
    } else {
      EXPECT_EQ(l, first) << "imod " << imod;
    }
  }
}

// A full-plane infragravity run: the first pass keeps the moments of the
// selected cell's spectrum (all of it at 0.1 Hz: mean period 10 s); the
// second pass (all at 0.2 Hz, filled 0.3 / 0.7 into 0.1 Hz: m1/m0 = 0.17 Hz,
// 5.882 s) merges the periods weighted by the equal m0: tpk = 7.941 s.  The
// second block's reference height is sqrt(hsig^2 - hpass1^2) = sqrt(25 - 9),
// and its values carry it: 4 sqrt(sum E df pi/(D + 1)) = 4.
TEST_F(WaveOutSpectra, SecondPassBlockAndPeriodMerge) {
  wave_out_grid(m(), 3, 2, 0);
  bins({0.1f, 0.2f}, 3, {0.1f, 0.2f});
  w().iview = 1, w().igrav = 3, w().kout = 1, w().koutij = {{2, 2}};
  WPlane h1;
  h1.allocate(4, 3);
  h1.fill(3.0f);
  WaveOutFields f;
  f.hpass1 = &h1;
  auto& sp = w().march->sptout;
  for (int d = 1; d <= 3; ++d) sp(1, 1, d) = 2.0f;
  w().ipass = 1;
  open(w().units.obse, "spec.out");
  wave_out_obs_spectra(m(), WaveCopy::standalone, f);
  sp.fill(0.0f);
  for (int d = 1; d <= 3; ++d) sp(1, 2, d) = 2.0f;
  w().ipass = 2, w().imod = 2;
  w().hsw.fill(5.0f);
  w().tpw.fill(1.0f);
  open(w().units.selht, "selhts.out");
  wave_out_selected(m(), WaveCopy::standalone, f);
  w().units.obse.close();
  w().units.selht.close();
  EXPECT_NEAR(w().tpw(2, 1), 7.941176f, 1e-4f) << "the cell (2, 2) of case 2";
  const auto l = read_lines("spec.out");
  ASSERT_EQ(l.size(), 6u);
  EXPECT_EQ(l[0].substr(13), "    2    2    0   3.000");
  EXPECT_EQ(l[3].substr(13), "    2    2  180   4.000");
  double m0 = 0.0;
  for (int k : {4, 5})
    for (float x : numbers(l[k])) m0 += x * 0.1;
  EXPECT_NEAR(4.0 * std::sqrt(m0 * 3.14159265 / 4.0), 4.0, 0.005);
}

}  // namespace
}  // namespace zeb::test
