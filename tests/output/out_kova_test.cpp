// The global KOVA solution files: the datasets written at the listed times
// read back with the KOVA readers (and h5py and h5dump as independent
// witnesses), the null value at dry and land cells, the reference time, the
// files of a cold start and of a continued run, and the failures.
#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "geospatial/geo_map.h"
#include "kova/kova.h"
#include "kova/kova_test_util.h"
#include "output/out_test_util.h"
#include "support/kova_series.h"

using namespace zeb;
using out_test::read_cards;
namespace fs = std::filesystem;

namespace {

constexpr float kG = 9.81f;

// A known state at time t [h]: water level 0.1 i + t in cell i, velocity
// (0.01 i, -0.02 i + t); cells 2 and 5 dry, their level -999.
void set_state(Model& m, double t) {
  auto& flow = m.flow;
  for (int i = 1; i <= m.geo.ncellsD; ++i) {
    flow.iwet(i) = (i == 2 || i == 5) ? 0 : 1;
    flow.p(i) = kG * static_cast<float>(0.1 * i + t);
    flow.eta(i) = flow.iwet(i) == 1 ? flow.p(i) * flow.gravinv : -999.0f;
    flow.u(i) = 0.01f * i;
    flow.v(i) = -0.02f * i + static_cast<float>(t);
    flow.uv(i) = std::sqrt(flow.u(i) * flow.u(i) + flow.v(i) * flow.v(i));
    flow.h(i) = 2.0f + 0.5f * i;
    flow.vis(i) = 0.001f * i;
  }
}

void set_clock(Model& m, double hours) {
  m.com.timesec = hours * 3600.0;
  m.com.ctime = static_cast<float>(m.com.timesec);
  m.com.timehrs = m.com.ctime / 3600.0f;
}

// One step of the time loop from the new state on: output, then the new
// level becomes the old one (and raises the highest water level).
void output_step(Model& m, double hours) {
  set_clock(m, hours);
  set_state(m, hours);
  WRITE_OUTPUT(m);
  FLOW_UPDATE(m);
}

// The expected full-grid values of a cell field: -999 on land and, for a
// wet-only dataset, on dry cells.
std::vector<float> expected_full(const Model& m, const std::function<float(int)>& value, bool wet_only) {
  std::vector<float> full(static_cast<std::size_t>(m.geo.ncellsfull), -999.0f);
  for (int f = 1; f <= m.geo.ncellsfull; ++f) {
    const int a = m.geo.mapfull2act(f);
    if (a == 0 || (wet_only && m.flow.iwet(a) != 1)) continue;
    full[f - 1] = value(a);
  }
  return full;
}

class KovaOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = zeb::test::fresh_dir("run");
    out_test::block_model(m, dir);
  }
  void init(const std::vector<std::string>& cards) {
    read_cards(m, cards);
    ::testing::internal::CaptureStdout();
    OUT_INIT(m);
    ::testing::internal::GetCapturedStdout();
  }
  std::string file(const std::string& name) const { return dir + "/" + name; }
  Model m;
  std::string dir;
};

const std::vector<std::string> kWseVelCards = {"TIME_LIST_1 1 0 2 1", "WSE_OUT_TIMES_LIST 1", "VEL_OUT_TIMES_LIST 1",
                                               "EDDY_OUT_TIMES_LIST 1", "PRESSURE_OUTPUT ON",
                                               "MAXIMUM_WATER_LEVEL_OUTPUT ON"};

}  // namespace

