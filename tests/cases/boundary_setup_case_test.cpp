// The basin example with open boundaries: a river flux on the west edge and
// a water level on the east edge run through set-up; the boundary summary is
// the same on the screen and in the log, and the input echo reads back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_program.h"

using zeb::test::find_line;
using zeb::test::fresh_dir;
using zeb::test::read_lines;
using zeb::test::run_zeb2d;
using zeb::test::write_file;

namespace fs = std::filesystem;

// Builds the case from the shipped basin inputs plus two boundary blocks and a cellstring file
// written here, runs the program once, then checks that one run three ways: log, screen output and
// echoed input files.
TEST(BoundaryCase, BasinWithRiverAndTideRunsThroughSetUp) {
  const std::string dir = fresh_dir("basin_bnd");
  const std::string src = std::string(ZEB_SOURCE_DIR) + "/examples/basin/";
  fs::copy(src + "basin.cart", dir + "/basin.cart");
  std::string cards = zeb::test::read_file(src + "basin.zbcards");
  // Cuts the cards at END_PARAMETERS so that the boundary blocks go in ahead of it; the appended
  // text ends with a new END_PARAMETERS.
  cards = cards.substr(0, cards.find("END_PARAMETERS"));
  cards +=
      "WRITE_ASCII_INPUT_FILES ON\n"
      "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING basin.bid 1\n"
      "  FLUX_BEGIN\n    FLUX_VALUE 2.0 m^3/s/cell\n  FLUX_END\nBOUNDARY_END\n"
      "BOUNDARY_BEGIN\n  NAME Sea\n  CELLSTRING basin.bid 2\n"
      "  WSE_BEGIN\n    WSE_VALUE 0.5 m\n  WSE_END\nBOUNDARY_END\n"
      "END_PARAMETERS\n";
  write_file(dir + "/basin.zbcards", cards);
  // The number of cellstrings comes first, then each string's cell count and its ids. With 10
  // cells to a row, 21, 31 and 41 lie in column 1 (west) and 20 to 50 in column 10 (east).
  write_file(dir + "/basin.bid",
             " 2    !# of cellstrings\n 3    !\n 21\n 31\n 41\n 4    !\n 20\n 30\n 40\n 50\n");
  auto r = run_zeb2d(dir, {"basin.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;
  const auto log = read_lines(dir + "/ZEB_DIAG.txt");
  const std::vector<std::string> want = {
      "     Flux Boundary:                    1",
      "       Boundary Cells:                 3",
      "       Flux Value:                      0.200E+01",
      "       Flux Input Units:               m^3/s/cell",
      "       Direction:                      90.000 deg",
      "     Single Water Level Boundary:      1",
      "       Boundary Cells:                 4",
      "       Water Level Value:              .500 m",
  };
  int at = find_line(log, "  Boundaries");
  ASSERT_GE(at, 0);
  // Each search starts at the previous match, so the log must hold these lines in this order. A
  // missing line leaves the start where it was, and the later ones are still checked. The screen
  // check ignores order.
  for (const auto& l : want) {
    const int k = find_line(log, l, at);
    EXPECT_GE(k, 0) << l;
    EXPECT_NE(r.output.find(l + "\n"), std::string::npos) << l;
    if (k >= 0) at = k;
  }
  const auto bid = read_lines(dir + "/ASCII_Input/basin.bid");
  const std::vector<std::string> bidwant = {" 2    !# of cellstrings", " 3    !# of cells in this cellstring",
                                            " 21     ", " 31     ", " 41     ",
                                            " 4    !# of cells in this cellstring", " 20     ", " 30     ",
                                            " 40     ", " 50     "};
  EXPECT_EQ(bid, bidwant);
  // Sea has a constant level and no time series, so its echoed series file is the header line
  // alone.
  EXPECT_EQ(read_lines(dir + "/ASCII_Input/basin_h_2.xys"), std::vector<std::string>{"XYS 2 0 \"\""});
}
