// The shared text writers read back through the model's own readers: time
// series (.tsd), curves (.xys) and text column files on Cartesian grids with
// land and on meshes; the older whole-series writer creates its file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/run_stopped.h"
#include "input/in_lib.h"
#include "output/out_test_util.h"
#include "support/run_program.h"
#include "utilities/time_lib.h"

using namespace zeb;
using zeb::test::fresh_dir;
using zeb::test::read_lines;

namespace fs = std::filesystem;

namespace {

// The basin example's grid: 10 x 6 cells of 100 m, land at full-grid cells 25 and 35.
void basin_grid(Model& m) {
  // The vector counts from 0 and the grid's cells from 1, so entries 24 and 34 are cells 25 and
  // 35. With two of the 60 cells as land, 58 active cells remain, the number the column test
  // checks.
  std::vector<int> type(60, 1);
  type[24] = type[34] = 0;
  testgrids::build_cartesian(m, std::vector<float>(10, 100.0f), std::vector<float>(6, 100.0f), {}, type);
  FLOW_ALLOC(m);
}

// Changes to a directory for the life of the object.
struct InDir {
  // The initialiser keeps the old path before the body changes it; the other order would save the
  // new directory. The working directory belongs to the whole process, so the object should live
  // no longer than the calls that need it.
  explicit InDir(const std::string& dir) : old(fs::current_path()) { fs::current_path(dir); }
  ~InDir() { fs::current_path(old); }
  fs::path old;
};

}  // namespace

TEST(TextWritersReadBack, TimeSeriesRoundTripThroughTheSeriesReader) {
  Model m;
  const std::string dir = fresh_dir("tsd");
  out_test::start_model(m, dir);
  double day = 0.0;
  CALENDAR2JULIAN(2020, 1, 5, 0, 0, 0, day);
  const std::string file = dir + "/Nest_bnd_wse1.tsd";
  OPEN_TSD(m, file, "Boundary WSE", "Unassigned", 3, 0, day);
  const float rows[3][3] = {{0.25f, -1.5f, 2.0f}, {0.5f, -1.25f, 2.125f}, {0.75f, -1.0f, 2.25f}};
  for (int r = 0; r < 3; ++r) APPEND_TSD(m, file, 3, 3600.0f * static_cast<float>(r), rows[r]);
  const auto lines = read_lines(file);
  // Two header lines and one line for each of the three rows.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "TIME_SERIES");
  // The 4 counts the time column along with the three values; READ_TSD takes it off again and
  // returns nvar 3.
  EXPECT_EQ(lines[1], "\"Boundary WSE\"  \"Unassigned\"       4       0  \"01/05/2020 00:00:00\"");
  // The second row. The time takes 14 characters with its separator and each value 11, with three
  // and four decimals.
  EXPECT_EQ(lines[3], "     3600.000      0.5000    -1.2500     2.1250");

  std::string title, name;
  int nvar = 0, nrows = 0;
  double reftime = 0.0;
  Array<float> times;
  Array<float, 2> values;
  READ_TSD(m, file, title, name, nvar, nrows, reftime, times, values);
  EXPECT_EQ(title, "Boundary WSE");
  EXPECT_EQ(name, "Unassigned");
  ASSERT_EQ(nvar, 3);
  ASSERT_EQ(nrows, 3);
  EXPECT_DOUBLE_EQ(reftime, day);
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(times(r), 3600.0f * static_cast<float>(r - 1));
    // Exact comparison works because each value has at most three decimals and is a binary
    // fraction, so printing four decimals loses nothing.
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(values(r, c), rows[r - 1][c - 1]) << r << " " << c;
  }

  // A row of 10001 values: a line of the time and 10000 values, then the last one alone.
  const std::string wide = dir + "/wide.tsd";
  OPEN_TSD(m, wide, "Boundary Vel", "Unassigned", 10001, 0, day);
  std::vector<float> v(10001, 0.5f);
  // The last value differs from the rest, so the wrapped line shows which value it carries.
  v.back() = 7.25f;
  APPEND_TSD(m, wide, 10001, 60.0f, v.data());
  const auto wl = read_lines(wide);
  // Two header lines, then the single row spread over two lines.
  ASSERT_EQ(wl.size(), 4u);
  // 14 + 110000 = 110014 characters. The continuation line below has no time in front, only one
  // value 11 characters wide.
  EXPECT_EQ(wl[2].size(), 14u + 10000u * 11u);
  EXPECT_EQ(wl[3], "     7.2500");

  // A row cannot be appended to a file that was never opened.
  testing::internal::CaptureStdout();
  EXPECT_THROW(APPEND_TSD(m, dir + "/none.tsd", 3, 0.0f, rows[0]), RunStopped);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Could not find output file:"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir + "/none.tsd"));
}

