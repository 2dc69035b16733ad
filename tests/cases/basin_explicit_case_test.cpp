// The basin run by the explicit solver: a day at a 1 s step.  Without its
// tidal mouth the basin at rest stays at rest: level 0 on wet cells, the film
// zb + 0.9 hdry on dry ground, no flow; progress every 300 steps; the end
// report.  With the mouth the basin follows the tide, and the levels are
// written every hour.  A mesh stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <vector>

#include "support/harmonic_fit.h"
#include "support/kova_series.h"
#include "support/run_program.h"

using zeb::test::find_line;
using zeb::test::fresh_dir;
using zeb::test::read_lines;
using zeb::test::run_zeb2d;

namespace fs = std::filesystem;

namespace {

std::string copy_example(const std::string& name, const std::string& to) {
  std::string dir = fresh_dir(to);
  zeb::test::copy_example_inputs(name, dir);
  return dir;
}

}  // namespace

// The card file of a case without its boundary blocks.
void drop_boundaries(const std::string& file) {
  std::string cards;
  bool in_block = false;
  for (const auto& l : read_lines(file)) {
    if (l.rfind("BOUNDARY_BEGIN", 0) == 0) in_block = true;
    if (!in_block) cards += l + "\n";
    if (l.rfind("BOUNDARY_END", 0) == 0) in_block = false;
  }
  zeb::test::write_file(file, cards);
}

TEST(BasinExplicitCase, StaysAtRestForADay) {
  const std::string dir = copy_example("basin_explicit", "basin_explicit");
  drop_boundaries(dir + "/basin_explicit.zbcards");
  auto r = run_zeb2d(dir, {"basin_explicit.zbcards"}, "", /*closed_stdin=*/true);
  ASSERT_EQ(r.status, 0) << r.output;

  // Progress: k = 300, 600, ..., 86400 of 86400, on the screen and in the log,
  // then the end report.
  auto log = read_lines(dir + "/ZEB_DIAG.txt");
  int lines = 0, at = 0;
  for (int k = 300; k <= 86400; k += 300) {
    const std::string want = " " + std::to_string(k) + " of 86400 time steps";
    const int found = find_line(log, want, at);
    ASSERT_NE(found, -1) << "missing in the log: " << want;
    EXPECT_EQ(log[found], want);
    EXPECT_NE(r.output.find(want + "\n"), std::string::npos) << want;
    at = found + 1;
    ++lines;
  }
  EXPECT_EQ(lines, 288);
  EXPECT_NE(find_line(log, "         END OF SIMULATION        ", at), -1);

  // Levels at the observation cells every 300 s: wet cells 11, 15, 20 at 0;
  // the island (bed 0.5 m above level 0) and the shoal (0.02 m deep) carry a
  // film of 0.9 x 0.05 m above their beds.  One row per output time.
  auto eta = read_lines(dir + "/basin_explicit_eta.txt");
  int rows = 0;
  double last_time = -1.0;
  for (const auto& l : eta) {
    if (l.empty() || l[0] == '%') continue;
    std::istringstream in(l);
    double t;
    std::vector<double> v(5);
    in >> t >> v[0] >> v[1] >> v[2] >> v[3] >> v[4];
    ASSERT_TRUE(in) << l;
    EXPECT_GT(t, last_time) << "a second row for one time: " << l;
    last_time = t;
    for (int c = 0; c < 3; ++c) EXPECT_EQ(v[c], 0.0) << l;
    EXPECT_NEAR(v[3], 0.5 + 0.045, 1e-4) << "island, measured " << v[3] << " expected 0.545";
    EXPECT_NEAR(v[4], -0.02 + 0.045, 1e-4) << "shoal, measured " << v[4] << " expected 0.025";
    ++rows;
  }
  EXPECT_EQ(rows, 289);
  EXPECT_NEAR(last_time, 24.0, 1e-4);

  // No flow: the speeds along x stay 0.
  for (const auto& l : read_lines(dir + "/basin_explicit_u.txt")) {
    if (l.empty() || l[0] == '%') continue;
    std::istringstream in(l);
    double t, u;
    in >> t;
    while (in >> u) EXPECT_EQ(u, 0.0) << l;
  }
}