TEST_F(KovaOutput, WritesTheStateAtTheListedTimes) {
  init(kWseVelCards);
  EXPECT_DOUBLE_EQ(m.com.reftime, 990923.5);  // 1 January 2000, the day count the files keep
  EXPECT_EQ(m.out.outgrp[kGrpWse].file, file("case_wse.h5"));
  EXPECT_EQ(m.out.outgrp[kGrpVel].file, file("case_vel.h5"));
  omp_set_num_threads(1);
  ::testing::internal::CaptureStdout();
  // Steps of 600 s (a third of a step is 1/18 h): 0.97 h lies within it of 1 h.
  std::vector<std::vector<float>> eta_at, p_at, u_at, v_at, vis_at;
  for (double t : {0.0, 0.5, 0.97, 1.5, 2.0}) {
    output_step(m, t);
    if (t == 0.97) {
      EXPECT_FLOAT_EQ(m.com.timehrs, 1.0f);  // snapped to the listed time
    }
    if (t == 0.5 || t == 1.5) continue;
    eta_at.push_back(expected_full(m, [&](int i) { return m.flow.eta(i); }, true));
    p_at.push_back(expected_full(m, [&](int i) { return m.flow.p(i); }, false));
    u_at.push_back(expected_full(m, [&](int i) { return m.flow.u(i); }, true));
    v_at.push_back(expected_full(m, [&](int i) { return m.flow.v(i); }, true));
    vis_at.push_back(expected_full(m, [&](int i) { return m.flow.vis(i); }, true));
  }
  set_clock(m, 2.0);
  write_max_water_level(m);
  std::string screen = ::testing::internal::GetCapturedStdout();

  const test::KovaSeries eta = test::read_kova_series(file("case_wse.h5"), "Simulation/Water_Elevation", 1);
  EXPECT_EQ(eta.times, (std::vector<double>{0.0, 1.0, 2.0}));
  ASSERT_EQ(eta.steps.size(), 3u);
  for (int s = 0; s < 3; ++s) EXPECT_EQ(eta.steps[s], eta_at[s]) << "step " << s;
  EXPECT_NEAR(eta.steps[2][0], 0.1 + 2.0, 1e-5);  // cell 1 at 2 h
  EXPECT_EQ(eta.steps[0][7], -999.0f);   // land, full-grid cell 8
  EXPECT_EQ(eta.steps[0][19], -999.0f);  // land, full-grid cell 20
  EXPECT_EQ(eta.steps[0][m.geo.mapact2full(2) - 1], -999.0f);  // dry
  EXPECT_DOUBLE_EQ(eta.reftime, 990923.5);
  EXPECT_EQ(eta.null_value, -999.0f);

  const test::KovaSeries p = test::read_kova_series(file("case_wse.h5"), "Simulation/Pressure", 1);
  ASSERT_EQ(p.steps.size(), 3u);
  for (int s = 0; s < 3; ++s) EXPECT_EQ(p.steps[s], p_at[s]);  // dry cells keep their value
  EXPECT_NE(p.steps[0][m.geo.mapact2full(2) - 1], -999.0f);

  const test::KovaSeries vel = test::read_kova_series(file("case_vel.h5"), "Simulation/Current_Velocity", 2);
  const test::KovaSeries mag = test::read_kova_series(file("case_vel.h5"), "Simulation/Current_Magnitude", 1);
  EXPECT_EQ(vel.times, eta.times);
  ASSERT_EQ(vel.steps.size(), 3u);
  ASSERT_EQ(mag.steps.size(), 3u);
  for (int s = 0; s < 3; ++s) {
    for (int f = 0; f < m.geo.ncellsfull; ++f) {
      EXPECT_EQ(vel.steps[s][2 * f], u_at[s][f]);
      EXPECT_EQ(vel.steps[s][2 * f + 1], v_at[s][f]);
      const float expect =
          u_at[s][f] == -999.0f ? -999.0f : std::sqrt(u_at[s][f] * u_at[s][f] + v_at[s][f] * v_at[s][f]);
      EXPECT_FLOAT_EQ(mag.steps[s][f], expect);
    }
  }

  const test::KovaSeries vis = test::read_kova_series(file("case_visc.h5"), "Simulation/Eddy_Viscosity", 1);
  EXPECT_EQ(vis.times, eta.times);
  EXPECT_EQ(vis.steps, vis_at);

  // The highest level of each wet cell over the steps (the last one here, as
  // the level rises); never-wet cells keep the start value 0.
  const test::KovaSeries mx = test::read_kova_series(file("case_wse.h5"), "Simulation/Maximum Water_Elevation", 1);
  EXPECT_EQ(mx.times, std::vector<double>{2.0});
  ASSERT_EQ(mx.steps.size(), 1u);
  const auto want = expected_full(
      m, [&](int i) { return m.flow.iwet(i) == 1 ? m.flow.eta(i) : 0.0f; }, false);
  EXPECT_EQ(mx.steps[0], want);

  // One announcement per output step, in the log as on the screen.
  auto log = zeb::test::read_lines(m.run.dgfile);
  int announced = 0;
  for (const auto& l : log) announced += l.rfind("  WRITING GLOBAL OUTPUT - ", 0) == 0;
  EXPECT_EQ(announced, 3);
  // The announcement shows the clock of the step, which the snapping leaves alone.
  EXPECT_NE(screen.find("  WRITING GLOBAL OUTPUT - 58 min,  12.000 s"), std::string::npos) << screen;
}

