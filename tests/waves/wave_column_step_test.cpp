// The column step on a flat bottom in still water: the wave energy flux
// across the march is conserved from column to column (no sources, nothing
// leaves through the sides), a uniform sea stays uniform between open
// sides, the thread count changes nothing, the segments of a column
// follow its cell codes, and a wind that outruns the transport out of a
// wide column still grows its bins steadily.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "waves/wave_column_fixture.h"

using namespace zeb;
using namespace zeb::coltest;

namespace {

// Energy flux across the march of column state ee, up to the constant
// factor Cg dy of a flat bottom: the sum over rows and bins of E cos(theta).
double flux(ColumnGrid& g) {
  double s = 0.0;
  for (int j = 1; j <= g.nj; ++j)
    for (int k = 1; k <= g.nd; ++k) s += static_cast<double>(g.mr.ee(j, 1, k)) * g.w().cthb[k - 1];
  return s;
}

// Directional spreading cos^2 about the march direction, within 45 degrees
// of it (a beam that reaches no side of the grid).
float spread(const GLOBAL_INLINE& w, int k) {
  return w.cthb[k - 1] > 0.7f ? w.cthb[k - 1] * w.cthb[k - 1] : 0.0f;
}

// A beam of rows about row jc (Gaussian, `width` rows) or, with width 0, a
// uniform sea.
void incident(ColumnGrid& g, int jc, float width) {
  for (int j = 1; j <= g.nj; ++j) {
    const float x = width > 0.0f ? (static_cast<float>(j - jc) / width) : 0.0f;
    for (int k = 1; k <= g.nd; ++k) g.mr.ee(j, 1, k) = std::exp(-0.5f * x * x) * spread(g.w(), k);
  }
}

void march(ColumnGrid& g, int from, int to) {
  for (int i = from; i <= to; ++i) CALC(*g.model, g.mr, WaveCopy::standalone, i, 1);
}

std::vector<float> energies(ColumnGrid& g) {
  std::vector<float> e;
  for (int j = 1; j <= g.nj; ++j)
    for (int k = 1; k <= g.nd; ++k) e.push_back(g.mr.ee(j, 1, k));
  return e;
}

}  // namespace

// A beam in the middle of a wide channel spreads across the rows (the
// side rows stay below 1e-8 of its centre); the flux it carries along the
// march stays what it was at the boundary.
TEST(WaveColumnStep, FlatBottomConservesTheEnergyFlux) {
  ColumnGrid g(12, 121, 17, 10.0f);
  incident(g, 61, 4.0f);
  march(g, 1, 1);
  const double f1 = flux(g);
  const float centre1 = g.mr.ee(61, 1, 9);
  for (int i = 2; i <= 11; ++i) {
    march(g, i, i);
    const double fi = flux(g);
    EXPECT_LT(g.mr.erow[0], 1e-8f * g.mr.erow[60]);
    EXPECT_NEAR(fi / f1, 1.0, 1e-5) << "column " << i << ": flux " << fi << ", at the boundary " << f1;
  }
  // The beam has spread: less at its centre, more at its flanks.
  EXPECT_LT(g.mr.ee(61, 1, 9), centre1);
  EXPECT_GT(g.mr.erow[75], 1e-3f * g.mr.erow[60]);
}

// A uniform sea between two open sides keeps every row's spectrum.
TEST(WaveColumnStep, UniformSeaStaysUniform) {
  ColumnGrid g(8, 21, 17, 10.0f);
  incident(g, 0, 0.0f);
  march(g, 1, 7);
  float worst = 0.0f;
  int wj = 0, wk = 0;
  for (int j = 1; j <= g.nj; ++j)
    for (int k = 1; k <= g.nd; ++k) {
      const float e0 = spread(g.w(), k);
      if (e0 < 1e-3f) continue;
      const float r = std::fabs(g.mr.ee(j, 1, k) / e0 - 1.0f);
      if (r > worst) worst = r, wj = j, wk = k;
    }
  EXPECT_LT(worst, 1e-5f) << "row " << wj << " bin " << wk << ": " << g.mr.ee(wj, 1, wk) << ", expected "
                          << spread(g.w(), wk);
}

