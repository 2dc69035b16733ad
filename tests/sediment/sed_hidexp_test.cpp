// Hiding and exposure: the published factors of Egiazaroff, Ashida-Michiue,
// Hayashi, Parker and Wu on a two-class bed set up from cards, their limits,
// the neutral factor without a formula, and thread-count independence of
// the hiding and capacity loops.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "sediment/sed_capac_fixture.h"
#include "sediment/sed_transport.h"

using namespace zeb;
using zeb::test::CapacSetup;

namespace {

#define EXPECT_REL(measured, expected)                                                                  \
  EXPECT_NEAR(measured, expected, 1.0e-4 * std::fabs(static_cast<double>(expected)))                    \
      << #measured << " measured " << (measured) << ", expected " << (expected)

// Two classes of 0.1 and 0.2 mm; cell 1 all fine, cell 2 all coarse, cell 3
// half and half, cell 4 without material.
std::unique_ptr<CapacSetup> two_classes(const std::string& name, const std::string& formula,
                       const std::vector<std::string>& extra = {}) {
  std::vector<std::string> cards = {"CALC_SEDIMENT_TRANSPORT ON", "SEDIMENT_SIZE_CLASS_DIAMETERS 2 0.1 0.2",
                                    "HIDING_EXPOSURE_FORMULA " + formula,
                                    "BED_LAYER_BEGIN", "  LAYER 1", "  THICKNESS 0.5 m", "  FRACTIONS 2 50 50",
                                    "BED_LAYER_END"};
  cards.insert(cards.end(), extra.begin(), extra.end());
  auto s = std::make_unique<CapacSetup>(name, cards, 4, 1);
  auto& sed = s->m.sed;
  // The card takes EG, PA and WU only; the other drivers are chosen by code.
  for (int k = 0; k < static_cast<int>(kHidExpNames.size()); ++k)
    if (formula == kHidExpNames[k]) sed.ihidexpform = k;
  const float f[4][2] = {{1, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}};
  for (int i = 1; i <= 4; ++i)
    for (int k = 1; k <= 2; ++k) sed.pbk(i, k, 1) = f[i - 1][k - 1];
  return s;
}

TEST(SedHiding, PublishedFactors) {
  struct Row {
    std::string formula;
    int cell, cls;
    float xi;
  };
  const std::vector<Row> rows = {
      {"EGIAZAROFF", 1, 1, 1.0f},     {"EGIAZAROFF", 2, 2, 1.0f},      // uniform bed
      {"EGIAZAROFF", 2, 1, 1.71057f}, {"EGIAZAROFF", 1, 2, 0.65521f},  // dk/dm 0.5 and 2
      {"ASHIDA_MICHIUE", 1, 1, 1.0f}, {"ASHIDA_MICHIUE", 2, 1, 1.71057f},
      {"HAYASHI", 2, 2, 1.0f},        {"HAYASHI", 1, 2, 0.5625f},      {"HAYASHI", 2, 1, 2.0f},
      {"WU", 1, 1, 1.0f},             {"WU", 2, 2, 1.0f},
      {"WU", 3, 1, 1.22371f},         {"WU", 3, 2, 0.81719f},          // 50/50, m 0.6
      {"EGIAZAROFF", 4, 1, 0.01f},    {"HAYASHI", 4, 2, 0.01f},        // no material: hidexpmin
  };
  // One bed for all; the formula chosen by its code.
  auto sp = two_classes("sed_hid_factors", "WU", {"HIDING_EXPOSURE_COEFFICIENT 0.6"});
  auto& s = *sp;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.formula + " cell " + std::to_string(r.cell) + " class " + std::to_string(r.cls));
    for (int k = 0; k < static_cast<int>(kHidExpNames.size()); ++k)
      if (r.formula == kHidExpNames[k]) s.m.sed.ihidexpform = k;
    sed_hiding(s.m);
    EXPECT_REL(s.m.sed.varsigma(r.cell, r.cls), r.xi);
  }
}

TEST(SedHiding, ParkerAgainstTheCellMedian) {
  auto sp = two_classes("sed_hid_parker", "PARKER", {"HIDING_EXPOSURE_COEFFICIENT 0.3"});
  auto& s = *sp;
  auto& sed = s.m.sed;
  for (int i = 1; i <= 4; ++i) sed.d50(i) = 2.0e-4f;
  sed_hiding(s.m);
  EXPECT_REL(sed.varsigma(1, 1), 1.23114f);  // dm/dk 2, m 0.3
  EXPECT_REL(sed.varsigma(1, 2), 1.0f);      // d50 equal to the class diameter
}

