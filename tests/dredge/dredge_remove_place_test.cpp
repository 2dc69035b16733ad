// Removal and placement of one update on strips of a few cells, against
// volumes and depths worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dredge/dredge_op_fixture.h"

using namespace zeb;
using zeb::test::Strip;

namespace {

std::string show(const std::vector<float>& v) {
  std::string s;
  for (float x : v) s += std::to_string(x) + " ";
  return s;
}

}  // namespace

// SHALLOW: the shallowest cells are cut to one level, each at most to its
// own target; the removed volume is min(rate * elapsed, available).
TEST(DredgeRemove, ShallowCutsALevelCappedByEachTarget) {
  struct Case {
    const char* name;
    std::vector<float> depths, widths, targets;
    float V;                    // requested volume [m^3]
    std::vector<float> expect;  // depths after the update [m]
  } cases[] = {
      {"level", {1, 2, 3}, {}, {5}, 1.5f, {2.25f, 2.25f, 3}},
      {"all available", {1, 2, 3}, {}, {2.5f}, 100.0f, {2.5f, 2.5f, 3}},
      {"deeper cell untouched", {3, 1, 6}, {}, {4}, 2.5f, {3.25f, 3.25f, 6}},
      // Two cells at 1 m with targets 2 and 5: the first stops at its target.
      {"own targets", {1, 1}, {}, {2, 5}, 3.0f, {2, 3}},
      {"own targets, all", {1, 1}, {}, {2, 5}, 9.0f, {2, 5}},
      // Plan areas 1 and 3: level L with (L - 1) + 3 (L - 2) = 2 -> L = 2.25.
      {"areas", {1, 2}, {1, 3}, {5}, 2.0f, {2.25f, 2.25f}},
      {"nothing requested", {1, 2}, {}, {5}, 0.0f, {1, 2}},
  };
  for (const auto& c : cases) {
    Strip s(c.depths, c.widths);
    std::vector<int> cells;
    for (int i = 1; i <= static_cast<int>(c.depths.size()); ++i) cells.push_back(i);
    auto& op = s.add_op(cells, c.targets, 1, c.V / 60.0f);
    s.ready();
    double avail = 0.0;
    for (int i = 1; i <= static_cast<int>(cells.size()); ++i)
      avail += std::max(op.src_depth(i) - s.depth(i), 0.0f) * s.area(i);
    const double before = s.bed_volume(cells);
    s.m.dredge.dredge_elapsed = 60.0f;
    DREDGE_IT(s.m, 1, s.m.dredge.dredge_frac_work);
    std::vector<float> got;
    for (int i : cells) got.push_back(s.depth(i));
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(got[i], c.expect[i], 2e-6) << c.name << ": cell " << i + 1 << " depths " << show(got);
    const double want = std::min<double>(c.V, avail);
    EXPECT_NEAR(before - s.bed_volume(cells), want, 1e-5) << c.name;
    EXPECT_NEAR(op.dredged_vol, want, 1e-5) << c.name;
    EXPECT_FLOAT_EQ(s.row(1, 1), op.dredged_vol) << c.name;
    EXPECT_NEAR(s.row(1, 7), avail, 1e-5) << c.name;
    EXPECT_NEAR(s.row(1, 9), want, 1e-5) << c.name;
    for (int i : cells) EXPECT_LE(s.depth(i), std::max(op.src_depth(i), c.depths[static_cast<std::size_t>(i - 1)]))
        << c.name << ": cell " << i << " below its target";
  }
}

// SPECIFIED CELL: the front moves cell by cell, each to its target; a small
// volume lowers the current cell by V / area and the front stays on it.
TEST(DredgeRemove, SpecifiedCellFrontAndItsEnd) {
  Strip s({1, 1, 1}, {1, 2, 1});
  auto& op = s.add_op({1, 2, 3}, {2}, 2, 0.5f / 60.0f);
  s.ready();
  op.active = true;
  struct Step {
    std::vector<float> depths;
    int ipos;
    bool active;
  } steps[] = {
      {{1.5f, 1, 1}, 1, true},          // 0.5 of the 1 m^3 room of cell 1
      {{2, 1, 1}, 2, true},             // the rest of cell 1: the front moves on
      {{2, 1.25f, 1}, 2, true},         // cell 2 has plan area 2
      {{2, 1.5f, 1}, 2, true},
      {{2, 1.75f, 1}, 2, true},
      {{2, 2, 1}, 3, true},
      {{2, 2, 1.5f}, 3, true},
      {{2, 2, 2}, 1, false},            // the last cell at its target: idle, back to 1
  };
  int n = 0;
  for (const auto& st : steps) {
    ++n;
    s.m.dredge.dredge_elapsed = 60.0f;
    DREDGE_IT(s.m, 1, s.m.dredge.dredge_frac_work);
    for (int c = 1; c <= 3; ++c) EXPECT_NEAR(s.depth(c), st.depths[static_cast<std::size_t>(c - 1)], 1e-6)
        << "update " << n << " cell " << c;
    EXPECT_EQ(op.src_ipos, st.ipos) << "update " << n;
    EXPECT_EQ(op.active, st.active) << "update " << n;
    EXPECT_NEAR(op.dredged_vol, 0.5f, 1e-6) << "update " << n;
  }
  // A front past the last cell with the last cell short of its target.
  Strip t({1, 1}, {});
  auto& o2 = t.add_op({1, 2}, {2}, 2, 10.0f);
  t.ready();
  o2.active = true;
  o2.src_ipos = 2;
  t.m.dredge.dredge_elapsed = 60.0f;
  DREDGE_IT(t.m, 1, t.m.dredge.dredge_frac_work);
  EXPECT_FLOAT_EQ(t.depth(1), 1.0f) << "cells before the front are not looked at";
  EXPECT_FLOAT_EQ(t.depth(2), 2.0f);
  EXPECT_FALSE(o2.active);
  EXPECT_EQ(o2.src_ipos, 1);
}