// GSM and GSR give the same bits at any thread count (one bin: the rows of
// the kinematics and coefficients shared among the threads, each system
// solved on the calling thread), and GSR's serial sweep is GSM's.
TEST(WaveColumnStep, ThreadCount) {
  auto run = [](int isolv, int threads) {
    ColumnGrid g(6, 121, 35, 10.0f);
    g.w().isolv = isolv;
    g.w().iproc = threads;
    const int before = omp_get_max_threads();
    omp_set_num_threads(threads);
    incident(g, 61, 8.0f);
    march(g, 1, 5);
    omp_set_num_threads(before);
    return energies(g);
  };
  const std::vector<float> gsm1 = run(2, 1), gsm4 = run(2, 4);
  ASSERT_EQ(gsm1.size(), gsm4.size());
  EXPECT_EQ(std::memcmp(gsm1.data(), gsm4.data(), gsm1.size() * sizeof(float)), 0) << "GSM differs at 4 threads";
  const std::vector<float> gsr1 = run(0, 1), gsr4 = run(0, 4);
  for (std::size_t n = 0; n < gsr1.size(); ++n) {
    EXPECT_EQ(gsr4[n], gsr1[n]) << "GSR at four threads, value " << n;
    EXPECT_EQ(gsr1[n], gsm1[n]) << "GSR at one thread is GSM, value " << n;
  }
}

// Which rows a column solves, by its codes (and the previous column's).
// The previous column carries energy in every row, all of it heading to the
// left of the march, so a row that starts a segment receives energy only
// from the previous column and none from the row before it.
TEST(WaveColumnStep, SegmentsFollowTheCellCodes) {
  struct Case {
    const char* what;
    int column;
    std::vector<std::pair<int, int>> codes;      // (row, code) of the column
    std::vector<std::pair<int, int>> previous;   // (row, code) of the previous column
    std::vector<std::pair<int, int>> rewritten;  // (row, code) expected afterwards
    std::vector<int> dark;                       // rows expected without energy
    std::vector<int> lit;                        // rows expected with energy
  };
  const int nj = 9;
  const std::vector<Case> cases = {
      {"all rows open between lateral boundaries", 2, {}, {}, {{1, 2}, {9, 2}, {5, 1}}, {}, {1, 2, 5, 8, 9}},
      {"inactive rows at both ends", 2, {{1, 0}, {2, 0}, {8, 0}, {9, 0}}, {}, {{3, 4}, {7, 5}}, {1, 2, 8, 9}, {3, 5, 7}},
      {"inactive row inside a segment", 2, {{5, 0}}, {}, {{5, 0}}, {}, {4, 5, 6}},
      {"structure ends a segment", 2, {{5, 6}}, {}, {{5, 6}}, {}, {1, 4, 5, 6, 9}},
      {"take-over of the previous codes", 2, {{1, 8}, {4, 8}}, {{1, 2}, {4, 1}}, {{1, 2}, {4, 1}}, {}, {1, 4, 9}},
      {"an end that never closes solves nothing", 2, {{9, 8}}, {{9, 6}}, {{9, 8}}, {1, 2, 5, 8, 9}, {}},
      {"the first column keeps its first segment", 1, {{5, 6}}, {}, {{1, 2}}, {6, 7, 8, 9}, {1, 2, 5}},
  };
  for (const Case& c : cases) {
    ColumnGrid g(4, nj, 11, 10.0f);
    GLOBAL_INLINE& w = g.w();
    for (auto [j, code] : c.codes) w.kcell(c.column, j) = code;
    for (auto [j, code] : c.previous) w.kcell(c.column - 1, j) = code;
    for (int j = 1; j <= nj; ++j)
      for (int k = 1; k <= g.nd; ++k) g.mr.ee(j, 1, k) = w.sthb[k - 1] > 0.3f ? 1.0f : 0.0f;
    march(g, c.column, c.column);
    for (auto [j, code] : c.rewritten) EXPECT_EQ(w.kcell(c.column, j), code) << c.what << ", row " << j;
    for (int j : c.dark) EXPECT_EQ(g.mr.erow[j - 1], 0.0f) << c.what << ", row " << j;
    for (int j : c.lit) EXPECT_GT(g.mr.erow[j - 1], 0.0f) << c.what << ", row " << j;
  }

  // A structure row ends the first segment: the row after it starts the
  // next one and receives nothing from the rows before it.  With an
  // ordinary row there, the same row is fed from the row before.
  for (int structure : {6, 1}) {
    ColumnGrid g(4, nj, 11, 10.0f);
    GLOBAL_INLINE& w = g.w();
    w.kcell(2, 5) = structure;
    for (int j = 1; j <= nj; ++j)
      for (int k = 1; k <= g.nd; ++k) g.mr.ee(j, 1, k) = j <= 5 && w.sthb[k - 1] > 0.3f ? 1.0f : 0.0f;
    march(g, 2, 2);
    if (structure == 6)
      EXPECT_EQ(g.mr.erow[5], 0.0f) << "row 6 after the structure: " << g.mr.erow[5];
    else
      EXPECT_GT(g.mr.erow[5], 0.0f) << "row 6 after an open row";
  }
}

