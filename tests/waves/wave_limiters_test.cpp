// The empirical limits of a new column's energy and the smoothing of the
// row height limits, against worked cases: a row's height H = 4 sqrt(E)
// before and after, its spectrum scaled as a whole (the shape kept, the bins
// summing to the row total).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "waves/wave_column_fixture.h"

using namespace zeb;
using namespace zeb::coltest;

namespace {

constexpr float kShape[3] = {0.2f, 0.5f, 0.3f};  // share of each direction bin

// Five rows of three bins and one frequency, 2 m deep, column 2 new.
struct Column {
  ColumnGrid g{3, 5, 3, 2.0f};
  Column() {
    auto& w = g.w();
    w.hcoef = 4.0f;
    w.ibnd = 0;
    for (int r = 1; r <= 5; ++r) set(r, 0.0f);
  }
  GLOBAL_INLINE& w() { return g.w(); }
  // Row r of the new column holds height H in the bins' shares.
  void set(int r, float H) {
    const float e = (H / 4.0f) * (H / 4.0f);
    g.mr.erow[r - 1] = e;
    for (int k = 1; k <= 3; ++k) g.mr.ee(r, 1, k) = e * kShape[k - 1];
  }
  float height(int r) const { return 4.0f * std::sqrt(g.mr.erow[r - 1]); }
  // The row's spectrum is its total in the bins' shares.
  void expect_whole(int r, const char* what) const {
    for (int k = 1; k <= 3; ++k)
      EXPECT_NEAR(g.mr.ee(r, 1, k), g.mr.erow[r - 1] * kShape[k - 1], 1e-6f * g.mr.erow[r - 1] + 1e-12f)
          << what << ": row " << r << " bin " << k;
  }
  void limit(int i, int step = 1) { limit_new_column(*g.model, g.mr, i, step); }
};

}  // namespace

// Column-to-column caps with wind: a jump of 1.5 or more (with Hp / H <=
// 0.85) goes back to sqrt(2) Hp; over a dry cell Hp counts 0.5 m; below
// 1.2 cm Hp is raised to 1.2 cm where the new cell is 0.1 m deep, and stops
// nothing where it is shallower.  Without wind only heights of 0.5 m and
// more are capped, a jump of 15 % to sqrt(1.32) Hp.
TEST(WaveLimiters, ColumnToColumnCaps) {
  struct Case {
    float wind, d, dprev, hp, H, expected;
    const char* what;
  } cases[] = {
      {5.0f, 2.0f, 2.0f, 0.4f, 1.0f, 0.4f * std::sqrt(2.0f), "wind, jump 2.5"},
      {5.0f, 2.0f, 2.0f, 0.8f, 1.0f, 1.0f, "wind, jump 1.25"},
      {5.0f, 2.0f, 0.0f, 0.0f, 1.0f, 0.5f * std::sqrt(2.0f), "wind, dry behind"},
      {5.0f, 2.0f, 0.0f, 0.0f, 0.7f, 0.7f, "wind, dry behind, jump 1.4"},
      {5.0f, 2.0f, 2.0f, 0.005f, 0.1f, 0.012f * std::sqrt(2.0f), "wind, tiny Hp raised"},
      {5.0f, 0.05f, 2.0f, 0.005f, 0.1f, 0.1f, "wind, tiny Hp, shallow cell"},
      {5.0f, 2.0f, 2.0f, 0.0f, 0.01f, 0.01f, "wind, no energy to speak of"},
      {0.0f, 2.0f, 2.0f, 0.6f, 1.0f, 0.6f * std::sqrt(1.32f), "calm, jump 1.67"},
      {0.0f, 2.0f, 2.0f, 0.6f, 0.68f, 0.68f, "calm, jump 1.13"},
      {0.0f, 2.0f, 2.0f, 0.45f, 1.0f, 1.0f, "calm, Hp below 0.5 m"},
      {0.0f, 2.0f, 2.0f, 0.3f, 0.45f, 0.45f, "calm, H below 0.5 m"},
  };
  for (const Case& c : cases) {
    Column col;
    auto& w = col.w();
    w.wspd = c.wind;
    w.dloc(2, 3) = c.d;
    w.dloc(1, 3) = c.dprev;
    w.hwp(1, 3) = c.hp;
    col.set(3, c.H);
    col.limit(2);
    EXPECT_NEAR(col.height(3), c.expected, 1e-4f * c.expected) << c.what << ": H measured " << col.height(3)
                                                                 << " expected " << c.expected;
    col.expect_whole(3, c.what);
    // A step of two columns leaves the jump alone.
    col.set(3, c.H);
    col.limit(2, 2);
    EXPECT_FLOAT_EQ(col.height(3), c.H) << c.what << ", two-column step";
  }
}

// The first column under wind: a row above 1.2 times its height limit
// hsrow goes down to it; with nested input (ibnd not 0) nothing.
TEST(WaveLimiters, FirstColumnCap) {
  struct Case {
    int ibnd;
    float H, expected;
  } cases[] = {{0, 1.3f, 1.0f}, {0, 1.15f, 1.15f}, {1, 1.3f, 1.3f}};
  for (const Case& c : cases) {
    Column col;
    col.w().wspd = 5.0f;
    col.w().ibnd = c.ibnd;
    col.w().hsrow[1] = 1.0f;
    col.set(2, c.H);
    col.limit(1);
    EXPECT_NEAR(col.height(2), c.expected, 1e-5f) << "ibnd " << c.ibnd << ", H " << c.H;
    col.expect_whole(2, "first column");
  }
}

