// Wet/dry rules, continuity, the end-of-step copy, the along-boundary flux
// and the blow-up stop of the explicit step.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "core/run_stopped.h"
#include "explicit/exp_fixture.h"
#include "explicit/exp_lib.h"
#include "support/run_program.h"

namespace zeb {
namespace {

using test::explicit_grid;
using test::string_of;

// The face rule between the cells of a two-cell row, A west and B east:
// depths against hdry = 0.05 m, the face flux before and after.
TEST(ExplicitWetDry, FaceRuleTable) {
  struct Case {
    float depthA, depthB, q, want;
  };
  const float hdry = 0.05f;
  const Case cases[] = {
      {0.01f, 0.01f, 0.3f, 0.0f},   {0.01f, 0.01f, -0.3f, 0.0f},  // both dry: zeroed whatever the sign
      {0.01f, 1.0f, 0.3f, 0.0f},    {0.01f, 1.0f, -0.3f, -0.3f},  // A dry: out of A zeroed, into A passes
      {1.0f, 0.01f, -0.3f, 0.0f},   {1.0f, 0.01f, 0.3f, 0.3f},    // B dry: the mirror
      {hdry, 1.0f, 0.3f, 0.0f},                                  // depth exactly hdry is dry
      {1.0f, 1.0f, -0.3f, -0.3f},                                // both wet: untouched
  };
  for (const auto& c : cases) {
    Model m;
    explicit_grid(m, {10, 10}, {10}, {0.0f, 0.0f});
    INITIALIZE_FLOW_ARRAYS(m);
    m.exp.g.hdry_exp = hdry;
    m.flow.eta(1) = m.geo.zb(1) + c.depthA;
    m.flow.eta(2) = m.geo.zb(2) + c.depthB;
    ASSERT_EQ(m.flow.eta(1) - m.geo.zb(1), c.depthA);
    m.exp.g.qxn_exp(2) = c.q;
    UPDATE_WETDRY(m);
    EXPECT_EQ(m.exp.g.qxn_exp(2), c.want) << "depths " << c.depthA << ", " << c.depthB << " q " << c.q;
  }
}

// Continuity on a closed 6 x 5 basin with random interior fluxes: the volume
// of water is unchanged to round-off (the walls carry nothing), and each
// cell's change is its own net inflow.
TEST(ExplicitContinuity, ClosedBasinKeepsItsVolume) {
  Model m;
  explicit_grid(m, {10, 20, 10, 10, 5, 10}, {10, 10, 30, 10, 10}, std::vector<float>(30, 3.0f));
  INITIALIZE_FLOW_ARRAYS(m);
  INITIALIZE_ACTIVITYARRAY(m);
  auto& g = m.exp.g;
  const auto& c2c = m.geo.cell2cell;
  const int n = m.geo.ncells;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> q(-0.5f, 0.5f);
  for (int i = 1; i <= n; ++i) {
    g.qxn_exp(i) = c2c(4, i) > n ? 0.0f : q(rng);
    g.qyn_exp(i) = c2c(3, i) > n ? 0.0f : q(rng);
  }
  g.dtexp = 2.0f;
  double v0 = 0.0, v1 = 0.0;
  for (int i = 1; i <= n; ++i) v0 += (m.flow.eta(i) - m.geo.zb(i)) * m.geo.dx(i) * m.geo.dy(i);
  UPDATE_WSE(m);
  for (int i = 1; i <= n; ++i) {
    const double a = m.geo.dx(i) * m.geo.dy(i);
    v1 += (g.etan_exp(i) - m.geo.zb(i)) * a;
    const double in = (g.qxn_exp(i) - g.qxn_exp(c2c(2, i))) * m.geo.dy(i) + (g.qyn_exp(i) - g.qyn_exp(c2c(1, i))) *
                                                                               m.geo.dx(i);
    EXPECT_NEAR((g.etan_exp(i) - m.flow.eta(i)) * a, in * 2.0, 1e-4) << "cell " << i;
    EXPECT_EQ(m.flow.iwet(i), 1);
  }
  EXPECT_NEAR(v1, v0, 1e-6 * v0) << "volume after " << v1 << " before " << v0;
  // Ghost cells take the new level of their cell; the copy makes it current.
  for (int k = 1; k <= m.geo.ncellsD - n; ++k) EXPECT_EQ(g.etan_exp(n + k), g.etan_exp(g.ghost_src_exp(k)));
  UPDATE_VARIABLES(m);
  for (int i = 1; i <= m.geo.ncellsD; ++i) EXPECT_EQ(m.flow.eta(i), g.etan_exp(i));
  for (int i = 1; i <= n; ++i) EXPECT_EQ(g.qx_exp(i), g.qxn_exp(i));
}

// A cell drained to or below hdry/10 stands at exactly zb + hdry/10 and is
// dry; a cell left just above hdry is wet; a level-string cell keeps its
// imposed level but takes the floor and the flag.
TEST(ExplicitContinuity, FloorAndWetFlag) {
  Model m;
  explicit_grid(m, {10, 10, 10}, {10}, {1.0f, 1.0f, 1.0f});
  auto h = string_of<H_TYPE>({3});
  m.bnd.bnd_h.push_back(h);
  m.bnd.nbnd_h = 1;
  INITIALIZE_FLOW_ARRAYS(m);
  INITIALIZE_ACTIVITYARRAY(m);
  auto& g = m.exp.g;
  g.hdry_exp = 0.0625f;  // exact in binary: a depth of exactly hdry can be formed
  const float hdry = g.hdry_exp;
  g.dtexp = 1.0f;
  // Cell 1 loses 1.2 m of its 1 m through its east face (10 m^2/s over 10 m):
  // it falls below the bed.  Cell 2 gains it.
  g.qxn_exp(2) = 12.0f;
  g.etan_exp(3) = m.geo.zb(3) + hdry;  // imposed: exactly hdry deep
  UPDATE_WSE(m);
  EXPECT_EQ(g.etan_exp(1), static_cast<float>(m.geo.zb(1) + 0.1 * hdry));
  EXPECT_EQ(m.flow.iwet(1), 0);
  EXPECT_FLOAT_EQ(g.etan_exp(2), 1.2f);
  EXPECT_EQ(m.flow.iwet(2), 1);
  EXPECT_EQ(g.etan_exp(3), m.geo.zb(3) + hdry);
  EXPECT_EQ(m.flow.iwet(3), 0);
}

// A rubble-mound cell of porosity 0.2 changes level five times as fast.
TEST(ExplicitContinuity, RubbleMoundPorosity) {
  Model m;
  explicit_grid(m, {10, 10, 10}, {10}, {5.0f, 5.0f, 5.0f});
  INITIALIZE_FLOW_ARRAYS(m);
  INITIALIZE_ACTIVITYARRAY(m);
  auto& g = m.exp.g;
  auto& str = m.exp.str;
  str.struct_exp = str.rm_on = true;
  str.nrm_exp = 1;
  str.rm_cell.allocate(1);
  str.rm_por.allocate(1);
  str.rm_cell(1) = 3;
  str.rm_por(1) = 0.2f;
  g.qxn_exp(2) = 0.01f;  // cell 1 -> 2
  g.qxn_exp(3) = 0.01f;  // cell 2 -> 3: cell 2 unchanged
  UPDATE_WSE(m);
  EXPECT_FLOAT_EQ(g.etan_exp(1), -0.001f);
  EXPECT_FLOAT_EQ(g.etan_exp(2), 0.0f);
  EXPECT_FLOAT_EQ(g.etan_exp(3), 0.005f);
}

// The same on a telescoping grid, 4 x 4 cells of 20 m whose middle 2 x 2 are
// split into 10 m cells, closed, water moved through every inner face: a
// mound cell of porosity 0.2 changes level five times as much as it does
// open, whether it has one face per side (a corner cell, a fine cell) or two
// on a side (a coarse cell beside the patch); the other cells do not change,
// and the water, sum of por (etan - eta) A, is kept.
TEST(ExplicitContinuity, RubbleMoundPorosityOnTelescopingGrid) {
  std::vector<testgrids::TelCell> cells;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      if (i >= 1 && i <= 2 && j >= 1 && j <= 2) {
        for (int b = 0; b < 2; ++b)
          for (int a = 0; a < 2; ++a) cells.push_back({20.0f * i + 10.0f * a, 20.0f * j + 10.0f * b, 10.0f, 3.0f});
      } else {
        cells.push_back({20.0f * i, 20.0f * j, 20.0f, 3.0f});
      }
    }
  Model m;
  test::explicit_tel_grid(m, cells);
  m.run.ctlfile = test::test_dir() + "/case.zbcards";
  test::write_file(m.run.ctlfile, "END_PARAMETERS\n");
  testing::internal::CaptureStdout();
  exp_setup_tables_t(m);
  testing::internal::GetCapturedStdout();
  auto& g = m.exp.g;
  auto& t = m.exp.tel;
  const int nc = m.geo.ncells;
  auto at = [&](double x, double y) {
    for (int i = 1; i <= nc; ++i)
      if (std::fabs(m.geo.x(i) - x) < 1.0 && std::fabs(m.geo.y(i) - y) < 1.0) return i;
    return 0;
  };
  const int corner = at(10, 10), beside = at(10, 30), fine = at(25, 25);
  ASSERT_TRUE(corner > 0 && beside > 0 && fine > 0);
  ASSERT_GT(t.njoint_tel, 0);
  auto faces = [&](Array<float>& qn, const Array<int, 2>& fc, int n, double phase) {
    for (int f = 1; f <= n; ++f)
      qn(f) = fc(1, f) <= nc && fc(2, f) <= nc ? static_cast<float>(0.02 * std::sin(0.9 * f + phase)) : 0.0f;
  };
  faces(t.qxn_tel, t.tel_xface_cells, t.nfacex_tel, 0.0);
  faces(t.qyn_tel, t.tel_yface_cells, t.nfacey_tel, 1.1);
  for (int i = 1; i <= m.geo.ncellsD; ++i) m.flow.eta(i) = 0.0f;
  UPDATE_WSE_TEL(m);
  const Array<float> open = g.etan_exp;
  auto& str = m.exp.str;
  str.struct_exp = str.rm_on = true;
  str.nrm_exp = 3;
  str.rm_cell.allocate(3);
  str.rm_por.allocate(3);
  const int mound[3] = {corner, beside, fine};
  std::vector<float> por(static_cast<std::size_t>(nc) + 1, 1.0f);
  for (int j = 1; j <= 3; ++j) {
    str.rm_cell(j) = mound[j - 1];
    str.rm_por(j) = 0.2f;
    por[static_cast<std::size_t>(mound[j - 1])] = 0.2f;
  }
  UPDATE_WSE_TEL(m);
  double water = 0.0, moved = 0.0;
  for (int i = 1; i <= nc; ++i) {
    const double d = g.etan_exp(i), a = static_cast<double>(m.geo.dx(i)) * m.geo.dy(i);
    water += por[static_cast<std::size_t>(i)] * d * a;
    moved += std::fabs(por[static_cast<std::size_t>(i)] * d * a);
    if (por[static_cast<std::size_t>(i)] == 1.0f) {
      EXPECT_EQ(g.etan_exp(i), open(i)) << "open cell " << i;
      continue;
    }
    EXPECT_NE(open(i), 0.0f) << "mound cell " << i << " must see a net flux";
    EXPECT_NEAR(g.etan_exp(i), 5.0f * open(i), 1e-6f * std::fabs(5.0f * open(i)))
        << "mound cell " << i << ": change " << g.etan_exp(i) << " expected 5 x " << open(i);
  }
  EXPECT_NEAR(water, 0.0, 1e-6 * moved) << "sum of por (etan - eta) A " << water << " against " << moved << " moved";
}

// Along a west water-level string of four cells with a wind curve on:
// a level step between the string cells relaxes, the string's volume
// sum(set-up x area) stays 0, and equal levels without waves stay at rest.
TEST(ExplicitAlongBoundary, LevelStepRelaxesAndVolumeIsKept) {
  for (bool step : {true, false}) {
    Model m;
    explicit_grid(m, {10, 10}, {10, 10, 10, 10}, std::vector<float>(8, 2.0f));
    m.met.wind_curve_on = true;
    m.flow.grav = 9.81f;
    INITIALIZE_FLOW_ARRAYS(m);
    const std::vector<int> west = {test::cell_at(m, 1, 1), test::cell_at(m, 1, 2), test::cell_at(m, 1, 3),
                                   test::cell_at(m, 1, 4)};
    m.bnd.bnd_h.push_back(string_of<H_TYPE>(west));
    m.bnd.nbnd_h = 1;
    testing::internal::CaptureStdout();
    INITIALIZE_WABC(m);
    testing::internal::GetCapturedStdout();
    auto& r = m.exp.bc.wabc_s[0];
    m.exp.g.dtexp = 0.5f;
    // Level 0.1 m higher on the two northern cells.
    for (int k = 1; k <= 4; ++k) m.flow.eta(west[k - 1]) = step && k >= 3 ? 0.1f : 0.0f;
    // The gap between the two middle cells: it swings about 0 and its swing
    // shrinks under the drag.
    float first_gap = 0.0f, early_swing = 0.0f, late_swing = 0.0f;
    double late_mean = 0.0;
    const int nsteps = 8000;
    for (int n = 0; n < nsteps; ++n) {
      UPDATE_WABC(m);
      // The boundary routine would add the set-up to the imposed levels.
      std::vector<float> lev(4);
      for (int k = 1; k <= 4; ++k) lev[k - 1] = (step && k >= 3 ? 0.1f : 0.0f) + r.dwse(k);
      for (int k = 1; k <= 4; ++k) m.flow.eta(west[k - 1]) = lev[k - 1];
      double vol = 0.0;
      for (int k = 1; k <= 4; ++k) vol += r.dwse(k) * 100.0;
      // Round-off of single-precision offsets, against the 800 m^3 held.
      ASSERT_NEAR(vol, 0.0, 1e-6 * 800.0) << "step " << n;
      const float gap = lev[2] - lev[1];
      if (n == 0) first_gap = gap;
      if (n < 1000) early_swing = std::max(early_swing, std::fabs(gap));
      if (n >= nsteps - 1000) {
        late_swing = std::max(late_swing, std::fabs(gap));
        late_mean += gap / 1000.0;
      }
    }
    if (step) {
      EXPECT_GT(first_gap, 0.0f);
      EXPECT_LE(early_swing, 0.1f + 1e-6f) << "the swing never exceeds the start step";
      EXPECT_LT(late_swing, 0.8f * early_swing) << "late swing " << late_swing << " early " << early_swing;
      EXPECT_LT(std::fabs(late_mean), 0.1 * 0.1) << "mean gap " << late_mean << " expected about 0";
    } else {
      for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(r.qab(k), 0.0f);
        EXPECT_EQ(r.dwse(k), 0.0f);
      }
    }
  }
}

