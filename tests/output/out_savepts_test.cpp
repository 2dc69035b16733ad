// Save points: index file, headers and rows read back as text; the cell a
// point takes; rotation to world axes; due rows; process switches; cold and
// continued starts.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>

#include "core/fortran_format.h"
#include "output/out_test_util.h"
#include "support/run_program.h"

using namespace zeb;
using zeb::test::fresh_dir;
using zeb::test::read_lines;

namespace fs = std::filesystem;

namespace {

// The block model with the basin example's start date and a label.
void savept_model(Model& m, const std::string& dir) {
  // The start date, version and label go into the header lines, so they must be set before
  // SAVE_POINT_INIT writes them. Version 5.2 with revision 9 appears as 5.20.09.
  out_test::block_model(m, dir);
  m.com.startyear = 2020;
  m.com.startmonth = 1;
  m.com.startday = 1;
  m.run.progversion = 5.2f;
  m.run.progrevision = 9;
  m.out.savept_label = "Block";
}

// Sets the clock to t seconds, as the time loop does.
void at_time(Model& m, double t) {
  m.com.timesec = t;
  m.com.ctime = static_cast<float>(t);
  // The hours come from the float seconds, and the rows print them in scientific form: 600 s
  // becomes 1.6667E-01.
  m.com.timehrs = m.com.ctime / 3600.0f;
}

std::string sp(const Model& m, const char* var) { return m.run.flowpath + "case_" + var + ".sp"; }

// A value is 12 characters wide, a blank and 11 for the number, which the length checks of the
// 600-point test rely on.
std::string e(float v) { return " " + fmt_pe(v, 11, 4); }

// The rows of a series file: the lines after its *_TS_BEGIN line.
std::vector<std::string> rows_of(const std::string& file) {
  // The flag is raised after the push, so the BEGIN line itself is left out. It is never lowered:
  // closing lines, and rows appended after them by a continued run, are returned too. Only the
  // start of a line is compared because the vector line carries a remark behind the keyword. A
  // file without a BEGIN line gives an empty list.
  auto lines = read_lines(file);
  std::vector<std::string> rows;
  bool in = false;
  for (const auto& l : lines) {
    if (in) rows.push_back(l);
    if (l.rfind("SCALAR_TS_BEGIN", 0) == 0 || l.rfind("VECTOR_TS_BEGIN", 0) == 0) in = true;
  }
  return rows;
}

}  // namespace

