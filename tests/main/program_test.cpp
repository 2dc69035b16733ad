// The zeb2d program from its command line: stops, prompts and exit status.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_program.h"

using zeb::test::fresh_dir;
using zeb::test::read_file;
using zeb::test::run_zeb2d;
using zeb::test::write_file;

TEST(Program, MissingCardFileStopsWithStatusAndMessage) {
  std::string dir = fresh_dir("missing");
  auto r = run_zeb2d(dir, {"missing.zbcards"}, "", /*closed_stdin=*/true);
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("ERROR: missing.zbcards does not exist"), std::string::npos) << r.output;
  EXPECT_FALSE(std::filesystem::exists(dir + "/missing.zbcards"));  // nothing is created by looking
}

TEST(Program, ArgumentsThatNameNoRunStop) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  std::string dir = fresh_dir("badargs");
  write_file(dir + "/old.flp", "");
  write_file(dir + "/case.zbcards", "");
  write_file(dir + "/case.sim", "");
  const Case cases[] = {
      {{"notes.txt"}, "File not found: notes.txt"},
      {{"old.flp"}, "Legacy project files (*.flp) are not supported"},
      {{"case.zbcards", "case.sim", "two"}, "Could not read command-line argument 3: two"},
      // Coupling methods: level and bed 0 to 3, current 0 or 1.
      {{"case.zbcards", "case.sim", "3", "4"}, "Invalid water-level method in command-line argument 4: 4 (0 to 3)"},
      {{"case.zbcards", "case.sim", "3", "-1"}, "Invalid water-level method in command-line argument 4: -1"},
      {{"case.zbcards", "case.sim", "3", "3", "2"}, "Invalid current method in command-line argument 5: 2 (0 to 1)"},
      {{"case.zbcards", "case.sim", "3", "3", "1", "4"}, "Invalid bed method in command-line argument 6: 4 (0 to 3)"},
      {{"case.zbcards", "case.sim", "3", "0", "0", "9"}, " Usage: zeb2d cardfile"},
  };
  for (const auto& c : cases) {
    auto r = run_zeb2d(dir, c.args);
    EXPECT_NE(r.status, 0) << c.message;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
}

TEST(Program, InteractivePromptsReadPipedAnswers) {
  std::string dir = fresh_dir("prompts");
  write_file(dir + "/case.zbcards", "END_PARAMETERS\n");
  write_file(dir + "/case.sim", "");
  // A card file, then "0" for no wave file.
  auto r = run_zeb2d(dir, {}, "case.zbcards\n0\n");
  EXPECT_NE(r.output.find("Type name of ZEB-Flow Card File or"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Type name of ZEB-Wave Sim File"), std::string::npos) << r.output;
  std::string log = read_file(dir + "/ZEB_DIAG.txt");
  EXPECT_NE(log.find("       ZEB2D, Version 5.2.9 RELEASE for Linux"), std::string::npos) << log;

  // A card file typed with its directory is taken whole: the one in sub/,
  // which gives a time step and no duration, is read, and its log is begun
  // beside it.
  std::filesystem::create_directories(dir + "/sub");
  write_file(dir + "/sub/case.zbcards", "HYDRO_TIMESTEP 60\nEND_PARAMETERS\n");
  r = run_zeb2d(dir, {}, "sub/case.zbcards\n0\n");
  EXPECT_NE(r.output.find("Type name of ZEB-Wave Sim File"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Invalid simulation duration:"), std::string::npos) << r.output;
  EXPECT_NE(read_file(dir + "/sub/ZEB_DIAG.txt").find("Invalid simulation duration:"), std::string::npos);

  // A wave file, then "none" for no card file: a waves-only run, whose
  // empty simulation file is refused by name.
  r = run_zeb2d(dir, {}, "case.sim\nnone\n");
  EXPECT_NE(r.output.find("Type name of ZEB-Flow Card File\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("ERROR: The wave simulation file is empty.\n   File: case.sim"), std::string::npos)
      << r.output;
  EXPECT_NE(r.status, 0);
}

TEST(Program, EndOfInputAtAPromptStops) {
  std::string dir = fresh_dir("eof");
  for (bool closed : {false, true}) {
    auto r = run_zeb2d(dir, {}, "", closed);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("End of input while waiting for an answer"), std::string::npos) << r.output;
  }
}

TEST(Program, RunWithoutTimeStepOrDurationStopsBeforeTheGrid) {
  struct Case {
    const char* cards;
    const char* message;
  };
  const Case cases[] = {
      {"DURATION_RUN 1\n", "Invalid time step:"},
      {"HYDRO_TIMESTEP 60\n", "Invalid simulation duration:"},
      {"HYDRO_TIMESTEP 60\nDURATION_RUN -2\n", "Invalid simulation duration:"},
      {"HYDRO_TIMESTEP 0\nDURATION_RUN 2\n", "Invalid time step:"},
  };
  for (const auto& c : cases) {
    std::string dir = fresh_dir("nostep");
    write_file(dir + "/case.zbcards", c.cards);
    auto r = run_zeb2d(dir, {"case.zbcards"}, "", true);
    EXPECT_NE(r.status, 0) << c.cards;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Reading Grid"), std::string::npos) << r.output;
    EXPECT_NE(read_file(dir + "/ZEB_DIAG.txt").find(c.message), std::string::npos);
  }
}

// --help and -h print the usage and end: no file is read as a card file, and
// the log of an earlier run is left as it was.
TEST(Program, HelpPrintsTheUsage) {
  for (const char* word : {"--help", "-h"}) {
    std::string dir = fresh_dir("help");
    write_file(dir + "/ZEB_DIAG.txt", "an earlier run\n");
    auto r = run_zeb2d(dir, {word}, "", true);
    EXPECT_EQ(r.status, 0) << word << "\n" << r.output;
    EXPECT_NE(r.output.find(" Usage: zeb2d cardfile [simfile [interval_hours"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("zeb2d --help (or -h)"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("File not found"), std::string::npos) << r.output;
    EXPECT_EQ(read_file(dir + "/ZEB_DIAG.txt"), "an earlier run\n");
  }
}

TEST(Program, LogThatCannotBeCreatedStopsTheRun) {
  std::string dir = fresh_dir("nolog");
  write_file(dir + "/case.zbcards", "HYDRO_TIMESTEP 60\n");
  std::filesystem::create_directory(dir + "/ZEB_DIAG.txt");  // a directory where the log should go
  auto r = run_zeb2d(dir, {"case.zbcards"}, "", true);
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("Could not create the diagnostic log"), std::string::npos) << r.output;
}