// With its mouth the basin, a few minutes of wave travel across, follows the
// 0.1 m tide: over the day the level at the far end (cell 11) has the tide's
// amplitude and phase (the seiche of the start averages out), and the
// levels are written every hour, 25 fields.
TEST(BasinExplicitCase, FollowsTheTideOfItsMouth) {
  const std::string dir = copy_example("basin_explicit", "basin_explicit_tide");
  auto r = run_zeb2d(dir, {"basin_explicit.zbcards"}, "", /*closed_stdin=*/true);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("Largest gravity-wave Courant number: 0.099"), std::string::npos) << r.output;
  const double w = 28.984104 * 3.14159265358979 / 180.0;  // [rad/h]
  zeb::test::HarmonicFit fit(w);
  int rows = 0;
  for (const auto& l : read_lines(dir + "/basin_explicit_eta.txt")) {
    if (l.empty() || l[0] == '%') continue;
    std::istringstream in(l);
    double t, v;
    in >> t >> v;
    ASSERT_TRUE(in) << l;
    fit.add(t, v);
    ++rows;
  }
  EXPECT_EQ(rows, 289);
  EXPECT_NEAR(fit.amplitude(), 0.1, 0.005) << "tidal amplitude at cell 11 " << fit.amplitude() << " expected 0.1";
  EXPECT_NEAR(fit.phase_deg(), 0.0, 3.0) << "tidal phase at cell 11 " << fit.phase_deg() << " deg";
  const auto wse = zeb::test::read_kova_series(dir + "/basin_explicit_wse.h5", "Simulation/Water_Elevation");
  ASSERT_EQ(wse.times.size(), 25u);
  for (std::size_t k = 0; k < wse.times.size(); ++k) EXPECT_NEAR(wse.times[k], static_cast<double>(k), 1e-4);
}

// The explicit solver ramps its series strings only: the harmonic mouth
// takes the whole 0.1 m tide at the first step (a ramp over the 3 h of
// DURATION_RAMP would give it 1e-5 m).  The long wave that enters runs up the
// basin, reflects at the closed west end over the shoaling bed and lifts the
// far end (cell 11) to about 2.5 times the tide; the seiche that follows
// decays over the day.  Levels every step at the observation cells.
TEST(BasinExplicitCase, TheMouthTakesTheWholeTideAtTheFirstStep) {
  const std::string dir = copy_example("basin_explicit", "basin_explicit_start");
  std::string cards = zeb::test::read_file(dir + "/basin_explicit.zbcards");
  const std::size_t at = cards.find("TIME_SERIES_INCREMENT");
  cards.replace(at, cards.find('\n', at) - at, "TIME_SERIES_INCREMENT 1.0");
  zeb::test::write_file(dir + "/basin_explicit.zbcards", cards);
  auto r = run_zeb2d(dir, {"basin_explicit.zbcards"}, "", /*closed_stdin=*/true);
  ASSERT_EQ(r.status, 0) << r.output;
  std::vector<double> west, mouth;  // cells 11 and 20, one row a second
  for (const auto& l : read_lines(dir + "/basin_explicit_eta.txt")) {
    if (l.empty() || l[0] == '%') continue;
    std::istringstream in(l);
    double t, c11, c15, c20;
    in >> t >> c11 >> c15 >> c20;
    ASSERT_TRUE(in) << l;
    west.push_back(c11);
    mouth.push_back(c20);
  }
  ASSERT_EQ(west.size(), 86401u);
  const double w = 28.984104 * 3.14159265358979 / 180.0 / 3600.0;  // [rad/s]
  auto tide = [w](std::size_t s) { return 0.1 * std::cos(w * static_cast<double>(s)); };
  EXPECT_NEAR(mouth[1], tide(1), 1e-6) << "mouth at step 1, measured " << mouth[1] << " expected the whole tide";
  std::size_t top = 0;
  for (std::size_t s = 0; s < west.size(); ++s)
    if (west[s] > west[top]) top = s;
  auto departure = [&](int h) {
    double d = 0.0;
    for (std::size_t s = 3600u * h; s < 3600u * (h + 1); ++s) d = std::max(d, std::fabs(west[s] - tide(s)));
    return d;
  };
  const double first = departure(0), last = departure(23);
  std::printf("mouth at step 1 %.5f m; west end highest %.4f m at %zu s; largest departure from the tide in the "
              "first hour %.4f m, in the last %.4f m\n",
              mouth[1], west[top], top, first, last);
  EXPECT_NEAR(west[top], 0.258, 0.003) << "west end highest at " << top << " s";
  EXPECT_LT(top, 1200u) << "the first reflection";
  EXPECT_NEAR(first, 0.159, 0.003);
  EXPECT_NEAR(last, 0.010, 0.0015);
}

