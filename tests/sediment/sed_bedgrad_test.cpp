// The layers below the mixing layer after a step: the edge cases as a table
// of one-cell beds (two classes, five layers, dbmin 0.05 m, dbmax 0.5 m),
// each also checked against the conservation laws of the stack:
//   sum_l db = sum_l db1 + dzb            (+ the repeated bottom layer)
//   sum_l>=2 db pbk_k - old = U X_k       (+ its class volume)
// with U = dzb - (m - m1) the thickness the mixing layer hands down.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sediment/sed_graded.h"
#include "sediment/sed_graded_fixture.h"

using namespace zeb;
using zeb::test::GradedBed;

namespace {

struct LayerCase {
  const char* name;
  std::vector<float> db1;     // old thicknesses, layers 1..5 [m]
  float m;                    // new mixing-layer thickness [m]
  float dzb;                  // bed change [m]
  bool wet;
  std::vector<float> db;      // expected thicknesses of layers 1..5 [m]
  std::vector<float> f1;      // expected class-1 fraction of layers 2..5
  float extra;                // thickness the stack gains by a repeated bottom layer [m]
};

// Class-1 fractions of layers 1..5 before the step, and of the material
// handed down by the mixing layer.
const std::vector<float> kOld = {0.5f, 0.2f, 0.4f, 0.6f, 0.8f};
constexpr float kCross = 0.9f;

}  // namespace

