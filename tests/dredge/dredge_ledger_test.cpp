// Ledgers of dredging asserted at every update of a sequence of time steps:
// three operations (SHALLOW with several targets and SEQUENTIAL placement in
// a UNIFORM and a SPECIFIED CELL area, SPECIFIED CELL with PERCENT 50/30, and
// SHALLOW without an area) on a strip of cells of unequal plan areas, three
// grain classes in five layers, and hard bottoms that the cuts pass through.
// The references are taken from the state before each update: the bed
// volumes, the available volume and the class content of the stack removed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dredge/dredge_op_fixture.h"
#include "main/subsystems.h"

using namespace zeb;
using zeb::test::Strip;

namespace {

constexpr int kSed = 3, kLay = 5;

struct OpCells {
  std::vector<int> src, placed;
};

// Class content of the stacks of the cells [m^3 per class].
std::vector<double> content(const Model& m, const std::vector<int>& cells) {
  std::vector<double> v(kSed + 1, 0.0);
  for (int c : cells)
    for (int l = 1; l <= kLay; ++l)
      for (int k = 1; k <= kSed; ++k)
        v[static_cast<std::size_t>(k)] += static_cast<double>(dredge_cell_area(m, c)) * m.sed.db(c, l) * m.sed.pbk(c, k, l);
  return v;
}

}  // namespace

