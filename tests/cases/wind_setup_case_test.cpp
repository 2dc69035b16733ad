// Whole runs under a wind curve: the closed basin of examples/basin_wind
// settles to the set-up slope of the momentum balance
//   g h d(eta)/dx = tau / rho_w,   tau / rho_w = 0.0012 Cd(10) 10^2 = 0.00019375 m^2/s^2
// in the Eulerian frame and, with the same slope, in the Lagrangian one (at
// rest the relative wind is the wind); the closed basin keeps its volume.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/column_fit.h"
#include "support/kova_series.h"
#include "support/run_program.h"

using zeb::test::fresh_dir;
using zeb::test::read_kova_step;
using zeb::test::run_zeb2d;

namespace fs = std::filesystem;

namespace {

constexpr int kNx = 20, kNy = 3;
constexpr double kDx = 500.0;

struct SetUpResult {
  double slope = 0.0;      // least-squares d(eta)/dx over the columns
  double mean_eta = 0.0;   // basin mean level [m] (volume change / area)
  double max_speed = 0.0;  // [m/s]
  double end_to_end = 0.0; // column 20 less column 1 [m]
};

SetUpResult run_basin(const std::string& name, const std::string& extra_card) {
  const std::string dir = fresh_dir(name);
  zeb::test::copy_example_inputs("basin_wind", dir);
  if (!extra_card.empty()) {
    // One card more, before the end of the parameters.
    std::ifstream in(dir + "/basin_wind.zbcards");
    std::string text, line;
    while (std::getline(in, line)) {
      if (line.rfind("END_PARAMETERS", 0) == 0) text += extra_card + "\n";
      text += line + "\n";
    }
    in.close();
    std::ofstream(dir + "/basin_wind.zbcards") << text;
  }
  const auto r = run_zeb2d(dir, {"basin_wind.zbcards"}, "", /*closed_stdin=*/true);
  EXPECT_EQ(r.status, 0) << r.output;
  SetUpResult res;
  const auto eta = read_kova_step(dir + "/basin_wind_wse.h5", "Simulation/Water_Elevation", 1);
  const auto vel = read_kova_step(dir + "/basin_wind_vel.h5", "Simulation/Current_Velocity", 2);
  if (eta.size() != static_cast<std::size_t>(kNx * kNy) || vel.size() != 2u * kNx * kNy) {
    ADD_FAILURE() << "unexpected dataset sizes " << eta.size() << " " << vel.size();
    return res;
  }
  // Column means against the column centres, fitted by least squares.
  std::vector<double> col(kNx, 0.0);
  for (int j = 0; j < kNy; ++j)
    for (int i = 0; i < kNx; ++i) col[i] += eta[j * kNx + i] / kNy;
  const auto fit = zeb::test::column_fit(col, kDx);
  res.slope = fit.slope;
  res.mean_eta = fit.mean;
  res.end_to_end = col[kNx - 1] - col[0];
  for (std::size_t k = 0; k + 1 < vel.size(); k += 2)
    res.max_speed = std::max(res.max_speed, std::hypot(double(vel[k]), double(vel[k + 1])));
  return res;
}

}  // namespace

TEST(WindSetUpCase, EulerianAndLagrangianFramesSettleToTheSetUpSlope) {
  const double expected = 0.00019375 / (9.81 * 5.0);  // 3.95e-6
  for (const std::string frame : {"", "WIND_REFERENCE_FRAME LAGRANGIAN"}) {
    const SetUpResult r = run_basin(frame.empty() ? "eulerian" : "lagrangian", frame);
    const char* name = frame.empty() ? "Eulerian" : "Lagrangian";
    EXPECT_NEAR(r.slope, expected, 0.001 * expected) << name;
    EXPECT_NEAR(r.mean_eta, 0.0, 1e-5) << name;  // the volume of the closed basin
    std::printf("%s: slope %.6g (expected %.6g, %+.3f %%), end to end %.5f m, max |u| %.3g m/s, mean level %.3g m\n",
                name, r.slope, expected, 100.0 * (r.slope - expected) / expected, r.end_to_end, r.max_speed,
                r.mean_eta);
  }
}

// The set-up balances the wind everywhere, the wall cells included, so the
// water comes to rest: no cell keeps a velocity the face fluxes do not see.
TEST(WindSetUpCase, WaterComesToRest) {
  for (const std::string frame : {"", "WIND_REFERENCE_FRAME LAGRANGIAN"}) {
    const SetUpResult r = run_basin(frame.empty() ? "eulerian_rest" : "lagrangian_rest", frame);
    EXPECT_LT(r.max_speed, 1e-4) << frame;
  }
}
