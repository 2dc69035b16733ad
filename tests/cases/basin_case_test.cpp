// The bundled example case run end to end by the zeb2d program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "support/kova_series.h"
#include "support/machine_warnings.h"
#include "support/run_program.h"

using zeb::test::find_line;
using zeb::test::fresh_dir;
using zeb::test::read_lines;
using zeb::test::run_zeb2d;

namespace fs = std::filesystem;

TEST(BasinCase, RunsThroughSetUpAndTheTimeLoop) {
  std::string dir = fresh_dir("basin");
  for (const auto& f : fs::directory_iterator(std::string(ZEB_SOURCE_DIR) + "/examples/basin"))
    if (f.path().extension() == ".zbcards" || f.path().extension() == ".cart") fs::copy(f.path(), dir);
  auto r = run_zeb2d(dir, {"basin.zbcards"}, "", /*closed_stdin=*/true);
  ASSERT_EQ(r.status, 0) << r.output;

  // The screen: the set-up sequence in order.
  std::vector<std::string> screen;
  std::string line;
  for (char c : r.output) {
    if (c == '\n') {
      screen.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  int at = 0;
  for (const char* step : {"Setting Module Defaults", "Reading ZEB-Flow Card File: basin.zbcards", "Reading Grid",
                           "Initializing Modules", "**********************************************************",
                           "    START OF SIMULATION   ", "         END OF SIMULATION        "}) {
    int found = find_line(screen, step, at);
    ASSERT_NE(found, -1) << "missing or out of order on the screen: " << step;
    at = found + 1;
  }

  // The log: banner, summaries, start block, progress reports, end block.
  auto log = read_lines(dir + "/ZEB_DIAG.txt");
  at = 0;
  for (const char* part : {"ZEB2D, Version 5.2.9 RELEASE for Linux", "Actual Start Date/Time:", "ZEB-Flow Card File:",
                           "Grid ", "    START OF SIMULATION   ", "Elapsed Simulation Time:",
                           "         END OF SIMULATION        ", "  - Clock time: ", "  - Computational Speed: ",
                           "  - CPU time:   "}) {
    int found = find_line(log, part, at);
    ASSERT_NE(found, -1) << "missing or out of order in the log: " << part;
    at = found + 1;
  }

  // 288 steps of 300 s: reports at steps 10, 20, 40, ..., 280, each showing
  // the time before its step.
  std::vector<std::string> reports;
  for (const auto& l : log)
    if (l.rfind(" Elapsed Simulation Time:", 0) == 0) reports.push_back(l);
  ASSERT_EQ(reports.size(), 15u);
  EXPECT_EQ(reports[0], " Elapsed Simulation Time:       45 min");
  EXPECT_EQ(reports[1], " Elapsed Simulation Time:       1 hrs, 35 min");
  EXPECT_EQ(reports[2], " Elapsed Simulation Time:       3 hrs, 15 min");
  EXPECT_EQ(reports.back(), " Elapsed Simulation Time:       23 hrs, 15 min");

  // The speed is a number or, over a clock time too short to measure, "n/a":
  // never asterisks, inf or nan.
  const std::regex progress_speed(R"( Computational Speed:           (n/a|[0-9]+\.[0-9]{3}))");
  const std::regex end_speed(R"(  - Computational Speed: ( {5}n/a| *[0-9]+\.[0-9]{2}))");
  int speeds = 0;
  for (const auto& l : log)
    if (l.find("Computational Speed:") != std::string::npos) {
      ++speeds;
      EXPECT_TRUE(std::regex_match(l, progress_speed) || std::regex_match(l, end_speed)) << l;
    }
  EXPECT_EQ(speeds, 16);  // fifteen progress reports and the end of the run
}

// A time step longer than the whole run: the run takes one step of the run's
// duration, as it does with that step on the card, and the log warns once,
// naming the card, its file and its line.  The wind basin (36 h) sets up a
// slope of its water level, so the two runs' fields are not trivially equal.
TEST(BasinCase, AStepLongerThanTheRunIsClampedToTheRunsDuration) {
  struct Run {
    std::string dir;
    zeb::test::ProgramRun r;
    std::vector<std::string> log;
    int card_line = 0;
  };
  auto run = [](const std::string& name, const std::string& step) {
    Run out{fresh_dir(name), {}, {}, 0};
    zeb::test::copy_example_inputs("basin_wind", out.dir);
    const std::string cards = out.dir + "/basin_wind.zbcards";
    std::string text = zeb::test::read_file(cards);
    const std::size_t at = text.find("\nHYDRO_TIMESTEP") + 1;
    text.replace(at, text.find('\n', at) - at, "HYDRO_TIMESTEP " + step + " sec");
    out.card_line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
    zeb::test::write_file(cards, text);
    out.r = run_zeb2d(out.dir, {"basin_wind.zbcards"}, "", /*closed_stdin=*/true);
    out.log = read_lines(out.dir + "/ZEB_DIAG.txt");
    return out;
  };
  const Run longer = run("longer", "2147483648");
  const Run whole = run("whole", "129600");
  ASSERT_EQ(longer.r.status, 0) << longer.r.output;
  ASSERT_EQ(whole.r.status, 0) << whole.r.output;

  const int warn = find_line(longer.log, " WARNING: HYDRO_TIMESTEP ");
  ASSERT_NE(warn, -1) << longer.r.output;
  const std::string& w = longer.log[static_cast<std::size_t>(warn)];
  EXPECT_NE(w.find("basin_wind.zbcards, line " + std::to_string(longer.card_line) + ")"), std::string::npos) << w;
  EXPECT_NE(w.find("the step is clamped to the run's duration, 129600"), std::string::npos) << w;
  EXPECT_EQ(find_line(zeb::test::without_thread_cap(longer.log), "WARNING", warn + 1), -1) << "one warning only";
  EXPECT_NE(longer.r.output.find(w), std::string::npos) << "the warning is on the screen too";
  EXPECT_EQ(find_line(zeb::test::without_thread_cap(whole.log), "WARNING"), -1)
      << "a step of the run's duration is not warned of";

  for (const auto& [file, path, components] :
       {std::tuple<const char*, const char*, int>{"/basin_wind_wse.h5", "Simulation/Water_Elevation", 1},
        {"/basin_wind_vel.h5", "Simulation/Current_Velocity", 2}}) {
    const auto a = zeb::test::read_kova_series(longer.dir + file, path, components);
    const auto b = zeb::test::read_kova_series(whole.dir + file, path, components);
    ASSERT_EQ(a.times, b.times) << path;
    ASSERT_EQ(a.steps.size(), b.steps.size()) << path;
    for (std::size_t k = 0; k < a.steps.size(); ++k)
      EXPECT_EQ(zeb::test::max_abs_diff(a.steps[k], b.steps[k]), 0.0) << path << " at " << a.times[k] << " h";
  }
  const auto eta = zeb::test::read_kova_step(whole.dir + "/basin_wind_wse.h5", "Simulation/Water_Elevation");
  float lo = 0.0f, hi = 0.0f;
  for (float e : eta) {
    if (e <= -900.0f) continue;  // a dry cell
    lo = std::min(lo, e);
    hi = std::max(hi, e);
  }
  EXPECT_GT(hi - lo, 0.01f) << "the wind sets the water level up: the comparison above is not of two flat fields";
}
