// Hot start, whole runs of the basin example: the hot-start files a run
// leaves (layout read by h5py), a run continued from them (log, clock,
// solution file), and the continued solution against the uninterrupted one,
// field by field at every output time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "kova/kova_test_util.h"
#include "support/kova_series.h"
#include "support/machine_warnings.h"
#include "support/run_program.h"

using zeb::test::expect_stopped_with;
using zeb::test::find_line;
using zeb::test::fresh_dir;
using zeb::test::KovaSeries;
using zeb::test::max_abs_diff;
using zeb::test::read_kova_series;
using zeb::test::read_lines;
using zeb::test::run_zeb2d;
using zeb::test::step_at;
using zeb::test::write_file;

namespace fs = std::filesystem;

namespace {

// A long closed basin for a seiche: 30 x 4 cells of 1 km, 10 and 12 m deep
// in alternate rows.  Run with a 60 s step its seiche (period near 1.7 h)
// is still moving at 12 h.
std::string seiche_grid() {
  std::string g =
      "GRID_VERSION 1.0\nGRID_TYPE REGULAR\nGRID_ANGLE 0.0\nGRID_ORIGIN_X 0.0\nGRID_ORIGIN_Y 0.0\n"
      "GRID_NUMBER_CELLS_X 30\nGRID_NUMBER_CELLS_Y 4\nGRID_RESOLUTION_X_BEGIN\n";
  for (int i = 0; i < 30; ++i) g += "1000.0\n";
  g += "GRID_RESOLUTION_X_END\nGRID_RESOLUTION_Y_BEGIN\n";
  for (int j = 0; j < 4; ++j) g += "1000.0\n";
  g += "GRID_RESOLUTION_Y_END\nGRID_DEPTHS_BEGIN\n";
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 30; ++i) g += j % 2 == 0 ? "10.0\n" : "12.0\n";
  return g + "GRID_DEPTHS_END\n";
}

// The basin example's card file, with the run length, an hourly output list
// and extra cards; with seiche, on the seiche grid with a 60 s step.
std::string basin_cards(double hours, const std::string& extra, bool seiche = false) {
  std::string c = zeb::test::read_file(std::string(ZEB_SOURCE_DIR) + "/examples/basin/basin.zbcards");
  if (seiche) {
    const auto g = c.find("basin.cart");
    c.replace(g, 10, "seiche.cart");
    const auto dt = c.find("HYDRO_TIMESTEP");
    c.replace(dt, c.find('\n', dt) - dt, "HYDRO_TIMESTEP 60.0 sec");
  }
  const auto dur = c.find("DURATION_RUN");
  c.replace(dur, c.find('\n', dur) - dur, "DURATION_RUN " + std::to_string(hours) + " hrs");
  const auto tl = c.find("TIME_LIST_1");
  c.replace(tl, c.find('\n', tl) - tl, "TIME_LIST_1 1 0.0 48.0 1.0");
  const auto end = c.find("END_PARAMETERS");
  c.insert(end, extra + "\n");
  return c;
}

std::string basin_dir(const std::string& name) {
  const std::string dir = fresh_dir(name);
  fs::copy(std::string(ZEB_SOURCE_DIR) + "/examples/basin/basin.cart", dir);
  write_file(dir + "/seiche.cart", seiche_grid());
  // A wind that strengthens from 5 to 15 m/s over a day and veers from west
  // to south-south-west, for the runs that name it.
  write_file(dir + "/wind_speed.xys", "XYS 1 2 \"wind speed [m/s]\"\n0.0 5.0\n24.0 15.0\n");
  write_file(dir + "/wind_dir.xys", "XYS 1 2 \"wind direction [deg]\"\n0.0 270.0\n24.0 200.0\n");
  // An hourly rain and evaporation series whose rain changes every hour.
  std::string rain = "rain [m/hr]  evaporation [m/hr]\n";
  for (int h = 0; h < 24; ++h) rain += std::to_string(0.002 * (h % 5)) + " 0.001\n";
  write_file(dir + "/rain.txt", rain);
  return dir;
}

