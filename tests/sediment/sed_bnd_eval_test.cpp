// The sediment state behind open faces: capacity and clear-water inflow, a
// given inflow rate, driver series (interpolation, end values, one warning)
// spread over the wet inflow width, and the ghost bed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sediment/sed_step_fixture.h"
#include "support/run_program.h"

namespace zeb {
namespace {

// Three columns of cells (10 m along x) in two rows of widths 10 m and 30 m,
// 1 m deep, open at the west end; row 1 flows at u1, row 2 at u2 (m/s).
struct TwoRows {
  std::unique_ptr<Model> mp;
  Model& m;
  TwoRows(int nsed, float u1, float u2)
      : mp(steptest::basin_on(
            [](Model& mm) { testgrids::build_cartesian(mm, {10.0f, 10.0f, 10.0f}, {10.0f, 30.0f}, std::vector<float>(6, 1.0f)); },
            10.0f)),
        m(*mp) {
    m.run.dgfile = sedstep::test_dir("_log") + "/ZEB_DIAG.txt";
    m.log.start(m.run.dgfile);
    sedstep::sediment_on(m, nsed);
    sedstep::add_string(m, {1, 4}, false);
    auto& f = m.flow;
    const auto& g = m.geo;
    for (int i = 1; i <= g.ncells; ++i) {
      const float u = i <= 3 ? u1 : u2;
      f.u(i) = u;
      f.uv(i) = std::fabs(u);
      for (int k = 1; k <= g.ncface(i); ++k) {
        const int n = g.cell2cell(k, i);
        f.flux(k, i) = (n <= g.ncells || f.iwet(n) == 1) ? u * f.h(i) * g.dsx(k, i) : 0.0f;
      }
    }
  }
  int ghost(int c) const { return m.geo.cell2cell(sedstep::open_face(m, c, false), c); }
  // One flux driver on the west string: times [h] and rates [kg/s] per class.
  void driver(int itype, const std::vector<float>& times, const std::vector<std::vector<float>>& rates) {
    auto& sed = m.sed;
    SED_DRIVER d;
    d.ncells = 2;
    d.cells.allocate(2);
    d.faces.allocate(2);
    d.cells(1) = 1;
    d.cells(2) = 4;
    d.faces(1) = sedstep::open_face(m, 1, false);
    d.faces(2) = sedstep::open_face(m, 4, false);
    d.itype = itype;
    d.ntimes = static_cast<int>(times.size());
    d.times.allocate(d.ntimes);
    d.val.allocate(d.ntimes, sed.nsed);
    d.val.fill(0.0f);
    for (int t = 1; t <= d.ntimes; ++t) {
      d.times(t) = times[static_cast<std::size_t>(t - 1)];
      for (std::size_t k = 0; k < rates.size(); ++k) d.val(t, static_cast<int>(k) + 1) = rates[k][static_cast<std::size_t>(t - 1)];
    }
    sed.sed_str.push_back(std::move(d));
    sed.nsedfluxdrv = sed.nsedstr = static_cast<int>(sed.sed_str.size());
    sed.qsedstr.allocate(sed.nsedstr, sed.nsed);
  }
  // SEDBND_EVAL at the end of a step of one hour ending at t [h] (the run's
  // first step, or a later one of a run started at 0 h); the new log lines.
  std::vector<std::string> eval(float t, bool first = true) {
    m.com.timehrs = t;
    m.com.dtime = 3600.0;
    m.com.timesec = 3600.0 * t;
    m.com.tstart = first ? static_cast<float>(m.com.timesec - m.com.dtime) : 0.0f;
    const auto before = test::read_lines(m.run.dgfile).size();
    ::testing::internal::CaptureStdout();
    SEDBND_EVAL(m);
    ::testing::internal::GetCapturedStdout();
    auto all = test::read_lines(m.run.dgfile);
    return {all.begin() + static_cast<long>(before), all.end()};
  }
};

float number_after(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& l : lines) {
    const auto p = l.find(text);
    if (p != std::string::npos) return std::stof(l.substr(p + text.size()));
  }
  ADD_FAILURE() << "no line with " << text;
  return -1.0f;
}

int count_with(const std::vector<std::string>& lines, const std::string& text) {
  int n = 0;
  for (const auto& l : lines) n += l.find(text) != std::string::npos ? 1 : 0;
  return n;
}

// Two wet inflow cells with faces of 10 m and 30 m: each ghost carries
// q = Q/(h U 40 m) with its own cell's speed, and the faces carry Q.
TEST(SedBoundary, DriverRateSpreadsOverTheWetInflowWidth) {
  TwoRows r(1, 1.0f, 0.5f);
  r.driver(2, {0.0f, 10.0f}, {{100.0f, 200.0f}});
  const auto log = r.eval(5.0f);
  auto& sed = r.m.sed;
  EXPECT_NEAR(sed.Ctkstar(r.ghost(1), 1), 150.0f / 40.0f, 1.0e-5f);
  EXPECT_NEAR(sed.Ctkstar(r.ghost(4), 1), 150.0f / (0.5f * 40.0f), 1.0e-5f);
  EXPECT_NEAR(sed.CtstarP(r.ghost(4), 1), 7.5f, 1.0e-5f);
  EXPECT_NEAR(number_after(log, "Specified Total Inflow Sediment Transport Rate: "), 150.0f, 1.0e-4f);
  EXPECT_NEAR(number_after(log, "Calculated Total Inflow Sediment Transport Rate: "), 150.0f, 1.0e-3f);
}

// A dry inflow cell is left out of the width; with every cell flowing out
// the calculated rate is 0 and the ghosts copy their cells' capacities.
TEST(SedBoundary, DryAndOutflowCellsCarryNothing) {
  TwoRows r(1, 1.0f, 1.0f);
  r.driver(2, {0.0f, 10.0f}, {{80.0f, 80.0f}});
  r.m.flow.iwet(4) = 0;
  auto log = r.eval(1.0f);
  EXPECT_NEAR(r.m.sed.Ctkstar(r.ghost(1), 1), 80.0f / 10.0f, 1.0e-5f);
  EXPECT_NEAR(number_after(log, "Calculated Total Inflow Sediment Transport Rate: "), 80.0f, 1.0e-3f);

  TwoRows out(1, -1.0f, -1.0f);
  out.driver(2, {0.0f, 10.0f}, {{80.0f, 80.0f}});
  out.m.sed.CtstarP(1, 1) = 2.5f;
  out.m.sed.Ctkstar(1, 1) = 1.5f;
  log = out.eval(1.0f);
  EXPECT_EQ(number_after(log, "Calculated Total Inflow Sediment Transport Rate: "), 0.0f);
  EXPECT_EQ(out.m.sed.CtstarP(out.ghost(1), 1), 2.5f);
  EXPECT_EQ(out.m.sed.Ctkstar(out.ghost(1), 1), 1.5f);
}

// The series in time: linear inside, the later interval on a series time,
// end values outside with one warning per driver.
struct SeriesCase {
  float t;
  float rate;
  bool outside;
};
TEST(SedBoundary, SeriesInterpolatesAndHoldsItsEnds) {
  const std::vector<SeriesCase> cases = {{-1.0f, 100.0f, true}, {0.0f, 100.0f, false}, {2.5f, 150.0f, false},
                                         {5.0f, 200.0f, false}, {7.5f, 300.0f, false}, {10.0f, 400.0f, false},
                                         {12.0f, 400.0f, true}};
  for (const auto& c : cases) {
    TwoRows r(1, 1.0f, 1.0f);
    r.driver(2, {0.0f, 5.0f, 10.0f}, {{100.0f, 200.0f, 400.0f}});
    const auto log = r.eval(c.t);
    EXPECT_NEAR(r.m.sed.qsedstr(1, 1), c.rate, 1.0e-3f) << "t = " << c.t;
    EXPECT_EQ(count_with(log, "WARNING"), c.outside ? 1 : 0) << "t = " << c.t;
  }
  // Past the end, step after step: one warning only.
  TwoRows r(1, 1.0f, 1.0f);
  r.driver(2, {0.0f, 5.0f}, {{100.0f, 200.0f}});
  int warnings = 0;
  for (float t : {4.0f, 6.0f, 7.0f, 8.0f}) {
    warnings += count_with(r.eval(t, false), "WARNING");
    if (t > 5.0f) {
      EXPECT_EQ(r.m.sed.qsedstr(1, 1), 200.0f);
    }
  }
  EXPECT_EQ(warnings, 1);
}

// A one-series driver splits its total by the mean previous fractions of its
// cells, which the ghosts take over; the class rates add up to the total.
TEST(SedBoundary, OneSeriesDriverSplitsByTheBedFractions) {
  TwoRows r(2, 1.0f, 1.0f);
  auto& sed = r.m.sed;
  sed.pbk1(1, 1) = 0.3f;
  sed.pbk1(1, 2) = 0.7f;
  sed.pbk1(4, 1) = 0.5f;
  sed.pbk1(4, 2) = 0.5f;
  r.m.com.ramp = 0.5f;
  r.driver(1, {0.0f, 10.0f}, {{60.0f, 60.0f}});
  const auto log = r.eval(3.0f);
  EXPECT_NEAR(sed.qsedstr(1, 1), 0.5f * 60.0f * 0.4f, 1.0e-4f);
  EXPECT_NEAR(sed.qsedstr(1, 2), 0.5f * 60.0f * 0.6f, 1.0e-4f);
  EXPECT_EQ(sed.pbk(r.ghost(1), 2, 1), 0.7f);
  EXPECT_NEAR(number_after(log, "Specified Total Inflow Sediment Transport Rate: "), 30.0f, 1.0e-4f);
  EXPECT_NEAR(number_after(log, "Calculated Total Inflow Sediment Transport Rate: "), 30.0f, 1.0e-3f);
}

// Part A: capacity inflow scales the cell's capacity (CLEAR_WATER: 0); a
// given rate [kg/s] spreads over the inflow width of each string, cells
// without flow (h U <= 1e-6) left out, as a concentration in kg/m^3.
TEST(SedBoundary, InflowConditions) {
  for (float fac : {1.0f, 0.4f, 0.0f}) {
    TwoRows r(1, 1.0f, 1.0f);
    r.m.sed.sedinflowfac = fac;
    r.m.sed.CtstarP(1, 1) = 2.0f;
    r.eval(0.0f);
    EXPECT_FLOAT_EQ(r.m.sed.CtstarP(r.ghost(1), 1), fac * 2.0f);
  }
  TwoRows r(1, 0.8f, 1.0e-8f);
  r.m.sed.isedinflow = 2;
  r.m.sed.sedinflowrate = 20.0f;
  r.eval(0.0f);
  EXPECT_NEAR(r.m.sed.CtstarP(r.ghost(1), 1), 20.0f / (1.0f * 0.8f * 10.0f), 1.0e-5f);
  EXPECT_EQ(r.m.sed.CtstarP(r.ghost(4), 1), 0.0f);
}

TEST(SedBoundary, GhostBedFollowsItsCell) {
  TwoRows r(1, 1.0f, 1.0f);
  auto& g = r.m.geo;
  g.zb(1) = -0.7f;
  r.m.sed.dzb(1) = 0.01f;
  const auto zb = g.zb;
  BNDZB(r.m);
  EXPECT_EQ(g.zb(r.ghost(1)), -0.7f);
  EXPECT_EQ(r.m.sed.dzb(r.ghost(1)), 0.01f);
  for (int i = 1; i <= g.ncells; ++i) EXPECT_EQ(g.zb(i), zb(i));
}

}  // namespace
}  // namespace zeb