// UNIFORM: one thickness over the area, each cell at most to its limit.
TEST(DredgePlace, UniformCappedByTheLimits) {
  struct Case {
    const char* name;
    std::vector<float> depths;
    float depth_limit, thickness_limit, offer;
    std::vector<float> expect;
    float placed;
    std::vector<float> limits = {};  // limit depths set by hand
  } cases[] = {
      {"thickness room", {4, 5, 6}, -999, 0.5f, 0.9f, {3.7f, 4.7f, 5.7f}, 0.9f},
      {"thickness full", {4, 5, 6}, -999, 0.5f, 3.0f, {3.5f, 4.5f, 5.5f}, 1.5f},
      {"depth limit", {4, 5, 6}, 4.5f, -999, 1.2f, {4.0f, 4.5f, 5.3f}, 1.2f},
      {"no limits", {4, 5, 6}, -999, -999, 1.2f, {4, 5, 6}, 0.0f},
      // Rooms 0.5, 0.2, 1.0: the cell at 6 m has the least room and fills
      // first, though it is not the shallowest; a plain depth order would
      // raise it by 1/3 m, above its limit.
      {"room order", {5, 6, 9}, -999, -999, 1.0f, {4.6f, 5.8f, 8.6f}, 1.0f, {4.5f, 5.8f, 8.0f}},
  };
  for (const auto& c : cases) {
    Strip s(c.depths);
    s.add_op({1}, {1});
    auto& a = s.add_area({1, 2, 3}, 1, c.depth_limit, c.thickness_limit);
    for (std::size_t i = 0; i < c.limits.size(); ++i) a.pa_limit(static_cast<int>(i) + 1) = c.limits[i];
    s.ready();
    float placed = -1, excess = -1;
    PLACE_IT(s.m, 1, 1, c.offer, s.m.dredge.dredge_frac_work, placed, excess);
    for (std::size_t i = 0; i < c.expect.size(); ++i) {
      EXPECT_NEAR(s.depth(static_cast<int>(i) + 1), c.expect[i], 2e-6) << c.name << " cell " << i + 1;
      EXPECT_GE(s.depth(static_cast<int>(i) + 1), std::min(c.depths[i], a.pa_limit(static_cast<int>(i) + 1)))
          << c.name << ": cell " << i + 1 << " raised above its limit";
    }
    EXPECT_NEAR(placed, c.placed, 2e-6) << c.name;
    EXPECT_NEAR(placed + excess, c.offer, 1e-6) << c.name;
  }
}

// SPECIFIED CELL placement: cell after cell to its limit; the front never
// goes back.
TEST(DredgePlace, SpecifiedCellFillsInOrderAndStaysFull) {
  Strip s({3, 3, 3});
  s.add_op({1}, {1});
  auto& a = s.add_area({2, 1, 3}, 2, -999, 1.0f);
  s.ready();
  float placed = 0, excess = 0;
  PLACE_IT(s.m, 1, 1, 1.5f, s.m.dredge.dredge_frac_work, placed, excess);
  EXPECT_FLOAT_EQ(s.depth(2), 2.0f);
  EXPECT_FLOAT_EQ(s.depth(1), 2.5f);
  EXPECT_FLOAT_EQ(s.depth(3), 3.0f);
  EXPECT_EQ(a.pa_ipos, 2);
  PLACE_IT(s.m, 1, 1, 5.0f, s.m.dredge.dredge_frac_work, placed, excess);
  EXPECT_FLOAT_EQ(placed, 1.5f);
  EXPECT_FLOAT_EQ(excess, 3.5f);
  EXPECT_EQ(a.pa_ipos, 4);
  s.m.geo.zb(2) = -3.0f;  // room again, behind the front
  PLACE_IT(s.m, 1, 1, 1.0f, s.m.dredge.dredge_frac_work, placed, excess);
  EXPECT_FLOAT_EQ(placed, 0.0f);
  EXPECT_FLOAT_EQ(excess, 1.0f);
}