TEST_F(KovaOutput, CommonFileAndLongLabelsKeepWholePaths) {
  const std::string label(100, 'L');
  auto cards = kWseVelCards;
  cards.push_back("SIMULATION_LABEL '" + label + "'");
  m.run.cardversion = 3.7f;  // before 3.8 every group writes the common file
  init(cards);
  EXPECT_EQ(m.out.outgrp[kGrpWse].file, file("case_sol.h5"));
  EXPECT_EQ(m.out.outgrp[kGrpVel].file, file("case_sol.h5"));
  ::testing::internal::CaptureStdout();
  output_step(m, 0.0);
  ::testing::internal::GetCapturedStdout();
  for (const char* name : {"/Water_Elevation", "/Current_Velocity", "/Current_Magnitude"})
    EXPECT_TRUE(zeb::test::has_kova_dataset(file("case_sol.h5"), label + name)) << name;
  EXPECT_FALSE(fs::exists(file("case_wse.h5")));
}

TEST_F(KovaOutput, ColdStartClearsTheFilesItWritesAndAContinuedRunAppends) {
  m.dredge.dredging = true;  // the water-level group writes the bed into the morphology file
  std::ofstream(file("case_wse.h5")) << "stale";
  std::ofstream(file("case_morph.h5")) << "stale";
  std::ofstream(file("case_sol.h5")) << "stale";
  std::ofstream(file("case_visc.h5")) << "not written by this run";
  init({"TIME_LIST_1 1 0 2 1", "WSE_OUT_TIMES_LIST 1"});
  EXPECT_FALSE(fs::exists(file("case_wse.h5")));
  EXPECT_FALSE(fs::exists(file("case_morph.h5")));
  EXPECT_FALSE(fs::exists(file("case_sol.h5")));
  EXPECT_TRUE(fs::exists(file("case_visc.h5")));
  ::testing::internal::CaptureStdout();
  output_step(m, 0.0);
  output_step(m, 1.0);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(test::read_kova_series(file("case_morph.h5"), "Simulation/Depth", 1).times,
            (std::vector<double>{0.0, 1.0}));

  // A continued run from 1 h: the files stay, the passed times are skipped
  // and the new steps are appended.
  Model c;
  out_test::block_model(c, dir);
  c.hot.coldstart = false;
  c.hot.hstarttime = 1.0f;
  set_clock(c, 1.0);
  read_cards(c, {"TIME_LIST_1 1 0 2 1", "WSE_OUT_TIMES_LIST 1"});
  ::testing::internal::CaptureStdout();
  OUT_INIT(c);
  EXPECT_EQ(c.out.outgrp[kGrpWse].nextidx, 2);
  output_step(c, 2.0);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(test::read_kova_series(file("case_wse.h5"), "Simulation/Water_Elevation", 1).times,
            (std::vector<double>{0.0, 1.0, 2.0}));
}

