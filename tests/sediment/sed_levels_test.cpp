// The sediment time levels: the end of a step moves them back (bed,
// concentrations, the correction factor unless it is the constant one, and
// with a graded bed the mixing-layer fractions and layer thicknesses); a
// recomputed step restores them.
#include <gtest/gtest.h>

#include <string>

#include "sediment/sed_step_fixture.h"

namespace zeb {
namespace {

// One row of the table at the end of the file. With ibtk above 0 the correction factor has levels
// to move, with 0 it stays as it is; three adds the oldest level, Ctk2 and btk2.
struct LevelCase {
  int ibtk;
  int nsed;
  bool three;
};

class SedLevels : public ::testing::TestWithParam<LevelCase> {};

// Gives each level a value of its own (Ctk 3, Ctk1 2, btk 0.5, btk1 0.4) and marks the others with
// -1 or -9, so that an expected value tells which level it came from and a remaining -1 tells that
// nothing was moved there.
std::unique_ptr<Model> graded_basin(const LevelCase& c) {
  auto mp = steptest::basin(steptest::Grid::square, 10.0f, 1, c.three);
  Model& m = *mp;
  sedstep::sediment_on(m, c.nsed);
  auto& sed = m.sed;
  sed.ibtk = c.ibtk;
  // The two-level rows need these arrays too, because the test reads them to see that the -1
  // stays.
  if (!sed.Ctk2.allocated()) {
    sed.Ctk2.allocate(m.geo.ncellsD, c.nsed);
    sed.btk2.allocate(m.geo.ncellsD, c.nsed);
  }
  sed.Ctk2.fill(-1.0f);
  sed.btk2.fill(-1.0f);
  if (c.nsed > 1) {
    sed.db.allocate(m.geo.ncellsD, 2);
    sed.db1.allocate(m.geo.ncellsD, 2);
    sed.db.fill(0.2f);
    sed.db1.fill(-1.0f);
    sed.pbk1.fill(-1.0f);
  }
  sed.Ctk.fill(3.0f);
  sed.Ctk1.fill(2.0f);
  sed.btk.fill(0.5f);
  sed.btk1.fill(0.4f);
  sed.zb1.fill(-9.0f);
  return mp;
}

TEST_P(SedLevels, EndOfStepMovesTheLevels) {
  const LevelCase& c = GetParam();
  auto mp = graded_basin(c);
  Model& m = *mp;
  auto& sed = m.sed;
  FLOW_UPDATE(m);
  const int i = 17, k = c.nsed;
  EXPECT_EQ(sed.zb1(i), m.geo.zb(i));
  EXPECT_EQ(sed.Ctk1(i, k), 3.0f);
  // The oldest level has to be filled before Ctk1 is overwritten: first 2 goes to Ctk2, then 3 to
  // Ctk1. The other order would leave 3 in both.
  EXPECT_EQ(sed.Ctk2(i, k), c.three ? 2.0f : -1.0f);
  EXPECT_EQ(sed.btk1(i, k), c.ibtk > 0 ? 0.5f : 0.4f);
  EXPECT_EQ(sed.btk2(i, k), c.ibtk > 0 && c.three ? 0.4f : -1.0f);
  if (c.nsed > 1) {
    EXPECT_EQ(sed.pbk1(i, k), sed.pbk(i, k, 1));
    EXPECT_EQ(sed.db1(i, 2), 0.2f);
  }
}

TEST_P(SedLevels, RecomputedStepRestoresThem) {
  const LevelCase& c = GetParam();
  auto mp = graded_basin(c);
  Model& m = *mp;
  auto& sed = m.sed;
  auto& com = m.com;
  com.dtime0 = 10.0;
  com.dtime = 10.0;
  com.timesec = 20.0;
  // The old bed is saved before 0.25 is added to cell 17, so the restored value must equal zb
  // exactly.
  sed.zb1 = m.geo.zb;
  const float zb = m.geo.zb(17);
  m.geo.zb(17) += 0.25f;
  if (c.nsed > 1) {
    sed.pbk1.fill(0.125f);
    sed.db1.fill(0.3f);
  }
  ::testing::internal::CaptureStdout();
  FLOW_RECALCULATE(m);
  ::testing::internal::GetCapturedStdout();
  const int i = 17, k = c.nsed;
  EXPECT_EQ(m.geo.zb(i), zb);
  EXPECT_EQ(sed.Ctk(i, k), 2.0f);
  // With ibtk 0 nothing is copied back, and btk keeps its 0.5 instead of taking 0.4 from btk1.
  EXPECT_EQ(sed.btk(i, k), c.ibtk > 0 ? 0.4f : 0.5f);
  if (c.nsed > 1) {
    EXPECT_EQ(sed.pbk(i, k, 1), 0.125f);
    EXPECT_EQ(sed.db(i, 2), 0.3f);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SedLevels,
                         ::testing::Values(LevelCase{0, 1, false}, LevelCase{1, 1, false}, LevelCase{1, 1, true},
                                           LevelCase{0, 2, true}, LevelCase{2, 3, false}),
                         [](const auto& info) {
                           return "ibtk" + std::to_string(info.param.ibtk) + "_" + std::to_string(info.param.nsed) +
                                  "classes_" + (info.param.three ? "three" : "two") + "level";
                         });

}  // namespace
}  // namespace zeb
