// Stored input files in the forms users and pre-processors write them run:
// comments, blank lines, a byte-order mark, spelt-out keywords and another model's word in the
// wave simulation file; intervals and increments of 0 (every step); cell 0
// ending an observation block; explicit lists that run over lines.  Each
// case runs to the end with status 0, and where a form says the same as a
// plainer one the outputs of the two runs are the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cases/bad_input_cases.h"
#include "support/machine_warnings.h"
#include "support/run_program.h"

using namespace zeb::test;

namespace fs = std::filesystem;

namespace {

struct CaseRun {
  std::string dir;
  ProgramRun result;
  std::string log;
};

// Copies the example, spoils it and runs the card or simulation file.
CaseRun run_case(const std::string& example, const std::string& name, const std::string& file, const Spoil& change) {
  CaseRun r;
  r.dir = fresh_dir(name);
  copy_example_inputs(example, r.dir);
  change(r.dir);
  r.result = run_zeb2d(r.dir, {file}, "", /*closed_stdin=*/true);
  if (fs::exists(r.dir + "/ZEB_DIAG.txt")) r.log = read_file(r.dir + "/ZEB_DIAG.txt");
  return r;
}

void expect_ran(const CaseRun& r, const std::vector<std::string>& texts) {
  EXPECT_EQ(r.result.status, 0) << r.result.output;
  EXPECT_EQ(r.result.output.find("ERROR"), std::string::npos) << r.result.output;
  for (const auto& t : texts) EXPECT_NE(r.result.output.find(t), std::string::npos) << t << "\n" << r.result.output;
}

void expect_same_file(const CaseRun& a, const CaseRun& b, const std::string& file) {
  ASSERT_TRUE(fs::exists(a.dir + "/" + file)) << file;
  ASSERT_TRUE(fs::exists(b.dir + "/" + file)) << file;
  EXPECT_EQ(read_file(a.dir + "/" + file), read_file(b.dir + "/" + file)) << file << " differs";
}

Spoil no_change() {
  return [](const std::string&) {};
}

Spoil short_run(const std::string& cards, const char* hours) {
  return set_line(cards, "DURATION_RUN", std::string("DURATION_RUN ") + hours + " hrs");
}

}  // namespace

// A simulation file with comments, blank lines, a spelt-out keyword and a
// line that names no file: read as the plain one, the line warned of.
TEST(StoredInput, WaveSimulationFileWithCommentsAndSpeltOutKeywords) {
  const CaseRun plain = run_case("wave_beach", "plain", "beach.sim", no_change());
  const CaseRun stored = run_case("wave_beach", "stored", "beach.sim", [](const std::string& dir) {
    write_file(dir + "/beach.sim",
               "ZEB-Wave  0.0 0.0 0.0\n"
               "! made by the grid generator\n"
               "OPTS  beach.std\n"
               "\n"
               "# depths\n"
               "DEPTH beach.dep\n"
               "XYZW  nothing.dat\n"
               "SPEC  beach.eng\n"
               "WAVE  beach_wave.out\n");
  });
  expect_ran(plain, {});
  expect_ran(stored, {"A line of the wave simulation file names no file; it is passed over:",
                      "File: beach.sim, line 7: XYZW  nothing.dat"});
  expect_same_file(plain, stored, "beach_wave.out");
}

// Another model's word: the keyword lines are not read, every file takes its
// default name beside the simulation file.
TEST(StoredInput, WaveSimulationFileOfAnotherModelUsesTheDefaultNames) {
  const CaseRun plain = run_case("wave_beach", "plain", "beach.sim", no_change());
  const CaseRun other = run_case("wave_beach", "other", "beach.sim", [](const std::string& dir) {
    write_file(dir + "/beach.sim", "STWAVE    0.0 0.0 0.0\nOPTS  beach.std\nDEP   beach.dep\n");
    fs::copy_file(dir + "/beach.std", dir + "/options.std");
    fs::copy_file(dir + "/beach.dep", dir + "/dep.in");
    fs::copy_file(dir + "/beach.eng", dir + "/spec.in");
  });
  expect_ran(other, {"The model word \"STWAVE\" of the wave simulation file does not begin with ZEB, PALUN or TORVIK:",
                     "File: beach.sim, line 1"});
  ASSERT_TRUE(fs::exists(other.dir + "/wavfld")) << other.result.output;
  EXPECT_EQ(read_file(other.dir + "/wavfld"), read_file(plain.dir + "/beach_wave.out"));
}

