// The salinity time levels inside the flow step's bookkeeping: the end of a
// step moves them, a recomputed step takes the old level back, and rain
// dilutes the old level keeping each cell's salt.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "flow/flow_lib.h"
#include "salinity/sal_fixture.h"

namespace zeb {
namespace {

// Gives each level its own range and each cell its own value, so that a copy from the wrong level
// or the wrong cell shows. Cell 7 gets 30.07 in sal and 20.07 in sal1. The loop runs to ncellsD to
// cover the ghost cells too.
void distinct_levels(Model& m) {
  for (int i = 1; i <= m.geo.ncellsD; ++i) {
    m.sal.sal(i) = 30.0f + 0.01f * i;
    m.sal.sal1(i) = 20.0f + 0.01f * i;
    if (m.sal.sal2.allocated()) m.sal.sal2(i) = 10.0f;
  }
}

TEST(SalinityLevels, EndOfStepMovesThemInEveryCell) {
  for (bool three : {false, true}) {
    auto m = saltest::transport_on([](Model& mm) { steptest::make_grid(mm, steptest::Grid::square); }, 10.0f, three);
    ASSERT_EQ(m->sal.sal2.allocated(), three);
    distinct_levels(*m);
    // The order of the moves matters: sal1 has to reach sal2 before sal overwrites it, or sal2
    // would end with 30.07 in cell 7 instead of 20.07.
    FLOW_UPDATE(*m);
    for (int i = 1; i <= m->geo.ncellsD; ++i) {
      // Exact equality holds because the levels are copied, not computed, and the same float
      // expression is evaluated on both sides.
      ASSERT_EQ(m->sal.sal1(i), 30.0f + 0.01f * i) << "cell " << i;
      if (three) {
        ASSERT_EQ(m->sal.sal2(i), 20.0f + 0.01f * i) << "cell " << i;
      }
    }
  }
}

TEST(SalinityLevels, RecomputedStepStartsFromTheOldLevel) {
  auto m = saltest::transport_on([](Model& mm) { steptest::make_grid(mm, steptest::Grid::square); }, 60.0f);
  m->com.vartimestep = true;
  m->com.dtime0 = m->com.dtime = 60.0;
  m->com.timesec = 600.0;
  m->out.simlabel = "Simulation";
  m->out.diagfile = saltest::test_dir("_diag") + "/diag.h5";
  distinct_levels(*m);
  ::testing::internal::CaptureStdout();
  // sal holds 30.07 in cell 7 beforehand and must come back as the 20.07 of sal1.
  FLOW_RECALCULATE(*m);
  ::testing::internal::GetCapturedStdout();
  for (int i = 1; i <= m->geo.ncellsD; ++i) ASSERT_EQ(m->sal.sal(i), 20.0f + 0.01f * i) << "cell " << i;
}

TEST(SalinityLevels, RainDilutesTheOldLevelKeepingItsSalt) {
  auto m = saltest::transport_on([](Model& mm) { steptest::make_grid(mm, steptest::Grid::square); }, 60.0f);
  m->met.rainevap_on = true;
  m->met.rain_rate = 0.036f;  // 36 mm/h
  distinct_levels(*m);
  std::vector<double> salt(static_cast<std::size_t>(m->geo.ncells) + 1);
  // Salt per unit area, before the rain changes h; the cell area is constant and drops out. The
  // vector has one spare entry for the 1-based cell numbers.
  for (int i = 1; i <= m->geo.ncells; ++i) salt[static_cast<std::size_t>(i)] = m->flow.h(i) * m->sal.sal1(i);
  FLOW_RAINEVAP(*m);
  for (int i = 1; i <= m->geo.ncells; ++i) {
    const double now = static_cast<double>(m->flow.h(i)) * m->sal.sal1(i);
    ASSERT_NEAR(now, salt[static_cast<std::size_t>(i)], salt[static_cast<std::size_t>(i)] * 1e-6) << "cell " << i;
    // Rules out a call that changes nothing, which would pass the salt check above.
    ASSERT_LT(m->sal.sal1(i), 20.0f + 0.01f * i) << "cell " << i;
  }
}

}  // namespace
}  // namespace zeb
