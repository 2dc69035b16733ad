// The explicit driver on telescoping grids: the rows of a step, the driver's
// own cell velocities, sediment sums and momentum-flux clearing, and the
// set-up's start state and checks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/run_stopped.h"
#include "explicit/exp_fixture.h"
#include "explicit/exp_lib.h"
#include "support/run_program.h"

namespace zeb {
namespace {

using testgrids::TelCell;

// 3 x 3 cells of 20 m, the centre one refined into four 10 m cells; the
// cell numbers are those of the table test (C1..C8 coarse, F1..F4 fine).
std::vector<TelCell> patch_cells(float depth = 2.0f) {
  std::vector<TelCell> c;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      if (i != 1 || j != 1) c.push_back({20.0f * i, 20.0f * j, 20.0f, depth});
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) c.push_back({20.0f + 10.0f * i, 20.0f + 10.0f * j, 10.0f, depth});
  return c;
}
enum { C1 = 1, C2, C3, C4, C5, C6, C7, C8, F1, F2, F3, F4 };

struct Trace {
  std::vector<std::pair<int, std::string>> rows;
  std::vector<float> sed_interval, sed_volume;
};
Trace* g_trace = nullptr;

void record(Model& m, const char* row) {
  const std::string r(row);
  g_trace->rows.emplace_back(m.com.ntime, r);
  if (r == "SED_EXP_TEL") {
    g_trace->sed_interval.push_back(m.exp.g.sedtimer_exp);
    g_trace->sed_volume.push_back(m.exp.tel.sedqx_tel(1));
  }
}

std::string set_up(Model& m, float dt, Trace* trace, float depth = 2.0f) {
  test::explicit_tel_grid(m, patch_cells(depth));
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
  g_trace = trace;
  m.exp.trace = trace ? record : nullptr;
  ::testing::internal::CaptureStdout();
  exp_setup_tables_t(m);
  return ::testing::internal::GetCapturedStdout();
}

std::vector<std::string> rows_of_step(const Trace& t, int step) {
  std::vector<std::string> s;
  for (const auto& [k, r] : t.rows)
    if (k == step) s.push_back(r);
  return s;
}

TEST(TelescopingDriver, RowsInOrderAndSedimentSums) {
  Model m;
  Trace t;
  set_up(m, 10.0f, &t);
  m.run.waveon = true;
  m.met.wind_curve_on = true;
  m.flow.iturb = 4;
  m.exp.g.rain_on_exp = true;
  m.sal.saltrans = true;
  m.sed.sedtrans = true;
  m.exp.g.sed_legacy = true;  // not consulted on telescoping grids
  m.exp.g.dtsed_exp = 25.0f;
  m.exp.tel.qxn_tel.fill(1.0f);
  m.exp.tel.qxn_tel(0) = 0.0f;
  ::testing::internal::CaptureStdout();
  exp_start_c(m);
  for (int k = 1; k <= 21; ++k) {
    m.exp.tel.advxx_tel.fill(5.0f);
    m.exp.tel.advyx_tel.fill(5.0f);
    exp_step_t(m);
    EXPECT_EQ(m.exp.tel.advxx_tel(2, 1), 0.0f) << "momentum fluxes cleared in step " << k;
    EXPECT_EQ(m.exp.tel.advyx_tel(1), 0.0f) << "momentum fluxes cleared in step " << k;
  }
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(rows_of_step(t, 21),
            (std::vector<std::string>{"EXP_TIMING", "WAVE_EVAL", "UPDATE_WSE_BC", "UPDATE_Q_BC_TEL",
                                      "UPDATE_UV_FROM_QXQY_TEL", "UPDATE_Q_AND_U_EXTRAPOLATIONS_TEL", "WAVE_WETDRY",
                                      "WINDCURVE_EVAL", "FRIC_EVAL", "DERIVATIVEEXP", "DISWALLEXP", "FLOW_EDDYVIS",
                                      "UPDATE_WETDRY_TEL_PRE", "UPDATE_ADVECTION_TEL", "UPDATE_ADVECTION_TEL_REG",
                                      "UPDATE_MOMENTUM_TEL", "UPDATE_MOMENTUM_TEL_REG", "UPDATE_WETDRY_TEL",
                                      "UPDATE_WSE_TEL", "UPDATE_WABC", "SED_EXP_TEL", "UPDATE_SALINITY_TEL",
                                      "RAIN_EVAP", "UPDATE_VARIABLES_TEL", "UPDATE_CULVERTS", "WRITE_OUTPUT"}));
  // The sediment step at steps 3, 6, ..., 21, each handed 30 s and 30 m^2 of
  // summed unit flux; the sums are clear after it.
  ASSERT_EQ(t.sed_interval.size(), 7u);
  for (std::size_t k = 0; k < t.sed_interval.size(); ++k) {
    EXPECT_EQ(t.sed_interval[k], 30.0f);
    EXPECT_EQ(t.sed_volume[k], 30.0f) << "summed volume per metre, measured " << t.sed_volume[k] << " expected 30";
  }
  EXPECT_EQ(m.exp.tel.sedqx_tel(1), 0.0f);
}

// Cell velocities: a simple cell takes the mean of its two face fluxes over
// its depth, a joint cell the length-weighted mean of all its faces of a
// direction; a depth of 0 counts as 1e-7 m in both; ghosts copy their cell.
TEST(TelescopingDriver, CellVelocitiesOfSimpleAndJointCells) {
  Model m;
  set_up(m, 1.0f, nullptr);
  auto& t = m.exp.tel;
  auto& face = t.tel_cellface;
  m.flow.eta.fill(0.0f);
  // C5 (joint: two fine west neighbours), depth 2 m: west fluxes 1 and 3
  // (10 m each), east 2 (20 m): u = (1*10 + 3*10 + 2*20) / (2 * 40) = 1.
  t.qxn_tel(face(7, C5)) = 1.0f;
  t.qxn_tel(face(8, C5)) = 3.0f;
  t.qxn_tel(face(3, C5)) = 2.0f;
  t.qyn_tel(face(1, C5)) = -4.0f;  // north 20 m, south 0: v = -80 / 80 = -1
  // C1 (simple), depth 2 m: u = (0.5 + 1.5) / 2 / 2 = 0.5.
  t.qxn_tel(face(3, C1)) = 1.5f;
  t.qxn_tel(face(7, C1)) = 0.5f;
  // F4 (simple) dry to the bed: 0.2 m^2/s through each y face over 1e-7 m.
  m.flow.eta(F4) = m.geo.zb(F4);
  t.qyn_tel(face(1, F4)) = 0.2f;
  t.qyn_tel(face(5, F4)) = 0.2f;
  // C7 (joint) dry to the bed as well: no x flux gives 0 (not 0/0), and F4's
  // north face, 10 of the 40 m of C7's south and north sides, gives
  // v = 0.2 * 10 / (1e-7 * 40).
  m.flow.eta(C7) = m.geo.zb(C7);
  exp_cell_pass_tel(m);
  EXPECT_FLOAT_EQ(m.flow.u(C5), 1.0f);
  EXPECT_FLOAT_EQ(m.flow.v(C5), -1.0f);
  EXPECT_FLOAT_EQ(m.flow.uv(C5), std::sqrt(2.0f));
  EXPECT_FLOAT_EQ(m.flow.u(C1), 0.5f);
  EXPECT_FLOAT_EQ(m.flow.v(F4), 0.2f / 1.0e-7f);
  EXPECT_EQ(m.flow.u(C7), 0.0f) << "joint cell at zero depth";
  EXPECT_FLOAT_EQ(m.flow.v(C7), 0.2f * 10.0f / (1.0e-7f * 40.0f)) << "joint cell at zero depth";
  EXPECT_FLOAT_EQ(m.flow.h(C5), 2.0f);
  for (int k = 1; k <= m.exp.g.nghost_tel; ++k) {
    const int c = m.exp.g.tel_ghost_pair(1, k), g = m.exp.g.tel_ghost_pair(2, k);
    EXPECT_EQ(m.flow.u(g), m.flow.u(c)) << "ghost " << g;
    EXPECT_EQ(m.flow.uv(g), m.flow.uv(c)) << "ghost " << g;
  }
}

// Start level: still water on a cold start with a film on high ground; a hot
// start keeps the loaded level; ghosts copy level and bed.
TEST(TelescopingDriver, StartLevelColdAndHot) {
  for (bool cold : {true, false}) {
    Model m;
    test::explicit_tel_grid(m, patch_cells(2.0f));
    m.hot.coldstart = cold;
    m.flow.eta.allocate(m.geo.ncellsD);
    m.flow.eta.fill(0.3f);
    m.geo.zb(C3) = 0.5f;  // 0.5 m above the datum: dry
    ::testing::internal::CaptureStdout();
    INITIALIZE_FLOW_ARRAYS_TEL(m);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const float film = static_cast<float>(0.5 + 0.9 * 0.05f);
    EXPECT_EQ(m.flow.eta(C1), cold ? 0.0f : 0.3f) << (cold ? "cold" : "hot");
    EXPECT_EQ(m.flow.eta(C3), film) << (cold ? "cold" : "hot");
    EXPECT_EQ(m.exp.g.etan_exp(C1), m.flow.eta(C1));
    for (int k = 1; k <= m.exp.g.nghost_tel; ++k) {
      const int c = m.exp.g.tel_ghost_pair(1, k), g = m.exp.g.tel_ghost_pair(2, k);
      EXPECT_EQ(m.flow.eta(g), m.flow.eta(c));
      EXPECT_EQ(m.geo.zb(g), m.geo.zb(c));
    }
    EXPECT_EQ(out.find("restarts the face fluxes") != std::string::npos, !cold) << out;
  }
}

TEST(TelescopingDriver, OneWarningForTheCoriolisParameter) {
  for (float fc : {0.0f, 1.0e-4f}) {
    Model m;
    test::explicit_tel_grid(m, patch_cells());
    m.flow.fc0 = fc;
    ::testing::internal::CaptureStdout();
    INITIALIZE_FLOW_ARRAYS_TEL(m);
    const std::string out = ::testing::internal::GetCapturedStdout();
    std::size_t n = 0;
    for (std::size_t p = out.find("no Coriolis term"); p != std::string::npos; p = out.find("no Coriolis term", p + 1))
      ++n;
    EXPECT_EQ(n, fc != 0.0f ? 1u : 0u) << "Coriolis parameter " << fc << ", screen:\n" << out;
  }
}

// Set-up checks: a string cell outside the active cells, and a grid whose
// cell has three faces on a side, stop the run naming the string or cell.
TEST(TelescopingDriver, BreachesStopTheSetUpByName) {
  {
    Model m;
    test::explicit_tel_grid(m, patch_cells());
    m.bnd.bnd_h.push_back(test::string_of<H_TYPE>({C1, 40}));
    m.bnd.nbnd_h = 1;
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(INITIALIZE_FLOW_ARRAYS_TEL(m), RunStopped);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Boundary string 1 (water level) holds cell 40"), std::string::npos) << out;
  }
  {
    Model m;
    test::explicit_tel_grid(m, patch_cells());
    // C1's faces: north, east, south, west; make the west one a second south face.
    for (int k = 1; k <= m.geo.nmaxfaces; ++k)
      if (m.geo.idirface(k, C1) == 4) m.geo.idirface(k, C1) = 3;
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(INITIALIZE_FLOW_ARRAYS_TEL(m), RunStopped);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("cell 1 (grid cell 1) has 0 faces on its west side"), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace zeb
