// Observation cells: header lines and rows read back as text, unit flow
// rates, long lists, the variables each process gives, cells that are not
// active, and continued runs.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/fortran_format.h"
#include "output/out_test_util.h"
#include "support/run_program.h"

using namespace zeb;
using zeb::test::fresh_dir;
using zeb::test::read_lines;

namespace fs = std::filesystem;

namespace {

// Each call must come before a WRITE_OBS_CELL, since the row takes its time from the clock set
// here. The hours are derived from the float seconds, not from the double: 600 s gives 0.1667 in
// the row.
void at_time(Model& m, double t) {
  m.com.timesec = t;
  m.com.ctime = static_cast<float>(t);
  m.com.timehrs = m.com.ctime / 3600.0f;
}

std::string txt(const Model& m, const char* var) { return m.run.flowpath + "case_" + var + ".txt"; }
// A value takes 12 characters, a blank and an 11-wide field with 4 decimals; the line-length
// checks of the long list count on this width.
std::string e(float v) { return " " + fmt_pe(v, 11, 4); }

// The block model (land at full-grid cells 8 and 20) with steps of 600 s.
void obs_model(Model& m, const std::string& dir) {
  // Both steps are set because the increment checks compare with the 600 s step, held once as a
  // double and once as a float.
  out_test::block_model(m, dir);
  m.com.dtime0 = 600.0;
  m.com.dt = 600.0f;
}

}  // namespace

TEST(ObservationCells, HeaderAndRowsOfTheTimeSeriesAndFlowRateLists) {
  Model m;
  obs_model(m, fresh_dir("rows"));
  // The first list closes with the ELEV card although it opens with the TIME_SERIES card. Its
  // increment of 60 s lies below the 600 s step on purpose.
  out_test::read_cards(m, {"TIME_SERIES_OBS_CELLS_BEGIN", "  9 \"A\"", "  2 \"B\"", "ELEV_OBS_CELLS_END",
                           "TIME_SERIES_INCREMENT 60.0", "FLOW_OBS_CELLS_BEGIN", "  9 \"A\"", "FLOW_OBS_CELLS_END",
                           "FLOW_RATE_INCREMENT 600.0"});
  ASSERT_TRUE(m.out.write_obscells);
  OBS_CELL_INIT(m);
  EXPECT_EQ(m.out.obscell[1].increment, 600.0f);  // raised to the card step
  // The cards give full-grid numbers and the list holds active ones. One land cell (8) comes
  // before cell 9, so 9 becomes 8, while 2 stays 2. The order of the cards is kept.
  EXPECT_EQ(m.out.obscell[1].cells, (std::vector<int>{8, 2}));
  // Every cell gets its own value, so a row taken from the wrong cell shows: u is 0.8 in active
  // cell 8 but 0.9 in active cell 9.
  for (int i = 1; i <= m.geo.ncellsD; ++i) {
    m.flow.u(i) = 0.1f * static_cast<float>(i);
    m.flow.v(i) = -0.2f * static_cast<float>(i);
    m.flow.eta(i) = 0.001f * static_cast<float>(i);
    m.flow.h(i) = 3.0f;
  }
  m.geo.azimuth = 30.0f;  // observation values stay in local grid axes
  for (int step = 0; step <= 2; ++step) {
    at_time(m, 600.0 * step);
    WRITE_OBS_CELL(m);
  }
  // The header names the cells by the full-grid numbers of the cards, each 10 wide, although the
  // values come from active cells 8 and 2.
  const std::string header = "% time(hrs)         9         2";
  const char* times[] = {"      0.0000", "      0.1667", "      0.3333"};
  // The whole file is compared, so an extra row or a repeated header fails as well as a wrong
  // value.
  auto expect_rows = [&](const char* var, float a, float b) {
    std::vector<std::string> want = {header};
    for (const char* t : times) want.push_back(t + e(a) + e(b));
    EXPECT_EQ(read_lines(txt(m, var)), want) << var;
  };
  expect_rows("u", m.flow.u(8), m.flow.u(2));
  expect_rows("v", m.flow.v(8), m.flow.v(2));
  expect_rows("eta", m.flow.eta(8), m.flow.eta(2));
  const auto qx = read_lines(txt(m, "Qx"));
  ASSERT_EQ(qx.size(), 4u);
  EXPECT_EQ(qx[0], "% time(hrs)         9");
  // A unit flow rate is velocity times depth: u(8) * h = 0.8 * 3.0 = 2.4, with no turn by the
  // azimuth of 30 degrees.
  EXPECT_EQ(qx[1], "      0.0000" + e(0.8f * 3.0f));
  EXPECT_EQ(read_lines(txt(m, "Qy"))[3], "      0.3333" + e(-1.6f * 3.0f));
  // The velocity-profile file holds its header only (no quasi-3D profiles).
  EXPECT_EQ(read_lines(txt(m, "velpro")), (std::vector<std::string>{header}));
}

