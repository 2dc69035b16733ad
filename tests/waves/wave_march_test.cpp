// The march's own rules on synthetic passes (wave_fixture.h), each against
// a worked number: the boundary column with its nested row shifts, the
// breaking caps and flags of a finished column, the sea/swell split, the
// step control over deep water and the diffraction column limit.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "steering/wave_lib.h"
#include "waves/wave_case_fixture.h"
#include "waves/wave_cell_params.h"
#include "waves/wave_fixture.h"
#include "waves/wave_march.h"

namespace zeb::test {
namespace {

class MarchTest : public WaveCase {
 protected:
  WaveMarch& build(const WaveFixture& f) {
    wave_fixture_build(m(), f);
    w().march = std::make_shared<WaveMarch>();
    wave_march_allocate(m(), *w().march);
    return *w().march;
  }
};

// INITL: with nested input a row shift of 1.5 bins moves half of each bin's
// energy one bin and half two bins; a whole shift past the last bin piles
// up there, a fractional part past it is lost.
TEST_F(MarchTest, BoundaryColumnRowShifts) {
  WaveFixture f;
  f.depth = flat_bottom(10.0f);
  f.freqs = {0.1f, 0.12f};
  WaveMarch& mr = build(f);
  auto& w = this->w();
  w.ein.fill(0.0f);
  w.ein(2, 10) = 1.0f;
  w.ein(2, 33) = 2.0f;
  w.ein(2, 35) = 4.0f;
  w.ibnd = 2;
  w.efac[1] = 3.0f;
  w.dshift[0] = 1.5f;
  w.dshift[1] = -1.5f;
  w.dshift[2] = 3.0f;
  w.dshift[3] = 0.005f;  // below 0.01 bins: no shift
  INITL(w, mr);
  struct Case {
    int row, bin;
    float e;
  } cases[] = {// half one bin, half two; half of the last bin's energy crosses the end
               {1, 10, 0.0f}, {1, 11, 0.5f}, {1, 12, 0.5f}, {1, 34, 1.0f}, {1, 35, 3.0f},
               // downwards, the row factor 3
               {2, 8, 1.5f}, {2, 9, 1.5f}, {2, 31, 3.0f}, {2, 32, 3.0f}, {2, 33, 6.0f}, {2, 34, 6.0f}, {2, 35, 0.0f},
               // whole bins: what passes the last bin piles up in it
               {3, 10, 0.0f}, {3, 13, 1.0f}, {3, 35, 6.0f},
               {4, 10, 1.0f}, {4, 33, 2.0f}, {4, 35, 4.0f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(mr.ee(c.row, 2, c.bin), c.e, 1e-6f) << "row " << c.row << " bin " << c.bin;
    EXPECT_EQ(mr.ee2(c.row, 2, c.bin), mr.ee(c.row, 2, c.bin));
  }
  auto row_total = [&](int r) {
    float t = 0.0f;
    for (int k = 1; k <= w.ndw; ++k) t += mr.ee(r, 2, k) + mr.ee(r, 1, k);
    return t;
  };
  EXPECT_NEAR(row_total(1), 5.0f, 1e-6f) << "half of the last bin's 4 lost";
  EXPECT_NEAR(row_total(2), 21.0f, 1e-5f) << "a shift inside the bins keeps the energy";
  EXPECT_NEAR(row_total(3), 7.0f, 1e-6f) << "whole bins pile up, nothing lost";
  EXPECT_EQ(mr.dxstep, 10.0f);
  EXPECT_FLOAT_EQ(mr.erow2[4], (w.hs0 / 4.0f) * (w.hs0 / 4.0f));
  EXPECT_EQ(mr.hrow[4], w.hs0);
  EXPECT_EQ(mr.dirrow[4], w.thpk);
  // Without nested input the rows keep the spectrum as it stands.
  w.ibnd = 0;
  INITL(w, mr);
  EXPECT_EQ(mr.ee(1, 2, 10), 1.0f);
  EXPECT_EQ(mr.ee(2, 2, 35), 12.0f);
}

// The caps of a finished column: every row of column 2 holds energy E in
// one bin; the wave number of every bin is set, the previous column's
// period is the spectrum's.
struct CapCase {
  const char* name;
  WaveCopy copy;
  float depth, slope, H, kw;
  int iwvbk;
  float u;    // expected height [m]
  int brk;    // expected flag
};

class CapTest : public MarchTest, public ::testing::WithParamInterface<CapCase> {};

TEST_P(CapTest, HeightAndFlag) {
  const CapCase& c = GetParam();
  WaveFixture f;
  f.ni = 8;
  f.depth = [&c](int i, int) { return c.depth - c.slope * 10.0f * static_cast<float>(i - 2); };
  WaveMarch& mr = build(f);
  auto& w = this->w();
  w.iwvbk = c.iwvbk;
  mr.kin.wkn.fill(c.kw);
  const int kd = wave_fixture_bin(f), r = 4;
  for (int k = 1; k <= w.ndw; ++k)
    for (int q = 1; q <= w.njc; ++q) mr.ee(q, 1, k) = k == kd ? (c.H / 4.0f) * (c.H / 4.0f) : 0.0f;
  for (int q = 1; q <= w.njc; ++q) {
    mr.erow[q - 1] = (c.H / 4.0f) * (c.H / 4.0f);
    mr.dirrow[q - 1] = 0.0f;
  }
  mr.dirrow[r - 1] = 2.0f;  // beyond the half plane: the wind direction
  w.wdir = 0.0f;
  wave_column_heights(w, mr, c.copy, 2);
  EXPECT_NEAR(w.hwp(2, r), c.u, 2e-4f * c.u) << c.name << ": height measured " << w.hwp(2, r) << " expected " << c.u;
  EXPECT_EQ(w.ibrw(2, r), c.brk) << c.name;
  const float ratio = (c.u / c.H) * (c.u / c.H);
  EXPECT_NEAR(mr.ee(r, 1, kd), mr.erow[r - 1] * ratio, 1e-5f * mr.erow[r - 1])
      << c.name << ": the row's spectrum scaled by (u/H)^2, the row total kept";
  EXPECT_EQ(mr.hrow[r - 1], w.hwp(2, r));
  if (c.copy == WaveCopy::standalone) {
    EXPECT_EQ(mr.dirrow[r - 1], 0.0f) << c.name;
  }
}

float hmax_inline(float d, float k) {
  float h = 0.0f;
  WAVE_HMAX(d, 0.0f, k, h);
  return h;
}

const CapCase kCaps[] = {
    // b d with b = 0.2 tanh H + 0.6
    {"depth_limit", WaveCopy::standalone, 2.0f, 0.0f, 3.0f, 0.3f, 0, (0.2f * std::tanh(3.0f) + 0.6f) * 2.0f, 1},
    {"small_wave", WaveCopy::standalone, 2.0f, 0.0f, 0.5f, 0.3f, 0, 0.5f, 0},
    // slope 0.1 >= 0.04: (0.5 tanh((0.1/0.05)^2) + 0.6) d
    {"steep_slope", WaveCopy::standalone, 2.0f, 0.1f, 3.0f, 0.3f, 0, (0.5f * std::tanh(4.0f) + 0.6f) * 2.0f, 1},
    // Miche: a pi / k tanh(k d), a = 0.2 tanh(9) + 0.3, short waves
    {"miche", WaveCopy::standalone, 10.0f, 0.0f, 9.0f, 1.0f, 0, (0.2f * std::tanh(9.0f) + 0.3f) * 3.14159274f *
                                                                     std::tanh(10.0f), 1},
    {"no_cap", WaveCopy::standalone, 2.0f, 0.0f, 3.0f, 0.3f, 6, 3.0f, 0},
    // sqrt(2) Hmax of the coupling's formula
    {"inline", WaveCopy::inline_copy, 2.0f, 0.0f, 3.0f, 0.3f, 0, std::sqrt(2.0f) * hmax_inline(2.0f, 0.3f), 1},
    {"inline_small", WaveCopy::inline_copy, 2.0f, 0.0f, 1.0f, 0.3f, 0, 1.0f, 0},
};
INSTANTIATE_TEST_SUITE_P(Caps, CapTest, ::testing::ValuesIn(kCaps),
                         [](const auto& info) { return std::string(info.param.name); });

// The inline copy leaves the first column uncapped.
TEST_F(MarchTest, InlineFirstColumnIsNotCapped) {
  WaveFixture f;
  f.depth = flat_bottom(2.0f);
  WaveMarch& mr = build(f);
  auto& w = this->w();
  mr.kin.wkn.fill(0.3f);
  std::fill(mr.erow.begin(), mr.erow.end(), 9.0f / 16.0f);
  wave_column_heights(w, mr, WaveCopy::inline_copy, 1);
  EXPECT_FLOAT_EQ(w.hwp(1, 4), 3.0f);
  EXPECT_EQ(w.ibrw(1, 4), 0);
}

// Shore proximity: a neighbour of a dry cell (diagonal included) breaks
// whatever its height; a cell two columns and a row away only when 10 u^2
// reaches the squared distance (2^2 + 1^2 m^2 on cells of 1 m); a dry cell
// coded -1 counts for nothing.
TEST_F(MarchTest, ShoreProximityFlag) {
  WaveFixture f;
  f.dx = f.dy = 1.0f;
  f.depth = flat_bottom(2.0f);
  WaveMarch& mr = build(f);
  auto& w = this->w();
  mr.kin.wkn.fill(0.3f);
  w.dloc(5, 4) = 0.0f;
  struct Case {
    int j, r;
    float H;
    int brk;
  } cases[] = {{4, 3, 0.01f, 1}, {4, 4, 0.01f, 1}, {3, 3, 0.01f, 0}, {3, 3, 0.8f, 1}, {3, 3, 0.7f, 0}};
  for (const Case& c : cases) {
    w.ibrw.fill(0);
    std::fill(mr.erow.begin(), mr.erow.end(), (c.H / 4.0f) * (c.H / 4.0f));
    wave_column_heights(w, mr, WaveCopy::standalone, c.j);
    EXPECT_EQ(w.ibrw(c.j, c.r), c.brk) << "cell " << c.j << "," << c.r << " H " << c.H;
  }
  w.kcell(5, 4) = -1;
  w.ibrw.fill(0);
  std::fill(mr.erow.begin(), mr.erow.end(), 1e-6f);
  wave_column_heights(w, mr, WaveCopy::standalone, 4);
  EXPECT_EQ(w.ibrw(4, 4), 0) << "a blocked dry cell is no shore";
}

TEST_F(MarchTest, SwellBinsOfTheSplit) {
  auto& w = this->w();
  struct Case {
    std::vector<float> f;
    float fp;
    int kp, ks;
  } cases[] = {{{0.08f, 0.09f, 0.095f, 0.1f}, 0.1f, 4, 3},    // swell up to the first bin above 0.09 Hz
               {{0.07f, 0.085f, 0.105f, 0.2f}, 0.085f, 2, 3},  // the next bin up to 0.11 Hz joins the swell
               {{0.07f, 0.085f, 0.12f, 0.2f}, 0.085f, 2, 2},
               {{0.07f, 0.085f, 0.105f}, 0.085f, 2, 2},        // not when it is the last bin
               {{0.1f, 0.2f}, 0.2f, 2, 0}};                    // no swell
  for (const auto& c : cases) {
    w.nfw = static_cast<int>(c.f.size());
    std::copy(c.f.begin(), c.f.end(), w.fw.begin());
    EXPECT_EQ(wave_swell_bins(w, c.fp, c.kp), c.ks) << "peak " << c.fp;
  }
}

// A second half-plane pass adds its swell energy to the first pass's, and
// the first pass's direction, turned by 180 degrees, weighs in by energy.
TEST_F(MarchTest, SecondPassAddsSwellToTheFirst) {
  WaveFixture f;
  f.depth = flat_bottom(10.0f);
  f.freqs = {0.05f, 0.08f, 0.2f};
  WaveMarch& mr = build(f);
  auto& w = this->w();
  w.iwetopt = -1;
  w.ipass = 2;
  const int kd = wave_fixture_bin(f), r = 4;  // direction 0
  mr.ee.fill(0.0f);
  mr.ee(r, 1, kd) = 3.0f / 16.0f;  // Ps = 3 m^2 in the swell
  w.hswl(2, r) = 1.0f;
  w.tswl(2, r) = 10.0f;
  w.dswl(2, r) = 90.0f;  // the first pass's, to be turned to -90
  wave_column_parameters(w, mr, WaveCopy::inline_copy, 2);
  EXPECT_NEAR(w.hswl(2, r), 2.0f, 1e-5f);
  EXPECT_NEAR(w.tswl(2, r), (20.0f * 3.0f + 10.0f * 1.0f) / 4.01f, 1e-4f) << "energy-weighted periods";
  EXPECT_NEAR(w.dswl(2, r), -std::atan(1.0f / 3.0f) / (3.14159274f / 180.0f), 1e-3f);
  EXPECT_NEAR(w.hsea(2, r), 0.0f, 1e-6f);
  EXPECT_NEAR(w.tpw(2, r), 20.0f, 1e-4f);
  EXPECT_NEAR(w.dirw(2, r), 0.0f, 1e-4f);
}

// Deep water (every inner row at least 25 m) is crossed in steps of
// several columns: at most 250 m, 10 columns with wind, 3 in strong wind
// over 30 m; single columns near structures and after a dry cell.
TEST_F(MarchTest, StepControl) {
  struct Case {
    const char* name;
    float dx, wspd, dmin;
    int a, icolstr, dry_row, blocked_col;
    int m;
    float dxstep;
  } cases[] = {{"deep_250m", 10.0f, 0.0f, 999.0f, 1, 10000, 0, 0, 25, 250.0f},
               {"wind", 10.0f, 5.0f, 999.0f, 1, 10000, 0, 0, 10, 100.0f},
               {"strong_wind_early", 10.0f, 12.0f, 999.0f, 5, 10000, 0, 0, 1, 10.0f},
               {"strong_wind_30m", 10.0f, 12.0f, 30.0f, 20, 10000, 0, 0, 3, 30.0f},
               {"strong_wind_25m", 10.0f, 12.0f, 25.0f, 20, 10000, 0, 0, 2, 20.0f},
               {"wide_column", 300.0f, 0.0f, 999.0f, 1, 10000, 0, 0, 1, 300.0f},
               {"structure", 10.0f, 0.0f, 999.0f, 1, 5, 0, 0, 4, 40.0f},
               {"dry_cell", 10.0f, 0.0f, 999.0f, 3, 10000, 3, 0, 1, 10.0f},
               {"blocked_cell", 10.0f, 0.0f, 999.0f, 1, 10000, 0, 6, 4, 40.0f},
               {"last_columns", 10.0f, 0.0f, 999.0f, 37, 10000, 0, 0, 3, 30.0f}};
  for (const auto& c : cases) {
    WaveFixture f;
    f.ni = 40;
    f.dx = c.dx;
    f.depth = flat_bottom(30.0f);
    WaveMarch& mr = build(f);
    auto& w = this->w();
    w.wspd = c.wspd;
    w.icolstr = c.icolstr;
    w.dcolmin[c.a - 1] = c.dmin;
    if (c.dry_row) w.dloc(c.a, c.dry_row) = 0.0f;
    if (c.blocked_col) w.kcell(c.blocked_col, 3) = -1;
    mr.ifine = 0;
    const int m = wave_next_step(w, mr, c.a);
    EXPECT_EQ(m, c.m) << c.name;
    EXPECT_EQ(mr.dxstep, c.dxstep) << c.name;
    EXPECT_EQ(mr.ifine, c.dry_row ? 1 : 0) << c.name;
    if (c.dry_row) {
      w.dloc(c.a, c.dry_row) = 30.0f;
      EXPECT_EQ(wave_next_step(w, mr, c.a), 1) << "single columns for the rest of the march";
    }
  }
}

// The march ends at the last column, or beyond mid-grid when no row of the
// column holds waves.
TEST_F(MarchTest, EarlyEnd) {
  WaveFixture f;
  f.ni = 20;
  f.depth = flat_bottom(5.0f);
  build(f);
  auto& w = this->w();
  w.hwp.fill(0.0f);
  EXPECT_FALSE(wave_march_ends(w, 9)) << "before mid-grid the march goes on";
  EXPECT_TRUE(wave_march_ends(w, 10));
  w.hwp(10, 3) = 1e-3f;  // the middle row of 7 is row 3
  EXPECT_FALSE(wave_march_ends(w, 10));
  w.hwp(10, 3) = 0.0f;
  for (const int j : {1, 4, 7}) {
    w.hwp(10, j) = 1e-3f;
    EXPECT_FALSE(wave_march_ends(w, 10)) << "waves in row " << j << " beside a calm middle row";
    w.hwp(10, j) = 0.0f;
  }
  w.hwp.fill(1.0f);
  EXPECT_TRUE(wave_march_ends(w, 20));
}

// The diffraction column limit: the column before the first column that
// holds a shallow (< 5 m) cell of a code other than 1 or -1, when the grid
// is deeper than 1 m everywhere; else 1.
TEST_F(MarchTest, DiffractionColumnLimit) {
  struct Case {
    float h0, slope;
    int lim;
  } cases[] = {{20.0f, 0.05f, 31},   // 4.5 m at column 32 (the edge rows code 2)
               {10.0f, 0.0f, 20},    // never shallow: every column
               {20.0f, 0.1f, 1}};    // 1 m and less: 1
  for (const auto& c : cases) {
    WaveFixture f;
    f.ni = c.slope == 0.05f ? 36 : 20;
    f.depth = plane_beach(c.h0, c.slope, 10.0f);
    build(f);
    EXPECT_EQ(wave_lim(w()), c.lim) << "h0 " << c.h0 << " slope " << c.slope;
  }
}

}  // namespace
}  // namespace zeb::test
