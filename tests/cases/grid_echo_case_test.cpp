// The echo of the Cartesian grid as a ".cart" file, read back by a second run.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_program.h"

using zeb::test::find_line;
using zeb::test::fresh_dir;
using zeb::test::read_file;
using zeb::test::read_lines;
using zeb::test::run_zeb2d;
using zeb::test::write_file;

namespace fs = std::filesystem;

namespace {
// The grid block of the log, without its file-name line.
std::vector<std::string> grid_summary(const std::string& log_path) {
  auto log = read_lines(log_path);
  int first = find_line(log, " Grid ");
  std::vector<std::string> block;
  // The block runs from below the heading to the first empty line. A negative index from the
  // search skips the loop and gives an empty block.
  for (int i = first + 1; first >= 0 && i < static_cast<int>(log.size()) && !log[i].empty(); ++i)
    if (log[i].find("Grid File:") == std::string::npos && log[i].find("Writing ASCII grid file") == std::string::npos)
      block.push_back(log[i]);
  return block;
}
}  // namespace

TEST(GridEchoCase, WrittenGridReadsBackToTheSameGrid) {
  std::string dir = fresh_dir("echo");
  fs::copy(std::string(ZEB_SOURCE_DIR) + "/examples/basin/basin.cart", dir);
  std::string cards = read_file(std::string(ZEB_SOURCE_DIR) + "/examples/basin/basin.zbcards");
  // The switch goes only into the written file; the string keeps the example's own cards for the
  // second run.
  write_file(dir + "/basin.zbcards", "WRITE_ASCII_INPUT_FILES ON\n" + cards);
  auto r = run_zeb2d(dir, {"basin.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;
  ASSERT_TRUE(fs::exists(dir + "/basin_grid.cart"));
  auto first = grid_summary(dir + "/ZEB_DIAG.txt");
  // Two empty blocks would compare equal below, so the first must hold something.
  ASSERT_FALSE(first.empty());

  // Only the echoed grid is copied here, not basin.cart.
  std::string again = fresh_dir("again");
  fs::copy(dir + "/basin_grid.cart", again);
  std::string cards2 = cards;
  // The quoted name is 12 characters, 10 plus two quotes; if it were absent, replace would throw
  // std::out_of_range.
  cards2.replace(cards2.find("\"basin.cart\""), 12, "\"basin_grid.cart\"");
  write_file(again + "/echo.zbcards", cards2);
  r = run_zeb2d(again, {"echo.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(grid_summary(again + "/ZEB_DIAG.txt"), first);
  // The summary drops the file-name line, so the grid read is checked separately.
  EXPECT_NE(read_file(again + "/ZEB_DIAG.txt").find("basin_grid.cart"), std::string::npos);
}
