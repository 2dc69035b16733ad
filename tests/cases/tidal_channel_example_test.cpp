// examples/tidal_channel: a frictionless channel 60 km long, two cells wide
// and 10 m deep, closed at its east end, under a harmonic level a cos(wt) of
// 0.05 m at the M2 speed on its west edge.  Linear long-wave theory gives the
// standing wave
//   eta(x, t) = a cos(k (L - x)) / cos(kL) cos(wt),   k = w / sqrt(g h),
// kL = 0.8512, so the closed end swings with 1 / cos(kL) = 1.5173 times the
// forcing's amplitude, in phase with it, and a cell centre at x with
// cos(k (L - x)) / cos(kL) times it.  The example's observation cells write
// the level every 10 minutes; the M2 fit over the last 24 of its 96 hours is
// made here.
//
// Measured against the theory (amplitude ratio, error, phase):
//   dt 120 s   head 1.5292 (+0.78 %)  0.4 deg   mouth cell +0.85 %   x = 29.5 km +0.80 %
//   dt 600 s   head 1.5258 (+0.56 %)  2.4 deg   mouth cell +0.81 %   x = 29.5 km +0.60 %
// Every step converges (the last pressure-correction residual of a step
// stays near 2e-8) and none is halved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/harmonic_fit.h"
#include "support/run_program.h"

namespace fs = std::filesystem;
using zeb::test::find_line;
using zeb::test::read_lines;

namespace {

struct Series {
  std::vector<int> cells;                  // full-grid cell of each column
  std::vector<std::vector<double>> rows;   // time [h], then one level [m] per cell
};

// An observation-cell file: "% time(hrs)" and the cell numbers, then rows.
Series read_obs(const std::string& path) {
  Series s;
  for (const auto& line : read_lines(path)) {
    std::istringstream in(line);
    if (line.rfind('%', 0) == 0) {
      std::string w;
      in >> w >> w;
      for (int c; in >> c;) s.cells.push_back(c);
      continue;
    }
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    if (!v.empty()) s.rows.push_back(v);
  }
  return s;
}

// The largest pressure-correction residual that ends a step: the log's
// iteration line right after each " Flow: iter" header.
double largest_final_p_residual(const std::vector<std::string>& log) {
  double worst = 0.0;
  for (int i = find_line(log, " Flow: iter"); i >= 0; i = find_line(log, " Flow: iter", i + 1)) {
    std::istringstream in(log[static_cast<std::size_t>(i) + 1]);
    int iter = 0;
    double pres = 0.0;
    in >> iter >> pres;
    worst = std::max(worst, pres);
  }
  return worst;
}

}  // namespace

TEST(ExampleCases, TidalChannelHoldsTheLinearStandingWaveWithoutHalving) {
  const double a = 0.05, L = 60000.0, depth = 10.0, g = 9.81;
  const double w = 28.9841042 * std::numbers::pi / 180.0;  // [rad/h]
  const double k = w / 3600.0 / std::sqrt(g * depth);       // [rad/m]
  EXPECT_NEAR(k * L, 0.8512, 1e-4);
  EXPECT_NEAR(1.0 / std::cos(k * L), 1.5173, 1e-4);

  struct Case {
    double dt;         // [s]
    double tolerance;  // relative, on the amplitude ratios
    double phase_deg;  // bound on the phase lag
  };
  for (const Case c : {Case{120.0, 0.01, 1.0}, Case{600.0, 0.03, 4.0}}) {
    SCOPED_TRACE("dt " + std::to_string(c.dt) + " s");
    const std::string dir = zeb::test::fresh_dir("tidal_channel_" + std::to_string(static_cast<int>(c.dt)));
    zeb::test::copy_example_inputs("tidal_channel", dir);
    std::string cards = zeb::test::read_file(dir + "/tidal_channel.zbcards");
    cards = std::regex_replace(cards, std::regex("HYDRO_TIMESTEP +120\\.0"),
                               "HYDRO_TIMESTEP " + std::to_string(c.dt));
    zeb::test::write_file(dir + "/tidal_channel.zbcards", cards);

    const auto r = zeb::test::run_zeb2d(dir, {"tidal_channel.zbcards"}, "", true);
    ASSERT_EQ(r.status, 0) << r.output.substr(r.output.size() > 3000 ? r.output.size() - 3000 : 0);
    EXPECT_EQ(r.output.find("Time Step Reduced"), std::string::npos) << "a step was halved";
    const auto log = read_lines(dir + "/ZEB_DIAG.txt");
    const auto steps = std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find(" ntime=") == 0; });
    EXPECT_EQ(steps, std::lround(96.0 * 3600.0 / c.dt)) << "steps at the set time step";
    EXPECT_NE(find_line(log, "END OF SIMULATION"), -1);
    const double pres = largest_final_p_residual(log);
    EXPECT_LT(pres, 1e-6) << "largest pressure residual ending a step " << pres;

    const Series s = read_obs(dir + "/tidal_channel_eta.txt");
    ASSERT_EQ(s.cells, (std::vector<int>{1, 30, 60, 120}));
    ASSERT_FALSE(s.rows.empty());
    const double tend = s.rows.back()[0];
    EXPECT_NEAR(tend, 96.0, 1e-3);
    for (std::size_t col = 0; col < s.cells.size(); ++col) {
      const int cell = s.cells[col];
      const double x = ((cell - 1) % 60 + 0.5) * 1000.0;  // cell centre [m]
      zeb::test::HarmonicFit fit(w);
      for (const auto& row : s.rows)
        if (row[0] >= tend - 24.0 - 1e-6) fit.add(row[0], row[col + 1]);
      EXPECT_EQ(fit.samples(), 145);
      const double ratio = fit.amplitude() / a;
      const double expected = std::cos(k * (L - x)) / std::cos(k * L);
      EXPECT_NEAR(ratio, expected, c.tolerance * expected)
          << "cell " << cell << " (x = " << x << " m): amplitude ratio " << ratio << ", linear theory " << expected;
      EXPECT_NEAR(fit.phase_deg(), 0.0, c.phase_deg) << "cell " << cell << ": phase " << fit.phase_deg() << " deg";
      RecordProperty("ratio_" + std::to_string(static_cast<int>(c.dt)) + "_" + std::to_string(cell),
                     std::to_string(ratio));
    }
  }
}
