// The seiche of a closed, frictionless channel, seen only through its
// observation-cell file: the water level written at the west end crosses
// zero once a period, T = 2 L / sqrt(g h).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "flow/flow_step_fixture.h"
#include "output/out_test_util.h"
#include "support/run_program.h"

using namespace zeb;
using namespace zeb::steptest;

TEST(ObservationCellsSeiche, ZeroCrossingsOfTheWrittenLevelGiveThePeriod) {
  // The channel of the implicit-step tests: 20 x 3 cells of 10 m, 2 m deep,
  // the first mode eta = a cos(pi x / L), 200 steps a period, the three-level
  // scheme (which keeps the amplitude).
  const double L = 200.0, depth = 2.0;
  const double T = 2.0 * L / std::sqrt(9.81 * depth);
  auto mp = basin(Grid::channel, static_cast<float>(T / 200.0), 1, true);
  Model& m = *mp;
  set_level(m, [&](double x, double) { return 0.01 * std::cos(3.14159265358979 * x / L); });
  m.com.maxitvar[0] = 60;

  const std::string dir = test::fresh_dir("seiche");
  m.run.flowpath = dir + "/";
  m.run.casename = "seiche";
  m.run.dgfile = dir + "/ZEB_DIAG.txt";
  m.log.start(m.run.dgfile);
  m.hot.coldstart = true;
  m.com.dtime0 = m.com.dtime;
  OUT_DEFAULT(m);
  // The west and east cells of the middle row, every step.
  out_test::read_cards(m, {"TIME_SERIES_OBS_CELLS_BEGIN", "21 \"west\"", "40 \"east\"", "ELEV_OBS_CELLS_END",
                           "TIME_SERIES_INCREMENT 0.1"});
  OBS_CELL_INIT(m);
  VELFACE_ETA(m);
  m.com.timehrs = 0.0f;
  WRITE_OBS_CELL(m);
  for (int s = 1; s <= 700; ++s) {
    run_steps(m, 1);
    m.com.timehrs = m.com.ctime / 3600.0f;
    WRITE_OBS_CELL(m);
  }

  // From the file alone: times [h] and the west level, one row a step.
  const auto lines = test::read_lines(dir + "/seiche_eta.txt");
  ASSERT_EQ(lines.size(), 1u + 701u);
  EXPECT_EQ(lines[0], "% time(hrs)        21        40");
  std::vector<double> t, west;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    std::istringstream in(lines[k]);
    double th = 0.0, w = 0.0, e = 0.0;
    in >> th >> w >> e;
    ASSERT_FALSE(in.fail()) << lines[k];
    t.push_back(th * 3600.0);
    west.push_back(w);
  }
  // Downward zero crossings, by linear interpolation between rows.
  std::vector<double> down;
  for (std::size_t k = 1; k < t.size(); ++k)
    if (west[k - 1] > 0.0 && west[k] <= 0.0)
      down.push_back(t[k - 1] + (t[k] - t[k - 1]) * west[k - 1] / (west[k - 1] - west[k]));
  ASSERT_GE(down.size(), 3u);
  EXPECT_NEAR(down[0], T / 4.0, 0.01 * T);
  const double period = (down.back() - down.front()) / static_cast<double>(down.size() - 1);
  EXPECT_NEAR(period / T, 1.0, 0.005) << "period " << period << " s, analytic " << T << " s";
}
