// Dredge cards and blocks read through the card loop: the records they fill,
// the shared method word, the trigger periods, the 20-line rule, the
// messages and the trace file.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dredge/dredge_fixture.h"
#include "utilities/text_tools.h"

using namespace zeb;
using zeb::test::DredgeCase;
using zeb::test::joined;
using zeb::test::operation;

namespace {

// Matches a substring, so a caller can look for a file name inside a longer message; an empty list
// gives false.
bool contains(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(DredgeCards, NoDredgeCardsLeaveDredgingOff) {
  {
    DredgeCase d("none");
    // The interval card alone sets only the interval: the operation count stays 0 and dredging
    // stays off. The value is stored in minutes, so 2 hr becomes 2 x 60 = 120.
    d.read({"DREDGE_UPDATE_INTERVAL 2 hr"});
    EXPECT_FALSE(d.m.dredge.dredging);
    EXPECT_EQ(d.m.dredge.ndredge_operations, 0);
    EXPECT_FLOAT_EQ(d.m.dredge.dredge_interval_min, 120.0f) << "2 hr in minutes";
  }
  {
    DredgeCase e("default");
    e.read({});
    // With no cards at all the interval keeps its default of 5 minutes.
    EXPECT_FLOAT_EQ(e.m.dredge.dredge_interval_min, 5.0f);
  }
}

// TRIGGER_METHOD only supplies a word; the value line that follows settles the method. In
// "percent" the depth line sets 1 and the later percent line sets 3; with the two value lines
// swapped, 1 is what remains. Both values are kept either way.
TEST(DredgeCards, TriggerLines) {
  struct Case {
    std::string name;
    std::vector<std::string> source;
    // Expected codes: 1 depth, 2 volume, 3 percent, 4 time periods. An operation without trigger
    // lines ends with 1 and a depth of 0.
    int method;
    float depth, volume, percent;
    // Both lists must have the same length, since the count is checked against starts alone and
    // the loop then indexes ends with it. Times without a unit are hours; 12 min becomes 12 / 60 =
    // 0.2 and 2 days becomes 48.
    std::vector<float> starts, ends;  // hours
  } cases[] = {
      {"percent", {"TRIGGER_METHOD PERCENT", "TRIGGER_DEPTH 1.5", "TRIGGER_PERCENT 20"}, 3, 1.5f, 0, 20, {}, {}},
      // The depth line sets the depth method, so its order decides.
      {"percent_reversed", {"TRIGGER_METHOD PERCENT", "TRIGGER_PERCENT 20", "TRIGGER_DEPTH 1.5"}, 1, 1.5f, 0, 20, {}, {}},
      {"depth_units", {"TRIGGER_METHOD DEPTHS", "TRIGGER_DEPTH 10 ft"}, 1, 3.048f, 0, 0, {}, {}},
      {"volume", {"TRIGGER_METHOD VOLUME", "TRIGGER_VOLUME 250"}, 2, 0, 250, 0, {}, {}},
      {"none", {"DREDGE_RATE 10"}, 1, 0, 0, 0, {}, {}},
      {"periods", {"TRIGGER_METHOD TIME_PERIODS", "TRIGGER_TIME_PERIODS 2 0 6 12 18"}, 4, 0, 0, 0, {0, 12}, {6, 18}},
      {"periods_min", {"TRIGGER_METHOD TIME_PERIODS", "TRIGGER_TIME_PERIODS 2 0 6 12 18 min"}, 4, 0, 0, 0,
       {0, 0.2f}, {0.1f, 0.3f}},
      {"periods_comment", {"TRIGGER_METHOD TIME_PERIODS", "TRIGGER_TIME_PERIODS 1 0.5 6 ! hours"}, 4, 0, 0, 0,
       {0.5f}, {6}},
      // A second line replaces the first.
      {"periods_twice",
       {"TRIGGER_METHOD TIME_PERIODS", "TRIGGER_TIME_PERIODS 2 0 6 12 18", "TRIGGER_TIME_PERIODS 1 1 2 days"}, 4, 0, 0,
       0, {24}, {48}},
  };
  for (const auto& c : cases) {
    DredgeCase d("trigger_" + c.name);
    d.read(operation(c.source));
    // Stops the test before op(1) is used when no operation was recorded.
    ASSERT_EQ(d.m.dredge.ndredge_operations, 1) << c.name;
    const auto& op = d.op(1);
    EXPECT_EQ(op.trigger_method, c.method) << c.name;
    EXPECT_NEAR(op.trigger_depth, c.depth, 1e-5) << c.name;
    EXPECT_NEAR(op.trigger_volume, c.volume, 1e-4) << c.name;
    EXPECT_NEAR(op.trigger_percent, c.percent, 1e-5) << c.name;
    // Must hold before the loop: a larger count would index past the end of starts and ends.
    ASSERT_EQ(op.ntrigger_periods, static_cast<int>(c.starts.size())) << c.name;
    for (int i = 1; i <= op.ntrigger_periods; ++i) {
      // The record's arrays count from 1 and the vectors from 0, hence the i - 1.
      EXPECT_NEAR(op.trigger_start(i), c.starts[i - 1], 1e-6) << c.name << " period " << i;
      EXPECT_NEAR(op.trigger_end(i), c.ends[i - 1], 1e-6) << c.name << " period " << i;
    }
  }
}

// The method word is shared: DISTRIBUTION SEQUENTIAL overwrites the VOLUME read before it, so
// TRIGGER_VOLUME meets SEQUENTIAL and the error names that word. With no method line the word is
// empty. An unquoted SPECIFIED CELL is cut to SPECIFIED, which no method matches. For the periods,
// a count of 3 needs six numbers and finds four, while "2 0 6 12 hr" has hr where the fourth
// number belongs. Twice 2147483647 does not fit a 32-bit int.
TEST(DredgeCards, BadLinesStopTheRun) {
  struct Case {
    std::string name;
    std::vector<std::string> lines;
    std::string first;   // the error's first line, exact
  } cases[] = {
      {"distribution_between",
       operation({"TRIGGER_METHOD VOLUME", "DISTRIBUTION SEQUENTIAL", "TRIGGER_VOLUME 100"}),
       " ERROR: Incorrect Card entered for Trigger method: SEQUENTIAL"},
      {"no_method", operation({"TRIGGER_DEPTH 2"}), " ERROR: Incorrect Card entered for Trigger method:"},
      {"start_method", operation({"START_METHOD DEEPEST"}), " ERROR: Incorrect value entered for Start method DEEPEST"},
      {"start_unquoted", operation({"START_METHOD SPECIFIED CELL"}),
       " ERROR: Incorrect value entered for Start method SPECIFIED"},
      {"distribution", operation({"DISTRIBUTION EVEN"}), " ERROR: DISTRIBUTION CARD INPUT NOT RECOGNIZED"},
      {"placement_unquoted", operation({}, {{"PLACEMENT_METHOD SPECIFIED CELL"}}),
       " ERROR: PLACEMENT_METHOD CARD INPUT NOT RECOGNIZED"},
      {"placement_lower", operation({}, {{"PLACEMENT_METHOD uniform"}}),
       " ERROR: PLACEMENT_METHOD CARD INPUT NOT RECOGNIZED"},
      {"negative_rate", operation({"DREDGE_RATE -5"}), " ERROR: Invalid value for card: DREDGE_RATE"},
      {"rate_word", operation({"DREDGE_RATE fast"}), " ERROR: Could not read the value of a card in file: "},
      {"few_pairs", operation({"TRIGGER_METHOD TIME_PERIODS", "TRIGGER_TIME_PERIODS 3 0 6 12 18"}),
       " ERROR: Invalid value for card: TRIGGER_TIME_PERIODS"},
      {"half_pair", operation({"TRIGGER_METHOD TIME_PERIODS", "TRIGGER_TIME_PERIODS 2 0 6 12 hr"}),
       " ERROR: Could not read the value of a card in file: "},
      {"negative_count", operation({"TRIGGER_METHOD TIME_PERIODS", "TRIGGER_TIME_PERIODS -1"}),
       " ERROR: Invalid value for card: TRIGGER_TIME_PERIODS"},
      {"huge_count", operation({"TRIGGER_METHOD TIME_PERIODS", "TRIGGER_TIME_PERIODS 2147483647 0 1"}),
       " ERROR: Invalid value for card: TRIGGER_TIME_PERIODS"},
  };
  for (const auto& c : cases) {
    DredgeCase d("stop_" + c.name);
    const auto lines = d.stop(c.lines);
    // lines[0] is read next, so an empty message list has to end the test here.
    ASSERT_FALSE(lines.empty()) << c.name;
    // Compares only as many characters as c.first has, so the entries ending in "in file: " match
    // whatever path follows.
    EXPECT_EQ(lines[0].substr(0, c.first.size()), c.first) << c.name << ": " << lines[0];
    EXPECT_TRUE(contains(lines, "case.zbcards")) << c.name << ": the error names the card file";
  }
}

// Two operations are read in one pass, the second with few cards, so a value carried over from the
// first operation, or from one placement area to the next, shows up as a wrong default.
TEST(DredgeCards, RecordsInFileOrder) {
  DredgeCase d("records");
  d.q.write("src.txt", "");
  d.q.write("pa.txt", "");
  d.read(joined({
      {"DREDGE_UPDATE_INTERVAL 30"},
      operation({"DEPTH_DATASET src.txt", "START_METHOD \"SPECIFIED CELL\"", "START_CELL 7", "DREDGE_RATE 86400",
                 "TRIGGER_METHOD TIME_PERIODS", "TRIGGER_TIME_PERIODS 1 0 6"},
                {{"AREA pa.txt", "PLACEMENT_METHOD CELL", "START_CELL 3", "DEPTH_LIMIT 2 m"}},
                {"NAME \"North channel\""}),
      operation({"DISTRIBUTION PERCENT"},
                {{"AREA_DATASET pa.txt", "DISTRIBUTION_PERCENTAGE 50", "THICKNESS_LIMIT 50 cm"},
                 {"START_METHOD \"SPECIFIED CELL\"", "DISTRIBUTION_PERCENTAGE 30"},
                 {"PLACEMENT_METHOD UNIFORM"}},
                {"NAME Second op"}),
  }));
  const auto& dr = d.m.dredge;
  EXPECT_TRUE(dr.dredging);
  ASSERT_EQ(dr.ndredge_operations, 2);
  EXPECT_FLOAT_EQ(dr.dredge_interval_min, 30.0f);
  const auto& a = d.op(1);
  EXPECT_EQ(a.name, "North channel");
  // The card gives a bare file name; the record holds it joined to the case directory.
  EXPECT_EQ(a.src_file, d.q.dir + "/src.txt");
  // The path recorded when the card names a file but no dataset path.
  EXPECT_EQ(a.src_path, "ASCII_Input");
  EXPECT_EQ(a.start_method, 2);
  EXPECT_EQ(a.start_cell_full, 7);
  // A rate without a unit is stored unchanged, as an amount per day.
  EXPECT_FLOAT_EQ(a.dredge_rate_day, 86400.0f);
  EXPECT_EQ(a.ntrigger_periods, 1) << "the first operation keeps its periods";
  ASSERT_EQ(a.npa, 1);
  EXPECT_EQ(d.area(1, 1).pa_method, 2);
  // START_CELL occurs in both blocks: the 3 in the placement block goes to the area and leaves the
  // source's start cell at 7.
  EXPECT_EQ(d.area(1, 1).pa_start_cell_full, 3);
  EXPECT_FLOAT_EQ(d.area(1, 1).pa_depth_limit, 2.0f);
  // -999 marks a limit that no card gave, which keeps it distinct from a limit of 0.
  EXPECT_FLOAT_EQ(d.area(1, 1).pa_thickness_limit, -999.0f);
  const auto& b = d.op(2);
  EXPECT_EQ(b.name, "Second") << "an unquoted name keeps its first word";
  EXPECT_EQ(b.distribution_method, 2);
  // The defaults, method 1 and cell 1, not the 2 and 7 of the first operation.
  EXPECT_EQ(b.start_method, 1);
  EXPECT_EQ(b.start_cell_full, 1);
  ASSERT_EQ(b.npa, 3);
  // The count and the vector must agree before pa[0] to pa[2] are indexed.
  ASSERT_EQ(b.pa.size(), 3u);
  EXPECT_FLOAT_EQ(b.pa[0].pa_percent, 50.0f);
  // 50 cm is stored in metres.
  EXPECT_FLOAT_EQ(b.pa[0].pa_thickness_limit, 0.5f);
  // No PLACEMENT_METHOD line here: START_METHOD "SPECIFIED CELL" inside a placement block sets the
  // area's method too.
  EXPECT_EQ(b.pa[1].pa_method, 2);
  EXPECT_FLOAT_EQ(b.pa[1].pa_percent, 30.0f);
  // The file name of the area before it is not carried over.
  EXPECT_TRUE(b.pa[1].pa_file.empty());
  EXPECT_EQ(b.pa[2].pa_method, 1);
  EXPECT_FLOAT_EQ(b.pa[2].pa_percent, -999.0f) << "not given";
  EXPECT_FLOAT_EQ(b.pa[2].pa_depth_limit, -999.0f);
}

TEST(DredgeCards, TwentyLineRule) {
  {
    // 20 lines after the begin line: the block's own end line is the 21st.
    std::vector<std::string> lines = {"DREDGE_OPERATION_BEGIN"};
    // Comment lines count towards the limit: these 19 and the NAME line make up the 20.
    for (int k = 0; k < 19; ++k) lines.push_back("  ! comment " + std::to_string(k));
    lines.push_back("  NAME twenty");
    lines.push_back("DREDGE_OPERATION_END");
    lines.push_back("DREDGE_UPDATE_INTERVAL 7");
    DredgeCase d("twenty_one");
    const auto log = d.messages(lines);
    EXPECT_EQ(d.op(1).name, "twenty") << "the 20th line is still read";
    EXPECT_FLOAT_EQ(d.m.dredge.dredge_interval_min, 7.0f) << "the card pass goes on after the block";
    const int at = zeb::test::find_line(log, " WARNING: Unknown cards found:");
    // The line after the heading is read next, so the heading has to be found first.
    ASSERT_GE(at, 0);
    EXPECT_EQ(log[static_cast<std::size_t>(at + 1)], "   DREDGE_OPERATION_END   (File: " + d.q.path("case.zbcards") +
                                                         ", line 22)");
  }
  {
    // Blank lines do not count.
    std::vector<std::string> blank = {"DREDGE_OPERATION_BEGIN"};
    for (int k = 0; k < 19; ++k) blank.push_back(k % 2 == 0 ? "" : "  # c");
    blank.push_back("DREDGE_OPERATION_END");
    DredgeCase e("blank_lines");
    EXPECT_FALSE(contains(e.messages(blank), "Unknown cards found:"));
  }
}

TEST(DredgeCards, UnknownLinesGoToTheUnknownCardReport) {
  // Lines 2 (operation), 4 (source) and 7 and 8 (placement) are not the block's own.
  DredgeCase d("unknown");
  const auto log = d.messages(operation({"DEPTH_LIMIT 3"}, {{"TRIGGER_DEPTH 3", "* star"}}, {"AREA x"}));
  const std::string file = d.q.path("case.zbcards");
  const std::vector<std::string> want = {
      "", " WARNING: Unknown cards found:",
      "   AREA   (File: " + file + ", line 2 in a DREDGE_OPERATION_BEGIN block)",
      "   DEPTH_LIMIT   (File: " + file + ", line 4 in a DREDGE_BEGIN block)",
      "   TRIGGER_DEPTH   (File: " + file + ", line 7 in a PLACEMENT_BEGIN block)",
      "   *   (File: " + file + ", line 8 in a PLACEMENT_BEGIN block)"};
  // Compares the whole log: the report follows file order, gives only the first word of each line,
  // and nothing else is written.
  EXPECT_EQ(log, want);
}

TEST(DredgeCards, SortTwoLists) {
  Array<float> k(3);
  Array<int> it(3);
  const float keys[] = {3, 1, 2};
  for (int i = 1; i <= 3; ++i) {
    k(i) = keys[i - 1];
    it(i) = 10 * i;
  }
  // Sorts both arrays in place by the first. Keys 3, 1, 2 with items 10, 20, 30 become 1, 2, 3
  // with 20, 30, 10.
  SORT2(k, it, 3);
  EXPECT_EQ((std::vector<float>{k(1), k(2), k(3)}), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ((std::vector<int>{it(1), it(2), it(3)}), (std::vector<int>{20, 30, 10}));
  // n = 0 and n = 1 move nothing.
  SORT2(k, it, 0);
  Array<float> one(1);
  Array<int> oi(1);
  one(1) = 5;
  oi(1) = 7;
  SORT2(one, oi, 1);
  EXPECT_EQ(oi(1), 7);
  // 100 keys with repeats: ascending, each key still paired with its item.
  const int n = 100;
  Array<double> kd(n);
  Array<int> id(n);
  for (int i = 1; i <= n; ++i) {
    // The keys repeat every 23 items, so 100 of them hold each value 0 to 22 four or five times;
    // items 1 and 24 both get 14.
    kd(i) = static_cast<double>((i * 37) % 23);
    id(i) = i;
  }
  SORT2DP(kd, id, n);
  for (int i = 1; i <= n; ++i) {
    // The arrays start at 1, so the first position has no predecessor.
    if (i > 1) {
      EXPECT_LE(kd(i - 1), kd(i));
    }
    // The key is recomputed from the item's own number, which proves the pairing without fixing an
    // order among equal keys.
    EXPECT_EQ(kd(i), static_cast<double>((id(i) * 37) % 23)) << "position " << i;
  }
}

TEST(DredgeCards, TraceFile) {
  // The texts end in a blank; free-format integers follow, right-justified
  // in 12 characters.
  auto i12 = [](int v) { return std::string(11, ' ') + std::to_string(v); };
  {
    DredgeCase d("trace");
    const std::string trace = d.q.path("dredge_module_diagnostics.txt");
    // Left-over text that must be gone afterwards, since the comparison below covers the whole
    // file.
    d.q.write("dredge_module_diagnostics.txt", "from an earlier run\n");
    d.read(joined({{"OUTPUT_DREDGE_DIAGNOSTICS ON"}, operation({}, {{}, {}}), operation({}, {{}})}));
    const auto lines = zeb::test::read_lines(trace);
    // Three lines for each placement block. The area count starts again from 0 in the second
    // operation, while the operation count runs on. i12 pads with 11 blanks, which gives 12
    // characters for one-digit numbers only.
    const std::vector<std::string> expected = {
        "",
        " Number of Dredge Operations= " + i12(1),
        " IN placement block num areas = " + i12(0),
        " and updated to num areas = " + i12(1),
        " num ar set to: " + i12(1),
        " IN placement block num areas = " + i12(1),
        " and updated to num areas = " + i12(2),
        " num ar set to: " + i12(2),
        "",
        " Number of Dredge Operations= " + i12(2),
        " IN placement block num areas = " + i12(0),
        " and updated to num areas = " + i12(1),
        " num ar set to: " + i12(1),
    };
    EXPECT_EQ(lines, expected);
  }
  {
    // Switched on inside the block: the trace starts at the placement block.
    DredgeCase e("trace_inside");
    e.q.write("dredge_module_diagnostics.txt", "from an earlier run\n");
    e.read(operation({}, {{}}, {"OUTPUT_DREDGE_DIAGNOSTICS ON"}));
    const auto l2 = zeb::test::read_lines(e.q.path("dredge_module_diagnostics.txt"));
    // Exactly the three lines of the one placement block: the operation was counted before the
    // card switched the trace on, and the earlier run's text is gone.
    ASSERT_EQ(l2.size(), 3u);
    EXPECT_EQ(l2[0], " IN placement block num areas = " + i12(0));
  }
  {
    // Diagnostics off: the old trace is removed and none is written.
    DredgeCase f("trace_off");
    f.q.write("dredge_module_diagnostics.txt", "from an earlier run\n");
    f.read(operation({}, {{}}));
    EXPECT_FALSE(file_exists(f.q.path("dredge_module_diagnostics.txt")));
  }
}