// Distribution over the placement areas: placed + excess = dredged.
TEST(DredgePlace, SequentialAndPercentDistribution) {
  struct Case {
    const char* name;
    int method;                      // 1 SEQUENTIAL, 2 PERCENT
    std::vector<float> percent;
    std::vector<float> room;         // thickness limit of each one-cell area [m]
    std::vector<float> expect;       // placed in each area [m^3]
    float excess;
  } cases[] = {
      {"sequential, first full", 1, {}, {0.0f, 5.0f}, {0.0f, 1.0f}, 0.0f},
      {"sequential, spill", 1, {}, {0.3f, 0.5f}, {0.3f, 0.5f}, 0.2f},
      {"percent 60/40", 2, {60, 40}, {5, 5}, {0.6f, 0.4f}, 0.0f},
      // 20 % of the dredged volume has no area: it is counted as excess.
      {"percent 50/30", 2, {50, 30}, {5, 5}, {0.5f, 0.3f}, 0.2f},
      // Area 1 takes 0.1 of its 0.5: the excess 0.4 is carried on by the
      // rescaled percentages 60/40 of the later areas: 0.3 + 0.24, 0.2 + 0.16.
      {"percent carried", 2, {50, 30, 20}, {0.1f, 5, 5}, {0.1f, 0.54f, 0.36f}, 0.0f},
      // Area 2 of the carried case full as well: its excess goes to area 3.
      {"percent carried twice", 2, {50, 30, 20}, {0.1f, 0.2f, 5}, {0.1f, 0.2f, 0.7f}, 0.0f},
      {"percent all full", 2, {50, 50}, {0.1f, 0.2f}, {0.1f, 0.2f}, 0.7f},
  };
  for (const auto& c : cases) {
    const int M = static_cast<int>(c.room.size());
    Strip s(std::vector<float>(static_cast<std::size_t>(M) + 1, 5.0f));
    auto& op = s.add_op({M + 1}, {6});
    op.distribution_method = c.method;
    for (int j = 1; j <= M; ++j)
      s.add_area({j}, 1, -999, c.room[static_cast<std::size_t>(j - 1)],
                 c.percent.empty() ? -999.0f : c.percent[static_cast<std::size_t>(j - 1)]);
    s.ready();
    op.dredged_vol = 1.0f;
    PLACEMENT_ALLOCATION(s.m, 1, s.m.dredge.dredge_frac_work);
    double sum = 0.0;
    for (int j = 1; j <= M; ++j) {
      const auto& a = op.pa[static_cast<std::size_t>(j - 1)];
      EXPECT_NEAR(a.pa_placed, c.expect[static_cast<std::size_t>(j - 1)], 2e-6) << c.name << " area " << j;
      EXPECT_NEAR(5.0f - s.depth(j), c.expect[static_cast<std::size_t>(j - 1)], 2e-6) << c.name << " area " << j;
      EXPECT_FLOAT_EQ(a.pa_tot_placed, a.pa_placed) << c.name;
      sum += a.pa_placed;
    }
    EXPECT_NEAR(s.row(1, 2), sum, 1e-6) << c.name;
    EXPECT_NEAR(s.row(1, 3), c.excess, 2e-6) << c.name;
    EXPECT_NEAR(op.tot_placed + op.tot_excess, 1.0, 1e-6) << c.name;
  }
}

// No placement area, or one: the whole volume is offered to it.
TEST(DredgePlace, NoAreaOrOneArea) {
  Strip s({5, 5});
  auto& op = s.add_op({2}, {6});
  s.ready();
  op.dredged_vol = 2.0f;
  PLACEMENT_ALLOCATION(s.m, 1, s.m.dredge.dredge_frac_work);
  EXPECT_FLOAT_EQ(s.row(1, 3), 2.0f);
  EXPECT_FLOAT_EQ(op.tot_excess, 2.0f);
  s.add_area({1}, 1, -999, 0.5f);
  PLACEMENT_ALLOCATION(s.m, 1, s.m.dredge.dredge_frac_work);
  EXPECT_FLOAT_EQ(s.row(1, 2), 0.5f);
  EXPECT_FLOAT_EQ(s.row(1, 3), 1.5f);
  EXPECT_FLOAT_EQ(op.tot_excess, 3.5f);
  EXPECT_FLOAT_EQ(op.tot_placed, 0.5f);
}