TEST(TextWritersReadBack, CurveRoundTripThroughTheCurveReader) {
  Model m;
  const std::string dir = fresh_dir("xys");
  out_test::start_model(m, dir);
  const float x[3] = {0.0f, 1.0f, 2.0f};
  // The negative zero must be printed as 0.00, without its sign, and the writer must not get there
  // by changing the caller's array.
  float y[3] = {1.5f, -0.0f, 2.25f};
  WRITE_XYS(m, 3, dir, "bay", "_sal_", 3, x, y);
  EXPECT_EQ(read_lines(dir + "/bay_sal_3.xys"),
            (std::vector<std::string>{"XYS 2 3 \"\"", "0.00 1.50", "1.00 0.00", "2.00 2.25"}));
  EXPECT_TRUE(std::signbit(y[1]));  // the caller's values are left as they were
  int n = 0;
  Array<float> rx, ry;
  READ_XYS(m, dir + "/bay_sal_3.xys", n, rx, ry);
  ASSERT_EQ(n, 3);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(rx(i), x[i - 1]);
    // The second point compares 0.0 read from the file with -0.0 here; the two are equal in
    // floating point, so the lost sign does not matter.
    EXPECT_EQ(ry(i), y[i - 1]);
  }
}

TEST(TextWritersReadBack, TextColumnFilesOnTheBasinHoldMinus999AtItsLandCells) {
  Model m;
  const std::string dir = fresh_dir("columns");
  out_test::start_model(m, dir);
  basin_grid(m);
  ASSERT_EQ(m.geo.ncells, 58);
  Array<float> s(m.geo.ncellsD), vx(m.geo.ncellsD), vy(m.geo.ncellsD);
  s = 1234.5f;
  // Each cell gets its own vx, so a value that lands in the wrong cell on the way through the file
  // shows up. The constant scalar can only show where the land entries are.
  for (int i = 1; i <= m.geo.ncellsD; ++i) {
    vx(i) = 0.01f * static_cast<float>(i);
    vy(i) = -0.0456f;
  }
  WRITESCALTXT(m, "results/basin_stat.h5", dir + "/Statistics", "Salinity_Max", s, 1);
  WRITEVECTXT(m, "results/basin_stat.h5", dir + "/Statistics", "Current_Max", vx, vy, 1);
  const auto sl = read_lines(dir + "/Statistics/basin_stat_Salinity_Max.txt");
  ASSERT_EQ(sl.size(), 1u + 3u);  // 60 values: 25, 25 and 10 to a line
  EXPECT_EQ(sl[0], "60 1     !Number of cells, Number of dimensions");
  // 25 numbers of 10 characters with two blanks between them, 298 in all, so nothing trails the
  // last number.
  EXPECT_EQ(sl[1].size(), 25u * 10u + 24u * 2u);
  // Three significant digits are kept: 1234.5 becomes 0.123E+04, which is why 1230 is expected
  // when the file is read back.
  EXPECT_EQ(sl[1].substr(0, 12), " 0.123E+04  ");
  // The 25th number starts at 24 * 12 = 288. Taking the rest of the line also shows that it ends
  // there.
  EXPECT_EQ(sl[1].substr(24 * 12), "-0.999E+03");       // full-grid cell 25
  // Cell 35 is the tenth number of the second line, since the first line holds 25.
  EXPECT_EQ(sl[2].substr(9 * 12, 10), "-0.999E+03");    // full-grid cell 35
  EXPECT_EQ(sl[3].size(), 10u * 10u + 9u * 2u);
  const auto vl = read_lines(dir + "/Statistics/basin_stat_Current_Max.txt");
  ASSERT_EQ(vl.size(), 1u + 3u);
  EXPECT_EQ(vl[0], "60 2     !Number of cells, Number of dimensions");
  // One blank parts the two components of a cell and two blanks part the cells: 10 + 1 + 10 + 2 =
  // 23 characters.
  EXPECT_EQ(vl[1].substr(0, 23), " 0.100E-01 -0.456E-01  ");

  Array<float> back, bx, by;
  int st = -1;
  READSCALTXT(m, dir + "/Statistics/basin_stat_Salinity_Max.txt", back, st);
  EXPECT_EQ(st, 0);
  READVECTXT(m, dir + "/Statistics/basin_stat_Current_Max.txt", bx, by, st);
  // The files hold 60 entries and the model 58 cells, so the readers must drop the two land
  // entries; no active cell may receive -999.
  for (int i = 1; i <= m.geo.ncells; ++i) {
    EXPECT_EQ(back(i), 1230.0f) << i;
    // The values 0.01 to 0.58 have two significant digits and survive the format, so the tolerance
    // only has to cover float rounding.
    EXPECT_NEAR(bx(i), vx(i), 0.0005f * vx(i) + 1e-6f) << i;  // three significant digits
    EXPECT_NEAR(by(i), -0.0456f, 1e-6f) << i;
  }

  // A blank subfolder writes into the working folder, whatever the directory
  // of the reference name; a second call replaces its own file.
  {
    // The inner block ends the directory change before the checks below, so that `dir` means the
    // same there as at the start even if it is a relative path.
    InDir in(dir);
    WRITESCALTXT(m, "elsewhere/basin_stat.h5", "", "Depth", s, 1);
    s = 2.0f;
    WRITESCALTXT(m, "elsewhere/basin_stat.h5", "", "Depth", s, 1);
  }
  EXPECT_FALSE(fs::exists(dir + "/elsewhere"));
  const auto dl = read_lines(dir + "/basin_stat_Depth.txt");
  // One header and three data lines: an appending second call would have doubled them. The value
  // 2.0 below shows that the later call's data stayed.
  ASSERT_EQ(dl.size(), 4u);
  EXPECT_EQ(dl[1].substr(0, 10), " 0.200E+01");
}

