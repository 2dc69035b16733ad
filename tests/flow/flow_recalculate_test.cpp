// A failed implicit step recomputed with a halved time step: the halving
// sequence and its bound, the clock, the exact restore of the old level, and
// the recomputed step in the two-level scheme.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "core/run_stopped.h"
#include "flow/flow_step_fixture.h"

using namespace zeb;
using namespace zeb::steptest;

namespace {

void disturb(Model& m) {
  set_level(m, [](double x, double y) { return 0.1 * std::cos(0.04 * x + 0.01 * y); });
}

// Variable time step on, set step dt; the debug datasets of failing steps
// go to a scratch file.
void variable_step(Model& m, double dt) {
  m.com.vartimestep = true;
  m.com.dtime0 = dt;
  m.com.dtime = dt;
  m.com.dt = static_cast<float>(dt);
  m.out.simlabel = "Simulation";
  m.out.diagfile = (std::filesystem::temp_directory_path() /
                    ("zeb_recalc_" + std::to_string(reinterpret_cast<std::uintptr_t>(&m)) + "_diag.h5"))
                       .string();
  std::filesystem::remove(m.out.diagfile);
}

// One step of the time loop (clock forward by dtime, then FLOW_IMP).
std::string one_step(Model& m) {
  testing::internal::CaptureStdout();
  m.com.ntime += 1;
  m.com.timesec += m.com.dtime;
  m.com.ctime = static_cast<float>(m.com.timesec);
  try {
    FLOW_IMP(m);
  } catch (...) {
    testing::internal::GetCapturedStdout();
    throw;
  }
  return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(FlowRecalculate, EveryAttemptFailingHalvesTheStepSevenTimesAndStopsAtTheEighth) {
  auto mp = basin(Grid::square, 60.0f);
  Model& m = *mp;
  disturb(m);
  variable_step(m, 60.0);
  // Growth limits of 0: every attempt fails at its sixth outer iteration.
  m.com.rsratiop = 0.0f;
  m.com.rsratiov = 0.0f;
  m.com.restargetp = -1.0f;
  testing::internal::CaptureStdout();
  m.com.ntime = 1;
  m.com.timesec = 60.0;
  m.com.ctime = 60.0f;
  std::string what;
  try {
    FLOW_IMP(m);
  } catch (const RunStopped& e) {
    what = e.what();
  }
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(what.find("Model is divergent"), std::string::npos) << what;
  EXPECT_NE(out.find("ERROR: Model is divergent"), std::string::npos);

  // The step of every attempt, from its progress line.
  std::vector<double> steps;
  const std::regex dt_re("dt= *([0-9.]+)");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), dt_re); it != std::sregex_iterator(); ++it)
    steps.push_back(std::stod((*it)[1]));
  const std::vector<double> expected = {60, 30, 15, 7.5, 3.75, 1.875, 0.9375, 0.46875};
  ASSERT_EQ(steps.size(), expected.size()) << out;
  for (std::size_t k = 0; k < steps.size(); ++k) EXPECT_NEAR(steps[k], expected[k], 5.1e-4) << k;
  int nreduced = 0;
  for (std::size_t p = out.find("Time Step Reduced. Recalculating ..."); p != std::string::npos;
       p = out.find("Time Step Reduced. Recalculating ...", p + 1))
    ++nreduced;
  EXPECT_EQ(nreduced, 7);
  // The eighth halving reached 1/256 of the set step; the clock stands at
  // the start of the run plus that step.
  EXPECT_EQ(m.com.ndtreduce, 8);
  EXPECT_EQ(m.com.dtime, 0.234375);
  EXPECT_EQ(m.com.timesec, 0.234375);
  EXPECT_TRUE(std::filesystem::exists(m.out.diagfile));
  std::filesystem::remove(m.out.diagfile);
}