void run_ok(const std::string& dir, const std::string& cards_file, const std::string& cards) {
  write_file(dir + "/" + cards_file, cards);
  auto r = run_zeb2d(dir, {cards_file}, "", /*closed_stdin=*/true);
  ASSERT_EQ(r.status, 0) << dir << "\n" << r.output;
}

std::string python(const std::string& script, int* status) {
  const std::string file = zeb::test::test_dir() + "/script.py";
  write_file(file, script);
  return kova_test::run(std::string(ZEB_PYTHON) + " '" + file + "' 2>&1", status);
}

// An initial-condition file of the seiche basin with a level tilted from
// -0.2 m at the west wall to +0.2 m at the east wall, still water, at time 0:
// a hot-start file of the basin at rest with its level and time rewritten
// (and its pressure removed, so the reader takes p = g eta).
std::string tilted_initial_condition(const std::string& rest_file, const std::string& out) {
  int status = 0;
  const std::string text = python(
      "import h5py, shutil\n"
      "shutil.copy('" + rest_file + "', '" + out + "')\n"
      "f = h5py.File('" + out + "', 'r+')\n"
      "del f['Datasets/Water_Pressure']\n"
      "v = f['Datasets/Water_Elevation/Values']\n"
      "a = v[...]\n"
      "for j in range(4):\n"
      "  for i in range(30):\n"
      "    a[0, 30 * j + i] = 0.2 * ((i + 0.5) * 1000.0 - 15000.0) / 15000.0\n"
      "v[...] = a\n"
      "f['Datasets/Water_Elevation/Times'][...] = 0.0\n"
      "f['Datasets/Current_Velocity/Times'][...] = 0.0\n"
      "f.close()\n",
      &status);
  EXPECT_EQ(status, 0) << text;
  return out;
}

struct Continuation {
  double eta = 0.0, vel = 0.0;        // largest differences after the restart
  double eta_before = 0.0, vel_before = 0.0;  // before it (same computation)
  std::vector<double> times;          // times of the continued solution file
};

// An uninterrupted 24 h run against a 12 h run continued to 24 h from its
// own recurring hot-start file in its own directory.
Continuation continue_and_compare(const std::string& name, const std::string& extra, const std::string& ic,
                                  bool seiche = false) {
  Continuation c;
  const std::string whole = basin_dir(name + "_whole");
  const std::string parts = basin_dir(name + "_parts");
  std::string start_cards = extra;
  if (!ic.empty()) {
    fs::copy(ic, whole + "/ic.h5");
    fs::copy(ic, parts + "/ic.h5");
    start_cards += "\nINITIAL_CONDITION_FILE ic.h5";
  }
  run_ok(whole, "basin.zbcards", basin_cards(24.0, start_cards, seiche));
  run_ok(parts, "basin.zbcards", basin_cards(12.0, start_cards + "\nHOT_START_OUTPUT_INTERVAL 4", seiche));
  // The same card-file name: the continued run writes into the same solution files.
  run_ok(parts, "basin.zbcards",
         basin_cards(24.0, extra + "\nINITIAL_CONDITION_FILE AutoHotStart.h5\nHOT_START_OUTPUT_INTERVAL 4", seiche));
  const KovaSeries ew = read_kova_series(whole + "/basin_wse.h5", "Simulation/Water_Elevation", 1);
  const KovaSeries ep = read_kova_series(parts + "/basin_wse.h5", "Simulation/Water_Elevation", 1);
  const KovaSeries vw = read_kova_series(whole + "/basin_vel.h5", "Simulation/Current_Velocity", 2);
  const KovaSeries vp = read_kova_series(parts + "/basin_vel.h5", "Simulation/Current_Velocity", 2);
  c.times = ep.times;
  EXPECT_EQ(vp.times, ep.times);
  for (double t = 0.0; t <= 24.0; t += 1.0) {
    const auto *a = step_at(ew, t), *b = step_at(ep, t), *u = step_at(vw, t), *w = step_at(vp, t);
    EXPECT_TRUE(a && b && u && w) << name << " t=" << t;
    if (!(a && b && u && w)) continue;
    double& de = t <= 12.0 ? c.eta_before : c.eta;
    double& dv = t <= 12.0 ? c.vel_before : c.vel;
    de = std::max(de, max_abs_diff(*a, *b));
    dv = std::max(dv, max_abs_diff(*u, *w));
  }
  return c;
}

