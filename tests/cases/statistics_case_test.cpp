// Statistics in whole runs of the wind-driven basin example: the extremes
// and means of the statistics file against the water-level series the run
// writes at every step (the solution file is the independent witness), and a
// continued run that reloads the statistics file and adds its windows; the
// same for salinity and for the waves of dataset and constant-wave runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "cases/basin_wave_records.h"
#include "support/kova_series.h"
#include "support/run_program.h"

using zeb::test::find_line;
using zeb::test::fresh_dir;
using zeb::test::KovaSeries;
using zeb::test::read_kova_series;
using zeb::test::read_lines;
using zeb::test::run_zeb2d;

namespace fs = std::filesystem;

namespace {

// The wind basin example in a fresh directory, its cards changed: a 360 s
// step, the run length, water levels at every step, and extra cards.
std::string wind_basin(const std::string& name, double hours, const std::string& extra) {
  const std::string dir = fresh_dir(name);
  zeb::test::copy_example_inputs("basin_wind", dir);
  std::string c = zeb::test::read_file(dir + "/basin_wind.zbcards");
  auto set = [&](const std::string& card, const std::string& line) {
    const auto at = c.find("\n" + card);
    ASSERT_NE(at, std::string::npos) << card;
    c.replace(at + 1, c.find('\n', at + 1) - at - 1, line);
  };
  set("HYDRO_TIMESTEP", "HYDRO_TIMESTEP 360.0 sec");
  set("DURATION_RUN", "DURATION_RUN " + std::to_string(hours) + " hrs");
  set("TIME_LIST_1", "TIME_LIST_1 1 0.0 48.05 0.1");
  set("FLOW_STATISTICS", extra);
  zeb::test::write_file(dir + "/basin_wind.zbcards", c);
  return dir;
}

// The last step of the window that closes at `close` and begins at step
// `first` of a series written at every step.
std::size_t window_last(const KovaSeries& s, std::size_t first, double close) {
  std::size_t last = first;
  while (last + 1 < s.times.size() && s.times[last + 1] <= close + 1e-6) ++last;
  return last;
}

// The highest, lowest and mean value of one cell over steps first..last.
struct Extremes {
  double hi = -1e30, lo = 1e30, mean = 0.0;
};
Extremes over_window(const KovaSeries& s, std::size_t first, std::size_t last, std::size_t cell) {
  Extremes x;
  double sum = 0.0;
  for (std::size_t k = first; k <= last; ++k) {
    const double v = s.steps[k][cell];
    x.hi = std::max(x.hi, v);
    x.lo = std::min(x.lo, v);
    sum += v;
  }
  x.mean = sum / static_cast<double>(last - first + 1);
  return x;
}

}  // namespace

