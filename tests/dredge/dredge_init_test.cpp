// Dredge set-up on the 5 x 4 block with small KOVA and text area datasets:
// the cells selected and their order, the limit depths, plan areas and unit
// conversions, the report headers, and the inputs that stop the set-up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dredge/dredge_fixture.h"
#include "utilities/text_tools.h"

using namespace zeb;
using zeb::test::block_id;
using zeb::test::DredgeCase;
using zeb::test::joined;
using zeb::test::kBlockFull;
using zeb::test::operation;

namespace {

// Depth of block cell (i, j) [m].
float block_depth(int id) {
  // Inverts block_id: the column is the remainder of id - 1 by 5 and the row its quotient. Id 12
  // gives i = 2, j = 3 and so a depth of 2 + 0.5 + 1.5 = 4 m, the figure the placement limits
  // below are built on.
  const int i = (id - 1) % 5 + 1, j = (id - 1) / 5 + 1;
  return 2.0f + 0.25f * static_cast<float>(i) + 0.5f * static_cast<float>(j);
}
// Centre of block cell id [m].
float cx(int id) { return 10.0f * static_cast<float>((id - 1) % 5 + 1) - 5.0f; }
// Rows are 10 m apart like the columns, so cell 12 (column 2, row 3) has its centre at (15, 25).
float cy(int id) { return 10.0f * static_cast<float>((id - 1) / 5 + 1) - 5.0f; }

// Active id of a full-grid id of the block (land: 8 and 20).
int act(int id) { return id < 8 ? id : id < 20 ? id - 1 : 0; }

// Builds the card lines of one placement block, the AREA card first and then the extra cards in
// the order given. operation() adds the indent and the PLACEMENT_BEGIN/END pair. The file string
// goes into the card unchanged, so it may also carry a quoted dataset path after the name.
std::vector<std::string> area(const std::string& file, const std::vector<std::string>& more = {}) {
  std::vector<std::string> l = {"AREA " + file};
  l.insert(l.end(), more.begin(), more.end());
  return l;
}

}  // namespace

// Two set-ups with separate directories: one names a start cell and expects the list sorted by
// distance from it, the other gives no start cards and expects cell order.
TEST(DredgeInit, SourceCellsByDistanceFromTheStartCell) {
  {
    DredgeCase d("source_order");
    // Source values 1 + id/100 (so a depth tells its cell); cell 8 is land.
    std::vector<float> v(kBlockFull, 0.0f);
    // Twelve ids are marked, land cell 8 among them, which is why 11 are expected below. Cell 12
    // carries 1.12 and cell 7 carries 1.07, so a depth that did not move with its cell during the
    // sort would show up.
    for (int id : {1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 17}) v[static_cast<std::size_t>(id - 1)] = 1.0f + id / 100.0f;
    d.kova_dataset("src.h5", "Datasets/Dredge", v);
    d.text_dataset("pa.txt", DredgeCase::marks({16, 17}, 1.0f));
    std::vector<std::string> log;
    // The lambda covers the card pass and the set-up, so the captured lines include the warning
    // about the land cell that is looked up at the end of this block.
    log = d.q.new_log_lines([&] {
      d.setup(operation({"DEPTH_DATASET src.h5 \"Datasets/Dredge\"", "START_METHOD \"SPECIFIED CELL\"", "START_CELL 12"},
                        {area("pa.txt", {"DEPTH_LIMIT 3"})}));
    });
    const auto& op = d.op(1);
    ASSERT_EQ(op.nsrc, 11) << "12 cells marked, the land cell left out";
    EXPECT_EQ(op.start_cell_full, 12);
    // The operation keeps both numberings of the start cell. Land cell 8 comes before 12 in the
    // full grid, so the active id is 11.
    EXPECT_EQ(op.start_cell, act(12));
    EXPECT_EQ(op.src_cell(1), act(12)) << "the start cell comes first";
    float last = 0.0f;
    // Walks the sorted list and requires that the distance never falls. Cells 7, 11, 13 and 17 all
    // lie 10 m from cell 12; their order among themselves is left open, and the 1e-4 m slack
    // absorbs float rounding. Positions are compared through the full-grid id because cx and cy
    // take that numbering.
    for (int n = 1; n <= op.nsrc; ++n) {
      const int id = d.m.geo.mapact2full(op.src_cell(n));
      const float dist = std::hypot(cx(id) - cx(12), cy(id) - cy(12));
      EXPECT_GE(dist, last - 1e-4f) << "position " << n;
      last = dist;
      EXPECT_FLOAT_EQ(op.src_depth(n), 1.0f + id / 100.0f) << "the depth follows its cell, position " << n;
    }
    // The warning is one heading followed by its detail lines, so the file, path and count are
    // checked at fixed offsets from it. The assertion on the index has to come first, as a heading
    // that was not found would make those offsets meaningless.
    const int at = zeb::test::find_line(log, " WARNING: Dataset cells without an active cell are left out of the dredge area");
    ASSERT_GE(at, 0);
    EXPECT_EQ(log[static_cast<std::size_t>(at + 1)], "   File: " + d.q.path("src.h5"));
    EXPECT_EQ(log[static_cast<std::size_t>(at + 2)], "   Path: Datasets/Dredge");
    EXPECT_EQ(log[static_cast<std::size_t>(at + 3)], "   Cells left out: 1");
  }
  {
    // SHALLOW keeps cell order.
    DredgeCase e("source_shallow");
    // The ids are given out of order on purpose of the check: marks() places each value at its own
    // position in the dataset, so the file is in grid order and the list must come out as 2, 9,
    // 13.
    e.text_dataset("src.txt", DredgeCase::marks({13, 2, 9}, 2.0f));
    e.text_dataset("pa.txt", DredgeCase::marks({16}, 1.0f));
    e.setup(operation({"DEPTH_DATASET src.txt"}, {area("pa.txt")}));
    ASSERT_EQ(e.op(1).nsrc, 3);
    EXPECT_EQ((std::vector<int>{e.op(1).src_cell(1), e.op(1).src_cell(2), e.op(1).src_cell(3)}),
              (std::vector<int>{act(2), act(9), act(13)}));
  }
}

