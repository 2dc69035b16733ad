// The sand estuary example runs end to end and shows what its README says:
// the mouth's concentration rises with flood and ebb and falls at slack
// water, the narrow mouth scours and the bed where the estuary widens
// rises, and the budget's cumulative % Error stays near 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "support/kova_series.h"
#include "support/run_program.h"

using zeb::test::fresh_dir;
using zeb::test::read_file;
using zeb::test::read_kova_series;
using zeb::test::run_zeb2d;

namespace fs = std::filesystem;

TEST(ExampleCases, EstuarySandScoursTheMouthAndClosesItsBudget) {
  const std::string dir = fresh_dir("estuary_sand");
  zeb::test::copy_example_inputs("estuary_sand", dir);
  const auto r = run_zeb2d(dir, {"estuary_sand.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output.substr(r.output.size() > 3000 ? r.output.size() - 3000 : 0);

  // Cells are numbered 40 (i - 1 + 40 (j - 1)) + 1 over 40 columns, 6 rows.
  auto at = [](int i, int j) { return static_cast<std::size_t>(40 * (j - 1) + i - 1); };
  // Concentration at the mouth (column 36, row 3), hourly: over the second
  // day it peaks and drops back near zero at least three times each.
  const auto conc = read_kova_series(dir + "/estuary_sand_sed.h5", "Simulation/Concentration", 1);
  ASSERT_EQ(conc.steps.size(), 49u);
  double top = 0.0;
  for (std::size_t t = 24; t < conc.steps.size(); ++t) top = std::max(top, static_cast<double>(conc.steps[t][at(36, 3)]));
  int rises = 0;
  bool high = false;
  for (std::size_t t = 24; t < conc.steps.size(); ++t) {
    const double c = conc.steps[t][at(36, 3)];
    if (!high && c > 0.5 * top) {
      high = true;
      ++rises;
    } else if (high && c < 0.1 * top) {
      high = false;
    }
  }
  std::printf("mouth concentration: largest %.4f kg/m^3 on the second day, %d rises\n", top, rises);
  EXPECT_GT(top, 0.0);
  EXPECT_GE(rises, 3) << "two rises (flood and ebb) per tide";

  // Bed change at the end: scour in the mouth's first columns, deposition in
  // the column where the estuary widens, on the channel rows 2 to 5.
  const auto morph = read_kova_series(dir + "/estuary_sand_morph.h5", "Simulation/Morphology_Change", 1);
  ASSERT_FALSE(morph.steps.empty());
  const auto& dz = morph.steps.back();
  double mouth = 0.0, wide = 0.0;
  for (int j = 2; j <= 5; ++j) {
    mouth += dz[at(35, j)] + dz[at(36, j)];
    wide += dz[at(34, j)];
  }
  std::printf("bed change: mouth columns 35-36 %.4f m, column 34 %.4f m (means)\n", mouth / 8.0, wide / 4.0);
  EXPECT_LT(mouth, 0.0) << "scour in the mouth";
  EXPECT_GT(wide, 0.0) << "deposition where the estuary widens";

  // The budget's last cumulative % Error.
  const std::string log = read_file(dir + "/ZEB_DIAG.txt");
  const std::size_t p = log.rfind("\n Cumulative    ");
  ASSERT_NE(p, std::string::npos);
  const std::string row = log.substr(p + 1, log.find('\n', p + 1) - p - 1);
  const double err = std::stod(row.substr(row.find_last_of(' ') + 1));
  std::printf("cumulative %% Error %.3e\n", err);
  EXPECT_LT(std::fabs(err), 0.01);
}

// The graded estuary: the river scours the channel cell at the inflow
// (column 1, row 3) and takes the fine sand first, so the mixing layer
// coarsens there (D50 up from 0.200 mm, the finest class's share down from a
// third); where the load settles a few cells downstream the layer turns
// finer.  The figures are the README's, as a 25-hour run gives them.
TEST(ExampleCases, GradedEstuarySortsTheBed) {
  const std::string dir = fresh_dir("graded");
  zeb::test::copy_example_inputs("estuary_sand", dir);
  const auto r = run_zeb2d(dir, {"graded.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output.substr(r.output.size() > 3000 ? r.output.size() - 3000 : 0);
  const std::size_t inflow = 40 * 2;  // column 1, row 3, in full-grid order
  const auto dz = read_kova_series(dir + "/graded_morph.h5", "Simulation/Morphology_Change", 1);
  const auto d50 = read_kova_series(dir + "/graded_bedcomp.h5", "Simulation/D50", 1);
  const auto fine = read_kova_series(dir + "/graded_bedcomp.h5", "Simulation/Fraction_01 (1)", 1);
  const auto mix = read_kova_series(dir + "/graded_bedcomp.h5", "Simulation/Thickness (1)", 1);
  ASSERT_EQ(d50.steps.size(), 26u);
  ASSERT_EQ(fine.steps.size(), 26u);
  ASSERT_FALSE(dz.steps.empty());
  ASSERT_FALSE(mix.steps.empty());
  const auto& last = dz.steps.back();
  const auto deepest = std::min_element(last.begin(), last.end(), [](float a, float b) {
    return (a < -998.0f ? 1e9f : a) < (b < -998.0f ? 1e9f : b);
  });
  double dmin = 1e9, tmin = 1e9, tmax = -1e9;
  for (std::size_t k = 0; k < d50.steps.back().size(); ++k) {
    const double d = d50.steps.back()[k], t = mix.steps.back()[k];
    if (d > -998.0) dmin = std::min(dmin, d);
    if (t > -998.0) tmin = std::min(tmin, t), tmax = std::max(tmax, t);
  }
  std::printf("scour %.4f m at cell %td; D50 there %.4f -> %.4f mm, Fraction_01 (1) %.4f -> %.4f; "
              "finest D50 %.4f mm; mixing layer %.4f to %.4f m\n",
              *deepest, deepest - last.begin() + 1, d50.steps.front()[inflow], d50.steps.back()[inflow],
              fine.steps.front()[inflow], fine.steps.back()[inflow], dmin, tmin, tmax);
  EXPECT_EQ(static_cast<std::size_t>(deepest - last.begin()), inflow) << "the deepest scour is at the inflow";
  EXPECT_NEAR(last[inflow], -0.16, 0.02);
  EXPECT_NEAR(d50.steps.front()[inflow], 0.200, 0.001);
  EXPECT_NEAR(d50.steps.back()[inflow], 0.22, 0.01);
  EXPECT_NEAR(fine.steps.front()[inflow], 1.0 / 3.0, 0.001);
  EXPECT_NEAR(fine.steps.back()[inflow], 0.29, 0.01);
  EXPECT_NEAR(dmin, 0.18, 0.005) << "the layer turns finer where the load settles";
  EXPECT_NEAR(0.5 * (tmin + tmax), 0.015, 0.002) << "mixing-layer thickness";
}
