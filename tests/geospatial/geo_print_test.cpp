// The grid summary and the ".cart" writer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/model.h"
#include "geospatial/geo_setup.h"
#include "support/grids.h"
#include "support/run_program.h"

namespace zeb {
namespace {

// Compares the text that GEO_PRINT and GRID_CART_WRITE_ASCII produce with the expected lines. The
// tests fill a Model from one of the test grids, set the names, angles or switches under test, and
// run the writer; summary catches the screen text while lines_of reads back the files. Files under
// the shared test directory are removed first where their content or absence is checked, since a
// leftover from an earlier run would decide the result.
std::vector<std::string> lines_of(const std::string& file) {
  std::vector<std::string> lines;
  read_text_lines(file, lines);
  return lines;
}

// Standard output is captured only around GEO_PRINT, so the returned text is the summary alone.
// The log and the grid file that the call may write still go to disk under the names set in the
// model.
std::string summary(Model& m) {
  ::testing::internal::CaptureStdout();
  GEO_PRINT(m);
  return ::testing::internal::GetCapturedStdout();
}

TEST(GeoPrint, CartesianSummaryGoesToScreenAndLog) {
  auto m = std::make_unique<Model>();
  testgrids::cartesian_block(*m);
  m->geo.grdfile = "/data/case/bay.cart";
  m->geo.telfile = "/data/case/bay.tel";  // the default name, not read
  // The summary and the grid file show the angle counted the other way round: 360 - 330 = 30
  // degrees.
  m->geo.azimuth = 330.0f;
  m->geo.xorigin = 1500.25f;
  m->geo.avglat = 0.5f;
  m->run.dgfile = test::test_dir() + "/geo_print_diag.txt";
  // The whole log is compared below, so lines left by an earlier run must not be there.
  std::filesystem::remove(m->run.dgfile);
  const std::string expected =
      " \n"
      " Grid\n"
      "   Grid File:                          bay.cart\n"
      "   Orientation:                        30.000 deg\n"
      "   x-Origin:                           1500.250 m\n"
      "   y-Origin:                           0.000 m\n"
      "   Average Latitude:                   0.500 deg\n"
      "   Total cells:                        40\n"
      "   Active cells:                       18\n"
      "   Telescoping:                        OFF\n"
      "   Horizontal Projection\n"
      "     Coordinate System:                LOCAL\n"
      "     Units:                            METERS\n";
  EXPECT_EQ(summary(*m), expected);
  std::string log;
  // Putting the newline back after each line lets the log be compared with the same text as the
  // screen.
  for (const auto& l : lines_of(m->run.dgfile)) log += l + "\n";
  EXPECT_EQ(log, expected);
}

TEST(GeoPrint, TelescopingSummaryShowsTheTelescopingFileAndCounts) {
  auto m = std::make_unique<Model>();
  testgrids::telescoping(*m);
  // On a telescoping grid the summary names telfile without its directory, even though grdfile is
  // set to another name.
  m->geo.grdfile = "bay_grid.h5";
  m->geo.telfile = "/data/bay.tel";
  m->geo.depthpath = "Grid/Depth";
  m->geo.proj_grid.hsystem = 1;
  m->geo.proj_grid.hdatum = 1;
  m->geo.proj_grid.hzone = 18;
  const std::string out = summary(*m);
  EXPECT_NE(out.find("   Grid File:                          bay.tel\n"), std::string::npos) << out;
  EXPECT_NE(out.find("   Depth Dataset:                      Grid/Depth\n"), std::string::npos) << out;
  // The counts come from the model, so the test fixes the layout and order of the three lines and
  // not the size of the test grid.
  EXPECT_NE(out.find("   Telescoping:                        ON\n"
                     "   Regular cells:                      " + std::to_string(m->geo.ncellsimple) + "\n"
                     "   Joint cells:                        " + std::to_string(m->geo.ncelljoint) + "\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("     Coordinate System:                UTM\n"
                     "     Datum:                            NAD83\n"
                     "     Zone:                             18\n"),
            std::string::npos)
      << out;
  // Without joint cells the count line above would be matched with 0 and say little about a
  // telescoping grid.
  EXPECT_GT(m->geo.ncelljoint, 0);
}

TEST(GeoPrint, CartFileOnlyForCartesianGridsWithTheEchoOn) {
  auto m = std::make_unique<Model>();
  testgrids::cartesian_block(*m);
  m->run.flowpath = test::test_dir() + "/";
  m->run.casename = "echo";
  const std::string file = geo_cart_echo_file(*m);
  EXPECT_EQ(file, m->run.flowpath + "echo_grid.cart");
  std::filesystem::remove(file);
  summary(*m);
  // The echo switch has not been set yet, so the summary alone must leave no file behind.
  EXPECT_FALSE(std::filesystem::exists(file));
  m->out.write_ascii_input = true;
  const std::string out = summary(*m);
  EXPECT_NE(out.find(" Writing ASCII grid file\n"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(file));
  // The file just written has to go, or the last check would find it and fail for the wrong
  // reason.
  std::filesystem::remove(file);
  auto t = std::make_unique<Model>();
  testgrids::telescoping(*t);
  // Copying the run settings gives the telescoping model the same path and case name, so a file
  // written for it would appear under the name being checked.
  t->run = m->run;
  t->out.write_ascii_input = true;
  summary(*t);
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(GeoPrint, RegularGridFileLayout) {
  auto m = std::make_unique<Model>();
  // Four cells with one land cell in second place: depths and activity are then listed one value a
  // line in cell order, with -999 and 0 both on the second line of their blocks.
  testgrids::build_cartesian(*m, {10, 10}, {10, 10}, {3, -999, 2.5f, 4}, {1, 0, 1, 1});
  m->geo.azimuth = 330.0f;
  const std::string file = test::test_dir() + "/regular.cart";
  GRID_CART_WRITE_ASCII(*m, file);
  const std::vector<std::string> expected = {
      "GRID_TYPE                REGULAR",
      "GRID_VERSION              1.0",
      "GRID_MODIFICATION_NUMBER       0",
      "GRID_ANGLE              3.0000E+01 'deg'",
      "GRID_ORIGIN_X           0.0000E+00 'm'",
      "GRID_ORIGIN_Y           0.0000E+00 'm'",
      "GRID_NUMBER_CELLS_X       2",
      "GRID_NUMBER_CELLS_Y       2",
      "GRID_RESOLUTION_X       1.0000E+01 m",
      "GRID_RESOLUTION_Y       1.0000E+01 m",
      "GRID_DEPTHS_BEGIN",
      "   3.0000E+00",
      "  -9.9900E+02",
      "   2.5000E+00",
      "   4.0000E+00",
      "GRID_DEPTHS_END",
      "GRID_ACTIVITY_BEGIN",
      "    1",
      "    0",
      "    1",
      "    1",
      "GRID_ACTIVITY_END"};
  EXPECT_EQ(lines_of(file), expected);
}

TEST(GeoPrint, RectilinearWhenAColumnDiffersByMoreThanAMillimetre) {
  // The first width is 0.5 mm off the other columns and keeps the grid regular; the second is 2 mm
  // off and makes it rectilinear.
  for (const float w : {10.0005f, 10.002f}) {
    auto m = std::make_unique<Model>();
    testgrids::build_cartesian(*m, {10, 10, w}, {10, 10});
    const std::string file = test::test_dir() + "/width.cart";
    GRID_CART_WRITE_ASCII(*m, file);
    const auto lines = lines_of(file);
    const bool rect = w > 10.001f;
    EXPECT_EQ(lines[0], rect ? "GRID_TYPE                RECTILINEAR" : "GRID_TYPE                REGULAR");
    // Eight header lines come first. A regular grid adds 2 resolution lines, a rectilinear one 3
    // widths and 2 heights with a begin and an end line for each list, 9 in all. Depths and
    // activity take 2 + 6 lines each, so the files have 26 and 33 lines.
    EXPECT_EQ(lines.size(), (rect ? 8u + 2 + 3 + 2 + 2 : 8u + 2) + 2 * (2 + 6));
    if (rect) {
      EXPECT_EQ(lines[8], "GRID_RESOLUTION_X_BEGIN");
      // The list opens at index 8, so its three widths are at 9 to 11 and the odd one is the last.
      EXPECT_EQ(lines[11], "   1.0002E+01");
      EXPECT_EQ(lines[12], "GRID_RESOLUTION_X_END");
    }
  }
}

}  // namespace
}  // namespace zeb