// Six areas share one operation. The first four use the same 4 m deep cell with different limit
// cards, the fifth tests the sort from a start cell, and the sixth the plan area and an upper-case
// file extension.
TEST(DredgeInit, PlacementLimitsAreasAndOrder) {
  DredgeCase d("placement");
  d.text_dataset("src.txt", DredgeCase::marks({1}, 5.0f));
  d.text_dataset("cell12.txt", DredgeCase::marks({12}, 1.0f));  // 4 m deep
  d.text_dataset("row1.txt", DredgeCase::marks({1, 2, 3, 4, 5}, 1.0f));
  // The value 0.5 merely has to be above the selection threshold; it marks the cells and does not
  // scale their area.
  d.text_dataset("pair.TXT", DredgeCase::marks({16, 17}, 0.5f));
  d.setup(operation({"DEPTH_DATASET src.txt"},
                    {area("cell12.txt", {"DEPTH_LIMIT 3"}), area("cell12.txt", {"THICKNESS_LIMIT 0.5"}),
                     area("cell12.txt", {"DEPTH_LIMIT 3", "THICKNESS_LIMIT 0.5"}), area("cell12.txt"),
                     area("row1.txt", {"PLACEMENT_METHOD CELL", "START_CELL 3", "THICKNESS_LIMIT 0.25"}),
                     area("pair.TXT")}));
  // The expected limits below are written for a 4 m bed, so the test stops here if the depth
  // formula no longer gives that.
  ASSERT_FLOAT_EQ(block_depth(12), 4.0f);
  // In order: DEPTH_LIMIT 3 alone gives 3.0; a thickness of 0.5 on the 4 m bed gives 4 - 0.5 =
  // 3.5; both cards together give 3.0, the shallower of the two; with neither card the stored
  // limit is 1003, which is 999 more than the bed depth.
  const float expected[] = {3.0f, 3.5f, 3.0f, 1003.0f};
  for (int j = 1; j <= 4; ++j) {
    ASSERT_EQ(d.area(1, j).pa_ncells, 1);
    EXPECT_FLOAT_EQ(d.area(1, j).pa_limit(1), expected[j - 1]) << "area " << j;
  }
  // Start cell 3 of row 1: distances 20 10 0 10 20; the sort leaves the ties
  // as 3, 2, 4, 1, 5.  The limit follows its cell.
  const auto& row = d.area(1, 5);
  ASSERT_EQ(row.pa_ncells, 5);
  // The card gives the start cell as a full-grid id, while the area stores the active id. Both are
  // 3 here, since no land comes before cell 3.
  EXPECT_EQ(row.pa_start_cell, act(3));
  EXPECT_EQ(row.pa_ipos, 1);
  const int order[] = {3, 2, 4, 1, 5};
  for (int n = 1; n <= 5; ++n) {
    EXPECT_EQ(row.pa_cell(n), act(order[n - 1])) << "position " << n;
    // The thickness is taken from each cell's own depth: cell 3 is 3.25 m deep and gets 3.0, cell
    // 1 is 2.75 m deep and gets 2.5. Limits left in the unsorted order would put 2.5 at position
    // 1.
    EXPECT_FLOAT_EQ(row.pa_limit(n), block_depth(order[n - 1]) - 0.25f) << "position " << n;
  }
  // Plan area is the sum of whole cells of 10 m by 10 m: two cells make 200 m^2, and the five
  // cells of row 1 make 500 m^2.
  EXPECT_FLOAT_EQ(d.area(1, 6).pa_area, 200.0f);
  EXPECT_FLOAT_EQ(d.area(1, 5).pa_area, 500.0f);
  EXPECT_FLOAT_EQ(d.area(1, 6).pa_tot_placed, 0.0f);
  // One work array serves all the lists, so its length must cover the longest. That is the five
  // cells of row 1; the other lists here have one or two.
  EXPECT_EQ(d.m.dredge.dredge_dz_work.size(), 5u) << "the largest cell list";
}

