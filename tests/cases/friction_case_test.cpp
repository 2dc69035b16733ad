// The basin example run by zeb2d with its bottom roughness from a constant, a
// text dataset and a KOVA dataset: each is read and shown in the friction
// block of the log; inputs that cannot be used stop the run.  The friction
// output of a flume in uniform flow: every switch writes its dataset at the
// listed times, with the values of the friction laws evaluated here from the
// depth and current the same run writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "cases/sediment_logs.h"
#include "input/kova_fixtures.h"
#include "support/kova_series.h"
#include "support/run_program.h"

using zeb::test::find_line;
using zeb::test::fresh_dir;
using zeb::test::read_file;
using zeb::test::read_lines;
using zeb::test::run_zeb2d;
using zeb::test::write_file;

namespace fs = std::filesystem;

namespace {

constexpr int kFullCells = 60;  // 10 x 6

// The basin case with the friction cards put before END_PARAMETERS.
std::string basin_with(const std::string& name, const std::vector<std::string>& cards) {
  const std::string dir = fresh_dir(name);
  const std::string src = std::string(ZEB_SOURCE_DIR) + "/examples/basin/";
  fs::copy(src + "basin.cart", dir + "/basin.cart");
  std::string text = read_file(src + "basin.zbcards");
  std::string extra;
  for (const auto& c : cards) extra += c + "\n";
  text.replace(text.find("END_PARAMETERS"), 0, extra);
  text.replace(text.find("DURATION_RUN          24.0"), 26, "DURATION_RUN          1.0 ");
  write_file(dir + "/basin.zbcards", text);
  return dir;
}

std::string manning_text() {
  std::string s = std::to_string(kFullCells) + " 1\n";
  for (int i = 0; i < kFullCells; ++i) s += "0.025\n";
  return s;
}

// The friction block of the log, from its heading to the next blank line.
std::vector<std::string> friction_block(const std::string& dir) {
  const auto log = read_lines(dir + "/ZEB_DIAG.txt");
  std::vector<std::string> out;
  int at = find_line(log, "   Bottom and Wall Friction");
  if (at < 0) return out;
  for (int k = at; k < static_cast<int>(log.size()) && !log[k].empty(); ++k) out.push_back(log[k]);
  return out;
}

}  // namespace

TEST(FrictionCase, RoughnessInputsReadAndShown) {
  struct Case {
    std::string name;
    std::vector<std::string> cards;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"constant", {"MANNINGS_N_CONSTANT 0.025"}, {"     Constant Mannings N:                          0.025"}},
      {"text", {"MANNINGS_N_DATASET \"bay_n.TXT\""},
       {"     Mannings N File:                              bay_n.TXT",
        "     Mannings N Path:                              ASCII_Input"}},
      {"kova", {"MANNINGS_N_DATASET \"bay_n.h5\" \"Datasets/Mannings N\""},
       {"     Mannings N File:                              bay_n.h5",
        "     Mannings N Path:                              Datasets/Mannings N"}},
  };
  for (const auto& c : cases) {
    const std::string dir = basin_with("fric_" + c.name, c.cards);
    write_file(dir + "/bay_n.TXT", manning_text());
    zeb::test::write_kova_dataset(dir + "/bay_n.h5", true, "Datasets/Mannings N", 1,
                                  {{0.0, std::vector<float>(kFullCells, 0.025f)}});
    const auto r = run_zeb2d(dir, {"basin.zbcards"}, "", true);
    ASSERT_EQ(r.status, 0) << c.name << "\n" << r.output;
    const auto block = friction_block(dir);
    ASSERT_GE(block.size(), 3u) << c.name;
    for (std::size_t k = 0; k < c.shown.size(); ++k) EXPECT_EQ(block[k + 1], c.shown[k]) << c.name;
  }
}

TEST(FrictionCase, UnusableInputsStopTheRun) {
  struct Case {
    std::string name, card, message;
  };
  const Case cases[] = {
      {"dat", "MANNINGS_N_DATASET \"bay_n.dat\"", "Unsupported roughness dataset file: "},
      {"linear", "BOTTOM_ROUGHNESS_METHOD LINEAR_FRICTION_COEFFICIENT",
       "ERROR: Linear bottom friction must be spatially constant"},
      {"method", "BED_FRICTION_COEF 7", "ERROR: Invalid bottom roughness method: 7"},
  };
  for (const auto& c : cases) {
    const std::string dir = basin_with("fric_bad_" + c.name, {c.card});
    write_file(dir + "/bay_n.dat", manning_text());
    const auto r = run_zeb2d(dir, {"basin.zbcards"}, "", true);
    zeb::test::expect_stopped_with(dir, r, c.message, c.name);
  }
}