// Lateral growth (second half-plane pass, wind of 3 m/s and more): g =
// 1.02 + 0.001 U |sin(wind)|; a row whose total exceeds g times that of its
// neighbour on the side the waves come from takes the neighbour's spectrum
// times g: the high row 3 goes down to g times row 2 (peaks towards higher
// rows) or row 4 (peaks towards lower rows).  The first pass and lighter
// wind change nothing.
TEST(WaveLimiters, LateralGrowth) {
  struct Case {
    int ipass;
    float wind, peak;
    int grown;  // the row that takes its neighbour's spectrum (0: none)
  } cases[] = {{2, 5.0f, 0.3f, 3}, {2, 5.0f, -0.3f, 3}, {1, 5.0f, 0.3f, 0}, {0, 5.0f, 0.3f, 0}, {2, 2.9f, 0.3f, 0}};
  for (const Case& c : cases) {
    Column col;
    auto& w = col.w();
    w.ipass = c.ipass;
    w.wspd = c.wind;
    w.wdir = 1.5707964f;
    std::fill(col.g.mr.pkdir.begin(), col.g.mr.pkdir.end(), c.peak);
    // Rows 1..5: 0.48, 0.48, 0.96, 0.48, 0.48 m, shaped differently in row 3.
    for (int r = 1; r <= 5; ++r) col.set(r, r == 3 ? 0.96f : 0.48f);
    for (int k = 1; k <= 3; ++k) col.g.mr.ee(3, 1, k) = col.g.mr.erow[2] / 3.0f;
    col.limit(2, 2);
    const float g = 1.02f + 0.001f * c.wind;
    for (int r = 1; r <= 5; ++r) {
      const float expected = r == c.grown ? 0.48f * std::sqrt(g) : r == 3 ? 0.96f : 0.48f;
      EXPECT_NEAR(col.height(r), expected, 1e-5f) << "pass " << c.ipass << " wind " << c.wind << " peak " << c.peak
                                                  << ": row " << r << " measured " << col.height(r) << " expected "
                                                  << expected;
    }
    if (c.grown) col.expect_whole(c.grown, "the grown row takes its neighbour's shape");
  }
}

// Behind a dry cell, in the second pass with wind of 3 m/s or more, the
// height is held to 0.1 hcoef d.
TEST(WaveLimiters, DryEdgeCap) {
  for (int ipass : {1, 2}) {
    Column col;
    auto& w = col.w();
    w.ipass = ipass;
    w.wspd = 5.0f;
    std::fill(col.g.mr.pkdir.begin(), col.g.mr.pkdir.end(), 0.0f);
    w.dloc(1, 3) = 0.0f;
    w.dloc(2, 3) = 0.5f;
    for (int r = 1; r <= 5; ++r) col.set(r, 0.3f);
    col.limit(2, 2);
    const float expected = ipass == 2 ? 0.1f * 4.0f * 0.5f : 0.3f;
    EXPECT_NEAR(col.height(3), expected, 1e-5f) << "pass " << ipass;
    EXPECT_NEAR(col.height(2), 0.3f, 1e-6f) << "a row with water behind";
    col.expect_whole(3, "dry edge");
  }
}

// The first row takes the second's spectrum and wave numbers when the sums
// of their wave numbers differ by more than 5 %; a second row without wave
// numbers gives no ratio and nothing is copied.
TEST(WaveLimiters, FirstRowCopy) {
  struct Case {
    float k1, k2;
    bool copied;
  } cases[] = {{0.11f, 0.1f, true}, {0.104f, 0.1f, false}, {0.09f, 0.1f, true}, {0.1f, 0.0f, false}};
  for (const Case& c : cases) {
    Column col;
    auto& wkn = col.g.mr.kin.wkn;
    for (int k = 1; k <= 3; ++k) wkn(1, 1, k) = c.k1, wkn(2, 1, k) = c.k2;
    col.set(1, 0.2f);
    col.set(2, 0.5f);
    col.limit(2, 2);
    EXPECT_FLOAT_EQ(col.height(1), c.copied ? 0.5f : 0.2f) << c.k1 << " against " << c.k2;
    EXPECT_FLOAT_EQ(wkn(1, 1, 2), c.copied ? c.k2 : c.k1);
    col.expect_whole(1, "first row");
  }
}

// The row height limits under wind: unchanged over water deeper than
// 2.5 m; a uniform column of depth d relaxes them by (d + 2.5) / 5; a row
// between two rows shallower than 0.5 m loses its limit, the others take the
// mean of their not too shallow neighbours; then three-row means.
TEST(WaveLimiters, RowHeightLimits) {
  struct Case {
    std::vector<float> depth, expected;
  } cases[] = {
      {{5, 5, 5, 5, 5}, {1, 1, 1, 1, 1}},
      {{1, 1, 1, 1, 1}, {0.7f, 0.7f, 0.7f, 0.7f, 0.7f}},
      {{3, 1.5f, 3, 0.2f, 0.2f}, {1, 1, 0.846667f, 0.693333f, 0.54f}},
      {{1, 0.2f, 0.2f, 0.2f, 1}, {0.62f, 0.413333f, 0.36f, 0.413333f, 0.62f}},
  };
  for (const Case& c : cases) {
    Column col;
    auto& w = col.w();
    for (int r = 1; r <= 5; ++r) w.dloc(2, r) = c.depth[r - 1], w.hsrow[r - 1] = 1.0f;
    update_row_height_limits(*col.g.model, col.g.mr, 2);
    for (int r = 1; r <= 5; ++r)
      EXPECT_NEAR(w.hsrow[r - 1], c.expected[r - 1], 1e-5f)
          << "depths " << c.depth[0] << " " << c.depth[1] << " " << c.depth[2] << " " << c.depth[3] << " "
          << c.depth[4] << ": row " << r << " measured " << w.hsrow[r - 1] << " expected " << c.expected[r - 1];
  }
}