// Set-up turns the card values into seconds: the rate is divided by 86400, the seconds in a day,
// and the interval in minutes is multiplied by 60. The cases without an interval card expect 300
// s. A rate of 0 is accepted and stays 0.
TEST(DredgeInit, UnitsAndStartBed) {
  struct Case {
    std::vector<std::string> cards;
    float rate, interval;
  } cases[] = {
      {{"DREDGE_RATE 86400"}, 1.0f, 300.0f},
      {{"DREDGE_RATE 86.4"}, 0.001f, 300.0f},
      {{"DREDGE_RATE 0"}, 0.0f, 300.0f},
  };
  for (const auto& c : cases) {
    DredgeCase d("units");
    d.text_dataset("src.txt", DredgeCase::marks({4}, 5.0f));
    // The case table is const, so the cards are copied before the dataset card is added.
    auto source = c.cards;
    source.push_back("DEPTH_DATASET src.txt");
    d.setup(operation(source));
    EXPECT_FLOAT_EQ(d.op(1).dredge_rate, c.rate);
    EXPECT_FLOAT_EQ(d.m.dredge.dredge_interval, c.interval);
    // Nothing has allocated zb0 in these cases, so set-up has to create it as a full copy of the
    // bed; the whole arrays are compared.
    EXPECT_EQ(d.m.geo.zb0.storage(), d.m.geo.zb.storage()) << "zb0 is the bed at set-up";
  }
  DredgeCase d("interval");
  d.text_dataset("src.txt", DredgeCase::marks({4}, 5.0f));
  // The steps of setup() are written out here because zb0 must be filled between building the
  // block, which sets ncellsD, and DREDGE_INIT. The interval card stands outside the operation
  // block, as it applies to the whole dredge module.
  d.read(joined({{"DREDGE_UPDATE_INTERVAL 2 hr"}, operation({"DEPTH_DATASET src.txt"})}));
  testgrids::cartesian_block(d.m);
  d.m.geo.zb0.allocate(d.m.geo.ncellsD);
  // No bed of the block is as deep as 7 m (the depth formula reaches at most 5.25 m), so a value
  // overwritten from the bed could not pass for the kept one.
  d.m.geo.zb0.fill(-7.0f);
  DREDGE_INIT(d.m);
  EXPECT_FLOAT_EQ(d.m.dredge.dredge_interval, 7200.0f);
  EXPECT_FLOAT_EQ(d.m.dredge.dredge_interval_min, 120.0f) << "the card value stays";
  EXPECT_FLOAT_EQ(d.m.geo.zb0(1), -7.0f) << "an existing zb0 is kept";
}

