// Inputs that used to run and do nothing, or stop without naming where: each
// now stops at set-up naming the file and the line (or the card), or runs
// with a warning that says what the run does instead.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "cases/bad_input_cases.h"
#include "support/kova_series.h"
#include "support/run_program.h"

using namespace zeb::test;

namespace fs = std::filesystem;

namespace {

// A mesh file of the given lines, in place of the lagoon's.
Spoil mesh_of(const std::string& text) {
  // The text is captured by value because the returned function runs later, when the string passed
  // in may be gone. It writes the whole file, so it has to run after the example has been copied
  // or the copy would replace it.
  return [=](const std::string& dir) { write_file(dir + "/lagoon.2dm", text); };
}

// The card file renamed (its case name with it).
Spoil rename_cards(const std::string& from, const std::string& to) {
  // Both names are taken relative to the run directory. This form of rename throws if the old file
  // is not there, so the copy must come first here too.
  return [=](const std::string& dir) { fs::rename(dir + "/" + from, dir + "/" + to); };
}

// The example run to its end with the cards set; its screen.
std::string run_to_the_end(const std::string& example, const std::string& cards,
                           const std::vector<std::pair<std::string, std::string>>& lines, const std::string& dir) {
  // The order matters: the inputs are copied, then each card line is changed in that copy, one
  // after another, and only then does the run read them.
  copy_example_inputs(example, dir);
  for (const auto& [card, line] : lines) set_line(cards, card, line)(dir);
  const auto r = run_zeb2d(dir, {cards}, "", true);
  // A fatal assertion cannot be used in a function that returns a value, so a failed run is
  // recorded here and its screen still goes back to the caller's checks.
  EXPECT_EQ(r.status, 0) << r.output;
  return r.output;
}

}  // namespace

// The line numbers in the expected texts count lines of the example's own basin.zbcards. A line
// added or removed there above such a card shifts them, and the rows must follow.
TEST(SilentInput, StopsNamingTheFileAndTheLineOrTheCard) {
  const std::string basin = "basin.zbcards";
  // The name is held in a static string so that the pointer from c_str() in the table stays valid.
  // Its 196 letters are below the limit of 200; the 208 in the expected message means 12
  // characters more than that.
  static const std::string long_case = std::string(196, 'c') + ".zbcards";
  const BadCase cases[] = {
      {"time step -1",
       "basin",
       set_line(basin, "HYDRO_TIMESTEP", "HYDRO_TIMESTEP -1.0"),
       {"Invalid time step:", "-1.0", "Card HYDRO_TIMESTEP, File: basin.zbcards, line 5"}},
      {"duration 0",
       "basin",
       set_line(basin, "DURATION_RUN", "DURATION_RUN 0.0 hrs"),
       {"Invalid simulation duration:", "The card DURATION_RUN must give a positive duration.",
        "Card file: basin.zbcards"}},
      {"duration in fortnights",
       "basin",
       set_line(basin, "DURATION_RUN", "DURATION_RUN 2.0 fortnights"),
       {"Unit conversion error: Unknown \"from\" unit type: fortnights", "Card: DURATION_RUN 2.0 fortnights",
        "File: basin.zbcards, line 7"}},
      {"time list in furlongs",
       "basin",
       set_line(basin, "TIME_LIST_1", "TIME_LIST_1 1 0.0 24.0 6.0 furlongs"),
       {"Unit conversion error: Unknown \"from\" unit type: furlongs", "Card: TIME_LIST_1",
        "basin.zbcards, line 13: TIME_LIST_1 1 0.0 24.0 6.0 furlongs"}},
      {"time list in metres",
       "basin",
       set_line(basin, "TIME_LIST_1", "TIME_LIST_1 1 0.0 24.0 6.0 m"),
       {"Unit conversion error: \"To\" and \"from\" units do not match", "\"From\" Units: m", "Card: TIME_LIST_1",
        "basin.zbcards, line 13: TIME_LIST_1 1 0.0 24.0 6.0 m"}},
      {"no grid named",
       "basin",
       set_line(basin, "GRID_FILE", "! no grid file"),
       {"Unsupported Input Grid Type", "No grid is named: the card GRID_FILE is missing or blank", "Card file: ",
        "basin.zbcards"}},
      {"save point block without its end",
       "basin",
       replace_text(basin, "SAVE_POINT_END\n", ""),
       {"A save point block has no SAVE_POINT_END line: ", "Block starting on line 24",
        "Line 31 starts TIME_SERIES_OBS_CELLS_BEGIN before the block has ended."}},
      {"save point block without its end at the end of the file",
       "basin",
       [](const std::string& dir) {
         std::string text = read_file(dir + "/basin.zbcards");
         // Everything from the GROUPS line on is dropped and that line is put back, so the file
         // ends inside the block. The spaces must match the example exactly: if the text is not
         // found, the whole file is kept and the line lands after its end.
         text = text.substr(0, text.find("  GROUPS      HYDRO")) + "  GROUPS      HYDRO\n";
         write_file(dir + "/basin.zbcards", text);
       },
       {"A save point block has no SAVE_POINT_END line: ", "The file ends inside the block."}},
      {"output file name of 253 characters",
       "basin",
       add_card(basin, "WSE_OUT_FILE " + std::string(250, 'w') + ".h5"),
       {"Invalid value for card: WSE_OUT_FILE", "The name has 253 characters; it may have at most 200."}},
      {"case name that makes output names of 203 characters",
       "basin",
       rename_cards(basin, long_case),
       {"An output file name is longer than 200 characters: ", "It has 208 characters"},
       false,
       long_case.c_str()},
      {"mesh of one triangle",
       "lagoon_mesh",
       mesh_of("MESH2D\nE3T 1 1 2 3 1\nND 1 0.0 0.0 1.0\nND 2 50.0 0.0 1.0\nND 3 0.0 50.0 1.0\n"),
       {"The grid has 1 active cell: ", "lagoon.2dm",
        "A cell without a wet neighbour is dry: the flow needs a grid of at least two active cells."}},
      {"quadrilateral folded over its neighbour",
       "lagoon_mesh",
       mesh_of("MESH2D\nE4Q 1 1 2 3 4 1\nE4Q 2 2 5 6 3 1\nND 1 0.0 0.0 1.0\nND 2 100.0 0.0 1.0\n"
               "ND 3 100.0 100.0 1.0\nND 4 0.0 100.0 1.0\nND 5 50.0 0.0 1.0\nND 6 50.0 100.0 1.0\n"),
       {"Mesh elements overlap", "Elements 1 and 2 lie on the same side of the edge they share", "lagoon.2dm",
        "Lines: 2 and 3"}},
  };
  for (const auto& c : cases) expect_bad_case_stops(c);
}

