// Statistics windows: when they close, which updates each holds, and what a
// window end resets.  One cell carries the clock as its water level
// (eta = t in hours), so a window's WSE_Avg is the mean time of the updates
// it held and its Hydroperiod the share of them during which the cell was wet.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "statistics/stat_fixture.h"

using namespace zeb;
using stattest::at;
using zeb::test::fresh_dir;

namespace {

struct WindowCase {
  const char* name;
  std::string card;            // the flow statistics card
  double start;                // start of the first window [h]
  double first, last, step;    // update times [s]
  std::vector<double> closes;  // window ends [h]
};

// Runs the updates first, first + step, ... up to last and returns the file's
// WSE_Avg series of cell 1.
test::KovaSeries run_updates(Model& m, const WindowCase& c) {
  for (double t = c.first; t <= c.last + 1.0e-6; t += c.step) {
    stattest::set_clock(m, t, static_cast<float>(c.step));
    for (int i = 1; i <= m.geo.ncells; ++i) m.flow.eta(i) = m.com.timehrs;
    stattest::update(m);
  }
  return test::read_kova_series(m.stat.statfile, "Simulation/WSE_Avg", 1);
}

}  // namespace

TEST(StatWindows, CloseAtTheFirstUpdateAtOrAfterEachMultipleOfTheLength) {
  const std::vector<WindowCase> cases = {
      {"cold start, 1 h windows, 10 min steps", "FLOW_STATISTICS 0 1 0.1", 0, 0, 10800, 600, {0, 1, 2, 3}},
      {"length 0 closes at every update", "FLOW_STATISTICS 0 0 0.1", 0, 0, 1800, 600, {0, 1.0 / 6, 2.0 / 6, 0.5}},
      {"700 s steps, 1 h windows", "FLOW_STATISTICS 0 1 0.1", 0, 0, 15400, 700,
       {0, 4200.0 / 3600, 7700.0 / 3600, 11200.0 / 3600, 14700.0 / 3600}},
      {"idle until a later start, 2 h windows", "FLOW_STATISTICS 1 3 0.1", 1, 0, 18000, 1800, {1, 3, 5}},
      {"windows repeat past the end, in minutes", "FLOW_STATISTICS 0 90 5 min", 0, 0, 16200, 900, {0, 1.5, 3, 4.5}},
      {"continued run inside a window", "FLOW_STATISTICS 0 1 0.1", 0, 6000, 10800, 600, {2, 3}},
      {"a step longer than the window", "FLOW_STATISTICS 0 1 0.1", 0, 0, 27000, 9000, {0, 2.5, 5, 7.5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = fresh_dir("windows");
    auto mp = stattest::basin(dir);
    Model& m = *mp;
    ASSERT_TRUE(stattest::cards(m, {c.card}));
    stattest::init(m);
    const auto avg = run_updates(m, c);
    ASSERT_EQ(avg.times.size(), c.closes.size());
    // Window k holds the updates after the end of window k - 1 up to its own
    // end (the first: from the start); its mean time is theirs.
    double from = -1.0e30;
    for (std::size_t k = 0; k < c.closes.size(); ++k) {
      EXPECT_NEAR(avg.times[k], c.closes[k], 1.0e-5) << "window " << k;
      double sum = 0.0;
      int n = 0;
      for (double t = c.first; t <= c.last + 1.0e-6; t += c.step) {
        if (t > from * 3600.0 + 1.0e-3 && t <= c.closes[k] * 3600.0 + 1.0e-3 && t >= c.start * 3600.0 - 1.0e-3) {
          sum += static_cast<float>(t) / 3600.0f;
          ++n;
        }
      }
      const double want = sum / n;
      EXPECT_NEAR(at(m, avg.steps[k], 1), want, 2.0e-6 * std::max(1.0, want))
          << "window " << k << " of " << n << " updates: measured " << at(m, avg.steps[k], 1) << ", expected "
          << want;
      from = c.closes[k];
    }
  }
}

TEST(StatWindows, AWindowEndResetsTheSumsAndExtremesButKeepsTheTimesAndTheSmoothness) {
  const std::string dir = fresh_dir("reset");
  auto mp = stattest::basin(dir);
  Model& m = *mp;
  ASSERT_TRUE(stattest::cards(m, {"FLOW_STATISTICS 0 1"}));
  stattest::init(m);
  // Cell 5 wet in the first hour (level 0.2 + t), dry in the second.
  for (int k = 0; k <= 4; ++k) {
    stattest::set_clock(m, k * 1800.0, 1800.0f);
    m.flow.iwet(5) = k <= 2 ? 1 : 0;
    m.flow.eta(5) = 0.2f + m.com.timehrs;
    stattest::update(m);
  }
  const std::string f = m.stat.statfile;
  auto step = [&](const char* name, int k) {
    return at(m, test::read_kova_series(f, std::string("Simulation/") + name, 1).steps.at(k), 5);
  };
  EXPECT_FLOAT_EQ(step("WSE_Max", 1), 1.2f);
  EXPECT_FLOAT_EQ(step("WSE_Max_Time", 1), 1.0f);
  EXPECT_FLOAT_EQ(step("WSE_Min", 1), 0.7f);
  EXPECT_FLOAT_EQ(step("WSE_Min_Time", 1), 0.5f);
  // Dry throughout the second window: reset extremes, times of the first kept.
  EXPECT_EQ(step("WSE_Max", 2), 0.0f);
  EXPECT_EQ(step("WSE_Min", 2), 1.0e20f);
  EXPECT_FLOAT_EQ(step("WSE_Max_Time", 2), 1.0f);
  EXPECT_FLOAT_EQ(step("WSE_Min_Time", 2), 0.5f);
  EXPECT_EQ(step("Hydroperiod", 2), 0.0f);
  EXPECT_EQ(step("WSE_Avg", 2), 0.0f);
  EXPECT_EQ(m.stat.smoothness.size(), static_cast<std::size_t>(m.geo.ncellsD));
  for (int k = 0; k < 3; ++k) EXPECT_EQ(step("Grid_Qual_Smoothness", k), 0.0f);
  EXPECT_EQ(m.stat.wsemin(5), 1.0e20f);
  EXPECT_EQ(m.stat.wsemax(5), -1.0e20f);
}

TEST(StatWindows, NoGroupOnWritesNothingAndPrintsNoLine) {
  const std::string dir = fresh_dir("off");
  auto mp = stattest::basin(dir);
  Model& m = *mp;
  stattest::init(m);
  testing::internal::CaptureStdout();
  STAT_UPDATE(m);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(zeb::file_exists(m.stat.statfile));
  EXPECT_FALSE(m.stat.wsemax.allocated());
}
