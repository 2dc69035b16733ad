// Salinity and temperature of an explicit run started from measured points
// (tests/cases/explicit_scatter_start): a closed basin of 12 by 4 cells of
// 100 m, on a Cartesian grid and on a telescoping one whose columns 5-8 are
// split into 50 m cells.  Every cell of the west column is measured at
// 10 ppt and of the east column at 30 ppt: the walls pass nothing, so the
// field that solves the Laplace equation between them is the straight line
//   S(x) = 10 + 20 (x - 50) / 1100,
// on either grid (across a change of refinement the face weights over the
// centre distance along x keep a field linear in x free of divergence).  The
// three temperature points all read 14 C: the spread field is 14 everywhere,
// and the explicit solver, which carries no temperature step, keeps it.  A
// wind of 10 m/s from the west then stirs the basin for two hours: the salt
// moves, its total S (eta - zb) A, summed from the output files, stays, and
// no cell leaves the range of the measurements.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/kova_series.h"
#include "support/run_program.h"

namespace fs = std::filesystem;
using zeb::test::read_kova_series;
using zeb::test::run_zeb2d;

namespace {

// A cell in full-grid order: centre x, side and bed depth [m].
struct Cell {
  double x, size, depth;
};

// The Cartesian basin: 100 m cells, the depth 1 m in the south row and
// 0.5 m more in each row to the north.
std::vector<Cell> cartesian_cells() {
  std::vector<Cell> c;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 12; ++i) c.push_back({(i + 0.5) * 100.0, 100.0, 1.0 + 0.5 * j});
  return c;
}

// The records of the telescoping file: id x y dx dy, eight neighbours, depth.
std::vector<Cell> telescoping_cells(const std::string& file) {
  std::vector<Cell> c;
  const auto lines = zeb::test::read_lines(file);
  for (std::size_t k = 2; k < lines.size(); ++k) {
    if (lines[k].empty()) continue;
    std::istringstream in(lines[k]);
    double id, x, y, dx, dy, nb, depth;
    in >> id >> x >> y >> dx >> dy;
    for (int s = 0; s < 8; ++s) in >> nb;
    in >> depth;
    c.push_back({x, dx, depth});
  }
  return c;
}

struct Case {
  const char* cards;
  bool tel;
};

class ExplicitScatterStart : public ::testing::TestWithParam<Case> {};

