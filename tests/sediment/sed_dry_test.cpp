// Erosion of dry banks: a wet eroding cell between dry neighbours on a row of
// 10 m cells; the shares of the Part's weights, the volume kept, transfers
// that add up, and the summary lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "sediment/sed_graded.h"
#include "sediment/sed_graded_fixture.h"

using namespace zeb;
using zeb::test::GradedBed;

namespace {

// A row of cells: bed elevations, wet flags and bed changes; zb1 = zb - dzb.
GradedBed row(const std::vector<float>& zb, const std::vector<int>& wet, const std::vector<float>& dzb) {
  GradedBed g(zeb::test::uniform_cells(static_cast<int>(zb.size()), 1, 10.0f, 10.0f), 1, 1);
  for (int i = 1; i <= g.ncells(); ++i) {
    const auto u = static_cast<std::size_t>(i - 1);
    g.m.geo.zb(i) = zb[u];
    g.m.flow.iwet(i) = wet[u];
    g.m.sed.dzb(i) = dzb[u];
    g.m.sed.zb1(i) = zb[u] - dzb[u];
  }
  return g;
}

std::vector<std::string> summary(int wet, int dry, float dmin) {
  return {"   Erosion of dry cells:", "     Number of wet cells with reduced erosion: " + fmt_i(wet, 6),
          "     Number of dry cells with erosion:         " + fmt_i(dry, 6),
          "     Maximum erosion of dry cell:             " + fmt_pe(dmin, 13, 2) + " m"};
}

}  // namespace

TEST(SedDry, SharesOfTheErosion) {
  struct Case {
    const char* name;
    std::vector<float> zb;
    std::vector<int> wet;
    std::vector<float> dzb, after;
    int nwet, ndry;
  };
  const float e = -0.1f;
  const std::vector<Case> cases = {
      {"one bank at slope 0.5 takes half", {5.0f, 0.0f, 0.0f}, {0, 1, 1}, {0.0f, e, 0.0f},
       {0.5f * e, 0.5f * e, 0.0f}, 1, 1},
      {"one bank steeper than 0.5 takes half", {8.0f, 0.0f, 0.0f}, {0, 1, 1}, {0.0f, e, 0.0f},
       {0.5f * e, 0.5f * e, 0.0f}, 1, 1},
      {"banks at 0.5 and 0.35 take 0.25 and 0.125", {5.0f, 0.0f, 3.5f}, {0, 1, 0}, {0.0f, e, 0.0f},
       {0.25f * e, 0.625f * e, 0.125f * e}, 1, 2},
      {"bank at 0.1 listed with no weight", {1.0f, 0.0f, 0.0f}, {0, 1, 1}, {0.0f, e, 0.0f},
       {0.0f, e, 0.0f}, 1, 1},
      {"depositing cell is no source", {5.0f, 0.0f, 0.0f}, {0, 1, 1}, {0.0f, 0.1f, 0.0f},
       {0.0f, 0.1f, 0.0f}, 0, 0},
      {"dry eroding cell is no source", {5.0f, 0.0f, 0.0f}, {0, 0, 1}, {0.0f, e, 0.0f},
       {0.0f, e, 0.0f}, 0, 0},
      // The bank's own change stays, and two wet cells' transfers add up.
      {"transfers add", {0.0f, 8.0f, 0.0f}, {1, 0, 1}, {e, -0.02f, e},
       {0.5f * e, -0.02f + e, 0.5f * e}, 2, 1},
  };
  for (const auto& k : cases) {
    auto g = row(k.zb, k.wet, k.dzb);
    const double v0 = g.volume(g.m.sed.dzb);
    SED_DRY(g.m);
    for (int i = 1; i <= 3; ++i) {
      const auto u = static_cast<std::size_t>(i - 1);
      EXPECT_NEAR(g.m.sed.dzb(i), k.after[u], 1e-7) << k.name << " cell " << i;
      EXPECT_FLOAT_EQ(g.m.geo.zb(i), g.m.sed.zb1(i) + g.m.sed.dzb(i)) << k.name << " cell " << i;
    }
    EXPECT_NEAR(g.volume(g.m.sed.dzb), v0, 1e-6 * std::fabs(v0)) << k.name;
    float dmin = 0.0f;
    for (int i = 1; i <= 3; ++i)
      if (k.wet[static_cast<std::size_t>(i - 1)] == 0 && g.m.sed.dzb(i) != k.dzb[static_cast<std::size_t>(i - 1)])
        dmin = std::min(dmin, g.m.sed.dzb(i));
    const auto want = k.nwet == 0 ? std::vector<std::string>{} : summary(k.nwet, k.ndry, dmin);
    EXPECT_EQ(g.log(), want) << k.name;
  }
}

// A ghost cell behind an open face is never a receiver: a wet eroding cell
// with only the boundary beside it keeps its erosion.
TEST(SedDry, GhostCellsReceiveNothing) {
  auto g = row({0.0f, 0.0f}, {1, 1}, {-0.1f, 0.0f});
  ASSERT_GT(g.m.geo.ncellsD, g.ncells());
  for (int d = g.ncells() + 1; d <= g.m.geo.ncellsD; ++d) {
    g.m.geo.zb(d) = 10.0f;
    g.m.flow.iwet(d) = 0;
  }
  SED_DRY(g.m);
  EXPECT_EQ(g.m.sed.dzb(1), -0.1f);
  EXPECT_TRUE(g.log().empty());
}
