// The boundary summary (golden text, screen and log alike) and the ASCII echo
// of the inputs, read back through the model's own readers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "boundaries/bnd_lib.h"
#include "core/model.h"
#include "input/in_lib.h"
#include "main/subsystems.h"
#include "output/out_lib.h"
#include "support/grids.h"
#include "support/run_program.h"
#include "utilities/time_lib.h"

using namespace zeb;

namespace {

// Copies a list into the model's array type, which counts from 1: v[0] goes to a(1).
Array<float> arr(const std::vector<float>& v) {
  Array<float> a(static_cast<int>(v.size()));
  for (std::size_t k = 0; k < v.size(); ++k) a(static_cast<int>(k + 1)) = v[k];
  return a;
}

// The records of one boundary of every summarised type, as set-up leaves them.
void summary_model(Model& m) {
  auto& b = m.bnd;
  // The azimuth takes part in every direction printed. The summary shows 90 - angle - azimuth,
  // plus 360 here: for the first flux boundary 90 - 200 - 300 + 360 = -50 degrees, for the second
  // 90 - 90 - 300 + 360 = 60.
  m.geo.azimuth = 300.0f;
  b.bnd_veldamp = 2.5f;
  // Each call appends a record, so both are made before references to them are taken.
  FLUX_ALLOC(m);
  FLUX_ALLOC(m);
  {
    auto& q = b.bnd_q[0];
    q.bidfile = "river.bid";
    q.bidpath = "1";
    q.ncells = 10;
    q.fluxmode = 1;
    q.fluxunits = 2;
    // The record holds m^3/s whatever the input units were. With fluxunits 2 the summary converts
    // back and prints 100 ft^3/s.
    q.flux = 100.0f * 0.028316848f;
    q.angle = 200.0f;
    auto& r = b.bnd_q[1];
    r.bidfile = "river.bid";
    r.bidpath = "2";
    r.ncells = 4;
    // Mode 3 prints the rating-curve lines in place of a flux value. The path is left empty, so
    // its line in the summary is a label followed by blanks.
    r.fluxmode = 3;
    r.fluxfile = "rating.xys";
    r.nrating = 7;
    r.angle = 90.0f;
  }
  TIDAL_ALLOC(m);
  {
    auto& t = b.bnd_th[0];
    t.bidfile = "sea.bid";
    t.bidpath = "3";
    t.ncells = 5;
    t.ncon = 1;
    t.names = {"M2    "};
    // Speed, phase and the equilibrium argument are stored in radians and printed in degrees: a
    // phase of 0.5 shows as 28.65 and an argument of 1.0 as 57.30.
    t.speed = arr({28.984104f / 57.2957763671875f});
    t.amp = arr({0.5f});
    t.phase = arr({0.5f});
    t.nodalf = arr({1.02f});
    t.eqarg = arr({1.0f});
    // Runs the direction formula backwards for an incident direction of 45 degrees: the stored
    // angle is 105 degrees, and 90 - 105 - 300 + 360 gives 45 again.
    t.angle = static_cast<float>((90.0 - 45.0 - 300.0 + 360.0) / 57.2957763671875);
    t.offsetmode = 1;
    t.wseoffset = -0.25f;
    // The summary prints the gradient twice, as stored and turned by the azimuth. For 300 degrees,
    // 0.001 becomes 0.001 cos 300 = 0.50E-03 and 0.001 sin 300 = -0.87E-03.
    t.gradx = 0.001f;
  }
  SINGLEWSE_ALLOC(m);
  {
    auto& h = b.bnd_h[0];
    h.bidfile = "sea.bid";
    h.bidpath = "4";
    h.ncells = 2;
    h.wsevalue = 0.5f;
    // Switches the forcing correction line to OFF; the tidal record leaves its default and prints
    // ON.
    h.windwave = false;
  }
  MULTIWSE_ALLOC(m);
  {
    auto& h = b.bnd_mh[0];
    h.bidfile = "sea.bid";
    h.bidpath = "5";
    h.wsefile = "levels.tsd";
    h.ncells = 3;
    h.ntimes = 12;
    h.tsmooth_iter = 1;
    h.tsmooth_width = 3;
  }
  XSHORE_ALLOC(m);
  b.bnd_cs[0].bidfile = "beach.bid";
  b.bnd_cs[0].bidpath = "6";
  b.bnd_cs[0].ncells = 8;
}

// Compared character by character, so the leading empty line, the blanks after an empty path and
// the missing zero in ".500 m" all count. The numbers follow from summary_model; a change to a
// value there needs its line changed here.
const char* kGolden[] = {
    "",
    "   Boundaries",
    "     Open WSE Boundary Velocity Damping 0.250E+01",
    "     Flux Boundary:                    1",
    "       Cellstring File:                river.bid",
    "       Cellstring Path:                1",
    "       Boundary Cells:                 10",
    "       Flux Value:                      0.100E+03",
    "       Flux Input Units:               ft^3/s/boundary",
    "       Direction:                      -50.000 deg",
    "       Conveyance Coefficient:         0.667",
    "     Flux Boundary:                    2",
    "       Cellstring File:                river.bid",
    "       Cellstring Path:                2",
    "       Boundary Cells:                 4",
    "       Stage-Flux Curve:",
    "         Data File:                    rating.xys",
    "         Data Path:                    ",
    "         Number of Points:             7",
    "       Flux Input Units:               m^3/s/cell",
    "       Direction:                      60.000 deg",
    "       Conveyance Coefficient:         0.667",
    "     Tidal Boundary:                   1",
    "       Cellstring File:                sea.bid",
    "       Cellstring Path:                3",
    "       Boundary Cells:                 5",
    "       Water/Sea Level Change Offset:  -0.250 m",
    "       Water Level Gradients:            0.10E-02  0.00E+00",
    "       Incident Direction:             45.000 deg",
    "       Number of Constituents:         1",
    "       ID  Name   Speed     Amplitude  Phase   Nodal Factor  Eq. Arg.",
    "                 [deg/hr]      [m]     [deg]       [-]        [deg]",
    "        1  M2     28.98410    0.500     28.65     1.020       57.30",
    "       Water Level Gradients:            0.50E-03 -0.87E-03",
    "       WSE Forcing Correction:         ON",
    "     Single Water Level Boundary:      1",
    "       Cellstring File:                sea.bid",
    "       Cellstring Path:                4",
    "       Boundary Cells:                 2",
    "       Water Level Value:              .500 m",
    "       WSE Forcing Correction:         OFF",
    "     Multi WSE Boundary:               1",
    "       Cellstring File:                sea.bid",
    "       Cellstring Path:                5",
    "       Boundary Cells:                 3",
    "       WSE Data:",
    "         File:                         levels.tsd",
    "         Data Points:                  12",
    "         Temporal Smoothing:",
    "           Iterations:                 1",
    "           Width:                      3",
    "         Spatial Smoothing:",
    "           Iterations:                 0",
    "           Width:                      0",
    "     Cross-shore Boundary:             1",
    "       Cellstring File:                beach.bid",
    "       Cellstring Path:                6",
    "       Boundary Cells:                 8",
};

}  // namespace