TEST(StatisticsCase, WindowExtremesAndMeansEqualThoseOfTheWrittenWaterLevels) {
  const std::string dir = wind_basin("levels", 12.0, "FLOW_STATISTICS 0 6 0.1");
  // An old statistics file of another run is replaced.
  zeb::test::write_file(dir + "/basin_wind_stat.h5", "an old file");
  auto r = run_zeb2d(dir, {"basin_wind.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;

  const KovaSeries eta = read_kova_series(dir + "/basin_wind_wse.h5", "Simulation/Water_Elevation");
  ASSERT_EQ(eta.times.size(), 121u);
  const KovaSeries mx = read_kova_series(dir + "/basin_wind_stat.h5", "Simulation/WSE_Max");
  const KovaSeries mn = read_kova_series(dir + "/basin_wind_stat.h5", "Simulation/WSE_Min");
  const KovaSeries av = read_kova_series(dir + "/basin_wind_stat.h5", "Simulation/WSE_Avg");
  const KovaSeries mxt = read_kova_series(dir + "/basin_wind_stat.h5", "Simulation/WSE_Max_Time");
  const KovaSeries hyd = read_kova_series(dir + "/basin_wind_stat.h5", "Simulation/Hydroperiod");
  const std::vector<double> closes = {0.0, 6.0, 12.0};
  ASSERT_EQ(mx.times, closes);
  ASSERT_EQ(av.times, closes);

  const std::size_t ncells = eta.steps[0].size();
  ASSERT_EQ(ncells, 60u);
  double worst = 0.0, range = 0.0;
  std::size_t first = 0;  // first series step of the window
  for (std::size_t w = 0; w < closes.size(); ++w) {
    const std::size_t last = window_last(eta, first, closes[w]);
    for (std::size_t c = 0; c < ncells; ++c) {
      const auto [hi, lo, mean] = over_window(eta, first, last, c);
      range = std::max(range, hi - lo);
      const double tol = 1.0e-6 * std::max(1.0, std::fabs(hi));
      EXPECT_EQ(mx.steps[w][c], static_cast<float>(hi)) << "window " << w << " cell " << c;
      EXPECT_EQ(mn.steps[w][c], static_cast<float>(lo)) << "window " << w << " cell " << c;
      EXPECT_NEAR(av.steps[w][c], mean, tol) << "window " << w << " cell " << c << ": measured " << av.steps[w][c]
                                            << ", expected " << mean;
      EXPECT_EQ(hyd.steps[w][c], 1.0f);
      worst = std::max(worst, std::fabs(av.steps[w][c] - mean));
      // The time of the highest level is a time at which the series has it.
      const double t = mxt.steps[w][c];
      const auto k = static_cast<std::size_t>(std::lround(t * 10.0));
      ASSERT_LT(k, eta.steps.size());
      EXPECT_EQ(eta.steps[k][c], mx.steps[w][c]) << "window " << w << " cell " << c << " time " << t;
      EXPECT_GE(t, eta.times[first] - 1e-6);
      EXPECT_LE(t, eta.times[last] + 1e-6);
    }
    first = last + 1;
  }
  std::cout << "levels moved by up to " << range << " m in a window; largest mean difference " << worst
            << " m\n";
  EXPECT_GT(range, 0.01);  // the wind moves the water: the check is not of a basin at rest

  const auto log = read_lines(dir + "/ZEB_DIAG.txt");
  for (const char* l : {" Flow Statistics:                      ON", "   Duration:                           6.00 hrs",
                        "   Update Interval:                    0.10 hrs",
                        " Writing KOVA Flow Statistics at:          0.00 hrs",
                        " Writing KOVA Flow Statistics at:         12.00 hrs"})
    EXPECT_NE(find_line(log, l), -1) << l;
}

TEST(StatisticsCase, ContinuedRunInsideTheGlobalWindowReloadsAndAddsItsWindows) {
  const std::string dir = wind_basin("continued", 4.0, "GLOBAL_STATISTICS 0 6 0.1\nHOT_START_TIME 3");
  auto r = run_zeb2d(dir, {"basin_wind.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;
  ASSERT_TRUE(fs::exists(dir + "/SingleHotStart.h5"));
  EXPECT_EQ(read_kova_series(dir + "/basin_wind_stat.h5", "Simulation/WSE_Max").times, std::vector<double>{0.0});

  // The continued run, under the same card-file name (the statistics file
  // follows the case name): from 3 h to 12 h, its windows ending at 6 and 12 h.
  std::string c = zeb::test::read_file(dir + "/basin_wind.zbcards");
  const auto at = c.find("HOT_START_TIME 3");
  c.replace(at, 16, "INITIAL_CONDITION_FILE \"SingleHotStart.h5\"");
  const auto dur = c.find("DURATION_RUN");
  c.replace(dur, c.find('\n', dur) - dur, "DURATION_RUN 12.0 hrs");
  zeb::test::write_file(dir + "/basin_wind.zbcards", c);
  r = run_zeb2d(dir, {"basin_wind.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("simulation statistics file"), std::string::npos) << r.output;
  const KovaSeries mx = read_kova_series(dir + "/basin_wind_stat.h5", "Simulation/WSE_Max");
  EXPECT_EQ(mx.times, (std::vector<double>{0.0, 6.0, 12.0}));
  // The highest level of the window to 6 h is at least the reloaded one (the
  // file's first step, the water at rest).
  ASSERT_EQ(mx.steps.size(), 3u);
  for (std::size_t k = 0; k < mx.steps[1].size(); ++k) EXPECT_GE(mx.steps[1][k], mx.steps[0][k]);
}

// Salinity statistics in a whole run of the salt estuary example: the
// extremes and means of each window against the salinity series the run
// writes at every step.
TEST(StatisticsCase, SalinityWindowExtremesAndMeansEqualThoseOfTheWrittenSeries) {
  const std::string dir = fresh_dir("salinity");
  zeb::test::copy_example_inputs("estuary_salt", dir);
  std::string c = zeb::test::read_file(dir + "/estuary_salt.zbcards");
  auto set = [&](const std::string& card, const std::string& line) {
    const auto at = c.find("\n" + card);
    ASSERT_NE(at, std::string::npos) << card;
    c.replace(at + 1, c.find('\n', at + 1) - at - 1, line);
  };
  set("HYDRO_TIMESTEP", "HYDRO_TIMESTEP 360.0 sec");
  set("DURATION_RUN", "DURATION_RUN 12.0 hrs");
  set("TIME_LIST_1", "TIME_LIST_1 1 0.0 12.05 0.1");
  c.insert(c.find("END_PARAMETERS"), "SALINITY_STATISTICS 0 6 0.1\n");
  zeb::test::write_file(dir + "/estuary_salt.zbcards", c);
  auto r = run_zeb2d(dir, {"estuary_salt.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;

  const KovaSeries sal = read_kova_series(dir + "/estuary_salt_salt.h5", "Simulation/Salinity");
  ASSERT_EQ(sal.times.size(), 121u);
  const KovaSeries mx = read_kova_series(dir + "/estuary_salt_stat.h5", "Simulation/Salinity_Max");
  const KovaSeries mn = read_kova_series(dir + "/estuary_salt_stat.h5", "Simulation/Salinity_Min");
  const KovaSeries av = read_kova_series(dir + "/estuary_salt_stat.h5", "Simulation/Salinity_Avg");
  const KovaSeries res = read_kova_series(dir + "/estuary_salt_stat.h5", "Simulation/Salinity_Norm_Res");
  const std::vector<double> closes = {0.0, 6.0, 12.0};
  ASSERT_EQ(mx.times, closes);
  ASSERT_EQ(res.times, closes);
  double range = 0.0, worst = 0.0;
  std::size_t first = 0;
  for (std::size_t w = 0; w < closes.size(); ++w) {
    const std::size_t last = window_last(sal, first, closes[w]);
    for (std::size_t k = 0; k < sal.steps[0].size(); ++k) {
      const auto [hi, lo, mean] = over_window(sal, first, last, k);
      range = std::max(range, hi - lo);
      worst = std::max(worst, std::fabs(av.steps[w][k] - mean));
      EXPECT_EQ(mx.steps[w][k], static_cast<float>(hi)) << "window " << w << " cell " << k;
      EXPECT_EQ(mn.steps[w][k], static_cast<float>(lo)) << "window " << w << " cell " << k;
      EXPECT_NEAR(av.steps[w][k], mean, 1e-5 * std::max(1.0, hi))
          << "window " << w << " cell " << k << ": measured " << av.steps[w][k] << ", expected " << mean;
    }
    first = last + 1;
  }
  std::cout << "salinity moved by up to " << range << " ppt in a window; largest mean difference " << worst
            << " ppt\n";
  EXPECT_GT(range, 1.0);  // the front moves: the check is not of still water
}

// Wave statistics in whole runs with waves on the basin example (10 x 6
// cells): wave fields from three dataset records (0, 1 and 2 h, heights
// growing in time and different in every cell, one direction), and constant
// waves from cards.  Each window's highest and mean wave height against the
// wave heights the run writes at every step (with one direction the mean of
// the height vector is as long as the mean height), and the mean period
// against the written periods.
TEST(StatisticsCase, WaveWindowsEqualThoseOfTheWrittenWaveHeights) {
  struct Case {
    const char* name;
    bool datasets;
  };
  for (const Case c : {Case{"datasets", true}, Case{"constant", false}}) {
    SCOPED_TRACE(c.name);
    const std::string dir = fresh_dir(std::string("waves_") + c.name);
    fs::copy(std::string(ZEB_SOURCE_DIR) + "/examples/basin/basin.cart", dir + "/basin.cart");
    std::string waves;
    if (c.datasets) {
      for (const auto& l : zeb::test::write_basin_wave_records(dir + "/waves.h5", "waves.h5", [](int k, int id) {
             return 0.2f * static_cast<float>(k) + 0.001f * static_cast<float>(id);
           }))
        waves += l + "\n";
    } else {
      waves = "CONSTANT_WAVE_HEIGHT 0.5 m\nCONSTANT_WAVE_PERIOD 6.0 s\nCONSTANT_WAVE_DIRECTION 30.0 deg\n";
    }
    zeb::test::write_file(dir + "/basin.zbcards",
                          "ZEB_VERSION 5.2\nGRID_FILE \"basin.cart\"\nHYDRO_TIMESTEP 360.0 sec\n"
                          "STARTING_DATE_TIME 2020-01-01 00:00:00 UTC\nDURATION_RUN 3.0 hrs\nDURATION_RAMP 0.0 hrs\n"
                          "SOLUTION_SCHEME IMPLICIT\nNUM_THREADS 2\n" + waves +
                          "TIME_LIST_1 1 0.0 3.05 0.1\nWAVE_OUT_TIMES_LIST 1\nWAVE_STATISTICS 0 1 0.1\n"
                          "END_PARAMETERS\n");
    auto r = run_zeb2d(dir, {"basin.zbcards"}, "", true);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("Wave statistics are switched off"), std::string::npos) << r.output;

    const KovaSeries hs = read_kova_series(dir + "/basin_wave.h5", "Simulation/Wave_Height");
    const KovaSeries tp = read_kova_series(dir + "/basin_wave.h5", "Simulation/Wave_Period");
    ASSERT_EQ(hs.times.size(), 31u);
    ASSERT_EQ(tp.times, hs.times);
    const std::string stat = dir + "/basin_stat.h5";
    const KovaSeries mx = read_kova_series(stat, "Simulation/Wave_Height_Max");
    const KovaSeries mean = read_kova_series(stat, "Simulation/Wave_Height_Mean");
    const KovaSeries per = read_kova_series(stat, "Simulation/Wave_Period_Mean");
    const std::vector<double> closes = {0.0, 1.0, 2.0, 3.0};
    ASSERT_EQ(mx.times, closes);
    ASSERT_EQ(mean.times, closes);
    ASSERT_EQ(per.times, closes);
    EXPECT_EQ(read_kova_series(stat, "Simulation/Wave_Height_Mean_Vec", 2).times, closes);
    double range = 0.0, worst = 0.0;
    std::size_t first = 0;
    for (std::size_t w = 0; w < closes.size(); ++w) {
      const std::size_t last = window_last(hs, first, closes[w]);
      for (std::size_t k = 0; k < hs.steps[0].size(); ++k) {
        const auto [hi, lo, avg] = over_window(hs, first, last, k);
        range = std::max(range, hi - lo);
        worst = std::max(worst, std::fabs(mean.steps[w][k] - avg));
        EXPECT_EQ(mx.steps[w][k], static_cast<float>(hi)) << "window " << w << " cell " << k;
        EXPECT_NEAR(mean.steps[w][k], avg, 1e-5 * std::max(1.0, hi))
            << "window " << w << " cell " << k << ": measured " << mean.steps[w][k] << ", expected " << avg;
        const double period = over_window(tp, first, last, k).mean;  // -999 on land
        EXPECT_NEAR(per.steps[w][k], period, 1e-5 * std::fabs(period))
            << "window " << w << " cell " << k << ": measured " << per.steps[w][k] << ", expected " << period;
      }
      first = last + 1;
    }
    std::cout << c.name << ": wave heights moved by up to " << range << " m in a window; largest mean difference "
              << worst << " m\n";
    if (c.datasets) {
      EXPECT_GT(range, 0.1);  // the heights grow: not a check of constant fields
    }
    const auto log = read_lines(dir + "/ZEB_DIAG.txt");
    EXPECT_NE(find_line(log, " Waves Statistics:"), -1);
    EXPECT_NE(find_line(log, " Writing KOVA Wave Statistics at:          3.00 hrs"), -1);
  }
}
