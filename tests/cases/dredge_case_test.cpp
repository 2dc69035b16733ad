// Dredge operations set up by a whole run: the basin with two operations
// read from card blocks, a KOVA source dataset and text placement datasets.
// The log's dredge summary and the report headers are compared as golden
// text; the reports lie beside the card file although the run starts
// elsewhere.  Inputs that leave an area empty stop the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "input/kova_fixtures.h"
#include "support/run_program.h"

using zeb::test::find_line;
using zeb::test::fresh_dir;
using zeb::test::read_file;
using zeb::test::read_lines;
using zeb::test::run_zeb2d;
using zeb::test::test_dir;
using zeb::test::write_file;

namespace fs = std::filesystem;

namespace {

// Array lengths and the text dataset's size line both come from this count, so it has to match the
// grid in basin.cart that dredge_case copies.
constexpr int kFullCells = 60;  // the basin: 10 x 6, land at full-grid cells 25 and 35

// A text dataset of the basin: v at the given full-grid cells, 0 elsewhere.
std::string marks(const std::vector<int>& ids, float v) {
  // Cell ids count from 1, so id 1 lands at index 0; an id of 0 or above 60 would write outside
  // the vector, as nothing checks the range. The text is a size line, "60 1", then one value per
  // line, such as "1.000000" for a marked cell.
  std::vector<float> f(kFullCells, 0.0f);
  for (int id : ids) f[static_cast<std::size_t>(id - 1)] = v;
  std::string s = std::to_string(kFullCells) + " 1\n";
  for (float x : f) s += std::to_string(x) + "\n";
  return s;
}

// Unlike marks, this gives each listed cell its own value, here a dredge depth. A cell listed
// twice keeps the last value, and an empty list gives a dataset of zeros, which is how the Empty
// dataset is made.
std::vector<float> values(const std::vector<std::pair<int, float>>& at) {
  std::vector<float> f(kFullCells, 0.0f);
  for (auto [id, v] : at) f[static_cast<std::size_t>(id - 1)] = v;
  return f;
}

// The two operations differ on purpose, so that one summary covers both sides of most choices:
// trigger by depth or by time periods, sequential or percent distribution, start at a shallow or a
// specified cell. Channel names no distribution and is reported as SEQUENTIAL; the pa1 block names
// no method and is reported as UNIFORM. The Berth shares add up to 50 + 30 + 20 = 100.
// EmptyAreasStopTheRun searches this text for exact card lines, indentation included, so a change
// of spacing here has to be made there too.
const char* kOperations = R"(DREDGE_UPDATE_INTERVAL 10 min
OUTPUT_DREDGE_DIAGNOSTICS ON
DREDGE_OPERATION_BEGIN
  NAME Channel
  DREDGE_BEGIN
    DEPTH_DATASET "dredge.h5" "Datasets/Channel"
    START_METHOD SHALLOW
    DREDGE_RATE 86400
    TRIGGER_METHOD DEPTH
    TRIGGER_DEPTH 2.5 m
  DREDGE_END
  PLACEMENT_BEGIN
    AREA "disposal.txt"
    PLACEMENT_METHOD UNIFORM
    THICKNESS_LIMIT 0.5 m
  PLACEMENT_END
DREDGE_OPERATION_END
DREDGE_OPERATION_BEGIN
  NAME Berth
  DREDGE_BEGIN
    DEPTH_DATASET "dredge.h5" "Datasets/Berth"
    START_METHOD "SPECIFIED CELL"
    START_CELL 42
    DREDGE_RATE 86.4
    TRIGGER_METHOD TIME_PERIODS
    TRIGGER_TIME_PERIODS 2 0.5 6 12 18
    DISTRIBUTION PERCENT
  DREDGE_END
  PLACEMENT_BEGIN
    AREA "pa1.txt"
    DISTRIBUTION_PERCENTAGE 50
  PLACEMENT_END
  PLACEMENT_BEGIN
    AREA "pa2.txt"
    PLACEMENT_METHOD "SPECIFIED CELL"
    START_CELL 18
    DEPTH_LIMIT 1.5
    DISTRIBUTION_PERCENTAGE 30
  PLACEMENT_END
  PLACEMENT_BEGIN
    AREA "pa3.txt"
    START_METHOD UNIFORM
    DISTRIBUTION_PERCENTAGE 20
  PLACEMENT_END
DREDGE_OPERATION_END
)";