TEST(ObservationCells, ThreeHundredCellsSpreadOverTwoLinesInHeaderAndRows) {
  Model m;
  out_test::start_model(m, fresh_dir("long"));
  // A grid of 20 by 16 gives 320 cells, enough for the 300 listed.
  testgrids::build_cartesian(m, std::vector<float>(20, 10.0f), std::vector<float>(16, 10.0f));
  FLOW_ALLOC(m);
  m.com.dtime0 = 600.0;
  std::vector<std::string> cards = {"FLOW_OBS_CELLS_BEGIN"};
  for (int c = 1; c <= 300; ++c) cards.push_back(std::to_string(c) + " \"c\"");
  cards.push_back("FLOW_OBS_CELLS_END");
  out_test::read_cards(m, cards);
  OBS_CELL_INIT(m);
  at_time(m, 0.0);
  WRITE_OBS_CELL(m);
  const auto lines = read_lines(txt(m, "Qx"));
  // The header and the single row each break after 255 cells, leaving 45 for a second line: two
  // header lines and two data lines.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].size(), 11u + 255u * 10u);
  // The second header line repeats the time label and goes on with cell 256.
  EXPECT_EQ(lines[1].substr(0, 21), "% time(hrs)" + fmt_i(256, 10));
  EXPECT_EQ(lines[1].size(), 11u + 45u * 10u);
  EXPECT_EQ(lines[2].size(), 12u + 255u * 12u);
  // The second line of a row has no time column, only 45 values of 12 characters, so it starts
  // directly with a value.
  EXPECT_EQ(lines[3].size(), 45u * 12u);
  EXPECT_EQ(lines[3].substr(0, 12), e(0.0f));
}

TEST(ObservationCells, TheTransportListWritesWhatTheProcessesGive) {
  {
    Model m;
    obs_model(m, fresh_dir("none"));
    out_test::read_cards(m, {"Q_TRANS_OBS_CELLS_BEGIN", "1 \"a\"", "Q_TRANS_OBS_CELLS_END"});
    OBS_CELL_INIT(m);
    at_time(m, 0.0);
    WRITE_OBS_CELL(m);
    // With no process running, the four variable files are not even created; the profile file
    // still gets its header.
    for (const char* v : {"Csus", "qtx", "qty", "sal"}) EXPECT_FALSE(fs::exists(txt(m, v))) << v;
    EXPECT_EQ(read_lines(txt(m, "Csuspro")), (std::vector<std::string>{"% time(hrs)         1"}));
  }
  Model m;
  obs_model(m, fresh_dir("sed"));
  const int nc = m.geo.ncellsD;
  // The process switches must be on before OBS_CELL_INIT, which drops a list whose process does
  // not run.
  m.sed.sedtrans = true;
  m.sal.saltrans = true;
  m.sed.nsed = 3;
  m.sed.Ct.allocate(nc);
  m.sed.rs.allocate(nc);
  m.sed.qtx.allocate(nc);
  m.sed.qty.allocate(nc);
  m.sal.sal.allocate(nc);
  m.sed.pbk.allocate(nc, 3, 2);
  // The suspended value written is Ct * rs = 2.0 * 0.25 = 0.5.
  m.sed.Ct(1) = 2.0f;
  m.sed.rs(1) = 0.25f;
  m.sed.qtx(1) = 0.5f;
  m.sed.qty(1) = -0.5f;
  m.sal.sal(1) = 31.0f;
  // The last index separates two layers of values. Only those of index 1 (0.1, 0.2, 0.3) may reach
  // the file; the 0.9 would reveal a wrong index.
  for (int k = 1; k <= 3; ++k) {
    m.sed.pbk(1, k, 1) = 0.1f * static_cast<float>(k);
    m.sed.pbk(1, k, 2) = 0.9f;
  }
  m.flow.iwet(1) = 1;
  out_test::read_cards(m, {"Q_TRANS_OBS_CELLS_BEGIN", "1 \"a\"", "Q_TRANS_OBS_CELLS_END", "BED_OBS_CELLS_BEGIN",
                           "1 \"a\"", "BED_OBS_CELLS_END"});
  OBS_CELL_INIT(m);
  at_time(m, 0.0);
  WRITE_OBS_CELL(m);
  EXPECT_EQ(read_lines(txt(m, "Csus"))[1], "      0.0000" + e(0.5f));
  EXPECT_EQ(read_lines(txt(m, "qtx"))[1], "      0.0000" + e(0.5f));
  EXPECT_EQ(read_lines(txt(m, "qty"))[1], "      0.0000" + e(-0.5f));
  EXPECT_EQ(read_lines(txt(m, "sal"))[1], "      0.0000" + e(31.0f));
  // One output time gives three rows here, one for each k, all with the same time.
  EXPECT_EQ(read_lines(txt(m, "bed")),
            (std::vector<std::string>{"% time(hrs)         1", "      0.0000" + e(0.1f), "      0.0000" + e(0.2f),
                                      "      0.0000" + e(0.3f)}));
  // A dry cell holds no suspended sediment.
  m.flow.iwet(1) = 0;
  at_time(m, 600.0);
  WRITE_OBS_CELL(m);
  // Ct and rs still hold 2.0 and 0.25, so the zero can come only from the dry flag.
  EXPECT_EQ(read_lines(txt(m, "Csus"))[2], "      0.1667" + e(0.0f));
}

