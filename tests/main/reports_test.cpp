// The banner and the run reports, read back from the log.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "core/model.h"
#include "main/reports.h"
#include "steering/steering.h"
#include "support/run_program.h"
#include "utilities/time_lib.h"

using namespace zeb;
using zeb::test::find_line;
using zeb::test::fresh_dir;
using zeb::test::read_file;
using zeb::test::read_lines;
using zeb::test::write_file;

namespace {
struct Captured {
  Captured() { ::testing::internal::CaptureStdout(); }
  ~Captured() { ::testing::internal::GetCapturedStdout(); }
};
void identity(Model& m, bool release, int build) {
  m.run.progrelease = release;
  m.run.progmajor = 5;
  m.run.progminor = 2;
  m.run.progrevision = 9;
  m.run.progbuild = build;
  m.run.progdate = "09/30/2021";
  m.run.progplatform = "Linux";
}
}  // namespace

TEST(Reports, BannerReplacesTheOldLogAndShowsTheVersion) {
  struct Case {
    bool release;
    int build;
    const char* version;
    bool testing_line;
  };
  for (const Case& c : {Case{true, 0, "       ZEB2D, Version 5.2.9 RELEASE for Linux", false},
                        Case{true, 3, "       ZEB2D, Version 5.2.9.3 RELEASE for Linux", false},
                        Case{false, 0, "       ZEB2D, Version 5.2.9 BETA for Linux", true}}) {
    Model m;
    m.run.dgfile = fresh_dir("banner") + "/ZEB_DIAG.txt";
    write_file(m.run.dgfile, "old run\n");
    identity(m, c.release, c.build);
    {
      Captured quiet;
      PRINT_HEADER(m);
    }
    auto log = read_lines(m.run.dgfile);
    EXPECT_EQ(find_line(log, "old run"), -1);
    EXPECT_EQ(log.front(), "");
    EXPECT_EQ(log[1], " " + std::string(58, '*'));
    EXPECT_NE(find_line(log, c.version), -1) << c.version;
    EXPECT_EQ(find_line(log, "This version is for testing purposes only!") != -1, c.testing_line);
    EXPECT_NE(find_line(log, "               Last updated - 09/30/2021"), -1);
  }
}

TEST(Reports, StartEndAndRunControlSummary) {
  Model m;
  std::string dir = fresh_dir("summary");
  m.run.dgfile = dir + "/ZEB_DIAG.txt";
  identity(m, true, 0);
  STEERING_DEFAULT(m);
  m.run.runmode = 3;
  m.run.flowon = true;
  m.run.ctlfile = "bay.zbcards";
  m.run.wavesimfile = "bay.sim";
  m.run.dtsteer = 10800.0f;
  m.run.cardversion = 5.2f;
  m.flow.dekversion = -1.0f;
  m.com.stimet = 3600.0f;
  {
    Captured quiet;
    PRINT_HEADER(m);
    SIM_START_PRINT(m);
    ZEB_PRINT(m);
    SIM_END_PRINT(m);
  }
  auto log = read_lines(m.run.dgfile);
  int start = find_line(log, "    START OF SIMULATION   ");
  ASSERT_NE(start, -1);
  EXPECT_EQ(log[start - 1], " " + std::string(25, '*'));
  EXPECT_EQ(log[start + 1].substr(0, 4), "    ");  // two blanks and the date text
  EXPECT_EQ(find_line(log, "ZEB-Flow Path:"), -1);  // the card file lies in the working directory
  // Values start in column 40.
  for (auto [label, value] : {std::pair{" ZEB-Flow Card File:", "bay.zbcards"}, {" ZEB Input Version:", "5.2"},
                              {" DEK Version used:", "-1.0"}, {" Steering Interval:", "3.000 hrs"}}) {
    int i = find_line(log, label);
    ASSERT_NE(i, -1) << label;
    EXPECT_EQ(log[i].substr(39), value) << label;
    EXPECT_EQ(log[i].find_first_not_of(' ', std::string(label).size()), 39u) << label;
  }
  int wl = find_line(log, "     Water Level: ");
  ASSERT_NE(wl, -1);
  EXPECT_EQ(log[wl + 1], "       wse(wave_time,wave_grid) = wse(flow_time,flow_grid) ");
  EXPECT_EQ(log[wl + 2], "              + tide(wave_time) - tide(flow_time)");
  int end = find_line(log, "         END OF SIMULATION        ");
  ASSERT_GT(end, start);
  EXPECT_EQ(log[end + 2].rfind("  - Clock time: ", 0), 0u);
  EXPECT_EQ(log[end + 3].rfind("  - Computational Speed: ", 0), 0u);
  EXPECT_EQ(log[end + 3].find("inf"), std::string::npos);
  EXPECT_EQ(log[end + 3].find("nan"), std::string::npos);
  EXPECT_EQ(log[end + 4].rfind("  - CPU time:   ", 0), 0u);
  EXPECT_EQ(log[end + 5], " " + std::string(33, '*'));

  // A waves-only run has no computational-speed line.
  m.run.flowon = false;
  {
    Captured quiet;
    SIM_END_PRINT(m);
  }
  log = read_lines(m.run.dgfile);
  EXPECT_EQ(find_line(log, "Computational Speed", end + 4), -1);
}

