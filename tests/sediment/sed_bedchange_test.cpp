// Bed change of one class and the hard-bottom limiter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sediment/sed_bedchange.h"
#include "sediment/sed_exchange_fixture.h"

using namespace zeb;
using zeb::test::ExchangeModel;

// dzb = morfac dt / (solidfrac rhosed) (alphat ws (C - C*) + Sb): 0 at
// equilibrium; 60 s of a unit excess at alphat 1 lays 60 x 0.022520 / (0.6 x 2650)
// = 8.4979e-4 m; Sb adds to it; morfac 10 makes it ten times as large.
TEST(SedBedChange, OneClass) {
  for (const auto& g : zeb::test::exchange_grids()) {
    ExchangeModel x(g.build);
    auto& sed = x.m.sed;
    sed.Ctk.fill(0.7f);
    sed.Ctkstar.fill(0.7f);
    sed.Ctk(2, 1) = 1.7f;
    sed.Ctk(3, 1) = 0.2f;
    sed.Ctkstar(3, 1) = 0.2f;
    sed.Sb(3, 1) = 0.01f;
    BEDCHANGE(x.m);
    EXPECT_EQ(sed.dzb(1), 0.0f) << g.name;
    EXPECT_NEAR(sed.dzb(2), 8.4979e-4, 1e-4 * 8.4979e-4) << g.name;
    EXPECT_NEAR(sed.dzb(3), 60.0 * 0.01 / (0.6 * 2650.0), 1e-9) << g.name;
    const float one = sed.dzb(2);
    sed.morfac = 10.0f;
    BEDCHANGE(x.m);
    EXPECT_FLOAT_EQ(sed.dzb(2), 10.0f * one) << g.name;
  }
}

// A hard-bottom cell whose new bed lies exactly at its hard bottom keeps its
// capacity; 1 mm below it loses 30 % in each outer iteration: 0.343 after three.
TEST(SedBedChange, HardBottomLimiter) {
  ExchangeModel x(zeb::test::exchange_grids()[0].build);
  auto& sed = x.m.sed;
  sed.nhardbottom = 3;
  sed.idhardbottom.allocate(3);
  for (int j = 1; j <= 3; ++j) {
    sed.idhardbottom(j) = j;
    sed.zb1(j) = -2.0f;
    sed.hardzb(j) = -2.5f;
  }
  sed.dzb(1) = -0.5f;    // exactly at the hard bottom
  sed.dzb(2) = -0.501f;  // 1 mm below
  sed.dzb(3) = 0.1f;     // deposition
  sed.dzb(4) = -1.0f;    // no hard bottom listed
  sed.CtstarP.fill(2.0f);
  const std::vector<float> after = {2.0f, 1.4f, 2.0f, 2.0f};
  CHECK_HARDBOTTOM(x.m);
  for (int i = 1; i <= 4; ++i) EXPECT_FLOAT_EQ(sed.CtstarP(i, 1), after[static_cast<std::size_t>(i - 1)]) << i;
  CHECK_HARDBOTTOM(x.m);
  CHECK_HARDBOTTOM(x.m);
  EXPECT_NEAR(sed.CtstarP(2, 1), 2.0f * 0.343f, 1e-6f);
  EXPECT_FLOAT_EQ(sed.CtstarP(1, 1), 2.0f);
}
