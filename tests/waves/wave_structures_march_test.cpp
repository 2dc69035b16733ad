// Breakwaters, bottom mounds, block cells, set-up and run-up in the march
// (wave_march.h), on synthetic channels and beaches (wave_fixture.h): the
// energy a breakwater row lets through against the worked transmission
// formulas, the depth over a mound crest from the wave height, the row
// copies beside block cells, the set-up from stresses and breaking, the
// flooding of run-up cells ahead of the shore.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "steering/wave_oracles.h"
#include "waves/wave_case_fixture.h"
#include "waves/wave_fixture.h"
#include "waves/wave_march.h"

namespace zeb::test {
namespace {

using namespace zeb::wavetest;

class StructuresMarch : public MarchCase {};

// A row of breakwater cells across a flat channel 5 m deep (T = 10 s,
// 0.5 m waves, cells 10 m wide) against the same channel without it: the
// height behind is the height without it over sqrt(tau),
//   floating, draft p:  tau = 1 + (k B sinh(k d) / cosh(k |d - p|))^2;
//   porous/permeable:   tau = 1 / Kt^2, Kt = 0.64 (Hq / B)^0.31 +
//                       0.4 max(s, 0) / (Hq + 0.01), Hq the height in front,
//                       s the crest's submergence;
//   porous with the incident height above 0.9 (Hq + 0.01):
//                       tau = 1.25 (H / (Hq + 0.01))^2, so the height behind
//                       is (Hq + 0.01) / sqrt(1.25) whatever H.
TEST_F(StructuresMarch, BreakwaterTransmission) {
  constexpr int col = 10;
  constexpr float d = 5.0f, B = 10.0f;
  WaveFixture f;
  f.depth = flat_bottom(d);
  f.hs = 0.5f;
  march(f);
  const int mid = w().njc / 2 + 1;
  const float href = w().hwp(col, mid), hq = w().hwp(col - 1, mid);
  // The wave number of the march (the bin of the waves, flat bottom: any
  // column): the explicit still-water estimate, within 1 % of the root.
  const double k = mr().kin.wkn(mid, 1, wave_fixture_bin(f));
  const double k_exact = dispersion_root(9.806, 2 * kPi / 10.0, d);
  EXPECT_NEAR(k, k_exact, 0.01 * k_exact) << "wave number measured " << k << " expected " << k_exact;
  auto floating = [&](float p) {
    const double a = k * B * std::sinh(k * d) / std::cosh(k * std::fabs(d - p));
    return href / std::sqrt(1.0 + a * a);
  };
  auto kt = [&](float s) { return 0.64 * std::pow(hq / B, 0.31) + 0.4 * std::max(s, 0.0f) / (hq + 0.01); };
  struct Case {
    const char* what;
    int type;
    float value, crest;  // p1; depth of water over the crest (types 6 and above)
    double expected;
  } cases[] = {
      {"floating, draft 2 m", 3, 2.0f, 0.0f, floating(2.0f)},
      {"floating, draft the depth (cosh 1)", 3, d, 0.0f, floating(d)},
      {"permeable, crest 0.5 m dry", 7, d, -0.5f, kt(-0.5f) * href},
      {"permeable, crest 0.3 m under water", 7, d, 0.3f, kt(0.3f) * href},
      {"type 8, crest 0.3 m under water", 8, d, 0.3f, kt(0.3f) * href},
      {"porous, incident height near the front's", 6, d, -0.5f, (hq + 0.01) / std::sqrt(1.25)},
  };
  for (const Case& c : cases) {
    WaveFixture g = f;
    for (int j = 1; j <= f.nj; ++j) g.breakwaters.push_back({col, j, c.type, c.value, c.crest});
    march(g);
    const float h = w().hwp(col, mid);
    EXPECT_NEAR(h, c.expected, 2e-4 * c.expected + 1e-6)
        << c.what << ": height behind measured " << h << " expected " << c.expected << " (without " << href << ")";
    EXPECT_EQ(w().hwp(col - 1, mid), hq) << c.what << ": the column in front is not touched";
    EXPECT_EQ(mr().istmet, c.type < 6 ? 1 : 0) << c.what;
  }
}

// A row of bottom-mound cells across a flat channel 3 m deep, the next two
// columns 1 cm deep: a dry crest (crest at the water level) takes the depth
// 0.89 H (type 4) or 0.73 H (type 5), H the height in front, and the dry
// cells behind are overtopped to 0.38 H or 0.27 H; a crest 0.5 m under
// water is raised by H/2 times (H/2)/0.5.  Whatever irs.
TEST_F(StructuresMarch, MoundCrestDepths) {
  constexpr int col = 10;
  struct Case {
    const char* what;
    int type;
    float crest;  // above the water level
    float on, behind;  // factors of H: crest and overtopped depth (on 0: the submerged rule)
  } cases[] = {{"type 4, dry crest", 4, 0.0f, 0.89f, 0.38f},
               {"type 5, dry crest", 5, 0.0f, 0.73f, 0.27f},
               {"type 4, crest 0.5 m under water", 4, -0.5f, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    WaveFixture f;
    f.depth = [](int i, int) { return i == col + 1 || i == col + 2 ? 0.01f : 3.0f; };
    f.hs = 0.5f;
    for (int j = 1; j <= f.nj; ++j) f.mounds.push_back({col, j, c.type, c.crest});
    march(f);
    const int mid = w().njc / 2 + 1;
    const float H = w().hwp(col - 1, mid);
    ASSERT_GT(H, 0.3f) << c.what;
    // Over a submerged crest of depth 0.5 m: raised by f H/2, f = (H/2)/0.5
    // when H/2 is below the depth.
    const float h = H / 2.0f, d0 = -c.crest;
    const float crest = c.on > 0.0f ? c.on * H : d0 + (d0 > h ? h / d0 : 1.0f) * h;
    EXPECT_NEAR(w().dloc(col, mid), crest, 1e-5f * crest)
        << c.what << ": crest depth measured " << w().dloc(col, mid) << " expected " << crest << " (H " << H << ")";
    for (const int i : {col + 1, col + 2}) {
      if (c.behind == 0.0f) continue;
      EXPECT_NEAR(w().dloc(i, mid), c.behind * H, 1e-5f)
          << c.what << ": overtopped column " << i << " measured " << w().dloc(i, mid) << " expected " << c.behind * H;
    }
  }
}

// Block cells: with "block.dat" read and more than 8 rows, an inner row
// (5 .. njc - 4) coded 2 whose upper neighbour is dry takes over the row
// below; whose lower neighbour is dry, the row above (both: the row above
// last).
TEST_F(StructuresMarch, BlockCellRows) {
  struct Case {
    const char* what;
    int nj, found, row, dry;  // grid rows, block file read, row coded 2, dry rows (+1 above, -1 below, 2 both)
    int from;                 // the row copied (0: none)
  } cases[] = {{"dry above", 12, 1, 6, 1, 5},      {"dry below", 12, 1, 6, -1, 7}, {"dry on both sides", 12, 1, 6, 2, 7},
               {"no dry neighbour", 12, 1, 6, 0, 0}, {"row 4 is outside", 12, 1, 4, 1, 0},
               {"no block file", 12, 0, 6, 1, 0},   {"8 rows", 8, 1, 5, 1, 0}};
  for (const Case& c : cases) {
    WaveFixture f;
    f.ni = 5;
    f.nj = c.nj;
    f.depth = flat_bottom(5.0f);
    wave_fixture_build(m(), f);
    WaveMarch& s = sized();
    auto& w = this->w();
    w.blockfound = c.found;
    constexpr int i = 3;
    for (int r = 1; r <= w.njc; ++r) {
      w.kcell(i, r) = 1;
      s.erow[r - 1] = static_cast<float>(r);
      for (int k = w.idir1; k <= w.ndw; ++k)
        for (int fq = 1; fq <= w.nfw; ++fq) s.ee(r, fq, k) = static_cast<float>(100 * r + k);
    }
    w.kcell(i, c.row) = 2;
    if (c.dry == 1 || c.dry == 2) w.kcell(i, c.row + 1) = 0;
    if (c.dry == -1 || c.dry == 2) w.kcell(i, c.row - 1) = 0;
    block_cell_copy(m(), s, i);
    for (int r = 1; r <= w.njc; ++r) {
      const int src = r == c.row && c.from != 0 ? c.from : r;
      ASSERT_EQ(s.erow[r - 1], static_cast<float>(src)) << c.what << ", row " << r;
      ASSERT_EQ(s.ee(r, 1, 7), static_cast<float>(100 * src + 7)) << c.what << ", row " << r;
    }
  }
}

}  // namespace
}  // namespace zeb::test
