// The start state after a hot start: the clock, the wet/dry rule, the
// boundary dummy cells, the ramp start values and the output times.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/run_stopped.h"
#include "hot_start/hot_fixture.h"
#include "hot_start/hot_lib.h"
#include "support/run_program.h"

using namespace zeb;
using zeb::test::fresh_dir;
using zeb::test::read_file;

namespace {
void quiet_init(Model& m) {
  ::testing::internal::CaptureStdout();
  HOT_INIT(m);
  ::testing::internal::GetCapturedStdout();
}
}  // namespace

TEST(HotInit, StartTimeTable) {
  struct Case {
    float ictime, hstarttime, start;
  };
  const std::vector<Case> cases = {{-999, -1, 0}, {0, 48, 0}, {-999, 48, 48}, {-2e-20f, -1, 0}, {-1e-21f, 48, -1e-21f},
                                   {36, 48, 36}};
  const std::string dir = fresh_dir("clock");
  for (const auto& c : cases) {
    auto mp = hottest::basin(dir);
    Model& m = *mp;
    m.hot.ictime = c.ictime;
    m.hot.hstarttime = c.hstarttime;
    quiet_init(m);
    EXPECT_EQ(m.com.timehrs, c.start) << c.ictime << " " << c.hstarttime;
    EXPECT_FLOAT_EQ(m.com.ctime, c.start * 3600.0f);
    EXPECT_FLOAT_EQ(m.com.tstart, c.start * 3600.0f);
    EXPECT_DOUBLE_EQ(m.com.timesec, static_cast<double>(c.start * 3600.0f));
    EXPECT_FLOAT_EQ(m.hot.hotbegintime, c.start);
    EXPECT_FLOAT_EQ(hot_start_hours(m), c.start);
  }
  const std::string log = read_file(dir + "/ZEB_DIAG.txt");  // of the last case
  EXPECT_NE(log.find("   Hot Start Time:       36.000 hours\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" *** Hot Start Initialization Complete ***"), std::string::npos);
}

TEST(HotInit, AStateAtOrAfterTheEndOfTheRunStops) {
  // The fixture's run ends at 100 h: a state a step before it leaves a step
  // to run; one at the end leaves none.
  const std::string dir = fresh_dir("end");
  auto mp = hottest::basin(dir);
  Model& m = *mp;
  m.hot.icfile = "state.h5";
  m.hot.ictime = 99.9f;
  quiet_init(m);
  EXPECT_LT(m.com.ctime, m.com.stimet);
  auto ep = hottest::basin(dir);
  Model& e = *ep;
  e.hot.icfile = "state.h5";
  e.hot.ictime = 100.0f;
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(HOT_INIT(e), RunStopped);
  const std::string screen = ::testing::internal::GetCapturedStdout();
  for (const char* line : {" ERROR: The hot-start state lies at or after the end of the run: state.h5",
                           "   Start time of the continued run: 100 hrs",
                           "   End of the run (DURATION_RUN, from the start date): 100 hrs"})
    EXPECT_NE(screen.find(line), std::string::npos) << line << "\n" << screen;
}

TEST(HotInit, WetDryRuleTable) {
  // Depth above hmin by: 0.5e-5 (dry), 2e-5 (wet); pressure read or not.
  struct Case {
    float above;
    bool presread;
    bool wet;
  };
  const std::vector<Case> cases = {{0.5e-5f, false, false}, {0.5e-5f, true, false}, {2e-5f, false, true},
                                   {-0.3f, false, false}, {0.5f, true, true}};
  const std::string dir = fresh_dir("wetdry");
  for (const auto& c : cases) {
    auto mp = hottest::basin(dir);
    Model& m = *mp;
    auto& f = m.flow;
    const int i = 10;
    const float zb = m.geo.zb(i);
    f.p(i) = (zb + f.hmin + c.above) * f.grav;
    const float p_read = f.p(i);
    m.hot.hotpresread = c.presread;
    m.hot.ictime = 1.0f;
    quiet_init(m);
    const std::string label = std::to_string(c.above) + (c.presread ? " read" : "");
    EXPECT_EQ(f.iwet(i), c.wet ? 1 : 0) << label;
    EXPECT_EQ(f.iwet1(i), f.iwet(i)) << label;
    if (c.wet) {
      EXPECT_EQ(f.eta(i), f.p(i) * f.gravinv) << label;
      EXPECT_EQ(f.p(i), p_read) << label;
      EXPECT_NE(f.u(i), 0.0f) << label;
    } else {
      EXPECT_EQ(f.eta(i), -999.0f) << label;
      EXPECT_EQ(f.u(i), 0.0f) << label;
      EXPECT_EQ(f.v(i), 0.0f) << label;
      EXPECT_EQ(f.uv(i), 0.0f) << label;
      EXPECT_EQ(f.h(i), f.hmin) << label;
      EXPECT_EQ(f.p(i), c.presread ? p_read : (f.hmin + zb - 1.0e-4f) * f.grav) << label;
    }
    EXPECT_EQ(f.p1(i), f.p(i)) << label;
    EXPECT_EQ(f.u1(i), f.u(i)) << label;
    EXPECT_EQ(f.v1(i), f.v(i)) << label;
    EXPECT_EQ(f.h1(i), f.h(i)) << label;
    EXPECT_FLOAT_EQ(f.uv(i), std::sqrt(f.u(i) * f.u(i) + f.v(i) * f.v(i))) << label;
  }
}

TEST(HotInit, BoundaryDummiesRampStartValuesAndOutputTimes) {
  const std::string dir = fresh_dir("boundary");
  auto mp = hottest::basin(dir);
  Model& m = *mp;
  auto& geo = m.geo;
  auto& f = m.flow;
  // A water-level string on the west faces of cells 1 and 9, and a level and
  // velocity string on cell 17.
  const int west = 4;
  BNDSTR_TYPE s;
  s.ncells = 2;
  s.cells.allocate(2);
  s.faces.allocate(2);
  s.cells(1) = 1;
  s.cells(2) = 9;
  s.faces(1) = s.faces(2) = west;
  m.bnd.bnd_list.push_back(s);
  m.bnd.nbnd_list = 1;
  H_TYPE h;
  h.ncells = 2;
  h.cells = s.cells;
  h.faces = s.faces;
  h.wse0.allocate(2);
  m.bnd.bnd_h.push_back(h);
  MHV_TYPE mhv;
  mhv.ncells = 1;
  mhv.cells.allocate(1);
  mhv.cells(1) = 17;
  mhv.wse0.allocate(1);
  mhv.ubnd0.allocate(1);
  mhv.vbnd0.allocate(1);
  m.bnd.bnd_mhv.push_back(mhv);
  // Hourly output from 0 to 24 h; the solution file holds up to 14 h.
  auto& g = m.out.outgrp[1];
  g.active = true;
  g.ntimes = 25;
  g.times.clear();
  for (int t = 0; t <= 24; ++t) g.times.push_back(t);
  g.nextidx = 1;
  m.hot.ictime = 12.0f;
  m.hot.hstarttime = 14.0f;
  quiet_init(m);

  for (int k = 1; k <= 2; ++k) {
    const int c = s.cells(k);
    const int d = geo.cell2cell(west, c);
    ASSERT_GT(d, geo.ncells);
    EXPECT_EQ(f.u(d), f.u(c));
    EXPECT_EQ(f.v(d), f.v(c));
    EXPECT_EQ(f.p(d), f.p(c));
    EXPECT_EQ(f.eta(d), f.eta(c));
    EXPECT_EQ(geo.zb(d), geo.zb(c));
    EXPECT_EQ(f.h(c), std::max(f.hmin, f.p(c) * f.gravinv - geo.zb(c)));
    EXPECT_EQ(f.h(d), f.h(c));
    EXPECT_EQ(m.bnd.bnd_h[0].wse0(k), f.eta(c));
  }
  EXPECT_EQ(m.bnd.bnd_mhv[0].wse0(1), f.eta(17));
  EXPECT_EQ(m.bnd.bnd_mhv[0].ubnd0(1), f.u(17));
  EXPECT_EQ(m.bnd.bnd_mhv[0].vbnd0(1), f.v(17));
  // The next output time is the start's: the records the file holds from the
  // start on are replaced by the run's.
  EXPECT_EQ(g.times[g.nextidx - 1], 12.0);
}
