// The adaptation coefficient and the adaptation lengths at h = 2 m and
// U = 1 m/s for one class of 0.2 mm (fall velocity 0.022520 m/s):
// alphat = U h / (L ws), or h / (T ws) for an adaptation time, on every grid
// kind; the lengths of every bed-load and suspended-load method; the
// suspended-load adaptation coefficients of the formula library.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "sediment/sed_adapt.h"
#include "sediment/sed_bed_fixture.h"
#include "sediment/sed_exchange_fixture.h"

using namespace zeb;
using zeb::test::ExchangeModel;

namespace {

void expect_rel(float got, double want, double rel, const std::string& what) {
  EXPECT_NEAR(got, want, std::fabs(want) * rel) << what << ": measured " << got << ", expected " << want;
}

}  // namespace

TEST(SedAdapt, LibraryCoefficients) {
  expect_rel(ADAPTSUSP_LIN(0.02252f, 0.05f), 3.3153, 1e-4, "Lin");
  EXPECT_FLOAT_EQ(ADAPTSUSP_LIN(1.0f, 1.0e-25f), 30.0f);  // ws >> u*: ln grows past 48.6
  EXPECT_FLOAT_EQ(ADAPTSUSP_LIN(1.0e-6f, 1.0f), 0.1f);     // ws << u*
  // Armanini-Di Silvio with the natural logarithm: a reference height of
  // 2.6e-9 h makes the coefficient far above its cap.
  EXPECT_FLOAT_EQ(ADAPTSUSP_ARMANINI_DISILVIO(std::sqrt(9.81f), 2.0f, 0.5e-3f, 0.02252f, 0.05f), 30.0f);
  // Gallappatti's time (h 2 m, U 1 m/s, u* 0.05 m/s): 18.897 s; at least 0.2 s.
  expect_rel(ADAPTSUSP_GALLAPPATTI(2.0f, 1.0f, 0.0225196f, 0.05f), 18.8973, 1e-4, "Gallappatti");
  EXPECT_FLOAT_EQ(ADAPTSUSP_GALLAPPATTI(1.0e-4f, 1.0f, 0.0225196f, 0.05f), 0.2f);
}

// alphat of a cell at 2 m and 1 m/s by each total-load method; method 4 in
// an accreting cell (dzb > 0) and in a cell of no bed change; a dry cell
// gets 0.  Every grid kind.
TEST(SedAdapt, TotalLoadMethodsOnEveryGrid) {
  struct Case {
    std::string name;
    std::function<void(SED_DEF&)> set;
    double moving, unchanged;  // alphat where dzb > 0 and where dzb = 0
  };
  const std::vector<Case> cases = {
      {"length 10 m", [](SED_DEF& s) { s.iadapttot = 1; }, 8.8812, 8.8812},
      {"time 2 s", [](SED_DEF& s) { s.iadapttot = 2; }, 44.406, 44.406},
      {"dataset of 10 m", [](SED_DEF& s) { s.iadapttot = 3, s.vLtot.allocate(s.alphat.size()), s.vLtot.fill(10.0f); },
       8.8812, 8.8812},
      {"erosion 10 m, deposition 5 m", [](SED_DEF& s) { s.iadapttot = 4; }, 17.762, 8.8812},
  };
  for (const auto& g : zeb::test::exchange_grids())
    for (const auto& c : cases) {
      ExchangeModel x(g.build);
      auto& sed = x.m.sed;
      c.set(sed);
      sed.dzb(1) = 1.0e-3f;
      x.m.flow.iwet(3) = 0;
      ADAPTCOEF(x.m);
      const std::string what = g.name + ", " + c.name;
      expect_rel(sed.alphat(1), c.moving, 1e-4, what + ", accreting");
      expect_rel(sed.alphat(2), c.unchanged, 1e-4, what);
      EXPECT_EQ(sed.alphat(3), 0.0f) << what << ", dry";
      EXPECT_FLOAT_EQ(sed.wscell(2), sed.wsfall(1)) << what;
    }
}

// Methods 5 and 6: a depth-dependent bed length (10 h = 20 m) and a
// suspended length of constant alpha 2 (U h / (2 ws) = 44.406 m).
TEST(SedAdapt, CombinedLengths) {
  for (const int method : {5, 6}) {
    ExchangeModel x(zeb::test::exchange_grids()[0].build);
    auto& sed = x.m.sed;
    sed.iadapttot = method;
    sed.iadaptbed = 5;
    sed.fdepthbed = 10.0f;
    sed.iadaptsus = 3;
    sed.alphasus = 2.0f;
    const int n = x.m.geo.ncellsD;
    for (auto* a : {&sed.vLbed, &sed.vLsus, &sed.vLtot}) a->allocate(n);
    sed.rs.fill(0.25f);
    x.m.flow.iwet(3) = 0;
    ADAPTCOEF(x.m);
    expect_rel(sed.vLbed(1), 20.0, 1e-6, "bed length");
    expect_rel(sed.vLsus(1), 44.406, 1e-4, "suspended length");
    if (method == 5) {
      EXPECT_FLOAT_EQ(sed.alphat(1), 2.0f);  // the suspended length rules: alpha itself
      expect_rel(sed.vLtot(1), 44.406, 1e-4, "max");
    } else {
      expect_rel(sed.alphat(1), 3.4026, 1e-4, "weighted with rs 0.25");
      expect_rel(sed.vLtot(1), 0.75 * 20.0 + 0.25 * 44.406, 1e-4, "weighted length");
    }
    EXPECT_EQ(sed.alphat(3), 0.0f);
  }
}

