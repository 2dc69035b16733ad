// Water temperature, whole runs from card files: a still basin under the
// sun warming as the surface heat budget says, its log lines and output,
// the temperature output's own time list, boundary strings without
// temperatures, and a continued run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "kova/kova.h"
#include "support/heat_budget_reference.h"
#include "support/kova_series.h"
#include "support/run_program.h"

using zeb::test::fresh_dir;
using zeb::test::read_file;
using zeb::test::run_zeb2d;
using zeb::test::write_file;

namespace {

// 4 x 3 cells of 100 m, 2 m deep, closed.
std::string basin_cart() {
  // The counts 4 and 3 must match the number of spacings listed in each resolution block, here
  // four and three lines of 100.0.
  std::string g =
      "GRID_VERSION 1.0\nGRID_TYPE REGULAR\nGRID_ANGLE 0.0\nGRID_ORIGIN_X 0.0\nGRID_ORIGIN_Y 0.0\n"
      "GRID_NUMBER_CELLS_X 4\nGRID_NUMBER_CELLS_Y 3\nGRID_RESOLUTION_X_BEGIN\n100.0\n100.0\n100.0\n100.0\n"
      "GRID_RESOLUTION_X_END\nGRID_RESOLUTION_Y_BEGIN\n100.0\n100.0\n100.0\nGRID_RESOLUTION_Y_END\n"
      "GRID_DEPTHS_BEGIN\n";
  // One depth per cell, 4 x 3 = 12; a change of the cell counts needs the same change here. The
  // 2.0 is also the water depth used in reference_temperature.
  for (int k = 0; k < 12; ++k) g += "2.0\n";
  return g + "GRID_DEPTHS_END\n";
}

// Heat data: Ta 20, Td 15, cloud 0.5, sun 300 W/m^2 throughout.
void write_heat_data(const std::string& file) {
  // names[k] labels v[k], so the two lists must keep the same order. Each series holds the same
  // value at both of its times, so interpolation between them gives a constant forcing.
  const char* names[] = {"AirTemp", "CloudCover", "DewPoint", "SolarRadiation", "Times"};
  const std::vector<std::vector<float>> v = {{20.0f, 20.0f}, {0.5f, 0.5f}, {15.0f, 15.0f}, {300.0f, 300.0f},
                                             {0.0f, 100.0f}};
  int err = 0;
  hid_t fid = -1, gid = -1;
  zeb::KV_CREATE_FILE(file, true, fid, err);
  // ASSERT_GE returns from this helper only, which is why it is void; the calling test carries on
  // after a failure here.
  ASSERT_GE(err, 0);
  zeb::KV_CREATE_GENERIC_GROUP(fid, "PROPERTIES/Model Params/TemperatureParameters", gid, err);
  ASSERT_GE(err, 0);
  for (std::size_t k = 0; k < 5; ++k) zeb::KV_WRITE_PROPERTY_FLOAT(gid, names[k], 2, v[k].data(), -1, err);
  ASSERT_GE(err, 0);
  zeb::KV_CLOSE_GROUP(gid, err);
  zeb::KV_CLOSE_FILE(fid, err);
}

// The extra cards go in just ahead of END_PARAMETERS, so each test can add its own to the common
// set. List 1 is hourly and list 2 two-hourly, both reaching 48 h, well past the longest run built
// from these cards (6 h).
std::string basin_cards(double hours, const std::string& extra) {
  return "ZEB_VERSION 5.2\nGRID_FILE \"basin.cart\"\nHYDRO_TIMESTEP 600.0 sec\n"
         "STARTING_DATE_TIME 2020-06-01 00:00:00 UTC\nDURATION_RUN " +
         std::to_string(hours) +
         " hrs\nDURATION_RAMP 0.0 hrs\nSOLUTION_SCHEME IMPLICIT\nNUM_THREADS 1\nMANNINGS_N_CONSTANT 0.025\n"
         "WATER_DENSITY 1025.0\nCALC_TEMPERATURE ON\nHEAT_IC_CONSTANT 18.0\n"
         "TIME_LIST_1 1 0.0 48.0 1.0\nTIME_LIST_2 1 0.0 48.0 2.0\nWSE_OUT_TIMES_LIST 1\n" +
         extra + "\nEND_PARAMETERS\n";
}

std::string basin_dir(const std::string& name) {
  const std::string dir = fresh_dir(name);
  write_file(dir + "/basin.cart", basin_cart());
  // No card in basin_cards names basin_mp.h5, so the file name is part of the set-up and must not
  // be changed freely.
  write_heat_data(dir + "/basin_mp.h5");
  return dir;
}

using Series = zeb::test::KovaSeries;
Series read_scalar(const std::string& file, const std::string& path) { return zeb::test::read_kova_series(file, path); }

// Net surface heat flux [W/m^2] into water at tw under calm air.
double calm_net_flux(double tw, double ta, double td, double cloud, double qs) {
  // The last argument is the wind speed, zero for calm air.
  return zeb::test::budget(tw, ta, td, cloud, qs, 0.0).net;
}

// rho cp h dT/dt = Qnet(T), integrated finely (RK4, 1 s), from 18 C.
double reference_temperature(double hours) {
  // These are the values of write_heat_data; the two must change together or the reference answers
  // a different problem.
  auto q = [](double tw) { return calm_net_flux(tw, 20.0, 15.0, 0.5, 300.0); };  // no wind is given
  // Heat capacity of the water column per square metre: 1025 x 4186 x 2 = 8.58e6 J/(m^2 K). A net
  // flux of 100 W/m^2 would thus warm it by about 0.042 C in an hour. Density and depth repeat
  // WATER_DENSITY and the grid's 2 m.
  const double c = 1025.0 * 4186.0 * 2.0;
  double t = 18.0;
  // One pass is one second, so 6 h takes 21600 passes and the step length drops out of the
  // formulas below: each k is already a temperature increment.
  for (int k = 0; k < static_cast<int>(hours * 3600.0); ++k) {
    const double k1 = q(t) / c, k2 = q(t + 0.5 * k1) / c, k3 = q(t + 0.5 * k2) / c, k4 = q(t + k3) / c;
    t += (k1 + 2 * k2 + 2 * k3 + k4) / 6.0;
  }
  return t;
}

// In a closed basin at rest with uniform depth and forcing, no cell gains heat from a neighbour,
// so each must follow the single-column budget of reference_temperature.
TEST(TemperatureCase, StillBasinWarmsAsTheBudgetSaysAndTheLogShowsTheSteps) {
  const std::string dir = basin_dir("temperature_warm");
  write_file(dir + "/basin.zbcards", basin_cards(6.0, ""));
  auto r = run_zeb2d(dir, {"basin.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string log = read_file(dir + "/ZEB_DIAG.txt");
  // The match covers spacing and line order. The 18.000 comes from HEAT_IC_CONSTANT, while no card
  // sets the 30 iterations, so that line checks the default.
  EXPECT_NE(log.find(" Temperature Transfer:                 ON\n"
                     "   Initial Water Temperature:          18.000\n"
                     "   Temperature Max Iterations:         30\n"),
            std::string::npos)
      << log.substr(0, 4000);
  EXPECT_NE(log.find("\n Temperature: iteration     residual\n"), std::string::npos);
  // The text stops after the first decimal, so an average that has already warmed by a few
  // hundredths still matches.
  EXPECT_NE(log.find("\n   Avg Temp=18.0"), std::string::npos);

  // Without HEAT_OUT_TIMES_LIST the temperature follows list 1: hourly.
  const auto temp = read_scalar(dir + "/basin_temp.h5", "Simulation/Temperature");
  // Hours 0 to 6 with both ends counted.
  ASSERT_EQ(temp.times.size(), 7u);
  // Exact equality is fair here: 18 has an exact float value and the first output is the untouched
  // initial field.
  for (float v : temp.steps.front()) EXPECT_EQ(v, 18.0f);
  const double want = reference_temperature(6.0);
  // The largest departure over the whole grid is tested; the messages quote the first cell only.
  double worst = 0.0;
  for (float v : temp.steps.back()) worst = std::max(worst, std::fabs(v - want));
  std::printf("still basin after 6 h: %.4f C, integrated budget %.4f C, departure %.2e C\n", temp.steps.back()[0],
              want, worst);
  EXPECT_LT(worst, 0.01) << "measured " << temp.steps.back()[0] << " C, expected " << want << " C";
}

// HEAT_OUT_TIMES_LIST names the temperature output's list (here every 2 h).
TEST(TemperatureCase, TemperatureOutputFollowsItsOwnTimeList) {
  const std::string dir = basin_dir("temperature_list");
  write_file(dir + "/basin.zbcards", basin_cards(4.0, "HEAT_OUT_TIMES_LIST 2"));
  auto r = run_zeb2d(dir, {"basin.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;
  const auto temp = read_scalar(dir + "/basin_temp.h5", "Simulation/Temperature");
  EXPECT_EQ(temp.times, (std::vector<double>{0.0, 2.0, 4.0}));
  const auto wse = read_scalar(dir + "/basin_wse.h5", "Simulation/Water_Elevation");
  // The water level stays on hourly list 1 (0 to 4 h), which shows that the card moves the
  // temperature output alone.
  EXPECT_EQ(wse.times.size(), 5u);
}

TEST(TemperatureCase, BoundaryStringsOfABidFileCarryNoTemperature) {
  const std::string dir = basin_dir("temperature_bid");
  // One string of three cells: 1, 5 and 9 are the first cells of the three rows when a grid four
  // cells wide is numbered row by row.
  write_file(dir + "/basin.bid", "1\n3\n1\n5\n9\n");
  write_file(dir + "/basin.zbcards",
             basin_cards(1.0, "BOUNDARY_BEGIN\n  NAME West\n  CELLSTRING \"basin.bid\" 1\n  WSE_BEGIN\n"
                              "    WSE_VALUE 0.0 m\n  WSE_END\nBOUNDARY_END"));
  auto r = run_zeb2d(dir, {"basin.zbcards"}, "", true);
  // The string prescribes a water level but no temperature for water entering there, so the run
  // has to stop with an error and say why.
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("Heat must be specified at multi-wse boundary conditions"), std::string::npos) << r.output;
}

TEST(TemperatureCase, ContinuedRunRestoresTheTemperature) {
  const std::string dir = basin_dir("temperature_hot_whole");
  write_file(dir + "/basin.zbcards", basin_cards(6.0, "HOT_START_TIME 3"));
  auto whole = run_zeb2d(dir, {"basin.zbcards"}, "", true);
  ASSERT_EQ(whole.status, 0) << whole.output;
  const auto ref = read_scalar(dir + "/basin_temp.h5", "Simulation/Temperature");
  const auto hot = read_scalar(dir + "/SingleHotStart.h5", "Datasets/Heat");
  ASSERT_EQ(hot.times.size(), 1u);
  ASSERT_EQ(ref.times.size(), 7u);
  // Output is hourly from 0, so index 3 is the 3 h field. The comparison is exact, value by value.
  EXPECT_EQ(hot.steps[0], ref.steps[3]) << "the hot-start file holds the 3 h field";

  // A fresh directory keeps the two runs' outputs apart; only the hot-start file is carried over.
  const std::string cont = basin_dir("temperature_hot_continued");
  std::filesystem::copy_file(dir + "/SingleHotStart.h5", cont + "/start3.h5");
  write_file(cont + "/basin.zbcards", basin_cards(6.0, "INITIAL_CONDITION_FILE start3.h5"));
  auto part = run_zeb2d(cont, {"basin.zbcards"}, "", true);
  ASSERT_EQ(part.status, 0) << part.output;
  const std::string log = read_file(cont + "/ZEB_DIAG.txt");
  EXPECT_NE(log.find("Read temperatures: Datasets/Heat"), std::string::npos);
  // The fallback message must be absent, otherwise the run could have read the dataset and still
  // started from a uniform field.
  EXPECT_EQ(log.find("Setting temperatures to 15 deg"), std::string::npos);
  const auto got = read_scalar(cont + "/basin_temp.h5", "Simulation/Temperature");
  // Here t serves both as the time looked up in the continued run and, output being hourly from 0,
  // as the index into the whole run's steps.
  for (double t : {3.0, 4.0, 5.0, 6.0}) {
    const auto k = std::find(got.times.begin(), got.times.end(), t) - got.times.begin();
    if (k == static_cast<long>(got.times.size())) {
      // A missing time is tolerated except the last: this expectation fails only when t is 6, so
      // the comparison at the end of the run cannot be skipped silently.
      EXPECT_NE(t, 6.0) << "the continued run writes its end";
      continue;
    }
    // Exact equality: a restart from the binary file must reproduce the uninterrupted run to the
    // last bit.
    EXPECT_EQ(got.steps[static_cast<std::size_t>(k)], ref.steps[static_cast<std::size_t>(t)]) << t << " h";
  }
}

// The same through the DEK ASCII hot-start files: the state lists its "Heat"
// dataset, and the run continued from it reads it back.
TEST(TemperatureCase, AsciiHotStartCarriesTheTemperature) {
  const std::string dir = basin_dir("temperature_hot_ascii");
  write_file(dir + "/basin.zbcards", basin_cards(5.0, "OUTPUT_FILE_TYPE BOTH\nHOT_START_TIME 3"));
  auto whole = run_zeb2d(dir, {"basin.zbcards"}, "", true);
  ASSERT_EQ(whole.status, 0) << whole.output;
  const std::string sup = read_file(dir + "/ASCII_HotStart/SingleHotStart.sup");
  EXPECT_NE(sup.find("DATA    \"ASCII_HotStart/SingleHotStart_heat.dat\""), std::string::npos) << sup;
  const auto ref = read_scalar(dir + "/basin_temp.h5", "Simulation/Temperature");

  const std::string cont = basin_dir("temperature_hot_ascii_continued");
  // The directory keeps its name because the .sup file lists its datasets by paths that begin with
  // ASCII_HotStart/.
  std::filesystem::copy(dir + "/ASCII_HotStart", cont + "/ASCII_HotStart");
  write_file(cont + "/basin.zbcards",
             basin_cards(5.0, "OUTPUT_FILE_TYPE BOTH\nINITIAL_CONDITION_FILE \"ASCII_HotStart/SingleHotStart.sup\""));
  auto part = run_zeb2d(cont, {"basin.zbcards"}, "", true);
  ASSERT_EQ(part.status, 0) << part.output;
  EXPECT_NE(read_file(cont + "/ZEB_DIAG.txt").find("Read Initial Temperatures: "), std::string::npos);
  const auto got = read_scalar(cont + "/basin_temp.h5", "Simulation/Temperature");
  ASSERT_FALSE(got.steps.empty());
  // The last output must be at 5 h, since it is compared with ref.steps[5] below.
  ASSERT_EQ(got.times.back(), 5.0);
  double d = 0.0;
  for (std::size_t i = 0; i < got.steps.back().size(); ++i)
    d = std::max(d, std::fabs(static_cast<double>(got.steps.back()[i]) - ref.steps[5][i]));
  std::printf("continued from ASCII at 5 h: largest temperature difference %.2e C\n", d);
  // A small tolerance replaces the exact comparison of the test above, as values passed through
  // decimal text may come back rounded.
  EXPECT_LT(d, 1.0e-4) << "the continued run differs by " << d << " C";
}

// The heat example: three measured temperatures spread over the basin, then
// the sun warms it to the root of the surface budget (Ta 25, Td 18, cloud
// 0.2, sun 250 W/m^2, calm), about 29.38 C.
TEST(TemperatureCase, BasinHeatExampleWarmsToItsEquilibrium) {
  const std::string dir = fresh_dir("basin_heat");
  zeb::test::copy_example_inputs("basin_heat", dir);
  auto r = run_zeb2d(dir, {"basin_heat.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;
  const auto temp = read_scalar(dir + "/basin_heat_temp.h5", "Simulation/Temperature");
  // 33 outputs make 32 intervals, which over 8 days is one every 6 h.
  ASSERT_EQ(temp.times.size(), 33u);
  // The measured cells hold their values at the start (full-grid cells 12,
  // 36 and 60), the rest lies between them.
  EXPECT_NEAR(temp.steps[0][11], 14.0f, 1e-3f);
  // Cell numbers count from 1 and the vector from 0, so cell 36 is at index 35.
  EXPECT_NEAR(temp.steps[0][35], 16.0f, 1e-3f);
  EXPECT_NEAR(temp.steps[0][59], 18.0f, 1e-3f);
  // Filling in between the measured cells must not overshoot them; the margin only absorbs
  // rounding.
  for (float v : temp.steps[0]) {
    EXPECT_GE(v, 14.0f - 1e-3f);
    EXPECT_LE(v, 18.0f + 1e-3f);
  }
  // At the root the net flux is zero, so the end state depends on neither the depth nor the
  // starting temperatures.
  const double root = zeb::test::equilibrium(25.0, 18.0, 0.2, 250.0, 0.0);
  double worst = 0.0;
  for (float v : temp.steps.back()) worst = std::max(worst, std::fabs(v - root));
  std::printf("basin_heat after 8 days: departure from the equilibrium %.4f C: %.3f C\n", root, worst);
  EXPECT_LT(worst, 0.05) << "measured " << temp.steps.back()[0] << " C, expected " << root << " C";
  // The basin mean rises towards it step by step.
  double before = 0.0;
  // Starting from 0 lets the first mean, at least about 14 C, pass. The 1e-4 margin allows for
  // rounding once the curve flattens near the equilibrium.
  for (const auto& step : temp.steps) {
    double mean = 0.0;
    for (float v : step) mean += v;
    mean /= static_cast<double>(step.size());
    EXPECT_GE(mean, before - 1e-4);
    before = mean;
  }
}

}  // namespace
