// The step's output beyond KOVA: the DEK ASCII solution datasets, the Tecplot
// snapshot and history read back by a parser of their own, the announcement
// shared by the KOVA and ASCII writers, and the debug dump of a failing step
// (KOVA datasets seen by h5py, ASCII datasets on a mesh).
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/model.h"
#include "input/in_lib.h"
#include "interpolation/interp_lib.h"
#include "kova/kova.h"
#include "kova/kova_test_util.h"
#include "output/out_dek.h"
#include "out_test_util.h"
#include "support/kova_series.h"

using namespace zeb;
namespace fs = std::filesystem;

namespace {

constexpr float kG = 9.81f;

std::string slurp(const std::string& f) {
  std::ifstream in(f);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// A known state: level 0.1 i in cell i (every cell, dummies too, through p),
// cells 2 and 5 dry (eta -999 there), velocity (0.01 i, -0.02 i).
void set_state(Model& m) {
  auto& flow = m.flow;
  for (int i = 1; i <= m.geo.ncellsD; ++i) {
    flow.iwet(i) = (i == 2 || i == 5) ? 0 : 1;
    flow.p(i) = kG * 0.1f * static_cast<float>(i);
    flow.eta(i) = flow.iwet(i) == 1 ? flow.p(i) * flow.gravinv : -999.0f;
    flow.u(i) = 0.01f * i;
    flow.v(i) = -0.02f * i;
    flow.uv(i) = std::sqrt(flow.u(i) * flow.u(i) + flow.v(i) * flow.v(i));
    flow.h(i) = 2.0f + 0.5f * i;
    flow.vis(i) = 0.001f * i;
  }
}

void set_clock(Model& m, double hours, int ntime) {
  m.com.timesec = hours * 3600.0;
  m.com.ctime = static_cast<float>(m.com.timesec);
  m.com.timehrs = m.com.ctime / 3600.0f;
  m.com.ntime = ntime;
}

void init(Model& m, const std::vector<std::string>& cards) {
  out_test::read_cards(m, cards);
  ::testing::internal::CaptureStdout();
  OUT_INIT(m);
  ::testing::internal::GetCapturedStdout();
}

// The Tecplot file as its parts: header lines, then numbers after the size line.
struct TecState {
  std::vector<std::string> head;  // lines up to the size line
  std::string zone;
  int size = 0;
  std::vector<std::string> numbers;
};

std::vector<TecState> parse_tecplot(const std::string& file) {
  std::vector<TecState> states;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(" title=", 0) == 0) states.emplace_back();
    if (states.empty()) continue;
    TecState& s = states.back();
    if (s.size == 0) {
      s.head.push_back(line);
      if (line.rfind(" zone", 0) == 0) s.zone = line;
      if (line.rfind(" i =", 0) == 0) s.size = std::stoi(line.substr(4));
      continue;
    }
    std::istringstream w(line);
    std::string tok;
    while (w >> tok) s.numbers.push_back(tok);
  }
  return states;
}

}  // namespace

