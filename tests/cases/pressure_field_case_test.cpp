// Whole runs under a gridded pressure field from a single wind-and-pressure
// file.  A still, closed basin balances the pressure force by its surface
// slope,
//   g d(eta)/dx = -(1/rho_w) dp/dx
// so a uniform gradient G tilts it by -G / (rho_w g) (-9.945e-7 for 0.01 Pa/m)
// and a stationary low of depth dp lifts the water dp / (rho_w g) above its
// far field (0.9945 cm for 100 Pa: the inverse barometer).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/column_fit.h"
#include "support/kova_series.h"
#include "support/run_program.h"

using zeb::test::fresh_dir;
using zeb::test::read_kova_step;
using zeb::test::run_zeb2d;
using zeb::test::write_file;

namespace {

constexpr double kRho = 1025.0, kG = 9.81, kAmb = 101325.0, kDx = 500.0, kDepth = 5.0;
constexpr int kNy = 3;

std::string cart_text(int nx) {
  std::string s = "GRID_VERSION 1.0\nGRID_TYPE REGULAR\nGRID_ANGLE 0.0\nGRID_ORIGIN_X 0.0\nGRID_ORIGIN_Y 0.0\n";
  s += "GRID_NUMBER_CELLS_X " + std::to_string(nx) + "\nGRID_NUMBER_CELLS_Y " + std::to_string(kNy) + "\n";
  s += "GRID_RESOLUTION_X_BEGIN\n";
  for (int i = 0; i < nx; ++i) s += "500.0\n";
  s += "GRID_RESOLUTION_X_END\nGRID_RESOLUTION_Y_BEGIN\n500.0\n500.0\n500.0\nGRID_RESOLUTION_Y_END\nGRID_DEPTHS_BEGIN\n";
  for (int i = 0; i < nx * kNy; ++i) s += "5.000\n";
  s += "GRID_DEPTHS_END\n";
  return s;
}

// A closed basin of nx x 3 cells of 500 m, 5 m deep, under one pressure
// record p(x) on a field grid of 2 rows and ncol columns from x = -250 m
// every dxf metres; calm wind.  Returns the column means of the last water level.
std::vector<double> run_basin(const std::string& name, int nx, int ncol, double dxf,
                              const std::function<double(double)>& p, int smoothing, std::string* where = nullptr) {
  const std::string dir = fresh_dir(name);
  if (where) *where = dir;
  write_file(dir + "/basin.cart", cart_text(nx));
  std::string storm;
  char buf[96];
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= ncol; ++j) {
      std::snprintf(buf, sizeof buf, "0.0 0.0 %.4f\n", p(-250.0 + (j - 1) * dxf));
      storm += buf;
    }
  write_file(dir + "/storm.txt", storm);
  std::snprintf(buf, sizeof buf, "WIND_PRESSURE_GRID_PARAM 2 %d 2000.0 -250.0 3000.0 %.1f\n", ncol, dxf);
  const std::string cards = std::string("ZEB_VERSION 5.2\nGRID_FILE \"basin.cart\"\nHYDRO_TIMESTEP 300.0 sec\n") +
                            "STARTING_DATE_TIME 2020-01-01 00:00:00 UTC\nDURATION_RUN 36.0 hrs\n"
                            "DURATION_RAMP 0.125 days\nSOLUTION_SCHEME IMPLICIT\nNUM_THREADS 1\n"
                            "MANNINGS_N_CONSTANT 0.02\nWIND_PRESSURE_SINGLE_FILE \"storm.txt\"\n" +
                            buf + "WIND_PRESSURE_TIME_INCREMENT 1.0 hrs\n" +
                            "ATM_PRES_SPATIAL_SMOOTH_ITER " + std::to_string(smoothing) + "\n" +
                            "TIME_LIST_1 1 0.0 36.0 6.0\nWSE_OUT_TIMES_LIST 1\nWIND_OUT_TIMES_LIST 1\n"
                            "ATM_PRES_OUTPUT ON\nATM_PRES_GRAD_OUTPUT ON\nEND_PARAMETERS\n";
  write_file(dir + "/basin.zbcards", cards);
  const auto r = run_zeb2d(dir, {"basin.zbcards"}, "", /*closed_stdin=*/true);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("End of Meteorologic Single File Reached"), std::string::npos);
  const auto eta = read_kova_step(dir + "/basin_wse.h5", "Simulation/Water_Elevation");
  const auto pres = read_kova_step(dir + "/basin_met.h5", "Simulation/Atm_Pressure");
  std::vector<double> col(nx, 0.0);
  if (eta.size() != static_cast<std::size_t>(nx * kNy) || pres.size() != eta.size()) {
    ADD_FAILURE() << "unexpected dataset sizes " << eta.size() << " " << pres.size();
    return col;
  }
  for (int j = 0; j < kNy; ++j)
    for (int i = 0; i < nx; ++i) {
      col[i] += eta[j * nx + i] / kNy;
      // The pressure output is the field at the cell centres.
      EXPECT_NEAR(pres[j * nx + i], p((i + 0.5) * kDx), 0.02) << i;
    }
  return col;
}

}  // namespace