TEST(DredgeLedger, EveryUpdateClosesItsLedgers) {
  //              1    2    3    4    5    6    7    8    9   10   11   12   13   14   15
  Strip s({1.0f, 1.5f, 2.0f, 3.0f, 2.0f, 2.0f, 2.2f, 1.0f, 4.0f, 4.5f, 5.0f, 5.0f, 4.0f, 4.0f, 6.0f},
          {1.0f, 2.0f, 0.5f, 1.0f, 1.5f, 1.0f, 0.5f, 1.0f, 1.0f, 2.0f, 1.0f, 0.5f, 1.0f, 1.0f, 2.0f});
  auto& m = s.m;
  m.dredge.dredge_interval = 600.0f;

  auto& op1 = s.add_op({1, 2, 3, 4}, {2.5f, 3.0f, 2.5f, 4.0f}, 1, 0.002f);
  op1.trigger_depth = 2.0f;
  s.add_area({9, 10}, 1, -999, 0.3f);
  s.add_area({11, 12}, 2, 3.0f);
  auto& op2 = s.add_op({5, 6, 7}, {3.0f}, 2, 0.001f);
  op2.trigger_method = 3;
  op2.trigger_depth = 2.5f;
  op2.trigger_percent = 50.0f;
  op2.distribution_method = 2;
  s.add_area({13, 14}, 1, -999, 0.2f, 50.0f);
  s.add_area({15}, 2, -999, 1.0f, 30.0f);
  auto& op3 = s.add_op({8}, {1.8f}, 1, 0.0005f);
  op3.trigger_method = 2;
  const std::vector<OpCells> cells = {{{1, 2, 3, 4}, {9, 10, 11, 12}}, {{5, 6, 7}, {13, 14, 15}}, {{8}, {}}};

  // Layers of 0.4 m, a composition that changes with cell and layer.
  s.layers(kSed, kLay, 0.4f, {1, 0, 0}, 0.05f, 0.5f);
  for (int c = 1; c <= m.geo.ncells; ++c)
    for (int l = 1; l <= kLay; ++l) {
      const float a = 1.0f + static_cast<float>((c * 7 + l * 3) % 5), b = 1.0f + static_cast<float>((c + 2 * l) % 3),
                  d = 1.0f + static_cast<float>(l);
      s.layer(c, l, 0.4f, {a / (a + b + d), b / (a + b + d), d / (a + b + d)});
    }
  s.ready();

  // Hard bottoms just below the bed of three source cells.
  const std::vector<int> hb_cells = {1, 2, 5};
  const std::vector<float> hb0 = {s.depth(1) + 0.2f, s.depth(2) + 0.2f, s.depth(5) + 0.2f};
  s.hard_bottom(hb_cells, hb0);
  auto& sed = m.sed;

  int updates = 0, dredging = 0, with_excess = 0;
  for (int step = 1; step <= 90; ++step) {
    m.com.dt = step % 3 == 0 ? 150.0f : 100.0f;
    m.com.timehrs += m.com.dt / 3600.0f;
    // The state before.
    const Array<float> zb0 = m.geo.zb;
    const Array<float, 2> db0 = sed.db;
    const Array<float, 3> pbk0 = sed.pbk;
    const float elapsed = m.dredge.dredge_elapsed + m.com.dt;
    struct Before {
      float dredged, placed, excess;
      int ipos;
      std::vector<double> placed_content;
    };
    std::vector<Before> before;
    for (int k = 1; k <= 3; ++k) {
      const auto& op = s.op(k);
      before.push_back({op.tot_dredged, op.tot_placed, op.tot_excess, op.src_ipos,
                        content(m, cells[static_cast<std::size_t>(k - 1)].placed)});
    }
    DREDGE_EVAL(m);
    if (elapsed < m.dredge.dredge_interval) {
      for (int c = 1; c <= m.geo.ncells; ++c) ASSERT_EQ(m.geo.zb(c), zb0(c)) << "no update before the interval";
      continue;
    }
    ++updates;
    for (int k = 1; k <= 3; ++k) {
      const auto& op = s.op(k);
      const auto& oc = cells[static_cast<std::size_t>(k - 1)];
      const auto& b = before[static_cast<std::size_t>(k - 1)];
      const std::string at = "update " + std::to_string(updates) + " op " + std::to_string(k);
      const double dD = op.tot_dredged - b.dredged, dP = op.tot_placed - b.placed, dE = op.tot_excess - b.excess;

      // Volumes: the bed removed is the volume dredged, min(rate * elapsed, available).
      double removed = 0.0, avail = 0.0, added = 0.0;
      std::vector<double> rem_class(kSed + 1, 0.0);
      for (int n = 1; n <= op.nsrc; ++n) {
        const int c = op.src_cell(n);
        const double a = dredge_cell_area(m, c);
        const double cut = static_cast<double>(zb0(c)) - m.geo.zb(c);
        removed += cut * a;
        if (op.start_method == 1 || n >= b.ipos) avail += std::max(op.src_depth(n) + static_cast<double>(zb0(c)), 0.0) * a;
        EXPECT_LE(-m.geo.zb(c), std::max(op.src_depth(n), -zb0(c))) << at << ": cell " << c << " below its target";
        // The class content of the cut, from the stack before.
        double left = cut;
        for (int l = 1; l <= kLay && left > 0.0; ++l) {
          const double take = std::min<double>(left, db0(c, l));
          for (int q = 1; q <= kSed; ++q) rem_class[static_cast<std::size_t>(q)] += a * take * pbk0(c, q, l);
          left -= take;
        }
        ASSERT_LT(left, 1e-9) << at << ": the cut left the stack";
      }
      EXPECT_NEAR(removed, dD, 2e-5 * std::max(1.0, dD)) << at;
      if (dD > 0.0) {
        ++dredging;
        EXPECT_NEAR(dD, std::min(static_cast<double>(op.dredge_rate) * elapsed, avail), 2e-5) << at;
      }
      for (int c : oc.placed) {
        added += (static_cast<double>(m.geo.zb(c)) - zb0(c)) * dredge_cell_area(m, c);
        EXPECT_GE(m.geo.zb(c), zb0(c)) << at;
      }
      for (const auto& pa : op.pa)
        for (int i = 1; i <= pa.pa_ncells; ++i) {
          const int c = pa.pa_cell(i);
          EXPECT_GE(-m.geo.zb(c), std::min(pa.pa_limit(i), -zb0(c)) - 1e-6f) << at << ": cell " << c << " above its limit";
        }
      EXPECT_NEAR(added, dP, 2e-5 * std::max(1.0, dP)) << at;
      EXPECT_NEAR(dP + dE, dD, 2e-6 * std::max(1.0, dD)) << at << ": placed + excess = dredged";
      EXPECT_NEAR(op.tot_placed + op.tot_excess, op.tot_dredged, 1e-5 * std::max(1.0f, op.tot_dredged)) << at;
      if (dE > 1e-6) ++with_excess;

      // Classes: each placed in the proportion it was removed in.
      const auto after = content(m, oc.placed);
      for (int q = 1; q <= kSed && dD > 0.0; ++q) {
        const double placed_q = after[static_cast<std::size_t>(q)] - b.placed_content[static_cast<std::size_t>(q)];
        const double excess_q = dE * rem_class[static_cast<std::size_t>(q)] / removed;
        EXPECT_NEAR(placed_q + excess_q, rem_class[static_cast<std::size_t>(q)], 5e-5) << at << " class " << q;
      }
    }
    // The hard bottom is never above the bed, and depth and elevation agree.
    for (int i = 1; i <= sed.nhardbottom; ++i) {
      const int c = sed.idhardbottom(i);
      EXPECT_GE(sed.hardbottomdepth(i), -m.geo.zb(c)) << "update " << updates << " cell " << c;
      EXPECT_FLOAT_EQ(sed.hardzb(c), -sed.hardbottomdepth(i)) << "update " << updates << " cell " << c;
    }
  }
  // The sequence did what it was built for.
  EXPECT_GE(updates, 15);
  EXPECT_GE(dredging, 10);
  EXPECT_GE(with_excess, 3);
  for (int i = 1; i <= 3; ++i) {
    const int c = hb_cells[static_cast<std::size_t>(i - 1)];
    EXPECT_GT(s.depth(c), hb0[static_cast<std::size_t>(i - 1)]) << "cell " << c << " cut through its hard bottom";
    EXPECT_FLOAT_EQ(sed.hardbottomdepth(i), s.depth(c)) << "cell " << c << ": the new bed is its hard bottom";
  }
}
