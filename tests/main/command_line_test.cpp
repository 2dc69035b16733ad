// The command line: classification of the arguments, run mode, steering
// settings and the derived file names.
#include <gtest/gtest.h>

#include <filesystem>

#include <memory>

#include "core/model.h"
#include "core/run_stopped.h"
#include "main/command_line.h"
#include "steering/steering.h"
#include "support/run_program.h"

using namespace zeb;
using zeb::test::fresh_dir;
using zeb::test::write_file;

namespace {

// One row of the table: args and cards are the input, and the fields after them are what the Model
// must hold once the arguments are read.
struct ArgCase {
  const char* label;
  std::vector<std::string> args;  // "@" stands for the case directory
  std::string cards;              // contents of case.zbcards
  // 1 for a simulation file alone, 2 for a card file alone, 3 for both, 4 for a card file whose
  // cards name a wave dataset.
  int runmode;
  bool inlinewave;
  // In seconds, though arguments and cards give hours. It stays at -1 without coupling and is
  // 10800 when both files are given with no interval.
  float dtsteer;
  int wl, vel, zb;
  const char* casename;
  // False expects an empty telfile, but this is compared only for run modes 2 and up.
  bool telfile_set;
};

// Reads one row's arguments into a new Model. The steering defaults go in first, because values
// from cards and arguments are laid over them; the other order would wipe out what was read.
std::unique_ptr<Model> run_args(const std::string& dir, const ArgCase& c) {
  auto m = std::make_unique<Model>();
  STEERING_DEFAULT(*m);
  std::vector<std::string> args;
  for (auto a : c.args) {
    // Only a leading "@" is replaced, so "@/case.sim" becomes dir + "/case.sim" while "inline" or
    // "2" passes unchanged.
    if (a.rfind("@", 0) == 0) a = dir + a.substr(1);
    args.push_back(a);
  }
  GET_COM_ARG(*m, args);
  return m;
}

}  // namespace