// Selection is strict: a value equal to 1.0e-20 does not select its cell, and the next float above
// it does. The same limit must hold for text and KOVA files. A negative value selects nothing, so
// the magnitude is not what counts.
TEST(DredgeInit, SelectionThreshold) {
  const float above = std::nextafter(1.0e-20f, 1.0f);
  struct Case {
    std::string file;
    float value;
    bool selects;
  } cases[] = {{"src.txt", 1.0e-20f, false}, {"src.txt", above, true},   {"src.h5", 1.0e-20f, false},
               {"src.h5", above, true},      {"src.h5", -3.0f, false},  {"src.h5", std::nanf(""), false}};
  for (const auto& c : cases) {
    DredgeCase d("threshold");
    std::vector<float> v = DredgeCase::marks({6}, c.value);
    if (c.file == "src.txt") d.text_dataset(c.file, v);
    else d.kova_dataset(c.file, "D", v);
    // The path D is appended for both kinds of file, so the text cases also show that a path after
    // a text file name does not stop the run.
    const auto lines = operation({"DEPTH_DATASET " + c.file + " D"});
    if (c.selects) {
      d.setup(lines);
      // With one cell marked, a count other than 1 ends the test before src_cell(1) is read.
      ASSERT_EQ(d.op(1).nsrc, 1) << c.file << " " << c.value;
      EXPECT_EQ(d.op(1).src_cell(1), act(6));
    } else {
      const auto err = d.setup_stop(lines);
      ASSERT_FALSE(err.empty()) << c.file << " " << c.value;
      // A value that is not a number is refused as such, before any selection.
      const char* want = std::isnan(c.value) ? " ERROR: Dataset value is not a finite number"
                                             : " ERROR: No cells specified in Dredge dataset";
      EXPECT_EQ(err[0], want) << c.file << " " << c.value;
    }
  }
}