TEST(TecplotOutput, SnapshotHoldsElevenBlocksAndTheHistoryOneZoneEveryTwelveSteps) {
  const std::string dir = zeb::test::fresh_dir("tec");
  Model m;
  out_test::block_model(m, dir);
  init(m, {"GLOBAL_TECPLOT_FILES ON"});
  set_state(m);
  m.flow.p(1) = 0.0f;  // a level that must come through as 0, not -999
  const int n = m.geo.ncellsD;
  for (int step : {0, 3, 6, 12, 18, 24}) {
    set_clock(m, step * 0.125, step);
    WRITE_OUTPUT(m);
  }
  const auto snap = parse_tecplot(m.out.tecfile_dat);
  ASSERT_EQ(snap.size(), 1u);
  const TecState& s = snap[0];
  ASSERT_GE(s.head.size(), 5u);
  EXPECT_EQ(s.head[0], " title= \"ZEB2D Results\"");
  EXPECT_EQ(s.head[1], " variables = \"x\",\"y\",\"u\",\"v\",");
  EXPECT_EQ(s.head[2], " \"uv\",\"h\",\"zs\",\"zb\",\"taub\",\"vis\",\"iwet\"");
  EXPECT_EQ(s.zone, " zone f=block,");
  EXPECT_EQ(s.size, n);
  ASSERT_EQ(s.numbers.size(), static_cast<std::size_t>(11 * n));
  for (int i = 1; i <= n; ++i) {
    EXPECT_FLOAT_EQ(std::stof(s.numbers[6 * n + i - 1]), m.flow.p(i) * m.flow.gravinv) << "zs of cell " << i;
    EXPECT_FLOAT_EQ(std::stof(s.numbers[0 * n + i - 1]), m.geo.x(i));
    const std::string& wet = s.numbers[10 * n + i - 1];
    EXPECT_EQ(wet, std::to_string(m.flow.iwet(i))) << "iwet of cell " << i;
  }
  EXPECT_EQ(s.numbers[6 * n], "0");
  // History: zones at step counts 0, 12 and 24, titled in hours.
  out_close_files(m);
  const auto his = parse_tecplot(m.out.tecfile_his);
  ASSERT_EQ(his.size(), 3u);
  EXPECT_EQ(his[0].zone, " zone t=\"0\",    f=block,");
  EXPECT_EQ(his[1].zone, " zone t=\"1.5\",    f=block,");
  EXPECT_EQ(his[2].zone, " zone t=\"3\",    f=block,");
  for (const auto& z : his) EXPECT_EQ(z.numbers.size(), static_cast<std::size_t>(11 * n));

  // A run continued at 4.5 h keeps the zones before its start and adds its
  // own; a new cold start empties the history.  (The files are prepared at
  // the run's start time.)
  Model c;
  out_test::block_model(c, dir);
  c.hot.coldstart = false;
  set_clock(c, 4.5, 12);
  init(c, {"GLOBAL_TECPLOT_FILES ON"});
  set_state(c);
  set_clock(c, 4.5, 12);
  WRITE_OUTPUT(c);
  out_close_files(c);
  EXPECT_EQ(parse_tecplot(m.out.tecfile_his).size(), 4u);
  Model cold;
  out_test::block_model(cold, dir);
  init(cold, {"GLOBAL_TECPLOT_FILES ON"});
  set_state(cold);
  set_clock(cold, 0.0, 0);
  WRITE_OUTPUT(cold);
  out_close_files(cold);
  EXPECT_EQ(parse_tecplot(m.out.tecfile_his).size(), 1u);
}

TEST(TecplotOutput, ProcessVariablesFollowInTheirOrder) {
  const std::string dir = zeb::test::fresh_dir("tecvars");
  Model m;
  out_test::block_model(m, dir);
  init(m, {"GLOBAL_TECPLOT_FILES ON"});
  set_state(m);
  m.sed.sedtrans = m.sal.saltrans = true;
  m.run.runmode = 3;
  m.met.wind_curve_on = true;
  m.sal.sal.allocate(m.geo.ncellsD);
  m.sal.sal = 35.0f;
  set_clock(m, 0.0, 0);
  WRITE_OUTPUT(m);
  out_close_files(m);
  for (const auto& [file, angle] : {std::pair{m.out.tecfile_dat, std::string("\"waveangle\"")},
                                    std::pair{m.out.tecfile_his, std::string("\"wavangle\"")}}) {
    const auto s = parse_tecplot(file);
    ASSERT_EQ(s.size(), 1u);
    const std::vector<std::string>& h = s[0].head;
    ASSERT_GE(h.size(), 9u);
    EXPECT_EQ(h[3], " ,\"sed\"");
    EXPECT_EQ(h[4], " ,\"sal\"");
    EXPECT_NE(h[5].find(angle), std::string::npos) << h[5];
    EXPECT_EQ(h[6], " ,\"tauwindx\",\"tauwindy\"");
    const int n = m.geo.ncellsD;
    ASSERT_EQ(s[0].numbers.size(), static_cast<std::size_t>((11 + 2 + 7 + 2) * n));
    EXPECT_EQ(s[0].numbers[12 * n], "35");  // the first salinity value follows the sediment block
  }
}