// The summary block: labels, values from column 40 and the value forms.
TEST(BoundarySummary, GoldenTextOnScreenAndInTheLog) {
  Model m;
  summary_model(m);
  const std::string dir = zeb::test::test_dir();
  m.run.dgfile = dir + "/ZEB_DIAG.txt";
  // Emptied before the log starts, so that the file can be compared as a whole with the summary.
  zeb::test::write_file(m.run.dgfile, "");
  m.log.start(m.run.dgfile);
  // The lines are checked first by themselves and then as BND_PRINT sends them out, which
  // separates an error in the text from one in the output.
  const auto lines = bnd_summary_lines(m);
  std::vector<std::string> golden(std::begin(kGolden), std::end(kGolden));
  EXPECT_EQ(lines, golden);
  ::testing::internal::CaptureStdout();
  BND_PRINT(m);
  const std::string screen = ::testing::internal::GetCapturedStdout();
  std::string want;
  for (const auto& l : golden) want += l + "\n";
  EXPECT_EQ(screen, want);
  EXPECT_EQ(zeb::test::read_file(m.run.dgfile), want);
  // Every value starts in column 40.
  EXPECT_EQ(lines[6].find("10"), 39u);
}

// The ".bid" layout of the echo, and its round trip through the reader for
// every string of the list (a string of 10000 cells among them).
TEST(BoundaryEcho, BidFileLayoutAndRoundTrip) {
  Model m;
  const std::string dir = zeb::test::fresh_dir("echo");
  const auto cwd = std::filesystem::current_path();
  // The echo writes to ASCII_Input relative to the working directory, so the test moves into its
  // own directory and goes back at the end.
  std::filesystem::current_path(dir);
  m.run.dgfile = dir + "/ZEB_DIAG.txt";
  m.log.start(m.run.dgfile);
  m.out.outprefix = "out/case";  // an output path: the files still take the case name only
  auto& b = m.bnd;
  // Appends a cellstring to the list directly, without a boundary record behind it. The cells are
  // copied to positions from 1; the faces get their size but no values, as this test compares
  // cells only.
  auto entry = [&](int type, int id, std::vector<int> cells) {
    BNDSTR_TYPE s;
    s.bndtype = type;
    s.idnum = id;
    s.ncells = static_cast<int>(cells.size());
    s.cells.allocate(s.ncells);
    s.faces.allocate(s.ncells);
    for (int k = 1; k <= s.ncells; ++k) s.cells(k) = cells[static_cast<std::size_t>(k - 1)];
    b.bnd_list.push_back(s);
  };
  entry(6, 1, {123, 124});
  std::vector<int> longs(10000);
  for (int k = 0; k < 10000; ++k) longs[static_cast<std::size_t>(k)] = 20000 + k;
  entry(6, 2, longs);
  entry(6, 3, {7, 7, 8, 7});  // a corner cell listed once where it follows itself
  // Set by hand because entry adds to the list without touching the count.
  b.nbnd_list = 3;
  WRITE_BOUNDARY_TO_ASCII(m);
  // The directory part of "out/case" is dropped and the file is named case.bid.
  const auto lines = zeb::test::read_lines("ASCII_Input/case.bid");
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], " 3    !# of cellstrings");
  EXPECT_EQ(lines[1], " 2    !# of cells in this cellstring");
  EXPECT_EQ(lines[2], " 123    ");
  EXPECT_EQ(lines[3], " 124    ");
  // The count sits in a field of five characters after a blank. 10000 fills it completely, leaving
  // no space before the comment mark, and the reader below must still get the number.
  EXPECT_EQ(lines[4], " 10000!# of cells in this cellstring");
  // Only neighbouring repeats are merged: 7 7 8 7 becomes 7 8 7, and the last 7 stays because an 8
  // lies between.
  const std::vector<std::vector<int>> want = {{123, 124}, longs, {7, 8, 7}};
  for (int id = 1; id <= 3; ++id) {
    int n = 0;
    Array<int> v;
    // The ID picks the string by its place in the file, so reading the third also means getting
    // past the 10000 cells of the second.
    BND_READ_STR_BID(m, "ASCII_Input/case.bid", id, n, v);
    std::vector<int> got(v.begin(), v.end());
    EXPECT_EQ(got, want[static_cast<std::size_t>(id - 1)]) << id;
  }
  std::filesystem::current_path(cwd);
}

