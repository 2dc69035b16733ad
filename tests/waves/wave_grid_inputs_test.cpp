// The depth grid, water level, reflection fields and structures of a wave
// run, read from small fixtures whose values encode their cell: 100 i + j.
#include <gtest/gtest.h>

#include <filesystem>

#include "waves/wave_case_fixture.h"
#include "waves/wave_depth.h"
#include "waves/wave_fields.h"
#include "waves/wave_structures.h"

namespace zeb::test {
namespace {

// Writes small text inputs into the working directory, runs the wave readers on them and compares
// the filled arrays, switches and printed messages with values worked out by hand. Depths come
// first in each test, since the structure and field readers work on a grid that is already sized
// and filled. The water-level file is read along with the depths, so a test that wants levels
// writes eta.in before the depth call. Good inputs go mostly through the read helpers, refused
// ones must throw RunStopped, and both leave the captured screen text in one shared string for
// later checks.
class GridInputsTest : public WaveCase {
 protected:
  // Names eta.in whether or not the test has written it; without levels the depths stay as given.
  // A failed ASSERT here returns from this helper only, so the calling test carries on with its
  // own checks.
  void read_depth(const std::string& text) {
    put("dep.in", text);
    w().depfile = "dep.in";
    w().etafile = "eta.in";
    ASSERT_TRUE(w().units.depth.open("dep.in"));
    ::testing::internal::CaptureStdout();
    wave_read_depth(m(), WaveCopy::inline_copy);
    screen_ = ::testing::internal::GetCapturedStdout();
  }
  // Needs read_depth first: structures edit the total depth it has filled. The file is opened and
  // read under one capture, so messages of both steps end up in screen_.
  void read_structures(const std::string& text) {
    put("struct.dat", text);
    w().strucfile = "struct.dat";
    ::testing::internal::CaptureStdout();
    wave_open_structures(m());
    wave_read_structures(m(), WaveCopy::inline_copy);
    screen_ = ::testing::internal::GetCapturedStdout();
  }
  // A depth file the reader refuses: the screen of the stop.
  const std::string& refused(const std::string& text) {
    put("dep.in", text);
    EXPECT_TRUE(w().units.depth.open("dep.in"));
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(wave_read_depth(m(), WaveCopy::inline_copy), RunStopped) << text;
    screen_ = ::testing::internal::GetCapturedStdout();
    // The reference is to the shared member, so the next refused or read call overwrites the text;
    // callers search it at once.
    return screen_;
  }
  std::string screen_;
};

// Rows are listed from the highest j down: the first four values are row 3 and the last line is
// row 1. The split row 2 shows that values are counted, not lines.
TEST_F(GridInputsTest, DepthCellsLandWhereTheirValuesSay) {
  // Row j = 2 is written over two lines.
  read_depth("4 3 10.0\n103 203 303 403\n102 202\n302 402\n101 201 301 401\n");
  // These two must hold before the loops below index up to cell (4, 3), hence ASSERT rather than
  // EXPECT.
  ASSERT_EQ(w().niw, 4);
  ASSERT_EQ(w().njw, 3);
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 4; ++i) {
      EXPECT_EQ(w().dtot(i, j), 100.0f * i + j) << "cell " << i << "," << j;
      EXPECT_EQ(w().depw(i, j), 100.0f * i + j);
    }
  EXPECT_EQ(w().dmax, 103.0f) << "column 1 only";
  EXPECT_EQ(w().dmin, 101.0f);
  // Unlike dmax, this maximum covers the whole grid: 403 is cell (4, 3), while column 1 reaches
  // 103 only.
  EXPECT_EQ(w().dmaxw, 403.0f);
  EXPECT_EQ(w().hcalm, 0.05f);
  EXPECT_EQ(w().dxw[3], 10.0f);
  EXPECT_EQ(w().dyw[2], 10.0f) << "square cells";
  EXPECT_EQ(w().xlenw, 40.0f);
  EXPECT_EQ(w().ylenw, 30.0f);
}

TEST_F(GridInputsTest, DepthBoundsAndDryCells) {
  read_depth("3 3 5.0 7.5\n1 1 1\n1 1 1\n-25 0.005 0.01\n");
  EXPECT_EQ(w().dtot(1, 1), -20.0f);
  EXPECT_EQ(w().dtot(2, 1), 0.005f) << "wetting and drying on";
  EXPECT_EQ(w().dmin, -25.0f) << "column 1 before the bound";
  EXPECT_EQ(w().hcalm, 0.001f);
  // A fourth header number other than 0 or 999 is the row height itself, so dy is 7.5 here while
  // dx stays 5.
  EXPECT_EQ(w().dyw[0], 7.5f);
  EXPECT_NE(screen_.find("Constant dy="), std::string::npos) << screen_;
  // The value 1 switches wetting and drying off. It has to be set before the second read, because
  // the land limit is applied while the depths are read.
  w().iwetopt = 1;
  read_depth("3 3 5.0 7.5\n1 1 1\n1 1 1\n-25 0.005 0.01\n");
  EXPECT_EQ(w().dtot(1, 1), -10.0f) << "with wetting and drying off every depth below 0.01 m is land";
  EXPECT_EQ(w().dtot(2, 1), -10.0f);
  EXPECT_EQ(w().dtot(3, 1), 0.01f);
}

// A dy of 999 announces two lists after the depths, first a width for each column, then a height
// for each row. Their sums give the grid lengths: 4 + 6 + 5 = 15 and 8 + 9 + 3 = 20.
TEST_F(GridInputsTest, VariableWidthsAndTheirFallback) {
  read_depth("3 3 10.0 999\n1 2 3\n4 5 6\n7 8 9\n4 6 5\n8 9 3\n");
  EXPECT_EQ(w().dxw[0], 4.0f);
  EXPECT_EQ(w().dxw[1], 6.0f);
  EXPECT_EQ(w().dyw[1], 9.0f);
  EXPECT_EQ(w().xlenw, 15.0f);
  EXPECT_EQ(w().ylenw, 20.0f);
  read_depth("3 3 10.0 999\n1 2 3\n4 5 6\n7 8 9\n4\n");
  EXPECT_EQ(w().dxw[1], 10.0f) << "a short width list gives square cells";
  EXPECT_NE(screen_.find("*** Incomplete dx dy arrays ***"), std::string::npos) << screen_;
}

// Four ways to fail: a word for the column count, zero columns, a last row with one of its three
// values, and a column count far beyond the data.
TEST_F(GridInputsTest, UnreadableHeaderAndShortRowsStop) {
  // The last: a header whose grid the file cannot hold is refused before
  // any storage is sized for it.
  for (const char* text : {"four 3 10\n1 2 3 4\n", "0 3 10\n", "3 3 10\n1 2 3\n4 5 6\n7\n", "2000000000 5 10\n1 2 3\n"})
    EXPECT_NE(refused(text).find("File: dep.in"), std::string::npos) << screen_;
}

// Depth files that would shift, cut or blow up the grid stop the run naming
// the file, the line and what is wrong.
TEST_F(GridInputsTest, DepthFilesThatCannotBeMeantStop) {
  struct Bad {
    const char* label;
    const char* text;
    std::vector<std::string> expected;
  };
  const std::vector<Bad> cases = {
      {"a header of one column fewer than the rows hold", "3 3 10\n1 2 3 4\n5 6 7 8\n9 1 2 3\n",
       {"row 3 holds more than its 3 values; found after them: 4", "Line: 2"}},
      {"rows after the last", "3 3 10\n1 2 3\n4 5 6\n7 8 9\n1 1 1\n", {"text after the last row of depths: 1 1 1"}},
      {"the header twice", "3 3 10\n3 3 10\n1 2 3 4 5 6 7 8 9\n", {"the header line is given twice: 3 3 10"}},
      {"a slash in a row", "3 3 10\n1 2 3\n4 / 6\n7 8 9\n", {"a slash ends row 2 after 1 of its values", "Line: 3"}},
      {"an empty item in a row", "3 3 10\n1 2 3\n4,,6 5\n7 8 9\n", {"an empty item (two commas) in row 2"}},
      {"a depth of 1e6 m", "3 3 10\n1 2 3\n4 1e6 6\n7 8 9\n",
       {"the depth of column 2 of row 2 lies beyond +-1e5 m: 1e+06"}},
      {"a depth of -2e5 m", "3 3 10\n1 2 3\n4 5 6\n-2e5 8 9\n", {"lies beyond +-1e5 m: -200000"}},
      {"a cell width of 1e30 m", "3 3 1e30\n3*1\n3*1\n3*1\n", {"the cell width lies beyond 0.001 to 1e5 m: 1e+30"}},
      {"a cell width of 1e-30 m", "3 3 1e-30\n3*1\n3*1\n3*1\n", {"the cell width lies beyond 0.001 to 1e5 m: 1e-30"}},
      {"a row height of -5 m", "3 3 10 -5\n3*1\n3*1\n3*1\n", {"the row height (dy: 0 square cells, 999 width lists"}},
      {"a column width of 1e30 m", "3 3 10 999\n3*1\n3*1\n3*1\n4 1e30 5\n8 9 3\n",
       {"the column widths: width 2 lies beyond 0.001 to 1e5 m: 1e+30"}},
      {"a row height of 0", "3 3 10 999\n3*1\n3*1\n3*1\n4 6 5\n8 0 3\n", {"the row heights: width 2 lies beyond 0.001"}},
      {"a word in the widths", "3 3 10 999\n3*1\n3*1\n3*1\n4 six 5\n8 9 3\n",
       {"a value of the column widths is not a number: six"}},
      {"a repeat reaching past its row", "3 3 10\n9*1\n", {"a repeat count in row 3 is 0 or reaches past its 3 values: 9*"}},
      {"text after the widths", "3 3 10 999\n3*1\n3*1\n3*1\n4 6 5\n8 9 3\n1\n", {"text after the row heights: 1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The file is written, opened and read afresh for each expected text, so a case with two texts
    // must stop twice with the same message.
    for (const auto& e : c.expected) EXPECT_NE(refused(c.text).find(e), std::string::npos) << e << "\n" << screen_;
    EXPECT_NE(screen_.find("File: dep.in"), std::string::npos) << screen_;
  }
}

// The march needs a middle row and lateral edges: fewer than 3 columns or
// rows are refused, naming the file.
TEST_F(GridInputsTest, GridOfFewerThanThreeColumnsOrRowsIsRefused) {
  // The size must be the fault named, although 10*1 would also reach past a row of 2 or 5 values.
  for (const char* text : {"2 5 10\n10*1\n", "5 2 10\n10*1\n", "1 1 10\n1\n"}) {
    EXPECT_NE(refused(text).find("at least 3 columns and 3 rows"), std::string::npos) << screen_;
    EXPECT_NE(screen_.find("File: dep.in"), std::string::npos) << screen_;
  }
}

TEST_F(GridInputsTest, RepeatCountsFillRows) {
  put("dep.in", "3 3 10\n3*4.0\n2*5.0 6.0\n3*1.0\n");
  ASSERT_TRUE(w().units.depth.open("dep.in"));
  wave_read_depth(m(), WaveCopy::inline_copy);
  EXPECT_EQ(w().niw, 3);
  float sum = 0.0f;
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) sum += w().depw(i, j);
  // 3 x 4 + 2 x 5 + 6 + 3 x 1 = 31, exact in float. The sum checks that each repeat gives the
  // right number of values; where cells land is checked by the coded grid above.
  EXPECT_EQ(sum, 31.0f) << "the nine depths 4 4 4 5 5 6 1 1 1";
}

TEST_F(GridInputsTest, WaterLevelIsAddedAndMissingLevelsFilled) {
  // Levels 0.001 (100 i + j); cell (2, 2) is missing between two valid rows.
  std::string levels = coded_rows(3, 3, 0.001);
  // coded_rows writes six decimals, so this eight-character text is the level of cell (2, 2), and
  // -999.0 marks it as missing.
  levels.replace(levels.find("0.202000"), 8, "-999.0");
  put("eta.in", "title\n 0.0\n" + levels);
  read_depth("3 3 10\n" + coded_rows(3, 3, 1.0));
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) {
      const float depth = 100.0f * i + j;
      // The gap takes the mean of rows 1 and 3 in the same column: 0.5 (0.201 + 0.203) = 0.202.
      const float eta = (i == 2 && j == 2) ? 0.5f * (0.201f + 0.203f) : 0.001f * (100 * i + j);
      // Near 303 neighbouring floats lie about 3e-5 apart, so the sum of depth and level cannot be
      // held to the 1e-6 used for the level alone.
      EXPECT_NEAR(w().dtot(i, j), depth + eta, 1e-4) << "cell " << i << "," << j;
      EXPECT_NEAR(w().etaw(i, j), eta, 1e-6);
      EXPECT_EQ(w().depw(i, j), depth) << "the still-water depth keeps no level";
    }
}

TEST_F(GridInputsTest, ForwardReflectionField) {
  read_depth("3 3 10\n" + coded_rows(3, 3, 1.0));
  put("forward.dat", "3 3 10.0\n" + coded_rows(3, 3, 0.001));
  w().freffile = "forward.dat";
  // The value 2 asks for a coefficient per cell from the file. The same request for the backward
  // side falls back to 1 below, because backward.dat is not written.
  w().iark = 2;
  w().iarkr = 2;  // no backward file: the constant coefficient
  w().breffile = "backward.dat";
  // Here 0 means mud on and 1 means off, so the missing file has to flip the switch to 1.
  w().imud = 0;
  w().mudfile = "mud.dat";
  ::testing::internal::CaptureStdout();
  wave_read_field_files(m(), WaveCopy::inline_copy);
  ::testing::internal::GetCapturedStdout();
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(w().arkfld(i, j), 0.001f * (100 * i + j), 1e-7);
  EXPECT_EQ(w().iark, 2);
  EXPECT_EQ(w().iarkr, 1);
  EXPECT_EQ(w().imud, 1) << "no mud file: mud off";
}

TEST_F(GridInputsTest, FieldHeadersMustMatchTheGrid) {
  // The width differs from the reflection header by only 0.0001 m, and that is already a mismatch.
  read_depth("3 3 10.0001\n" + coded_rows(3, 3, 1.0));
  put("forward.dat", "3 3 10.0\n" + coded_rows(3, 3, 0.001));
  w().freffile = "forward.dat";
  w().iark = 2;
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(wave_read_field_files(m(), WaveCopy::inline_copy), RunStopped);
  std::string screen = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(screen.find("Wrong forward reflection field file"), std::string::npos) << screen;

  // Switches the forward field off again; otherwise its mismatched file would stop the next call
  // before friction is judged.
  w().iark = 0;
  w().ibf = 1;
  put("friction.dat", "3 3 99.0\n");
  w().fricfile = "friction.dat";
  ::testing::internal::CaptureStdout();
  EXPECT_NO_THROW(wave_read_field_files(m(), WaveCopy::inline_copy)) << "friction compares ni and nj only";
  // The width now equals the grid's and only the row count differs, 4 against 3, so the stop can
  // come from nothing else in the header.
  put("friction.dat", "3 4 10.0001\n");
  EXPECT_THROW(wave_read_field_files(m(), WaveCopy::inline_copy), RunStopped);
  screen = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(screen.find("Wrong friction field file"), std::string::npos) << screen;
}

TEST_F(GridInputsTest, StructuresEditTheirCells) {
  // Depths 1.5 everywhere but (2, 1) = 3.0; water level 0.3, at (3, 2) 0.5.
  put("eta.in", "t\n0\n0.3 0.3 0.3 0.3\n0.3 0.3 0.5 0.3\n0.3 0.3 0.3 0.3\n");
  read_depth("4 3 10\n1.5 1.5 1.5 1.5\n1.5 1.5 1.5 1.5\n1.5 3.0 1.5 1.5\n");
  // After the count, each line gives column, row, structure code and an optional value. The count
  // of 7 includes the line for column 9, which lies outside the 4 columns but must still be
  // consumed.
  read_structures(lines({"7", "1 1 6 2.0", "2 1 6 2.0", "3 2 4 1.0", "4 2 1", "4 1 3 0.04", "9 1 1 -5", "1 2 2 -1"}));
  // The deeper of the cell's depth and the given 2.0 m counts, plus the level: max(1.5, 2.0) + 0.3
  // = 2.3. The next cell is already 3.0 m deep and keeps that, giving 3.3.
  EXPECT_NEAR(w().dtot(1, 1), 2.3f, 1e-6) << "porous breakwater on 1.5 m at level 0.3";
  EXPECT_NEAR(w().dtot(2, 1), 3.3f, 1e-6) << "on 3.0 m";
  // A crest above still water is a negative depth: -1.0 + 0.5 = -0.5.
  EXPECT_NEAR(w().dtot(3, 2), -0.5f, 1e-6) << "mound crest 1.0 at level 0.5";
  EXPECT_EQ(w().dtot(4, 2), -10.0f) << "land without a value";
  EXPECT_NEAR(w().dtot(4, 1), 1.8f, 1e-6) << "a 0.04 m draft is ignored";
  ASSERT_EQ(w().nrunup.size(), 1u);
  // Heights are depths with the sign turned: -(1.5 + 0.3) = -1.8.
  EXPECT_NEAR(w().nrunup[0].elev, -1.8f, 1e-6) << "a negative value records the cell's own height";
  EXPECT_EQ(w().irs, 2) << "a run-up cell switches the set-up on";
  EXPECT_EQ(w().nstr1.size(), 1u) << "the cell outside the grid is skipped";
  EXPECT_NE(screen_.find("outside the wave grid"), std::string::npos) << screen_;
  EXPECT_NE(screen_.find("Total Struc 6 Cell(s)="), std::string::npos) << screen_;
  // A rebuilt total depth keeps the edits.
  for (int i = 1; i <= 4; ++i) w().etas(i, 2) = w().etas(i, 1) = 0.0f;
  // depstr holds the edited depth without the level, 2.0 and -1.0 here, so adding a level gives
  // the structure's total depth again.
  EXPECT_NEAR(w().depstr(1, 1) + 0.3f, 2.3f, 1e-6);
  EXPECT_NEAR(w().depstr(3, 2) + 0.5f, -0.5f, 1e-6);
}

TEST_F(GridInputsTest, MissingStructureFileIsNotCreated) {
  read_depth("3 3 10\n1 1 1\n1 1 1\n1 1 1\n");
  w().strucfile = "runs/none.struct";
  wave_open_structures(m());
  wave_read_structures(m(), WaveCopy::inline_copy);
  EXPECT_FALSE(std::filesystem::exists("runs/none.struct"));
  EXPECT_TRUE(w().nrunup.empty());
}

// In row 1 the depths 0.04 and -1.0 lie inside the run-up band, while 2.0 and -5.0 fall outside
// it. The second cell found is column 3, whose elevation is 1.0, the depth with its sign turned.
TEST_F(GridInputsTest, AutomaticRunupFromTheDepths) {
  w().irunup = 1;
  read_depth("4 3 10\n9 9 9 9\n9 9 9 9\n2.0 0.04 -1.0 -5.0\n");
  read_structures(lines({"1", "1 1 2 3.0"}));
  ASSERT_EQ(w().nrunup.size(), 2u) << "cells between -3 and 0.05 m; the file's line is not used";
  EXPECT_EQ(w().nrunup[0].i, 2);
  EXPECT_NEAR(w().nrunup[1].elev, 1.0f, 1e-6);
  EXPECT_NE(screen_.find("*** Automatic Runup trigger ***"), std::string::npos);
}


// Water-level, structure and reflection files that cannot be read whole stop
// the run naming the file, the line and the fault.
TEST_F(GridInputsTest, BadWaterLevelStructureAndReflectionFilesStop) {
  const std::string depths = "3 3 10\n" + coded_rows(3, 3, 1.0);
  const std::string levels = coded_rows(3, 3, 0.001);
  struct Bad {
    const char* label;
    const char* file;  // eta.in, struct.dat or forward.dat
    std::string text;
    std::vector<std::string> expected;
  };
  const std::vector<Bad> cases = {
      {"levels cut short", "eta.in", "title\n 0.0\n0.1 0.1 0.1\n",
       {"Error reading the wave water-level file: the file ends before its 3 x 3 levels", "File: eta.in"}},
      {"a level NaN", "eta.in", "title\n 0.0\n0.1 NaN 0.1\n" + levels,
       {"Error reading the wave water-level file: a level is not a number", "Line: 3"}},
      {"no time stamp", "eta.in", "title\n", {"the file ends before its time-stamp line"}},
      {"a word for the time stamp", "eta.in", "title\nnoon\n" + levels,
       {"the time-stamp line gives no number: noon", "Line: 2"}},
      {"structure count unreadable", "struct.dat", "many\n1 1 1 2.0\n",
       {"Error reading the wave structure file: the first line does not give the number of cell lines", "Line: 1"}},
      {"structure count of 2147483647", "struct.dat", "2147483647\n1 1 1 2.0\n",
       {"the count gives 2147483647 cell lines, the file holds 1"}},
      {"a structure line missing", "struct.dat", "3\n1 1 1 2.0\n2 1 1 2.0\n", {"the count gives 3 cell lines, the file holds 2"}},
      {"a structure value NaN", "struct.dat", "1\n1 1 1 NaN\n",
       {"an item of the cell line is not a number: NaN", "File: struct.dat", "Line: 2"}},
      {"a structure value of 1e30", "struct.dat", "1\n1 1 1 1e30\n", {"the value lies beyond +-1e5 m: 1e+30"}},
      {"a reflection coefficient NaN", "forward.dat", "3 3 10\n0.1 0.1 0.1\n0.1 NaN 0.1\n0.1 0.1 0.1\n",
       {"Wrong forward reflection field file", "a value of row 2 is not a number: NaN", "Line: 3"}},
      {"a reflection row missing", "forward.dat", "3 3 10\n0.1 0.1 0.1\n0.1 0.1 0.1\n",
       {"Wrong forward reflection field file", "the file ends inside row 1"}},
      {"a reflection value too many", "forward.dat", "3 3 10\n0.1 0.1 0.1 0.1\n0.1 0.1 0.1\n0.1 0.1 0.1\n",
       {"row 3 holds more than its 3 values; found after them: 0.1"}},
      {"a reflection coefficient of 1e30", "forward.dat", "3 3 10\n0.1 0.1 0.1\n0.1 1e30 0.1\n0.1 0.1 0.1\n",
       {"The coefficient of column 2 of row 2 lies beyond 0 to 1: 1e+30"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A std::string makes the comparisons below compare text; comparing the char pointers would
    // compare addresses.
    const std::string file = c.file;
    // Level files from earlier cases would otherwise stop the depth read before a structure or
    // reflection case reaches its own fault.
    std::filesystem::remove("eta.in");
    if (file == "eta.in") put("eta.in", c.text);
    ::testing::internal::CaptureStdout();
    try {
      put("dep.in", depths);
      w().depfile = "dep.in";
      w().etafile = "eta.in";
      ASSERT_TRUE(w().units.depth.open("dep.in"));
      // This call also reads the levels, so the eta.in cases must stop here; the other two kinds
      // need it to succeed first.
      wave_read_depth(m(), WaveCopy::inline_copy);
      if (file == "struct.dat") {
        put("struct.dat", c.text);
        w().strucfile = "struct.dat";
        wave_open_structures(m());
        wave_read_structures(m(), WaveCopy::inline_copy);
      }
      if (file == "forward.dat") {
        put("forward.dat", c.text);
        w().freffile = "forward.dat";
        w().iark = 2;
        wave_read_field_files(m(), WaveCopy::inline_copy);
      }
      // Reached only when no reader threw. The catch swallows the expected stop so that the screen
      // text can still be collected and searched.
      ADD_FAILURE() << "no stop";
    } catch (const RunStopped&) {
    }
    const std::string screen = ::testing::internal::GetCapturedStdout();
    for (const auto& e : c.expected) EXPECT_NE(screen.find(e), std::string::npos) << e << "\n" << screen;
  }
}

}  // namespace
}  // namespace zeb::test