TEST(PressureFieldCase, UniformGradientTiltsTheBasin) {
  const double g = 0.01;  // [Pa/m]
  const int nx = 20;
  std::string dir;
  const auto col = run_basin("slope", nx, 2, 12000.0, [&](double x) { return kAmb - 100.0 + g * x; }, 5, &dir);
  // The gradient datasets: G and 0 on every cell, unchanged by the smoothing.
  const auto gx = read_kova_step(dir + "/basin_met.h5", "Simulation/Atm_Pressure_GradX");
  const auto gy = read_kova_step(dir + "/basin_met.h5", "Simulation/Atm_Pressure_GradY");
  ASSERT_EQ(gx.size(), static_cast<std::size_t>(nx * kNy));
  ASSERT_EQ(gy.size(), gx.size());
  for (std::size_t k = 0; k < gx.size(); ++k) {
    EXPECT_NEAR(gx[k], g, 2e-5) << k;
    EXPECT_NEAR(gy[k], 0.0, 2e-5) << k;
  }
  const auto [slope, mean] = zeb::test::column_fit(col, kDx);
  const double expected = -g / (kRho * kG);
  std::printf("uniform gradient: slope %.6g (expected %.6g, %+.3f %%), mean level %.3g m\n", slope, expected,
              100.0 * (slope - expected) / expected, mean);
  EXPECT_NEAR(slope, expected, 0.002 * std::fabs(expected));
  EXPECT_NEAR(mean, 0.0, 1e-5);  // the closed basin keeps its volume
}

TEST(PressureFieldCase, StationaryLowLiftsTheWaterByTheInverseBarometer) {
  // 41 columns; the low's centre on column 21, a cone of 2500 m radius;
  // field points on every column centre.
  const int nx = 41;
  const double xc = 20.5 * kDx, depth = 100.0, radius = 2500.0;
  auto p = [&](double x) { return kAmb - depth * std::max(0.0, 1.0 - std::fabs(x - xc) / radius); };
  const auto col = run_basin("barometer", nx, nx + 2, kDx, p, 0);
  double far = 0.0;
  for (int i : {0, 1, 2, 3, nx - 4, nx - 3, nx - 2, nx - 1}) far += col[i] / 8.0;
  const double lift = col[20] - far;
  const double expected = depth / (kRho * kG);  // 0.009945 m
  std::printf("stationary low: lift %.6g m above the far field (expected %.6g, %+.3f %%)\n", lift, expected,
              100.0 * (lift - expected) / expected);
  EXPECT_NEAR(lift, expected, 0.01 * expected);
}

// The bundled storm example: the low crosses the basin and lifts the water
// under it, the wind piles it against the east shore; the figures of the
// README (9.4 cm above the mean under the low at 12 h, the highest level
// 15.6 cm, the levels spread over 20 cm).  The wind file runs past the end of
// the run, so no end-of-file warning; a second run reads the interpolation cache.
TEST(PressureFieldCase, StormExampleLowCrossesTheBasin) {
  namespace fs = std::filesystem;
  const std::string dir = fresh_dir("basin_storm");
  zeb::test::copy_example_inputs("basin_storm", dir);
  auto r = run_zeb2d(dir, {"basin_storm.zbcards"}, "", /*closed_stdin=*/true);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("Calculating wind-to-flow interpolation coefficients"), std::string::npos);
  EXPECT_EQ(zeb::test::read_lines(dir + "/wind_grid.xyz").size(), 77u);
  // At 12 h the low's centre stands over cell (20, 10) of 40 x 20 (x = 10 km, y = 5 km).
  const int nx = 40, ny = 20;
  const auto pres = read_kova_step(dir + "/basin_storm_met.h5", "Simulation/Atm_Pressure", 1, 13);
  const auto eta = read_kova_step(dir + "/basin_storm_wse.h5", "Simulation/Water_Elevation", 1, 13);
  ASSERT_EQ(pres.size(), static_cast<std::size_t>(nx * ny));
  ASSERT_EQ(eta.size(), pres.size());
  const int centre = 9 * nx + 19;
  double mean = 0.0;
  for (float e : eta) mean += e / eta.size();
  const double dip = kAmb - pres[centre];
  std::printf("storm at 12 h: pressure dip %.1f Pa, water %.4f m above the basin mean (inverse barometer %.4f m)\n",
              dip, eta[centre] - mean, dip / (kRho * kG));
  EXPECT_GT(dip, 1500.0);
  EXPECT_GT(eta[centre] - mean, 0.3 * dip / (kRho * kG));
  EXPECT_NEAR(eta[centre] - mean, 0.094, 0.003) << "rise under the low at 12 h";
  const auto levels = zeb::test::read_kova_series(dir + "/basin_storm_wse.h5", "Simulation/Water_Elevation", 1);
  ASSERT_EQ(levels.steps.size(), 25u);
  double peak = -1e9, spread = 0.0;
  for (const auto& s : levels.steps) {
    const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
    peak = std::max(peak, static_cast<double>(*hi));
    spread = std::max(spread, static_cast<double>(*hi - *lo));
  }
  EXPECT_NEAR(peak, 0.156, 0.003) << "highest level over the run";
  EXPECT_NEAR(spread, 0.20, 0.005) << "largest spread of the levels at one time";
  EXPECT_EQ(r.output.find("End of Meteorologic Single File Reached"), std::string::npos);
  EXPECT_EQ(zeb::test::read_kova_step(dir + "/basin_storm_met.h5", "Simulation/Wind_Magnitude", 1).size(),
            static_cast<std::size_t>(nx * ny));
  EXPECT_EQ(zeb::test::read_kova_step(dir + "/basin_storm_vel.h5", "Simulation/Current_Velocity", 2).size(),
            static_cast<std::size_t>(2 * nx * ny));
  r = run_zeb2d(dir, {"basin_storm.zbcards"}, "", /*closed_stdin=*/true);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("Reading wind-to-flow interpolation coefficients"), std::string::npos);
  EXPECT_EQ(r.output.find("Calculating wind-to-flow interpolation coefficients"), std::string::npos);
}