// The basin grid and a short run with the given dredge cards, and the
// datasets they name.
std::string dredge_case(const std::string& name, const std::string& cards) {
  const std::string dir = fresh_dir(name);
  fs::copy(std::string(ZEB_SOURCE_DIR) + "/examples/basin/basin.cart", dir + "/basin.cart");
  // The cards go in directly before END_PARAMETERS, so they have to end with a newline. The run
  // lasts 0.25 h = 900 s, three steps of 300 s.
  write_file(dir + "/case.zbcards",
             "ZEB_VERSION 5.2\nGRID_FILE \"basin.cart\"\nHYDRO_TIMESTEP 300.0 sec\n"
             "STARTING_DATE_TIME 2020-01-01 00:00:00 UTC\nDURATION_RUN 0.25 hrs\nSOLUTION_SCHEME IMPLICIT\n"
             "NUM_THREADS 1\n" + cards + "END_PARAMETERS\n");
  // The average depth in the summary follows from these values: (3.0 + 3.5 + 4.0 + 4.5) / 4 =
  // 3.75. All three datasets share dredge.h5 and only this first call passes true; the later ones
  // have to leave Channel in place, since one run reads both Channel and Berth.
  zeb::test::write_kova_dataset(dir + "/dredge.h5", true, "Datasets/Channel", 1,
                                {{0.0, values({{2, 3.0f}, {3, 3.5f}, {12, 4.0f}, {13, 4.5f}})}});
  // These cells lie beyond both land cells, so START_CELL 42 is reported as 42 - 2 = 40 in the
  // numbering that skips land. The average depth is 27 / 4 = 6.75.
  zeb::test::write_kova_dataset(dir + "/dredge.h5", false, "Datasets/Berth", 1,
                                {{0.0, values({{41, 6.0f}, {42, 6.5f}, {43, 7.0f}, {44, 7.5f}})}});
  // kOperations does not name this dataset or empty.txt; the stop cases swap them in.
  zeb::test::write_kova_dataset(dir + "/dredge.h5", false, "Datasets/Empty", 1, {{0.0, values({})}});
  // No marked cell is a land cell, so the cell counts in the summary equal the number of ids
  // listed here.
  write_file(dir + "/disposal.txt", marks({59, 60}, 1.0f));
  write_file(dir + "/pa1.txt", marks({7, 8}, 1.0f));
  write_file(dir + "/pa2.txt", marks({17, 18}, 1.0f));
  write_file(dir + "/pa3.txt", marks({57}, 1.0f));
  write_file(dir + "/empty.txt", marks({}, 1.0f));
  return dir;
}

}  // namespace

