// The card passes: comments, blank lines, quoted values, unknown cards, the
// end card and the advanced card file.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/model.h"
#include "core/run_stopped.h"
#include "main/drivers.h"
#include "support/run_program.h"

using namespace zeb;
using zeb::test::fresh_dir;
using zeb::test::read_lines;
using zeb::test::write_file;

namespace {
Model& prepared(Model& m, const std::string& dir) {
  m.run.flowpath = dir + "/";
  m.run.ctlfile = dir + "/case.zbcards";
  m.run.casename = "case";
  m.run.dgfile = dir + "/ZEB_DIAG.txt";
  m.log.start(m.run.dgfile);
  return m;
}
// The card passes over the case in dir, the screen held back.
void read_quietly(Model& m, const std::string& dir) {
  prepared(m, dir);
  ::testing::internal::CaptureStdout();
  read_card_files(m);
  ::testing::internal::GetCapturedStdout();
}
}  // namespace

TEST(CardLoop, SettingsCommentsUnknownCardsAndAdvancedFile) {
  std::string dir = fresh_dir("cards");
  write_file(dir + "/case.zbcards",
             "! a comment line\n"
             "# another\n"
             "* and another\n"
             "\n"
             "ZEB_VERSION 5.2\n"
             "HYDRO_TIMESTEP, 600.0\n"
             "   DURATION_RUN   48\r\n"
             "DURATION_RAMP 0.5   ! days when no unit is given\n"
             "SOLUTION_SCHEME 'IMPLICIT'\n"
             "hydro_timestep 10\n"
             "MYSTERY_CARD 1\n"
             "MYSTERY_CARD 2\n"
             "DEBUG_MODE ON\n"
             "END_PARAMETERS\n"
             "HYDRO_TIMESTEP 1.0\n"
             "AFTER_THE_END 3\n");
  write_file(dir + "/advanced.zbcards", "DURATION_RUN 24 hrs\nADV_ONLY_UNKNOWN x\n");
  Model m;
  prepared(m, dir);
  ::testing::internal::CaptureStdout();
  read_card_files(m);
  std::string screen = ::testing::internal::GetCapturedStdout();

  EXPECT_FLOAT_EQ(m.run.cardversion, 5.2f);
  EXPECT_DOUBLE_EQ(m.com.dtime0, 600.0);
  EXPECT_FLOAT_EQ(m.com.durationhrs, 24.0f);  // the advanced card file wins
  EXPECT_FLOAT_EQ(m.com.stimet, 24.0f * 3600.0f);
  EXPECT_FLOAT_EQ(m.com.rampdur, 12.0f);
  EXPECT_EQ(m.com.nfsch, 0);
  EXPECT_TRUE(m.diag.debug_mode);
  EXPECT_TRUE(m.run.advfileread);
  EXPECT_EQ(m.run.unknowncards,
            (std::vector<std::string>{"hydro_timestep", "MYSTERY_CARD", "ADV_ONLY_UNKNOWN"}));

  auto log = read_lines(m.run.dgfile);
  // Each name once, with every place it stood; the file is named where it changes.
  const std::string card = dir + "/case.zbcards";
  const std::vector<std::string> want = {"",
                                         " WARNING: Unknown cards found:",
                                         "   hydro_timestep   (File: " + card + ", line 10)",
                                         "   MYSTERY_CARD   (File: " + card + ", line 11; line 12)",
                                         "   ADV_ONLY_UNKNOWN   (File: " + dir + "/advanced.zbcards, line 2)"};
  EXPECT_EQ(log, want);
  EXPECT_NE(screen.find("Setting Module Defaults\nReading ZEB-Flow Card File: case.zbcards\n"
                        "Reading ZEB-Flow Advanced Card File: advanced.zbcards\n"),
            std::string::npos)
      << screen;
}

