// The rules of a wave pass's grid, each on a fixture of a few cells: the
// working depth, the cell codes, the reflection cells and their wall angles,
// the friction coefficient.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "waves/wave_pass_grid_fixture.h"

namespace zeb::test {
namespace {

// A cell with one number, read as the table at hand needs it: a depth in m for dloc in the depth
// and dry-cell tables, a cell code cast to int in the wall angle table.
struct Cell {
  int i, j;
  float value;
};

class PassRules : public PassGrid {};

// Each row starts from a fresh grid of 1 m depths, so a neighbour that a row does not list is 1 m
// deep. The gap row relies on this: (3, 2) lies between (3, 3) = 1.0 and (3, 1) = 0.0 and ends at
// their mean, 0.5.
TEST_F(PassRules, WorkingDepthCleansTheGrid) {
  struct Row {
    const char* what;
    int ni, nj;
    std::vector<Cell> set, expect;
  };
  // The one depth that levelled land takes, however deep or shallow it was given: -5.0, -1.0 and
  // -0.01 all end here, while -0.009 is kept as it is.
  const float L = -2.0002f;
  const std::vector<Row> rows = {
      {"a gap of the last column between 1.0 and 0.0 is bridged", 3, 3, {{3, 2, 0.005f}, {3, 1, 0.0f}}, {{3, 2, 0.5f}}},
      {"beside land it is not bridged (and the shallow interior rule dries it)",
       3, 3, {{3, 2, 0.005f}, {3, 1, -5.0f}}, {{3, 2, 0.0f}, {3, 1, L}}},
      {"land levelled", 3, 3, {{2, 2, -0.01f}}, {{2, 2, L}}},
      {"just above the land value it stays", 3, 3, {{2, 2, -0.009f}}, {{2, 2, -0.009f}}},
      {"the offshore column stays wet", 3, 3, {{1, 2, -5.0f}}, {{1, 2, 0.01f}}},
      {"a wet edge cell beside a shallow cell is dried", 3, 3, {{2, 1, 2.0f}, {2, 2, 0.005f}}, {{2, 1, 0.0f}, {2, 2, 0.0f}}},
      {"beside 0.01 m it stays", 3, 3, {{2, 1, 2.0f}, {2, 2, 0.01f}}, {{2, 1, 2.0f}}},
      {"1, 0, 1, 0 along a column: edge and single wet cell dried",
       3, 4, {{2, 1, 1.0f}, {2, 2, 0.0f}, {2, 3, 1.0f}, {2, 4, 0.0f}}, {{2, 1, 0.0f}, {2, 3, 0.0f}}},
      {"a land cell of the last column between two wet cells is bridged", 3, 3, {{3, 2, -1.0f}}, {{3, 2, 1.0f}}},
      {"a wet corner of the last column above dry cells is dried", 3, 3, {{3, 2, -1.0f}, {3, 1, -1.0f}},
       {{3, 3, 0.0f}, {3, 2, L}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    grid(r.ni, r.nj);
    // The cells are set in dloc after grid(), because grid() refills the depths and builds the
    // working grid anew; set before it, they would be lost.
    for (const Cell& c : r.set) w().dloc(c.i, c.j) = c.value;
    wave_working_depth(m());
    for (const Cell& c : r.expect)
      EXPECT_FLOAT_EQ(w().dloc(c.i, c.j), c.value) << "cell " << c.i << " " << c.j;
  }
}

// A sea without incident waves (hs0 below 5 mm) but with wind takes the
// wind's direction; the stand-alone copy also closes its offshore column,
// every row of which ends at the 0.01 m floor, where the inline copy keeps
// the column's depths.
TEST_F(PassRules, AWindOnlySeaTakesTheWindDirection) {
  for (const WaveCopy copy : {WaveCopy::inline_copy, WaveCopy::standalone})
    for (const float hs0 : {0.004f, 0.005f}) {
      const bool standalone = copy == WaveCopy::standalone;
      SCOPED_TRACE(std::string(standalone ? "stand-alone" : "inline") + ", hs0 " + std::to_string(hs0));
      grid(3, 4);
      // Depths of 1.5, 2.0, 2.5 and 3.0 m differ by row, so both a column kept and a column closed
      // to 0.01 m can be told apart in each row.
      for (int j = 1; j <= 4; ++j) w().dloc(1, j) = 1.0f + 0.5f * static_cast<float>(j);
      w().hs0 = hs0;
      w().wspd = 0.1f;
      w().wdir = 30.0f;
      // A start value of 1 rad cannot be mistaken for the wind's 30 degrees, which is 0.5236 rad,
      // so an untouched direction shows as 1.
      w().thpk = w().thpk2 = 1.0f;
      wave_working_depth(m(), copy);
      // The limit itself does not count as a sea without waves: 0.004 takes the wind's direction,
      // 0.005 keeps the given one.
      const bool wind_only = hs0 < 0.005f;
      const float expect = wind_only ? 30.0f * 3.14159274f / 180.0f : 1.0f;
      EXPECT_FLOAT_EQ(w().thpk, expect);
      EXPECT_FLOAT_EQ(w().thpk2, expect);
      for (int j = 1; j <= 4; ++j) {
        const float depth = wind_only && standalone ? 0.01f : 1.0f + 0.5f * static_cast<float>(j);
        EXPECT_FLOAT_EQ(w().dloc(1, j), depth) << "offshore cell of row " << j;
        EXPECT_FLOAT_EQ(w().dloc(2, j), 1.0f) << "cell (2, " << j << ") keeps its depth";
      }
    }
}

// The codes come from depths alone here: (2, 2) is the one interior cell of a 3 x 3 grid, with (1,
// 2) behind it, (2, 1) below and (2, 3) above. A depth of exactly 0 already counts as dry.
TEST_F(PassRules, CellCodesTellHowACellLiesAgainstDryLand) {
  struct Row {
    const char* what;
    std::vector<Cell> dry;
    int code;  // of cell (2, 2) of a 3 x 3 grid
  };
  const std::vector<Row> rows = {
      {"no dry neighbour", {}, 1},
      {"dry below", {{2, 1, 0}}, 4},
      {"dry above", {{2, 3, 0}}, 5},
      {"dry behind", {{1, 2, 0}}, 8},
      {"dry behind and below", {{1, 2, 0}, {2, 1, 0}}, 6},
      {"dry behind and on both sides", {{1, 2, 0}, {2, 1, 0}, {2, 3, 0}}, 7},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    grid(3, 3);
    for (const Cell& c : r.dry) w().dloc(c.i, c.j) = 0.0f;
    wave_corner_fields(m());
    EXPECT_EQ(w().kcell(2, 2), r.code);
  }
  // Edge rows are 2; a wet edge cell with a dry cell upwave is 9.
  grid(3, 3);
  // Land in the offshore column survives because wave_working_depth is not run first; that stage
  // lifts such a cell to 0.01 m, and there would be no dry cell upwave of (2, 3).
  w().dloc(1, 3) = -2.0002f;
  wave_corner_fields(m());
  EXPECT_EQ(w().kcell(1, 1), 2);
  EXPECT_EQ(w().kcell(3, 1), 2);
  EXPECT_EQ(w().kcell(1, 3), 0);
  EXPECT_EQ(w().kcell(2, 3), 9);
  // This cell has dry land above it at (1, 3), which would give code 5 in an interior column.
  EXPECT_EQ(w().kcell(1, 2), 1) << "the offshore column takes no code of the interior rules";
}

TEST_F(PassRules, AStraightCoastGivesForwardCellsWithAWallAngleOfZero) {
  grid(6, 4, 0, 5.0f);
  for (int i = 1; i <= 6; ++i) w().dloc(i, 1) = -2.0002f;
  w().iark = 1;
  w().iarkr = 1;
  w().ark = 0.4f;
  // The codes must be made before the lists, since wave_reflection_lists finds its cells by kcell.
  wave_corner_fields(m());
  const std::string screen = screen_of(wave_reflection_lists);
  // Row 2 lies above the land in all six columns, but the first and the last column give no
  // forward cell, which leaves columns 2 to 5.
  ASSERT_EQ(w().nrff, 4);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(w().lrff[k].i, k + 2);
    EXPECT_EQ(w().lrff[k].j, 2);
    EXPECT_EQ(w().arff[k], 0.0f);
    EXPECT_EQ(w().krff[k], 0.4f);
  }
  // The land fills row 1 from end to end, so no wet cell has dry land ahead of it.
  EXPECT_EQ(w().nrfb, 0);
  EXPECT_TRUE(has(screen, " Total forward reflection cells  =" + list_directed(4))) << screen;
  EXPECT_TRUE(has(screen, " Total backward reflection cells =" + list_directed(0))) << screen;
}

// Codes are written straight into kcell instead of being derived from depths, so each row isolates
// one pattern of neighbours and wave_corner_fields must not run in between.
TEST_F(PassRules, WallAnglesFromTheNeighboursCodes) {
  struct Row {
    const char* what;
    int centre;                 // code of cell (2, 2)
    std::vector<Cell> codes;    // codes of its neighbours (value = code)
    bool backward;              // the cell is looked up in the backward list
    float angle;
  };
  // Angles are in degrees, positive where the coast rises in j as i grows: from (1, 1) to (2, 2)
  // gives 45, from (1, 3) down to (2, 2) gives -45. A rise of one row over two columns, (1, 2) to
  // (3, 3), is given as 30, not its geometric 26.6.
  const std::vector<Row> rows = {
      {"coast cell below-left", 4, {{1, 1, 4}}, false, 45.0f},
      {"coast cell above-left", 4, {{1, 3, 5}}, false, -45.0f},
      {"coast cell below-right", 4, {{3, 1, 4}}, false, -45.0f},
      {"behind and above-right", 4, {{1, 2, 4}, {3, 3, 4}}, false, 30.0f},
      {"ahead and below-left", 5, {{3, 2, 4}, {1, 1, 4}}, false, 30.0f},
      {"dry ahead, dry above-ahead", 1, {{3, 2, 0}, {3, 3, 0}}, true, 30.0f},
      {"dry ahead, dry below-ahead", 1, {{3, 2, 0}, {3, 1, 0}}, true, -30.0f},
      {"dry ahead and above", 1, {{3, 2, 0}, {2, 3, 0}}, true, 45.0f},
      {"dry ahead and above, dry below-ahead", 1, {{3, 2, 0}, {2, 3, 0}, {3, 1, 0}}, true, 30.0f},
      {"dry ahead and below", 1, {{3, 2, 0}, {2, 1, 0}}, true, -45.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    grid(3, 3);
    w().kcell.fill(1);
    w().kcell(2, 2) = r.centre;
    for (const Cell& c : r.codes) w().kcell(c.i, c.j) = static_cast<int>(c.value);
    screen_of(wave_reflection_lists);
    const auto& list = r.backward ? w().lrfb : w().lrff;
    const auto& angle = r.backward ? w().arfb : w().arff;
    // Neighbours with a coast code may be listed too, so the cell is searched for by position.
    // Without this flag a missing cell would pass, as the loop would compare nothing.
    bool found = false;
    for (std::size_t k = 0; k < list.size(); ++k)
      if (list[k].i == 2 && list[k].j == 2) {
        found = true;
        EXPECT_EQ(angle[k], r.angle);
      }
    EXPECT_TRUE(found);
  }
}

// Manning's conversion is bf squared over the cube root of the depth, with the depth held at 0.3 m
// or more: the first row has 0.1 m of water but divides by the root of 0.3. In the last row bf is
// raised to 0.001 before squaring, giving 1e-6 / 2 = 5e-7; unraised it would give 1.25e-7.
TEST_F(PassRules, FrictionCoefficients) {
  struct Row {
    int ibf;
    float bf, hs0, depth, expect;
    // The stage may overwrite the option: where bf times hs0 exceeds 0.05, ibf 1 becomes 3.
    int ibf_after;
  };
  const double third = 1.0 / 3.0;
  const std::vector<Row> rows = {
      {3, 0.02f, 0.0f, 0.1f, static_cast<float>(0.0004 / std::pow(0.3, third)), 3},   // 0.000598, Manning
      {1, 0.1f, 0.6f, 2.0f, static_cast<float>(0.01 / std::pow(2.0, third)), 3},      // 0.06 > 0.05: Manning
      {1, 0.1f, 0.5f, 2.0f, 0.1f, 1},                                                  // 0.05: not above
      {0, 0.0f, 0.0f, 1.0f, 0.0f, 0},                                                  // friction off: none
      {1, 0.0f, 0.0f, 1.0f, 0.001f, 1},                                                // on: the floor
      {3, 0.0005f, 0.0f, 8.0f, static_cast<float>(0.001 * 0.001 / 2.0), 3},           // floor before conversion
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("ibf " + std::to_string(r.ibf) + " bf " + std::to_string(r.bf) + " hs0 " + std::to_string(r.hs0));
    grid(2, 2, 0, r.depth);
    w().ibf = r.ibf;
    w().bf = r.bf;
    w().hs0 = r.hs0;
    const std::string screen = screen_of(wave_friction_mud);
    // The tolerance is relative, so the row with friction off must give exactly 0.
    EXPECT_NEAR(w().fric(2, 2), r.expect, 2e-6 * r.expect) << "measured " << w().fric(2, 2) << ", expected " << r.expect;
    EXPECT_EQ(w().fmax, w().fric(2, 2));
    EXPECT_EQ(w().ibf, r.ibf_after);
    // The screen shows bf as the user gave it, before the floor and the conversion.
    EXPECT_TRUE(has(screen, " Use friction coef=" + list_directed(r.bf))) << screen;
  }
}

TEST_F(PassRules, FrictionAndMudFilesLandInTheLocalCells) {
  // 3 x 2 input grid, value 100 i + j (x 1e-4) at input cell (i, j).
  put("fric.dat", "3 2 10\n" + coded_rows(3, 2, 1e-4));
  put("mud.dat", "3 2 10\n" + coded_rows(3, 2, 1.0));
  // Case 1 swaps the counts, so the 3 x 2 input becomes 2 x 3 local cells; case 2 keeps them and
  // reverses both axes.
  for (int imod : {1, 2}) {
    SCOPED_TRACE("case " + std::to_string(imod));
    grid(3, 2, imod);
    w().fricfile = "fric.dat";
    w().mudfile = "mud.dat";
    w().lfric = w().lmud = 1;
    w().ibf = 2;
    w().imud = 0;
    screen_of(wave_friction_mud);
    const WaveOrient o = wave_orient(w());
    for (int jl = 1; jl <= o.nj; ++jl)
      for (int il = 1; il <= o.ni; ++il) {
        const WaveCell c = o.input(il, jl);
        EXPECT_FLOAT_EQ(w().fric(il, jl), (100 * c.i + c.j) * 1e-4f) << il << " " << jl;
        EXPECT_EQ(w().fmud(il, jl), static_cast<float>(100 * c.i + c.j)) << il << " " << jl;
      }
    // A check that does not lean on o.input: the file starts with its top row, so its first value
    // belongs to input cell (1, 2) and reads 102 x 1e-4 = 0.0102. Case 2 puts that cell at (3 + 1
    // - 1, 2 + 1 - 2) = (3, 1).
    if (imod == 2) {
      EXPECT_FLOAT_EQ(w().fric(3, 1), 0.0102f) << "the file's first value lands in (niw, 1)";
    }
  }
  // A friction or mud file that cannot be read whole stops the run naming
  // the file, the line and the fault, never a constant in the field's place.
  struct Bad {
    const char* file;
    std::string text;
    std::string expected;
  };
  // Rows are numbered from the bottom while the file runs from the top, so of two data lines the
  // first is row 2. A file with one data line therefore ends inside row 1.
  const Bad bad[] = {
      {"fric.dat", "3 2 10\n0.1 0.1 0.1\n", "Error reading the friction field file: the file ends inside row 1"},
      {"fric.dat", "3 2 10\n0.1 NaN 0.1\n0.1 0.1 0.1\n", "Error reading the friction field file: a value of row 2 is not a number: NaN"},
      {"fric.dat", "3 2 10\n0.1 0.1 0.1 0.1\n0.1 0.1 0.1\n", "row 2 holds more than its 3 values; found after them: 0.1"},
      {"fric.dat", "3 2 10\n0.1 0.1 0.1\n0.1 -0.1 0.1\n", "a friction coefficient is negative: -0.1"},
      {"mud.dat", "3 2 10\n1 1 1\n1 1e30 1\n", "Error reading the mud field file: value 2 of row 1 lies beyond +-1e5: 1e+30"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.text);
    put(c.file, c.text);
    grid(3, 2);
    w().fricfile = "fric.dat";
    w().mudfile = "mud.dat";
    w().lfric = std::string(c.file) == "fric.dat" ? 1 : 0;
    // One field is switched on at a time. A faulty fric.dat from an earlier row is still on disk
    // when the mud row runs, and would stop the run first.
    w().lmud = 1 - w().lfric;
    w().ibf = 2;
    w().imud = 0;
    w().bf = 0.05f;
    // The screen text can be checked after the stop because screen_of stores it in last_screen
    // before passing the exception on.
    EXPECT_THROW(screen_of(wave_friction_mud), RunStopped);
    EXPECT_NE(last_screen.find(c.expected), std::string::npos) << last_screen;
    EXPECT_NE(last_screen.find(std::string("File: ") + c.file), std::string::npos) << last_screen;
  }
}

}  // namespace
}  // namespace zeb::test

namespace zeb::test {
namespace {

TEST_F(PassRules, BlockedCells) {
  // A blocked cell between two wet cells: both neighbours end with code 2;
  // a blocked cell of the offshore column keeps its depth.
  grid(4, 5, 0, 2.0f);
  put("block.dat", "3\n3 3\n1 2\n9 9\n");
  const std::string screen = screen_of(wave_corner_fields);
  EXPECT_EQ(w().kcell(3, 3), -1);
  EXPECT_EQ(w().dloc(3, 3), 0.0f);
  // Five rows keep rows 2 and 4 off the edges, where code 2 would appear without a blocked cell.
  EXPECT_EQ(w().kcell(3, 2), 2);
  EXPECT_EQ(w().kcell(3, 4), 2);
  EXPECT_EQ(w().kcell(1, 2), -1);
  EXPECT_EQ(w().dloc(1, 2), 2.0f);
  EXPECT_EQ(w().blockfound, 1);
  EXPECT_NE(screen.find("Line: 4"), std::string::npos) << "the cell outside the grid is named:\n" << screen;
  // A cell line that gives no cell stops the run naming the file and line.
  put("block.dat", "2\n3 3\n3 x\n");
  grid(4, 5, 0, 2.0f);
  EXPECT_THROW(screen_of(wave_corner_fields), RunStopped);
  EXPECT_NE(last_screen.find("block.dat"), std::string::npos) << last_screen;
  EXPECT_NE(last_screen.find("Line: 3"), std::string::npos) << last_screen;
}

}  // namespace
}  // namespace zeb::test
