// The explicit time loop with its step routines recorded instead of run: the
// order of the rows, the update cycle, the sediment and dredging intervals,
// the progress line, and the driver's own cell velocities.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "explicit/exp_fixture.h"
#include "explicit/exp_lib.h"
#include "support/run_program.h"
#include "support/stop_text.h"

namespace zeb {
namespace {

// Each recorded row with the step it fell in; for SED_EXP and DREDGE_OP the
// interval they were handed.
struct Trace {
  std::vector<std::pair<int, std::string>> rows;
  std::vector<float> sed_interval, sed_volume, dredge_interval;
};
Trace* g_trace = nullptr;

void record(Model& m, const char* row) {
  const std::string r(row);
  g_trace->rows.emplace_back(m.com.ntime, r);
  if (r == "SED_EXP") {
    g_trace->sed_interval.push_back(m.exp.g.sedtimer_exp);
    g_trace->sed_volume.push_back(m.exp.tr.sedrec(1).sed_qx_sum);
  }
  if (r == "DREDGE_OP") g_trace->dredge_interval.push_back(m.dredge.dredge_elapsed);
}

// A 3 x 3 basin set up by the explicit set-up, with a recorder.
void set_up(Model& m, float dt, Trace& trace) {
  test::explicit_grid(m, {10, 10, 10}, {10, 10, 10});
  m.run.ctlfile = test::test_dir() + "/case.zbcards";
  test::write_file(m.run.ctlfile, "END_PARAMETERS\n");
  m.com.dt = dt;
  m.com.dtime = dt;
  m.com.durationhrs = 1.0f;
  m.com.stimet = 3600.0f;
  m.com.rampdur = 0.1f;
  m.exp.nup.nupdate = 20;
  m.exp.nup.nupdate_count = 20;
  m.exp.nup.update_now = true;
  g_trace = &trace;
  m.exp.trace = record;
  ::testing::internal::CaptureStdout();
  exp_setup_tables_c(m);
  ::testing::internal::GetCapturedStdout();
  INITIALIZE_TRANSPORT(m);  // recorded, not run, by the set-up
}

std::vector<int> steps_of(const Trace& t, const std::string& row) {
  std::vector<int> s;
  for (const auto& [step, r] : t.rows)
    if (r == row) s.push_back(step);
  return s;
}

std::vector<std::string> rows_of_step(const Trace& t, int step) {
  std::vector<std::string> s;
  for (const auto& [k, r] : t.rows)
    if (k == step) s.push_back(r);
  return s;
}

TEST(ExplicitDriver, RowsInOrderAndTheUpdateCycle) {
  Model m;
  Trace t;
  set_up(m, 10.0f, t);
  m.run.waveon = true;
  m.met.wind_curve_on = true;
  m.met.tauwindx0 = 0.25f;
  m.met.tauwindy0 = -0.5f;
  m.flow.iturb = 4;
  m.exp.g.rain_on_exp = true;
  m.sal.saltrans = true;
  ::testing::internal::CaptureStdout();
  exp_start_c(m);
  for (int k = 1; k <= 41; ++k) exp_step_c(m);
  ::testing::internal::GetCapturedStdout();
  // Friction follows the flow at every step; the slow terms on update steps.
  std::vector<int> every(41);
  for (int k = 0; k < 41; ++k) every[static_cast<std::size_t>(k)] = k + 1;
  EXPECT_EQ(steps_of(t, "FRIC_EVAL"), every);
  EXPECT_EQ(steps_of(t, "FLOW_EDDYVIS"), (std::vector<int>{1, 21, 41}));
  EXPECT_EQ(steps_of(t, "WINDCURVE_EVAL"), (std::vector<int>{1, 21, 41}));
  EXPECT_EQ(rows_of_step(t, 21),
            (std::vector<std::string>{"EXP_TIMING", "WAVE_EVAL", "UPDATE_WSE_BC", "UPDATE_Q_BC", "UPDATE_UV_FROM_QXQY",
                                      "UPDATE_Q_AND_U_EXTRAPOLATIONS", "WAVE_WETDRY", "WINDCURVE_EVAL", "FRIC_EVAL",
                                      "DERIVATIVEEXP", "DISWALLEXP", "FLOW_EDDYVIS", "UPDATE_MOMENTUM",
                                      "UPDATE_WETDRY", "UPDATE_WSE", "UPDATE_WABC", "UPDATE_SEDTRANS",
                                      "UPDATE_SALINITY", "RAIN_EVAP", "UPDATE_VARIABLES", "UPDATE_CULVERTS",
                                      "WRITE_OUTPUT"}));
  EXPECT_EQ(rows_of_step(t, 2),
            (std::vector<std::string>{"EXP_TIMING", "WAVE_EVAL", "UPDATE_WSE_BC", "UPDATE_Q_BC", "UPDATE_UV_FROM_QXQY",
                                      "UPDATE_Q_AND_U_EXTRAPOLATIONS", "FRIC_EVAL", "UPDATE_MOMENTUM", "UPDATE_WETDRY",
                                      "UPDATE_WSE", "UPDATE_WABC", "UPDATE_SEDTRANS", "UPDATE_SALINITY", "RAIN_EVAP",
                                      "UPDATE_VARIABLES", "UPDATE_CULVERTS", "WRITE_OUTPUT"}));
  // After an update step every cell carries the curve's uniform stress.
  for (int i = 1; i <= m.geo.ncellsD; ++i) {
    EXPECT_EQ(m.met.tauwindx(i), 0.25f);
    EXPECT_EQ(m.met.tauwindy(i), -0.5f);
  }
  // The rainfall clock runs 41 steps of 10 s; the clock 410 s.
  EXPECT_EQ(m.exp.g.rain_clock_exp, 410.0f);
  EXPECT_EQ(m.com.ctime, 410.0f);
  EXPECT_EQ(m.com.ntime, 41);
}

TEST(ExplicitDriver, SedimentAndDredgingIntervalsRestartAtZero) {
  Model m;
  Trace t;
  set_up(m, 10.0f, t);
  m.sed.sedtrans = true;
  INITIALIZE_TRANSPORT(m);  // the sediment records, now that sediment is on
  m.exp.g.dtsed_exp = 25.0f;
  m.dredge.dredging = true;
  m.dredge.dredge_interval = 300.0f;
  m.exp.g.qxn_exp.fill(1.0f);  // 1 m^2/s through every west face
  ::testing::internal::CaptureStdout();
  exp_start_c(m);
  for (int k = 1; k <= 90; ++k) exp_step_c(m);
  ::testing::internal::GetCapturedStdout();
  const auto sed = steps_of(t, "SED_EXP");
  ASSERT_GE(sed.size(), 3u);
  EXPECT_EQ(std::vector<int>(sed.begin(), sed.begin() + 3), (std::vector<int>{3, 6, 9}));
  for (std::size_t k = 0; k < sed.size(); ++k) {
    EXPECT_EQ(t.sed_interval[k], 30.0f);
    EXPECT_EQ(t.sed_volume[k], 30.0f) << "summed volume per metre, measured " << t.sed_volume[k] << " expected 30";
  }
  EXPECT_EQ(steps_of(t, "DREDGE_OP"), (std::vector<int>{30, 60, 90}));
  for (float e : t.dredge_interval) EXPECT_EQ(e, 300.0f);
  EXPECT_EQ(m.exp.tr.sedrec(1).sed_qx_sum, 0.0f);
}

TEST(ExplicitDriver, LegacySedimentRunsNoSums) {
  Model m;
  Trace t;
  set_up(m, 10.0f, t);
  m.sed.sedtrans = true;
  m.exp.g.sed_legacy = true;
  exp_start_c(m);
  for (int k = 1; k <= 5; ++k) exp_step_c(m);
  EXPECT_TRUE(steps_of(t, "SED_EXP").empty());
  EXPECT_EQ(steps_of(t, "UPDATE_SEDTRANS").size(), 5u);
}

// The driver's own work: u, v at the centre from the face velocities, the
// speed, and the ghost copies (3-4-5 by hand).
TEST(ExplicitDriver, CellVelocitiesFromFaces) {
  Model m;
  Trace t;
  set_up(m, 1.0f, t);
  m.exp.g.uf_exp.fill(3.0f);
  m.exp.g.vf_exp.fill(-4.0f);
  exp_step_c(m);
  for (int i = 1; i <= m.geo.ncellsD; ++i) {
    EXPECT_EQ(m.flow.u(i), 3.0f);
    EXPECT_EQ(m.flow.v(i), -4.0f);
    EXPECT_EQ(m.flow.uv(i), 5.0f) << "cell " << i;
    EXPECT_EQ(m.flow.h(i), m.flow.eta(i) - m.geo.zb(i));
  }
}

// The driver's cell pass on a grid above the parallel size, at 1, 4 and 8
// threads: every depth, velocity and speed equals, to the bit, the rule applied
// cell by cell through cell2cell (u = (uf_w + uf_e)/2, v = (vf_s + vf_n)/2,
// uv = sqrt(u^2 + v^2), ghosts copying their cells).
TEST(ExplicitDriver, CellPassEqualsTheRuleAtAnyThreadCount) {
  Model m;
  test::holed_basin(m);
  INITIALIZE_FLOW_ARRAYS(m);
  const int ncells = m.geo.ncells, nd = m.geo.ncellsD;
  ASSERT_GT(ncells, 4096);
  auto& g = m.exp.g;
  for (int i = 1; i <= nd; ++i) {
    g.uf_exp(i) = 0.37f * std::sin(0.013f * static_cast<float>(i));
    g.vf_exp(i) = -0.21f * std::cos(0.029f * static_cast<float>(i));
    m.flow.eta(i) = 0.1f * std::sin(0.007f * static_cast<float>(i));
  }
  const auto& c2c = m.geo.cell2cell;
  std::vector<float> h(nd + 1), u(nd + 1), v(nd + 1), uv(nd + 1);
  for (int i = 1; i <= nd; ++i) h[i] = m.flow.eta(i) - m.geo.zb(i);
  for (int i = 1; i <= ncells; ++i) {
    u[i] = 0.5f * (g.uf_exp(i) + g.uf_exp(c2c(2, i)));
    v[i] = 0.5f * (g.vf_exp(i) + g.vf_exp(c2c(1, i)));
    uv[i] = std::sqrt(u[i] * u[i] + v[i] * v[i]);
  }
  for (int k = 1; k <= nd - ncells; ++k) {
    const int s = g.ghost_src_exp(k);
    u[ncells + k] = u[s], v[ncells + k] = v[s], uv[ncells + k] = uv[s];
  }
  const int saved = omp_get_max_threads();
  for (int threads : {1, 4, 8}) {
    omp_set_num_threads(threads);
    for (auto* a : {&m.flow.h, &m.flow.u, &m.flow.v, &m.flow.uv}) a->fill(-1.0f);
    exp_cell_pass(m);
    int wrong = 0;
    for (int i = 1; i <= nd; ++i) {
      const bool same = m.flow.h(i) == h[i] && m.flow.u(i) == u[i] && m.flow.v(i) == v[i] && m.flow.uv(i) == uv[i];
      if (!same && wrong++ == 0) {
        ADD_FAILURE() << threads << " threads, cell " << i << ": measured h u v uv " << m.flow.h(i) << " "
                      << m.flow.u(i) << " " << m.flow.v(i) << " " << m.flow.uv(i) << ", expected " << h[i] << " "
                      << u[i] << " " << v[i] << " " << uv[i];
      }
    }
    EXPECT_EQ(wrong, 0) << threads << " threads";
  }
  omp_set_num_threads(saved);
}

TEST(ExplicitDriver, EndTimeReachedGivesOneOutputAndTheReport) {
  Model m;
  Trace t;
  set_up(m, 1.0f, t);
  m.com.ctime = 3600.0f;
  exp_run_c(m);
  std::vector<std::string> rows;
  for (const auto& r : t.rows) rows.push_back(r.second);
  EXPECT_EQ(rows, (std::vector<std::string>{"INITIALIZE_TRANSPORT", "INITIALIZE_STRUCTURES_QZT", "WRITE_OUTPUT",
                                            "SIM_END_PRINT"}));
}

// Progress lines: the step number k = ntime + 1 at multiples of
// p = round(interval / dt); a default interval of 300 s (30 s below 0.25 s).
TEST(ExplicitDriver, ProgressLineInterval) {
  struct Case {
    float dt, interval;
    int first_k;  // first k with a line; 0: none
    float stored;
  };
  for (const Case& c : {Case{0.25f, -1.0f, 1200, 300.0f}, Case{0.2f, -1.0f, 150, 30.0f}, Case{1.0f, 0.0f, 0, 0.0f}}) {
    Model m;
    m.run.dgfile = test::test_dir() + "/ZEB_DIAG.txt";
    m.exp.g.dtexp = c.dt;
    m.exp.g.nsteps_total = exp_total_steps(24.0f, c.dt);
    m.com.exp_print_interval = c.interval;
    int first = 0;
    for (int n = 0; n < 2000 && first == 0; ++n) {
      m.com.ntime = n;
      ::testing::internal::CaptureStdout();
      exp_progress_line(m);
      const std::string out = ::testing::internal::GetCapturedStdout();
      if (!out.empty()) {
        first = n + 1;
        EXPECT_EQ(out, " " + std::to_string(first) + " of " + std::to_string(m.exp.g.nsteps_total) + " time steps\n");
      }
    }
    EXPECT_EQ(first, c.first_k) << "dt " << c.dt;
    EXPECT_EQ(m.com.exp_print_interval, c.stored);
  }
  EXPECT_EQ(exp_total_steps(24.0f, 1.0f), 86400);
  EXPECT_EQ(exp_total_steps(24.0f, 0.25f), 345600);
}

}  // namespace
}  // namespace zeb

