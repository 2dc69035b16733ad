// The temperature step's statistics line, and its time levels in the flow
// step's bookkeeping.
#include <gtest/gtest.h>

#include <string>

#include "temperature/heat_fixture.h"

namespace zeb {
namespace {

void square(Model& m) { steptest::make_grid(m, steptest::Grid::square); }

const heattest::HeatData kData = {{0.0f}, {20.0f}, {15.0f}, {0.5f}, {300.0f}};

TEST(HeatStepStat, LineOverTheWetCellsAndItsStartValuesWithoutAny) {
  auto m = heattest::basin_heat(square, 600.0f, 18.0f, 2.0f, kData);
  m->heat.heat(5) = 21.25f;
  m->heat.heat(9) = 12.5f;
  ::testing::internal::CaptureStdout();
  HEAT_STEP_STAT(*m);
  std::string out = ::testing::internal::GetCapturedStdout();
  // 48 cells: 46 at 18, one at 21.25 and one at 12.5: mean 17.953.
  EXPECT_EQ(out, "   Avg Temp=17.953, Max Temp(     5)=21.250, Min Temp(     9)=12.500\n");
  for (int i = 1; i <= m->geo.ncellsD; ++i) m->flow.iwet(i) = 0;
  ::testing::internal::CaptureStdout();
  HEAT_STEP_STAT(*m);
  out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "   Avg Temp=0.000, Max Temp(     1)=-1000000.000, Min Temp(     1)=1000000.000\n");
}

// FLOW_UPDATE moves heat to heat1, and heat1 to heat2 with the three-level
// weight.
TEST(HeatStepStat, TimeLevelsMoveWithTheFlowStep) {
  auto m = heattest::basin_heat(square, 600.0f, 18.0f, 2.0f, kData);
  auto& h = m->heat;
  h.heat2.allocate(m->geo.ncellsD);
  h.heat2.fill(1.0f);
  m->com.wtsch = 1.0f;
  h.heat(3) = 25.0f;
  FLOW_UPDATE(*m);
  EXPECT_EQ(h.heat1(3), 25.0f);
  EXPECT_EQ(h.heat2(3), 18.0f);
  EXPECT_EQ(h.heat2(4), 18.0f);
}

}  // namespace
}  // namespace zeb