// Each case has one faulty input and lists the start of each log line expected. For the
// percentages, a missing share names area 2, a share of 120 is refused at area 1, and 60 + 30 +
// 10.01 = 100.01 is refused at area 3, where the running sum first passes 100. The start cells 8
// and 20 are land and 21 is beyond the 20 cells of the block.
TEST(DredgeInit, InputsThatStopTheSetUp) {
  struct Case {
    std::string name;
    std::vector<std::string> lines;
    std::vector<std::string> expected;  // the error's lines as logged (prefix of each)
  } cases[] = {
      {"no_dataset", operation({}),
       {" ERROR: The source area of a dredge operation has no cells: its DREDGE_BEGIN block gives no DEPTH_DATASET",
        "   Dredge operation 1: "}},
      {"no_source_cells", operation({"DEPTH_DATASET zero.txt"}), {" ERROR: No cells specified in Dredge dataset"}},
      {"no_placement_cells", operation({"DEPTH_DATASET src.txt"}, {area("pa.txt"), area("zero.txt")}),
       {" ERROR: No cells specified in Placement dataset"}},
      {"extension", operation({"DEPTH_DATASET src.dat"}),
       {" ERROR: Unsupported dredge dataset file: ", "   An area dataset must be"}},
      {"kova_path", operation({"DEPTH_DATASET src.h5 \"Datasets/Other\""}),
       {" ERROR: Could not open dataset from", "   File: ", "   Path: Datasets/Other"}},
      {"kova_size", operation({"DEPTH_DATASET short.h5 D"}),
       {" ERROR: Dataset does not match the grid:", "   File: ", "   Path: D", "   Values per time step: 10"}},
      {"not_kova", operation({"DEPTH_DATASET text.h5 D"}), {" ERROR: Could not open KOVA file", "   File: "}},
      {"start_on_land", operation({"DEPTH_DATASET src.txt", "START_METHOD CELL", "START_CELL 8"}),
       {" ERROR: Problem mapping cell from full grid to active", "   Cell:            8",
        "   Check all cell references including cell strings and structures."}},
      {"start_outside", operation({"DEPTH_DATASET src.txt", "START_METHOD CELL", "START_CELL 21"}),
       {" ERROR: Problem mapping cell from full grid to active", "   Cell:           21"}},
      {"area_start_on_land",
       operation({"DEPTH_DATASET src.txt"}, {area("pa.txt", {"PLACEMENT_METHOD CELL", "START_CELL 20"})}),
       {" ERROR: Problem mapping cell from full grid to active", "   Cell:           20"}},
      {"percent_missing",
       operation({"DEPTH_DATASET src.txt", "DISTRIBUTION PERCENT"},
                 {area("pa.txt", {"DISTRIBUTION_PERCENTAGE 40"}), area("pa.txt")}, {"NAME West"}),
       {" ERROR: Invalid distribution percentage of a placement area", "   Dredge operation 1: West",
        "   Placement area 2", "   DISTRIBUTION_PERCENTAGE is not given."}},
      {"percent_range",
       operation({"DEPTH_DATASET src.txt", "DISTRIBUTION PERCENT"},
                 {area("pa.txt", {"DISTRIBUTION_PERCENTAGE 120"}), area("pa.txt", {"DISTRIBUTION_PERCENTAGE 0"})}),
       {" ERROR: Invalid distribution percentage of a placement area", "   Dredge operation 1: no_name",
        "   Placement area 1", "   DISTRIBUTION_PERCENTAGE is 120.000; it must be 0 to 100."}},
      {"percent_sum",
       operation({"DEPTH_DATASET src.txt", "DISTRIBUTION PERCENT"},
                 {area("pa.txt", {"DISTRIBUTION_PERCENTAGE 60"}), area("pa.txt", {"DISTRIBUTION_PERCENTAGE 30"}),
                  area("pa.txt", {"DISTRIBUTION_PERCENTAGE 10.01"})}),
       {" ERROR: Distribution percentages of the placement areas add up to more than 100",
        "   Dredge operation 1: no_name", "   Placement area 3 brings the sum to 100.010"}},
  };
  // Every case gets the same set of files, so what stops it is decided by its cards alone.
  for (const auto& c : cases) {
    DredgeCase d("stop_" + c.name);
    d.text_dataset("src.txt", DredgeCase::marks({4}, 5.0f));
    d.text_dataset("pa.txt", DredgeCase::marks({16}, 1.0f));
    // The size fits the block and all values are zero, so this file gets past the size check and
    // fails at the selection.
    d.text_dataset("zero.txt", std::vector<float>(kBlockFull, 0.0f));
    // The content is the same as that of src.txt; the extension alone causes the refusal.
    d.text_dataset("src.dat", DredgeCase::marks({4}, 5.0f));
    // The file is valid and holds its data at D, so the case that asks for Datasets/Other fails on
    // the path and not on opening the file.
    d.kova_dataset("src.h5", "D", DredgeCase::marks({4}, 5.0f));
    // Ten values against the 20 full-grid cells give the size mismatch.
    d.kova_dataset("short.h5", "D", std::vector<float>(10, 5.0f));
    d.q.write("text.h5", "not a KOVA file\n");
    const auto err = d.setup_stop(c.lines);
    // The loop below indexes err by the expected lines, so there must be at least as many. Further
    // lines in the log are allowed.
    ASSERT_GE(err.size(), c.expected.size()) << c.name;
    // Comparing prefixes leaves out the parts that depend on the run, such as the directory in a
    // file name.
    for (std::size_t k = 0; k < c.expected.size(); ++k)
      EXPECT_EQ(err[k].substr(0, c.expected[k].size()), c.expected[k]) << c.name << " line " << k << ": " << err[k];
  }
}

TEST(DredgeInit, PercentagesThatFit) {
  // Two areas summing to 100 within 0.001, and a single area, which needs no share.
  DredgeCase d("percent_ok");
  d.text_dataset("src.txt", DredgeCase::marks({4}, 5.0f));
  d.text_dataset("pa.txt", DredgeCase::marks({16}, 1.0f));
  // The shares add up to 66.6667 + 33.3338 = 100.0005, which is over 100 but inside the tolerance;
  // compare the sum of 100.01 that is refused above. The second operation asks for PERCENT without
  // giving its single area a share.
  d.setup(joined({operation({"DEPTH_DATASET src.txt", "DISTRIBUTION PERCENT"},
                            {area("pa.txt", {"DISTRIBUTION_PERCENTAGE 66.6667"}),
                             area("pa.txt", {"DISTRIBUTION_PERCENTAGE 33.3338"})}),
                  operation({"DEPTH_DATASET src.txt", "DISTRIBUTION PERCENT"}, {area("pa.txt")})}));
  EXPECT_EQ(d.op(1).npa, 2);
  EXPECT_EQ(d.op(2).npa, 1);
}

