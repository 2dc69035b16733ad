// Dredging with sediment transport of one grain size, whole runs in process
// (dredge_sed_run.h): the closed basin of dredge_sed_basin.h under wind,
// three operations with every start, placement and distribution method.
// Every update is checked against the bed before it; the sediment step moves
// the bed between the updates.
#include <gtest/gtest.h>

#include <cstdio>

#include "cases/dredge_sed_basin.h"

namespace zeb::dredgesed {
namespace {

using zeb::test::fresh_dir;
using namespace basin;

}  // namespace

TEST(DredgeSedimentRunCase, EveryUpdateClosesTheBedAndLoadLedgers) {
  const std::string dir = fresh_dir("dredge_sed_one_class");
  // A hard bottom 0.1 m under the periods' source cell 12 (cut 0.5 m) and
  // one under an undredged cell.
  auto mp = bndcase::set_up(dir,
                            wind_cards(120.0, 6.0) + kSand + "GLOBAL_SEDIMENT_BUDGET ON\nHARDBOTTOM_DATASET \"hardbottom.txt\"\n" + kOps,
                            cart(), files({{id(12, 1), 2.1f}, {id(10, 2), 2.9f}}));
  Model& m = *mp;
  ASSERT_EQ(m.sed.nsed, 1);
  ASSERT_EQ(m.dredge.ndredge_operations, 3);
  ASSERT_EQ(m.sed.nhardbottom, 2);
  Tally tally;
  double sed_moved = 0.0;  // largest bed change of a sediment step [m]
  ASSERT_TRUE(run_checked(m, specs(), tally, true, [&](Model& mm) {
    for (int i = 1; i <= mm.geo.ncells; ++i) sed_moved = std::max(sed_moved, std::fabs(static_cast<double>(mm.sed.dzb(i))));
  }));
  std::printf("updates %d; dredging updates per operation %d %d %d, with excess %d %d %d, rate-limited %d %d %d\n",
              tally.updates, tally.dredging[0], tally.dredging[1], tally.dredging[2], tally.excess[0], tally.excess[1],
              tally.excess[2], tally.limited[0], tally.limited[1], tally.limited[2]);
  std::printf("h C compared in %d cells whose depth changed (largest relative change %.2e); largest cut %.3f m; "
              "the sediment step moved a bed by up to %.2e m in a step\n",
              tally.hc_cells, tally.max_hc_rel, tally.max_dh, sed_moved);
  for (const auto& op : m.dredge.dredge_operations)
    std::printf("%-8s dredged %.1f placed %.1f excess %.1f m^3\n", op.name.c_str(), op.tot_dredged, op.tot_placed,
                op.tot_excess);
  const auto& bt = m.sed.budtotal[0];
  const auto& bn = m.sed.budstep2[0];
  std::printf("sediment budget: cumulative balance %.3e m^3 (%% Error %.2e), net balance %.3e m^3 (%% Error %.2e)\n",
              bt.balance, bt.error, bn.balance, bn.error);
  // The sediment step's budget leaves the dredged material out: the
  // cumulative and the net state (bed since the start, less what dredging
  // moved) close as they do in the basin without dredging.
  EXPECT_LT(std::fabs(bt.error), 0.01);
  double excess = 0.0;
  for (const auto& op : m.dredge.dredge_operations) excess += op.tot_excess;
  EXPECT_LT(std::fabs(bn.error), 0.5) << "net state of the budget, with " << excess << " m^3 dredged and not placed";
  EXPECT_EQ(tally.updates, 12);
  EXPECT_GT(sed_moved, 1e-5) << "the sediment step moves the bed";
  EXPECT_GT(tally.hc_cells, 10);
  // Each method was exercised: rate-limited and exhausted cuts, excess in
  // both placements, dredging in the periods only (1.0 to 3.5 h: 6 updates).
  EXPECT_GE(tally.limited[0], 5);
  EXPECT_GE(tally.excess[0], 1);
  EXPECT_GE(tally.excess[1], 1);
  EXPECT_EQ(tally.dredging[2], 6);
  EXPECT_EQ(tally.excess[2], 6);
  // The periods' cut went through the hard bottom at 2.1 m: it lies at the new bed.
  const int c12 = m.geo.mapfull2act.allocated() ? m.geo.mapfull2act(id(12, 1)) : id(12, 1);
  EXPECT_GT(m.sed.hardbottomdepth(1), 2.15f);
  EXPECT_LE(m.sed.hardzb(c12), m.geo.zb(c12) + 1e-6f);
}

namespace {

// A basin of 16 x 5 cells of 100 m, mirrored about its middle row: banks
// 1.5 m deep along both sides, 2 m beside them, a 3 m channel in the middle.
double twin_depth(int, int j) { return j == 1 || j == 5 ? 1.5 : j == 3 ? 3.0 : 2.0; }

}  // namespace

// A source cell cut through its hard bottom takes the new bed as its hard
// bottom and goes on exchanging with the water as a cell whose hard bottom
// lay there from the start: its twin across the basin's middle, cut alike,
// whose hard bottom was given at the cut depth.  Both lie in the wind-driven
// stream along the banks, deposit in their pits and never sink below the
// hard bottom.
TEST(DredgeSedimentRunCase, CutThroughTheHardBottomThenExchangesLikeItsTwin) {
  const std::string dir = fresh_dir("dredge_sed_hard_bottom");
  constexpr int ni = 16, nj = 5, full = ni * nj;
  auto fid = [](int i, int j) { return ni * (j - 1) + i; };
  const int a_id = fid(8, 1), b_id = fid(8, 5);
  std::string hb = std::to_string(full) + " 1\n";
  for (int c = 1; c <= full; ++c) hb += c == a_id ? "2.3\n" : c == b_id ? "2.6\n" : "-999\n";
  const std::string ops = R"(DREDGE_UPDATE_INTERVAL 30 min
DREDGE_OPERATION_BEGIN
  NAME Pits
  DREDGE_BEGIN
    DEPTH_DATASET "pits.txt"
    START_METHOD SHALLOW
    DREDGE_RATE 2000000
    TRIGGER_METHOD DEPTH
    TRIGGER_DEPTH 2.6
  DREDGE_END
DREDGE_OPERATION_END
)";
  auto mp = bndcase::set_up(
      dir, wind_cards(120.0, 3.0) + kSand + "HARDBOTTOM_DATASET \"hardbottom.txt\"\n" + ops,
      cart_text(ni, nj, 100.0f, 100.0f,
                [](double x, double y) { return twin_depth(static_cast<int>(x / 100.0) + 1, static_cast<int>(y / 100.0) + 1); }),
      {{"wind_speed.xys", "XYS 1 1 \"wind speed\"\n0.0 25.0\n"},
       {"wind_dir.xys", "XYS 2 1 \"wind direction\"\n0.0 270.0\n"},
       {"pits.txt", marks(full, {{a_id, 2.6f}, {b_id, 2.6f}})},
       {"hardbottom.txt", hb}});
  Model& m = *mp;
  ASSERT_EQ(m.sed.nhardbottom, 2);
  const int a = m.geo.mapfull2act.allocated() ? m.geo.mapfull2act(a_id) : a_id;
  const int b = m.geo.mapfull2act.allocated() ? m.geo.mapfull2act(b_id) : b_id;
  Tally tally;
  bool cut = false;
  double za_cut = 0.0, zb_cut = 0.0, worst = 0.0, change = 0.0, below = 0.0;
  ASSERT_TRUE(run_checked(m, {{{a_id, b_id}, {}, {}}}, tally, true, [&](Model& mm) {
    const double za = mm.geo.zb(a), zbb = mm.geo.zb(b);
    below = std::max({below, mm.sed.hardzb(a) - za, mm.sed.hardzb(b) - zbb});
    if (!cut && za < -2.5) {
      cut = true;
      za_cut = za;
      zb_cut = zbb;
      EXPECT_FLOAT_EQ(mm.sed.hardzb(a), -2.6f) << "the hard bottom follows the cut";
      EXPECT_FLOAT_EQ(mm.sed.hardbottomdepth(1), 2.6f);
    }
    if (cut) {
      worst = std::max(worst, std::fabs((za - za_cut) - (zbb - zb_cut)));
      change = std::max(change, std::fabs(za - za_cut));
    }
  }));
  std::printf("after the cut: cell A moved by up to %.3e m, its twin differs by up to %.3e m; "
              "deepest below a hard bottom %.1e m\n", change, worst, below);
  ASSERT_TRUE(cut);
  EXPECT_GT(change, 1e-4) << "the cut cell exchanges with the water";
  EXPECT_LT(worst, 0.02 * change) << "the cut cell and its twin";
  EXPECT_LT(below, 1e-6) << "a bed below its hard bottom";
}

// The three operations over a bed of three size classes in layers: each
// class's placed volume plus its share of the excess is what the cuts took
// of it, at every update.  The bed moves by dredging alone here
// (dredge_sed_classes_case_test.cpp runs the sediment step as well).
TEST(DredgeSedimentRunCase, ThreeClassesPassFromTheCutsToThePlacements) {
  run_three_classes(fresh_dir("dredge_sed_three_classes"), false);
}

}  // namespace zeb::dredgesed