TEST(SavePoints, IndexHeaderRowsAndClosingLinesOfTheHydroGroup) {
  Model m;
  const std::string dir = fresh_dir("hydro");
  savept_model(m, dir);
  // The interval of 0.25 hrs is 900 s, deliberately no multiple of the 600 s step. The card number
  // 9 is a full-grid number and agrees with the coordinates.
  out_test::read_cards(m, {"HYDRO_OUTPUT_INTERVAL 0.25 hrs", "SAVE_POINT \"Centre\" 9 35.0 15.0 HYDRO"});
  m.com.dt = 600.0f;
  // Each cell has its own level and depth, so the rows show which one was read: active cell 8 has
  // eta 0.08 and h 10.
  for (int i = 1; i <= m.geo.ncellsD; ++i) {
    m.flow.eta(i) = 0.01f * static_cast<float>(i);
    m.flow.h(i) = 2.0f + static_cast<float>(i);
  }
  SAVE_POINT_INIT(m);
  EXPECT_EQ(m.out.savept[3].interval, -1.0f);  // a group without points

  const auto index = read_lines(dir + "/case.spx");
  // Two heading lines and one line for each of the four hydro files.
  ASSERT_EQ(index.size(), 6u);
  EXPECT_EQ(index[0], "ZEB_FLOW_SAVE_PTS_FILENAMES");
  EXPECT_EQ(index[1], "SAVE_POINT_LABEL    \"Block\"");
  const char* vars[] = {"eta", "uv", "flux", "totdep"};
  // File names are padded with blanks to 200 characters, so a comparison with the bare path would
  // fail.
  for (int j = 0; j < 4; ++j) EXPECT_EQ(index[2 + j], pad_to(sp(m, vars[j]), 200));

  const auto eta = read_lines(sp(m, "eta"));
  const std::vector<std::string> header = {
      "SAVE_POINT_OUTPUT   eta",
      "REFERENCE_TIME      2020-01-01 00:00:00 UTC",
      "SAVE_POINT_LABEL    \"Block\"",
      "",  // creation date, checked below
      "ZEB_VERSION         5.20.09",
      "HORIZ_PROJECTION    ",
      "VERT_DATUM          ",
      "OUTPUT_INTERVAL     900.00 sec",
      "TIME_UNITS          hrs",
      "OUTPUT_UNITS        m         ",
      "NUMBER_POINTS       1",
      " ",
      "NAME_BEGIN",
      "  \"Centre\"",
      "NAME_END",
      " ",
      "XY_BEGIN",
      "       35.0000      15.0000",
      "XY_END",
      " ",
      "EXAMPLE_TS_OUTPUT:  '<time>  [<value(i)> ,i=1,1]'",
      "SCALAR_TS_BEGIN"};
  // The count is asserted first, since the loop indexes both lists by the same k.
  ASSERT_EQ(eta.size(), header.size());
  for (std::size_t k = 0; k < header.size(); ++k) {
    if (k == 3) {
      // The creation date changes from run to run, so only its form is matched.
      EXPECT_TRUE(std::regex_match(eta[k], std::regex("CREATION_DATE       \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d")))
          << eta[k];
    } else {
      EXPECT_EQ(eta[k], header[k]) << "line " << k + 1;
    }
  }
  const auto uv = read_lines(sp(m, "uv"));
  // A vector file has as many header lines as a scalar one; only the units, the example and the
  // BEGIN line differ in form.
  ASSERT_EQ(uv.size(), header.size());
  EXPECT_EQ(uv[9], "OUTPUT_UNITS        m/sec     ");
  EXPECT_EQ(uv[20], "EXAMPLE_TS_OUTPUT:  '<time>  [<u_value(i)> <v_value(i)> ,i=1,1]'");
  EXPECT_EQ(uv[21], "VECTOR_TS_BEGIN    !Global space");

  // Steps of 600 s with an interval of 900 s: rows at 0, 1800 and 3600 s only.
  // The point lies on the centre of full-grid cell 9, active cell 8.
  for (int step = 0; step <= 6; ++step) {
    // The multiples 900 and 2700 s fall between steps and are passed over; no late row is written
    // for them at 1200 or 3000 s.
    at_time(m, 600.0 * step);
    WRITE_SAVE_POINT(m);
  }
  // The closing lines checked below are written here, so the files must be read after this call.
  SAVE_POINT_CLOSE(m);
  const std::string row_eta = e(m.flow.eta(8)), row_h = e(m.flow.h(8));
  EXPECT_EQ(rows_of(sp(m, "eta")), (std::vector<std::string>{"  0.0000E+00  " + row_eta, "  5.0000E-01  " + row_eta,
                                                              "  1.0000E+00  " + row_eta, "SCALAR_TS_END"}));
  EXPECT_EQ(rows_of(sp(m, "totdep")), (std::vector<std::string>{"  0.0000E+00  " + row_h, "  5.0000E-01  " + row_h,
                                                                 "  1.0000E+00  " + row_h, "SCALAR_TS_END"}));
  const auto flux = rows_of(sp(m, "flux"));
  ASSERT_EQ(flux.size(), 4u);
  // The velocities were left at zero, so both flux components are zero although the depth is 10.
  EXPECT_EQ(flux[0], "  0.0000E+00  " + e(0.0f) + e(0.0f));
  EXPECT_EQ(flux[3], "VECTOR_TS_END");
}

TEST(SavePoints, RowsAtOneAndAHalfHoursBeginWithTheTimeInScientificForm) {
  Model m;
  savept_model(m, fresh_dir("time"));
  out_test::read_cards(m, {"HYDRO_OUTPUT_INTERVAL 0.25 hrs", "SAVE_POINT \"P\" 0 5.0 5.0 HYDRO"});
  m.com.dt = 900.0f;
  SAVE_POINT_INIT(m);
  // 5400 s is the sixth multiple of 900 s. It is due even though none of the earlier multiples was
  // ever written.
  at_time(m, 5400.0);
  WRITE_SAVE_POINT(m);
  const auto rows = rows_of(sp(m, "eta"));
  // SAVE_POINT_CLOSE was not called, so there is no closing line to count.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].substr(0, 12), "  1.5000E+00");
}

