// Step control of the implicit time loop: halving after a step that asked for
// a smaller one, doubling back on a quiet solution at a multiple of the longer
// step, the time-scheme order and the ramp.
#include <gtest/gtest.h>

#include <cmath>

#include "core/model.h"
#include "main/drivers.h"
#include "main/subsystems.h"
#include "support/run_program.h"
#include "utilities/time_lib.h"

using namespace zeb;

namespace {
Model& clock_at(Model& m, double dtime0, int ndtreduce) {
  FLOW_DEFAULT(m);
  SED_DEFAULT(m);
  m.com.elapsedint = 0.0f;  // no progress reports
  m.com.dtime0 = dtime0;
  m.com.ndtreduce = ndtreduce;
  m.com.dtime = dtime0 / std::ldexp(1.0, ndtreduce);
  m.com.dt = static_cast<float>(m.com.dtime);
  m.com.dtlast = m.com.dt;
  m.com.stimet = 1.0e6f;
  return m;
}
}  // namespace

TEST(Timing, QuietSolutionDoublesBackOnAMultipleOfTheLongerStep) {
  Model m;
  clock_at(m, 60.0, 1);
  m.com.rsnorm[0] = 1.0e-7f;  // below the target 1e-4 / 100
  std::vector<double> start_times, steps;
  for (int k = 0; k < 4; ++k) {
    start_times.push_back(m.com.timesec);
    TIMING(m);
    steps.push_back(m.com.dtime);
    FLOW_UPDATE(m);
  }
  // Steps 1 and 2 keep 30 s (nstepsame below 2); step 3 starts at 60 s, a
  // multiple of 60 s, and takes the longer step.
  EXPECT_EQ(start_times, (std::vector<double>{0.0, 30.0, 60.0, 120.0}));
  EXPECT_EQ(steps, (std::vector<double>{30.0, 30.0, 60.0, 60.0}));
  EXPECT_EQ(m.com.ndtreduce, 0);
}

TEST(Timing, NoDoublingOffTheLongerStepsGridOrWhenNotQuiet) {
  Model m;
  clock_at(m, 60.0, 1);
  m.com.timesec = 30.0;  // 30 s past a multiple of 60 s
  m.com.nstepsame = 5;
  m.com.rsnorm[0] = 1.0e-7f;
  TIMING(m);
  EXPECT_DOUBLE_EQ(m.com.dtime, 30.0);

  // Residual between target/100 and target/10 doubles only after 4 unchanged steps.
  Model q;
  clock_at(q, 60.0, 1);
  q.com.timesec = 60.0;
  q.com.rsnorm[0] = 5.0e-6f;
  q.com.nstepsame = 3;
  TIMING(q);
  EXPECT_DOUBLE_EQ(q.com.dtime, 30.0);
  q.com.timesec = 120.0;
  q.com.nstepsame = 4;
  TIMING(q);
  EXPECT_DOUBLE_EQ(q.com.dtime, 60.0);
}

TEST(Timing, HalvingUpToRatioEightThenNoMore) {
  struct Case {
    int ndtreduce;
    double want;
  };
  for (const Case& c : {Case{0, 30.0}, Case{2, 7.5}, Case{3, 3.75}, Case{4, 3.75}}) {
    Model m;
    clock_at(m, 60.0, c.ndtreduce);
    m.solv.solvstat = 3;
    ::testing::internal::CaptureStdout();
    TIMING(m);
    std::string screen = ::testing::internal::GetCapturedStdout();
    EXPECT_DOUBLE_EQ(m.com.dtime, c.want) << c.ndtreduce;
    // Halved: shown on the screen twice (directly and as a message).
    bool halved = c.ndtreduce < 4;
    EXPECT_EQ(screen.find("Time Step Reduced") != std::string::npos, halved);
    if (halved) {
      EXPECT_EQ(m.com.nstepsame, 1);
    }
  }
}

TEST(Timing, TimeSchemeOrderAndRamp) {
  Model m;
  clock_at(m, 60.0, 0);
  m.com.wtsch = 1.0f;
  m.com.rampdur = 0.1f;  // hours
  std::vector<int> order;
  for (int k = 0; k < 3; ++k) {
    TIMING(m);
    order.push_back(m.com.ntsch);
    FLOW_UPDATE(m);
  }
  EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
  // After 180 s of a 360 s ramp the factor is one half.
  EXPECT_NEAR(m.com.ramp, 0.5f, 1e-6f);
  EXPECT_FLOAT_EQ(m.com.timehrs, 0.05f);

  m.solv.solvstat = 3;  // a changed step goes back to first order
  ::testing::internal::CaptureStdout();
  TIMING(m);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(m.com.ntsch, 1);
}

TEST(Timing, ProgressReportShowsTheSpeedSinceTheLastReportOrNotAvailable) {
  struct Case {
    double last_report_ago;  // clock seconds; negative: the clock was set back
    const char* speed;
  };
  // 3600 simulated seconds since the last report: over 1e6 clock seconds
  // (far from a rounding edge, whatever the test itself takes) and over a
  // clock time too short to measure.
  for (const Case& c : {Case{1.0e6, " Computational Speed:           0.004"},
                        Case{-60.0, " Computational Speed:           n/a"}}) {
    Model m;
    clock_at(m, 60.0, 0);
    m.run.dgfile = zeb::test::fresh_dir("progress") + "/ZEB_DIAG.txt";
    m.com.elapsedint = 1.0f;
    m.com.ntime = 9;  // the tenth step reports
    m.com.timesec = 3600.0;
    m.com.ctime = 3600.0f;
    m.com.ctimelast = 0.0f;
    m.com.clocklast = TIME_JUL() - c.last_report_ago;
    m.com.clockstart = m.com.clocklast;
    ::testing::internal::CaptureStdout();
    TIMING(m);
    ::testing::internal::GetCapturedStdout();
    const auto log = zeb::test::read_lines(m.run.dgfile);
    EXPECT_NE(zeb::test::find_line(log, " Elapsed Simulation Time:       1 hrs"), -1);
    const int at = zeb::test::find_line(log, "Computational Speed");
    ASSERT_NE(at, -1);
    EXPECT_EQ(log[at], c.speed);
    EXPECT_EQ(m.com.ctimelast, 3600.0f);  // the next report measures from here
  }
}