TEST_F(KovaOutput, AnOutputNamedAsAnInputStopsAndDeletesNothing) {
  m.geo.grdfile = file("case_grid.h5");
  std::ofstream(m.geo.grdfile) << "the grid";
  read_cards(m, {"TIME_LIST_1 1 0 2 1", "WSE_OUT_TIMES_LIST 1", "WSE_OUT_FILE 'case_grid.h5'"});
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(OUT_INIT(m), RunStopped);
  std::string screen = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(screen.find("An output file has the name of an input file: " + m.geo.grdfile), std::string::npos)
      << screen;
  EXPECT_EQ(zeb::test::read_file(m.geo.grdfile), "the grid");
}

TEST_F(KovaOutput, FailedWritesStopTheRunNamingTheFileAndTheReason) {
  // A file whose directory is missing at set-up stops the run there.
  const std::vector<std::string> cards = {"TIME_LIST_1 1 0 2 1", "WSE_OUT_TIMES_LIST 1", "VEL_OUT_TIMES_LIST 1",
                                          "WSE_OUT_FILE " + dir + "/no/such/dir/w.h5"};
  read_cards(m, cards);
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(OUT_INIT(m), RunStopped);
  std::string screen = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(screen.find("ERROR: Could not create the output file: " + dir + "/no/such/dir/w.h5\n"
                        "   the directory does not exist: " + dir + "/no/such/dir"),
            std::string::npos)
      << screen;

  // One that goes during the run (its directory removed) stops the run with
  // the system's reason: output that cannot be written is not lost in
  // silence (a warning, before, and the run went on without it).
  fs::create_directories(dir + "/no/such/dir");
  init(cards);
  fs::remove_all(dir + "/no");
  ::testing::internal::CaptureStdout();
  bool gone = false;
  try {
    output_step(m, 0.0);
  } catch (const RunStopped&) {
    gone = true;
  }
  screen = ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(gone) << screen;
  EXPECT_NE(screen.find("ERROR: Could not write the output file: " + dir + "/no/such/dir/w.h5\n"
                        "   Dataset: Simulation/Water_Elevation\n"
                        "   No such file or directory"),
            std::string::npos)
      << screen;

  // A velocity file that is not a KOVA file can be neither opened nor
  // created: the run stops naming it, and the file is left as it was.
  fs::create_directories(dir + "/no/such/dir");
  std::ofstream(file("case_vel.h5"), std::ios::trunc) << "a text file, not a KOVA file";
  ::testing::internal::CaptureStdout();
  bool stopped = false;
  try {
    output_step(m, 0.0);
  } catch (const RunStopped&) {
    stopped = true;
  }
  screen = ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(stopped) << screen;
  EXPECT_NE(screen.find("ERROR: Could not write the output file: " + file("case_vel.h5")), std::string::npos)
      << screen;
  EXPECT_EQ(zeb::test::read_file(file("case_vel.h5")), "a text file, not a KOVA file");
}

TEST_F(KovaOutput, ADatasetThatCannotBeCreatedStops) {
  // The label names the root dataset "File Type": no group can be made below it.
  init({"TIME_LIST_1 1 0 2 1", "WSE_OUT_TIMES_LIST 1", "SIMULATION_LABEL 'File Type'"});
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(output_step(m, 0.0), RunStopped);
  std::string screen = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(screen.find("ERROR: Could not create scalar dataset:\n File Type/Water_Elevation\n"), std::string::npos)
      << screen;
}