TEST(CommandLine, ArgumentTable) {
  // After the two files come the interval, then the water-level, current and bed methods: "2",
  // "1", "0", "1" gives 2 * 3600 = 7200 s and methods 1, 0, 1. In the last row the argument 2
  // beats the card's water level 1, the current has no argument and takes the card's N as 0, and
  // the bed keeps its default 1.
  const ArgCase cases[] = {
      {"card file alone", {"@/case.zbcards"}, "", 2, false, -1.0f, 3, 1, 1, "case", true},
      {"sim alone", {"@/case.sim"}, "", 1, false, -1.0f, 3, 1, 1, "case", false},
      {"sim and inline", {"@/case.sim", "inline"}, "", 1, true, -1.0f, 3, 1, 1, "case", false},
      {"both files", {"@/case.zbcards", "@/case.sim"}, "", 3, false, 10800.0f, 3, 1, 1, "case", true},
      {"interval and methods",
       {"@/case.zbcards", "@/case.sim", "2", "1", "0", "1"}, "", 3, false, 7200.0f, 1, 0, 1, "case", true},
      {"upper-case extension", {"@/CASE.ZBCARDS"}, "", 2, false, -1.0f, 3, 1, 1, "CASE", true},
      {"cart grid named", {"@/case.zbcards"}, "GRID_FILE  \"grid.cart\"\n", 2, false, -1.0f, 3, 1, 1, "case", false},
      {"sim file from the cards",
       {"@/case.zbcards"}, "WAVE_SIM_FILE \"other/wave.dat\"\nSTEERING_INTERVAL 2\n", 3, false, 7200.0f, 3, 1, 1,
       "case", true},
      {"wave dataset from the cards",
       {"@/case.zbcards"}, "WAVE_HEIGHT_DATASET waves.h5 \"Hs\"\n", 4, false, -1.0f, 3, 1, 1, "case", true},
      {"card methods, arguments win",
       {"@/case.zbcards", "@/case.sim", "1", "2"}, "WAVE_WATER_LEVEL 1\nWAVE_CURRENT_VELOCITY N\n", 3, false,
       3600.0f, 2, 0, 1, "case", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string dir = fresh_dir("args");
    write_file(dir + "/case.zbcards", c.cards);
    // The same cards under both spellings, so the upper-case row finds its file where names are
    // case-sensitive and reads the same text where they are not.
    write_file(dir + "/CASE.ZBCARDS", c.cards);
    write_file(dir + "/case.sim", "");
    std::filesystem::create_directories(dir + "/other");
    write_file(dir + "/other/wave.sim", "");  // the simulation file a card names
    auto m = run_args(dir, c);
    const auto& run = m->run;
    EXPECT_EQ(run.runmode, c.runmode);
    EXPECT_EQ(run.inlinewave, c.inlinewave);
    EXPECT_FLOAT_EQ(run.dtsteer, c.dtsteer);
    EXPECT_EQ(run.wavewlmethod, c.wl);
    EXPECT_EQ(run.wavevelmethod, c.vel);
    EXPECT_EQ(run.wavezbmethod, c.zb);
    EXPECT_EQ(run.casename, c.casename);
    EXPECT_EQ(run.dgfile, dir + "/ZEB_DIAG.txt");
    // A simulation file alone gives no flow file names to compare.
    if (run.runmode >= 2) {
      EXPECT_EQ(run.flowpath, dir + "/");
      // The card file keeps the extension as it was typed, in capitals or not.
      EXPECT_EQ(run.ctlfile, dir + "/" + c.casename + (std::string(c.casename) == "CASE" ? ".ZBCARDS" : ".zbcards"));
      EXPECT_EQ(run.mpfile, dir + "/" + c.casename + "_mp.h5");
      EXPECT_EQ(m->geo.telfile, c.telfile_set ? dir + "/" + c.casename + ".tel" : std::string());
    }
  }
}

// The path in the card is kept as written, "other/", without the case directory in front, and the
// extension .dat gives way to .sim. The file on disk is therefore wave.sim.
TEST(CommandLine, SimFileFromCardsKeepsItsOwnDirectoryAndGetsSimExtension) {
  std::string dir = fresh_dir("simcard");
  write_file(dir + "/case.zbcards", "ZEB_WAVE_SIM_FILE 'other/wave.dat'\n");
  std::filesystem::create_directories(dir + "/other");
  write_file(dir + "/other/wave.sim", "");
  Model m;
  STEERING_DEFAULT(m);
  GET_COM_ARG(m, {dir + "/case.zbcards"});
  EXPECT_EQ(m.run.wavepath, "other/");
  EXPECT_EQ(m.run.wavename, "wave");
  EXPECT_EQ(m.run.wavesimfile, "wave.sim");
}

TEST(CommandLine, FindCard) {
  std::string dir = fresh_dir("findcard");
  std::string file = dir + "/c.zbcards";
  // The first two lines end in CR LF and the grid card has blanks on both sides, so the value must
  // come back without the trailing blanks or the carriage return, but with its quotes.
  write_file(file, "! comment\r\n   GRID_FILE   \"my grid.cart\"   \r\nEMPTY_CARD\nOTHER 1\n");
  std::string value = "unchanged";
  ASSERT_TRUE(FINDCARD(file, "GRID_FILE", value));
  EXPECT_EQ(value, "\"my grid.cart\"");
  ASSERT_TRUE(FINDCARD(file, "EMPTY_CARD", value));
  EXPECT_EQ(value, "");
  // Set again because the empty card has just cleared it; a card that is not found must leave the
  // caller's value alone, unlike one found without a value.
  value = "unchanged";
  EXPECT_FALSE(FINDCARD(file, "NOT_THERE", value));
  EXPECT_EQ(value, "unchanged");
}

// The older variant: "INLINE" in upper case only, no tools or legacy project
// files, missing files through the fatal-error routine, and the grid and
// telescoping file names from the case name.
TEST(CommandLineV2, DiffersFromTheCommandLineAsDocumented) {
  const std::string dir = fresh_dir("v2");
  write_file(dir + "/case.zbcards", "GRID_FILE  \"grid.cart\"\n");
  write_file(dir + "/case.sim", "");
  write_file(dir + "/old.flp", "");
  // Returns the stop text, empty when the call came back normally, together with the screen
  // output. The stop is caught here so that the capture is ended on both paths before the next one
  // begins.
  auto run = [&](std::vector<std::string> args, Model& m) {
    STEERING_DEFAULT(m);
    ::testing::internal::CaptureStdout();
    std::string stop;
    try {
      GET_COM_ARG_V2(m, args);
    } catch (const RunStopped& e) {
      stop = e.what();
    }
    return std::make_pair(stop, ::testing::internal::GetCapturedStdout());
  };
  {
    Model m;
    auto [stop, out] = run({dir + "/case.zbcards"}, m);
    EXPECT_EQ(stop, "");
    EXPECT_EQ(m.run.runmode, 2);
    EXPECT_EQ(m.geo.telfile, dir + "/case.tel");             // even with a ".cart" grid card
    EXPECT_EQ(m.geo.grdfile, dir + "/case_grid.h5");         // the grid card is not looked up
  }
  {
    Model m;
    auto [stop, out] = run({dir + "/case.sim", "INLINE"}, m);
    EXPECT_EQ(stop, "");
    EXPECT_TRUE(m.run.inlinewave);
    EXPECT_EQ(m.run.runmode, 1);
  }
  struct Stop { std::vector<std::string> args; const char* screen; };
  // Lower-case "inline" and "tools" are taken for file names here, and old.flp is refused although
  // it exists on disk.
  const Stop stops[] = {
      {{dir + "/case.sim", "inline"}, "File not found: inline"},
      {{"tools"}, "File not found: tools"},
      {{dir + "/old.flp"}, "File not found: "},
      {{dir + "/missing.zbcards"}, " ERROR: "},
  };
  for (const auto& s : stops) {
    // A new Model for each row, so that nothing set before one stop reaches the next.
    Model m;
    auto [stop, out] = run(s.args, m);
    EXPECT_NE(stop, "") << s.screen;
    EXPECT_NE(out.find(s.screen), std::string::npos) << out;
  }
  // Runs the missing card file again to check the whole message with its path, where the table
  // looks only for the label.
  Model m;
  auto [stop, out] = run({dir + "/missing.zbcards"}, m);
  EXPECT_NE(out.find(" ERROR: " + dir + "/missing.zbcards does not exist"), std::string::npos) << out;
}