TEST(Reports, ComputationalSpeedIsANumberOrNotAvailable) {
  struct Case {
    double simulated, elapsed;  // [s]
    int w, d;
    const char* want;
  };
  const Case cases[] = {
      // The progress report: minimal width, 3 decimals.
      {3000.0, 1.5, 0, 3, "2000.000"},
      {0.0, 2.0, 0, 3, "0.000"},
      {3600.0, 0.010, 0, 3, "360000.000"},  // ten milliseconds: just measurable
      {3600.0, 0.009, 0, 3, "n/a"},         // below ten ticks of the clock
      {3600.0, 0.0, 0, 3, "n/a"},
      {3600.0, -5.0, 0, 3, "n/a"},          // the clock was set back
      // The end-of-run report: 8 wide, 2 decimals.
      {86400.0, 7200.0, 8, 2, "   12.00"},
      {86400.0, 1.0, 8, 2, "86400.00"},            // fills the field
      {86400.0, 0.0125, 8, 2, "6912000.00"},       // too wide for 8: the field widens
      {1.0e9, 3.0, 8, 2, "333333333.33"},
      {86400.0, 0.004, 8, 2, "     n/a"},
      {86400.0, 0.0, 8, 2, "     n/a"},
      {NAN, 1.0, 8, 2, "     n/a"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(computational_speed_text(c.simulated, c.elapsed, c.w, c.d), c.want)
        << c.simulated << " s in " << c.elapsed << " s, F" << c.w << "." << c.d;
}

TEST(Reports, EndReportShowsTheSpeedOfTheWholeRun) {
  struct Case {
    double started_ago;  // clock seconds since the start; negative: the clock was set back
    float stimet;        // simulated seconds
    const char* line;    // the speed line of the log, as a pattern
  };
  // Speeds far from a rounding edge, so that the milliseconds the test itself
  // takes do not show.
  const Case cases[] = {
      {1.0e4, 36000.0f, "  - Computational Speed:     3\\.60"},
      {1.0e4, 1.0e12f, "  - Computational Speed: [0-9]{8}\\.[0-9]{2}"},  // 1e8: wider than 8
      {-60.0, 36000.0f, "  - Computational Speed:      n/a"},
  };
  for (const auto& c : cases) {
    Model m;
    m.run.dgfile = fresh_dir("end") + "/ZEB_DIAG.txt";
    m.run.flowon = true;
    m.com.stimet = c.stimet;
    m.com.clockstart = TIME_JUL() - c.started_ago;
    m.com.cpustart = TIME_CPU();
    {
      Captured quiet;
      SIM_END_PRINT(m);
    }
    const auto log = read_lines(m.run.dgfile);
    const int at = find_line(log, "Computational Speed");
    ASSERT_NE(at, -1);
    EXPECT_TRUE(std::regex_match(log[at], std::regex(c.line))) << log[at];
  }
}
