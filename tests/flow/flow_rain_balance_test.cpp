// Rain and evaporation in the implicit step and the water volume ledger: a
// closed basin under uniform rain rises by the rain depth and its ledger
// closes; evaporation acts on wet cells only and the ledger counts it there,
// with the rain on dry cells on a line of its own;
// rain falls on the active cells, not on the dummy cells; the hourly series
// keeps time whatever the step and keeps its last rates; the ledger's block
// of seven lines and its percent errors of a basin at rest.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "flow/flow_fixture.h"
#include "flow/flow_step_fixture.h"
#include "meteorological/met_lib.h"

using namespace zeb;
using namespace zeb::steptest;

namespace {

int count(const std::string& s, const std::string& what) {
  int n = 0;
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

// Time-loop steps with the end-of-step copy FLOW_UPDATE; the screen output
// is returned.
std::string steps(Model& m, int n) {
  testing::internal::CaptureStdout();
  for (int s = 0; s < n; ++s) {
    m.com.ntime += 1;
    m.com.timesec += m.com.dtime;
    m.com.ctime = static_cast<float>(m.com.timesec);
    FLOW_IMP(m);
    FLOW_UPDATE(m);
  }
  return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(FlowRain, ClosedBasinUnderUniformRainRisesByTheRainDepthAndItsLedgerCloses) {
  for (Grid g : {Grid::square, Grid::mixed_mesh}) {
    auto mp = basin(g, 300.0f);
    Model& m = *mp;
    m.met.rainevap_on = true;
    m.met.rain_rate = 0.0036f;  // 3.6 mm/h
    m.flow.waterbal = true;
    const std::string out = steps(m, 12);
    double area = 0.0;
    for (int i = 1; i <= m.geo.ncells; ++i) {
      area += m.geo.areap(i);
      EXPECT_NEAR(m.flow.p(i) * m.flow.gravinv, 0.0036, 2e-6) << grid_name(g) << " cell " << i;
      EXPECT_NEAR(m.flow.u(i), 0.0, 1e-6) << grid_name(g);
      EXPECT_NEAR(m.flow.v(i), 0.0, 1e-6) << grid_name(g);
    }
    // The ledger: stored = rained in, nothing through the walls.
    EXPECT_NEAR(m.flow.volprecip, 0.0036 * area, 1e-5 * 0.0036 * area) << grid_name(g);
    EXPECT_NEAR(m.flow.volstore, m.flow.volprecip, 1e-4 * m.flow.volprecip) << grid_name(g);
    EXPECT_NEAR(m.flow.volefffaces, 0.0, 1e-6 * m.flow.volprecip) << grid_name(g);
    EXPECT_EQ(m.flow.volevap, 0.0f);
    EXPECT_EQ(count(out, "Storage, Net Efflux, Evaporation, Precipitation, Balance"), 12) << grid_name(g);
    // The last block: cumulative percent error near 0.
    const std::string key = " Cumulative Water Percent Mass Error:  ";
    const std::size_t last = out.rfind(key);
    ASSERT_NE(last, std::string::npos);
    EXPECT_LT(std::fabs(std::stod(out.substr(last + key.size(), 10))), 0.01) << grid_name(g);
  }
}

TEST(FlowRain, EvaporationLowersWetCellsOnlyAndTheLedgerCountsItThere) {
  // Islands and a dry shoal; rain 1 mm/h, evaporation 4 mm/h over one hour.
  auto mp = basin(Grid::islands, 600.0f);
  Model& m = *mp;
  m.met.rainevap_on = true;
  m.met.rain_rate = 0.001f;
  m.met.evap_rate = 0.004f;
  m.flow.waterbal = true;
  FLOW_WETDRY(m, 0);
  const Array<int> wet0 = m.flow.iwet;
  const Array<float> p0 = m.flow.p;
  double wetarea = 0.0;
  for (int i = 1; i <= m.geo.ncells; ++i)
    if (wet0(i) == 1) wetarea += m.geo.areap(i);
  const Array<float> held0 = m.flow.hheld;
  steps(m, 6);
  // (Dry cells follow the level of their wet neighbours through the
  // pressure correction; the increments on them are tested below.)
  for (int i = 1; i <= m.geo.ncells; ++i) {
    ASSERT_EQ(m.flow.iwet(i), wet0(i)) << i;
    if (wet0(i) == 1) {
      EXPECT_NEAR((m.flow.p(i) - p0(i)) * m.flow.gravinv, -0.003, 2e-6) << i;
    } else {
      EXPECT_EQ(m.flow.u(i), 0.0f);
      EXPECT_EQ(m.flow.v(i), 0.0f);
    }
  }
  EXPECT_NEAR(m.flow.volevap, -0.004 * wetarea, 1e-5 * 0.004 * wetarea);
  // The water of the wet cells fell by evaporation less rain there.  The
  // rain on the dry cells raised only their levels, which follow their wet
  // neighbours: the water they hold is what it was, and the ledger reports
  // that rain as not applied.  Storage is then the rain the wet cells took
  // less evaporation, and the ledger closes.
  double dryarea = 0.0, held = 0.0;
  for (int i = 1; i <= m.geo.ncells; ++i)
    if (wet0(i) == 0) {
      dryarea += m.geo.areap(i);
      held += m.geo.areap(i) * std::fabs(m.flow.hheld(i) - held0(i));
    }
  ASSERT_GT(dryarea, 0.0);
  EXPECT_EQ(held, 0.0);
  EXPECT_NEAR(m.flow.volprecip, 0.001 * wetarea, 1e-5 * 0.001 * wetarea);
  EXPECT_NEAR(m.flow.volprecipdry, 0.001 * dryarea, 1e-5 * 0.001 * dryarea);
  EXPECT_NEAR(m.flow.volstore, -0.003 * wetarea, 1e-4 * 0.003 * wetarea);
  EXPECT_NEAR(m.flow.volprecip + m.flow.volevap - m.flow.volstore, 0.0, 1e-4 * 0.003 * wetarea);
}

TEST(FlowRain, HourlySeriesMovesByWholeHoursElapsedAndKeepsItsLastRates) {
  struct Case {
    double dt;
    int nsteps;
  };
  for (const Case c : {Case{700.0, 40}, Case{600.0, 40}, Case{7200.0, 5}, Case{0.46875, 20000}}) {
    Model m;
    m.met.rainevap_on = true;
    m.met.rainevap_file = "rain.txt";
    for (int r = 0; r < 6; ++r) m.met.rainevap_records.push_back({0.001f * static_cast<float>(r + 1), 0.0f});
    m.met.rain_rate = 0.001f;  // the first record, taken at set-up
    m.met.rainevap_next = 1;
    m.com.dt = static_cast<float>(c.dt);
    testing::internal::CaptureStdout();
    for (int s = 1; s <= c.nsteps; ++s) {
      flow_rainevap_clock(m);
      const double hours = std::floor(s * c.dt / 3600.0 + 1e-9);
      const int rec = static_cast<int>(std::min(hours, 5.0));
      ASSERT_FLOAT_EQ(m.met.rain_rate, 0.001f * static_cast<float>(rec + 1)) << "dt " << c.dt << " step " << s;
    }
    const std::string out = testing::internal::GetCapturedStdout();
    const bool ran_out = c.nsteps * c.dt >= 6 * 3600.0;
    EXPECT_EQ(count(out, "WARNING: The rain and evaporation file has no record left: rain.txt"), ran_out ? 1 : 0)
        << "dt " << c.dt;
  }
}

// A continued run takes up the series at the hour it starts: the record of
// its whole hours, the next one after the remaining seconds, and past the
// end the last record, reported used up at the next hour.
TEST(FlowRain, HourlySeriesResumesAtTheHourARunContinuesAt) {
  struct Case {
    double start;     // hours after the start of the series
    int record;       // record in force (0-based)
    double to_next;   // seconds to the next record
    bool warns;       // the next hour reports the series used up
  };
  for (const Case c : {Case{0.0, 0, 3600.0, false}, Case{2.0, 2, 3600.0, false}, Case{2.5, 2, 1800.0, false},
                       Case{5.25, 5, 2700.0, true}, Case{10.0, 5, 3600.0, true}}) {
    Model m;
    m.met.rainevap_on = true;
    m.met.rainevap_file = "rain.txt";
    for (int r = 0; r < 6; ++r) m.met.rainevap_records.push_back({0.001f * static_cast<float>(r + 1), 0.0f});
    m.met.rain_rate = 0.001f;
    m.met.rainevap_next = 1;
    met_rainevap_resume(m, c.start);
    EXPECT_FLOAT_EQ(m.met.rain_rate, 0.001f * static_cast<float>(c.record + 1)) << "start " << c.start;
    m.com.dt = static_cast<float>(c.to_next - 1.0);
    testing::internal::CaptureStdout();
    flow_rainevap_clock(m);
    EXPECT_FLOAT_EQ(m.met.rain_rate, 0.001f * static_cast<float>(c.record + 1)) << "start " << c.start;
    m.com.dt = 1.0f;
    flow_rainevap_clock(m);
    const std::string out = testing::internal::GetCapturedStdout();
    const int next = std::min(c.record + 1, 5);
    EXPECT_FLOAT_EQ(m.met.rain_rate, 0.001f * static_cast<float>(next + 1)) << "start " << c.start;
    EXPECT_EQ(count(out, "no record left"), c.warns ? 1 : 0) << "start " << c.start;
  }
}

TEST(FlowRain, RainOnWetAndDryCellsWithTheSecondRecordTakenAtOnce) {
  // Header, then 0.006 0 and 0.018 0.006 [m/h]; 600 s steps: five steps of
  // 1 mm everywhere, then the sixth takes the second record: +2 mm on wet
  // cells, +3 mm on dry ones.
  auto mp = basin(Grid::islands, 600.0f);
  Model& m = *mp;
  FLOW_WETDRY(m, 0);
  m.met.rainevap_on = true;
  m.met.rainevap_file = "rain.txt";
  m.met.rainevap_records = {{0.006f, 0.0f}, {0.018f, 0.006f}};
  m.met.rain_rate = 0.006f;
  m.met.rainevap_next = 1;
  int wet = 0, dry = 0;
  for (int i = 1; i <= m.geo.ncells; ++i) (m.flow.iwet(i) == 1 ? wet : dry) = i;
  ASSERT_GT(wet, 0);
  ASSERT_GT(dry, 0);
  for (int s = 1; s <= 6; ++s) {
    const float pw = m.flow.p(wet), pd = m.flow.p(dry);
    FLOW_RAINEVAP(m);
    EXPECT_NEAR((m.flow.p(wet) - pw) * m.flow.gravinv, s < 6 ? 0.001 : 0.002, 1e-7) << s;
    EXPECT_NEAR((m.flow.p(dry) - pd) * m.flow.gravinv, s < 6 ? 0.001 : 0.003, 1e-7) << s;
  }
  // A depth that would fall below hmin is held there; velocities scale by
  // the ratio of the depths.
  m.met.rain_rate = 0.0f;
  m.met.evap_rate = 3600.0f * 0.03f / 600.0f;  // 3 cm in a step
  m.flow.h(wet) = 0.06f;
  m.flow.p(wet) = m.flow.grav * (m.geo.zb(wet) + 0.06f);
  m.flow.u(wet) = 0.2f;
  FLOW_RAINEVAP(m);
  EXPECT_FLOAT_EQ(m.flow.h(wet), m.flow.hmin);
  EXPECT_NEAR(m.flow.u(wet), 0.2 * 0.06 / m.flow.hmin, 1e-6);
}

// Rain falls on the active cells.  A dummy cell behind an imposed level keeps
// its level; those behind walls mirror their cell, which the rain raised.
TEST(FlowRain, RainFallsOnTheActiveCellsOnly) {
  auto mp = basin(Grid::square, 600.0f);
  Model& m = *mp;
  auto& flow = m.flow;
  const auto& geo = m.geo;
  // A level string on the west face of the south-west cell.
  const int c = flowtest::cell(8, 1, 1);
  BNDSTR_TYPE s;
  s.ncells = 1;
  s.cells.allocate(1);
  s.faces.allocate(1);
  s.cells(1) = c;
  s.faces(1) = flowtest::face_toward(m, c, 4);
  m.bnd.bnd_list.push_back(s);
  m.bnd.nbnd_list = 1;
  bnd_wall_faces(m);
  const int g = geo.cell2cell(s.faces(1), c);
  flow.p(g) = flow.grav * 0.3f;
  flow.h(g) = 0.3f - geo.zb(g);
  m.met.rainevap_on = true;
  m.met.rain_rate = 0.006f;  // 1 mm in the 600 s step
  const Array<float> p0 = flow.p, h0 = flow.h;
  FLOW_RAINEVAP(m);
  for (int i = 1; i <= geo.ncells; ++i)
    EXPECT_NEAR((flow.p(i) - p0(i)) * flow.gravinv, 0.001, 1e-7) << "active cell " << i;
  EXPECT_EQ(flow.p(g), p0(g)) << "level dummy: " << flow.p(g) * flow.gravinv << " m, was 0.3 m";
  EXPECT_EQ(flow.h(g), h0(g));
  ASSERT_GT(m.bnd.nbnd_wall, 0);
  for (int w = 1; w <= m.bnd.nbnd_wall; ++w) {
    const int i = m.bnd.bnd_wall_cell(w);
    EXPECT_EQ(flow.p(geo.cell2cell(m.bnd.bnd_wall_face(w), i)), flow.p(i)) << "wall dummy of cell " << i;
  }
}

namespace {

// The ledger blocks of the screen output: seven lines from the blank line
// before each column header.
std::vector<std::vector<std::string>> ledger_blocks(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  std::vector<std::vector<std::string>> blocks;
  for (std::size_t k = 1; k < lines.size(); ++k)
    if (lines[k].find("Storage, Net Efflux") != std::string::npos)
      blocks.emplace_back(lines.begin() + static_cast<long>(k - 1),
                          lines.begin() + static_cast<long>(std::min(k + 7, lines.size())));
  return blocks;
}

double number_at_end(const std::string& line) { return std::stod(line.substr(line.size() - 10)); }

}  // namespace

// The block, each line after the one blank the message service sets before
// it: a blank line, the column header, one current line, two cumulative
// ones (boundary strings, all faces), and the two percent errors; numbers
// 10 wide with 3 decimals after 1, 2, 2, 4 and 2 blanks, and one blank after
// the percent labels.  A line after it belongs to the next message.
TEST(FlowBalance, BlockHasItsSevenLinesAndABasinAtRestReadsRoundOff) {
  auto mp = basin(Grid::square, 60.0f);
  Model& m = *mp;
  m.flow.waterbal = true;
  const std::string out = steps(m, 3);
  const auto blocks = ledger_blocks(out);
  ASSERT_EQ(blocks.size(), 3u) << out;
  const std::string num = "[ -][0-9]\\.[0-9]{3}E[+-][0-9]{2}";
  const std::string five = " " + num + "  " + num + "  " + num + "    " + num + "  " + num;
  const std::regex current("  Current   " + five), cumulative("  Cumulative" + five);
  const std::regex pcur("  Current Water Percent Mass Error:  " + num);
  const std::regex pcum("  Cumulative Water Percent Mass Error:  " + num);
  for (const auto& b : blocks) {
    ASSERT_GE(b.size(), 7u);
    EXPECT_EQ(b[0], " ");
    EXPECT_EQ(b[1], "               Storage, Net Efflux, Evaporation, Precipitation, Balance");
    EXPECT_TRUE(std::regex_match(b[2], current)) << "[" << b[2] << "]";
    EXPECT_TRUE(std::regex_match(b[3], cumulative)) << "[" << b[3] << "]";
    EXPECT_TRUE(std::regex_match(b[4], cumulative)) << "[" << b[4] << "]";
    EXPECT_TRUE(std::regex_match(b[5], pcur)) << "[" << b[5] << "]";
    EXPECT_TRUE(std::regex_match(b[6], pcum)) << "[" << b[6] << "]";
    if (b.size() == 8) {
      EXPECT_EQ(b[7].find("Percent"), std::string::npos) << b[7];
      EXPECT_EQ(b[7].find("Cumulative"), std::string::npos) << b[7];
    }
    // At rest: the errors are round-off of the water, not +-100 %.
    EXPECT_LT(std::fabs(number_at_end(b[5])), 1e-4) << b[5];
    EXPECT_LT(std::fabs(number_at_end(b[6])), 1e-4) << b[6];
  }
  EXPECT_EQ(out.find("Water Balance Volumes"), std::string::npos);
  EXPECT_EQ(out.find("(all faces)"), std::string::npos);
  EXPECT_EQ(out.find("(boundary strings)"), std::string::npos);
}

// A worked number: one cell of 100 m^2 gains 1 cm with no flow, so the step
// stores 1 m^3 that nothing explains.  Both percent errors refer it to the
// water of the basin, V = sum h A (8 x 6 cells of 100 m^2, 2 to 4 m deep),
// plus the volume in play, 1 m^3: 100 / (V + 1).
TEST(FlowBalance, PercentErrorsAreAShareOfTheWater) {
  auto mp = basin(Grid::square, 60.0f);
  Model& m = *mp;
  auto& flow = m.flow;
  flow.waterbal = true;
  const int c = flowtest::cell(8, 4, 3);
  ASSERT_FLOAT_EQ(m.geo.areap(c), 100.0f);
  flow.p(c) = flow.grav * 0.01f;
  flow.h(c) += 0.01f;
  double water = 0.0;
  for (int i = 1; i <= m.geo.ncells; ++i) water += m.geo.areap(i) * static_cast<double>(flow.h(i));
  testing::internal::CaptureStdout();
  FLOW_BALANCE(m);
  const auto blocks = ledger_blocks(testing::internal::GetCapturedStdout());
  ASSERT_EQ(blocks.size(), 1u);
  const auto& b = blocks[0];
  const double stored = std::stod(b[2].substr(13, 10));
  EXPECT_NEAR(stored, 1.0, 1e-3) << b[2];
  EXPECT_NEAR(number_at_end(b[2]), 1.0, 1e-3) << b[2];  // the balance, all faces
  const double expected = 100.0 / (water + 1.0);
  EXPECT_NEAR(number_at_end(b[5]), expected, 1e-3 * expected) << b[5] << " (water " << water << " m^3)";
  EXPECT_NEAR(number_at_end(b[6]), expected, 1e-3 * expected) << b[6] << " (water " << water << " m^3)";
}