// The start lays a film of 0.9 hdry on dry ground and counts it as dry, as
// every step does: the island (cell 38, bed 0.5 m above the still level) is
// written as dry in every record of the levels, the one at t = 0 included,
// and so is the shoal (cell 43, 0.02 m deep) at t = 0, before the tide
// covers it; the cells around them are wet.
TEST(BasinExplicitCase, DryGroundIsDryInEveryRecord) {
  const std::string dir = copy_example("basin_explicit", "basin_explicit_film");
  std::string cards = zeb::test::read_file(dir + "/basin_explicit.zbcards");
  const std::size_t at = cards.find("DURATION_RUN");
  cards.replace(at, cards.find('\n', at) - at, "DURATION_RUN 3.0 hrs");
  zeb::test::write_file(dir + "/basin_explicit.zbcards", cards);
  auto r = run_zeb2d(dir, {"basin_explicit.zbcards"}, "", /*closed_stdin=*/true);
  ASSERT_EQ(r.status, 0) << r.output;
  const auto wse = zeb::test::read_kova_series(dir + "/basin_explicit_wse.h5", "Simulation/Water_Elevation");
  ASSERT_EQ(wse.times.size(), 4u);
  int dry_records = 0;
  for (std::size_t k = 0; k < wse.steps.size(); ++k) {
    const auto& v = wse.steps[k];
    dry_records += v[38 - 1] < -998.0f ? 1 : 0;
    EXPECT_LT(v[38 - 1], -998.0f) << "island at t = " << wse.times[k] << " h";
    for (int c : {37, 39, 42, 44}) EXPECT_GT(v[static_cast<std::size_t>(c - 1)], -1.0f) << "wet cell " << c;
  }
  EXPECT_LT(wse.steps[0][43 - 1], -998.0f) << "shoal at t = 0";
  std::printf("island written as dry in %d of %zu records, t = 0 included (expected all); shoal at t = 0: %g "
              "(expected the dry value -999)\n",
              dry_records, wse.steps.size(), wse.steps[0][43 - 1]);
}

TEST(BasinExplicitCase, MeshIsRefused) {
  const std::string dir = copy_example("lagoon_mesh", "lagoon_mesh_explicit");
  std::string cards;
  std::string file;
  for (const auto& f : fs::directory_iterator(dir))
    if (f.path().extension() == ".zbcards") file = f.path().filename().string();
  ASSERT_FALSE(file.empty());
  for (const auto& l : read_lines(dir + "/" + file)) {
    if (l.rfind("SOLUTION_SCHEME", 0) == 0) continue;
    if (l.rfind("END_PARAMETERS", 0) == 0) cards += "SOLUTION_SCHEME EXPLICIT\n";
    cards += l + "\n";
  }
  if (cards.find("SOLUTION_SCHEME") == std::string::npos) cards += "SOLUTION_SCHEME EXPLICIT\n";
  zeb::test::write_file(dir + "/" + file, cards);
  auto r = run_zeb2d(dir, {file}, "", /*closed_stdin=*/true);
  zeb::test::expect_stopped_with(dir, r, "Grid Type not supported by the explicit solver", "2dm mesh");
  EXPECT_EQ(r.status, 1);
}