TEST(DekOutput, KovaAndAsciiSideBySideAnnounceOnceAndLeaveTheStateAlone) {
  const std::string dir = zeb::test::fresh_dir("both");
  Model m;
  out_test::block_model(m, dir);
  m.diag.debug_mode = true;  // dummy cells written too
  init(m, {"TIME_LIST_1 1 0 1 1", "WSE_OUT_TIMES_LIST 1", "VEL_OUT_TIMES_LIST 1", "EDDY_OUT_TIMES_LIST 1",
           "OUTPUT_FILE_TYPE BOTH"});
  omp_set_num_threads(1);
  set_state(m);
  const Array<float> eta0 = m.flow.eta;
  ::testing::internal::CaptureStdout();
  set_clock(m, 0.0, 0);
  WRITE_OUTPUT(m);
  set_clock(m, 0.97, 1);  // within a third of a 600 s step of 1 h: snapped
  WRITE_OUTPUT(m);
  const std::string screen = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(count_of(screen, "WRITING GLOBAL OUTPUT"), 2) << screen;
  for (int i = 1; i <= m.geo.ncellsD; ++i) EXPECT_EQ(m.flow.eta(i), eta0(i)) << "eta of cell " << i;

  const std::string prefix = dek_prefix(m);
  EXPECT_EQ(prefix, dir + "/ASCII_Solutions/case");
  int nscal = 0, nvec = 0;
  std::vector<SCALDATTYPE> scal;
  std::vector<VECDATTYPE> vec;
  READ_DAT(m, prefix + "_eta.dat", nscal, scal, nvec, vec);
  ASSERT_EQ(nscal, 1);
  EXPECT_EQ(scal[0].nd, m.geo.ncellsD);
  ASSERT_EQ(scal[0].ntimes, 2);
  EXPECT_FLOAT_EQ(scal[0].times(2), 1.0f);
  for (int i = 1; i <= m.geo.ncellsD; ++i) {
    const float want = i <= m.geo.ncells ? eta0(i) : m.flow.p(i) * m.flow.gravinv;
    EXPECT_NEAR(scal[0].val(i, 2), want, 1e-5f * std::max(1.0f, std::fabs(want))) << "cell " << i;
  }
  const std::string sup = slurp(prefix + "_sol.sup");
  for (const char* f : {"_eta.dat\"", "_vel.dat\"", "_vis.dat\"", "_rsp.dat\"", "_rsu.dat\"", "_rsv.dat\""})
    EXPECT_EQ(count_of(sup, f), 1) << f << "\n" << sup;
  EXPECT_EQ(count_of(sup, "DATA"), 6) << sup;  // no current magnitude in ASCII
  EXPECT_TRUE(fs::exists(prefix + ".xy"));
}