TEST(SedHiding, LimitsAndNoFormula) {
  // Upper limit first: crossing limits give the lower one.
  auto sp = two_classes("sed_hid_limits", "EGIAZAROFF", {"HIDING_EXPOSURE_MAXIMUM 1.5", "HIDING_EXPOSURE_MINIMUM 0.7"});
  auto& s = *sp;
  sed_hiding(s.m);
  for (int i = 1; i <= 4; ++i)
    for (int k = 1; k <= 2; ++k) {
      EXPECT_GE(s.m.sed.varsigma(i, k), 0.7f);
      EXPECT_LE(s.m.sed.varsigma(i, k), 1.5f);
    }
  EXPECT_EQ(s.m.sed.varsigma(2, 1), 1.5f);
  EXPECT_EQ(s.m.sed.varsigma(1, 2), 0.7f);
  s.m.sed.hidexpmin = 2.0f;
  s.m.sed.hidexpmax = 1.0f;
  sed_hiding(s.m);
  EXPECT_EQ(s.m.sed.varsigma(3, 1), 2.0f);
  // No formula: a fresh 1 every call, whatever a slope correction left.
  s.m.sed.ihidexpform = 0;
  s.m.sed.varsigma = 0.25f;
  sed_hiding(s.m);
  for (int i = 1; i <= 4; ++i)
    for (int k = 1; k <= 2; ++k) EXPECT_EQ(s.m.sed.varsigma(i, k), 1.0f);
}

TEST(SedHiding, LibraryBranches) {
  // Ashida-Michiue below 0.4: 0.843 dm/dk, continuous with the upper branch.
  EXPECT_NEAR(HIDEXP_ASHIDA_MICHIUE(0.399999f, 1.0f), HIDEXP_ASHIDA_MICHIUE(0.4f, 1.0f), 1e-3f);
  EXPECT_REL(HIDEXP_ASHIDA_MICHIUE(0.2f, 1.0f), 4.215f);
  // Hayashi continuous at 1; Egiazaroff falls again below 1/19.
  EXPECT_NEAR(HIDEXP_HAYASHI(0.9999f, 1.0f), HIDEXP_HAYASHI(1.0001f, 1.0f), 1e-3f);
  EXPECT_LT(HIDEXP_EGIAZAROFF(0.01f, 1.0f), HIDEXP_EGIAZAROFF(0.04f, 1.0f));
  EXPECT_REL(HIDEXP_PARKER(1.0f, 1.0f, 0.0f), 1.0f);
}

// Every cell a little different; the hiding and each capacity, with and
// without waves, give the same bits at 1 and 4 threads.
TEST(SedCapacity, SerialAndFourThreadsAgree) {
  auto sp = two_classes("sed_capac_threads", "WU");
  auto& s = *sp;
  auto& m = s.m;
  const int n = m.geo.ncells;
  s.current(2.0f, 0.8f);
  s.waves(0.4f, 7.0f);
  for (int i = 1; i <= n; ++i) {
    m.flow.h(i) = 1.0f + 0.3f * i;
    m.flow.uv(i) = m.flow.u(i) = 0.5f + 0.2f * i;
    m.fric.taub(i) = 1.0f + 0.5f * i;
    m.wave.Wlen(i) = 40.0f, m.wave.Whgt(i) = 0.5f, m.wave.wavediss(i) = 5.0f;
    m.sed.pbk(i, 1, 1) = 0.5f, m.sed.pbk(i, 2, 1) = 0.5f;
  }
  for (int icapac = 1; icapac <= 6; ++icapac)
    for (int runmode : {2, 3}) {
      SCOPED_TRACE("icapac " + std::to_string(icapac) + " runmode " + std::to_string(runmode));
      m.sed.icapac = icapac;
      m.run.runmode = runmode;
      std::vector<float> out[2];
      for (int t = 0; t < 2; ++t) {
        omp_set_num_threads(t == 0 ? 1 : 4);
        s.run();
        for (int i = 1; i <= n; ++i)
          for (int k = 1; k <= 2; ++k)
            out[t].insert(out[t].end(), {m.sed.CtstarP(i, k), m.sed.rsk(i, k), m.sed.varsigma(i, k)});
      }
      omp_set_num_threads(omp_get_num_procs());
      EXPECT_EQ(out[0], out[1]);
      for (float v : out[0]) EXPECT_TRUE(std::isfinite(v));
    }
}

}  // namespace