TEST(DredgeCase, TwoOperationsSetUpBesideTheCardFile) {
  const std::string dir = dredge_case("dredge_setup", kOperations);
  // The run starts in the directory above the case.
  const auto r = run_zeb2d(test_dir(), {dir + "/case.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;

  // Each '@' holds the place of the case directory, which is known only at run time. Rates are
  // given per day and reported per second: 86400 / 86400 = 1.0000 and 86.4 / 86400 = 0.0010. Start
  // cell 18 stays 18, as no land comes before it. Spacing counts, down to ".50" without a leading
  // zero.
  std::vector<std::string> golden = {
      "",
      " Dredge Module Setup",
      "   Number of dredge ops:               2",
      "   Operation name:                     Channel",
      "     Source area file:                 @/dredge.h5",
      "     Source area path:                 Datasets/Channel",
      "     Number source area cells:         4",
      "     Average dredge depth:             3.75",
      "     Dredge rate (m^3/sec):            1.0000",
      "     Dredge Start method:              SHALLOW",
      "     Trigger method:                   DEPTH",
      "     Trigger depth (m):                2.50",
      "     Distribution method:              SEQUENTIAL",
      "     Number of placement areas:        1",
      "       Placement Area (PA)             1",
      "         Placement area file:          @/disposal.txt",
      "         Placement area path:          ASCII_Input",
      "         Number PA cells:              2",
      "         Placement method:             UNIFORM",
      "         Thickness Limit (m):          0.50",
      "   Operation name:                     Berth",
      "     Source area file:                 @/dredge.h5",
      "     Source area path:                 Datasets/Berth",
      "     Number source area cells:         4",
      "     Average dredge depth:             6.75",
      "     Dredge rate (m^3/sec):            0.0010",
      "     Dredge Start method:              SPECIFIED CELL",
      "     Starting cell number:             40",
      "     Trigger method:                   TIME PERIODS",
      "     Num. trigger time periods:        2",
      "       Times (hrs):                    1  .50  6.00",
      "       Times (hrs):                    2  12.00  18.00",
      "     Distribution method:              PERCENT",
      "     Number of placement areas:        3",
      "       Placement Area (PA)             1",
      "         Placement area file:          @/pa1.txt",
      "         Placement area path:          ASCII_Input",
      "         Number PA cells:              2",
      "         Placement method:             UNIFORM",
      "         Distribution %:               50.00",
      "       Placement Area (PA)             2",
      "         Placement area file:          @/pa2.txt",
      "         Placement area path:          ASCII_Input",
      "         Number PA cells:              2",
      "         Placement method:             SPECIFIED CELL",
      "         Starting cell:                18",
      "         Depth Limit (m):              1.50",
      "         Distribution %:               30.00",
      "       Placement Area (PA)             3",
      "         Placement area file:          @/pa3.txt",
      "         Placement area path:          ASCII_Input",
      "         Number PA cells:              1",
      "         Placement method:             UNIFORM",
      "         Distribution %:               20.00",
  };
  for (auto& g : golden)
    if (auto at = g.find('@'); at != std::string::npos) g.replace(at, 1, dir);

  const auto log = read_lines(dir + "/ZEB_DIAG.txt");
  const int at = find_line(log, " Dredge Module Setup");
  // The golden text opens with the blank line above the title, so the title has to be at index 1
  // or later; this also catches the -1 of a title not found.
  ASSERT_GE(at, 1) << "no dredge summary in the log";
  for (std::size_t k = 0; k < golden.size(); ++k) {
    const std::size_t n = static_cast<std::size_t>(at) - 1 + k;
    // A log that ends early stops the test here, before the next line reads past its end.
    ASSERT_LT(n, log.size());
    EXPECT_EQ(log[n], golden[k]) << "summary line " << k;
  }
  // The screen shows the same block.
  EXPECT_NE(r.output.find("     Dredge rate (m^3/sec):            0.0010\n"), std::string::npos);
  EXPECT_NE(r.output.find("Writing data into file: DredgeDetailsOpNum_2.csv"), std::string::npos);

  const std::string header =
      "Time, Dredged Vol., Placed Vol., Excess Vol., Tot. Dredge Vol., Total Placed Vol., Total Excess Vol., "
      "Dredge Vol. Remaining, Vol. in Source Area";
  // Checks the expected text itself, so a slip where the two literals join shows up here and not
  // as a mismatch in the reports.
  ASSERT_EQ(header.size(), 144u);
  EXPECT_EQ(read_lines(dir + "/DredgeDetailsOpNum_1.csv").at(0), header);
  // Berth's report adds a pair of columns, volume and total, for each of its three placement
  // areas; Channel's, with one area, has the plain header.
  EXPECT_EQ(read_lines(dir + "/DredgeDetailsOpNum_2.csv").at(0),
            header + ",VolPA_1,TotVolPA_1,VolPA_2,TotVolPA_2,VolPA_3,TotVolPA_3");
  EXPECT_TRUE(fs::exists(dir + "/dredge_module_diagnostics.txt"));
  EXPECT_FALSE(fs::exists(test_dir() + "/DredgeDetailsOpNum_1.csv")) << "nothing in the starting directory";
  EXPECT_FALSE(fs::exists(test_dir() + "/dredge_module_diagnostics.txt"));
}

// Each case makes one replacement in kOperations and expects its own message. The first two delete
// the card that names the area; the last two keep the card but point it at a dataset of zeros,
// which has to be told apart from a missing card.
TEST(DredgeCase, EmptyAreasStopTheRun) {
  struct Case {
    std::string name, from, to, message;
  } cases[] = {
      {"no_dataset", "    DEPTH_DATASET \"dredge.h5\" \"Datasets/Channel\"\n", "",
       "ERROR: The source area of a dredge operation has no cells: its DREDGE_BEGIN block gives no DEPTH_DATASET"},
      {"no_area", "    AREA \"disposal.txt\"\n", "",
       "ERROR: A placement area of a dredge operation has no cells: its PLACEMENT_BEGIN block gives no AREA"},
      {"source", "\"Datasets/Channel\"", "\"Datasets/Empty\"", "ERROR: No cells specified in Dredge dataset"},
      {"placement", "\"pa3.txt\"", "\"empty.txt\"", "ERROR: No cells specified in Placement dataset"},
  };
  for (const auto& c : cases) {
    // A new copy for each case keeps the replacements from piling up.
    std::string cards = kOperations;
    // Only the first match is replaced. If the text is not found, find returns npos and replace
    // throws std::out_of_range, so a stale search text fails the test instead of running the
    // unchanged cards.
    cards.replace(cards.find(c.from), c.from.size(), c.to);
    // A directory per case keeps the output of one stopped run out of the checks on the next.
    const std::string dir = dredge_case("dredge_stop_" + c.name, cards);
    const auto r = run_zeb2d(dir, {"case.zbcards"}, "", true);
    zeb::test::expect_stopped_with(dir, r, c.message, c.name);
  }
}
