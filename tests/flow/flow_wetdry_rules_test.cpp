// The rules that dry cells which cannot carry flow (channels one or two cells
// wide, cells with fewer than two wet neighbours, isolated water), the start
// state of newly wet cells, the dry-neighbour flags and the distance to the
// nearest dry cell, each on a small grid drawn as a map.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flow/flow_wetdry.h"
#include "flow_fixture.h"

using namespace zeb;
using flowtest::cell;

namespace {

// A map of the water, north row first: '.' land (bed 1 m above the level 0),
// 'w' deep water (2 m), 'c' water of depth `shallow`.
struct Map {
  std::vector<std::string> rows;
  float shallow = 0.2f;
  int ni() const { return static_cast<int>(rows[0].size()); }
  int nj() const { return static_cast<int>(rows.size()); }
  char at(int i, int j) const { return rows[static_cast<std::size_t>(nj() - j)][static_cast<std::size_t>(i - 1)]; }
};

void build(Model& m, const Map& map, bool narrowchan = false, bool ponding = true) {
  flowtest::prepare(m, [&](Model& mm) {
    std::vector<float> depth;
    for (int j = 1; j <= map.nj(); ++j)
      for (int i = 1; i <= map.ni(); ++i) {
        const char c = map.at(i, j);
        depth.push_back(c == '.' ? -1.0f : c == 'w' ? 2.0f : map.shallow);
      }
    testgrids::build_cartesian(mm, std::vector<float>(static_cast<std::size_t>(map.ni()), 10.0f),
                               std::vector<float>(static_cast<std::size_t>(map.nj()), 10.0f), depth);
  });
  m.flow.narrowchan = narrowchan;
  m.flow.ponding = ponding;
  FLOW_WETDRY(m, 0);
}

// The wet/dry flags as a map: 'W' wet, '.' dry.
std::string flags(const Model& m, const Map& map) {
  std::string s;
  for (int j = map.nj(); j >= 1; --j) {
    for (int i = 1; i <= map.ni(); ++i) s += m.flow.iwet(cell(map.ni(), i, j)) == 1 ? 'W' : '.';
    s += '\n';
  }
  return s;
}

std::string expect_map(std::initializer_list<const char*> rows) {
  std::string s;
  for (const char* r : rows) s += std::string(r) + '\n';
  return s;
}

class WetDryRules : public flowtest::OneThread {};

}  // namespace

TEST_F(WetDryRules, DecisionTable) {
  // Two wide water bodies joined by a one-cell-wide channel running east-west.
  const std::vector<std::string> channel = {"ww...ww", "ww...ww", "wwcccww", "ww...ww", "ww...ww"};
  struct Case {
    const char* what;
    Map map;
    bool narrowchan;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"one-cell channel 0.2 m deep (below 5 hdry) dries", {channel, 0.2f}, false,
       expect_map({"WW...WW", "WW...WW", "WW...WW", "WW...WW", "WW...WW"})},
      {"one-cell channel 0.3 m deep stays wet", {channel, 0.3f}, false,
       expect_map({"WW...WW", "WW...WW", "WWWWWWW", "WW...WW", "WW...WW"})},
      {"narrow-channel rule keeps a 0.2 m channel", {channel, 0.2f}, true,
       expect_map({"WW...WW", "WW...WW", "WWWWWWW", "WW...WW", "WW...WW"})},
      {"dead-end channel dries back to its mouth whatever its depth",
       {{"ww....", "wwwwww", "ww...."}, 0.2f}, false, expect_map({"WW....", "WW....", "WW...."})},
      {"dead-end channel stays with the narrow-channel rule", {{"ww....", "wwwwww", "ww...."}, 0.2f}, true,
       expect_map({"WW....", "WWWWWW", "WW...."})},
      {"single wet cell dries", {{"...", ".w.", "..."}, 0.2f}, false, expect_map({"...", "...", "..."})},
      {"single wet cell dries with the narrow-channel rule", {{"...", ".w.", "..."}, 0.2f}, true,
       expect_map({"...", "...", "..."})},
      {"a pair of wet cells dries", {{"....", ".ww.", "...."}, 0.2f}, false, expect_map({"....", "....", "...."})},
      {"a pair of wet cells stays with the narrow-channel rule", {{"....", ".ww.", "...."}, 0.2f}, true,
       expect_map({"....", ".WW.", "...."})},
      {"two-cell strip 0.08 m deep: the north row by the strip rule, then the south row",
       {{"......", "cccccc", "cccccc", "......"}, 0.08f}, false,
       expect_map({"......", "......", "......", "......"})},
      {"two-cell strip 0.15 m deep stays", {{"......", "cccccc", "cccccc", "......"}, 0.15f}, false,
       expect_map({"......", "WWWWWW", "WWWWWW", "......"})},
      {"depth exactly hdry is wet", {{"www", "wcw", "www"}, 0.05f}, false,
       expect_map({"WWW", "WWW", "WWW"})},
  };
  for (const Case& c : cases) {
    Model m;
    build(m, c.map, c.narrowchan);
    EXPECT_EQ(flags(m, c.map), c.expected) << c.what;
    // Every face with a dry side is closed.
    for (int i = 1; i <= m.geo.ncells; ++i)
      for (int k = 1; k <= m.geo.ncface(i); ++k)
        if (m.flow.iwet(i) * m.flow.iwet(m.geo.cell2cell(k, i)) == 0) {
          EXPECT_EQ(m.flow.flux(k, i), 0.0f) << c.what;
          EXPECT_EQ(m.flow.visk(k, i), 0.0f) << c.what;
        }
  }
  // 1 mm below the drying depth: dry, its depth held at hmin.
  Model m;
  build(m, {{"www", "wcw", "www"}, 0.049f});
  EXPECT_EQ(m.flow.iwet(5), 0);
  EXPECT_FLOAT_EQ(m.flow.h(5), m.flow.hmin);
}

