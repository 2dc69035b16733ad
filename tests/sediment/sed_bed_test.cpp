// Bed composition from distributions and datasets, percentile diameters and
// the mixing layer, against worked numbers: log-normal fractions, class
// limits from quantiles, a cumulative curve read at the class limits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sediment/sed_bed.h"
#include "sediment/sed_bed_fixture.h"
#include "sediment/sed_formulas.h"
#include "sediment/sed_lib.h"

using namespace zeb;
using zeb::test::SedSetup;

namespace {

Array<float> values(std::initializer_list<float> v) {
  Array<float> a(static_cast<int>(v.size()));
  int k = 1;
  for (float x : v) a(k++) = x;
  return a;
}

// A sediment state of nsed classes on a grid of ni cells (limits in mm).
void classes(Model& m, const std::vector<float>& lim) {
  auto& sed = m.sed;
  sed.nsed = static_cast<int>(lim.size()) - 1;
  sed.diamlim.allocate(sed.nsed + 1);
  sed.diam.allocate(sed.nsed);
  sed.logdiamlim.allocate(sed.nsed + 1);
  for (int k = 1; k <= sed.nsed + 1; ++k) {
    sed.diamlim(k) = lim[static_cast<std::size_t>(k - 1)];
    sed.logdiamlim(k) = std::log(sed.diamlim(k));
  }
  DIAMLIM2DIAM(sed.nsed, sed.diamlim.data(), sed.diam.data());
}

}  // namespace

TEST(SedBed, LogNormalFractionsOfOneCell) {
  // d50 0.2 mm, sigma 1.5, classes centred at 0.1, 0.2 and 0.4 mm.
  const Array<float> diam = values({0.1f, 0.2f, 0.4f});
  Array<float> lim(4);
  DIAM2DIAMLIM(3, diam.data(), lim.data());
  EXPECT_NEAR(lim(1), 0.0707f, 1e-4f);
  EXPECT_NEAR(lim(4), 0.5657f, 1e-4f);
  const Array<float> d50 = values({0.2f});
  Array<float, 3> pbk(1, 3, 1);
  BED_D50SIGMA(3, 1, diam, lim, d50, 1.5f, pbk, 1);
  const float want[] = {0.1584f, 0.6831f, 0.1585f};
  for (int k = 1; k <= 3; ++k)
    EXPECT_NEAR(pbk(1, k, 1), want[k - 1], 1e-4f) << "class " << k << ": measured " << pbk(1, k, 1);
  // The same spread from percentile triples of that distribution: D16 and D84
  // one sigma either side, D35 and D90 at their normal quantiles.
  const Array<float> d16 = values({0.2f / 1.5f}), d84 = values({0.2f * 1.5f});
  Array<float, 3> p2(1, 3, 1);
  BED_D16D50D84(3, 1, diam, lim, d16, d50, d84, p2, 1);
  for (int k = 1; k <= 3; ++k) EXPECT_NEAR(p2(1, k, 1), pbk(1, k, 1), 1e-5f);
  const float ln = std::log(1.5f);
  const Array<float> d35 = values({0.2f * std::exp(-0.38532f * ln)}), d90 = values({0.2f * std::exp(1.28155f * ln)});
  Array<float, 3> p3(1, 3, 1);
  BED_D35D50D90(3, 1, diam, lim, d35, d50, d90, p3, 1);
  // The exponent 0.61 (not 1/1.6669) widens the spread slightly: the middle class loses a little.
  EXPECT_LT(p3(1, 2, 1), pbk(1, 2, 1));
  EXPECT_NEAR(p3(1, 2, 1), pbk(1, 2, 1), 0.02f);
}

TEST(SedBed, ClassLimitsFromTheMedianAndSpread) {
  Array<float> d50(4);
  d50.fill(0.3f);
  Array<float> lim(6);
  D50SIGMA2DIAMLIM(5, 4, d50, 1.5f, lim);
  const float want[] = {0.0663f, 0.1116f, 0.1877f, 0.3158f, 0.5312f, 0.8935f};
  for (int k = 1; k <= 6; ++k)
    EXPECT_NEAR(lim(k), want[k - 1], 2e-4f) << "limit " << k << ": measured " << lim(k) << " mm";
  // A very fine cell: the first class centre stops at 0.05 mm.
  d50(1) = 0.001f;
  D50SIGMA2DIAMLIM(5, 4, d50, 1.5f, lim);
  EXPECT_NEAR(std::sqrt(lim(1) * lim(2)), 0.05f, 1e-6f);
}