std::vector<double> hours(double from, double to) {
  std::vector<double> t;
  for (double h = from; h <= to + 1e-9; h += 1.0) t.push_back(h);
  return t;
}

}  // namespace

TEST(HotStartCase, WritesTheSingleAndRecurringFilesWithTheirLayout) {
  const std::string dir = basin_dir("layout");
  run_ok(dir, "basin.zbcards", basin_cards(12.0, "HOT_START_TIME 6\nHOT_START_OUTPUT_INTERVAL 4"));
  int status = 0;
  const std::string text = python(
      "import h5py\n"
      "for name, t in (('SingleHotStart.h5', 6.0), ('AutoHotStart.h5', 12.0)):\n"
      "  f = h5py.File('" + dir + "/' + name, 'r')\n"
      "  print(name, sorted(f['Datasets'].keys()))\n"
      "  for d, units in (('Water_Pressure', 'm^2/s^2'), ('Water_Elevation', 'm'), ('Current_Velocity', 'm/s')):\n"
      "    g = f['Datasets/' + d]\n"
      "    v = g['Values'][...]\n"
      "    land = [v[0, c].tolist() for c in (24, 34)]\n"
      "    others = [v[0, c] for c in range(60) if c not in (24, 34)]\n"
      "    print(d, g.attrs['DatasetUnits'][0].decode(), g.attrs['TimeUnits'][0].decode(), g['Times'][...].tolist(),\n"
      "          float(g['PROPERTIES/nullvalue'][0]), land, v.shape[0], all((o > -998).all() for o in others),\n"
      "          abs(t - g['Times'][0]) < 1e-9 and units == g.attrs['DatasetUnits'][0].decode())\n",
      &status);
  ASSERT_EQ(status, 0) << text;
  const std::string expected =
      "SingleHotStart.h5 ['Current_Velocity', 'Dummy_Cells', 'Flux1', 'Flux2', 'Flux3', 'Flux4', 'Held_Water_Depth', "
      "'Water_Elevation', "
      "'Water_Pressure', 'Water_Pressure_Gradient', 'Wet']\n"
      "Water_Pressure m^2/s^2 Hours [6.0] -999.0 [-999.0, -999.0] 1 True True\n"
      "Water_Elevation m Hours [6.0] -999.0 [-999.0, -999.0] 1 True True\n"
      "Current_Velocity m/s Hours [6.0] -999.0 [[-999.0, -999.0], [-999.0, -999.0]] 1 True True\n"
      "AutoHotStart.h5 ['Current_Velocity', 'Dummy_Cells', 'Flux1', 'Flux2', 'Flux3', 'Flux4', 'Held_Water_Depth', "
      "'Water_Elevation', "
      "'Water_Pressure', 'Water_Pressure_Gradient', 'Wet']\n"
      "Water_Pressure m^2/s^2 Hours [12.0] -999.0 [-999.0, -999.0] 1 True True\n"
      "Water_Elevation m Hours [12.0] -999.0 [-999.0, -999.0] 1 True True\n"
      "Current_Velocity m/s Hours [12.0] -999.0 [[-999.0, -999.0], [-999.0, -999.0]] 1 True True\n";
  EXPECT_EQ(text, expected);
  // No temporary file is left behind.
  EXPECT_FALSE(fs::exists(dir + "/SingleHotStart.h5.writing"));
  EXPECT_FALSE(fs::exists(dir + "/AutoHotStart.h5.writing"));

  const auto log = read_lines(dir + "/ZEB_DIAG.txt");
  std::vector<std::string> writes;
  for (const auto& l : log)
    if (l.find("Hotstart File at:") != std::string::npos) writes.push_back(l);
  EXPECT_EQ(writes, (std::vector<std::string>{" Writing Recurring Hotstart File at:        4.0000 hrs",
                                              " Writing Single Hotstart File at:           6.0000 hrs",
                                              " Writing Recurring Hotstart File at:        8.0000 hrs",
                                              " Writing Recurring Hotstart File at:       12.0000 hrs"}));
  const int s = find_line(log, "Writing Single Hotstart File at:");
  ASSERT_GT(s, 0);
  EXPECT_EQ(log[s - 1], " ");  // a blank message line
  const int mode = find_line(log, " Start Mode:");
  ASSERT_GE(mode, 0);
  const std::vector<std::string> summary = {
      " Start Mode:                           COLD",
      "",
      " Single Hot Start Output: ",
      "   File:                               SingleHotStart.h5",
      "   Time:                               6.00 hrs",
      "",
      " Recurring Hot Start Output: ",
      "   File:                               AutoHotStart.h5",
      "   Recurring Interval:                 4.00 hrs",
  };
  for (std::size_t k = 0; k < summary.size(); ++k) EXPECT_EQ(log[mode + k], summary[k]) << k;
}

