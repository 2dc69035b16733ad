// The wind datasets of the meteorological output group ("_met.h5"), read
// back through the KOVA readers: cell winds and the stress in N/m^2 (water
// density times the kinematic stress the model keeps), the uniform wind of a
// curve in every cell, and no group without a wind input.
#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <filesystem>

#include "output/out_test_util.h"
#include "support/kova_series.h"

using namespace zeb;
namespace fs = std::filesystem;

namespace {

// Each test sets the wind input on the model, then calls init, which reads the cards and runs
// OUT_INIT, and then write_at for each output time. The files written to the run directory are
// read back and compared with values worked out in the test. The wind flags must be set before
// init, because OUT_INIT drops the wind group when it finds no wind input.
class MetOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    omp_set_num_threads(1);
    dir = zeb::test::fresh_dir("run");
    out_test::block_model(m, dir);
    m.flow.rhow = 1025.0f;
  }
  void init(const std::vector<std::string>& cards) {
    out_test::read_cards(m, cards);
    // Set after the cards and before OUT_INIT, so a list number of 0 afterwards can only come from
    // OUT_INIT.
    m.out.outgrp[kGrpMet].tlistno = 1;  // WIND_OUT_TIMES_LIST 1
    ::testing::internal::CaptureStdout();
    OUT_INIT(m);
    ::testing::internal::GetCapturedStdout();
  }
  void write_at(double hours) {
    // All three clocks are derived from the same hours, so they agree at the output step: 1 h
    // gives 3600 s and timehrs 1.
    m.com.timesec = hours * 3600.0;
    m.com.ctime = static_cast<float>(m.com.timesec);
    m.com.timehrs = m.com.ctime / 3600.0f;
    ::testing::internal::CaptureStdout();
    WRITE_OUTPUT(m);
    ::testing::internal::GetCapturedStdout();
  }
  Model m;
  std::string dir;
};

}  // namespace

TEST_F(MetOutput, StationWindsAndTheStressInNewtonsPerSquareMetre) {
  auto& met = m.met;
  met.wind_sta_on = true;
  const int n = m.geo.ncellsD;
  for (auto* a : {&met.windx, &met.windy, &met.tauwindx, &met.tauwindy}) a->allocate(n);
  for (int i = 1; i <= m.geo.ncells; ++i) {
    // The values differ from cell to cell, so a wrong mapping from active to full grid would show.
    met.windx(i) = 10.0f + i;
    met.windy(i) = -2.0f * i;
    met.tauwindx(i) = 1.0e-4f * i;  // [m^2/s^2]
    met.tauwindy(i) = -5.0e-5f * i;
  }
  init({"TIME_LIST_1 1 0 2 1", "WIND_MAG_OUTPUT ON", "WIND_STRESS_OUTPUT ON", "WIND_STRESS_MAG_OUTPUT ON"});
  write_at(0.0);
  const std::string file = dir + "/case_met.h5";
  const auto vel = test::read_kova_series(file, "Simulation/Wind_Velocity", 2).steps;
  const auto mag = test::read_kova_series(file, "Simulation/Wind_Magnitude", 1).steps;
  const auto tau = test::read_kova_series(file, "Simulation/Wind_Stress", 2).steps;
  const auto taum = test::read_kova_series(file, "Simulation/Wind_Stress_Magnitude", 1).steps;
  ASSERT_EQ(vel.size(), 1u);
  ASSERT_EQ(tau.size(), 1u);
  ASSERT_EQ(taum.size(), 1u);
  ASSERT_EQ(mag.size(), 1u);
  for (int f = 1; f <= m.geo.ncellsfull; ++f) {
    const int i = m.geo.mapfull2act(f);
    // A full-grid cell that maps to 0 is land and holds the null value.
    if (i == 0) {
      EXPECT_EQ(tau[0][2 * (f - 1)], -999.0f);
      continue;
    }
    // Vectors are stored as x, y pairs: full-grid cell f has x at 2(f-1) and y one place after it.
    EXPECT_FLOAT_EQ(vel[0][2 * (f - 1)], 10.0f + i);
    EXPECT_FLOAT_EQ(mag[0][f - 1], std::hypot(10.0f + i, 2.0f * i));
    // In cell 10 the kinematic 0.001 m^2/s^2 becomes 1.025 N/m^2.
    EXPECT_NEAR(tau[0][2 * (f - 1)], 1025.0f * 1.0e-4f * i, 1e-6f) << "cell " << i;
    EXPECT_NEAR(tau[0][2 * (f - 1) + 1], -1025.0f * 5.0e-5f * i, 1e-6f);
    EXPECT_NEAR(taum[0][f - 1], 1025.0f * std::hypot(1.0e-4f * i, 5.0e-5f * i), 1e-6f);
  }
}

TEST_F(MetOutput, CurveWindInEveryCell) {
  auto& met = m.met;
  met.wind_curve_on = true;
  // The components 6 and -8 give a magnitude of exactly 10, so the checks below can ask for
  // equality.
  met.windx0 = 6.0f;
  met.windy0 = -8.0f;
  init({"TIME_LIST_1 1 0 2 1"});
  write_at(0.0);
  write_at(1.0);
  const std::string file = dir + "/case_met.h5";
  const auto vel = test::read_kova_series(file, "Simulation/Wind_Velocity", 2).steps;
  const auto mag = test::read_kova_series(file, "Simulation/Wind_Magnitude", 1).steps;
  ASSERT_EQ(vel.size(), 2u);
  for (int f = 1; f <= m.geo.ncellsfull; ++f) {
    if (m.geo.mapfull2act(f) == 0) continue;
    EXPECT_EQ(vel[1][2 * (f - 1)], 6.0f);
    EXPECT_EQ(vel[1][2 * (f - 1) + 1], -8.0f);
    EXPECT_EQ(mag[1][f - 1], 10.0f);
  }
}

TEST_F(MetOutput, NoWindInputWritesNoGroup) {
  init({"TIME_LIST_1 1 0 2 1", "WIND_STRESS_OUTPUT ON"});
  EXPECT_EQ(m.out.outgrp[kGrpMet].tlistno, 0);
  EXPECT_FALSE(m.out.out_windstress);
  write_at(0.0);
  EXPECT_FALSE(fs::exists(dir + "/case_met.h5"));
}