TEST(TextWritersReadBack, TextColumnFilesOnAMeshHoldNodeValues) {
  Model m;
  const std::string dir = fresh_dir("mesh");
  out_test::start_model(m, dir);
  testgrids::mixed_mesh(m);
  FLOW_ALLOC(m);
  INTERP_INIT(m);  // the cell-to-node weights
  Array<float> s(m.geo.ncellsD);
  // A uniform field stays 2.5 under averaging from cells to nodes and back, so the expected text
  // needs no knowledge of the weights.
  s = 2.5f;
  WRITESCALTXT(m, "lagoon.2dm", dir, "Level", s, 1);
  const auto lines = read_lines(dir + "/lagoon_Level.txt");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::to_string(m.geo.ncellsfull) + " 1     !Number of cells, Number of dimensions");
  int values = 0;
  // Numbers start every 12 characters, 10 for the number and 2 for the gap. The last number has no
  // gap after it, and the loop still ends in time because the next start lies beyond the line.
  for (std::size_t k = 1; k < lines.size(); ++k)
    for (std::size_t p = 0; p < lines[k].size(); p += 12) {
      EXPECT_EQ(lines[k].substr(p, 10), " 0.250E+01");
      ++values;
    }
  EXPECT_EQ(values, m.geo.ncellsfull);  // one value per node
  Array<float> back;
  int st = -1;
  READSCALTXT(m, dir + "/lagoon_Level.txt", back, st);
  for (int i = 1; i <= m.geo.ncells; ++i) EXPECT_EQ(back(i), 2.5f) << i;
}

TEST(TextWritersReadBack, TheWholeSeriesWriterCreatesItsFileInModesZeroAndOne) {
  Model m;
  const std::string dir = fresh_dir("wholetsd");
  out_test::start_model(m, dir);
  double day = 0.0;
  CALENDAR2JULIAN(2020, 1, 5, 0, 0, 0, day);
  const float times[2] = {0.0f, 1.0f};
  const float values[4] = {1.0f, 2.0f, 3.0f, 4.0f};
  WRITE_TSD(m, dir + "/a.tsd", "Title", 0, "Name", 2, 2, day, times, values);
  // Mode 0 leaves the header line alone, although two times and their values are passed.
  auto a = read_lines(dir + "/a.tsd");
  ASSERT_EQ(a.size(), 1u);
  // This header pads the date and time with blanks, where OPEN_TSD pads with zeros (01/05/2020).
  EXPECT_NE(a[0].find(" 1/ 5/2020  0: 0: 0"), std::string::npos) << a[0];
  WRITE_TSD(m, dir + "/b.tsd", "Title", 1, "Name", 2, 2, day, times, values);
  // Mode 1 writes the header and one line for each of the two times.
  EXPECT_EQ(read_lines(dir + "/b.tsd").size(), 3u);
  WRITE_TSD(m, dir + "/b.tsd", "Title", 2, "Name", 2, 2, day, times, values);
  // Mode 2 adds the two data lines without a second header: 3 + 2 = 5.
  EXPECT_EQ(read_lines(dir + "/b.tsd").size(), 5u);
  // Appending needs the file.
  testing::internal::CaptureStdout();
  EXPECT_THROW(WRITE_TSD(m, dir + "/c.tsd", "Title", 2, "Name", 2, 2, day, times, values), RunStopped);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("File does not exist"), std::string::npos);
}