TEST(DebugOutput, DumpOfTheFlowStateSeenByH5pyAndAsciiOnAMesh) {
  int status = 0;
  kova_test::run(std::string(ZEB_PYTHON) + " -c 'import h5py' 2>/dev/null", &status);
  if (status != 0) GTEST_SKIP() << "python3-h5py is not installed";
  const std::string dir = zeb::test::fresh_dir("debug");
  Model m;
  out_test::start_model(m, dir);
  testgrids::mixed_mesh(m);
  FLOW_ALLOC(m);
  INTERP_INIT(m);  // cell-to-node weights of the KOVA writers
  init(m, {"TIME_LIST_1 1 0 1 1", "WSE_OUT_TIMES_LIST 1", "OUTPUT_FILE_TYPE BOTH"});
  ASSERT_GT(m.geo.ncellpoly, 0);
  set_state(m);
  const Array<float> eta0 = m.flow.eta;
  // A solution step first: the debug steps must not land in its files.
  set_clock(m, 0.0, 0);
  ::testing::internal::CaptureStdout();
  WRITE_OUTPUT(m);
  set_clock(m, 0.25, 3);
  WRITE_DEBUG(m);
  WRITE_DEBUG(m);  // two dumps at one time: two steps with that time
  ::testing::internal::GetCapturedStdout();
  for (int i = 1; i <= m.geo.ncellsD; ++i) EXPECT_EQ(m.flow.eta(i), eta0(i));

  auto w = kova_test::inspect(m.out.diagfile);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Depth_Debug", "m"},          {"Wet_Debug", "m"},          {"Total_Depth_Debug", "m"},
      {"Water_Elevation_Debug", "m"}, {"Current_Velocity_Debug", "m/s"}, {"dux_Debug", "m/s"},
      {"duy_Debug", "m/s"},          {"dvx_Debug", "m/s"},        {"dvy_Debug", "m/s"},
      {"Current_Magnitude_Debug", "m/s"}, {"Eddy_Viscosity_Debug", "m^2/s"}, {"Pressure_Debug", "m^2/s^2"},
      {"dpx_Debug", "m/s^2"},        {"dpy_Debug", "m/s^2"},      {"Pressure_Correction_Debug", "m^2/s^2"},
      {"dppx_Debug", "m/s^2"},       {"dppy_Debug", "m/s^2"},     {"Vx_Norm_Res", "none"},
      {"Vy_Norm_Res", "none"},       {"Pres_Norm_Res", "none"}};
  int groups = 0;
  for (const auto& [key, value] : w)
    if (key.rfind("/Simulation_diag/", 0) == 0 && key.ends_with("@DatasetUnits"))
      ++groups;
  EXPECT_EQ(groups, static_cast<int>(expected.size()));
  for (const auto& [name, units] : expected) {
    const std::string g = "/Simulation_diag/" + name;
    EXPECT_EQ(w[g + "@DatasetUnits"], "['" + units + "']") << name;
    EXPECT_EQ(w[g + "/Times:data"], "[0.25, 0.25]") << name;
  }
  EXPECT_EQ(w["/Simulation_diag/Concentration_Debug@DatasetUnits"], "");

  // The eleven ASCII debug datasets, each in a file of its own.
  const std::string prefix = dek_prefix(m);
  for (const char* s : {"pres", "dpx_debug", "dpy_debug", "pp_debug", "depth", "totdep_debug", "vis_debug",
                        "vel_debug", "rsu_debug", "rsv_debug", "rsp_debug"}) {
    const std::string text = slurp(prefix + "_" + s + ".dat");
    EXPECT_EQ(count_of(text, "DATASET"), 1) << s;
    EXPECT_EQ(count_of(text, "TS 0"), 2) << s;
  }
  EXPECT_EQ(count_of(slurp(prefix + "_eta.dat"), "TS 0"), 1);  // the solution file keeps its one step
  EXPECT_NE(slurp(prefix + "_totdep_debug.dat").find("NAME \"Total_Depth_Debug\""), std::string::npos);
}

TEST(DebugOutput, CartesianGridsWriteNoAsciiDebugFiles) {
  const std::string dir = zeb::test::fresh_dir("debugcart");
  Model m;
  out_test::block_model(m, dir);
  init(m, {"OUTPUT_FILE_TYPE BOTH"});
  set_state(m);
  ::testing::internal::CaptureStdout();
  WRITE_DEBUG(m);
  ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(fs::exists(m.out.diagfile));
  EXPECT_FALSE(fs::exists(dek_prefix(m) + "_pres.dat"));
}

