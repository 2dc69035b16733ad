// The estuary of examples/estuary_salt with ten times its river (2000 m^3/s),
// a step of 900 s, no salt diffusion (Schmidt number 1e6) and MATRIX_SOLVER
// ICCGSTAB: the stabilised biconjugate gradients with the incomplete-
// Cholesky diagonal diverge on some of the salinity systems, while the flow's
// solves converge.  With the variable time step (the default) each such step
// is reported and computed again with half the step, and the salinity stays
// within the river's 0 ppt and the sea's 35 ppt, as an advection-diffusion
// field must; without it the run stops as divergent.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/kova_series.h"
#include "support/run_program.h"

using zeb::test::count_of;
using zeb::test::fresh_dir;
using zeb::test::read_file;
using zeb::test::read_lines;
using zeb::test::run_zeb2d;
using zeb::test::write_file;

namespace {

std::string convective_estuary(const std::string& name, const std::string& extra) {
  const std::string dir = fresh_dir(name);
  zeb::test::copy_example_inputs("estuary_salt", dir);
  std::string cards;
  for (const auto& l : read_lines(dir + "/estuary_salt.zbcards")) {
    std::string line = l;
    if (l.rfind("HYDRO_TIMESTEP", 0) == 0) line = "HYDRO_TIMESTEP 900.0 sec";
    if (l.rfind("DURATION_RUN", 0) == 0) line = "DURATION_RUN 12.0 hrs";
    if (l.rfind("SALINITY_SCHMIDT_NUMBER", 0) == 0) line = "SALINITY_SCHMIDT_NUMBER 1.0e6";
    if (l.find("FLUX_VALUE 200.0") != std::string::npos) line = "    FLUX_VALUE 2000.0 m^3/s/boundary";
    if (l.rfind("END_PARAMETERS", 0) == 0) cards += "MATRIX_SOLVER ICCGSTAB\n" + extra;
    cards += line + "\n";
  }
  write_file(dir + "/estuary_salt.zbcards", cards);
  return dir;
}

}  // namespace

TEST(ScalarDivergenceCase, ADivergedSalinitySolveRecomputesTheStep) {
  const std::string dir = convective_estuary("recomputed", "");
  const auto r = run_zeb2d(dir, {"estuary_salt.zbcards"}, "", /*closed_stdin=*/true);
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string log = read_file(dir + "/ZEB_DIAG.txt");
  const std::string warning = " WARNING: Divergent salinity solve\n   The salinity solve diverged at iteration ";
  const int screen = count_of(r.output, warning), logged = count_of(log, warning);
  EXPECT_GT(screen, 0) << r.output;
  EXPECT_EQ(logged, screen);
  // Each is followed by the recomputation.
  EXPECT_EQ(count_of(r.output, "   The step is computed again with half the time step.\n\n Time Step Reduced. "
                            "Recalculating ..."),
            screen);
  const auto sal = zeb::test::read_kova_series(dir + "/estuary_salt_salt.h5", "Simulation/Salinity");
  ASSERT_EQ(sal.times.size(), 13u);
  float lo = 1e9f, hi = -1e9f;
  for (const auto& step : sal.steps)
    for (float v : step) {
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  std::printf("%d diverged salinity solves, each recomputed; salinity %.4f to %.4f ppt over the run (bounds 0 "
              "and 35)\n",
              screen, lo, hi);
  EXPECT_GT(lo, -0.01f);
  EXPECT_LT(hi, 35.01f);
}

TEST(ScalarDivergenceCase, WithoutTheVariableTimeStepTheRunStops) {
  const std::string dir = convective_estuary("stopped", "VARIABLE_TIMESTEP OFF\n");
  const auto r = run_zeb2d(dir, {"estuary_salt.zbcards"}, "", /*closed_stdin=*/true);
  zeb::test::expect_stopped_with(dir, r, "Model is divergent", "fixed time step");
  const std::string log = read_file(dir + "/ZEB_DIAG.txt");
  EXPECT_NE(log.find(" ERROR: Model is divergent\n   The salinity solve diverged at iteration "), std::string::npos)
      << log;
}