TEST(SedBedGrad, EdgeCases) {
  const float mix = (0.45f * 0.2f + 0.15f * 0.9f) / 0.6f;        // deposit onto layer 2
  const float low = (0.1f * 0.8f + 0.2f * 0.6f) / 0.3f;            // the two lowest layers merged
  const float thin = (0.48f * 0.2f + 0.04f * 0.9f) / 0.52f;      // split of a thin deposit
  const float eroded = (0.02f * 0.2f + 0.3f * 0.4f) / 0.32f;     // layer 2 at 0.02 m merged with layer 3
  const std::vector<LayerCase> cases = {
      {"no change", {0.02f, 0.3f, 0.3f, 0.3f, 0.3f}, 0.02f, 0.0f, true,
       {0.02f, 0.3f, 0.3f, 0.3f, 0.3f}, {0.2f, 0.4f, 0.6f, 0.8f}, 0.0f},
      {"dry cell", {0.02f, 0.3f, 0.3f, 0.3f, 0.3f}, 0.03f, 0.1f, false,
       {0.02f, 0.3f, 0.3f, 0.3f, 0.3f}, {0.2f, 0.4f, 0.6f, 0.8f}, -0.1f},
      {"layer 2 at dbmin", {0.02f, 0.05f, 0.3f, 0.3f, 0.3f}, 0.02f, 0.0f, true,
       {0.02f, 0.05f, 0.3f, 0.3f, 0.3f}, {0.2f, 0.4f, 0.6f, 0.8f}, 0.0f},
      {"layer 2 at dbmax", {0.02f, 0.5f, 0.3f, 0.3f, 0.3f}, 0.02f, 0.0f, true,
       {0.02f, 0.5f, 0.3f, 0.3f, 0.3f}, {0.2f, 0.4f, 0.6f, 0.8f}, 0.0f},
      {"deposit 0.45 to 0.6 m: split", {0.02f, 0.45f, 0.3f, 0.2f, 0.1f}, 0.02f, 0.15f, true,
       {0.02f, 0.15f, 0.45f, 0.3f, 0.3f}, {mix, mix, 0.4f, low}, 0.0f},
      {"split of a deposit thinner than dbmin", {0.02f, 0.48f, 0.3f, 0.2f, 0.1f}, 0.02f, 0.04f, true,
       {0.02f, 0.26f, 0.26f, 0.3f, 0.3f}, {thin, thin, 0.4f, low}, 0.0f},
      {"erosion to 0.02 m, thin bottom repeated", {0.02f, 0.1f, 0.3f, 0.2f, 0.1f}, 0.02f, -0.08f, true,
       {0.02f, 0.32f, 0.2f, 0.1f, 0.1f}, {eroded, 0.6f, 0.8f, 0.8f}, 0.1f},
      {"erosion to 0.02 m, thick bottom halved", {0.02f, 0.1f, 0.3f, 0.2f, 0.6f}, 0.02f, -0.08f, true,
       {0.02f, 0.32f, 0.2f, 0.3f, 0.3f}, {eroded, 0.6f, 0.8f, 0.8f}, 0.0f},
      {"thicker mixing layer takes up layer 2", {0.02f, 0.3f, 0.3f, 0.3f, 0.3f}, 0.04f, 0.0f, true,
       {0.04f, 0.28f, 0.3f, 0.3f, 0.3f}, {(0.3f * 0.2f - 0.02f * 0.2f) / 0.28f, 0.4f, 0.6f, 0.8f}, 0.0f},
  };
  for (const auto& k : cases) {
    GradedBed g(zeb::test::uniform_cells(2, 1, 10.0f, 10.0f), 2, 5);
    auto& sed = g.m.sed;
    for (int l = 1; l <= 5; ++l) {
      sed.db1(1, l) = k.db1[static_cast<std::size_t>(l - 1)];
      sed.db(1, l) = l == 1 ? k.m : -1.0f;
      sed.pbk(1, 1, l) = kOld[static_cast<std::size_t>(l - 1)];
      sed.pbk(1, 2, l) = 1.0f - kOld[static_cast<std::size_t>(l - 1)];
    }
    // Erosion of layer 2 carries its own composition; deposition the crossing one.
    const float u = k.dzb - (k.m - k.db1[0]);
    const float x = u < 0.0f ? kOld[1] : kCross;
    sed.pbkint(1, 1) = x;
    sed.pbkint(1, 2) = 1.0f - x;
    sed.dzb(1) = k.dzb;
    g.m.flow.iwet(1) = k.wet ? 1 : 0;
    std::vector<double> before(3, 0.0);
    for (int c = 1; c <= 2; ++c)
      for (int l = 2; l <= 5; ++l) before[static_cast<std::size_t>(c)] += static_cast<double>(sed.db1(1, l)) * sed.pbk(1, c, l);

    BEDGRAD(g.m);

    double sum = 0.0, sum1 = 0.0;
    for (int l = 1; l <= 5; ++l) {
      EXPECT_NEAR(sed.db(1, l), k.db[static_cast<std::size_t>(l - 1)], 1e-6) << k.name << " layer " << l;
      sum += sed.db(1, l);
      sum1 += sed.db1(1, l);
    }
    for (int l = 2; l <= 5; ++l) {
      EXPECT_NEAR(sed.pbk(1, 1, l), k.f1[static_cast<std::size_t>(l - 2)], 1e-6) << k.name << " layer " << l;
      EXPECT_GE(sed.pbk(1, 1, l), 0.0f) << k.name;
      EXPECT_GE(sed.pbk(1, 2, l), 0.0f) << k.name;
      EXPECT_NEAR(sed.pbk(1, 1, l) + sed.pbk(1, 2, l), 1.0, 1e-6) << k.name << " layer " << l;
    }
    if (!k.wet) continue;
    EXPECT_NEAR(sum, sum1 + k.dzb + k.extra, 1e-6) << k.name;
    for (int c = 1; c <= 2; ++c) {
      double after = 0.0;
      for (int l = 2; l <= 5; ++l) after += static_cast<double>(sed.db(1, l)) * sed.pbk(1, c, l);
      const double xc = c == 1 ? x : 1.0 - x;
      const double bottom = c == 1 ? kOld[4] : 1.0 - kOld[4];
      EXPECT_NEAR(after - before[static_cast<std::size_t>(c)], u * xc + k.extra * bottom, 1e-6)
          << k.name << " class " << c;
    }
  }
}