namespace {

// A flume of 20 cells of 50 m in three rows whose slope carries 2 m of water
// at 1 m/s where the drag coefficient is 0.0025 (Manning's n = 0.017923 at
// that depth); 60 m^3/s enter in the west, the level is held in the east.
std::string flume_run(const std::string& name, const std::string& cards) {
  const std::string dir = fresh_dir(name);
  const int nx = 20;
  const double dx = 50.0, slope = 0.0025 / (9.81 * 2.0);
  zeb::test::write_flume(dir, nx, dx, 1.0, slope);
  const double zeast = -(1.0 + slope * nx * dx);
  write_file(dir + "/flume.zbcards",
             "ZEB_VERSION 5.2\nGRID_FILE \"flume.cart\"\nHYDRO_TIMESTEP 60.0 sec\n"
             "STARTING_DATE_TIME 2020-01-01 00:00:00 UTC\nDURATION_RUN 2.0 hrs\nDURATION_RAMP 0.25 hrs\n"
             "SOLUTION_SCHEME IMPLICIT\nNUM_THREADS 1\nWATER_DENSITY 1000.0\nUSE_MIXING_TERMS OFF\n"
             "USE_WALL_FRICTION_TERMS OFF\n"
             "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING \"flume.bid\" 1\n  FLUX_BEGIN\n"
             "    FLUX_VALUE 60.0 m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n"
             "BOUNDARY_BEGIN\n  NAME Sea\n  CELLSTRING \"flume.bid\" 2\n"
             "  WSE_BEGIN\n    WSE_VALUE " + std::to_string(zeast + 2.0) + " m\n  WSE_END\nBOUNDARY_END\n"
             "TIME_LIST_1 1 0.0 2.0 0.5\nTIME_LIST_2 1 1.0 2.0 0.5\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n"
             "TOTAL_WATER_DEPTH_OUTPUT ON\n" + cards + "END_PARAMETERS\n");
  const auto r = run_zeb2d(dir, {"flume.zbcards"}, "", true);
  EXPECT_EQ(r.status, 0) << r.output;
  return dir;
}

// The depth and current speed of every cell at the written times.
struct Flow {
  zeb::test::KovaSeries h, u;
};
Flow written_flow(const std::string& dir) {
  return {zeb::test::read_kova_series(dir + "/flume_wse.h5", "Simulation/Total_Water_Depth"),
          zeb::test::read_kova_series(dir + "/flume_vel.h5", "Simulation/Current_Magnitude")};
}

// Checks one dataset against law(h, U) at each of its times, to a relative
// tol; returns the largest relative difference.  The model's Manning law
// takes h^0.3333 for h^(1/3): 2.3e-5 of cd at 2 m, four times that in the
// roughness exp(-1 - 0.4 / sqrt(cd)).
template <class Law>
double check_law(const std::string& file, const std::string& name, const Flow& f, const std::vector<double>& times,
                 Law law, double tol = 5e-5) {
  const auto s = zeb::test::read_kova_series(file, "Simulation/" + name);
  EXPECT_EQ(s.times, times) << name;
  double worst = 0.0;
  for (std::size_t k = 0; k < s.times.size(); ++k) {
    const auto* h = zeb::test::step_at(f.h, s.times[k]);
    const auto* u = zeb::test::step_at(f.u, s.times[k]);
    if (h == nullptr || u == nullptr) {
      ADD_FAILURE() << name << ": no depth or current at " << s.times[k] << " h";
      continue;
    }
    for (std::size_t c = 0; c < s.steps[k].size(); ++c) {
      const double want = law((*h)[c], (*u)[c]);
      const double rel = std::fabs(s.steps[k][c] - want) / std::max(std::fabs(want), 1e-30);
      worst = std::max(worst, rel);
      EXPECT_LE(rel, tol) << name << " at " << s.times[k] << " h, cell " << c + 1 << ": measured " << s.steps[k][c]
                           << ", expected " << want << " (h " << (*h)[c] << " m, U " << (*u)[c] << " m/s)";
    }
  }
  return worst;
}

}  // namespace