TEST_F(WetDryRules, IsolatedLakeIsDriedUnlessWaterMayPond) {
  const Map lake{{"......", ".www..", ".www..", "......"}, 0.2f};
  for (bool pond : {false, true}) {
    Model m;
    build(m, lake, false, pond);
    EXPECT_EQ(flags(m, lake), pond ? expect_map({"......", ".WWW..", ".WWW..", "......"})
                                   : expect_map({"......", "......", "......", "......"}))
        << "ponding " << pond;
  }
}

TEST_F(WetDryRules, NewlyWetCellsStartFromTheirWetNeighbours) {
  // A 4 x 3 pond; cell (2,2) was dry at the end of the last step.
  Model m;
  build(m, {{"wwww", "wwww", "wwww"}, 0.2f});
  auto& f = m.flow;
  const int ni = 4, c = cell(ni, 2, 2);
  for (int i = 1; i <= m.geo.ncellsD; ++i) {
    f.u(i) = 0.1f * static_cast<float>(i);
    f.v(i) = -0.05f * static_cast<float>(i);
    f.vis(i) = 0.01f * static_cast<float>(i);
  }
  f.iwet1 = f.iwet;
  f.iwet1(c) = 0;
  // Its west neighbour (1,2) sits on the wall: the dummy cell beyond is dry,
  // but (2,2) has four active neighbours, all wet.
  const int nb[] = {cell(ni, 2, 3), cell(ni, 3, 2), cell(ni, 2, 1), cell(ni, 1, 2)};
  float su = 0, sv = 0, svis = 0;
  for (int n : nb) {
    su += f.u(n);
    sv += f.v(n);
    svis += f.vis(n);
  }
  FLOW_WETDRY(m, 0);
  EXPECT_FLOAT_EQ(f.u(c), su / 4.0f / 1.25f);
  EXPECT_FLOAT_EQ(f.v(c), sv / 4.0f / 1.25f);
  EXPECT_FLOAT_EQ(f.vis(c), svis / 4.0f);

  // A corner cell: two wet neighbours, two dry dummy cells (velocity 0); the
  // divisor counts the wet ones only.
  const int corner = cell(ni, 1, 1);
  f.iwet1 = f.iwet;
  f.iwet1(corner) = 0;
  for (int k = 1; k <= m.geo.ncface(corner); ++k) {
    const int n = m.geo.cell2cell(k, corner);
    if (n > m.geo.ncells) f.u(n) = 0.0f;
  }
  const float expected = (f.u(cell(ni, 2, 1)) + f.u(cell(ni, 1, 2))) / 2.0f / 1.25f;
  FLOW_WETDRY(m, 0);
  EXPECT_FLOAT_EQ(f.u(corner), expected);
}

TEST_F(WetDryRules, DryNeighbourFlagsAndDistanceToTheNearestDryCell) {
  // 5 x 5 of deep water with one dry cell of land at (3,3).
  const Map map{{"wwwww", "wwwww", "ww.ww", "wwwww", "wwwww"}, 0.2f};
  Model m;
  flowtest::prepare(m, [&](Model& mm) {
    std::vector<float> depth;
    for (int j = 1; j <= 5; ++j)
      for (int i = 1; i <= 5; ++i) depth.push_back(map.at(i, j) == '.' ? -1.0f : 2.0f);
    testgrids::build_cartesian(mm, std::vector<float>(5, 10.0f), std::vector<float>(5, 10.0f), depth);
  });
  auto& f = m.flow;
  f.iturb = 4;
  f.dwall.allocate(m.geo.ncellsD);
  f.dwall.fill(-1.0f);
  FLOW_WETDRY(m, 0);
  // Two dry neighbours: the corner cells (two walls); the cells beside the
  // land have one dry neighbour only.
  for (int j = 1; j <= 5; ++j)
    for (int i = 1; i <= 5; ++i) {
      const int c = cell(5, i, j);
      const bool corner = (i == 1 || i == 5) && (j == 1 || j == 5);
      EXPECT_EQ(f.idry2nbr(c), corner ? 1 : 0) << i << "," << j;
    }
  // Distance to the land cell or to the dummy cell behind the nearest wall
  // (centre 5 m beyond the wall), less half a cell.
  for (int j = 1; j <= 5; ++j)
    for (int i = 1; i <= 5; ++i) {
      const int c = cell(5, i, j);
      if (i == 3 && j == 3) continue;
      const double land = std::hypot(10.0 * (i - 3), 10.0 * (j - 3)) - 5.0;
      const double wall = 10.0 * std::min({i - 1, 5 - i, j - 1, 5 - j}) + 10.0 - 5.0;
      EXPECT_NEAR(f.dwall(c), std::min(land, wall), 1e-4) << i << "," << j;
    }
}