// Intervals and increments of 0 mean every step: the run equals the one
// whose interval is the time step, and the log says so once.
TEST(StoredInput, IntervalsAndIncrementsOfZeroMeanEveryStep) {
  struct Case {
    const char* label;
    const char* example;
    const char* cards;
    const char* card;
    const char* step;  // the time step of the example [s]
    const char* hours;
    const char* output;
    const char* message;
    Spoil setting;  // what else both runs change (output times, ASCII output)
  };
  const std::string sed = "channel_explicit_sediment.zbcards";
  const Case cases[] = {
      {"salinity interval", "lagoon_explicit", "lagoon_explicit.zbcards", "SALINITY_CALC_INTERVAL", "2.0", "0.5",
       "ASCII_Solutions/lagoon_explicit_sal.dat", "the salinity step runs at every time step.", no_change()},
      {"sediment interval", "channel_explicit_sediment", "channel_explicit_sediment.zbcards", "SED_TRAN_CALC_INTERVAL",
       "2.0", "0.1", "ASCII_Solutions/channel_explicit_sediment_dzb.dat", "the sediment step runs at every time step.",
       both(set_line(sed, "TIME_LIST_1", "TIME_LIST_1 1 0.0 6.0 0.05"), add_card(sed, "GLOBAL_KOVA_OUTPUT OFF"))},
      {"time-series increment", "basin_explicit", "basin_explicit.zbcards", "TIME_SERIES_INCREMENT", "1.0", "0.02",
       "basin_explicit_eta.txt", "a row at every time step.", no_change()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string cards = c.cards;
    const Spoil common = both(short_run(cards, c.hours), c.setting);
    const CaseRun zero = run_case(c.example, "zero", cards, both(common, set_line(cards, c.card, std::string(c.card) + " 0")));
    const CaseRun step =
        run_case(c.example, "step", cards, both(common, set_line(cards, c.card, std::string(c.card) + " " + c.step)));
    expect_ran(zero, {std::string("Card ") + c.card + " 0 (" + cards + ", line "});
    expect_ran(step, {});
    std::size_t said = 0;
    for (std::size_t at = zero.log.find(c.message); at != std::string::npos; at = zero.log.find(c.message, at + 1)) ++said;
    EXPECT_EQ(said, 1u) << "one line in the log\n" << zero.log;
    EXPECT_EQ(step.log.find(c.message), std::string::npos) << step.log;
    expect_same_file(zero, step, c.output);
  }
  // Every step: 72 rows of 1 s after the start row.
  const CaseRun rows = run_case("basin_explicit", "rows", "basin_explicit.zbcards",
                            both(short_run("basin_explicit.zbcards", "0.02"),
                                 set_line("basin_explicit.zbcards", "TIME_SERIES_INCREMENT", "TIME_SERIES_INCREMENT 0")));
  EXPECT_EQ(read_lines(rows.dir + "/basin_explicit_eta.txt").size(), 1u + 73u);
}

// A card file and a grid file saved with the UTF-8 byte-order mark before
// their first line (a card of each): read as without it, with no warning,
// and the run writes the same bytes.
TEST(StoredInput, FilesSavedWithAByteOrderMarkReadAsWithout) {
  const std::string cards = "basin.zbcards";
  auto first_line_a_card = [cards](const std::string& mark) {
    return [cards, mark](const std::string& dir) {
      short_run(cards, "1.0")(dir);
      std::string text = read_file(dir + "/" + cards);
      text.erase(0, text.find("\nZEB_VERSION") + 1);  // the comment lines before the first card
      write_file(dir + "/" + cards, mark + text);
      write_file(dir + "/basin.cart", mark + read_file(dir + "/basin.cart"));
    };
  };
  const CaseRun plain = run_case("basin", "plain", cards, first_line_a_card(""));
  const CaseRun marked = run_case("basin", "marked", cards, first_line_a_card("\xEF\xBB\xBF"));
  ASSERT_EQ(read_file(marked.dir + "/" + cards).rfind("\xEF\xBB\xBFZEB_VERSION", 0), 0u);
  ASSERT_EQ(read_file(marked.dir + "/basin.cart").rfind("\xEF\xBB\xBFGRID_VERSION", 0), 0u);
  expect_ran(plain, {});
  expect_ran(marked, {});
  EXPECT_EQ(zeb::test::without_thread_cap(marked.log).find("WARNING"), std::string::npos) << marked.log;
  expect_same_file(plain, marked, "basin_eta.txt");
  expect_same_file(plain, marked, "basin_u.txt");
}

// The wave model's files saved with the mark: the simulation, option,
// depth and spectrum files of a waves-only run, each read as without it.
TEST(StoredInput, WaveFilesSavedWithAByteOrderMarkReadAsWithout) {
  const CaseRun plain = run_case("wave_beach", "plain", "beach.sim", no_change());
  const CaseRun marked = run_case("wave_beach", "marked", "beach.sim", [](const std::string& dir) {
    for (const char* f : {"beach.sim", "beach.std", "beach.dep", "beach.eng"})
      write_file(dir + "/" + f, "\xEF\xBB\xBF" + read_file(dir + "/" + f));
  });
  expect_ran(plain, {});
  expect_ran(marked, {});
  ASSERT_EQ(read_file(marked.dir + "/beach.dep").rfind("\xEF\xBB\xBF", 0), 0u);
  expect_same_file(plain, marked, "beach_wave.out");
}

// Cell 0 ends an observation block: the cells before it are written, the
// cell lines after it are warned of and not read as cards.
TEST(StoredInput, ObservationCellZeroEndsTheBlock) {
  const std::string cards = "basin_explicit.zbcards";
  const CaseRun end = run_case("basin_explicit", "end", cards,
                           both(short_run(cards, "0.02"), set_line(cards, "  20  \"x_950\"", "  0  \"end\"")));
  expect_ran(end, {"Cell 0 ends the observation cells of card TIME_SERIES_OBS_CELLS_BEGIN:",
                   "File: basin_explicit.zbcards, line 27",
                   "The 2 cell line(s) after it, lines 28 to 29, are not read."});
  EXPECT_EQ(end.result.output.find("Unknown card"), std::string::npos) << end.result.output;
  const auto eta = read_lines(end.dir + "/basin_explicit_eta.txt");
  ASSERT_FALSE(eta.empty());
  EXPECT_EQ(eta[0], "% time(hrs)        11        15");
  // Cell 0 as the last line of the block: no warning.
  const CaseRun last = run_case("basin_explicit", "last", cards,
                            both(short_run(cards, "0.02"), replace_text(cards, "ELEV_OBS_CELLS_END", "0\nELEV_OBS_CELLS_END")));
  expect_ran(last, {});
  EXPECT_EQ(last.result.output.find("Cell 0 ends"), std::string::npos) << last.result.output;
  const auto all = read_lines(last.dir + "/basin_explicit_eta.txt");
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all[0], "% time(hrs)        11        15        20        38        43");
}

// The explicit lists of cells that run over lines are read whole, and their
// continuation lines are no unknown cards.
TEST(StoredInput, ExplicitListsThatRunOverLines) {
  const std::string cards = "lagoon_explicit.zbcards";
  const CaseRun one = run_case("lagoon_explicit", "one", cards, short_run(cards, "0.5"));
  const CaseRun over = run_case("lagoon_explicit", "over", cards,
                            both(short_run(cards, "0.5"),
                                 both(set_line(cards, "STRUCT_RM ", "STRUCT_RM 6 81 105\n129 153\n177 201"),
                                      set_line(cards, "STRUCT_CUL ", "STRUCT_CUL 1\n32 34"))));
  expect_ran(one, {});
  expect_ran(over, {});
  EXPECT_EQ(one.result.output.find("Unknown card"), std::string::npos) << one.result.output;
  EXPECT_EQ(over.result.output.find("Unknown card"), std::string::npos) << over.result.output;
  expect_same_file(one, over, "ASCII_Solutions/lagoon_explicit_eta.dat");
  expect_same_file(one, over, "ASCII_Solutions/lagoon_explicit_sal.dat");
}