TEST(HotStartCase, BothDueOnOneStepWriteTheSingleFileFirst) {
  const std::string dir = basin_dir("both");
  run_ok(dir, "basin.zbcards", basin_cards(9.0, "HOT_START_TIME 8\nHOT_START_OUTPUT_INTERVAL 4"));
  const auto log = read_lines(dir + "/ZEB_DIAG.txt");
  const int single = find_line(log, "Writing Single Hotstart File at:           8.0000 hrs");
  const int recur = find_line(log, "Writing Recurring Hotstart File at:        8.0000 hrs");
  ASSERT_GE(single, 0);
  ASSERT_GE(recur, 0);
  EXPECT_LT(single, recur);
}

TEST(HotStartCase, ContinuedRunStartsAtTheStoredTimeAndWritesEachOutputTimeOnce) {
  // A lake at rest continues bit-identically.
  const Continuation c = continue_and_compare("rest", "", "");
  EXPECT_EQ(c.times, hours(0, 24));
  EXPECT_EQ(c.eta_before, 0.0);
  EXPECT_EQ(c.vel_before, 0.0);
  EXPECT_EQ(c.eta, 0.0);
  EXPECT_EQ(c.vel, 0.0);

  const std::string parts = zeb::test::test_dir() + "/rest_parts";
  const auto log = read_lines(parts + "/ZEB_DIAG.txt");
  // The diagnostic log is begun anew by each run: this is the continued one.
  const int mode = find_line(log, " Start Mode:");
  ASSERT_GE(mode, 0);
  EXPECT_EQ(log[mode], " Start Mode:                           HOT");
  EXPECT_EQ(log[mode + 1], "   Initial Conditions File:            AutoHotStart.h5");
  const int hs = find_line(log, "  Hot Start Time:");
  ASSERT_GT(hs, 0);
  EXPECT_EQ(log[hs], "   Hot Start Time:       12.000 hours");
  EXPECT_EQ(log[hs - 1], " ");
  EXPECT_GE(find_line(log, " *** Hot Start Initialization Complete ***"), hs);
  EXPECT_GE(find_line(log, " *** Reading Hot Start File ***"), 0);
  EXPECT_EQ(find_line(log, "was not reached by any time step"), -1);
  std::vector<std::string> writes;
  for (const auto& l : log)
    if (l.find("Hotstart File at:") != std::string::npos) writes.push_back(l);
  // Its own recurring file, read at the start, is replaced as the run goes on.
  EXPECT_EQ(writes, (std::vector<std::string>{" Writing Recurring Hotstart File at:       16.0000 hrs",
                                              " Writing Recurring Hotstart File at:       20.0000 hrs",
                                              " Writing Recurring Hotstart File at:       24.0000 hrs"}));
  const KovaSeries auto_file = read_kova_series(parts + "/AutoHotStart.h5", "Datasets/Water_Elevation", 1);
  EXPECT_EQ(auto_file.times, std::vector<double>{24.0});
}