// Manning's n constant: the friction group's own list (1 to 2 h by 0.5 h)
// writes into the friction file: the mean bed stress tau = rho g n^2 U^2 / h^(1/3),
// the normalised apparent roughness and normalised roughness, both
// exp(-1 - 0.4 / sqrt(cd)) with cd = g n^2 / h^(1/3) (no waves: the apparent
// roughness is the bed's), the total roughness height 30 z0 = 30 h times that,
// and n itself; the bedform heights exist with the dynamic method only.
TEST(FrictionCase, FrictionGroupWritesTheFrictionLawsOfTheWrittenFlow) {
  const double n = 0.017923, rho = 1000.0, g = 9.81;
  const std::string dir = flume_run("fric_out_manning",
                                    "MANNINGS_N_CONSTANT 0.017923\nFRIC_OUT_TIMES_LIST 2\nMEAN_BED_SHEAR_STRESS_OUTPUT ON\n"
                                    "NORMALIZED_APPARENT_ROUGHNESS_OUTPUT ON\nNORMALIZED_ROUGHNESS_OUTPUT ON\n");
  const Flow f = written_flow(dir);
  ASSERT_EQ(f.h.times.size(), 5u);
  const std::vector<double> times = {1.0, 1.5, 2.0};
  const std::string file = dir + "/flume_fric.h5";
  auto cd = [&](double h) { return g * n * n / std::cbrt(h); };
  auto z_over_h = [&](double h) { return std::exp(-1.0 - 0.4 / std::sqrt(cd(h))); };
  const double tau = check_law(file, "Bed_Shear_Stress_Mean", f, times,
                               [&](double h, double u) { return rho * cd(h) * u * u; });
  const double app =
      check_law(file, "Norm_App_Rough", f, times, [&](double h, double) { return z_over_h(h); }, 2e-4);
  const double nr = check_law(file, "Norm_Rough", f, times, [&](double h, double) { return z_over_h(h); }, 2e-4);
  const double ks = check_law(
      file, "Roughness_Height_Total", f, times, [&](double h, double) { return 30.0 * h * z_over_h(h); }, 2e-4);
  const double man = check_law(file, "Mannings_Coefficient", f, times, [&](double, double) { return n; });
  std::cout << "largest relative differences: bed stress " << tau << ", apparent roughness " << app
            << ", normalised roughness " << nr << ", roughness height " << ks << ", Manning " << man << "\n";
  // The flow is the uniform one: 2 m deep at 1 m/s, 2.5 Pa on the bed.
  const auto* h = zeb::test::step_at(f.h, 2.0);
  const auto* u = zeb::test::step_at(f.u, 2.0);
  ASSERT_TRUE(h != nullptr && u != nullptr);
  EXPECT_NEAR((*h)[10], 2.0, 0.02);
  EXPECT_NEAR((*u)[10], 1.0, 0.01);
  for (const char* name : {"Roughness_Height_Ripple", "Roughness_Height_Megaripple", "Roughness_Height_Dune",
                           "Roughness_Height_Grain", "Roughness_Height_Transport_Current"})
    EXPECT_FALSE(zeb::test::has_kova_dataset(file, std::string("Simulation/") + name)) << name;
  EXPECT_FALSE(zeb::test::has_kova_dataset(dir + "/flume_vel.h5", "Simulation/Bed_Shear_Stress_Mean"));
}

// The dynamic method (z0 = 1e-5 m until a bedform predictor sets it) with
// only the mean bed stress asked for and no friction list: the group follows
// the current's list into the current's file, and writes the roughness
// heights and Manning's n with it; the stress is rho cd U^2 with the
// log-law drag cd = (0.4 / (ln(h / z0) - 1))^2, n = sqrt(cd h^(1/3) / g).
TEST(FrictionCase, WithoutItsOwnListTheFrictionGroupFollowsTheCurrent) {
  const double z0 = 1.0e-5, rho = 1000.0, g = 9.81;
  const std::string dir = flume_run("fric_out_dynamic", "MEAN_BED_SHEAR_STRESS_OUTPUT ON\n");
  const Flow f = written_flow(dir);
  const std::vector<double> times = {0.0, 0.5, 1.0, 1.5, 2.0};
  const std::string file = dir + "/flume_vel.h5";
  auto cd = [&](double h) {
    const double a = 0.4 / (std::log(h / z0) - 1.0);
    return a * a;
  };
  check_law(file, "Bed_Shear_Stress_Mean", f, times, [&](double h, double u) { return rho * cd(h) * u * u; });
  check_law(file, "Mannings_Coefficient", f, times,
            [&](double h, double) { return std::sqrt(cd(h) * std::cbrt(h) / g); });
  check_law(file, "Roughness_Height_Total", f, times, [&](double, double) { return 30.0 * z0; });
  for (const char* name : {"Roughness_Height_Ripple", "Roughness_Height_Megaripple", "Roughness_Height_Dune",
                           "Roughness_Height_Grain", "Roughness_Height_Transport_Current"})
    EXPECT_EQ(zeb::test::read_kova_series(file, std::string("Simulation/") + name).times, times) << name;
  EXPECT_FALSE(zeb::test::has_kova_dataset(file, "Simulation/Norm_App_Rough"));
  EXPECT_FALSE(zeb::test::has_kova_dataset(file, "Simulation/Norm_Rough"));
  EXPECT_FALSE(fs::exists(dir + "/flume_fric.h5"));
}
