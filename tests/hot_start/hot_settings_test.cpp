// Start mode and hot-start settings: the cards through the card pass, and the summary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model.h"
#include "core/run_stopped.h"
#include "hot_start/hot_lib.h"
#include "main/drivers.h"
#include "main/subsystems.h"
#include "support/run_program.h"

using namespace zeb;
using zeb::test::fresh_dir;
using zeb::test::write_file;

namespace {

// The card pass over a card file of the given lines.
void read_cards(Model& m, const std::string& dir, const std::string& cards) {
  // The directory gets its closing slash here, and the expected names in the tests below are built
  // the same way, as the directory, a slash and the name from the card.
  m.run.flowpath = dir + "/";
  m.run.ctlfile = dir + "/case.zbcards";
  m.run.advfile = dir + "/advanced.zbcards";
  m.run.casename = "case";
  m.run.dgfile = dir + "/ZEB_DIAG.txt";
  m.log.start(m.run.dgfile);
  // The three leading cards and END_PARAMETERS are the same for all callers. The caller's text is
  // pasted in between, so its last card must end with its own newline, or END_PARAMETERS would run
  // on into that card's line.
  write_file(m.run.ctlfile, "ZEB_VERSION 5.2\nHYDRO_TIMESTEP 300\nDURATION_RUN 24\n" + cards + "END_PARAMETERS\n");
  ::testing::internal::CaptureStdout();
  // If this throws, the line below that ends the capture is skipped. A caller that expects
  // RunStopped must then call GetCapturedStdout itself, because GoogleTest allows one stdout
  // capture at a time.
  read_card_files(m);
  ::testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(HotSettings, CardsTable) {
  struct Case {
    const char* label;
    const char* cards;
    // A time alone, or a file that exists, turns this off. NONE, default and the hot-start output
    // cards leave it on, and so does a date at or before which no run time is given as
    // INITIAL_CONDITION_TIME.
    bool coldstart;
    // Hours. The rows that set neither a time nor a date expect -999.
    float ictime;
    const char* icfile;  // relative to the card directory, or as written ("NONE")
    bool hotsingle, hotrecur;
    // Hours after conversion: "90 min" becomes 1.5.
    float single, interval;
  };
  // In the date rows the time is the difference from the starting date: 2020-01-02 06:00 less
  // 2020-01-01 00:00 is 24 + 6 = 30 hours. One row gives the starting date last and the other
  // gives it first, so the result may not depend on the order of the two cards.
  const std::vector<Case> cases = {
      {"no card", "", true, -999.0f, "Initial_Cond_File.h5", false, false, 0, 0},
      {"time alone", "INITIAL_CONDITION_TIME 12\n", false, 12.0f, "Initial_Cond_File.h5", false, false, 0, 0},
      {"days", "INITIAL_CONDITION_TIME 1 days\n", false, 24.0f, "Initial_Cond_File.h5", false, false, 0, 0},
      {"none", "INITIAL_CONDITION_FILE NONE\n", true, -999.0f, "NONE", false, false, 0, 0},
      {"default", "INITIAL_CONDITION_FILE default\n", true, -999.0f, "NONE", false, false, 0, 0},
      {"file", "INITIAL_CONDITION_FILE state.h5\n", false, -999.0f, "@state.h5", false, false, 0, 0},
      {"half hour", "HOT_START_TIME 0.5\n", true, -999.0f, "Initial_Cond_File.h5", true, false, 0.5f, 0},
      {"minutes", "HOT_START_TIME 90 min\n", true, -999.0f, "Initial_Cond_File.h5", true, false, 1.5f, 0},
      {"later interval wins", "AUTO_HOT_START_INTERVAL 3\nHOT_START_OUTPUT_INTERVAL 4\n", true, -999.0f,
       "Initial_Cond_File.h5", false, true, 0, 4.0f},
      {"date before start date",
       "INITIAL_CONDITION_DATE_TIME 2020-01-02 06:00:00\nSTARTING_DATE_TIME 2020-01-01 00:00:00\n", true, 30.0f,
       "Initial_Cond_File.h5", false, false, 0, 0},
      {"date at start", "STARTING_DATE_TIME 2020-01-01 00:00:00\nINITIAL_CONDITION_DATE_TIME 2020-01-01 00:00:00\n",
       true, 0.0f, "Initial_Cond_File.h5", false, false, 0, 0},
  };
  for (const auto& c : cases) {
    const std::string dir = fresh_dir("cards");
    // The file must exist for the row that names it, since a missing initial condition file stops
    // the run. Its content can be empty because the card pass is all that runs here.
    write_file(dir + "/state.h5", "");
    Model m;
    read_cards(m, dir, c.cards);
    const auto& hot = m.hot;
    EXPECT_EQ(hot.coldstart, c.coldstart) << c.label;
    EXPECT_FLOAT_EQ(hot.ictime, c.ictime) << c.label;
    // A leading '@' marks a name that is expected with the card directory in front: "@state.h5"
    // becomes the directory, a slash and "state.h5". Names without it are compared as they stand.
    const std::string want = c.icfile[0] == '@' ? dir + "/" + (c.icfile + 1) : c.icfile;
    EXPECT_EQ(hot.icfile, want) << c.label;
    EXPECT_EQ(hot.icpath, "Datasets/") << c.label;
    EXPECT_EQ(hot.hotsingle, c.hotsingle) << c.label;
    EXPECT_EQ(hot.hotrecur, c.hotrecur) << c.label;
    // The general output switch has no column of its own: it must be on exactly when the single or
    // the recurring output is on.
    EXPECT_EQ(hot.hotout, c.hotsingle || c.hotrecur) << c.label;
    EXPECT_FLOAT_EQ(hot.hotsingletime, c.single) << c.label;
    EXPECT_FLOAT_EQ(hot.hotinterval, c.interval) << c.label;
    EXPECT_EQ(hot.hotsinglefile, "SingleHotStart.h5") << c.label;
    EXPECT_EQ(hot.hotrecurfile, "AutoHotStart.h5") << c.label;
    EXPECT_TRUE(m.run.unknowncards.empty()) << c.label;
  }
}

// The quoted name keeps its blank, and the second quoted word on the initial condition card
// replaces the usual "Datasets/" path.
TEST(HotSettings, FileCardsNameTheFileBesideTheCardFile) {
  const std::string dir = fresh_dir("files");
  write_file(dir + "/state.h5", "");
  Model m;
  read_cards(m, dir,
             "HOT_START_FILE \"my state.h5\"\n"
             "INITIAL_CONDITION_FILE state.h5 \"Simulation/\"\n");
  EXPECT_EQ(m.hot.hotsinglefile, dir + "/my state.h5");
  EXPECT_FALSE(m.hot.hotsingle);  // a name alone writes nothing
  EXPECT_FALSE(m.hot.hotout);
  EXPECT_EQ(m.hot.icpath, "Simulation/");
  EXPECT_FALSE(m.hot.coldstart);
}

// Both stops leave read_cards by an exception while stdout is still captured, so the capture is
// ended by hand after each one. Without that the second read_cards could not start its own.
TEST(HotSettings, MissingInitialConditionFileOrTimeValueStops) {
  const std::string dir = fresh_dir("missing");
  Model m;
  EXPECT_THROW(read_cards(m, dir, "INITIAL_CONDITION_FILE absent.h5\n"), RunStopped);
  ::testing::internal::GetCapturedStdout();
  Model m2;
  EXPECT_THROW(read_cards(m2, dir, "HOT_START_TIME\n"), RunStopped);
  ::testing::internal::GetCapturedStdout();
}

TEST(HotSettings, SummaryLines) {
  Model m;
  // The defaults supply the two output file names that the hot summary prints further down, as the
  // test itself does not set them.
  HOT_DEFAULT(m);
  EXPECT_EQ(hot_summary_lines(m), (std::vector<std::string>{"", " Start Mode:                           COLD"}));
  m.hot.coldstart = false;
  m.hot.icfile = "run/AutoHotStart.h5";
  // With all three switches on, both output sections appear after the start mode. A cold start
  // without output gives just the blank line and the mode.
  m.hot.hotout = m.hot.hotsingle = m.hot.hotrecur = true;
  m.hot.hotsingletime = 0.5f;
  m.hot.hotinterval = 12.25f;
  EXPECT_EQ(hot_summary_lines(m), (std::vector<std::string>{
                                      "",
                                      " Start Mode:                           HOT",
                                      "   Initial Conditions File:            run/AutoHotStart.h5",
                                      "",
                                      " Single Hot Start Output: ",
                                      "   File:                               SingleHotStart.h5",
                                      "   Time:                               0.50 hrs",
                                      "",
                                      " Recurring Hot Start Output: ",
                                      "   File:                               AutoHotStart.h5",
                                      "   Recurring Interval:                 12.25 hrs",
                                  }));
}
