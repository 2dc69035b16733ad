// examples/channel_explicit_sediment: the sandy channel fed by a river
// carrying half its capacity, run by the explicit solver.  With the
// non-equilibrium step the load rises from half the capacity at the river
// towards the capacity within a few adaptation lengths, the bed below the
// river scours and the bed far downstream holds.  The Watanabe variant runs
// to its end and moves the bed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "cases/explicit_cases.h"

namespace fs = std::filesystem;

namespace zeb::expcase {
namespace {

std::unique_ptr<Model> example(const std::string& cards, bool& stopped) {
  const std::string dir = zeb::test::fresh_dir("example_" + cards);
  for (const auto& f : fs::directory_iterator(std::string(ZEB_SOURCE_DIR) + "/examples/channel_explicit_sediment"))
    fs::copy(f.path(), dir);
  auto m = set_up_cards(dir + "/" + cards);
  stopped = run(*m);
  return m;
}

// Mean over the five rows of column i of f(cell).
template <class F>
double column_mean(const Model& m, int i, F&& f) {
  double s = 0.0;
  for (int j = 1; j <= 5; ++j) s += f(m.geo.mapfull2act(40 * (j - 1) + i));
  return s / 5.0;
}

TEST(ExampleCases, ChannelExplicitSedimentScoursBelowTheStarvedRiver) {
  bool stopped = false;
  auto mp = example("channel_explicit_sediment.zbcards", stopped);
  ASSERT_FALSE(stopped);
  const Model& m = *mp;
  ASSERT_EQ(m.com.ctime, 6.0f * 3600.0f);
  auto ratio = [&](int c) { return m.sed.Ctk(c, 1) / m.sed.Ctkstar(c, 1); };
  auto dz = [&](int c) { return double(m.geo.zb(c)) - m.geo.zb0(c); };
  const double r1 = column_mean(m, 1, ratio), r20 = column_mean(m, 20, ratio);
  const double dz2 = column_mean(m, 2, dz), dz30 = column_mean(m, 30, dz);
  std::printf("load over capacity: column 1 %.3f, column 20 %.3f; bed change: column 2 %.4f m, column 30 %.4f m\n", r1,
              r20, dz2, dz30);
  EXPECT_LT(r1, 0.8) << "column 1 load/capacity " << r1;
  EXPECT_NEAR(r20, 1.0, 0.02) << "column 20 load/capacity " << r20;
  EXPECT_LT(dz2, -1e-3) << "bed change below the river " << dz2 << " m";
  EXPECT_LT(std::fabs(dz30), 0.2 * std::fabs(dz2)) << "bed change downstream " << dz30 << " m";
}

TEST(ExampleCases, ChannelExplicitSedimentWatanabeVariantRuns) {
  bool stopped = false;
  auto mp = example("channel_explicit_sediment_watanabe.zbcards", stopped);
  ASSERT_FALSE(stopped);
  const Model& m = *mp;
  ASSERT_EQ(m.com.ctime, 6.0f * 3600.0f);
  double moved = 0.0;
  bool finite = true;
  for (int i = 1; i <= m.geo.ncells; ++i) {
    finite = finite && std::isfinite(m.geo.zb(i));
    moved = std::max(moved, std::fabs(double(m.geo.zb(i)) - m.geo.zb0(i)));
  }
  std::printf("Watanabe variant: largest bed change %.4f m\n", moved);
  EXPECT_TRUE(finite);
  EXPECT_GT(moved, 1e-4) << "largest bed change " << moved << " m";
}

}  // namespace
}  // namespace zeb::expcase
