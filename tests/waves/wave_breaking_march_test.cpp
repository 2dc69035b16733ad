// Depth-limited breaking in whole marches (stand-alone copy, Goda's rate):
// on a plane beach the height is held in the saturated surf zone to the
// cap b d, b = 0.2 tanh H + 0.6; the breaking flags run unbroken from the
// break point (where the rate begins to dissipate, at or before the cap) to
// the shore and cover every cell within sqrt(2) cells of dry land; the rate
// takes energy out before the cap is reached.  The inline
// copy's per-cell records do not depend on the thread count.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>

#include "waves/wave_case_fixture.h"
#include "waves/wave_fixture.h"
#include "waves/wave_march.h"

namespace zeb::test {
namespace {

class BreakingMarch : public WaveCase {
 protected:
  // A 1:50 beach from 6 m to dry land in cells of 5 m, waves of 1 m and
  // 10 s at normal incidence, breaking formula iwvbk.
  static WaveFixture beach() {
    WaveFixture f;
    f.dx = 5.0f;
    f.ni = 70;
    f.nj = 9;
    f.depth = plane_beach(6.0f, 0.02f, 5.0f);
    f.hs = 1.0f;
    return f;
  }
  void march(const WaveFixture& f, int iwvbk, WaveCopy copy = WaveCopy::standalone) {
    wave_fixture_build(m(), f);
    w().iwvbk = iwvbk;
    wave_fixture_march(m(), copy);
  }
};

TEST_F(BreakingMarch, PlaneBeachSurfZone) {
  march(beach(), 0);
  const auto& w = this->w();
  auto wet = [&](int i, int j) { return w.dloc(i, j) >= 0.01f; };
  int shore = 1;  // the last wet column of the middle row
  const int mid = w.njc / 2 + 1;
  while (shore < w.nic && wet(shore + 1, mid)) ++shore;
  ASSERT_GT(shore, 50);

  auto cap = [&](int i, int j) { return 0.2f * std::tanh(w.hwp(i, j)) + 0.6f; };
  for (int j = 1; j <= w.njc; ++j) {
    int ib = 1;  // the break point: the first flagged column of the row
    while (ib <= shore && w.ibrw(ib, j) == 0) ++ib;
    ASSERT_LT(ib, shore - 5) << "row " << j << ": no surf zone";
    for (int i = ib; i <= shore; ++i) EXPECT_EQ(w.ibrw(i, j), 1) << "row " << j << " column " << i << " (breaking from "
                                                               << ib << " to the shore at " << shore << ")";
    // The cap is reached at ic, at or after the break point (the rate's
    // breaking flags the cells it dissipates in first); seaward of ic the
    // height is below the cap, shoreward, down to 0.2 m, it is held to it.
    int ic = 2;
    while (ic <= shore && w.hwp(ic, j) / w.dloc(ic, j) < 0.985f * cap(ic, j)) ++ic;
    ASSERT_LT(ic, shore - 5) << "row " << j << ": the cap is never reached";
    EXPECT_LE(ib, ic) << "row " << j << ": breaking begins before the cap";
    EXPECT_LT(w.hwp(ic - 1, j) / w.dloc(ic - 1, j), cap(ic - 1, j)) << "row " << j << ": before the cap";
    for (int i = ic; i <= shore && w.dloc(i, j) >= 0.2f; ++i) {
      const float H = w.hwp(i, j), d = w.dloc(i, j), b = 0.2f * std::tanh(H) + 0.6f;
      EXPECT_NEAR(H / d, b, 0.015f * b) << "row " << j << " column " << i << " depth " << d << ": H/h measured "
                                        << H / d << " expected " << b;
    }
  }

  // Every wet cell within sqrt(2) cells of a dry one (shoreward or beside
  // it) is flagged.
  for (int i = 1; i <= w.nic; ++i)
    for (int j = 1; j <= w.njc; ++j) {
      if (!wet(i, j)) continue;
      bool near = false;
      for (int c = i; c <= std::min(i + 1, w.nic); ++c)
        for (int r = std::max(1, j - 1); r <= std::min(w.njc, j + 1); ++r) near = near || !wet(c, r);
      if (near) {
        EXPECT_EQ(w.ibrw(i, j), 1) << "cell (" << i << ", " << j << ") beside dry land";
      }
    }

  // Before the cap is reached (1.4 m and deeper) the rate alone takes
  // energy out: the heights stay below those of a march without breaking
  // (formula 5: neither a rate nor the cap of formulas 0 to 4).
  WPlane with = w.hwp;
  march(beach(), 5);
  for (const float d : {2.0f, 1.7f, 1.5f}) {
    const int i = static_cast<int>(std::lround((6.0f - d) / 0.1f)) + 1;
    EXPECT_LT(with(i, mid), 0.97f * w.hwp(i, mid)) << "depth " << d << ": H " << with(i, mid) << " with the rate, "
                                                  << w.hwp(i, mid) << " without";
  }
}

// The inline copy records breaking per cell from the coefficient routine,
// whose rows are shared among the threads: the heights, flags and
// dissipation are the same bits at 1 and 4 threads.
TEST_F(BreakingMarch, InlineRecordsDoNotDependOnTheThreadCount) {
  WaveFixture f = beach();
  f.ni = 35;  // from 3.4 m to dry land
  f.depth = plane_beach(3.4f, 0.02f, 5.0f);
  f.nj = 34;  // rows enough for a team
  f.freqs = {0.1f, 0.12f};
  WPlane h[2], diss[2];
  WIPlane flags[2];
  for (int t = 0; t < 2; ++t) {
    f.iproc = t == 0 ? 1 : 4;
    const int team = omp_get_max_threads();
    omp_set_num_threads(f.iproc);
    march(f, 0, WaveCopy::inline_copy);
    omp_set_num_threads(team);
    h[t] = w().hwp, diss[t] = w().dissw, flags[t] = w().ibrw;
  }
  int differ = 0, breaking = 0;
  for (int j = 1; j <= f.nj; ++j)
    for (int i = 1; i <= f.ni; ++i) {
      differ += h[0](i, j) != h[1](i, j) || diss[0](i, j) != diss[1](i, j) || flags[0](i, j) != flags[1](i, j);
      breaking += diss[0](i, j) < 0.0f;
    }
  EXPECT_EQ(differ, 0) << "cells that differ";
  EXPECT_GT(breaking, 5 * f.nj) << "cells with breaking dissipation";
}

}  // namespace
}  // namespace zeb::test
