// Bed layers of dredged and receiving cells, two grain classes, five layers:
// the worked compositions, the re-layering, and the class content of the
// stack (sum over layers of a db pbk) kept through every split and merge.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dredge/dredge_op_fixture.h"

using namespace zeb;
using zeb::test::Strip;

namespace {

// Thickness of class k in the stack of cell c [m].
double content(const Model& m, int c, int k) {
  double v = 0.0;
  for (int l = 1; l <= m.sed.nlay; ++l) v += static_cast<double>(m.sed.db(c, l)) * m.sed.pbk(c, k, l);
  return v;
}
double stack(const Model& m, int c) {
  double v = 0.0;
  for (int l = 1; l <= m.sed.nlay; ++l) v += m.sed.db(c, l);
  return v;
}

Array<int> list(std::initializer_list<int> v) {
  Array<int> a(static_cast<int>(v.size()));
  int i = 0;
  for (int x : v) a(++i) = x;
  return a;
}
Array<float> listf(std::initializer_list<float> v) {
  Array<float> a(static_cast<int>(v.size()));
  int i = 0;
  for (float x : v) a(++i) = x;
  return a;
}

}  // namespace

// Cuts of 0.1 and 0.3 m from top layers (1,0) and (0,1): (0.25, 0.75) with
// equal areas; with plan areas 1 and 3 each cut weighs by its volume.
TEST(DredgeBedSort, DredgedCompositionWeighsTheCutVolumes) {
  struct Case {
    std::vector<float> widths;
    float f1, f2;
  } cases[] = {{{1, 1}, 0.25f, 0.75f}, {{1, 3}, 0.1f, 0.9f}};
  for (const auto& c : cases) {
    Strip s({5, 5}, c.widths);
    s.layers(2, 5, 0.5f, {0.5f, 0.5f});
    s.layer(1, 1, 0.4f, {1, 0});
    s.layer(2, 1, 0.4f, {0, 1});
    s.ready();
    Array<float> frac = listf({-1, -1});
    DREDGE_BED_SORT(s.m, 2, list({1, 2}), listf({0.1f, 0.3f}), frac);
    EXPECT_NEAR(frac(1), c.f1, 1e-6) << "width " << c.widths[1];
    EXPECT_NEAR(frac(2), c.f2, 1e-6);
    EXPECT_NEAR(s.m.sed.db(1, 1), 0.3f, 1e-7);
    EXPECT_NEAR(s.m.sed.db(2, 1), 0.1f, 1e-7);
    // A call that cuts nothing leaves the composition as it was.
    DREDGE_BED_SORT(s.m, 2, list({1, 2}), listf({0, 0}), frac);
    EXPECT_NEAR(frac(1), c.f1, 1e-6);
  }
}

// Placing 0.5 m of (0,1) on a 0.1 m top layer of (1,0): 0.6 m of (1/6, 5/6).
TEST(DredgeBedSort, PlacementMixesIntoTheTopLayer) {
  Strip s({5, 5});
  s.layers(2, 5, 0.2f, {1, 0}, 0.05f, 1.0f);
  s.layer(1, 1, 0.1f, {1, 0});
  s.ready();
  PLACE_BED_SORT(s.m, 1, list({1}), listf({0.5f}), listf({0, 1}));
  EXPECT_NEAR(s.m.sed.db(1, 1), 0.6f, 1e-6);
  EXPECT_NEAR(s.m.sed.pbk(1, 1, 1), 1.0f / 6.0f, 1e-6);
  EXPECT_NEAR(s.m.sed.pbk(1, 2, 1), 5.0f / 6.0f, 1e-6);
  for (int l = 2; l <= 5; ++l) EXPECT_FLOAT_EQ(s.m.sed.db(1, l), 0.2f) << "layer " << l;
  // A top layer of no thickness that receives nothing keeps its fractions.
  s.layer(2, 1, 0.0f, {0.3f, 0.7f});
  PLACE_BED_SORT(s.m, 1, list({2}), listf({0.0f}), listf({1, 0}));
  EXPECT_FLOAT_EQ(s.m.sed.pbk(2, 1, 1), 0.3f);
  EXPECT_FLOAT_EQ(s.m.sed.pbk(2, 2, 1), 0.7f);
}