// Beside D50 the debug dump writes the two percentiles the first input bed
// layer was described by: D16 and D84 for a bed given as D16_D50_D84, D35 and
// D90 for any other.  Two classes of 0.1-0.2 and 0.2-0.4 mm, half of each:
// the cumulative curve runs log-linearly between the class limits, so
// d_p = 0.1 mm 2^(p/50) below the median and 0.2 mm 2^((p - 50)/50) above it.
TEST(DebugOutput, PercentilesOfTheInputBedBesideTheMedian) {
  struct Case {
    int icomp;
    const char* low;
    const char* high;
    double dlow, dhigh;  // [mm]
    const char* absent;
  };
  const Case cases[] = {{2, "D16", "D84", 0.1 * std::pow(2.0, 0.32), 0.2 * std::pow(2.0, 0.68), "D35"},
                        {3, "D35", "D90", 0.1 * std::pow(2.0, 0.70), 0.2 * std::pow(2.0, 0.80), "D16"}};
  for (const Case& c : cases) {
    const std::string dir = zeb::test::fresh_dir("debugper" + std::to_string(c.icomp));
    Model m;
    out_test::block_model(m, dir);
    init(m, {});
    set_state(m);
    auto& sed = m.sed;
    const int n = m.geo.ncellsD;
    sed.sedtrans = true;
    sed.singlesize = false;
    sed.nsed = 2;
    sed.nlay = 1;
    sed.diam.allocate(2);
    sed.diamlim.allocate(3);
    sed.logdiamlim.allocate(3);
    const float lim[3] = {0.1e-3f, 0.2e-3f, 0.4e-3f};
    for (int k = 1; k <= 3; ++k) {
      sed.diamlim(k) = lim[k - 1];
      sed.logdiamlim(k) = std::log(lim[k - 1]);
    }
    sed.diam(1) = std::sqrt(lim[0] * lim[1]);
    sed.diam(2) = std::sqrt(lim[1] * lim[2]);
    sed.pbk.allocate(n, 2, 1);
    sed.pbk = 0.5f;
    sed.d50.allocate(n);
    sed.d50 = 0.2e-3f;
    sed.bedlay.resize(1);
    sed.bedlay[0].icomp = c.icomp;
    ::testing::internal::CaptureStdout();
    WRITE_DEBUG(m);
    ::testing::internal::GetCapturedStdout();
    const std::string path = "Simulation_diag/";
    const auto d50 = test::read_kova_step(m.out.diagfile, path + "D50");
    const auto low = test::read_kova_step(m.out.diagfile, path + c.low);
    const auto high = test::read_kova_step(m.out.diagfile, path + c.high);
    ASSERT_EQ(low.size(), static_cast<std::size_t>(m.geo.ncellsfull));
    ASSERT_EQ(high.size(), low.size());
    for (int f = 1; f <= m.geo.ncellsfull; ++f) {
      if (m.geo.mapfull2act(f) == 0) continue;  // land
      EXPECT_NEAR(d50[f - 1], 0.2, 1e-5);
      EXPECT_NEAR(low[f - 1], c.dlow, 1e-4) << c.low << " of full-grid cell " << f << ": measured " << low[f - 1]
                                           << " mm, expected " << c.dlow;
      EXPECT_NEAR(high[f - 1], c.dhigh, 1e-4) << c.high << " of full-grid cell " << f << ": measured "
                                             << high[f - 1] << " mm, expected " << c.dhigh;
    }
    int err = 0;
    hid_t fid = -1, gid = -1;
    KV_OPEN_FILE(m.out.diagfile, true, fid, err);
    ASSERT_GE(err, 0);
    KV_OPEN_GROUP(fid, path + c.absent, gid, err);
    EXPECT_LT(err, 0) << c.absent << " is written for composition " << c.icomp;
    if (err >= 0) KV_CLOSE_GROUP(gid, err);
    KV_CLOSE_FILE(fid, err);
  }
}
