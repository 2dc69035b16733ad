// The example examples/wave_setup_datasets: a closed channel over a plane
// slope, forced by the wave datasets of a saturated surf zone, settles to the
// momentum balance at rest,
//   g D d(eta)/dx = F,   D = d + eta,
// and to Bowen's set-up slope d(eta)/dx = -K dd/dx, K = 1 / (1 + 8 / (3 gamma^2)).
// Its KOVA file is checked against the formulas it was written from, and a
// file written here from them gives the same run.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "input/kova_fixtures.h"
#include "support/column_fit.h"
#include "support/kova_series.h"
#include "support/run_program.h"

using zeb::test::fresh_dir;
using zeb::test::KovaStep;
using zeb::test::read_kova_step;
using zeb::test::run_zeb2d;

namespace fs = std::filesystem;

namespace {

constexpr int kNx = 40, kNy = 3;
constexpr double kDx = 25.0;         // [m]
constexpr double kSlope = 0.002;     // dd/dx
constexpr double kGamma = 0.78;      // breaker index H / D
constexpr double kG = 9.81;
const double kK = 1.0 / (1.0 + 8.0 / (3.0 * kGamma * kGamma));  // 0.18577

// Still-water depth of column i (1-based) as the grid file rounds it, and the
// mean over the columns.
double depth(int i) { return std::round((1.0 + kSlope * (i - 0.5) * kDx) * 1000.0) / 1000.0; }
double mean_depth() {
  double s = 0.0;
  for (int i = 1; i <= kNx; ++i) s += depth(i);
  return s / kNx;
}
// Bowen's set-up state: eta = -K (d - mean d), the closed channel keeping
// its volume; D its total depth.
double total_depth(int i) { return depth(i) - kK * (depth(i) - mean_depth()); }
double forcing(int i) { return -0.375 * kG * kGamma * kGamma * total_depth(i) * (1.0 - kK) * kSlope; }

// The five datasets of the example, one record at time 0 (hours).
void write_waves(const std::string& file) {
  KovaStep h{0.0, {}}, t{0.0, {}}, d{0.0, {}}, e{0.0, {}}, f{0.0, {}};
  for (int j = 1; j <= kNy; ++j)
    for (int i = 1; i <= kNx; ++i) {
      h.values.push_back(static_cast<float>(kGamma * total_depth(i)));
      t.values.push_back(8.0f);
      d.values.push_back(180.0f);
      e.values.push_back(-0.01f);
      f.values.push_back(static_cast<float>(forcing(i)));
      f.values.push_back(0.0f);
    }
  zeb::test::write_kova_dataset(file, true, "Waves/Height", 1, {h});
  zeb::test::write_kova_dataset(file, false, "Waves/Period", 1, {t});
  zeb::test::write_kova_dataset(file, false, "Waves/Direction", 1, {d});
  zeb::test::write_kova_dataset(file, false, "Waves/Dissipation", 1, {e});
  zeb::test::write_kova_dataset(file, false, "Waves/Forcing", 2, {f});
}

std::string example_dir() { return std::string(ZEB_SOURCE_DIR) + "/examples/wave_setup_datasets"; }

struct Balance {
  double worst_local = 0.0;  // largest |g D deta/dx / F - 1| over the inner columns
  double slope = 0.0;        // least-squares d(eta)/dx
  double mean_eta = 0.0;
  double max_speed = 0.0;
};

Balance run_example(const std::string& name, bool own_file) {
  const std::string dir = fresh_dir(name);
  zeb::test::copy_example_inputs("wave_setup_datasets", dir);
  if (own_file) write_waves(dir + "/waves.h5");
  const auto r = run_zeb2d(dir, {"wave_setup.zbcards"}, "", /*closed_stdin=*/true);
  EXPECT_EQ(r.status, 0) << r.output;
  Balance b;
  const auto eta = read_kova_step(dir + "/wave_setup_wse.h5", "Simulation/Water_Elevation", 1);
  const auto vel = read_kova_step(dir + "/wave_setup_vel.h5", "Simulation/Current_Velocity", 2);
  if (eta.size() != static_cast<std::size_t>(kNx * kNy) || vel.size() != 2u * kNx * kNy) {
    ADD_FAILURE() << "unexpected dataset sizes " << eta.size() << " " << vel.size();
    return b;
  }
  std::vector<double> col(kNx, 0.0);
  for (int j = 0; j < kNy; ++j)
    for (int i = 0; i < kNx; ++i) col[i] += eta[j * kNx + i] / kNy;
  const auto fit = zeb::test::column_fit(col, kDx);
  b.slope = fit.slope;
  b.mean_eta = fit.mean;
  for (int i = 2; i < kNx; ++i) {  // columns 2 .. 39, central differences
    const double deta = (col[i] - col[i - 2]) / (2.0 * kDx);
    const double D = depth(i) + col[i - 1];
    b.worst_local = std::max(b.worst_local, std::fabs(kG * D * deta / forcing(i) - 1.0));
  }
  for (std::size_t k = 0; k + 1 < vel.size(); k += 2)
    b.max_speed = std::max(b.max_speed, std::hypot(double(vel[k]), double(vel[k + 1])));
  return b;
}

}  // namespace

// The committed file holds the formulas' values (read back independently).
TEST(WaveSetupExample, CommittedDatasetsHoldTheSaturatedSurfForcing) {
  const std::string file = example_dir() + "/waves.h5";
  const auto f = read_kova_step(file, "Waves/Forcing", 2, 1);
  const auto h = read_kova_step(file, "Waves/Height", 1, 1);
  ASSERT_EQ(f.size(), 2u * kNx * kNy);
  ASSERT_EQ(h.size(), static_cast<std::size_t>(kNx * kNy));
  for (int j = 1; j <= kNy; ++j)
    for (int i = 1; i <= kNx; ++i) {
      const std::size_t id = static_cast<std::size_t>((j - 1) * kNx + i - 1);
      EXPECT_NEAR(f[2 * id], forcing(i), 1e-6 * std::fabs(forcing(i))) << "column " << i;
      EXPECT_EQ(f[2 * id + 1], 0.0f);
      EXPECT_NEAR(h[id], kGamma * total_depth(i), 1e-6) << "column " << i;
    }
}

TEST(WaveSetupExample, ChannelSettlesToBowensSetUp) {
  for (const bool own : {false, true}) {
    const Balance b = run_example(own ? "wave_setup_own" : "wave_setup", own);
    const double expected = -kK * kSlope;
    std::printf("%s file: slope %.6g (Bowen %.6g, %+.3f %%), worst local balance %.3f %%, mean level %.3g m, "
                "max |u| %.3g m/s\n",
                own ? "written" : "committed", b.slope, expected, 100.0 * (b.slope / expected - 1.0),
                100.0 * b.worst_local, b.mean_eta, b.max_speed);
    EXPECT_LT(b.worst_local, 0.01) << "g D deta/dx against F, worst column";
    EXPECT_NEAR(b.slope, expected, 0.01 * std::fabs(expected)) << "measured " << b.slope << " expected " << expected;
    EXPECT_NEAR(b.mean_eta, 0.0, 1e-4);
    EXPECT_LT(b.max_speed, 1e-3);
  }
}
