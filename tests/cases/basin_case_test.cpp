// The bundled example case run end to end by the zeb2d program.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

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