TEST(SedBed, PercentileDatasetsGiveTheCumulativeCurve) {
  SedSetup s("sed_perdiam");
  s.prepare({}, 2, 1);
  auto& sed = s.m.sed;
  classes(s.m, {0.1f, 0.2f, 0.4f, 0.8f});
  sed.nlay = 1;
  BEDLAY_RESIZE(s.m);
  for (auto [p, v] : {std::pair{16, 0.15f}, {50, 0.25f}, {84, 0.5f}}) {
    auto& slot = sed.bedlay[0].dper[static_cast<std::size_t>(sed.iperpos[p] - 1)];
    slot.file = s.text_dataset("d" + std::to_string(p) + ".txt", {v, v});
    slot.path = "ASCII_Input";
    slot.isset = true;
  }
  sed.pbk.allocate(s.m.geo.ncellsD, 3, 1);
  BED_PERDIAM(s.m, 1);
  EXPECT_EQ(sed.nperdata, 3);
  const float want[] = {0.33f, 0.374f, 0.296f};
  for (int k = 1; k <= 3; ++k)
    EXPECT_NEAR(sed.pbk(1, k, 1), want[k - 1], 1e-5f) << "class " << k << ": measured " << sed.pbk(1, k, 1);

  // Percentile diameters that shrink with the percentile are refused, naming layer and cell.
  s.text_dataset("d84.txt", {0.2f, 0.5f});
  sed.bedlay[0].dper[static_cast<std::size_t>(sed.iperpos[84] - 1)].val.deallocate();
  const auto stop = s.q.stop_lines([&] { BED_PERDIAM(s.m, 1); });
  ASSERT_GE(stop.size(), 3u);
  EXPECT_EQ(stop[0], " ERROR: Invalid percentile diameters for bed layer composition");
  EXPECT_EQ(stop[1], "   Bed Layer: 1");
  EXPECT_EQ(stop[2], "   Cell: 1");
}

TEST(SedBed, FewPercentilesWarnAndNormalise) {
  SedSetup s("sed_perdiam_warn");
  s.prepare({}, 2, 1);
  auto& sed = s.m.sed;
  classes(s.m, {0.1f, 0.2f, 0.4f, 0.8f});
  sed.nlay = 1;
  BEDLAY_RESIZE(s.m);
  // One dataset: the whole cell falls into the class that holds it.
  auto& slot = sed.bedlay[0].dper[static_cast<std::size_t>(sed.iperpos[50] - 1)];
  slot.file = s.text_dataset("d50.txt", {0.3f, 0.3f});
  slot.isset = true;
  sed.pbk.allocate(s.m.geo.ncellsD, 3, 1);
  BED_PERDIAM(s.m, 1);
  EXPECT_FLOAT_EQ(sed.pbk(1, 1, 1), 0.0f);
  EXPECT_FLOAT_EQ(sed.pbk(1, 2, 1), 1.0f);
  EXPECT_FLOAT_EQ(sed.pbk(1, 3, 1), 0.0f);
  // A curve that stops below 80 % within the classes (D84 above the top
  // limit): one warning per cell, the fractions still normalised.
  auto set = [&](int p, float v) {
    auto& sl = sed.bedlay[0].dper[static_cast<std::size_t>(sed.iperpos[p] - 1)];
    sl.file = s.text_dataset("w" + std::to_string(p) + ".txt", {v, v});
    sl.isset = true;
    sl.val.deallocate();
  };
  set(16, 0.15f);
  set(50, 0.25f);
  set(84, 0.9f);
  const auto lines = s.q.new_log_lines([&] { BED_PERDIAM(s.m, 1); });
  std::vector<std::string> want;
  for (int i = 1; i <= 2; ++i) {
    const auto w = SedSetup::as_logged("WARNING", {"Sum of fractions is less than 0.8", " for cellID " + std::to_string(i)});
    want.insert(want.end(), w.begin(), w.end());
  }
  EXPECT_EQ(lines, want);
  EXPECT_NEAR(sed.pbk(1, 1, 1) + sed.pbk(1, 2, 1) + sed.pbk(1, 3, 1), 1.0f, 1e-6f);
  // C at 0.4 and 0.8 mm: 50 + 34 x 0.15/0.65 = 57.85 % and 50 + 34 x 0.55/0.65
  // = 78.77 %, so class 3 holds 20.92 of 78.77.
  EXPECT_NEAR(sed.pbk(1, 3, 1), (78.769f - 57.846f) / 78.769f, 1e-4f);

  // No dataset at all: refused.
  for (auto& sl : sed.bedlay[0].dper) sl.isset = false;
  const auto stop = s.q.stop_lines([&] { BED_PERDIAM(s.m, 1); });
  ASSERT_GE(stop.size(), 2u);
  EXPECT_EQ(stop[1], "   Bed Layer: 1");
}