// Curves of flux and single water-level boundaries, found by position; a
// name already written gets the record index; the series are left alone;
// salinity only for a boundary with its own driver; the wind curve.
TEST(BoundaryEcho, CurvesReadBackAndTheModelStaysAlone) {
  Model m;
  const std::string dir = zeb::test::fresh_dir("curves");
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  m.run.dgfile = dir + "/ZEB_DIAG.txt";
  m.log.start(m.run.dgfile);
  m.out.outprefix = "bay";
  auto& b = m.bnd;
  for (int k = 0; k < 2; ++k) {
    FLUX_ALLOC(m);
    auto& q = b.bnd_q.back();
    q.idnum = 1;  // two strings of the same number in two KOVA files
    q.ncells = 1;
    q.cells = Array<int>(1);
    q.faces = Array<int>(1);
    // The two boundaries get cells 5 and 6. The salinity driver further down is matched by cell,
    // so these numbers decide which boundary it belongs to.
    q.cells(1) = 5 + k;
    q.ntimes = 2;
    q.times = arr({0.0f, 1.5f});
    // The negative zero tests the written form 0.00, and 12.345 and 13.345 test rounding to two
    // decimals.
    q.fluxcurve = arr({-0.0f, 12.345f + k});
  }
  SINGLEWSE_ALLOC(m);
  auto& h = b.bnd_h[0];
  h.idnum = 4;
  h.ntimes = 2;
  h.times = arr({0.0f, 2.0f});
  h.wsecurve = arr({0.12345f, -0.5f});
  SINGLEWSE_ALLOC(m);  // a constant level: a curve of no points
  b.bnd_h[1].idnum = 5;
  m.sal.nsalstr = 1;
  m.sal.sal_str.resize(2);  // a second driver past nsalstr is never read
  auto& d = m.sal.sal_str[0];
  d.ncellstr = 1;
  d.icells = Array<int>(1);
  d.icells(1) = 6;  // the second flux boundary's own driver
  d.ntimes = 1;
  d.times = arr({3.0f});
  d.vals = arr({30.0f});
  // Called once all boundaries have their numbers, cells and curves, as the list is built from
  // those records and the echo below works on it.
  bnd_list_build(m);
  ::testing::internal::CaptureStdout();
  WRITE_BOUNDARY_TO_ASCII(m);
  const std::string out = ::testing::internal::GetCapturedStdout();
  // Both flux boundaries have number 1, so the second asks for a file name already taken. The
  // message names that file, and the second curve goes to bay_q_1_2.xys.
  EXPECT_NE(out.find("Curve file already written: ASCII_Input/bay_q_1.xys"), std::string::npos) << out;
  int n = 0;
  Array<float> x, y;
  READ_XYS(m, "ASCII_Input/bay_q_1.xys", n, x, y);
  ASSERT_EQ(n, 2);
  EXPECT_FLOAT_EQ(y(2), 12.35f);
  EXPECT_EQ(zeb::test::read_lines("ASCII_Input/bay_q_1.xys")[1], "0.00 0.00");
  // The sign bit is still set after writing, so the zero was cleaned up in the output and not in
  // the model's own series.
  EXPECT_TRUE(std::signbit(b.bnd_q[0].fluxcurve(1)));  // the series is untouched
  READ_XYS(m, "ASCII_Input/bay_q_1_2.xys", n, x, y);
  EXPECT_FLOAT_EQ(y(2), 13.35f);
  READ_XYS(m, "ASCII_Input/bay_h_4.xys", n, x, y);
  // Water levels keep four decimals, where fluxes keep two: 0.12345 comes back as 0.1235.
  EXPECT_FLOAT_EQ(y(1), 0.1235f);
  EXPECT_FLOAT_EQ(x(2), 2.0f);
  // The last number of the header is the count of points; for a constant level it is 0 and no data
  // lines follow.
  EXPECT_EQ(zeb::test::read_lines("ASCII_Input/bay_h_5.xys"), std::vector<std::string>{"XYS 2 0 \"\""});
  // The first flux boundary has cell 5 and no driver, so it gets no salinity file. The driver on
  // cell 6 belongs to the second one, whose file carries the same _2 ending as its flux curve.
  EXPECT_FALSE(std::filesystem::exists("ASCII_Input/bay_sal_1.xys"));
  READ_XYS(m, "ASCII_Input/bay_sal_1_2.xys", n, x, y);
  EXPECT_FLOAT_EQ(y(1), 30.0f);

  // The wind curve of the model-parameter file takes the case stem.
  m.met.wind_file = "inputs/bay_mp.h5";
  // Speed and direction share one set of times but go to separate files, each read back below.
  m.met.nwind_curve = 2;
  m.met.wind_curve_time = arr({0.0f, 6.0f});
  m.met.wind_curve_speed = arr({5.26f, 10.0f});
  m.met.wind_curve_dir = arr({270.0f, 180.0f});
  WRITE_WIND_TO_ASCII(m);
  READ_XYS(m, "ASCII_Input/bay_wind_vel.xys", n, x, y);
  EXPECT_FLOAT_EQ(y(1), 5.3f);  // one decimal
  READ_XYS(m, "ASCII_Input/bay_wind_dir.xys", n, x, y);
  EXPECT_FLOAT_EQ(y(2), 180.0f);
  std::filesystem::current_path(cwd);
}