// Erosion deeper than layer 2 held (V <= 0): deeper layers join until the
// layer holds material; its fractions are never negative and sum to 1, and
// each merge repeats the thin bottom layer.
TEST(SedBedGrad, ErosionThroughLayerTwo) {
  GradedBed g(zeb::test::uniform_cells(2, 1, 10.0f, 10.0f), 2, 5);
  auto& sed = g.m.sed;
  const std::vector<float> db1 = {0.02f, 0.1f, 0.3f, 0.2f, 0.1f};
  for (int l = 1; l <= 5; ++l) {
    sed.db1(1, l) = db1[static_cast<std::size_t>(l - 1)];
    sed.pbk(1, 1, l) = kOld[static_cast<std::size_t>(l - 1)];
    sed.pbk(1, 2, l) = 1.0f - kOld[static_cast<std::size_t>(l - 1)];
  }
  sed.db(1, 1) = 0.02f;
  sed.dzb(1) = -0.5f;  // V = 0.1 - 0.5 = -0.4; + 0.3 (layer 3) = -0.1; + 0.2 (layer 4) = 0.1
  sed.pbkint(1, 1) = kOld[1];
  sed.pbkint(1, 2) = 1.0f - kOld[1];
  BEDGRAD(g.m);
  EXPECT_NEAR(sed.db(1, 2), 0.1f, 1e-6);
  for (int l = 3; l <= 5; ++l) EXPECT_NEAR(sed.db(1, l), 0.1f, 1e-6) << l;
  for (int l = 2; l <= 5; ++l) {
    EXPECT_TRUE(std::isfinite(sed.pbk(1, 1, l)));
    EXPECT_GE(sed.pbk(1, 1, l), 0.0f) << l;
    EXPECT_GE(sed.pbk(1, 2, l), 0.0f) << l;
    EXPECT_NEAR(sed.pbk(1, 1, l) + sed.pbk(1, 2, l), 1.0, 1e-6) << l;
  }
  // Two merges, each repeating the 0.1 m bottom layer.
  double sum = 0.0, sum1 = 0.0;
  for (int l = 1; l <= 5; ++l) {
    sum += sed.db(1, l);
    sum1 += sed.db1(1, l);
  }
  EXPECT_NEAR(sum, sum1 - 0.5 + 2 * 0.1, 1e-6);
}

// One and four threads give the same layers, bit for bit.
TEST(SedBedGrad, ThreadCountChangesNothing) {
  std::vector<Array<float, 3>> pbk;
  std::vector<Array<float, 2>> db;
  for (int threads : {1, 4}) {
    GradedBed g(zeb::test::uniform_cells(80, 60, 10.0f, 10.0f), 3, 6);
    auto& sed = g.m.sed;
    zeb::test::Lcg rnd(5);
    for (int i = 1; i <= g.ncells(); ++i) {
      for (int l = 1; l <= 6; ++l) {
        sed.db1(i, l) = 0.02f + 0.6f * rnd.next();
        float s = 0.0f;
        for (int j = 1; j <= 3; ++j) s += sed.pbk(i, j, l) = rnd.next() + 0.05f;
        for (int j = 1; j <= 3; ++j) sed.pbk(i, j, l) /= s;
      }
      sed.db1(i, 1) = 0.02f;
      sed.db(i, 1) = 0.01f + 0.02f * rnd.next();
      sed.dzb(i) = 0.8f * (rnd.next() - 0.5f);
      for (int j = 1; j <= 3; ++j) sed.pbkint(i, j) = sed.pbk(i, j, rnd.next() < 0.5f ? 1 : 2);
      if (rnd.next() < 0.1f) g.m.flow.iwet(i) = 0;
    }
    zeb::test::with_threads(threads, [&] { BEDGRAD(g.m); });
    pbk.push_back(sed.pbk);
    db.push_back(sed.db);
  }
  for (std::size_t e = 0; e < pbk[0].size(); ++e) ASSERT_EQ(pbk[0].data()[e], pbk[1].data()[e]) << e;
  for (std::size_t e = 0; e < db[0].size(); ++e) ASSERT_EQ(db[0].data()[e], db[1].data()[e]) << e;
}
