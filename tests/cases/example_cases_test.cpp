// The other bundled examples run end to end on their grids.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/kova_series.h"
#include "support/run_program.h"

using zeb::test::find_line;
using zeb::test::fresh_dir;
using zeb::test::read_lines;
using zeb::test::run_zeb2d;

namespace fs = std::filesystem;

TEST(ExampleCases, TelescopingAndMeshExamplesRun) {
  struct Case {
    const char* folder;
    const char* card;
    std::vector<std::string> summary;  // lines of the grid summary
    std::vector<std::string> files;    // files the run writes
  };
  const Case cases[] = {
      {"harbour_tel",
       "harbour.zbcards",
       {"   Grid File:                          harbour.tel", "   Active cells:                       73",
        "   Telescoping:                        ON"},
       {}},
      {"lagoon_mesh",
       "lagoon.zbcards",
       {"   Grid File:                          lagoon.2dm", "   Active cells:                       28"},
       {"lagoon_cell2cell.txt", "lagoon_geo.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    std::string dir = fresh_dir(c.folder);
    zeb::test::copy_example_inputs(c.folder, dir);
    for (const auto& f : c.files) fs::remove(dir + "/" + f);
    auto r = run_zeb2d(dir, {c.card}, "", true);
    ASSERT_EQ(r.status, 0) << r.output;
    auto log = read_lines(dir + "/ZEB_DIAG.txt");
    for (const auto& l : c.summary) EXPECT_NE(find_line(log, l), -1) << l;
    EXPECT_NE(find_line(log, "END OF SIMULATION"), -1);
    for (const auto& f : c.files) EXPECT_TRUE(fs::exists(dir + "/" + f)) << f;
  }
}

// The estuary: a river at the head, the M2 tide at the mouth.  Once the ramp
// has passed, the water level at the mouth swings through the tide's
// amplitude either way, 0.5 m times the nodal factor of 2020 (1.005): the
// README's -0.50 to +0.50 m.
TEST(ExampleCases, EstuaryRunsWithRiverAndTide) {
  std::string dir = fresh_dir("estuary");
  zeb::test::copy_example_inputs("estuary", dir);
  auto r = run_zeb2d(dir, {"estuary.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;
  auto log = read_lines(dir + "/ZEB_DIAG.txt");
  for (const char* l : {"     Flux Boundary:                    1", "     Tidal Boundary:                   1",
                        "        1  M2     28.98410    0.500      0.00", "END OF SIMULATION"})
    EXPECT_NE(find_line(log, l), -1) << l;
  // The DEK ASCII levels, one block of 240 values per hour; values in the
  // order of the cell ids, cell 160 (column 40, row 4) at the mouth.
  const auto eta = read_lines(dir + "/ASCII_Solutions/estuary_eta.dat");
  std::vector<std::vector<double>> steps;
  for (std::size_t i = 0; i < eta.size(); ++i) {
    if (eta[i].rfind("TS ", 0) != 0) continue;
    std::vector<double> v;
    for (std::size_t k = 1; k <= 240 && i + k < eta.size(); ++k) v.push_back(std::stod(eta[i + k]));
    steps.push_back(v);
  }
  ASSERT_EQ(steps.size(), 26u);
  double lo = 1e9, hi = -1e9;
  for (std::size_t s = 4; s < steps.size(); ++s) {
    lo = std::min(lo, steps[s][159]);
    hi = std::max(hi, steps[s][159]);
  }
  EXPECT_NEAR(hi, 0.5 * 1.005, 0.01) << "highest level at the mouth " << hi;
  EXPECT_NEAR(lo, -0.5 * 1.005, 0.01) << "lowest level at the mouth " << lo;
}

// The salt estuary: the river's fresh water pushes the front seaward, and the
// estuary, full of sea water at the start, freshens: its mean salinity falls
// from 35 ppt to about 20 ppt in 25 hours (the README's figure).
TEST(ExampleCases, EstuarySaltFreshensBehindTheFront) {
  std::string dir = fresh_dir("estuary_salt");
  zeb::test::copy_example_inputs("estuary_salt", dir);
  auto r = run_zeb2d(dir, {"estuary_salt.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;
  const auto sal = zeb::test::read_kova_series(dir + "/estuary_salt_salt.h5", "Simulation/Salinity", 1);
  ASSERT_EQ(sal.steps.size(), 26u);
  auto mean = [](const std::vector<float>& v) {
    double sum = 0.0;
    int n = 0;
    for (float x : v)
      if (x > -998.0f) sum += x, ++n;
    return sum / n;
  };
  const double first = mean(sal.steps.front()), last = mean(sal.steps.back());
  std::printf("mean salinity %.3f ppt at the start, %.3f ppt after 25 hours\n", first, last);
  EXPECT_NEAR(first, 35.0, 1e-4);
  EXPECT_NEAR(last, 20.0, 1.0);
}