TEST(SavePoints, APointTakesTheNearestCellAndTheLowerNumberOnATie) {
  Model m;
  savept_model(m, fresh_dir("nearest"));
  // Centres of the 10 m block: full-grid cell (i, j) at (10 i - 5, 10 j - 5);
  // land at full-grid cells 8 and 20, so full-grid 9 is active cell 8.
  struct Case {
    float x, y;
    int active;
  };
  // The expected numbers are active ones. At (20, 5) the centres at x = 15 and x = 25 are both 5 m
  // away, and cell 2 wins over 3. At (15, 10) the centres at y = 5 and y = 15 tie, and cell 2 wins
  // over 7.
  const Case checked[] = {
      {35.0f, 15.0f, 8},      // the centre of full-grid cell 9
      {20.0f, 5.0f, 2},       // halfway between full-grid cells 2 and 3
      {15.0f, 10.0f, 2},      // halfway between full-grid cells 2 and 7
      {34.0f, 15.0f, 8},      // nearer 9 than the land cell 8's neighbours
      {1.0e12f, 1.0e12f, 1},  // no cell within 1e10 m: cell 1
  };
  for (const auto& c : checked) EXPECT_EQ(savept_nearest_cell(m, c.x, c.y), c.active) << c.x << " " << c.y;

  // On a mesh the element centres are compared.
  Model mesh;
  out_test::start_model(mesh, fresh_dir("mesh"));
  testgrids::mixed_mesh(mesh);
  // Each element centre must find its own element, at distance zero.
  for (int i = 1; i <= mesh.geo.ncells; ++i)
    EXPECT_EQ(savept_nearest_cell(mesh, mesh.geo.x(i), mesh.geo.y(i)), i);
}

TEST(SavePoints, ACardCellThatDiffersGivesTheFourLinesOfTheWarning) {
  struct Case {
    int card;
    bool warned;
  };
  // The point lies in full-grid cell 9 in all four cases; only the card number changes. A card
  // number of 0 or 19 passes without a warning, while 5 gives one.
  for (const Case c : {Case{5, true}, Case{9, false}, Case{0, false}, Case{19, false}}) {
    Model m;
    const std::string dir = fresh_dir("card" + std::to_string(c.card));
    savept_model(m, dir);
    out_test::read_cards(m, {"SAVE_POINT \"P\" " + std::to_string(c.card) + " 35.0 15.0 HYDRO"});
    testing::internal::CaptureStdout();
    SAVE_POINT_INIT(m);
    const std::string screen = testing::internal::GetCapturedStdout();
    // The coordinates decide the cell, whatever the card says: active cell 8 is taken each time,
    // with or without a warning.
    EXPECT_EQ(m.out.savept[1].ids[0], 8) << c.card;
    const auto log = read_lines(dir + "/ZEB_DIAG.txt");
    const int at = test::find_line(log, " WARNING: Specific cell ID for Save Point may be incorrect");
    // find_line gives -1 when the text is absent, which is what the cases without a warning
    // expect.
    if (!c.warned) {
      EXPECT_EQ(at, -1) << c.card;
      continue;
    }
    ASSERT_NE(at, -1) << screen;
    // The three lines after the heading are indexed next, so the log must reach at least to at +
    // 3.
    ASSERT_GE(log.size(), static_cast<std::size_t>(at + 4));
    EXPECT_EQ(log[at + 1], "  Specified Cell ID: " + list_directed(5));
    // The warning speaks in full-grid numbers, 9, although the point is stored as active cell 8.
    EXPECT_EQ(log[at + 2], "  Calculated Cell ID: " + list_directed(9));
    EXPECT_EQ(log[at + 3], "  Calculated Coordinates: " + list_directed(35.0f) + list_directed(15.0f) + " m");
  }
}