TEST_F(KovaOutput, ReferenceTimeOfTheStartDate) {
  // No start-date card: the zero start fields give a reference time without a failure.
  m.com.startyear = m.com.startmonth = m.com.startday = 0;
  EXPECT_DOUBLE_EQ(out_reference_time(m), 1721423.5 - 32.0);  // 1 Jan of year 1 at 0 h is JD 1721423.5
  m.com.startyear = 2000;
  m.com.startmonth = 1;
  m.com.startday = 2;
  m.com.starthour = 12;
  EXPECT_DOUBLE_EQ(out_reference_time(m), 990925.0);
  // A date on a card whose year 0 the calendar does not have.
  m.com.startyear = 0;
  m.com.startmonth = 5;
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(out_reference_time(m), RunStopped);
  std::string screen = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(screen.find("The start date is not a calendar date: 0-5-2"), std::string::npos) << screen;
}

TEST_F(KovaOutput, GoldenLayoutSeenByH5py) {
  int status = 0;
  kova_test::run(std::string(ZEB_PYTHON) + " -c 'import h5py' 2>/dev/null", &status);
  if (status != 0) GTEST_SKIP() << "python3-h5py is not installed";
  init({"TIME_LIST_1 1 0 1 1", "WSE_OUT_TIMES_LIST 1", "VEL_OUT_TIMES_LIST 1", "KOVA_COMPRESSION ON"});
  ::testing::internal::CaptureStdout();
  output_step(m, 0.0);
  output_step(m, 1.0);
  ::testing::internal::GetCapturedStdout();
  auto w = kova_test::inspect(file("case_wse.h5"));
  const std::string s = "/Simulation/Water_Elevation";
  EXPECT_EQ(w["/File Type:data"], "['Kova']");
  EXPECT_EQ(w[s + "@Grouptype"], "['DATASET SCALAR']");
  EXPECT_EQ(w[s + "@TimeUnits"], "['Hours']");
  EXPECT_EQ(w[s + "@DatasetUnits"], "['m']");
  EXPECT_EQ(w[s + "@DatasetCompression"], "[1]");
  EXPECT_EQ(w[s + "@DatasetLocation"], "[0]");
  EXPECT_EQ(w[s + "@Reftime"], "[990923.5]");
  EXPECT_EQ(w[s + "/PROPERTIES/nullvalue:data"], "[-999.0]");
  EXPECT_EQ(w[s + "/Times:data"], "[0.0, 1.0]");
  EXPECT_EQ(w[s + "/Values:shape"], "(2, 20)");
  EXPECT_EQ(w[s + "/Values:compression"], "gzip");
  EXPECT_EQ(w[s + "/Values:level"], "1");
  auto v = kova_test::inspect(file("case_vel.h5"));
  const std::string c = "/Simulation/Current_Velocity";
  EXPECT_EQ(v[c + "@Grouptype"], "['DATASET VECTOR']");
  EXPECT_EQ(v[c + "@LocalCoords"], "[1]");
  EXPECT_EQ(v[c + "@DatasetLocationI"], "[0]");
  EXPECT_EQ(v[c + "@DatasetLocationJ"], "[0]");
  EXPECT_EQ(v[c + "/Values:shape"], "(2, 20, 2)");
  EXPECT_EQ(v["/Simulation/Current_Magnitude@DatasetUnits"], "['m/s']");
}

