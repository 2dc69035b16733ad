// The ".cart" keyword file: its forms, write-then-read, and its faults.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/model.h"
#include "geospatial/geo_setup.h"
#include "grid_file_inputs.h"
#include "stop_capture.h"
#include "support/grids.h"
#include "support/run_program.h"

namespace zeb {
namespace {

using testing_support::expect_message_lines;
using testing_support::kDirectory;
using testing_support::kFifo;
using testing_support::make_grid_input;
using testing_support::stop_output;

// For files that must be accepted; the ones that must be refused are run under stop_output in
// MalformedFilesStopWithTheirFault. The model starts from GEO_DEFAULT, so whatever a file leaves
// out keeps its default value.
std::unique_ptr<Model> read_cart(const std::string& name, const std::string& text) {
  auto m = std::make_unique<Model>();
  GEO_DEFAULT(*m);
  m->geo.grdfile = test::test_dir() + "/" + name;
  test::write_file(m->geo.grdfile, text);
  READ_GRID_CART(*m);
  return m;
}

const char* kCounts = "GRID_NUMBER_CELLS_X 3\nGRID_NUMBER_CELLS_Y 1\n";
// A whole block with its own end line, so it can be put before, after or twice among the other
// pieces of a file.
const char* kDepths = "GRID_DEPTHS_BEGIN\n1 2 3\nGRID_DEPTHS_END\n";

// Three ways of giving the same kind of columns. The widths 10, 10, 20 add up to the far edges 10,
// 20, 40, which is what GRID_COORDSI lists directly: edges, not centres. Both files must therefore
// give the same grid.
TEST(ReadGridCart, ResolutionBlockCoordinatesAndOneLineGiveTheirColumns) {
  const std::string y = "GRID_RESOLUTION_Y 5 m\n";
  auto a = read_cart("res.cart", std::string(kCounts) + "GRID_RESOLUTION_X_BEGIN\n10\n10\n20\nGRID_RESOLUTION_X_END\n" +
                                     y + kDepths);
  auto b = read_cart("coords.cart", std::string(kCounts) + "GRID_COORDSI_BEGIN\n10 20 40\nGRID_COORDSI_END\n" + y + kDepths);
  for (const auto* m : {a.get(), b.get()}) {
    const auto& g = m->geo;
    EXPECT_FLOAT_EQ(g.coordi(3), 40.0f);
    // Centres lie midway between the edges: (0 + 10) / 2 = 5, (10 + 20) / 2 = 15 and (20 + 40) / 2
    // = 30. The single row of 5 m has its centre at 2.5.
    EXPECT_FLOAT_EQ(g.x(1), 5.0f);
    EXPECT_FLOAT_EQ(g.x(2), 15.0f);
    EXPECT_FLOAT_EQ(g.x(3), 30.0f);
    EXPECT_FLOAT_EQ(g.y(3), 2.5f);
    // Depths count downwards and zb upwards, so a depth of 1 is stored as -1.
    EXPECT_FLOAT_EQ(g.zb(1), -1.0f);
  }
  // One width for all columns, converted to metres: 250 cm is 2.5 m, and the third edge lies at 3
  // * 2.5 = 7.5.
  auto c = read_cart("regular.cart", std::string(kCounts) + "GRID_RESOLUTION_X 250 cm\n" + y + kDepths);
  EXPECT_FLOAT_EQ(c->geo.coordi(3), 7.5f);
  EXPECT_FLOAT_EQ(c->geo.dx(2), 2.5f);
}

// The angle in the file and the stored azimuth turn in opposite senses: 30 becomes 360 - 30 = 330.
// A unit may be given bare, in quotes or not at all; without one the angle is in degrees and the
// origin in metres. These cards may come before the cell counts, unlike the blocks that are sized
// by them.
TEST(ReadGridCart, AngleAndOriginWithOrWithoutUnits) {
  for (const char* angle : {"GRID_ANGLE 30 deg", "GRID_ANGLE 30", "GRID_ANGLE           3.0000E+01 'deg'"}) {
    auto m = read_cart("angle.cart", std::string(angle) + "\nGRID_ORIGIN_X 2 km\nGRID_ORIGIN_Y 7.5\n" + kCounts +
                                         "GRID_RESOLUTION_X 1\nGRID_RESOLUTION_Y 1\n" + kDepths);
    EXPECT_FLOAT_EQ(m->geo.azimuth, 330.0f) << angle;
    EXPECT_FLOAT_EQ(m->geo.xorigin, 2000.0f);
    EXPECT_FLOAT_EQ(m->geo.yorigin, 7.5f);
  }
}

// Of the first row, -999 and -998.5 are at most 1 away from -999 and become land, while -997.9 is
// 1.1 away and stays a cell. "5*1" is a repeat, five depths of 1 for the second row, so 10 - 2 = 8
// cells are active.
TEST(ReadGridCart, WithoutActivityLandIsWithinOneMetreOfMinus999) {
  auto m = read_cart("land.cart", "GRID_NUMBER_CELLS_X 5\nGRID_NUMBER_CELLS_Y 2\nGRID_RESOLUTION_X 1\n"
                                  "GRID_RESOLUTION_Y 1\nGRID_DEPTHS_BEGIN\n3 -999 -998.5 -997.9 4\n"
                                  "5*1\nGRID_DEPTHS_END\n");
  const auto& g = m->geo;
  EXPECT_EQ(g.ncells, 8);
  EXPECT_EQ(g.mapfull2act(2), 0);
  EXPECT_EQ(g.mapfull2act(3), 0);
  // Active cells are numbered without gaps: full cell 1 is active cell 1, cells 2 and 3 are land
  // with 0, and full cell 4 becomes active cell 2. That is why zb(2) below holds the bed of the
  // fourth depth, -(-997.9).
  EXPECT_EQ(g.mapfull2act(4), 2);
  EXPECT_FLOAT_EQ(g.zb(2), 997.9f);
  // With an activity block the cell types decide.
  auto a = read_cart("act.cart", std::string(kCounts) + "GRID_RESOLUTION_X 1\nGRID_RESOLUTION_Y 1\n" +
                                     "GRID_DEPTHS_BEGIN\n1 -999 3\nGRID_DEPTHS_END\nGRID_ACTIVE_BEGIN\n1 1 0\nEND\n");
  // The block 1 1 0 keeps cell 2 in spite of its depth of -999 and takes out cell 3 in spite of
  // its good depth, which leaves two cells. The short forms GRID_ACTIVE_BEGIN and END are accepted
  // here too.
  EXPECT_EQ(a->geo.ncells, 2);
  EXPECT_EQ(a->geo.mapfull2act(3), 0);
}

// Writing a grid and reading the file back gives the same grid.
void expect_round_trip(void (*build)(Model&, bool), const char* name) {
  auto a = std::make_unique<Model>();
  build(*a, false);
  // Set after build, and to values unlike one another, so that a card lost or swapped between
  // writer and reader shows up. The azimuth of 330 also tests that the writer undoes the reader's
  // change of sense.
  a->geo.azimuth = 330.0f;
  a->geo.xorigin = 1500.0f;
  a->geo.yorigin = -250.0f;
  const std::string file = test::test_dir() + "/" + name;
  GRID_CART_WRITE_ASCII(*a, file);
  auto b = std::make_unique<Model>();
  GEO_DEFAULT(*b);
  b->geo.grdfile = file;
  READ_GRID_CART(*b);
  const auto &ga = a->geo, &gb = b->geo;
  EXPECT_EQ(gb.ni, ga.ni);
  EXPECT_EQ(gb.nj, ga.nj);
  EXPECT_FLOAT_EQ(gb.azimuth, 330.0f);
  EXPECT_FLOAT_EQ(gb.xorigin, 1500.0f);
  EXPECT_FLOAT_EQ(gb.yorigin, -250.0f);
  // An ASSERT, because the loop below indexes both grids up to this count; with a smaller grid
  // read back it would run past the end of its arrays.
  ASSERT_EQ(gb.ncellsD, ga.ncellsD) << name;
  // The whole index arrays are compared, so land cells and neighbour links must come back as well,
  // not just the values of the cells.
  EXPECT_EQ(gb.mapfull2act.storage(), ga.mapfull2act.storage());
  EXPECT_EQ(gb.cell2cell.storage(), ga.cell2cell.storage());
  // Cells are numbered from 1, and the loop goes to ncellsD. EXPECT_FLOAT_EQ allows 4 units in the
  // last place, so the text file has to carry nearly all the digits of a single-precision value.
  for (int c = 1; c <= ga.ncellsD; ++c) {
    EXPECT_FLOAT_EQ(gb.x(c), ga.x(c));
    EXPECT_FLOAT_EQ(gb.y(c), ga.y(c));
    EXPECT_FLOAT_EQ(gb.dx(c), ga.dx(c));
    EXPECT_FLOAT_EQ(gb.dy(c), ga.dy(c));
    EXPECT_FLOAT_EQ(gb.zb(c), ga.zb(c));
  }
}

TEST(ReadGridCart, WrittenRegularAndRectilinearGridsReadBackUnchanged) {
  expect_round_trip(&testgrids::cartesian_block, "block_rt.cart");
  expect_round_trip(&testgrids::rectilinear, "rect_rt.cart");
}

// One faulty file and what its stop message must contain. The name only labels a failure; message
// is looked for anywhere in the output, and cases whose first text is enough leave lines empty.
struct BadCart {
  const char* name;
  std::string text;  // "" means: no file (kFifo, kDirectory: those in its place)
  const char* message;
  std::vector<std::string> lines{};  // further lines of the message, each as written
};

// Each file holds a single fault where possible, and the output must give the fault, the file and,
// where listed, the line and value. Faults of the file itself come first, then missing, repeated
// or misplaced blocks, bad values, bad counts, and blocks with too few or too many values.
TEST(ReadGridCart, MalformedFilesStopWithTheirFault) {
  const std::string counts = kCounts, res = "GRID_RESOLUTION_X 1\nGRID_RESOLUTION_Y 1\n", depths = kDepths;
  const std::string widths = "GRID_RESOLUTION_Y 1\nGRID_RESOLUTION_X_BEGIN\n";  // lines 3 and 4 after the counts
  const std::string cells = "GRID_NUMBER_CELLS_X x GRID_NUMBER_CELLS_Y = 3 x 1";
  const std::vector<BadCart> cases = {
      {"missing", "", " ERROR: Grid file:\n", {"  not found."}},
      {"fifo", kFifo, " ERROR: Grid file:\n", {"  is not a regular file."}},
      {"directory", kDirectory, " ERROR: Grid file:\n", {"  is a directory."}},
      {"long line", counts + std::string(1100000, ' ') + "\n", " ERROR: Grid file:\n",
       {"  cannot be read: line 3 is longer than 1048576 characters."}},
      {"empty", "\n", "Grid file without the cell counts"},
      {"no counts", res + depths, "Grid file block before the cell counts: GRID_RESOLUTION_X"},
      {"depths before counts", depths + counts + res, "Grid file block before the cell counts: GRID_DEPTHS_BEGIN"},
      {"x given twice", counts + res + "GRID_COORDSI_BEGIN\n1 2 3\nEND\n" + depths,
       "Grid file block given twice: GRID_COORDSI_BEGIN"},
      {"depths twice", counts + res + depths + depths, "Grid file block given twice: GRID_DEPTHS_BEGIN"},
      {"no depths", counts + res, "Grid file without water depths"},
      {"no y", counts + "GRID_RESOLUTION_X 1\n" + depths, "Grid file without the y resolution"},
      {"short depths", counts + res + "GRID_DEPTHS_BEGIN\n1 2\n", "Problem reading water depths",
       {"  The file ends after 2 of the 3 values of " + cells}},
      {"depth text", counts + res + "GRID_DEPTHS_BEGIN\n1 deep 3\nGRID_DEPTHS_END\n", "Problem reading water depths",
       {"  Line: 6", "  Value 2 of 3 is not a number: deep"}},
      {"depth 1e999", counts + res + "GRID_DEPTHS_BEGIN\n1 1e999 3\nGRID_DEPTHS_END\n", "Problem reading water depths",
       {"  Value 2 of 3 is not a number: 1e999"}},
      {"depth past single precision", counts + res + "GRID_DEPTHS_BEGIN\n1\n2\n-4e38\nGRID_DEPTHS_END\n",
       "Problem reading water depths", {"  Line: 8", "  Value 3 of 3 is not a number: -4e38"}},
      {"empty depth item", counts + res + "GRID_DEPTHS_BEGIN\n1,,3\nGRID_DEPTHS_END\n", "Problem reading water depths",
       {"  Value 2 of 3 is missing (an empty item)"}},
      {"short widths", counts + "GRID_RESOLUTION_X_BEGIN\n1\n1\nGRID_RESOLUTION_X_END\nGRID_RESOLUTION_Y 1\n" + depths,
       "Problem reading grid resolution in x-direction",
       {"  GRID_RESOLUTION_X_END ends the block after 2 of the 3 values of GRID_NUMBER_CELLS_X = 3"}},
      {"NaN width", counts + widths + "1\nNaN\n1\nGRID_RESOLUTION_X_END\n" + depths,
       "Problem reading grid resolution in x-direction", {"  Line: 6", "  Value 2 of 3 is not a number: NaN"}},
      {"zero width", counts + widths + "1\n0\n1\nGRID_RESOLUTION_X_END\n" + depths,
       "Problem reading grid resolution in x-direction", {"  Width 2 is not positive: 0"}},
      {"two widths on a line", counts + widths + "1 1\n1\nGRID_RESOLUTION_X_END\n" + depths,
       "Problem reading grid resolution in x-direction", {"  Line: 5", "  One value a line; a second one on this line: 1"}},
      {"bad heights", counts + "GRID_RESOLUTION_X 1\nGRID_COORDSJ_BEGIN\nx\nEND\n" + depths,
       "Problem reading grid resolution in y-direction", {"  Value 1 of 1 is not a number: x"}},
      {"infinite coordinate", counts + "GRID_RESOLUTION_X 1\nGRID_COORDSJ_BEGIN\ninf\nEND\n" + depths,
       "Problem reading grid resolution in y-direction", {"  Value 1 of 1 is not a number: inf"}},
      {"coordinates back", counts + "GRID_COORDSI_BEGIN\n10 30 20\nGRID_COORDSI_END\nGRID_RESOLUTION_Y 1\n" + depths,
       "Problem reading grid resolution in x-direction",
       {"  Coordinate 3 does not lie beyond coordinate 2: 20 after 30"}},
      {"NaN angle", "GRID_ANGLE NaN\n" + counts + res + depths, " ERROR: Invalid Card Specification:\n",
       {"GRID_ANGLE NaN", "  Not a valid value: NaN", "  Line: 1"}},
      {"NaN one-line width", counts + "GRID_RESOLUTION_X NaN m\nGRID_RESOLUTION_Y 1\n" + depths,
       " ERROR: Invalid Card Specification:\n", {"GRID_RESOLUTION_X NaN m", "  Not a valid value: NaN", "  Line: 3"}},
      {"origin without value", "GRID_ORIGIN_Y\n" + counts + res + depths, " ERROR: Invalid Card Specification:\n",
       {"GRID_ORIGIN_Y", "  Missing Card Value", "  Line: 1"}},
      {"zero one-line width", counts + "GRID_RESOLUTION_X 1\nGRID_RESOLUTION_Y 0 m\n" + depths,
       "Problem reading grid resolution in y-direction", {"  Line: 4", "  The width is not positive: 0"}},
      {"bad activity", counts + res + depths + "GRID_ACTIVITY_BEGIN\n1 1 one\nEND\n", "Problem reading cell activity",
       {"  Value 3 of 3 is not a whole number: one"}},
      {"count changed", counts + res + depths + "GRID_NUMBER_CELLS_X 4\n",
       "Grid file cell counts changed after a block that uses them"},
      {"negative count", "GRID_NUMBER_CELLS_X -3\n", "Invalid number of grid cells: -3",
       {"  GRID_NUMBER_CELLS_X must be a whole number from 1 to 2147483646"}},
      {"count past int", "GRID_NUMBER_CELLS_Y 2147483648\n" + res, "Invalid number of grid cells: 2147483648",
       {"  Line: 1", "  GRID_NUMBER_CELLS_Y must be a whole number from 1 to 2147483646"}},
      {"NaN count", "GRID_NUMBER_CELLS_X NaN\n" + res, "Invalid number of grid cells: NaN"},
      {"word count", "GRID_NUMBER_CELLS_X abc\n" + res, "Invalid number of grid cells: abc"},
      {"count without value", "GRID_NUMBER_CELLS_X\n" + res, "Invalid number of grid cells: (no value)"},
      // 65536 x 65536 wraps to 0 in 32 bits.
      {"cells past int", "GRID_NUMBER_CELLS_X 65536\nGRID_NUMBER_CELLS_Y 65536\n" + res + depths,
       "Invalid number of grid cells: 65536 x 65536",
       {"  Line: 2", "  GRID_NUMBER_CELLS_X x GRID_NUMBER_CELLS_Y = 4294967296 cells"}},
      // Counts the numbering can take, but far more than the file holds: found
      // out before anything is sized by them.
      {"widths fewer than the count",
       "GRID_NUMBER_CELLS_X 2147483646\nGRID_NUMBER_CELLS_Y 1\nGRID_RESOLUTION_X_BEGIN\n1\n1\nGRID_RESOLUTION_X_END\n",
       "Problem reading grid resolution in x-direction",
       {"  GRID_RESOLUTION_X_END ends the block after 2 of the 2147483646 values of GRID_NUMBER_CELLS_X = 2147483646"}},
      {"depths fewer than the count", "GRID_NUMBER_CELLS_X 2147483646\nGRID_NUMBER_CELLS_Y 1\n" + res + depths,
       "Problem reading water depths",
       {"  GRID_DEPTHS_END ends the block after 3 of the 2147483646 values of GRID_NUMBER_CELLS_X x "
        "GRID_NUMBER_CELLS_Y = 2147483646 x 1"}},
      // GRID_NUMBER_CELLS_X 9 with ten depths a row would shift every row after the first.
      {"one depth too many a row",
       "GRID_NUMBER_CELLS_X 9\nGRID_NUMBER_CELLS_Y 2\n" + res +
           "GRID_DEPTHS_BEGIN\n1 2 3 4 5 6 7 8 9 10\n1 2 3 4 5 6 7 8 9 10\nGRID_DEPTHS_END\n",
       "Problem reading water depths",
       {"  Line: 7",
        "  More than the 18 values of GRID_NUMBER_CELLS_X x GRID_NUMBER_CELLS_Y = 9 x 2; the first one over: 9"}},
      {"one depth too many", counts + res + "GRID_DEPTHS_BEGIN\n1 2 3 4\nGRID_DEPTHS_END\n",
       "Problem reading water depths", {"  More than the 3 values of " + cells + "; the first one over: 4"}},
      {"a depth line too many", counts + res + "GRID_DEPTHS_BEGIN\n1 2 3\n4 5 6\nGRID_DEPTHS_END\n",
       "Problem reading water depths",
       {"  Line: 7", "  After the 3 values of " + cells + " the end line GRID_DEPTHS_END must follow", "  Found: 4 5 6"}},
      {"repeat past the count", counts + res + "GRID_DEPTHS_BEGIN\n9999999999*1\nGRID_DEPTHS_END\n",
       "Problem reading water depths", {"  The repeat 9999999999* reaches past the 3 values of " + cells}},
      {"no end line", counts + res + "GRID_DEPTHS_BEGIN\n1 2 3\nGRID_ACTIVITY_BEGIN\n1 1 1\nGRID_ACTIVITY_END\n",
       "Problem reading water depths", {"  Found: GRID_ACTIVITY_BEGIN"}},
      {"another block's end line", counts + res + "GRID_DEPTHS_BEGIN\n1 2 3\nGRID_ACTIVITY_END\n",
       "Problem reading water depths", {"  Found: GRID_ACTIVITY_END"}},
      {"end of file for the end line", counts + res + "GRID_DEPTHS_BEGIN\n1 2 3\n", "Problem reading water depths",
       {"  The file ends before the block's end line GRID_DEPTHS_END"}},
      {"all land", counts + res + "GRID_DEPTHS_BEGIN\n-999 -999 -999\nEND\n", "The grid has no active cells"},
  };
  for (const auto& c : cases) {
    // A new model for each case, since a read that stops halfway may leave the old one partly
    // filled.
    auto m = std::make_unique<Model>();
    GEO_DEFAULT(*m);
    // The number is the case's place in the vector, found from its address, so c must stay a
    // reference; a copy would give a meaningless difference. The case names are not used because
    // they hold blanks and apostrophes.
    m->geo.grdfile = test::test_dir() + "/bad_" + std::to_string(&c - cases.data()) + ".cart";
    // Clears what an interrupted earlier run may have left. The "missing" case depends on it, as
    // nothing is put in the file's place there.
    std::filesystem::remove_all(m->geo.grdfile);
    make_grid_input(m->geo.grdfile, c.text);
    const std::string out = stop_output([&] { READ_GRID_CART(*m); });
    EXPECT_NE(out.find(c.message), std::string::npos) << c.name << ":\n" << out;
    // The path is required in every message, also in those whose first text does not speak of a
    // file.
    EXPECT_NE(out.find(m->geo.grdfile), std::string::npos) << c.name << ": the message names the file";
    expect_message_lines(out, c.lines, c.name);
    // remove_all takes away a plain file, a FIFO or a directory alike, and does not mind when
    // there is nothing to remove.
    std::filesystem::remove_all(m->geo.grdfile);
  }
}

// A keyword the reader does not know is named in a warning and its line
// skipped; the keywords written with a grid but not read are passed over.
TEST(ReadGridCart, UnknownKeywordIsAWarningAndTheGridIsRead) {
  ::testing::internal::CaptureStdout();
  auto m = read_cart("unknown.cart", "GRID_VERSION 1.0\nGRID_TYPE REGULAR\nGRID_SIZE 3\n" + std::string(kCounts) +
                                         "GRID_RESOLUTION_X 1\nGRID_RESOLUTION_Y 1\n" + kDepths + "GRID_SIZE 4\n");
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(m->geo.ncells, 3);
  EXPECT_FLOAT_EQ(m->geo.zb(3), -3.0f);
  EXPECT_NE(out.find(" WARNING: Unknown keyword in grid file: GRID_SIZE\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n   Line: 3\n"), std::string::npos) << out;
  // The search starts one character after the first WARNING, so it finds nothing only if there is
  // no second one.
  EXPECT_EQ(out.find("WARNING", out.find("WARNING") + 1), std::string::npos) << "one warning a keyword:\n" << out;
  EXPECT_EQ(out.find("GRID_VERSION"), std::string::npos) << out;
}

}  // namespace
}  // namespace zeb
