// The output-time test, the announcement, the output initialisation's names
// and groups, and the output summary.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "output/out_test_util.h"

using namespace zeb;
using out_test::read_cards;

namespace {

// Fills by hand the fields that the time test reads, so no cards or OUT_INIT are needed. The count
// is taken from g.times because `times` is empty after the move. nextidx counts from 1 and names
// the next time to be written.
void group_with_times(Model& m, int k, std::vector<double> times) {
  auto& g = m.out.outgrp[k];
  g.name = "WSE";
  g.active = true;
  g.times = std::move(times);
  g.ntimes = static_cast<int>(g.times.size());
  g.nextidx = 1;
}

// The clock is held three times, in double seconds, float seconds and float hours, and all three
// must agree before an output routine is called.
void at(Model& m, float hours) {
  m.com.timesec = static_cast<double>(hours) * 3600.0;
  m.com.ctime = hours * 3600.0f;
  m.com.timehrs = hours;
}

}  // namespace

// A listed time belongs to the nearest step, and a time exactly between two steps to the earlier
// one. Several times may fall to one step, and each is written under its own listed time rather
// than the step's.
TEST(OutputTime, EachListedTimeOnceFromTheNearestStep) {
  struct Case {
    const char* what;
    float dt;                               // [s]
    std::vector<double> list;               // [h]
    std::vector<double> steps;              // step times [h]
    std::vector<std::vector<float>> wrote;  // the times written at each step
  };
  // About 0.000265 h. The float 0.0909f is widened here just as m.com.dt is below, so both sides
  // use the same step length.
  const double h10 = 10.5 * static_cast<double>(0.0909f) / 3600.0;  // halfway between steps 10 and 11 of 0.0909 s
  // With dt 600 s the limit is 300 s. For the time 1 h, the step at 0.95 h is 180 s early and 0.94
  // h is 216 s early, so both write it. The step at 0.90 h is 360 s early, so the time waits for
  // 1.0667 h, which is only 240 s late. With dt 3600 s, step 0 takes 0.2 and 0.4 h and leaves 0.6
  // h to step 1.
  const std::vector<Case> cases = {
      {"on the listed times", 600, {0, 1}, {0.0, 1.0 / 6, 1.0, 7.0 / 6}, {{0.0f}, {}, {1.0f}, {}}},
      {"nearer the earlier step", 600, {1}, {0.95, 0.95 + 1.0 / 6}, {{1.0f}, {}}},
      {"more than a third of a step away", 600, {1}, {0.94, 0.94 + 1.0 / 6}, {{1.0f}, {}}},
      {"nearer the later step", 600, {1}, {0.90, 0.90 + 1.0 / 6}, {{}, {1.0f}}},
      {"halfway: the earlier step", 3600, {0.5, 2}, {0, 1, 2}, {{0.5f}, {}, {2.0f}}},
      {"two times at one step", 3600, {0.2, 0.4, 0.6}, {0, 1}, {{0.2f, 0.4f}, {0.6f}}},
      {"after the last time", 600, {1}, {1, 2, 3}, {{1.0f}, {}, {}}},
      {"beyond the end of the run", 600, {1, 5}, {1, 1.0 + 1.0 / 6}, {{1.0f}, {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh model for each case, since the position in the time list moves on as times are
    // written.
    Model m;
    out_test::start_model(m, zeb::test::fresh_dir("due"));
    m.com.dt = c.dt;
    group_with_times(m, 1, c.list);
    std::vector<std::vector<float>> wrote;
    std::vector<std::vector<float>> again;
    int n = 0;
    for (double step : c.steps) {
      at(m, static_cast<float>(step));
      // at() takes a float; the double clock is set again from the unrounded step so that the
      // comparison after the call can be exact.
      m.com.timesec = step * 3600.0;
      // ntime changes from step to step and is the same for both writers within a step.
      m.com.ntime = n++;
      // An entry is added even if nothing is due, which gives the empty lists in the table.
      wrote.emplace_back();
      // During the callback timehrs holds the listed time: in the halfway case it reads 0.5
      // although the step is at hour 0.
      out_each_due_time(m, 1, [&] { wrote.back().push_back(m.com.timehrs); });
      EXPECT_EQ(m.com.timesec, step * 3600.0);  // the clock itself stays
      // The two float clocks must still agree with each other once the call has returned.
      EXPECT_EQ(m.com.ctime, m.com.timehrs * 3600.0f);
      // A second writer in the same step writes the same times.
      again.emplace_back();
      // Writing must not use up the times for the rest of the step, or the second of two output
      // files would miss them.
      out_each_due_time(m, 1, [&] { again.back().push_back(m.com.timehrs); });
    }
    EXPECT_EQ(wrote, c.wrote);
    EXPECT_EQ(again, c.wrote);
  }
  // The halfway time between two explicit steps of 0.0909 s goes to one of
  // them, once, whichever way the clock rounds.
  for (double shift : {-1e-13, 0.0, 1e-13}) {
    Model m;
    out_test::start_model(m, zeb::test::fresh_dir("halfway"));
    m.com.nfsch = 1;
    m.com.dt = 0.0909f;
    group_with_times(m, 1, {h10 + shift});
    int times = 0;
    // Steps 9 to 12 hold both candidates, 10 and 11, with one more step on each side to catch an
    // early or a repeated write.
    for (int k = 9; k <= 12; ++k) {
      m.com.timesec = k * static_cast<double>(m.com.dt);
      m.com.ntime = k;
      out_each_due_time(m, 1, [&] { ++times; });
    }
    // Only the count is checked: the tie may go to either step, but it must be neither lost nor
    // written twice.
    EXPECT_EQ(times, 1) << "shift " << shift;
  }
}

TEST(OutputTime, InactiveGroupNeverFires) {
  Model m;
  out_test::start_model(m, zeb::test::fresh_dir("inactive"));
  group_with_times(m, 3, {0.0});
  // The time 0 h is due at hour 0, so the inactive flag alone keeps the group from firing. The
  // unchanged nextidx shows that the time has not been used up.
  m.out.outgrp[3].active = false;
  at(m, 0.0f);
  EXPECT_FALSE(CHECK_TIME_LIST(m, 3));
  EXPECT_EQ(m.out.outgrp[3].nextidx, 1);
}

TEST(OutputTime, AnnouncementOncePerStepWithTheMorphologicTime) {
  Model m;
  out_test::start_model(m, zeb::test::fresh_dir("header"));
  at(m, 1.5f);
  ::testing::internal::CaptureStdout();
  bool done = false;
  // The first call prints and sets `done`; the second finds it set and prints nothing, so the
  // expected text holds this announcement once.
  PRINT_OUTPUT_HEADER(m, done);
  PRINT_OUTPUT_HEADER(m, done);
  EXPECT_TRUE(done);
  m.sed.morfac = 10.0f;
  // The flag is cleared as for a new step; otherwise the call below would stay silent.
  done = false;
  PRINT_OUTPUT_HEADER(m, done);
  std::string screen = ::testing::internal::GetCapturedStdout();
  // With morfac 1 there is no morphologic line. With morfac 10 the 1.5 h become 15 h, and the
  // first line is spaced differently, so the text is compared character by character.
  EXPECT_EQ(screen,
            " \n  WRITING GLOBAL OUTPUT - 1 hrs, 30 min\n"
            " \n  WRITING GLOBAL OUTPUT -        1 hrs, 30 min\n  - EFFECTIVE MORPHOLOGIC TIME - 15 hrs, 0 min\n");
}

TEST(OutputInit, FileNamesAndGroups) {
  struct Case {
    std::vector<std::string> cards;
    float version;
    int group;
    std::string file;  // relative to the card directory, or absolute when it starts with '/'
  };
  // The default name is the case name with the group's ending. An output path is put in front as
  // it stands, so 'results' without a slash runs into the file name. The common solution file
  // takes over when it is switched on, and also under card version 3.7 even though a file name is
  // given.
  const std::vector<Case> cases = {
      {{"TIME_LIST_1 1 0 1 1", "WSE_OUT_TIMES_LIST 1"}, 5.2f, kGrpWse, "case_wse.h5"},
      {{"TIME_LIST_1 1 0 1 1", "WAVE_DETAILS_OUT_TIMES_LIST 1"}, 5.2f, kGrpWaveadv, "case_wave.h5"},
      {{"TIME_LIST_1 1 0 1 1", "WSE_OUT_TIMES_LIST 1", "WSE_OUT_FILE 'run1_wse.h5'"}, 5.2f, kGrpWse, "run1_wse.h5"},
      // {dir}: the card directory, written out; its subdirectory elsewhere/ exists.
      {{"TIME_LIST_1 1 0 1 1", "WSE_OUT_TIMES_LIST 1", "WSE_OUT_FILE '{dir}/elsewhere/w.h5'"}, 5.2f, kGrpWse,
       "{dir}/elsewhere/w.h5"},
      {{"TIME_LIST_1 1 0 1 1", "WSE_OUT_TIMES_LIST 1", "WSE_OUT_FILE {dir}/elsewhere/w.h5 ! levels"}, 5.2f, kGrpWse,
       "{dir}/elsewhere/w.h5"},
      {{"TIME_LIST_1 1 0 1 1", "WSE_OUT_TIMES_LIST 1", "WSE_OUT_FILE 'run1_wse.h5'"}, 3.7f, kGrpWse, "case_sol.h5"},
      {{"TIME_LIST_1 1 0 1 1", "VEL_OUT_TIMES_LIST 1", "USE_COMMON_SOLUTION_FILE ON"}, 5.2f, kGrpVel, "case_sol.h5"},
      {{"OUTPUT_PATH 'results/'"}, 5.2f, kGrpVel, "results/case_vel.h5"},
      {{"OUTPUT_PATH 'results'"}, 5.2f, kGrpVel, "resultscase_vel.h5"},
      {{"OUTPUT_PATH results/"}, 5.2f, kGrpVel, "results/case_vel.h5"},
      // Friction outputs without their own list follow the velocity group.
      {{"TIME_LIST_2 1 0 1 1", "VEL_OUT_TIMES_LIST 2", "MEAN_BED_SHEAR_STRESS_OUTPUT ON"}, 5.2f, kGrpFric,
       "case_vel.h5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cards.back());
    Model m;
    const std::string dir = zeb::test::fresh_dir("names");
    std::filesystem::create_directories(dir + "/elsewhere");
    // Replaces the first {dir} and leaves strings without it as they are. The local `at` hides the
    // clock helper of that name inside the lambda.
    auto with_dir = [&](std::string s) {
      const std::size_t at = s.find("{dir}");
      return at == std::string::npos ? s : s.replace(at, 5, dir);
    };
    std::vector<std::string> cards;
    for (const auto& card : c.cards) cards.push_back(with_dir(card));
    out_test::block_model(m, dir);
    // Version and path are set after block_model, which sets its own version and the output
    // defaults, and before the cards, so that an OUTPUT_PATH card can still replace the path.
    m.run.cardversion = c.version;
    m.out.outpath = dir + "/";
    read_cards(m, cards);
    // A path from the cards is relative and starts with "results"; it is moved under the test's
    // directory before OUT_INIT builds the file names from it.
    if (m.out.outpath.rfind("results", 0) == 0) m.out.outpath = dir + "/" + m.out.outpath;
    ::testing::internal::CaptureStdout();
    OUT_INIT(m);
    ::testing::internal::GetCapturedStdout();
    const std::string file = with_dir(c.file);
    const std::string want = file[0] == '/' ? file : dir + "/" + file;
    EXPECT_EQ(m.out.outgrp[c.group].file, want);
  }
  Model m;
  out_test::block_model(m, zeb::test::fresh_dir("fric"));
  // One card must switch on all seven roughness outputs checked below, and the friction group must
  // take over the name and active state of the velocity group.
  read_cards(m, {"TIME_LIST_2 1 0 1 1", "VEL_OUT_TIMES_LIST 2", "NORM_BED_ROUGH_OUTPUT ON"});
  ::testing::internal::CaptureStdout();
  OUT_INIT(m);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(m.out.outgrp[kGrpFric].name, "VEL");
  EXPECT_TRUE(m.out.outgrp[kGrpFric].active);
  for (bool s : {m.out.out_roughtot, m.out.out_roughripple, m.out.out_roughmegaripple, m.out.out_roughdune,
                 m.out.out_roughgrain, m.out.out_roughtrans, m.out.out_manning})
    EXPECT_TRUE(s);
  EXPECT_FALSE(m.out.outgrp[kGrpSed].active);  // no sediment transport
}

// A time series given out of order: the card warns, and each time is
// written from the step at that time, stamped with it (in list order the
// 2.5 h output would come from the 5 h step, stamped 2.5 h).
TEST(OutputInit, ATimeSeriesOutOfOrderIsWrittenAtItsOwnSteps) {
  Model m;
  out_test::block_model(m, zeb::test::fresh_dir("unordered"));
  // The leading 3 is the number of times that follow. The warning has to name the first pair that
  // falls and repeat the whole card.
  const std::string screen = read_cards(m, {"TIME_SERIES_1 3 1.0 5.0 2.5", "WSE_OUT_TIMES_LIST 1"});
  EXPECT_NE(screen.find("The times of card TIME_SERIES_1 do not rise: 2.5 after 5 hrs"), std::string::npos)
      << screen;
  EXPECT_NE(screen.find("TIME_SERIES_1 3 1.0 5.0 2.5"), std::string::npos) << screen;
  // The run length is 6 h in seconds, past the last listed time, and is set before OUT_INIT runs.
  m.com.stimet = 6.0f * 3600.0f;
  ::testing::internal::CaptureStdout();
  OUT_INIT(m);
  ::testing::internal::GetCapturedStdout();
  // Matches the half-hour steps of the loop, replacing the 600 s of the model set-up. Each listed
  // time falls on a step, for example 2.5 h on k = 5, so step and stamp must be equal.
  m.com.dt = 1800.0f;
  std::vector<std::pair<float, float>> wrote;  // (step, stamp) [h]
  for (int k = 0; k <= 12; ++k) {
    const float step = 0.5f * static_cast<float>(k);
    at(m, step);
    m.com.ntime = k;
    out_each_due_time(m, kGrpWse, [&] { wrote.emplace_back(step, m.com.timehrs); });
  }
  const std::vector<std::pair<float, float>> want = {{1.0f, 1.0f}, {2.5f, 2.5f}, {5.0f, 5.0f}};
  EXPECT_EQ(wrote, want);
}

TEST(OutputSummary, GlobalOutputBlockIsExact) {
  Model m;
  const std::string dir = zeb::test::fresh_dir("summary");
  out_test::block_model(m, dir);
  // With an empty path the summary shows bare file names, so the expected text does not depend on
  // the test's directory.
  m.out.outpath = "";
  read_cards(m, {"TIME_LIST_1 1 0 1 1", "WSE_OUT_TIMES_LIST 1", "EDDY_OUT_TIMES_LIST 1",
                 "MAXIMUM_WATER_LEVEL_OUTPUT ON", "SAVE_POINT 'Inlet gauge number one' 12 105.5 220.25 HYDRO",
                 "HYDRO_OUTPUT_INTERVAL 0.25"});
  ::testing::internal::CaptureStdout();
  // OUT_INIT sets the file names that OUT_PRINT lists, so it comes first. Both run under the
  // capture, and the exact comparison therefore also requires OUT_INIT to print nothing here.
  OUT_INIT(m);
  OUT_PRINT(m);
  std::string screen = ::testing::internal::GetCapturedStdout();
  // The velocity file is listed although no card asks for velocity times, and the save-point
  // interval of 0.25 h appears as 900 s. Column positions are part of the check.
  const std::vector<std::string> want = {
      "",
      " Global Output",
      "   Simulation Label:                   Simulation",
      "   Water Level File:                   case_wse.h5",
      "   Current Velocity File:              case_vel.h5",
      "   Eddy Viscosity File:                case_visc.h5",
      "   Maximum Water Level Output:         ON",
      "",
      " Save Points:                          ON",
      "   Group:                              HYDRO",
      "    Output Interval:                   900.00 sec",
      "    Number of variables:               4",
      "     Variable,   File,                                   Units",
      "       eta                                               'm'",
      "       uv                                                'm/sec'",
      "       flux                                              'm^2/sec'",
      "       totdep                                            'm'",
      "    Number of Points:                  1",
      "   Point ID, Point Name,         Cell ID,   X-Coordinate (m),  Y-Coordinate (m)",
      "       1     \"Inlet gauge number     12           105.500             220.250",
  };
  std::string expected;
  for (const auto& l : want) expected += l + "\n";
  EXPECT_EQ(screen, expected);
  // The log holds the same block.
  const auto log = zeb::test::read_lines(m.run.dgfile);
  int at_line = zeb::test::find_line(log, " Global Output");
  ASSERT_GE(at_line, 1);
  // want[0] is the blank line before the heading and is left out; want[1] is the heading itself,
  // so entry k sits at at_line + k - 1.
  for (std::size_t k = 1; k < want.size(); ++k) EXPECT_EQ(log[at_line + k - 1], want[k]);
}