// The shared text writers: their layouts and round trips.
TEST(TextWriters, LayoutsAndRoundTrips) {
  Model m;
  const std::string dir = zeb::test::fresh_dir("writers");
  m.run.dgfile = dir + "/ZEB_DIAG.txt";
  m.log.start(m.run.dgfile);
  double day = 0.0;
  // The start date is handed over as a day number and must come out as 01/05/2020 in the header.
  CALENDAR2JULIAN(2020, 1, 5, 0, 0, 0, day);
  const std::string tsd = dir + "/nest.tsd";
  OPEN_TSD(m, tsd, "Boundary WSE", "Unassigned", 10001, 0, day);
  std::vector<float> v(10001);
  // Values run from 0 to 10.0, so the last one, the only one beyond the line limit, is easy to
  // recognise.
  for (int k = 0; k < 10001; ++k) v[static_cast<std::size_t>(k)] = 0.001f * static_cast<float>(k);
  APPEND_TSD(m, tsd, 10001, 3600.0f, v.data());
  const auto lines = zeb::test::read_lines(tsd);
  ASSERT_EQ(lines.size(), 4u);
  // The header counts 10002 columns: the 10001 values and the time.
  EXPECT_EQ(lines[1], "\"Boundary WSE\"  \"Unassigned\"   10002       0  \"01/05/2020 00:00:00\"");
  // A line ends after 10000 values. The time takes 14 characters and each value 11; value 10001,
  // which is 10.0, goes to a line of its own.
  EXPECT_EQ(lines[2].size(), 14u + 10000u * 11u);
  EXPECT_EQ(lines[3], "    10.0000");
  // WRITE_XYS: -0.0 is written 0.00.
  const float xs[2] = {0.0f, 1.5f}, ys[2] = {-0.0f, 1234.5f};
  // The number 3 appears in the file name only; the header holds the count of two points.
  WRITE_XYS(m, 3, dir, "bay", "_sal_", 2, xs, ys);
  const auto xl = zeb::test::read_lines(dir + "/bay_sal_3.xys");
  EXPECT_EQ(xl, (std::vector<std::string>{"XYS 2 2 \"\"", "0.00 0.00", "1.50 1234.50"}));
  // A text column file on a grid with inactive cells: -999 there, E10.3.
  testgrids::cartesian_block(m);
  Array<float> s(m.geo.ncellsD);
  // Every cell gets the value, inactive ones too, so a -999 in the file must come from the writer
  // and not from the data.
  s = 1234.5f;
  // From the first path only the stem case_mp is used, joined with the dataset name. The test does
  // not create ASCII_Input, so that is left to the writer.
  WRITESCALTXT(m, "dir/case_mp.h5", dir + "/ASCII_Input", "Depth", s, 1);
  const auto tl = zeb::test::read_lines(dir + "/ASCII_Input/case_mp_Depth.txt");
  EXPECT_EQ(tl[0], "20 1     !Number of cells, Number of dimensions");
  EXPECT_EQ(tl[1].substr(0, 12), " 0.123E+04  ");
  EXPECT_NE(tl[1].find("-0.999E+03"), std::string::npos);
  Array<float> back;
  int st = 0;
  READSCALTXT(m, dir + "/ASCII_Input/case_mp_Depth.txt", back, st);
  // Three significant digits survive in the text, so 1234.5 comes back as 1230.
  EXPECT_NEAR(back(1), 1230.0f, 1e-3f);
}