TEST(SavePoints, VectorsAreRotatedToWorldAxesAtTheGridAzimuth) {
  Model m;
  savept_model(m, fresh_dir("rotate"));
  out_test::read_cards(m, {"SAVE_POINT \"P\" 0 5.0 5.0 HYDRO"});
  m.geo.azimuth = 30.0f;
  m.com.dt = 600.0f;
  SAVE_POINT_INIT(m);
  // With u = 1, v = 0 and 30 degrees, the world components are cos 30 = 0.8660 and sin 30 = 0.5.
  // The flux is the same vector times the depth of 2: 1.7321 and 1.0.
  m.flow.u(1) = 1.0f;
  m.flow.v(1) = 0.0f;
  m.flow.h(1) = 2.0f;
  at_time(m, 0.0);
  WRITE_SAVE_POINT(m);
  EXPECT_EQ(rows_of(sp(m, "uv"))[0], "  0.0000E+00    8.6603E-01  5.0000E-01");
  EXPECT_EQ(rows_of(sp(m, "flux"))[0], "  0.0000E+00    1.7321E+00  1.0000E+00");
  // The wave mass-flux velocity is taken off the current before rotating.
  m.flow.us(1) = 1.0f;
  // The current less the mass-flux velocity is (1 - 1, 0 - (-1)) = (0, 1), which turns into (-sin
  // 30, cos 30). Rotating first and subtracting the local us and vs afterwards would give other
  // numbers.
  m.flow.vs(1) = -1.0f;
  at_time(m, 600.0);
  WRITE_SAVE_POINT(m);
  // The sine and cosine take radians, so the 30 degrees become about 0.5236.
  const float a = 30.0f * 0.017453292f;
  EXPECT_EQ(rows_of(sp(m, "uv"))[1], "  1.6667E-01  " + e(-std::sin(a)) + e(std::cos(a)));
}

TEST(SavePoints, SixHundredPointsSpreadAVectorRowOverTwoLines) {
  Model m;
  savept_model(m, fresh_dir("many"));
  std::vector<std::string> cards;
  // All 600 points share one position and so one cell; only the number of values in a row matters
  // here.
  for (int p = 1; p <= 600; ++p) cards.push_back("SAVE_POINT \"P" + std::to_string(p) + "\" 0 5.0 5.0 HYDRO");
  out_test::read_cards(m, cards);
  m.com.dt = 600.0f;
  SAVE_POINT_INIT(m);
  m.flow.u(1) = 0.25f;
  at_time(m, 0.0);
  WRITE_SAVE_POINT(m);
  const auto rows = rows_of(sp(m, "uv"));
  // A vector row holds 1200 values and breaks after 1000, so 200 go to a second line.
  ASSERT_EQ(rows.size(), 2u);
  // The time column with its blanks takes 14 characters, and stands on the first line only.
  EXPECT_EQ(rows[0].size(), 14u + 1000u * 12u);
  EXPECT_EQ(rows[1].size(), 200u * 12u);
  // As 1000 is even, the break falls between two points, and the second line starts with a u
  // value.
  EXPECT_EQ(rows[1].substr(0, 24), e(0.25f) + e(0.0f));
  // A scalar row of 600 values stays on one line.
  EXPECT_EQ(rows_of(sp(m, "eta")).size(), 1u);
}

TEST(SavePoints, GroupsFollowTheProcessesOfTheRun) {
  Model m;
  const std::string dir = fresh_dir("groups");
  savept_model(m, dir);
  // The point asks for all five groups, so whatever is off afterwards was switched off by the
  // set-up and not by the card.
  out_test::read_cards(m, {"SAVE_POINT \"P\" 0 5.0 5.0 HYDRO SEDIMENT SALINITY WAVES MORPH"});
  m.geo.bathyupdate = true;  // keeps the morphology group on without sediment transport
  m.geo.zb(1) = -3.0f;
  // Files of an earlier run, of groups on and off, are removed in a cold start.
  test::write_file(sp(m, "salt"), "old\n");
  test::write_file(sp(m, "eta"), "old\n");
  m.com.dt = 600.0f;
  SAVE_POINT_INIT(m);
  // The old file goes although its group is off, so no stale series stays beside the new ones.
  EXPECT_FALSE(fs::exists(sp(m, "salt")));
  EXPECT_FALSE(fs::exists(sp(m, "susp_conc")));
  EXPECT_FALSE(fs::exists(sp(m, "height")));
  EXPECT_FALSE(m.out.savept[2].on);
  EXPECT_FALSE(m.out.savept[3].on);
  EXPECT_FALSE(m.out.savept[4].on);
  EXPECT_TRUE(m.out.savept[5].on);
  const auto index = read_lines(dir + "/case.spx");
  // Two heading lines, four hydro files and two morphology files; groups that are off leave no
  // entry in the index.
  ASSERT_EQ(index.size(), 2u + 4u + 2u);
  EXPECT_EQ(index[6], pad_to(sp(m, "depth"), 200));
  EXPECT_EQ(index[7], pad_to(sp(m, "morph"), 200));
  at_time(m, 0.0);
  WRITE_SAVE_POINT(m);
  SAVE_POINT_CLOSE(m);
  // The depth is the bed level with its sign turned: zb = -3 gives 3.0.
  EXPECT_EQ(rows_of(sp(m, "depth")), (std::vector<std::string>{"  0.0000E+00    3.0000E+00", "SCALAR_TS_END"}));
  // The morph file gets no row at time 0, only its closing line, while depth has one at the same
  // instant.
  EXPECT_EQ(rows_of(sp(m, "morph")), (std::vector<std::string>{"SCALAR_TS_END"}));
  EXPECT_EQ(read_lines(sp(m, "eta"))[0], "SAVE_POINT_OUTPUT   eta");
  // The interval was raised to the time step.
  EXPECT_EQ(m.out.savept[1].interval, 600.0f);
}

