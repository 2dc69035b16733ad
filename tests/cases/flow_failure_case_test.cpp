// A step that fails with the variable time step off stops the run as
// divergent, with a non-zero status, after leaving the flow state of the
// failing step in the debug file for inspection.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kova/kova.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

TEST(FlowFailureCase, DivergentStepStopsAndLeavesItsStateInTheDebugFile) {
  const std::string dir = zeb::test::fresh_dir("failing");
  fs::copy(std::string(ZEB_SOURCE_DIR) + "/examples/basin/basin.cart", dir);
  // Residual limits below zero: no outer iteration can meet them, so the
  // last iteration of the first step fails.
  zeb::test::write_file(dir + "/failing.zbcards",
                        "ZEB_VERSION 5.2\n"
                        "GRID_FILE \"basin.cart\"\n"
                        "HYDRO_TIMESTEP 300.0 sec\n"
                        "STARTING_DATE_TIME 2020-01-01 00:00:00 UTC\n"
                        "DURATION_RUN 1.0 hrs\n"
                        "NUM_THREADS 1\n"
                        "VARIABLE_TIMESTEP OFF\n"
                        "HYDRO_MAX_ITERATIONS 8\n"
                        "PRESSURE_MAX_RESIDUAL -1\n"
                        "PRESSURE_TARGET_RESIDUAL -1\n"
                        "PRESSURE_MIN_RESIDUAL -1\n"
                        "END_PARAMETERS\n");
  const auto r = zeb::test::run_zeb2d(dir, {"failing.zbcards"}, "", /*closed_stdin=*/true);
  zeb::test::expect_stopped_with(dir, r, "Model is divergent", "failing step");
  EXPECT_NE(r.output.find("  Please check model setup and restart run"), std::string::npos) << r.output;

  // One step of every flow debug dataset, at the time of the failing step.
  const std::string diag = dir + "/failing_diag.h5";
  ASSERT_TRUE(fs::exists(diag)) << r.output;
  int err = 0;
  hid_t fid = -1;
  zeb::KV_OPEN_FILE(diag, true, fid, err);
  ASSERT_GE(err, 0);
  for (const char* name : {"Depth_Debug", "Wet_Debug", "Water_Elevation_Debug", "Current_Velocity_Debug",
                           "Pressure_Debug", "Pressure_Correction_Debug", "Pres_Norm_Res"}) {
    hid_t gid = -1;
    zeb::KV_OPEN_GROUP(fid, std::string("Simulation_diag/") + name, gid, err);
    ASSERT_GE(err, 0) << name;
    int nt = 0;
    zeb::KV_GET_DATASET_NUM_TIMES(gid, nt, err);
    EXPECT_EQ(nt, 1) << name;
    double t = -1.0;
    zeb::KV_GET_DATASET_TIMES(gid, 1, &t, err);
    EXPECT_NEAR(t, 300.0 / 3600.0, 1e-6) << name;
    zeb::KV_CLOSE_GROUP(gid, err);
  }
  zeb::KV_CLOSE_FILE(fid, err);
}
