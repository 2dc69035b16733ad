// The flow over a dredged bed: a flume of 30 x 3 cells of 10 m carries a
// river discharge of Q = 60 m^3/s over a flat bed 2 m below the level held at
// its mouth.  After 6 minutes one dredge update cuts a reach of seven
// columns (12 to 18) 1 m deeper.  Continuity then fixes the current in the
// middle of the reach: U = Q / (W h) with W = 30 m and h its new depth, two
// thirds of the current up- and downstream.  The flow must carry the discharge through the new
// depth at the faces of the cut cells too, not through the bed that was
// there before.  No sediment transport: the bed moves by dredging alone.
#include <gtest/gtest.h>

#include <cstdio>

#include "cases/dredge_sed_run.h"

namespace zeb::dredgesed {
namespace {

using zeb::test::fresh_dir;

TEST(DredgeFlowCase, CurrentThroughACutCrossSectionFollowsContinuity) {
  const std::string dir = fresh_dir("dredge_flume");
  constexpr int nx = 30, full = 3 * nx;
  constexpr double Q = 60.0, W = 30.0;
  std::vector<std::pair<int, float>> cut;
  std::vector<int> ids;
  for (int j = 0; j < 3; ++j)
    for (int i = 12; i <= 18; ++i) {
      cut.push_back({i + nx * j, 3.0f});
      ids.push_back(i + nx * j);
    }
  const std::string cards =
      bndcase::common_cards(30.0, 1.0) +
      "DURATION_RAMP 0.1 hrs\nBOTTOM_FRICTION_COEF_CONSTANT 0.0025\nUSE_MIXING_TERMS OFF\n"
      "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING \"flume.bid\" 1\n  FLUX_BEGIN\n"
      "    FLUX_VALUE 60.0 m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n"
      "BOUNDARY_BEGIN\n  NAME Sea\n  CELLSTRING \"flume.bid\" 2\n  WSE_BEGIN\n    WSE_VALUE 0.0 m\n  WSE_END\n"
      "BOUNDARY_END\n"
      "DREDGE_UPDATE_INTERVAL 6 min\nDREDGE_OPERATION_BEGIN\n  DREDGE_BEGIN\n    DEPTH_DATASET \"cut.txt\"\n"
      "    START_METHOD SHALLOW\n    DREDGE_RATE 1.0e7\n    TRIGGER_METHOD DEPTH\n    TRIGGER_DEPTH 3.0\n  DREDGE_END\nDREDGE_OPERATION_END\n";
  const std::string bid = bndcase::bid_text({{1, nx + 1, 2 * nx + 1}, {nx, 2 * nx, 3 * nx}});
  auto mp = bndcase::set_up(dir, cards, cart_text(nx, 3, 10.0f, 10.0f, [](double, double) { return 2.0; }),
                            {{"flume.bid", bid}, {"cut.txt", marks(full, cut)}});
  Model& m = *mp;
  Tally tally;
  ASSERT_TRUE(run_checked(m, {{ids, {}, {}}}, tally, false));
  EXPECT_EQ(tally.dredging[0], 1);
  // Depth-mean current of the middle row against continuity.
  for (int i : {8, 15, 22}) {
    const int c = bndcase::cell(m, i, 2);
    const double h = m.flow.h(c), want = Q / (W * h);
    std::printf("column %2d: depth %.3f m, current %.4f m/s, Q/(W h) %.4f m/s\n", i, h, m.flow.u(c), want);
    EXPECT_NEAR(m.flow.u(c), want, 0.01 * want) << "column " << i << ", depth " << h;
  }
  EXPECT_NEAR(-m.geo.zb(bndcase::cell(m, 15, 2)), 3.0, 1e-5);
}

}  // namespace
}  // namespace zeb::dredgesed