TEST(SedBed, FractionDatasetsWithAndWithoutTheLayerNumber) {
  SedSetup s("sed_readpbk");
  s.prepare({}, 2, 1);
  auto& sed = s.m.sed;
  classes(s.m, {0.1f, 0.2f, 0.4f});
  sed.nlay = 3;
  BEDLAY_RESIZE(s.m);
  sed.pbk.allocate(s.m.geo.ncellsD, 2, 3);
  const std::string file = s.q.path("fractions.h5");
  // Class 1 with the layer number, class 2 without it.
  zeb::test::kova_scalar(file, true, "Datasets/Fraction_01 (3)", {1.0f, 3.0f});
  zeb::test::kova_scalar(file, false, "Datasets/Fraction_02", {3.0f, 1.0f});
  READ_PBK(s.m, 3, file, "Datasets/Fraction");
  EXPECT_FLOAT_EQ(sed.pbk(1, 1, 3), 0.25f);
  EXPECT_FLOAT_EQ(sed.pbk(1, 2, 3), 0.75f);
  EXPECT_FLOAT_EQ(sed.pbk(2, 1, 3), 0.75f);
  // A class found under neither name stops, naming the file and both names.
  const auto stop = s.q.stop_lines([&] { READ_PBK(s.m, 2, file, "Datasets/Fraction"); });
  ASSERT_GE(stop.size(), 4u);
  EXPECT_EQ(stop[0], " ERROR: Could not read sediment fraction dataset");
  EXPECT_EQ(stop[1], "   File: " + file);
  EXPECT_EQ(stop[2], "   Path: Datasets/Fraction_01 (2)");
  EXPECT_EQ(stop[3], "   Path: Datasets/Fraction_01");
}

TEST(SedBed, PercentilesOfTheMixingLayerOnEveryCell) {
  SedSetup s("sed_percentile");
  s.prepare({}, 2, 1);
  auto& sed = s.m.sed;
  classes(s.m, {0.1e-3f, 0.2e-3f, 0.4e-3f, 0.8e-3f});
  sed.pbk.allocate(s.m.geo.ncellsD, 3, 1);
  const float f[2][3] = {{0.2f, 0.5f, 0.3f}, {0.0f, 1.0f, 0.0f}};
  for (int i = 1; i <= 2; ++i)
    for (int k = 1; k <= 3; ++k) sed.pbk(i, k, 1) = f[i - 1][k - 1];
  Array<float> d(s.m.geo.ncellsD);
  d.fill(-1.0f);
  SEDPERCENTILE(s.m, 50, d);
  EXPECT_NEAR(d(1), 0.30314e-3f, 1e-8f);
  EXPECT_NEAR(d(2), std::sqrt(0.2e-3f * 0.4e-3f), 1e-9f);
  SEDPERCENTILE(s.m, 90, d);
  EXPECT_NEAR(d(1), 0.63496e-3f, 1e-8f);
  EXPECT_FLOAT_EQ(d(s.m.geo.ncellsD), -1.0f);  // dummy cells keep their values
}

TEST(SedBed, MixingLayerThickness) {
  SedSetup s("sed_mixing");
  s.prepare({}, 3, 1);
  auto& sed = s.m.sed;
  sed.redgrav = 15.6f;
  sed.d50.allocate(s.m.geo.ncellsD);
  sed.db.allocate(s.m.geo.ncellsD, 5);
  sed.d50(1) = 0.2e-3f;
  sed.d50(2) = 2.0e-3f;
  sed.d50(3) = 8.0e-3f;
  MIXING_LAYER(s.m);
  EXPECT_NEAR(sed.db(1, 1), 0.0142857f, 1e-7f);
  EXPECT_NEAR(sed.db(2, 1), 0.142857f, 1e-6f);
  EXPECT_FLOAT_EQ(sed.db(3, 1), 0.5f);  // capped by dbmax
  sed.mixconst = true;
  MIXING_LAYER(s.m);
  EXPECT_FLOAT_EQ(sed.db(1, 1), 0.01f);
  EXPECT_FLOAT_EQ(sed.db(3, 1), 0.016f);
  // Waves without orbital motion leave the current ripples in charge.
  sed.mixconst = false;
  s.m.run.runmode = 3;
  s.m.wave.Worb.allocate(s.m.geo.ncellsD);
  s.m.wave.Wper.allocate(s.m.geo.ncellsD);
  MIXING_LAYER(s.m);
  EXPECT_NEAR(sed.db(1, 1), 0.0142857f, 1e-7f);
  // Low mobility (psi <= 10): half of 0.22 times the orbital excursion.
  s.m.wave.Worb.fill(0.15f);
  s.m.wave.Wper.fill(10.0f);
  MIXING_LAYER(s.m);
  EXPECT_NEAR(sed.db(1, 1), 0.5f * 0.22f * 0.15f * 10.0f / 6.2831855f, 1e-6f);
}