TEST(HotStartCase, SeicheContinuesWithinATenthOfAMillimetre) {
  const std::string rest = basin_dir("rest");
  run_ok(rest, "basin.zbcards", basin_cards(1.0, "HOT_START_TIME 1", true));
  const std::string ic = tilted_initial_condition(rest + "/SingleHotStart.h5", rest + "/tilted.h5");

  const Continuation two = continue_and_compare("two", "", ic, true);
  EXPECT_EQ(two.times, hours(0, 24));
  EXPECT_EQ(two.eta_before, 0.0);
  EXPECT_EQ(two.vel_before, 0.0);
  EXPECT_LT(two.eta, 1e-4);
  EXPECT_LT(two.vel, 1e-4);
  const Continuation three = continue_and_compare("three", "TEMPORAL_SCHEME THREE-LEVEL", ic, true);
  EXPECT_EQ(three.eta_before, 0.0);
  // The three-level scheme takes its first continued step as a two-level one
  // (the file keeps no pre-previous level): about a millimetre, no more.
  EXPECT_LT(three.eta, 2e-3);
  EXPECT_LT(three.vel, 2e-3);
  std::cout << "continuation differences after 12 h: two-level eta " << two.eta << " m, velocity " << two.vel
            << " m/s; three-level eta " << three.eta << " m, velocity " << three.vel << " m/s\n";

  // The seiche is still moving after the restart: between two output times
  // its level changes by centimetres and its current by millimetres per second.
  const std::string whole = zeb::test::test_dir() + "/two_whole";
  const KovaSeries ew = read_kova_series(whole + "/basin_wse.h5", "Simulation/Water_Elevation", 1);
  const KovaSeries vw = read_kova_series(whole + "/basin_vel.h5", "Simulation/Current_Velocity", 2);
  ASSERT_TRUE(step_at(ew, 12.0) && step_at(ew, 13.0) && step_at(vw, 12.0) && step_at(vw, 13.0));
  EXPECT_GT(max_abs_diff(*step_at(ew, 12.0), *step_at(ew, 13.0)), 0.01);
  EXPECT_GT(max_abs_diff(*step_at(vw, 12.0), *step_at(vw, 13.0)), 0.002);
}

// The seiche basin under a changing wind curve, from rest: the continued run
// rebuilds what the file does not keep (fluxes, friction, eddy viscosity,
// face depths, the wind of the step, the wet-cell gradient stencils) and
// follows the uninterrupted one.  The strain-rate eddy viscosity of the
// default turbulence model makes the velocity gradients count: with stencils
// left as the cold set-up built them the continued run had none, and its
// currents drifted 2e-3 m/s from the uninterrupted ones within 12 h.
TEST(HotStartCase, BasinUnderAWindCurveContinuesWithinATenthOfAMillimetre) {
  const std::string wind = "WIND_SPEED_CURVE \"wind_speed.xys\"\nWIND_DIRECTION_CURVE \"wind_dir.xys\"";
  const Continuation two = continue_and_compare("wind_two", wind, "", true);
  EXPECT_EQ(two.times, hours(0, 24));
  EXPECT_EQ(two.eta_before, 0.0);
  EXPECT_EQ(two.vel_before, 0.0);
  EXPECT_LT(two.eta, 1e-4);
  EXPECT_LT(two.vel, 1e-4);
  const Continuation three = continue_and_compare("wind_three", wind + "\nTEMPORAL_SCHEME THREE-LEVEL", "", true);
  EXPECT_EQ(three.eta_before, 0.0);
  EXPECT_LT(three.eta, 1e-4);
  EXPECT_LT(three.vel, 1e-4);
  std::cout << "wind continuation differences after 12 h: two-level eta " << two.eta << " m, velocity " << two.vel
            << " m/s; three-level eta " << three.eta << " m, velocity " << three.vel << " m/s\n";
  // The wind keeps the water moving after the restart.
  const std::string whole = zeb::test::test_dir() + "/wind_two_whole";
  const KovaSeries ew = read_kova_series(whole + "/basin_wse.h5", "Simulation/Water_Elevation", 1);
  ASSERT_TRUE(step_at(ew, 12.0) && step_at(ew, 18.0));
  EXPECT_GT(max_abs_diff(*step_at(ew, 12.0), *step_at(ew, 18.0)), 0.005);
}