// The lengths of every bed-load and suspended-load method in a moving cell
// (cell 1: 2 m, 1 m/s, u* 0.05 m/s, accreting), a cell of no bed change
// (cell 2, 1 cm deep) and still water (cell 3: U = u* = 0), Lmin = 5 hdry = 0.25 m.
TEST(SedAdapt, LengthsOfEveryMethod) {
  struct Case {
    bool bed;
    int method;
    double moving, shallow, still;
  };
  const double keep = -1.0;  // the array keeps its fill
  const std::vector<Case> cases = {
      {true, 1, keep, keep, keep},           {true, 2, 2.0, 2.0, 0.25},  // U Tbed, Tbed 2 s
      {true, 3, keep, keep, keep},           {true, 4, 5.0, 10.0, 10.0},
      {true, 5, 20.0, 0.25, 20.0},           {false, 1, keep, keep, keep},
      {false, 2, 2.0, 2.0, 0.25},            {false, 3, 44.406, 0.25, 0.25},
      {false, 4, 5.0, 10.0, 10.0},           {false, 5, 2.9604, 0.25, 0.25},   // alpha 30
      {false, 6, 26.789, 0.25, 0.25},        {false, 7, 18.897, 0.25, 0.25},   // Lin 3.3153; Gallappatti 18.897 s
      {false, 8, 4.4406, 0.25, 0.25},        // T = 0.05 h / ws; 0.2 s in 1 cm
  };
  for (const auto& c : cases) {
    ExchangeModel x(zeb::test::exchange_grids()[0].build);
    auto& sed = x.m.sed;
    auto& flow = x.m.flow;
    const int n = x.m.geo.ncellsD;
    sed.vLbed.allocate(n);
    sed.vLsus.allocate(n);
    sed.vLbed.fill(0.1f);  // below Lmin: methods that keep the fill do not floor it
    sed.vLsus.fill(0.1f);
    x.m.fric.ustar.fill(0.05f);
    sed.dzb(1) = 1.0e-3f;
    flow.h(2) = 0.01f;
    flow.uv(3) = 0.0f;
    x.m.fric.ustar(3) = 0.0f;
    for (int i = 1; i <= n; ++i) sed.wscell(i) = sed.wsfall(1);
    if (c.bed) {
      sed.iadaptbed = c.method;
      ADAPTLENBED(x.m);
    } else {
      sed.iadaptsus = c.method;
      ADAPTLENSUS(x.m, sed.wscell);
    }
    const auto& len = c.bed ? sed.vLbed : sed.vLsus;
    const std::string what = std::string(c.bed ? "bed" : "suspended") + " method " + std::to_string(c.method);
    const double want[3] = {c.moving, c.shallow, c.still};
    for (int i = 1; i <= 3; ++i) {
      if (want[i - 1] == keep) EXPECT_EQ(len(i), 0.1f) << what << ", cell " << i;
      else expect_rel(len(i), want[i - 1], 1e-4, what + ", cell " + std::to_string(i));
      EXPECT_TRUE(std::isfinite(len(i))) << what;
    }
  }
}

// With several classes the fall velocity is that of each cell's d50:
// 0.4 mm settles at 0.055788 m/s (Soulsby), so alphat = 2 / (10 ws) = 3.5850.
TEST(SedAdapt, SeveralClassesUseTheCellsMedian) {
  ExchangeModel x(zeb::test::exchange_grids()[2].build);
  auto& sed = x.m.sed;
  sed.singlesize = false;
  sed.d50(1) = 0.4e-3f;
  ADAPTCOEF(x.m);
  expect_rel(sed.wscell(1), 0.055788, 1e-4, "0.4 mm");
  expect_rel(sed.alphat(1), 3.5850, 1e-4, "alphat of 0.4 mm");
  expect_rel(sed.alphat(2), 8.8812, 1e-4, "alphat of 0.2 mm");
}

// A spatial adaptation length that is not positive stops the set-up naming
// the cell.
TEST(SedAdapt, SpatialLengthThatIsNotPositiveStops) {
  for (const float bad : {0.0f, -3.0f}) {
    zeb::test::SedSetup s("sed_adapt_spatial_length");
    const std::string file = s.text_dataset("len.txt", {10.0f, bad, 10.0f});
    const auto lines = s.q.stop_lines([&] {
      s.init({"CALC_SEDIMENT_TRANSPORT ON", "CONSTANT_GRAIN_SIZE 0.2 mm", "ADAPTATION_METHOD_TOTAL SPATIAL_LENGTH",
              "ADAPTATION_LENGTH_DATASET \"" + file + "\" \"len\""});
    });
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("Invalid adaptation length"), std::string::npos) << lines[0];
    bool cell = false;
    for (const auto& l : lines) cell = cell || l.find("Cell: 2") != std::string::npos;
    EXPECT_TRUE(cell);
  }
}