// The blow-up stop: a level that is not finite, more than 100 m above both
// the datum and the highest bed, or more than 100 m below both the datum and
// the lowest start level, where the forcing does not bound the levels (here a
// wind curve).  A model whose bed lies 500 m above the datum runs, and so
// does a lake whose level starts 430 m below it.  Where the forcing bounds
// them (a lake without forcing), the range follows the start: within 1 m of
// the lake's level, the smallest margin.
TEST(ExplicitLevelCheck, StopsOnNonFiniteOrRunawayLevels) {
  const float none = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float bed_top;  // highest bed above the datum [m]
    float start;    // start level of every cell [m] (none: the set-up's, no range set)
    bool wind;      // a wind curve: the levels are not bounded by the case
    float level;
    bool stops;
    const char* says;
  };
  const char* high = "ETA values greater than 100 are evident.  Reduce the timestep";
  const char* low = "ETA values below -100.0 are evident.  Reduce the timestep";
  const Case cases[] = {{0.0f, none, false, 99.0f, false, ""},
                        {0.0f, none, false, 101.0f, true, high},
                        {500.0f, none, false, 550.0f, false, ""},
                        {500.0f, none, false, 601.0f, true, high},
                        {0.0f, none, false, std::numeric_limits<float>::quiet_NaN(), true, high},
                        {0.0f, none, false, std::numeric_limits<float>::infinity(), true, high},
                        {-1000.0f, none, false, -99.0f, false, ""},
                        {-1000.0f, none, false, -101.0f, true, low},
                        {-1000.0f, -430.0f, true, -525.0f, false, ""},
                        {-1000.0f, -430.0f, true, -531.0f, true, "ETA values below -530.0 are evident."},
                        {-1000.0f, -430.0f, false, -430.9f, false, ""},
                        {-1000.0f, -430.0f, false, -429.1f, false, ""},
                        {-1000.0f, -430.0f, false, -431.1f, true, "ETA values below -431.00 are evident."},
                        {-1000.0f, -430.0f, false, -428.9f, true, "ETA values above -429.00 are evident."},
                        {-1000.0f, -430.0f, false, std::numeric_limits<float>::quiet_NaN(), true, high}};
  for (const auto& c : cases) {
    Model m;
    explicit_grid(m, {10, 10}, {10}, {-c.bed_top, -c.bed_top + 1.0f});
    INITIALIZE_FLOW_ARRAYS(m);
    if (!std::isnan(c.start)) {
      m.flow.eta.fill(c.start);
      m.met.wind_curve_on = c.wind;
      exp_level_check_start(m);
    }
    m.flow.eta(2) = c.level;
    testing::internal::CaptureStdout();
    bool stopped = false;
    try {
      exp_level_check(m);
    } catch (const RunStopped&) {
      stopped = true;
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(stopped, c.stops) << "bed " << c.bed_top << " level " << c.level;
    if (c.stops) {
      EXPECT_NE(out.find(c.says), std::string::npos) << out;
      EXPECT_NE(out.find("Cell 2: level"), std::string::npos) << out;
      EXPECT_NE(test::read_file(m.run.dgfile).find(c.says), std::string::npos);
    }
  }
}