TEST(CardLoop, OnlyCommentsAndTheEndCardRunEveryDefault) {
  std::string dir = fresh_dir("empty");
  write_file(dir + "/case.zbcards", "! nothing here\nEND_PARAMETERS_AND_MORE\nHYDRO_TIMESTEP 5\n");
  Model m;
  read_quietly(m, dir);
  EXPECT_FLOAT_EQ(m.run.cardversion, 0.0f);
  EXPECT_DOUBLE_EQ(m.com.dtime0, 0.0);
  EXPECT_EQ(m.com.nprt, 20);
  EXPECT_FLOAT_EQ(m.com.elapsedint, 21600.0f);
  EXPECT_TRUE(m.run.unknowncards.empty());
  EXPECT_FALSE(m.run.advfileread);
}

TEST(CardLoop, VersionScanTakesAPrefixButTheCardIsUnknown) {
  std::string dir = fresh_dir("version");
  write_file(dir + "/case.zbcards", "ZEB_VERSION2 5.0\n");
  Model m;
  read_quietly(m, dir);
  EXPECT_FLOAT_EQ(m.run.cardversion, 5.0f);
  EXPECT_EQ(m.run.unknowncards, (std::vector<std::string>{"ZEB_VERSION2"}));
}

// A card takes its values from its own line: an ON/OFF card given no word
// keeps its setting, and the card on the next line still takes effect.
TEST(CardLoop, ACardWithoutItsValueLeavesTheNextCardItsLine) {
  std::string dir = fresh_dir("alone");
  write_file(dir + "/case.zbcards",
             "GLOBAL_TECPLOT_FILES\n"
             "SOLUTION_SCHEME EXPLICIT\n"
             "DEBUG_MODE\n"
             "HYDRO_TIMESTEP 30 sec\n");
  Model m;
  read_quietly(m, dir);
  EXPECT_EQ(m.com.nfsch, 1);
  EXPECT_DOUBLE_EQ(m.com.dtime0, 30.0);
  EXPECT_FALSE(m.out.write_tecplot);
  EXPECT_FALSE(m.diag.debug_mode);
  EXPECT_EQ(m.run.ncardsread, 4);
  EXPECT_TRUE(m.run.unknowncards.empty());
  const auto log = read_lines(m.run.dgfile);
  const std::string card = dir + "/case.zbcards";
  for (const std::string& l : std::vector<std::string>{" WARNING: Invalid value for card:", " GLOBAL_TECPLOT_FILES",
                                                      "   File: " + card + ", line 1",
                                                      "   File: " + card + ", line 3"})
    EXPECT_NE(std::find(log.begin(), log.end(), l), log.end()) << l;
}

// A card that sets a value and stands twice in one file: the later line is
// used and the log names both.  Blocks, cell strings and unknown cards may
// repeat without a word, and the advanced card file replaces in silence.
TEST(CardLoop, ACardGivenTwiceWarnsNamingBothLines) {
  std::string dir = fresh_dir("twice");
  write_file(dir + "/case.zbcards",
             "HYDRO_TIMESTEP 600\n"
             "DURATION_RUN 48\n"
             "MYSTERY_CARD 1\n"
             "TIDAL_CORRECTIONS ON\n"
             "TIDAL_CORRECTIONS ON\n"
             "! HYDRO_TIMESTEP 1\n"
             "HYDRO_TIMESTEP   300 sec\n"
             "MYSTERY_CARD 2\n");
  write_file(dir + "/advanced.zbcards", "DURATION_RUN 24\n");
  Model m;
  read_quietly(m, dir);
  EXPECT_DOUBLE_EQ(m.com.dtime0, 300.0);
  EXPECT_FLOAT_EQ(m.com.durationhrs, 24.0f);
  const auto log = read_lines(m.run.dgfile);
  const std::string card = dir + "/case.zbcards";
  const std::vector<std::string> want = {" WARNING: Card HYDRO_TIMESTEP is given more than once in file: " + card,
                                         "   Line 1: HYDRO_TIMESTEP 600", "   Line 7: HYDRO_TIMESTEP   300 sec",
                                         "   The card on line 7 replaces the one on line 1."};
  const auto at = std::search(log.begin(), log.end(), want.begin(), want.end());
  EXPECT_NE(at, log.end()) << "the warning names both lines";
  int given_twice = 0;
  for (const auto& l : log) given_twice += l.find("more than once") != std::string::npos ? 1 : 0;
  EXPECT_EQ(given_twice, 1) << "only the card whose second line replaces the first";
}