TEST(ObservationCells, ABedListWithoutSedimentTransportIsSwitchedOffWithAWarning) {
  Model m;
  const std::string dir = fresh_dir("bed");
  obs_model(m, dir);
  out_test::read_cards(m, {"BED_OBS_CELLS_BEGIN", "1 \"a\"", "BED_OBS_CELLS_END"});
  testing::internal::CaptureStdout();
  OBS_CELL_INIT(m);
  const std::string screen = testing::internal::GetCapturedStdout();
  EXPECT_NE(screen.find("bed composition needs sediment transport"), std::string::npos) << screen;
  EXPECT_FALSE(m.out.obscell[4].on);
  // The bed list was the only one, so switching it off also clears the overall switch, and the
  // write call below must do nothing.
  EXPECT_FALSE(m.out.write_obscells);
  EXPECT_FALSE(fs::exists(txt(m, "bed")));
  at_time(m, 0.0);
  WRITE_OBS_CELL(m);
  EXPECT_FALSE(fs::exists(txt(m, "bed")));
}

TEST(ObservationCells, ACellThatIsNotActiveStopsTheSetUpNamingListAndCell) {
  struct Case {
    const char* card;
    const char* end;
    int cell;
    const char* list;
  };
  const Case cases[] = {
      {"TIME_SERIES_OBS_CELLS_BEGIN", "ELEV_OBS_CELLS_END", 8, "Time_Series"},  // land
      {"FLOW_OBS_CELLS_BEGIN", "FLOW_OBS_CELLS_END", 21, "Flow_Rate"},          // beyond the 20 cells
      {"FLOW_OBS_CELLS_BEGIN", "FLOW_OBS_CELLS_END", -3, "Flow_Rate"},
  };
  for (const auto& c : cases) {
    Model m;
    const std::string dir = fresh_dir("bad" + std::to_string(c.cell));
    obs_model(m, dir);
    // A valid cell comes first, so the check has to go through the whole list and name the second
    // entry.
    out_test::read_cards(m, {c.card, "1 \"ok\"", std::to_string(c.cell) + " \"bad\"", c.end});
    testing::internal::CaptureStdout();
    // The message must be on the screen before the exception leaves, as the captured text is read
    // afterwards.
    EXPECT_THROW(OBS_CELL_INIT(m), RunStopped);
    const std::string screen = testing::internal::GetCapturedStdout();
    EXPECT_NE(screen.find("Observation cell " + std::to_string(c.cell) + " of the list " + c.list +
                          " is not an active cell of the grid."),
              std::string::npos)
        << screen;
  }
}

// The continued run writes on after the rows of the run it continues, with
// no second header line: the file is the one the uninterrupted run writes.
TEST(ObservationCells, AContinuedRunAppendsWithoutASecondHeaderLine) {
  // The directory is made once, outside the loop, because the second pass must find the file of
  // the first.
  const std::string dir = fresh_dir("continued");
  for (bool cold : {true, false}) {
    Model m;
    obs_model(m, dir);
    m.hot.coldstart = cold;
    out_test::read_cards(m, {"FLOW_OBS_CELLS_BEGIN", "3 \"a\"", "FLOW_OBS_CELLS_END"});
    OBS_CELL_INIT(m);
    at_time(m, cold ? 0.0 : 600.0);
    WRITE_OBS_CELL(m);
  }
  EXPECT_EQ(read_lines(dir + "/case_Qx.txt"),
            (std::vector<std::string>{"% time(hrs)         3", "      0.0000" + e(0.0f), "      0.1667" + e(0.0f)}));
}

TEST(ObservationCells, AnIncrementOfAnHourAtTenMinuteStepsWritesEverySixthStep) {
  Model m;
  obs_model(m, fresh_dir("hour"));
  out_test::read_cards(m, {"FLOW_OBS_CELLS_BEGIN", "1 \"a\"", "FLOW_OBS_CELLS_END", "FLOW_RATE_INCREMENT 3600.0"});
  OBS_CELL_INIT(m);
  double t = 0.0;
  for (int step = 0; step <= 12; ++step) {
    at_time(m, t);
    WRITE_OBS_CELL(m);
    // At step 6 the clock stands at 3599.99994 s, which must still count as the full hour. Without
    // a tolerance the row would slip to step 7, at about 1.1667 h.
    t += 600.0 - 1.0e-5;  // a clock that drifts below the whole hour
  }
  const auto lines = read_lines(txt(m, "Qx"));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2].substr(0, 12), "      1.0000");
  EXPECT_EQ(lines[3].substr(0, 12), "      2.0000");
}