// Under an hourly rain series the continued run takes up the series at hour
// 12, where the uninterrupted run stands (it began again at the first hour).
TEST(HotStartCase, RainSeriesContinuesAtTheHourOfTheRestart) {
  const Continuation two = continue_and_compare("rain", "RAIN_EVAP_INPUT_CURVE rain.txt", "", true);
  EXPECT_EQ(two.eta_before, 0.0);
  EXPECT_LT(two.eta, 1e-4);
  EXPECT_LT(two.vel, 1e-4);
  std::cout << "rain continuation differences after 12 h: eta " << two.eta << " m, velocity " << two.vel << " m/s\n";
  // The rain raised the level: 24 h of rain 0 .. 8 mm/h less 1 mm/h of evaporation.
  const KovaSeries e =
      read_kova_series(zeb::test::test_dir() + "/rain_whole/basin_wse.h5", "Simulation/Water_Elevation", 1);
  ASSERT_TRUE(step_at(e, 24.0));
  double mean = 0.0;
  for (float v : *step_at(e, 24.0)) mean += v / 120.0;
  double expected = 0.0;
  for (int h = 0; h < 24; ++h) expected += 0.002 * (h % 5) - 0.001;
  // The ramp of the first three hours holds back part of the first hours' rain.
  EXPECT_NEAR(mean, expected, 0.005) << "mean level " << mean << " m, rain less evaporation " << expected << " m";
}

TEST(HotStartCase, RestartAtTenHoursWritesRecurringFilesAtMultiplesOfTheInterval) {
  const std::string first = basin_dir("first");
  run_ok(first, "basin.zbcards", basin_cards(10.0, "HOT_START_TIME 10"));
  const std::string dir = basin_dir("from10");
  fs::copy(first + "/SingleHotStart.h5", dir + "/start10.h5");
  run_ok(dir, "basin.zbcards", basin_cards(22.0, "INITIAL_CONDITION_FILE start10.h5\nHOT_START_OUTPUT_INTERVAL 4"));
  const auto log = read_lines(dir + "/ZEB_DIAG.txt");
  std::vector<std::string> writes;
  for (const auto& l : log)
    if (l.find("Hotstart File at:") != std::string::npos) writes.push_back(l);
  EXPECT_EQ(writes, (std::vector<std::string>{" Writing Recurring Hotstart File at:       12.0000 hrs",
                                              " Writing Recurring Hotstart File at:       16.0000 hrs",
                                              " Writing Recurring Hotstart File at:       20.0000 hrs"}));
  // No solution file yet: the start state is written, then every later time.
  EXPECT_GE(find_line(log, " Solution file is missing"), 0);
  EXPECT_EQ(read_kova_series(dir + "/basin_wse.h5", "Simulation/Water_Elevation", 1).times, hours(10, 22));
}

