// examples/lagoon_explicit: a tidal lagoon behind a barrier, run by the
// explicit solver, joined to the sea through a rubble mound and a culvert,
// with salinity and an hourly rain file.  The mound faces are listed at the
// set-up (six cells in a column: 12 u faces, 7 v faces), the lagoon follows
// the tide through the structures, the storm of hours 3 to 7 freshens the
// lagoon below its starting 10 ppt, and no salinity leaves [0, 35].
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

// The half-hourly fields of a DEK ASCII solution file (288 values each).
std::vector<std::vector<double>> fields(const std::string& file) {
  const auto lines = zeb::test::read_lines(file);
  std::vector<std::vector<double>> out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("TS ", 0) != 0 || i + 288 >= lines.size()) continue;
    std::vector<double> f;
    for (std::size_t k = 1; k <= 288; ++k) f.push_back(std::stod(lines[i + k]));
    out.push_back(f);
  }
  return out;
}

}  // namespace

TEST(ExampleCases, LagoonExplicitStructuresAndRain) {
  const std::string dir = zeb::test::fresh_dir("lagoon_explicit");
  zeb::test::copy_example_inputs("lagoon_explicit", dir);
  const auto r = zeb::test::run_zeb2d(dir, {"lagoon_explicit.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find(" Structures - U face mod =           12          12"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(" Structures - V face mod =            7           7"), std::string::npos);
  // The log: the explicit solver's own cards (STRUCT_RM..., STRUCT_CUL...,
  // RF_FILENAME, RF_FRAC_RO) are no unknown cards, and the summary names its
  // structures and rainfall, without the implicit solver's structures and
  // wall friction.
  const auto log = zeb::test::read_lines(dir + "/ZEB_DIAG.txt");
  EXPECT_EQ(zeb::test::find_line(log, "Unknown cards"), -1);
  const int block = zeb::test::find_line(log, " Explicit Solver");
  ASSERT_GE(block, 0);
  const std::vector<std::string> summary = {" Explicit Solver",
                                            "   Momentum Advection:                 FIRST-ORDER UPWIND",
                                            "   Horizontal Mixing:                  ON",
                                            "   Bottom Friction:                    IMPLICIT IN THE NEW FLUX",
                                            "   Structures:                         ON",
                                            "     Rubble Mound Cells:               6",
                                            "     Culverts:                         1",
                                            "   Rainfall:                           ON",
                                            "     Rainfall File:                    lagoon_explicit_rain.txt",
                                            "     Share on Dry Cells:               1.000"};
  for (std::size_t k = 0; k < summary.size(); ++k)
    EXPECT_EQ(log[static_cast<std::size_t>(block) + k], summary[k]);
  EXPECT_EQ(zeb::test::find_line(log, "   Structures:"), block + 4);
  EXPECT_NE(zeb::test::find_line(log, "     Wall Friction:                                OFF"), -1);

  const auto eta = fields(dir + "/ASCII_Solutions/lagoon_explicit_eta.dat");
  const auto sal = fields(dir + "/ASCII_Solutions/lagoon_explicit_sal.dat");
  ASSERT_EQ(eta.size(), 25u);
  ASSERT_EQ(sal.size(), 25u);
  // The lagoon: columns 10-24 of every row (cell (i, j) is 24 (j - 1) + i).
  auto lagoon_mean = [](const std::vector<double>& f) {
    double s = 0.0;
    for (int j = 1; j <= 12; ++j)
      for (int i = 10; i <= 24; ++i) s += f[static_cast<std::size_t>(24 * (j - 1) + i - 1)];
    return s / 180.0;
  };
  double lo = 1e30, hi = -1e30, lmin = 1e30, lmax = -1e30;
  for (const auto& f : sal)
    for (int j = 1; j <= 12; ++j)
      for (int i = 10; i <= 24; ++i) {
        const double s = f[static_cast<std::size_t>(24 * (j - 1) + i - 1)];
        lo = std::min(lo, s);
        hi = std::max(hi, s);
      }
  for (const auto& f : eta) {
    lmin = std::min(lmin, lagoon_mean(f));
    lmax = std::max(lmax, lagoon_mean(f));
  }
  std::printf("lagoon level %.3f .. %.3f m, salinity %.3f .. %.3f ppt, mean at 12 h %.3f ppt\n", lmin, lmax, lo, hi,
              lagoon_mean(sal.back()));
  EXPECT_GT(lmax - lmin, 0.6) << "the lagoon follows the 0.5 m tide through the structures";
  EXPECT_LT(lo, 9.9) << "the storm freshens the lagoon below its starting 10 ppt";
  EXPECT_GE(lo, 0.0);
  EXPECT_LE(hi, 35.0);
  EXPECT_GT(lagoon_mean(sal.back()), 12.0) << "sea water enters through the mound and the culvert";
}