TEST(DredgeInit, AreaFilesInAnyLetterCaseAndFileNotFound) {
  {
    DredgeCase d("case");
    // The extension decides how a file is read, so .H5 and .Txt must be recognised like .h5 and
    // .txt, while the name itself has to be used with its letters unchanged to find the file.
    d.kova_dataset("SRC.H5", "D", DredgeCase::marks({4, 5}, 5.0f));
    d.text_dataset("PA.Txt", DredgeCase::marks({16}, 1.0f));
    d.setup(operation({"DEPTH_DATASET SRC.H5 D"}, {area("PA.Txt")}));
    EXPECT_EQ(d.op(1).nsrc, 2);
    EXPECT_EQ(d.area(1, 1).pa_ncells, 1);
  }
  {
    // A file removed after the cards were read.
    DredgeCase e("gone");
    e.text_dataset("src.txt", DredgeCase::marks({4}, 5.0f));
    // The card pass, the grid and the set-up are run separately so that the file can disappear
    // between them. Just DREDGE_INIT runs inside stop_lines, which ties the error to the set-up
    // opening the dataset.
    e.read(operation({"DEPTH_DATASET src.txt"}));
    testgrids::cartesian_block(e.m);
    std::remove(e.q.path("src.txt").c_str());
    const auto err = e.q.stop_lines([&] { DREDGE_INIT(e.m); });
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err[0], " ERROR: File not found: " + e.q.path("src.txt"));
  }
}

TEST(DredgeInit, ReportFiles) {
  const std::string base =
      "Time, Dredged Vol., Placed Vol., Excess Vol., Tot. Dredge Vol., Total Placed Vol., Total Excess Vol., "
      "Dredge Vol. Remaining, Vol. in Source Area";
  // Pins the length of the expected text, so that a slip in the string pieces above is caught here
  // and not taken for a fault in the header.
  ASSERT_EQ(base.size(), 144u);
  EXPECT_EQ(dredge_report_header(0), base);
  EXPECT_EQ(dredge_report_header(1), base);
  EXPECT_EQ(dredge_report_header(2), base + ",VolPA_1,TotVolPA_1,VolPA_2,TotVolPA_2");
  // Twelve areas show that numbers of two digits are written in full; the last pair of columns is
  // 9 + 12 = 21 characters long.
  const std::string twelve = dredge_report_header(12);
  EXPECT_EQ(twelve.substr(twelve.size() - 21), ",VolPA_12,TotVolPA_12");

  {
    DredgeCase d("reports");
    d.text_dataset("src.txt", DredgeCase::marks({4}, 5.0f));
    d.text_dataset("pa.txt", DredgeCase::marks({16}, 1.0f));
    // An old file with two lines of its own: comparing the whole content afterwards shows that
    // nothing of it is left.
    d.q.write("DredgeDetailsOpNum_2.csv", "an old report\nwith two lines\n");
    // One operation with a single area and one with two, so both forms of the header are written
    // in the same set-up.
    d.setup(joined({{"OUTPUT_DREDGE_DIAGNOSTICS ON"}, operation({"DEPTH_DATASET src.txt"}, {area("pa.txt")}),
                    operation({"DEPTH_DATASET src.txt"}, {area("pa.txt"), area("pa.txt")})}));
    // The report is read while the model still holds it open, so the header must already have been
    // flushed to disk. Set-up writes the header and no rows.
    EXPECT_EQ(zeb::test::read_file(d.q.path("DredgeDetailsOpNum_1.csv")), base + "\n");
    EXPECT_EQ(zeb::test::read_file(d.q.path("DredgeDetailsOpNum_2.csv")),
              base + ",VolPA_1,TotVolPA_1,VolPA_2,TotVolPA_2\n")
        << "an old report is overwritten";
    ASSERT_EQ(d.m.dredge.dredge_csv_file.size(), 2u);
    EXPECT_NE(d.m.dredge.dredge_csv_file[1], nullptr) << "the report stays open for the update cycle";
    // The set-up's trace follows the card pass's.
    const auto trace = zeb::test::read_lines(d.q.path("dredge_module_diagnostics.txt"));
    EXPECT_GE(zeb::test::find_line(trace, " k = "), zeb::test::find_line(trace, " num ar set to:"));
  }
  {
    // Without the diagnostics card neither the report nor the trace may be created; the separate
    // case gives this check a directory of its own.
    DredgeCase e("no_reports");
    e.text_dataset("src.txt", DredgeCase::marks({4}, 5.0f));
    e.setup(operation({"DEPTH_DATASET src.txt"}));
    EXPECT_FALSE(file_exists(e.q.path("DredgeDetailsOpNum_1.csv")));
    EXPECT_FALSE(file_exists(e.q.path("dredge_module_diagnostics.txt")));
  }
}