TEST(SavePoints, AColdStartLeavesTheGridProjectionTextsAlone) {
  Model m;
  savept_model(m, fresh_dir("proj"));
  m.geo.projhtext = "UTM zone 18";
  m.geo.projvtext = "NAVD88";
  out_test::read_cards(m, {"SAVE_POINT \"P\" 0 5.0 5.0 HYDRO"});
  SAVE_POINT_INIT(m);
  EXPECT_EQ(m.geo.projhtext, "UTM zone 18");
  EXPECT_EQ(m.geo.projvtext, "NAVD88");
  const auto eta = read_lines(sp(m, "eta"));
  // The texts are set on the grid, yet a cold start writes these two lines blank. A file created
  // in a continued run does carry them.
  EXPECT_EQ(eta[5], "HORIZ_PROJECTION    ");
  EXPECT_EQ(eta[6], "VERT_DATUM          ");
}

TEST(SavePoints, AContinuedRunAppendsToItsFilesAndSkipsItsFirstInstant) {
  const std::string dir = fresh_dir("continued");
  {
    Model m;
    savept_model(m, dir);
    out_test::read_cards(m, {"SAVE_POINT \"P\" 0 5.0 5.0 HYDRO"});
    SAVE_POINT_INIT(m);
    for (double t : {0.0, 600.0, 1200.0}) {
      at_time(m, t);
      WRITE_SAVE_POINT(m);
    }
    SAVE_POINT_CLOSE(m);
  }
  // One series file is missing and the index holds a marker text. The continued run must make the
  // first anew and leave the second untouched.
  fs::remove(dir + "/case_totdep.sp");
  test::write_file(dir + "/case.spx", "kept\n");
  Model m;
  savept_model(m, dir);
  m.hot.coldstart = false;
  // The restart time is in hours, while the clock below is set in seconds; both mean 1200 s.
  m.hot.hotbegintime = 1200.0f / 3600.0f;
  m.geo.projhtext = "UTM zone 18";
  m.geo.projvtext = "NAVD88";
  out_test::read_cards(m, {"SAVE_POINT \"P\" 0 5.0 5.0 HYDRO"});
  SAVE_POINT_INIT(m);
  EXPECT_EQ(test::read_file(dir + "/case.spx"), "kept\n");
  // The row at 1200 s was already written by the first run, so repeating it would put the same
  // time into the series twice.
  for (double t : {1200.0, 1800.0}) {
    at_time(m, t);
    WRITE_SAVE_POINT(m);
  }
  SAVE_POINT_CLOSE(m);
  const auto rows = rows_of(sp(m, "eta"));
  const std::string z = e(0.0f);
  // The closing line of the first run stays in the middle of the file; the new rows follow it, and
  // a second closing line ends them.
  EXPECT_EQ(rows, (std::vector<std::string>{"  0.0000E+00  " + z, "  1.6667E-01  " + z, "  3.3333E-01  " + z,
                                            "SCALAR_TS_END", "  5.0000E-01  " + z, "SCALAR_TS_END"}));
  // The file removed is made again, with the grid's projection texts.
  const auto totdep = read_lines(sp(m, "totdep"));
  EXPECT_EQ(totdep[5], "HORIZ_PROJECTION    UTM zone 18");
  EXPECT_EQ(totdep[6], "VERT_DATUM          NAVD88");
  // The first instant is skipped in the new file too, although no earlier row exists there.
  EXPECT_EQ(rows_of(sp(m, "totdep")), (std::vector<std::string>{"  5.0000E-01  " + z, "SCALAR_TS_END"}));
}