// An over-thick layer is split: the stack keeps its thickness and every
// class, and no layer but the bottom one is left above dbmax.
TEST(DredgeBedSort, OverThickLayersSplitKeepingTheStack) {
  struct Case {
    const char* name;
    float top, placed;
  } cases[] = {{"top over dbmax", 0.1f, 0.7f}, {"top over twice dbmax", 0.1f, 1.6f}, {"exactly dbmax", 0.2f, 0.3f}};
  for (const auto& c : cases) {
    Strip s({5, 5});
    s.layers(2, 5, 0.3f, {0.2f, 0.8f}, 0.05f, 0.5f);
    s.layer(1, 1, c.top, {1, 0});
    s.layer(1, 2, 0.45f, {0.6f, 0.4f});
    const double before1 = content(s.m, 1, 1), before2 = content(s.m, 1, 2), thick = stack(s.m, 1);
    PLACE_BED_SORT(s.m, 1, list({1}), listf({c.placed}), listf({0, 1}));
    EXPECT_NEAR(stack(s.m, 1), thick + c.placed, 1e-5) << c.name;
    EXPECT_NEAR(content(s.m, 1, 1), before1, 1e-5) << c.name;
    EXPECT_NEAR(content(s.m, 1, 2), before2 + c.placed, 1e-5) << c.name;
    for (int l = 1; l < 5; ++l) {
      if (c.placed + c.top <= 1.0f) {
        EXPECT_LE(s.m.sed.db(1, l), 0.5f + 1e-6) << c.name << " layer " << l;
      }
      double sum = 0.0;
      for (int k = 1; k <= 2; ++k) sum += s.m.sed.pbk(1, k, l);
      EXPECT_NEAR(sum, 1.0, 1e-6) << c.name << " layer " << l;
    }
  }
}

// Deep cuts: the rest of the layer the cut ends in becomes the top layer and
// the layers below move up; a cut deeper than the stack gives every layer the
// bottom composition and counts the whole stack once.
TEST(DredgeBedSort, DeepCuts) {
  Strip s({5, 5, 5});
  s.layers(2, 5, 0.2f, {0.5f, 0.5f}, 0.05f, 0.5f);
  const std::vector<std::vector<float>> comp = {{1, 0}, {0.8f, 0.2f}, {0.6f, 0.4f}, {0.4f, 0.6f}, {0, 1}};
  for (int c = 1; c <= 3; ++c)
    for (int l = 1; l <= 5; ++l) s.layer(c, l, 0.2f, comp[static_cast<std::size_t>(l - 1)]);
  Array<float> frac = listf({0, 0});

  // Cell 1: 0.3 m ends in layer 2, leaving 0.1 m of it on top (layer 2 of
  // 0.2 m, within the bounds).
  DREDGE_BED_SORT(s.m, 1, list({1}), listf({0.3f}), frac);
  EXPECT_NEAR(s.m.sed.db(1, 1), 0.1f, 1e-6);
  EXPECT_FLOAT_EQ(s.m.sed.pbk(1, 1, 1), 0.8f);
  EXPECT_FLOAT_EQ(s.m.sed.pbk(1, 1, 2), 0.6f);
  EXPECT_FLOAT_EQ(s.m.sed.pbk(1, 1, 4), 0.0f);
  EXPECT_FLOAT_EQ(s.m.sed.pbk(1, 1, 5), 0.0f) << "the bottom layer fills the two lowest places";
  EXPECT_NEAR(frac(1), (0.2 * 1.0 + 0.1 * 0.8) / 0.3, 1e-6);

  // Cell 2: 1.5 m, deeper than the 1 m stack.
  DREDGE_BED_SORT(s.m, 1, list({2}), listf({1.5f}), frac);
  for (int l = 1; l <= 5; ++l) {
    EXPECT_FLOAT_EQ(s.m.sed.pbk(2, 2, l), 1.0f) << "layer " << l;
    EXPECT_FLOAT_EQ(s.m.sed.db(2, l), 0.2f) << "layer " << l;
  }
  EXPECT_NEAR(frac(1), (0.2 * (1.0 + 0.8 + 0.6 + 0.4)) / 1.0, 1e-6) << "the stack once, not the full cut";

  // Cell 3, with a layer 3 of 0.02 m: 0.39 m leaves 0.01 m of layer 2 on
  // top, and the old layer 3, now layer 2, is too thin: the one below merges
  // into it.
  s.layer(3, 3, 0.02f, {0.6f, 0.4f});
  DREDGE_BED_SORT(s.m, 1, list({3}), listf({0.39f}), frac);
  EXPECT_NEAR(s.m.sed.db(3, 1), 0.01f, 1e-6);
  EXPECT_NEAR(s.m.sed.db(3, 2), 0.22f, 1e-6) << "the thin layer merged with the one below";
  EXPECT_NEAR(s.m.sed.pbk(3, 1, 2), (0.02 * 0.6 + 0.2 * 0.4) / 0.22, 1e-6);
}