// The depth weights of the smoothing sum to exactly 0 at the first row of a
// segment whose first two rows are dry (depths -1e-4 and 0): that row keeps
// its solved value, finite and positive, where the weighted mean would
// divide by zero.
TEST(WaveColumnStep, SmoothingKeepsARowOfNoWeight) {
  ColumnGrid g(4, 9, 11, 2.0f);
  GLOBAL_INLINE& w = g.w();
  w.dloc(2, 1) = -1e-4f;
  w.dloc(2, 2) = 0.0f;
  incident(g, 0, 0.0f);
  march(g, 2, 2);
  for (int j = 1; j <= 3; ++j) {
    EXPECT_TRUE(std::isfinite(g.mr.erow[j - 1])) << "row " << j << ": " << g.mr.erow[j - 1];
    EXPECT_GT(g.mr.erow[j - 1], 0.0f) << "row " << j;
  }
}

// The growth limiter, with no solve (isolv 3) so that every row keeps its
// start action: from a wind speed of 0.1 m/s a row may keep at most
// 1 + 0.5 tanh(h / 5) times its start, which scales a row of depth -5 m to
// 1 - 0.5 tanh(1) = 0.61921 of its energy and leaves a 5 m row (limit
// 1.38080) and a calm sea as they are.
TEST(WaveColumnStep, GrowthLimiterByDepth) {
  struct Case {
    float depth, wspd, ratio;
  };
  for (const Case& c : {Case{-5.0f, 0.1f, 0.61921f}, Case{-5.0f, 0.05f, 1.0f}, Case{5.0f, 0.1f, 1.0f}}) {
    ColumnGrid g(4, 7, 11, c.depth);
    g.w().isolv = 3;
    g.w().wspd = c.wspd;
    incident(g, 0, 0.0f);
    march(g, 2, 2);
    for (int j = 1; j <= g.nj; ++j)
      for (int k = 1; k <= g.nd; ++k) {
        const float e0 = spread(g.w(), k);
        if (e0 == 0.0f) continue;
        EXPECT_NEAR(g.mr.ee(j, 1, k) / e0, c.ratio, 1e-4f)
            << "depth " << c.depth << " wind " << c.wspd << ", row " << j << " bin " << k << ": "
            << g.mr.ee(j, 1, k) / e0 << ", expected " << c.ratio;
      }
  }
}

// A strong wind over a wide column: a bin heading down the wind (0.5 Hz,
// 100 m deep, columns of 500 m) gains from the wind faster than it leaves
// the cell (Cg / dx = 0.0031 / s).  What the bin holds after the column
// still grows steadily with the wind speed, and stays positive and finite,
// where an implicit gain beyond the losses would turn the equation's
// diagonal negative: without bound as the gain nears Cg / dx and negative
// beyond.  The sea is so faint that the row growth limiter leaves it alone
// and the whitecapping has no hold on it.
TEST(WaveColumnStep, WindGainGrowsSteadilyWithTheWind) {
  constexpr float e0 = 1e-8f;
  float before = 0.0f;
  for (int u = 1; u <= 30; ++u) {
    ColumnGrid g(41, 7, 17, 100.0f, 500.0f, 500.0f, 0.5f);
    g.w().wspd = static_cast<float>(u);
    g.w().wdir = 0.0f;
    const int kw = g.bin(0.0f);
    for (int j = 1; j <= g.nj; ++j)
      for (int k = 1; k <= g.nd; ++k) g.mr.ee(j, 1, k) = e0 * spread(g.w(), k);
    march(g, 40, 40);
    const float gain = g.mr.ee(4, 1, kw) / e0;
    ASSERT_TRUE(std::isfinite(gain) && gain > 0.0f) << "wind " << u << " m/s: gain " << gain;
    EXPECT_GE(gain, before) << "wind " << u << " m/s: gain " << gain << ", at " << u - 1 << " m/s " << before;
    if (u == 1) { EXPECT_TRUE(gain <= 1.0f && gain > 0.99f) << "a wind slower than the waves adds nothing: gain " << gain; }
    before = gain;
  }
}
