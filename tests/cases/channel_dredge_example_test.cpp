// examples/channel_dredge: the shoal across the channel is cut to the 4 m
// design depth, 30000 m^3 (12 m of cut thickness over 2500 m^2 cells), and
// spread over the offshore area, 25000 m^2 at 8 m, which rises evenly by
// 30000 / 25000 = 1.2 m.  The hourly rows reach the total in 36 updates of
// 20000 / 24 m^3.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/kova_series.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

TEST(ExampleCases, ChannelDredgeCutsTheShoalAndPlacesItOffshore) {
  const std::string dir = zeb::test::fresh_dir("channel_dredge");
  for (const auto& f : fs::directory_iterator(std::string(ZEB_SOURCE_DIR) + "/examples/channel_dredge"))
    if (f.path().extension() == ".cart" || f.path().extension() == ".zbcards" ||
        f.path().filename() == "channel_reach.txt" || f.path().filename() == "offshore.txt")
      fs::copy(f.path(), dir);
  const auto r = zeb::test::run_zeb2d(dir, {"channel_dredge.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;

  const auto depth = zeb::test::read_kova_step(dir + "/channel_dredge_morph.h5", "Simulation/Depth");
  const auto change = zeb::test::read_kova_step(dir + "/channel_dredge_morph.h5", "Simulation/Morphology_Change");
  ASSERT_EQ(depth.size(), 100u);
  ASSERT_EQ(change.size(), 100u);
  double removed = 0.0, added = 0.0;
  for (int j = 1; j <= 5; ++j)
    for (int i = 1; i <= 20; ++i) {
      const std::size_t c = static_cast<std::size_t>(20 * (j - 1) + i - 1);
      const bool shoal = j >= 2 && j <= 4 && i >= 8 && i <= 12;
      const double expect = shoal ? 4.0 : i >= 19 ? 6.8 : (j == 1 || j == 5) ? 1.0 : 5.0;
      EXPECT_NEAR(depth[c], expect, 1e-4) << "cell (" << i << "," << j << ")";
      (change[c] < 0 ? removed : added) += -change[c] * 2500.0 * (change[c] < 0 ? 1 : -1);
    }
  EXPECT_NEAR(removed, 30000.0, 0.5);
  EXPECT_NEAR(added, 30000.0, 0.5);

  const auto rows = zeb::test::read_lines(dir + "/DredgeDetailsOpNum_1.csv");
  ASSERT_EQ(rows.size(), 49u);
  int dredging = 0;
  for (std::size_t n = 1; n < rows.size(); ++n) {
    std::vector<double> v;
    std::stringstream ss(rows[n]);
    for (std::string f; std::getline(ss, f, ',');) v.push_back(std::stod(f));
    ASSERT_EQ(v.size(), 9u) << rows[n];
    dredging += v[1] > 0.0;
    EXPECT_NEAR(v[4], v[5] + v[6], 2e-6 * v[4] + 1e-3) << rows[n] << ": float sums of the totals";
  }
  EXPECT_EQ(dredging, 36);
  EXPECT_TRUE(fs::exists(dir + "/dredge_module_diagnostics.txt"));
}