// The bound on the levels a river can raise over the run: its whole discharge
// [m^3/s] over the run's duration spread on the grid's area, the same figure
// whether the cards give the discharge per cell or for the whole boundary
// (the boundary set-up leaves the string's whole discharge in the record: 20
// m^3/s per cell over 5 cells is 100 m^3/s, as 100 m^3/s given per boundary).
TEST(ExplicitLevelCheck, ARiverBoundsTheLevelsByItsWholeDischargeInEveryUnit) {
  struct Case {
    const char* given;
    int units;        // 0 m^3/s per cell, 1 per boundary, 2 ft^3/s per boundary, 3 ft^3/s per cell
    int mode;         // 1 constant, 2 curve
    double whole;     // the string's discharge the set-up leaves [m^3/s]
  };
  const Case cases[] = {{"20 m^3/s per cell", 0, 1, 100.0},
                        {"100 m^3/s per boundary", 1, 1, 100.0},
                        {"a curve to 20 m^3/s per cell", 0, 2, 100.0},
                        {"a curve to 100 m^3/s per boundary", 1, 2, 100.0},
                        {"3531.5 ft^3/s per boundary", 2, 1, 100.0},
                        {"706.3 ft^3/s per cell", 3, 1, 100.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    Model m;
    explicit_grid(m, std::vector<float>(10, 100.0f), std::vector<float>(5, 100.0f), std::vector<float>(50, 3.0f));
    INITIALIZE_FLOW_ARRAYS(m);
    m.flow.eta.fill(0.0f);
    m.com.durationhrs = 6.0f;
    Q_TYPE q = string_of<Q_TYPE>({10, 20, 30, 40, 50});
    q.fluxunits = c.units;
    q.fluxmode = c.mode;
    if (c.mode == 1) {
      q.flux = static_cast<float>(c.whole);
    } else {
      q.ntimes = 3;
      q.fluxcurve.allocate(3);
      q.fluxcurve(1) = 0.0f;
      q.fluxcurve(2) = static_cast<float>(c.whole);
      q.fluxcurve(3) = static_cast<float>(0.5 * c.whole);
    }
    m.bnd.bnd_q.push_back(q);
    m.bnd.nbnd_q = 1;
    exp_level_check_start(m);
    // Rise: Q T / A; the bound: the start's top (0) + rise + a margin of three rises.
    const double rise = c.whole * 6.0 * 3600.0 / (1000.0 * 500.0);
    EXPECT_NEAR(m.exp.g.eta_high_check_exp, 4.0 * rise, 1e-4 * rise)
        << "measured " << m.exp.g.eta_high_check_exp << " m, expected " << 4.0 * rise << " m";
  }
}

}  // namespace
}  // namespace zeb
