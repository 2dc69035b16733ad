// Wave set-up and run-up in the march (wave_march.h) on synthetic grids
// (wave_fixture.h): the set-up from given radiation stresses (dSxx/h within
// 1 mm per column, halved by the smoothing with the previous column), the
// rise in the surf zone of a plane beach (one fifth of the depth decrease,
// halved likewise), and the run-up cells ahead of the shore that flood.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "waves/wave_case_fixture.h"
#include "waves/wave_fixture.h"
#include "waves/wave_march.h"

namespace zeb::test {
namespace {

class SetupRunup : public WaveCase {
 protected:
  WaveMarch& sized() {
    if (!w().march) w().march = std::make_shared<WaveMarch>();
    wave_march_allocate(m(), *w().march);
    return *w().march;
  }
  // A 1:50 beach from 3 m, 5 m columns, 1 m waves, set-up on.
  static WaveFixture beach() {
    WaveFixture f;
    f.ni = 40;
    f.dx = 5.0f;
    f.depth = plane_beach(3.0f, 0.02f, 5.0f);
    f.hs = 1.0f;
    f.irs = 2;
    return f;
  }
};

// Stresses given on a flat channel 5 m deep (wide, so the middle row does
// not feel the edges over the columns read): Sxx = A i and Sxy = B j.  Each
// column changes the set-up by -D/2, D = (A + B dx/dy) / 5 m held within
// +-1 mm: the smoothing with the previous column halves the step.  (The
// first column takes the second's set-up at the end of the march.)
TEST_F(SetupRunup, SetupFromGivenStresses) {
  struct Case {
    const char* what;
    float A, B;
    double step;  // per column [m]
  } cases[] = {{"Sxx rising slowly", 0.0025f, 0.0f, -0.00025},
               {"Sxx rising fast: the 1 mm bound", 0.02f, 0.0f, -0.0005},
               {"Sxx falling fast: the 1 mm bound", -0.02f, 0.0f, 0.0005},
               {"Sxy varying across the rows", 0.0f, 0.0025f, -0.00025}};
  for (const Case& c : cases) {
    WaveFixture f;
    f.ni = 12;
    f.nj = 15;
    f.depth = flat_bottom(5.0f);
    f.irs = 2;
    wave_fixture_build(m(), f);
    WaveMarch& mr = sized();
    for (int r = 1; r <= w().njc; ++r)
      for (int i = 1; i <= w().nic; ++i) {
        mr.sxx(i, r) = c.A * static_cast<float>(i);
        mr.sxy(i, r) = c.B * static_cast<float>(r);
      }
    wave_fixture_march(m());
    const int mid = w().njc / 2 + 1;
    for (int i = 3; i <= 7; ++i) {
      const double step = mr.setup(i, mid) - mr.setup(i - 1, mid);
      EXPECT_NEAR(step, c.step, 1e-6) << c.what << ", column " << i << ": measured " << step << " expected " << c.step;
    }
  }
}

// A 1:50 beach from 3 m (5 m columns, 1 m waves, no stresses): no set-up
// seaward of the first breaking column; there the set-up starts with half
// of one fifth of the depth decrease, dd/10 = 1 cm, and it grows shoreward
// by at most dd/10 per column towards dd/10 + 1 cm, the level at which the
// pull back to 5 mm + half the set-up balances the rise.
TEST_F(SetupRunup, SetupOnAPlaneBeach) {
  WaveFixture f = beach();
  wave_fixture_build(m(), f);
  wave_fixture_march(m());
  const auto& w = this->w();
  const auto& mr = *w.march;
  const int mid = w.njc / 2 + 1;
  const float dd = 0.02f * 5.0f;
  int jb = 0;
  for (int i = 2; i <= w.nic && jb == 0; ++i)
    if (w.ibrw(i, mid) == 1) jb = i;
  ASSERT_GT(jb, 2) << "the waves break on the beach";
  for (int i = 1; i < jb; ++i) EXPECT_EQ(mr.setup(i, mid), 0.0f) << "seaward of breaking, column " << i;
  EXPECT_NEAR(mr.setup(jb, mid), dd / 10.0f, 1e-6f) << "first breaking column " << jb;
  int shore = jb;
  while (w.dloc(shore + 2, mid) > 0.001f) ++shore;  // the column before the last wet one
  ASSERT_GT(shore, jb + 5);
  for (int i = jb + 1; i <= shore; ++i) {
    const float step = mr.setup(i, mid) - mr.setup(i - 1, mid);
    EXPECT_GE(step, 0.0f) << "column " << i;
    EXPECT_LE(step, dd / 10.0f + 1e-6f) << "column " << i << ": step " << step;
    EXPECT_LE(mr.setup(i, mid), dd / 10.0f + 0.01f + 1e-6f) << "column " << i;
  }
  EXPECT_NEAR(mr.setup(shore, mid), dd / 10.0f + 0.01f, 5e-4f) << "the balance level, column " << shore;
}

// The same beach with its land listed as run-up cells (elevation minus the
// depth): the first dry columns flood and carry waves; without the list
// they stay dry.
TEST_F(SetupRunup, RunupCellsAheadOfTheShoreFlood) {
  WaveFixture f = beach();
  const int dry = 31;  // first column at or below the still water level
  wave_fixture_build(m(), f);
  wave_fixture_march(m());
  const int mid = w().njc / 2 + 1;
  EXPECT_LE(w().dloc(dry, mid), 0.0f) << "no run-up cells: the shore stays dry";
  EXPECT_EQ(w().hwp(dry, mid), 0.0f);

  for (int j = 1; j <= f.nj; ++j)
    for (int i = dry; i <= f.ni; ++i)
      if (f.depth(i, j) >= -3.0f) f.runup.push_back({i, j, -f.depth(i, j)});
  wave_fixture_build(m(), f);
  wave_fixture_march(m());
  for (int i = dry; i <= dry + 3; ++i) {
    EXPECT_GE(w().dloc(i, mid), 0.01f) << "flooded column " << i;
    EXPECT_EQ(w().kcell(i, mid), 1) << "column " << i;
    EXPECT_GT(w().hwp(i, mid), 0.0f) << "waves run up into column " << i;
  }
  EXPECT_GT(w().march->rcoef[mid], 0.299f) << "the beach slope's run-up coefficient";
}

// A height that jumps by 5 % or more over the previous column's goes back
// to 1.1 times it during a run-up; with no height in the previous column
// there is nothing to compare with and the row keeps its height.
TEST_F(SetupRunup, RunupHeightBoundNeedsAPreviousHeight) {
  WaveFixture f;
  f.ni = 8;
  f.depth = flat_bottom(1.0f);
  f.irs = 2;
  f.runup.push_back({6, 4, 0.05f});
  wave_fixture_build(m(), f);
  WaveMarch& mr = sized();
  auto& w = this->w();
  constexpr int j = 5, r = 4;
  struct Case {
    const char* what;
    float hprev, expected;
  } cases[] = {{"previous height 0.1 m", 0.1f, 0.11f}, {"no previous height", 0.0f, 0.15f}};
  for (const Case& c : cases) {
    for (int q = 1; q <= w.njc; ++q) {
      w.dloc(j - 1, q) = 0.3f, w.dloc(j, q) = 0.2f, w.dloc(j + 1, q) = -0.05f;
      w.hwp(j - 1, q) = c.hprev, w.hwp(j, q) = 0.15f;
      mr.erow[q - 1] = 1.0f;
    }
    std::fill(mr.qprow.begin(), mr.qprow.end(), 1.0f);
    std::fill(mr.hsm1.begin(), mr.hsm1.end(), 1.0f);
    std::fill(mr.hsm2.begin(), mr.hsm2.end(), 1.0f);
    setup_runup(m(), mr, WaveCopy::standalone, j);
    EXPECT_NEAR(w.hwp(j, r), c.expected, 1e-6f) << c.what << ": measured " << w.hwp(j, r) << " expected " << c.expected;
    const float e = c.hprev > 0.0f ? 1.0f / (1.5f * 1.5f) : 1.0f;
    EXPECT_NEAR(mr.erow[r - 1], e, 1e-6f) << c.what;
  }
}

}  // namespace
}  // namespace zeb::test