TEST_P(ExplicitScatterStart, FillsTheLaplaceFieldKeepsTheTemperatureAndMovesTheSalt) {
  const Case& c = GetParam();
  const std::string name = c.tel ? "telescoping" : "cartesian";
  const std::string dir = zeb::test::fresh_dir(name);
  for (const auto& f : fs::directory_iterator(std::string(ZEB_SOURCE_DIR) + "/tests/cases/explicit_scatter_start"))
    fs::copy(f.path(), dir);
  fs::copy(std::string(ZEB_SOURCE_DIR) + "/examples/basin_heat/basin_heat_params.h5", dir);
  const auto r = run_zeb2d(dir, {c.cards}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;

  const std::vector<Cell> cells = c.tel ? telescoping_cells(dir + "/basin.tel") : cartesian_cells();
  ASSERT_EQ(cells.size(), c.tel ? 96u : 48u);
  const std::string stem = dir + "/" + std::string(c.cards).substr(0, std::string(c.cards).find('.'));
  const auto sal = read_kova_series(stem + "_salt.h5", "Simulation/Salinity");
  const auto temp = read_kova_series(stem + "_temp.h5", "Simulation/Temperature");
  const auto wse = read_kova_series(stem + "_wse.h5", "Simulation/Water_Elevation");
  ASSERT_EQ(sal.steps.size(), 5u);
  ASSERT_EQ(temp.steps.size(), 5u);
  ASSERT_EQ(wse.steps.size(), 5u);
  for (const auto* s : {&sal, &temp, &wse})
    for (const auto& v : s->steps) ASSERT_EQ(v.size(), cells.size());

  // The start: the measured columns held, the straight line between them.
  double line = 0.0, held = 0.0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const double s = sal.steps[0][i];
    line = std::max(line, std::fabs(s - (10.0 + 20.0 * (cells[i].x - 50.0) / 1100.0)));
    if (cells[i].x == 50.0) held = std::max(held, std::fabs(s - 10.0));
    if (cells[i].x == 1150.0) held = std::max(held, std::fabs(s - 30.0));
  }
  // The temperature: 14 C in every cell of every output.
  double tdev = 0.0;
  for (const auto& step : temp.steps)
    for (float t : step) tdev = std::max(tdev, std::fabs(t - 14.0));
  // The salt of every output, its largest change and its range.
  std::vector<double> salt;
  double moved = 0.0, lo = 1e30, hi = -1e30;
  for (std::size_t k = 0; k < sal.steps.size(); ++k) {
    double total = 0.0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const double s = sal.steps[k][i];
      total += s * (wse.steps[k][i] + cells[i].depth) * cells[i].size * cells[i].size;
      moved = std::max(moved, std::fabs(s - sal.steps[0][i]));
      lo = std::min(lo, s);
      hi = std::max(hi, s);
    }
    salt.push_back(total);
  }
  double drift = 0.0;
  for (double t : salt) drift = std::max(drift, std::fabs(t - salt[0]) / salt[0]);
  std::printf("%s: start off the line by %.2e ppt (held cells %.1e), temperature off 14 C by %.1e, "
              "largest change %.3f ppt, salt drift %.2e relative, range %.4f..%.4f ppt\n",
              name.c_str(), line, held, tdev, moved, drift, lo, hi);
  // The iteration stops at a normalised residual of 1e-5.
  EXPECT_LE(line, 1e-3) << "start off the straight line, measured " << line << " ppt, expected <= 1e-3";
  EXPECT_EQ(held, 0.0) << "the measured cells must hold their values";
  EXPECT_LE(tdev, 1e-5) << "temperature off 14 C, measured " << tdev;
  EXPECT_GT(moved, 5.0) << "largest change of salinity in two hours of wind, measured " << moved << " ppt";
  EXPECT_LE(drift, 1e-6) << "salt drift measured " << drift << " relative, expected <= 1e-6";
  EXPECT_GE(lo, 10.0 - 1e-4) << "salinity below the smallest measurement";
  EXPECT_LE(hi, 30.0 + 1e-4) << "salinity above the largest measurement";

  // The implicit solver spreads the same points into the same start field.
  std::string cards = zeb::test::read_file(dir + "/" + c.cards);
  cards.replace(cards.find("SOLUTION_SCHEME       EXPLICIT"), 30, "SOLUTION_SCHEME       IMPLICIT");
  cards.replace(cards.find("HYDRO_TIMESTEP        5.0"), 25, "HYDRO_TIMESTEP        300.0");
  const std::string imp = zeb::test::fresh_dir(name + "_implicit");
  for (const auto& f : fs::directory_iterator(dir))
    if (f.path().extension() != ".h5" || f.path().filename() == "basin_heat_params.h5") fs::copy(f.path(), imp);
  zeb::test::write_file(imp + "/" + c.cards, cards);
  const auto ri = run_zeb2d(imp, {c.cards}, "", true);
  ASSERT_EQ(ri.status, 0) << ri.output;
  const std::string istem = imp + "/" + std::string(c.cards).substr(0, std::string(c.cards).find('.'));
  const auto isal = read_kova_series(istem + "_salt.h5", "Simulation/Salinity");
  ASSERT_FALSE(isal.steps.empty());
  int differ = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) differ += isal.steps[0][i] != sal.steps[0][i];
  EXPECT_EQ(differ, 0) << "cells whose start salinity differs between the explicit and implicit runs";
}

INSTANTIATE_TEST_SUITE_P(Grids, ExplicitScatterStart,
                         ::testing::Values(Case{"basin.zbcards", false}, Case{"basin_tel.zbcards", true}),
                         [](const ::testing::TestParamInfo<Case>& p) {
                           return std::string(p.param.tel ? "Telescoping" : "Cartesian");
                         });

}  // namespace