// The trace of a KOVA source and placement area: after each of the open,
// group and read calls the line with its status, which is not negative when
// the dataset was read; a text dataset has no such lines.
TEST(DredgeInit, TraceGivesTheStatusOfEveryKovaCall) {
  DredgeCase d("trace_kova");
  d.kova_dataset("src.h5", "Datasets/Dredge", DredgeCase::marks({4, 5}, 5.0f));
  d.kova_dataset("pa.h5", "Datasets/Place", DredgeCase::marks({16}, 1.0f));
  d.text_dataset("pa.txt", DredgeCase::marks({17}, 1.0f));
  d.setup(joined({{"OUTPUT_DREDGE_DIAGNOSTICS ON"},
                  operation({"DEPTH_DATASET src.h5 \"Datasets/Dredge\""}, {area("pa.h5 \"Datasets/Place\"")}),
                  operation({"DEPTH_DATASET src.h5 \"Datasets/Dredge\""}, {area("pa.txt")})}));
  ASSERT_EQ(d.op(1).nsrc, 2);
  const auto trace = zeb::test::read_lines(d.q.path("dredge_module_diagnostics.txt"));
  // The status at the end of a trace line that begins with text, from line `from` on.
  auto status = [&](const std::string& text, int& from) {
    // The position found is handed back through `from`, so the next search starts there.
    // Successive calls thus check the order of the trace lines as well as their presence.
    from = zeb::test::find_line(trace, text, from);
    EXPECT_GE(from, 0) << text;
    // Returning a negative status makes the caller's check fail too, and avoids indexing the trace
    // with -1.
    if (from < 0) return -999;
    const std::string& l = trace[static_cast<std::size_t>(from)];
    // The status is cut out by the length of the text, which is right just when the line begins
    // with it.
    EXPECT_EQ(l.rfind(text, 0), 0u) << l;
    return std::stoi(l.substr(text.size()));
  };
  // Begins at the first operation's line, so the card pass's part of the trace is skipped.
  int at = zeb::test::find_line(trace, " k = ");
  for (const char* label : {"dredge", "placement"}) {
    for (const char* call : {" data file number = ", " data path number = ", " data read error  = "}) {
      const std::string text = std::string(" Internal ") + label + call;
      EXPECT_GE(status(text, at), 0) << text;
    }
  }
  // The second operation: its KOVA source is traced, its text area is not.
  const int second = zeb::test::find_line(trace, " k = ", at);
  // The search for the second operation started from the last placement line of the first one, so
  // this is a later line and the checks below cannot match the first operation's entries.
  ASSERT_GE(second, 0);
  EXPECT_GE(zeb::test::find_line(trace, " Internal dredge data read error  = ", second), 0);
  EXPECT_EQ(zeb::test::find_line(trace, " Internal placement data", second), -1);
}

TEST(DredgeInit, MeshPlanAreaIsTheCellArea) {
  DredgeCase d("mesh");
  // The cards name these files before the mesh exists, and the number of values depends on the
  // mesh. Empty files hold the names until the real datasets are written over them, which must
  // happen before DREDGE_INIT reads them.
  d.q.write("src.txt", "");
  d.q.write("pa.txt", "");
  d.read(operation({"DEPTH_DATASET src.txt"}, {area("pa.txt")}));
  testgrids::mixed_mesh(d.m);
  // Node values; a cell takes the mean of its nodes, so equal values at
  // every node select every cell.
  const auto nodes = static_cast<std::size_t>(d.m.geo.ncellsfull);
  d.text_dataset("src.txt", std::vector<float>(nodes, 2.0f));
  d.text_dataset("pa.txt", std::vector<float>(nodes, 1.0f));
  DREDGE_INIT(d.m);
  // All cells are selected, so the plan area of the placement must equal the area of the whole
  // mesh, triangles and quadrilaterals alike being counted by their own cell area.
  EXPECT_EQ(d.op(1).nsrc, d.m.geo.ncells);
  EXPECT_NEAR(d.area(1, 1).pa_area, testgrids::kMixedMeshArea, 1e-3);
}