TEST(SeriesRows, DueRowsFollowTheIntervalWithinHalfASecond) {
  struct Case {
    const char* what;
    double interval;
    std::vector<double> times;
    std::vector<double> due;
  };
  // A time is due when it lies less than half a second from a multiple not yet used. 3600.4 is 0.4
  // s away and counts; 599.5 and 1200.5 are exactly 0.5 s away and do not. 3599.8 uses up the
  // first multiple, so 3600.1 and 3600.3 give nothing more.
  const Case cases[] = {
      {"900 s at steps of 600 s", 900.0, {0, 600, 1200, 1800, 2400, 3000, 3600}, {0, 1800, 3600}},
      {"3600 s at steps of 600 s", 3600.0, {0, 600, 1200, 1800, 2400, 3000, 3600, 4200, 7200}, {0, 3600, 7200}},
      {"a time accumulated to just under the hour", 3600.0, {3000.0, 3599.9999, 4200.0}, {3599.9999}},
      {"just past the hour, within half a second", 3600.0, {3599.0, 3600.4, 3601.0}, {3600.4}},
      {"one row per multiple", 3600.0, {3599.8, 3600.1, 3600.3}, {3599.8}},
      {"half a second away is not due", 600.0, {599.5, 1200.5}, {}},
      {"an interval that is not positive", -1.0, {0.0, 600.0}, {}},
  };
  for (const auto& c : cases) {
    // The call keeps the last multiple used in this variable, so each case needs its own. Starting
    // from -1 leaves multiple 0 free, which makes time 0 due.
    long last = -1;
    std::vector<double> due;
    for (double t : c.times)
      if (out_row_due(t, c.interval, last)) due.push_back(t);
    EXPECT_EQ(due, c.due) << c.what;
  }
}

TEST(SavePoints, TheSedimentGroupWritesTheSuspendedLoadAndWorldTransportComponents) {
  Model m;
  savept_model(m, fresh_dir("sediment"));
  const int nc = m.geo.ncellsD;
  // Set before SAVE_POINT_INIT, which switches off the sediment group when there is no sediment
  // transport.
  m.sed.sedtrans = true;
  for (auto* a : {&m.sed.Ct, &m.sed.rs, &m.sed.qtx, &m.sed.qty}) a->allocate(nc);
  // The suspended load in the first row is Ct * rs = 4.0 * 0.25 = 1.0.
  m.sed.Ct(1) = 4.0f;
  m.sed.rs(1) = 0.25f;
  m.sed.qtx(1) = 1.0f;
  m.sed.qty(1) = 0.0f;
  m.flow.iwet(1) = 1;
  m.geo.azimuth = 30.0f;
  out_test::read_cards(m, {"SAVE_POINT \"P\" 0 5.0 5.0 SEDIMENT"});
  SAVE_POINT_INIT(m);
  at_time(m, 0.0);
  WRITE_SAVE_POINT(m);
  m.flow.iwet(1) = 0;  // a dry cell holds no suspended load
  // Ct and rs are unchanged, so the zero in the second row comes from the dry flag alone.
  at_time(m, 600.0);
  WRITE_SAVE_POINT(m);
  EXPECT_EQ(rows_of(sp(m, "susp_conc")),
            (std::vector<std::string>{"  0.0000E+00    1.0000E+00", "  1.6667E-01    0.0000E+00"}));
  EXPECT_EQ(rows_of(sp(m, "trans"))[0], "  0.0000E+00    8.6603E-01  5.0000E-01");
  // These two scalar files hold the world components of the transport, the same 0.8660 and 0.5
  // that stand side by side in the trans row.
  EXPECT_EQ(rows_of(sp(m, "susp_epsv"))[0], "  0.0000E+00    8.6603E-01");
  EXPECT_EQ(rows_of(sp(m, "susp_beta"))[0], "  0.0000E+00    5.0000E-01");
}