// A ramp far beyond the run: the run goes on, and says that the forcing
// never reaches its strength.
TEST(SilentInput, ARampBeyondTheRunIsWarnedWithTheStrengthReached) {
  const std::string out = run_to_the_end(
      "tidal_channel", "tidal_channel.zbcards",
      {{"DURATION_RAMP", "DURATION_RAMP 1e9 days"}, {"DURATION_RUN", "DURATION_RUN 2.0 hrs"}}, fresh_dir("ramp"));
  // 1e9 days times 24 is 2.4e+10 hrs, the form in which the warning prints the ramp.
  EXPECT_NE(out.find("WARNING: DURATION_RAMP 2.4e+10 hrs lasts beyond the end of the run (2 hrs)"), std::string::npos)
      << out;
  // Two hours are about 8e-11 of that ramp, which prints as 0 %.
  EXPECT_NE(out.find("The boundary forcing reaches only 0 % of its full strength"), std::string::npos) << out;
}

// A telescoping case whose GRID_FILE names another file runs on the .tel
// file beside the card file, and says so.
TEST(SilentInput, AGridFileThatIsNotReadIsWarned) {
  const std::string dir = fresh_dir("tel_grid_file");
  // /dev/null opens but holds nothing, so a run that reaches its end cannot have taken its grid
  // from there.
  const std::string out = run_to_the_end(
      "harbour_tel", "harbour.zbcards",
      {{"GRID_FILE", "GRID_FILE \"/dev/null\""}, {"DURATION_RUN", "DURATION_RUN 0.5 hrs"}}, dir);
  EXPECT_NE(out.find("WARNING: The grid file of GRID_FILE is not read: /dev/null"), std::string::npos) << out;
  EXPECT_NE(out.find("The telescoping grid beside the card file is read instead: "), std::string::npos) << out;
  // The helper returns only the screen, so the log is read from the run directory to check that
  // the warning is there as well.
  EXPECT_NE(read_file(dir + "/ZEB_DIAG.txt").find("The grid file of GRID_FILE is not read: /dev/null"),
            std::string::npos);
}