// The volume error of a step, in per cent of the water a cell holds.  With
// the level unchanged over the 600 s step, a discharge of 0.2 m^3/s fed into
// cell 3 (10 m x 10 m, 3.5 m deep: 350 m^3 of water) through one face, which
// nothing carries away, is 120 m^3 the cell does not hold: -34.2857 %.  Every
// other wet cell balances (0 %); dry cells hold the null value.
TEST_F(KovaOutput, VolumeErrorIsTheUnbalancedShareOfACellsWater) {
  init({"TIME_LIST_1 1 0 2 1", "WSE_OUT_TIMES_LIST 1", "VOLUME_RESIDUAL_OUTPUT ON"});
  ASSERT_TRUE(m.out.out_volres);
  omp_set_num_threads(1);
  set_clock(m, 0.0);
  set_state(m, 0.0);
  m.com.ntsch = 1;
  m.flow.p1 = m.flow.p;
  m.flow.iwet1 = m.flow.iwet;
  m.flow.flux = 0.0f;
  m.flow.flux(1, 3) = -0.2f;  // outward flux: negative is inflow [m^3/s]
  ASSERT_FLOAT_EQ(m.geo.areap(3), 100.0f);
  ASSERT_FLOAT_EQ(m.flow.h(3), 3.5f);
  ::testing::internal::CaptureStdout();
  WRITE_OUTPUT(m);
  ::testing::internal::GetCapturedStdout();
  const test::KovaSeries err = test::read_kova_series(file("case_wse.h5"), "Simulation/Vol_Per_Err", 1);
  EXPECT_EQ(err.times, std::vector<double>{0.0});
  ASSERT_EQ(err.steps.size(), 1u);
  const float fed = 100.0f * (-0.2f * 600.0f) / 350.0f;
  EXPECT_NEAR(fed, -34.2857f, 1e-4f);
  const auto want = expected_full(m, [&](int i) { return i == 3 ? fed : 0.0f; }, true);
  for (int f = 0; f < m.geo.ncellsfull; ++f)
    EXPECT_NEAR(err.steps[0][f], want[f], 1e-4f) << "full-grid cell " << f + 1 << ": measured " << err.steps[0][f]
                                                 << ", expected " << want[f];
}

// The predicted depth, level and current are not kept by the flow step:
// their switches, with the predictor-corrector scheme or without, give one
// warning naming the datasets asked for, and nothing of them is written.
TEST(KovaOutputPredicted, PredictedDatasetsAreWarnedOfAndNotWritten) {
  struct Case {
    const char* name;
    bool predcor;
    std::vector<std::string> switches;
    const char* named;  // the second line of the warning, "" for none
  };
  const Case cases[] = {
      {"predictor_corrector", true, {"PRED_WATER_DEPTH_OUTPUT ON", "PRED_CUR_VEL_OUTPUT ON"},
       "   Pred_Water_Depth, Predicted_Current_Velocity"},
      {"implicit", false, {"PREDICTED_WATER_LEVEL_OUTPUT ON"}, "   Pred_Water_Elevation"},
      {"none", true, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = zeb::test::fresh_dir(c.name);
    auto mp = std::make_unique<Model>();
    Model& m = *mp;
    out_test::block_model(m, dir);
    m.com.predcor = c.predcor;
    std::vector<std::string> cards = {"TIME_LIST_1 1 0 1 1", "WSE_OUT_TIMES_LIST 1", "VEL_OUT_TIMES_LIST 1"};
    cards.insert(cards.end(), c.switches.begin(), c.switches.end());
    read_cards(m, cards);
    ::testing::internal::CaptureStdout();
    OUT_INIT(m);
    output_step(m, 0.0);
    ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(m.out.out_preddepth || m.out.out_predwse || m.out.out_predvel);
    const auto log = zeb::test::read_lines(dir + "/ZEB_DIAG.txt");
    const int at = zeb::test::find_line(log, " WARNING: Predicted datasets are not written by this version of ZEB2D:");
    if (std::string(c.named).empty()) {
      EXPECT_EQ(at, -1);
    } else {
      ASSERT_GE(at, 0);
      EXPECT_EQ(log[static_cast<std::size_t>(at + 1)], c.named);
      EXPECT_EQ(log[static_cast<std::size_t>(at + 2)],
                "   The flow step keeps no predicted depth, water level or velocity.");
    }
    EXPECT_TRUE(zeb::test::has_kova_dataset(dir + "/case_wse.h5", "Simulation/Water_Elevation"));
    for (const char* name : {"Pred_Water_Depth", "Pred_Water_Elevation"})
      EXPECT_FALSE(zeb::test::has_kova_dataset(dir + "/case_wse.h5", std::string("Simulation/") + name)) << name;
    EXPECT_FALSE(zeb::test::has_kova_dataset(dir + "/case_vel.h5", "Simulation/Predicted_Current_Velocity"));
  }
}