TEST(HotStartCase, ColdStartRemovesOldHotStartFilesAndAHotStartKeepsThem) {
  const std::string dir = basin_dir("stale");
  run_ok(dir, "basin.zbcards", basin_cards(1.0, "HOT_START_TIME 1"));
  fs::copy(dir + "/SingleHotStart.h5", dir + "/start.h5");
  write_file(dir + "/AutoHotStart.h5", "stale");
  // A hot start that writes neither file in its run leaves both in place.
  run_ok(dir, "hot.zbcards",
         basin_cards(2.0, "INITIAL_CONDITION_FILE start.h5\nHOT_START_TIME 30\nHOT_START_OUTPUT_INTERVAL 30"));
  EXPECT_TRUE(fs::exists(dir + "/SingleHotStart.h5"));
  EXPECT_TRUE(fs::exists(dir + "/AutoHotStart.h5"));
  // A cold start removes them before it runs.
  run_ok(dir, "cold.zbcards", basin_cards(1.0, "HOT_START_TIME 30\nHOT_START_OUTPUT_INTERVAL 30"));
  EXPECT_FALSE(fs::exists(dir + "/SingleHotStart.h5"));
  EXPECT_FALSE(fs::exists(dir + "/AutoHotStart.h5"));
}

TEST(HotStartCase, MissingOrUnknownInitialConditionFilesStopTheRun) {
  const std::string dir = basin_dir("bad");
  write_file(dir + "/none.zbcards", basin_cards(1.0, "INITIAL_CONDITION_TIME 12"));
  auto r = run_zeb2d(dir, {"none.zbcards"}, "", true);
  expect_stopped_with(dir, r, "Unable to find Initial Condition File:", "missing");
  EXPECT_NE(r.output.find("Initial_Cond_File.h5"), std::string::npos) << r.output;

  write_file(dir + "/state.H5", "not read");
  write_file(dir + "/upper.zbcards", basin_cards(1.0, "INITIAL_CONDITION_FILE state.H5"));
  r = run_zeb2d(dir, {"upper.zbcards"}, "", true);
  expect_stopped_with(dir, r, "Unknown file type with extension, H5", "upper-case extension");
}