// The card file read by both card passes of an explicit run.  An ON/OFF card
// alone on its line before SOLUTION_SCHEME leaves that card its line: the
// run is explicit, and the warning names the line.  The unknown-card report
// waits for the explicit solver's card pass and holds only the card that
// neither pass takes (not RF_FRAC_RO, the explicit solver's own).  The
// summary shows the explicit solver's structures and no wall friction.
TEST(BasinExplicitCase, BothCardPassesAndTheSummaryOfAnExplicitRun) {
  const std::string dir = copy_example("basin_explicit", "basin_explicit_cards");
  const std::string file = dir + "/basin_explicit.zbcards";
  std::string cards;
  int scheme_line = 0, mystery_line = 0, n = 0;
  for (const auto& l : read_lines(file)) {
    if (l.rfind("DURATION_RUN", 0) == 0) {
      cards += "DURATION_RUN 0.1 hrs\n";
      ++n;
      continue;
    }
    if (l.rfind("SOLUTION_SCHEME", 0) == 0) {
      cards += "GLOBAL_TECPLOT_FILES\n";
      scheme_line = ++n + 1;
    }
    if (l.rfind("END_PARAMETERS", 0) == 0) {
      cards += "RF_FRAC_RO 0.5\nMYSTERY_CARD 1\n";
      n += 2;
      mystery_line = n;
    }
    cards += l + "\n";
    ++n;
  }
  ASSERT_GT(scheme_line, 0);
  zeb::test::write_file(file, cards);
  auto r = run_zeb2d(dir, {"basin_explicit.zbcards"}, "", /*closed_stdin=*/true);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("300 of 360 time steps"), std::string::npos) << "the explicit driver ran\n" << r.output;
  const auto log = read_lines(dir + "/ZEB_DIAG.txt");
  const int warn = find_line(log, " WARNING: Invalid value for card:");
  ASSERT_GE(warn, 0);
  EXPECT_EQ(log[static_cast<std::size_t>(warn) + 1], " GLOBAL_TECPLOT_FILES");
  EXPECT_NE(find_line(log, "   File: basin_explicit.zbcards, line " + std::to_string(scheme_line - 1)), -1);
  EXPECT_NE(find_line(log, "   Solution Scheme:                    EXPLICIT"), -1);

  const int unknown = find_line(log, " WARNING: Unknown cards found:");
  ASSERT_GE(unknown, 0);
  EXPECT_EQ(log[static_cast<std::size_t>(unknown) + 1],
            "   MYSTERY_CARD   (File: basin_explicit.zbcards, line " + std::to_string(mystery_line) + ")");
  EXPECT_EQ(find_line(log, "RF_FRAC_RO"), -1) << "the explicit solver's own card is not unknown";
  EXPECT_LT(find_line(log, "Unknown cards found:", unknown + 1), 0) << "one report";

  const int block = find_line(log, " Explicit Solver");
  ASSERT_GE(block, 0);
  EXPECT_GT(unknown, find_line(log, " Start Mode:")) << "the report follows both card passes";
  // The momentum step's advection, mixing and friction, then only the
  // explicit solver's structures.
  EXPECT_EQ(find_line(log, "   Structures:"), block + 4) << "only the explicit solver's structures are shown";
  EXPECT_EQ(log[static_cast<std::size_t>(block) + 4], "   Structures:                         OFF");
  EXPECT_EQ(log[static_cast<std::size_t>(block) + 5], "   Rainfall:                           OFF");
  EXPECT_NE(find_line(log, "     Wall Friction:                                OFF"), -1);
  EXPECT_EQ(find_line(log, "     Wall Friction Factor:"), -1);
}