namespace zeb {
namespace {

// Meshes, which the explicit solver does not run on, stop before any set-up.
TEST(ExplicitDriver, OtherGridTypesStop) {
  for (const auto& [type, message] : std::vector<std::pair<int, std::string>>{
           {2, "Grid Type not supported by the explicit solver"}}) {
    Model m;
    m.run.dgfile = test::test_dir() + "/ZEB_DIAG.txt";
    m.geo.igridtype = type;
    const std::string out = test::stop_text([&] { ZEB_FLOW_EXP_GRIDTYPE(m); });
    EXPECT_NE(out.find(message), std::string::npos) << out;
    EXPECT_EQ(m.com.ntime, 0);
  }
}

// Requested outputs an explicit run does not write are named once.
TEST(ExplicitDriver, UnwrittenOutputsNamed) {
  Model m;
  m.run.dgfile = test::test_dir() + "/ZEB_DIAG.txt";
  m.hot.hotout = true;
  m.stat.statflow.on = true;
  m.out.out_maxwse = true;
  ::testing::internal::CaptureStdout();
  exp_warn_unwritten_outputs(m);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("does not write these requested outputs:\n   hot-start files, statistics, maximum water level"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("carries no temperature"), std::string::npos) << out;
}

// A temperature run on the explicit solver is told that its temperature stays
// at the initial field: the explicit step has no temperature transport.
TEST(ExplicitDriver, TemperatureRunIsToldItStaysAtItsStart) {
  Model m;
  m.run.dgfile = test::test_dir() + "/ZEB_DIAG.txt";
  m.heat.heattrans = true;
  ::testing::internal::CaptureStdout();
  exp_warn_unwritten_outputs(m);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("The explicit solver carries no temperature (CALC_TEMPERATURE ON):\n"
                     "   the temperature keeps its initial field for the whole run."),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("does not write these requested outputs"), std::string::npos) << out;
}

}  // namespace
}  // namespace zeb