TEST(HotStartCase, AsciiStateIsListedInItsSuperFileAndContinues) {
  const std::string dir = basin_dir("ascii");
  // A copy of an earlier run's initial condition is removed by a cold start.
  fs::create_directory(dir + "/ASCII_HotStart");
  write_file(dir + "/ASCII_HotStart/InitialCondition.sup", "stale");
  run_ok(dir, "basin.zbcards",
         basin_cards(24.0, "OUTPUT_FILE_TYPE ASCII\nHOT_START_TIME 12\nHOT_START_OUTPUT_INTERVAL 12"));
  EXPECT_EQ(read_lines(dir + "/ASCII_HotStart/SingleHotStart.sup"),
            (std::vector<std::string>{"SUPER", "SCAT2D  \"ASCII_HotStart/SingleHotStart.xy\"",
                                      "DATA    \"ASCII_HotStart/SingleHotStart_p.dat\"",
                                      "DATA    \"ASCII_HotStart/SingleHotStart_eta.dat\"",
                                      "DATA    \"ASCII_HotStart/SingleHotStart_vel.dat\"",
                                      "DATA    \"ASCII_HotStart/SingleHotStart_wet.dat\"",
                                      "DATA    \"ASCII_HotStart/SingleHotStart_dpx.dat\"",
                                      "DATA    \"ASCII_HotStart/SingleHotStart_dpy.dat\"",
                                      "DATA    \"ASCII_HotStart/SingleHotStart_Flux1.dat\"",
                                      "DATA    \"ASCII_HotStart/SingleHotStart_Flux2.dat\"",
                                      "DATA    \"ASCII_HotStart/SingleHotStart_Flux3.dat\"",
                                      "DATA    \"ASCII_HotStart/SingleHotStart_Flux4.dat\"",
                                      "DATA    \"ASCII_HotStart/SingleHotStart_held.dat\"",
                                      "STATE   \"ASCII_HotStart/SingleHotStart_state.txt\""}));
  EXPECT_TRUE(fs::exists(dir + "/ASCII_HotStart/SingleHotStart.xy"));
  EXPECT_FALSE(fs::exists(dir + "/SingleHotStart.h5"));  // never both forms
  const auto log = read_lines(dir + "/ZEB_DIAG.txt");
  EXPECT_GE(find_line(log, "   File:                               SingleHotStart.sup"), 0);
  EXPECT_GE(find_line(log, " Writing Recurring Hotstart File at:       24.0000 hrs"), 0);

  EXPECT_FALSE(fs::exists(dir + "/ASCII_HotStart/InitialCondition.sup"));

  // The recurring state of 24 h continues the run to 26 h, writing its own
  // recurring state: the super file it starts from is copied before the run
  // starts that super file afresh.
  run_ok(dir, "more.zbcards",
         basin_cards(26.0, "OUTPUT_FILE_TYPE ASCII\nINITIAL_CONDITION_FILE \"ASCII_HotStart/AutoHotStart.sup\"\n"
                           "HOT_START_OUTPUT_INTERVAL 1"));
  const auto more = read_lines(dir + "/ZEB_DIAG.txt");
  EXPECT_GE(find_line(more, "   Read Initial Current Velocities:     ASCII_HotStart/AutoHotStart_vel.dat"), 0);
  EXPECT_GE(find_line(more, "   Hot Start Time:       24.000 hours"), 0);
  EXPECT_GE(find_line(more, "   Initial Conditions File:            ASCII_HotStart/InitialCondition.sup"), 0);
  EXPECT_EQ(read_lines(dir + "/ASCII_HotStart/InitialCondition.sup").size(), 14u);
  EXPECT_EQ(read_lines(dir + "/ASCII_HotStart/AutoHotStart.sup").size(), 14u);
  EXPECT_EQ(find_line(zeb::test::without_thread_cap(more), "WARNING"), -1) << "the state keeps all the run carries";
  EXPECT_GE(find_line(more, " Writing Recurring Hotstart File at:       26.0000 hrs"), 0);
  EXPECT_NE(zeb::test::read_file(dir + "/ASCII_HotStart/AutoHotStart_eta.dat").find(" 26.0000"), std::string::npos);

  // A start time on the cards that the datasets do not bear.
  write_file(dir + "/late.zbcards",
             basin_cards(26.0, "OUTPUT_FILE_TYPE ASCII\nINITIAL_CONDITION_FILE \"ASCII_HotStart/AutoHotStart.sup\"\n"
                               "INITIAL_CONDITION_TIME 12"));
  auto r = run_zeb2d(dir, {"late.zbcards"}, "", true);
  expect_stopped_with(dir, r, "Differing times in Hot Start files", "differing");
  EXPECT_NE(r.output.find("Cannot continue"), std::string::npos);
}

TEST(HotStartCase, RestartExampleRunsInTwoParts) {
  const std::string dir = fresh_dir("basin_restart");
  for (const auto& f : fs::directory_iterator(std::string(ZEB_SOURCE_DIR) + "/examples/basin_restart"))
    if (f.path().extension() == ".zbcards" || f.path().extension() == ".cart") fs::copy(f.path(), dir);
  auto r = run_zeb2d(dir, {"basin_12h.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(read_kova_series(dir + "/AutoHotStart.h5", "Datasets/Water_Elevation", 1).times,
            std::vector<double>{12.0});
  EXPECT_EQ(read_kova_series(dir + "/SingleHotStart.h5", "Datasets/Water_Elevation", 1).times,
            std::vector<double>{12.0});
  r = run_zeb2d(dir, {"basin_24h_continued.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;
  const auto log = read_lines(dir + "/ZEB_DIAG.txt");
  EXPECT_GE(find_line(log, " Start Mode:                           HOT"), 0);
  EXPECT_GE(find_line(log, "   Hot Start Time:       12.000 hours"), 0);
  EXPECT_EQ(read_kova_series(dir + "/basin_24h_continued_wse.h5", "Simulation/Water_Elevation", 1).times,
            (std::vector<double>{12, 15, 18, 21, 24}));
  EXPECT_EQ(read_kova_series(dir + "/basin_12h_wse.h5", "Simulation/Water_Elevation", 1).times,
            (std::vector<double>{0, 3, 6, 9, 12}));
}
