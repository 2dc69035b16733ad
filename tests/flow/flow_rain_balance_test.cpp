// Rain and evaporation in the implicit step and the water volume ledger: a
// closed basin under uniform rain rises by the rain depth and its ledger
// closes; evaporation acts on wet cells only and the ledger counts it there;
// the hourly series keeps time whatever the step and keeps its last rates.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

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
    EXPECT_EQ(count(out, " Water Balance Volumes, cu m"), 12) << grid_name(g);
    // The last block: cumulative percent error near 0.
    const std::string key = " Cumulative Water Percent Mass Error (boundary strings): ";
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
  // The water of the wet cells fell by evaporation less rain there; the rain
  // on the dry cells stays there as water they hold.  Storage is then rain
  // less evaporation, and the ledger closes.
  double dryarea = 0.0, held = 0.0;
  for (int i = 1; i <= m.geo.ncells; ++i)
    if (wet0(i) == 0) {
      dryarea += m.geo.areap(i);
      held += m.geo.areap(i) * (m.flow.hheld(i) - held0(i));
    }
  EXPECT_NEAR(held, 0.001 * dryarea, 1e-4 * 0.001 * dryarea);
  EXPECT_NEAR(m.flow.volstore, -0.003 * wetarea + 0.001 * dryarea, 1e-4 * 0.003 * wetarea);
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