TEST(FlowRecalculate, ClockGoesBackToTheStartOfTheStepAndTheOldLevelComesBackExactly) {
  auto mp = basin(Grid::islands, 30.0f, 1, true);
  Model& m = *mp;
  disturb(m);
  variable_step(m, 60.0);
  run_steps(m, 3);
  FLOW_UPDATE(m);
  const FLOW_DEF saved = m.flow;

  // A step from 540 s to 600 s that went wrong.
  m.com.timesec = 600.0;
  m.com.tstart = 0.0f;
  m.com.ntsch = 2;
  m.com.nstepsame = 7;
  auto& f = m.flow;
  for (int i = 1; i <= m.geo.ncellsD; ++i) {
    f.u(i) += 1.0f;
    f.v(i) -= 2.0f;
    f.p(i) += 3.0f;
    f.h(i) += 0.5f;
    f.pp(i) = 9.0f;
    f.dppx(i) = 9.0f;
    f.dppy(i) = 9.0f;
    for (int k = 1; k <= m.geo.nmaxfaces; ++k) f.flux(k, i) += 4.0f;
  }
  testing::internal::CaptureStdout();
  FLOW_RECALCULATE(m);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "\n Time Step Reduced. Recalculating ...\n");
  EXPECT_EQ(m.com.dtime, 30.0);
  EXPECT_EQ(m.com.dt, 30.0f);
  EXPECT_EQ(m.com.timesec, 570.0);
  EXPECT_EQ(m.com.ctime, 570.0f);
  EXPECT_EQ(m.com.ntsch, 1);
  EXPECT_EQ(m.com.nstepsame, 1);
  for (int i = 1; i <= m.geo.ncellsD; ++i) {
    ASSERT_EQ(f.u(i), saved.u(i)) << i;
    ASSERT_EQ(f.v(i), saved.v(i)) << i;
    ASSERT_EQ(f.p(i), saved.p(i)) << i;
    ASSERT_EQ(f.h(i), saved.h(i)) << i;
    ASSERT_EQ(f.iwet(i), saved.iwet(i)) << i;
    ASSERT_EQ(f.pp(i), 0.0f);
    ASSERT_EQ(f.dppx(i), 0.0f);
    ASSERT_EQ(f.dppy(i), 0.0f);
    for (int k = 1; k <= m.geo.nmaxfaces; ++k) ASSERT_EQ(f.flux(k, i), saved.flux(k, i)) << k << "," << i;
  }
  // The face values and the gradient of p are those of the restored level.
  for (int i = 1; i <= m.geo.ncells; ++i) {
    EXPECT_EQ(f.dpx(i), saved.dpx(i)) << i;
    for (int k = 1; k <= m.geo.ncface(i); ++k) EXPECT_EQ(f.hk(k, i), saved.hk(k, i)) << k << "," << i;
  }

  // A failure in the first step of a run: the clock goes back no further
  // than the start of the run.
  m.com.tstart = 100.0f;
  m.com.timesec = 130.0;
  m.com.dtime = 60.0;
  m.com.ndtreduce = 0;
  testing::internal::CaptureStdout();
  FLOW_RECALCULATE(m);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(m.com.timesec, 130.0);
}

// A three-level step from a tilted surface at rest fails (in debug mode its
// velocities pass a limit set between those of a 4 s and a 2 s step; the
// basin's seiche period is near 30 s) and is computed again as a 2 s
// two-level step: the result is the one of a plain 2 s two-level step from
// the same state.
TEST(FlowRecalculate, FailedThreeLevelStepIsRecomputedAsTwoLevel) {
  auto prepare = [](float dt, bool three) {
    auto mp = basin(Grid::square, dt, 1, three);
    set_level(*mp, [](double x, double) { return 0.01 * (x - 40.0) / 40.0; });
    return mp;
  };
  auto umax = [](const Model& m) {
    return max_abs(m, [&](int i) { return std::max(std::fabs(m.flow.u(i)), std::fabs(m.flow.v(i))); });
  };
  auto b60 = prepare(4.0f, false);
  one_step(*b60);
  auto b30 = prepare(2.0f, false);
  one_step(*b30);
  const double u60 = umax(*b60), u30 = umax(*b30);
  ASSERT_GT(u60, 1.3 * u30);

  auto mp = prepare(4.0f, true);
  Model& m = *mp;
  variable_step(m, 4.0);
  m.diag.debug_mode = true;
  m.com.velmax = static_cast<float>(0.5 * (u30 + u60));
  one_step(m);
  EXPECT_EQ(m.com.ndtreduce, 1);
  EXPECT_EQ(m.com.ntsch, 1);
  EXPECT_EQ(m.com.dtime, 2.0);
  for (int i = 1; i <= m.geo.ncells; ++i) {
    EXPECT_NEAR(m.flow.u(i), b30->flow.u(i), 1e-6) << i;
    EXPECT_NEAR(m.flow.v(i), b30->flow.v(i), 1e-6) << i;
    EXPECT_NEAR(m.flow.p(i), b30->flow.p(i), 1e-5) << i;
  }
  std::filesystem::remove(m.out.diagfile);
}
