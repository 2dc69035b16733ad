// Whole runs of zeb2d on Cartesian and telescoping grids: the set-up reads
// the grid, the log holds the grid summary, and bad grids end the run with a
// non-zero status and their message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model.h"
#include "grid_file_inputs.h"
#include "support/grids.h"
#include "support/run_program.h"

namespace zeb {
namespace {

using test::fresh_dir;
using test::read_file;
using test::read_lines;
using test::run_zeb2d;
using test::write_file;

// Drives the built program from card files and judges it by exit status, output and log. A test
// makes a new directory, writes the grid and a card file that ends with these run settings, starts
// zeb2d there and then searches ZEB_DIAG.txt or the stop message. The settings are appended after
// the grid cards, so a grid case needs only the cards that differ. Good runs must finish with
// status 0 before their log is examined.
const std::string kRun =
    "HYDRO_TIMESTEP 600 sec\nDURATION_RUN 1 hrs\nSTARTING_DATE_TIME 2020-01-01 00:00:00\n";

// Returns a new directory that already holds a copy of the example grid, so the card file can name
// the grid without a path and the run writes nothing beside the example.
std::string basin_dir(const std::string& name) {
  const std::string dir = fresh_dir(name);
  write_file(dir + "/basin.cart", read_file(std::string(ZEB_SOURCE_DIR) + "/examples/basin/basin.cart"));
  return dir;
}

TEST(GridProgram, CartesianCaseRunsAndTheLogHoldsTheGridSummary) {
  const std::string dir = basin_dir("cart");
  write_file(dir + "/basin.zbcards", "GRID_FILE \"basin.cart\"\nGRID_ANGLE 30\n" + kRun);
  const auto r = run_zeb2d(dir, {"basin.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;
  // The grid file's own GRID_ANGLE (0) replaces the card's, being read after the cards.
  const auto log = read_lines(dir + "/ZEB_DIAG.txt");
  const int g = test::find_line(log, " Grid");
  // The summary opens with a blank line, so its title cannot be the first line of the log; this
  // also keeps g - 1 a valid index.
  ASSERT_GE(g, 1);
  EXPECT_EQ(log[static_cast<std::size_t>(g - 1)], " ");
  const std::vector<std::string> block = {
      "   Grid File:                          basin.cart", "   Orientation:                        0.000 deg",
      "   x-Origin:                           0.000 m",     "   y-Origin:                           0.000 m",
      "   Average Latitude:                   0.000 deg",   "   Total cells:                        96",
      "   Active cells:                       58",          "   Telescoping:                        OFF",
      "   Horizontal Projection",                           "     Coordinate System:                LOCAL",
      "     Units:                            METERS"};
  // The block must follow the title without a gap: entry k stands at g + 1 + k, so the first is
  // the line right after the title.
  for (std::size_t k = 0; k < block.size(); ++k) EXPECT_EQ(log[static_cast<std::size_t>(g) + 1 + k], block[k]);
  EXPECT_GT(test::find_line(log, "END OF SIMULATION", g), g);
}

TEST(GridProgram, TelescopingCaseBesideTheCardFileRuns) {
  const std::string dir = fresh_dir("tel");
  write_file(dir + "/bay.tel", testgrids::tel_file_text(testgrids::tel_records(testgrids::telescoping_cells())));
  // Three ways to reach the same file: no grid card, where the name comes from the card file's own
  // name bay; an .h5 grid file with bay.tel beside it; and the telescoping card.
  for (const std::string grid : {"", "GRID_FILE \"bay_grid.h5\"\n", "TELESCOPING \"bay.tel\"\n"}) {
    write_file(dir + "/bay.zbcards", grid + kRun);
    const auto r = run_zeb2d(dir, {"bay.zbcards"}, "", true);
    ASSERT_EQ(r.status, 0) << grid << r.output;
    const std::string log = read_file(dir + "/ZEB_DIAG.txt");
    EXPECT_NE(log.find("   Grid File:                          bay.tel\n"), std::string::npos) << log;
    // The text stops before the count, which depends on the test grid.
    EXPECT_NE(log.find("   Telescoping:                        ON\n   Regular cells:"), std::string::npos) << log;
  }
}

TEST(GridProgram, BadGridsStopTheRun) {
  struct Case {
    const char* name;
    std::string cards;
    std::string cart;  // written as grid.cart when not empty
    std::string tel;   // written as bay.tel when not empty
    // A piece of the message that the stopped run must give.
    const char* message;
  };
  // A 3 x 3 header without depths; the cases that use it add their own depth block.
  const std::string small = "GRID_NUMBER_CELLS_X 3\nGRID_NUMBER_CELLS_Y 3\nGRID_RESOLUTION_X 10\nGRID_RESOLUTION_Y 10\n";
  // In the first case the corner cell has depth 1 while both its neighbours are -999, so no flow
  // could reach it. In the telescoping case cell 2 lies between cells 1 and 3, whose last value is
  // -999. The short file announces 3 cells in its second line but holds one record. In the feet
  // case 9*1 is a repeat count that gives all nine depths, so only the units are at issue.
  const std::vector<Case> cases = {
      {"isolated cart cell", "GRID_FILE \"grid.cart\"\n",
       small + "GRID_DEPTHS_BEGIN\n1 -999 1\n-999 -999 1\n1 1 1\nGRID_DEPTHS_END\n", "", "Invalid ocean cell at:"},
      {"isolated tel cell", "", "",
       "t\n0 0 0 3\n1 5 5 10 10 0 0 2 0 0 0 0 0 -999\n2 15 5 10 10 0 0 3 0 0 0 1 0 2\n3 25 5 10 10 0 0 0 0 0 0 2 0 -999\n",
       "1 isolated ocean cells identified"},
      {"feet", "GRID_FILE \"grid.cart\"\nHORIZONTAL_PROJECTION_BEGIN\nUNITS FEET\nEND\n",
       small + "GRID_DEPTHS_BEGIN\n9*1\nGRID_DEPTHS_END\n", "", "Input horizontal units must be meters"},
      {"missing cart", "GRID_FILE \"none.cart\"\n", "", "", "Grid file:"},
      {"short tel", "", "", "t\n0 0 0 3\n1 5 5 10 10 0 0 2 0 0 0 0 0 1\n", "Problem reading telescoping file"},
      {"unknown extension", "GRID_FILE \"grid.dat\"\n", "", "", "Unsupported Input Grid Type"},
      // The default telescoping name found as a FIFO: refused, not waited on.
      {"fifo tel", "", "", testing_support::kFifo, "is not a regular file."},
  };
  for (const auto& c : cases) {
    // The case names hold blanks, so the directory takes the case's index. The subtraction works
    // only because c is a reference into the vector; a copy would have an unrelated address.
    const std::string dir = fresh_dir(std::string("bad_") + std::to_string(&c - cases.data()));
    write_file(dir + "/bay.zbcards", c.cards + kRun);
    if (!c.cart.empty()) write_file(dir + "/grid.cart", c.cart);
    // The text may be the FIFO marker, which make_grid_input turns into a FIFO instead of a file
    // with that text.
    if (!c.tel.empty()) testing_support::make_grid_input(dir + "/bay.tel", c.tel);
    const auto r = run_zeb2d(dir, {"bay.zbcards"}, "", true);
    test::expect_stopped_with(dir, r, c.message, c.name);
  }
}

}  // namespace
}  // namespace zeb
