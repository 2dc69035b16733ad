// The sediment initialisation from card files: one class and several, grain
// sizes from datasets, derived settings, the layered bed, the hard bottom and
// the ramp information file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "sediment/sed_bed_fixture.h"
#include "support/run_program.h"

using namespace zeb;
using zeb::test::SedSetup;

namespace {

const std::string kOn = "CALC_SEDIMENT_TRANSPORT ON";

// Runs in the test's directory (the model writes its text files into the
// working directory) and returns to the previous one.
struct InDir {
  std::filesystem::path was = std::filesystem::current_path();
  explicit InDir(const std::string& dir) { std::filesystem::current_path(dir); }
  ~InDir() { std::filesystem::current_path(was); }
};

}  // namespace

TEST(SedInit, ConstantGrainSize) {
  SedSetup s("sed_init_constant");
  s.init({kOn, "CONSTANT_GRAIN_SIZE 0.2 mm"});
  const auto& sed = s.m.sed;
  EXPECT_EQ(sed.nsed, 1);
  EXPECT_TRUE(sed.singlesize);
  EXPECT_FLOAT_EQ(sed.diam(1), 0.0002f);
  for (int i = 1; i <= s.m.geo.ncellsD; ++i) {
    EXPECT_FLOAT_EQ(sed.d50(i), 0.0002f);
    EXPECT_FLOAT_EQ(sed.d90(i), 0.0005f);
    EXPECT_FLOAT_EQ(sed.pbk(i, 1, 1), 1.0f);
  }
  EXPECT_NEAR(sed.wsfall(1), 0.022520f, 0.022520f * 1e-4f);
  EXPECT_NEAR(sed.taucr(1), 0.16535f, 0.16535f * 1e-4f);
  EXPECT_EQ(sed.ihidexpform, 3);          // WU unless one is given
  EXPECT_FLOAT_EQ(sed.hidexpcoef, 1.0f);  // Lund-DRUX
  ASSERT_TRUE(sed.varsigma.allocated());  // the hiding factor exists, neutral
  EXPECT_FLOAT_EQ(sed.varsigma(1, 1), 1.0f);
  EXPECT_FALSE(sed.db.allocated());
  EXPECT_FALSE(sed.diamlim.allocated());
  EXPECT_NEAR(sed.tanrepose, 0.6249f, 1e-4f);
  EXPECT_EQ(sed.nsedstr, 0);
  EXPECT_TRUE(sed.sed_str.empty());
  EXPECT_FLOAT_EQ(sed.btk(1, 1), 0.3f);
  EXPECT_FLOAT_EQ(sed.hardzb(1), -999.0f);
  // Work arrays of the exchange with the bed: fall velocities and the
  // bed-slope face coefficients; no wave face coefficients without waves.
  EXPECT_FLOAT_EQ(sed.wscell(1), sed.wsfall(1));
  EXPECT_EQ(sed.aslope.size(), static_cast<std::size_t>(s.m.geo.nmaxfaces * s.m.geo.ncellsD));
  EXPECT_FALSE(sed.awave.allocated());
}

TEST(SedInit, OneClassMedianFromADataset) {
  {
    // With TRANSPORT_GRAIN_SIZE the dataset gives d50 of each cell.
    SedSetup s("sed_init_vard50");
    const std::string f = s.text_dataset("d50.txt", {0.1f, 0.2f, 0.4f});
    s.init({kOn, "TRANSPORT_GRAIN_SIZE 0.3 mm", "D50_DATASET \"" + f + "\""});
    EXPECT_TRUE(s.m.sed.vard50);
    EXPECT_FLOAT_EQ(s.m.sed.diam(1), 0.0003f);
    EXPECT_FLOAT_EQ(s.m.sed.d50(1), 0.0001f);
    EXPECT_FLOAT_EQ(s.m.sed.d50(3), 0.0004f);
    EXPECT_FLOAT_EQ(s.m.sed.d90(3), 0.001f);
    EXPECT_EQ(s.m.sed.ihidexpform, 2);  // PARKER with a variable median
  }
  {
    // Without it, the warning and the class diameter everywhere.
    SedSetup s("sed_init_vard50_missing");
    s.prepare({kOn, "TRANSPORT_GRAIN_SIZE 0.3 mm"});
    const auto lines = s.q.new_log_lines([&] { SED_INIT(s.m); });
    EXPECT_EQ(lines, SedSetup::as_logged("WARNING", {"Missing D50 dataset for variable D50",
                                                     "  Using transport grain size as D50"}));
    EXPECT_FALSE(s.m.sed.vard50);
    EXPECT_FLOAT_EQ(s.m.sed.d50(2), 0.0003f);
  }
  {
    // A D50 dataset alone: the class takes its mean over the active cells.
    SedSetup s("sed_init_d50_mean");
    const std::string f = s.text_dataset("d50.txt", {0.1f, 0.2f, 0.6f});
    s.init({kOn, "D50_DATASET \"" + f + "\""});
    EXPECT_TRUE(s.m.sed.d50avgdiam);
    EXPECT_NEAR(s.m.sed.diam(1), 0.0003f, 1e-9f);
    EXPECT_FLOAT_EQ(s.m.sed.d50(3), 0.0006f);
  }
  {
    // Neither a grain size nor a dataset: no grain size to use.
    SedSetup s("sed_init_no_size");
    s.prepare({kOn});
    const auto stop = s.q.stop_lines([&] { SED_INIT(s.m); });
    ASSERT_FALSE(stop.empty());
    EXPECT_EQ(stop[0], " ERROR: Missing grain size for sediment transport");
  }
}

TEST(SedInit, SettingsChosenFromOthers) {
  {
    SedSetup s("sed_init_maxit");
    s.init({kOn, "SEDIMENT_SIZE_CLASS_DIAMETERS 3 0.1 0.2 0.4", "SEDIMENT_SIZE_CLASS_FRACTIONS 3 20 30 50",
            "CAPACITY_MAX_TOTAL 2000"},
           200, 200);
    EXPECT_EQ(s.m.geo.ncells, 40000);
    EXPECT_EQ(s.m.sed.maxitsed, 21) << "trunc(0.15 x 6.3246 x 3.7372) + 18";
    EXPECT_EQ(s.m.sed.maxitsed0, 21);
    EXPECT_FLOAT_EQ(s.m.sed.capmax, 1590.0f);
  }
  {
    SedSetup s("sed_init_maxit_given");
    s.init({kOn, "CONSTANT_GRAIN_SIZE 0.2", "SEDIMENT_MAX_ITERATIONS 2"});
    EXPECT_EQ(s.m.sed.maxitsed, 5);
  }
  {
    SedSetup s("sed_init_density");
    s.prepare({kOn, "CONSTANT_GRAIN_SIZE 0.2", "SEDIMENT_DENSITY 1000"});
    const auto stop = s.q.stop_lines([&] { SED_INIT(s.m); });
    ASSERT_FALSE(stop.empty());
    EXPECT_EQ(stop[0], " ERROR: The sediment density must be above the water density");
  }
}

namespace {

// Wu and Wang (2006), J. Hydraul. Eng. 132(8): the settling velocity of a
// grain of Corey shape factor Sp,
//   ws = M nu / (N d) [sqrt(1/4 + (4 N D*^3 / (3 M^2))^(1/n)) - 1/2]^n,
//   M = 53.5 exp(-0.65 Sp), N = 5.65 exp(-2.5 Sp), n = 0.7 + 0.9 Sp,
//   D* = d ((s - 1) g / nu^2)^(1/3).
double wu_wang_fall_velocity(double d, double sp, double s, double g, double nu) {
  const double M = 53.5 * std::exp(-0.65 * sp), N = 5.65 * std::exp(-2.5 * sp), n = 0.7 + 0.9 * sp;
  const double dstar = d * std::cbrt((s - 1.0) * g / (nu * nu));
  const double x = std::pow(4.0 * N * dstar * dstar * dstar / (3.0 * M * M), 1.0 / n);
  return M * nu / (N * d) * std::pow(std::sqrt(0.25 + x) - 0.5, n);
}

}  // namespace

TEST(SedInit, CoreyShapeFactorOfEveryClassReachesTheWuFallVelocity) {
  // The general card is the factor of every class whose block gives none,
  // wherever it stands among the class cards; a block's own factor holds.
  struct Case {
    const char* name;
    std::vector<std::string> cards;
    std::vector<double> diam_mm, corey;
  };
  const std::vector<Case> cases = {
      {"sed_corey_after", {kOn, "CONSTANT_GRAIN_SIZE 0.2 mm", "SEDIMENT_FALL_VELOCITY_FORMULA WU",
                           "SEDIMENT_COREY_SHAPE_FACTOR 0.5"}, {0.2}, {0.5}},
      {"sed_corey_before", {kOn, "SEDIMENT_COREY_SHAPE_FACTOR 0.9", "CONSTANT_GRAIN_SIZE 0.3 mm",
                            "SEDIMENT_FALL_VELOCITY_FORMULA WU"}, {0.3}, {0.9}},
      {"sed_corey_blocks", {kOn, "SEDIMENT_COREY_SHAPE_FACTOR 0.5",
                            "SEDIMENT_SIZE_CLASS_BEGIN", "  DIAMETER 0.4 mm", "  FALL_VELOCITY WU",
                            "  COREY_SHAPE_FACTOR 0.9", "SEDIMENT_SIZE_CLASS_END",
                            "SEDIMENT_SIZE_CLASS_BEGIN", "  DIAMETER 0.2 mm", "  FALL_VELOCITY WU",
                            "SEDIMENT_SIZE_CLASS_END", "SEDIMENT_SIZE_CLASS_FRACTIONS 2 0.5 0.5"},
       {0.2, 0.4}, {0.5, 0.9}},
  };
  for (const auto& c : cases) {
    SedSetup s(c.name);
    s.init(c.cards);
    const auto& sed = s.m.sed;
    ASSERT_EQ(sed.nsed, static_cast<int>(c.corey.size())) << c.name;
    for (int k = 1; k <= sed.nsed; ++k) {
      EXPECT_FLOAT_EQ(sed.coreyshape(k), static_cast<float>(c.corey[k - 1])) << c.name << ", class " << k;
      const double want = wu_wang_fall_velocity(c.diam_mm[k - 1] * 1e-3, c.corey[k - 1],
                                                sed.rhosed / s.m.flow.rhow, s.m.flow.grav, s.m.flow.viscos);
      EXPECT_NEAR(sed.wsfall(k), want, 2e-4 * want)
          << c.name << ", class " << k << ": measured " << sed.wsfall(k) << " m/s, Wu-Wang " << want << " m/s";
    }
  }
}

TEST(SedInit, BedLayersFromFractions) {
  SedSetup s("sed_init_layers");
  s.init({kOn, "SEDIMENT_SIZE_CLASS_DIAMETERS 3 0.1 0.2 0.4", "BED_LAYER_MIN_THICKNESS 0.05 m",
          "MIXING_LAYER_CONSTANT_THICKNESS 0.02 m",
          "BED_LAYER_BEGIN", "  LAYER 1", "  THICKNESS 0.5 m", "  FRACTIONS 3 20 30 50", "BED_LAYER_END",
          "BED_LAYER_BEGIN", "  LAYER 3", "  FRACTIONS 3 1 1 2", "BED_LAYER_END",
          "BED_LAYER_BEGIN", "  LAYER 5", "  THICKNESS 0.3 m", "  FRACTIONS 3 0 0 1", "BED_LAYER_END"});
  const auto& sed = s.m.sed;
  ASSERT_EQ(sed.nlay, 5);
  // Percentages become fractions; layer 2 inherits layer 1, layer 4 layer 3.
  const float l1[] = {0.2f, 0.3f, 0.5f}, l3[] = {0.25f, 0.25f, 0.5f};
  EXPECT_EQ(sed.bedlay[1].icomp, 4);
  for (int i = 1; i <= s.m.geo.ncells; ++i) {
    // The 0.5 m first layer under a 0.02 m mixing layer: the 0.48 m rest
    // becomes layer 2 with layer 1's fractions, old layers 2 and 3 move
    // down, the old layers 4 and 5 merge.
    EXPECT_FLOAT_EQ(sed.db(i, 1), 0.02f);
    EXPECT_NEAR(sed.db(i, 2), 0.48f, 1e-6f);
    EXPECT_FLOAT_EQ(sed.db(i, 3), 0.5f);  // old layer 2, thickness of layer 1
    EXPECT_FLOAT_EQ(sed.db(i, 4), 0.5f);  // old layer 3
    EXPECT_NEAR(sed.db(i, 5), 0.8f, 1e-6f);  // old 4 (0.5 m, layer 3's) + old 5 (0.3 m)
    for (int k = 1; k <= 3; ++k) {
      EXPECT_FLOAT_EQ(sed.pbk(i, k, 1), l1[k - 1]);
      EXPECT_FLOAT_EQ(sed.pbk(i, k, 2), l1[k - 1]);
      EXPECT_FLOAT_EQ(sed.pbk(i, k, 3), l1[k - 1]);
      EXPECT_FLOAT_EQ(sed.pbk(i, k, 4), l3[k - 1]);
      const float merged = (0.5f * l3[k - 1] + 0.3f * (k == 3 ? 1.0f : 0.0f)) / 0.8f;
      EXPECT_NEAR(sed.pbk(i, k, 5), merged, 1e-6f) << "class " << k;
    }
    // The median sits at the top of class 2 (cumulative 0.2, 0.5, 1).
    EXPECT_NEAR(sed.d50(i), std::sqrt(0.2e-3f * 0.4e-3f), 1e-9f);
  }
  // Mixing layer fractions copied to the previous level; limits in metres.
  EXPECT_FLOAT_EQ(sed.pbk1(1, 3), 0.5f);
  EXPECT_NEAR(sed.diamlim(4), 0.4e-3f * std::sqrt(2.0f), 1e-9f);
  EXPECT_EQ(sed.ihidexpform, 3);
}

TEST(SedInit, ThinFirstLayerIsNotSplit) {
  // A mixing layer thicker than the first layer leaves no rest to split off
  // (it would be a layer of -0.005 m): the first layer stays whole.
  SedSetup s("sed_init_thin");
  s.init({kOn, "SEDIMENT_SIZE_CLASS_DIAMETERS 3 0.1 0.2 0.4", "SEDIMENT_SIZE_CLASS_FRACTIONS 3 1 1 1",
          "BED_LAYER_MIN_THICKNESS 0.01 m", "MIXING_LAYER_CONSTANT_THICKNESS 0.03 m",
          "BED_LAYER_BEGIN", "  LAYER 1", "  THICKNESS 0.025 m", "BED_LAYER_END"});
  for (int i = 1; i <= s.m.geo.ncells; ++i) {
    EXPECT_FLOAT_EQ(s.m.sed.db(i, 1), 0.025f);
    EXPECT_GE(s.m.sed.db(i, 2), 0.0f);
  }
}

TEST(SedInit, ClassesFromTheFirstLayersDistribution) {
  // No class sizes: five classes spread over the D50 and spread of layer 1.
  SedSetup s("sed_init_classes_from_d50");
  const std::string f = s.text_dataset("d50.txt", {0.3f, 0.3f, 0.3f});
  s.init({kOn, "SEDIMENT_SIZE_CLASS_NUMBER 5", "BED_LAYER_BEGIN", "  LAYER 1", "  COMPOSITION D50_SIGMA",
          "  SIGMA 1.5", "  D50_DATASET \"" + f + "\"", "BED_LAYER_END"});
  const auto& sed = s.m.sed;
  ASSERT_EQ(sed.nsed, 5);
  const float want[] = {0.0663f, 0.1116f, 0.1877f, 0.3158f, 0.5312f, 0.8935f};
  for (int k = 1; k <= 6; ++k) EXPECT_NEAR(sed.diamlim(k) * 1000.0f, want[k - 1], 2e-4f) << "limit " << k;
  ASSERT_EQ(sed.sedclass.size(), 5u);
  EXPECT_EQ(sed.sedclass[0].idiam, 2);
  float sum = 0.0f;
  for (int k = 1; k <= 5; ++k) sum += sed.pbk(1, k, 1);
  EXPECT_NEAR(sum, 1.0f, 1e-6f);
  // The median of the bed lies near the dataset's.
  EXPECT_NEAR(sed.d50(2), 0.3e-3f, 0.03e-3f);
}

TEST(SedInit, PercentileAndThicknessDatasetsFromKova) {
  SedSetup s("sed_init_kova");
  const std::string f = s.q.path("bed.h5");
  zeb::test::kova_scalar(f, true, "Datasets/D16", {0.15f, 0.15f, 0.15f});
  zeb::test::kova_scalar(f, false, "Datasets/D50", {0.25f, 0.25f, 0.25f});
  zeb::test::kova_scalar(f, false, "Datasets/D84", {0.5f, 0.5f, 0.5f});
  zeb::test::kova_scalar(f, false, "Datasets/Thick", {0.2f, 0.3f, 0.4f});
  zeb::test::kova_scalar(f, false, "Datasets/Fraction_01 (2)", {1.0f, 1.0f, 1.0f});
  zeb::test::kova_scalar(f, false, "Datasets/Fraction_02", {1.0f, 1.0f, 1.0f});
  zeb::test::kova_scalar(f, false, "Datasets/Fraction_03", {2.0f, 2.0f, 2.0f});
  zeb::test::kova_scalar(f, false, "Datasets/Length", {5.0f, 6.0f, 7.0f});
  s.init({kOn, "SEDIMENT_SIZE_CLASS_LIMITS 4 0.1 0.2 0.4 0.8", "ADAPTATION_METHOD_TOTAL SPATIAL_LENGTH",
          "ADAPTATION_LENGTH_DATASET \"" + f + "\" \"Datasets/Length\"",
          "BED_LAYER_BEGIN", "  LAYER 1", "  COMPOSITION PERCENTILES", "  D16_DATASET \"" + f + "\" \"Datasets/D16\"",
          "  D50_DATASET \"" + f + "\" \"Datasets/D50\"", "  D84_DATASET \"" + f + "\" \"Datasets/D84\"",
          "  THICKNESS_DATASET \"" + f + "\" \"Datasets/Thick\"", "BED_LAYER_END",
          "BED_LAYER_BEGIN", "  LAYER 2", "  FRACTIONS_DATASET \"" + f + "\" \"Datasets/Fraction\"", "BED_LAYER_END"});
  const auto& sed = s.m.sed;
  const float want[] = {0.33f, 0.374f, 0.296f};
  for (int k = 1; k <= 3; ++k) EXPECT_NEAR(sed.pbk(2, k, 1), want[k - 1], 1e-5f);
  // Layer 1's thickness dataset (0.3 m in cell 2) split under the mixing layer.
  EXPECT_NEAR(sed.db1(2, 1) + sed.db1(2, 2), 0.3f, 1e-6f);
  EXPECT_NEAR(sed.pbk(1, 3, 3), 0.5f, 1e-6f);  // layer 2's fractions (1, 1, 2), moved down one
  EXPECT_FLOAT_EQ(sed.vLtot(3), 7.0f);
}

TEST(SedInit, BadCompositionInputStops) {
  struct Case {
    std::vector<std::string> layer;
    std::vector<float> d16, d84;
    std::string first, second;
  };
  const std::vector<Case> cases = {
      {{"  COMPOSITION D16_D50_D84"}, {0.15f, 0.3f, 0.15f}, {0.5f, 0.3f, 0.5f},
       " ERROR: Invalid percentile diameters for bed layer composition", "   Bed Layer: 1"},
      {{"  COMPOSITION D16_D50_D84"}, {0.15f, -0.1f, 0.15f}, {0.5f, 0.5f, 0.5f},
       " ERROR: Invalid percentile diameters for bed layer composition", "   Bed Layer: 1"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SedSetup s("sed_init_bad_" + std::to_string(++n));
    const std::string d16 = s.text_dataset("d16.txt", c.d16), d50 = s.text_dataset("d50.txt", {0.25f, 0.25f, 0.25f}),
                      d84 = s.text_dataset("d84.txt", c.d84);
    std::vector<std::string> cards = {kOn, "SEDIMENT_SIZE_CLASS_LIMITS 4 0.1 0.2 0.4 0.8", "BED_LAYER_BEGIN",
                                      "  LAYER 1", "  D16_DATASET \"" + d16 + "\"", "  D50_DATASET \"" + d50 + "\"",
                                      "  D84_DATASET \"" + d84 + "\""};
    cards.insert(cards.end(), c.layer.begin(), c.layer.end());
    cards.push_back("BED_LAYER_END");
    s.prepare(cards);
    const auto stop = s.q.stop_lines([&] { SED_INIT(s.m); });
    ASSERT_GE(stop.size(), 3u) << "case " << n;
    EXPECT_EQ(stop[0], c.first) << "case " << n;
    EXPECT_EQ(stop[1], c.second) << "case " << n;
    EXPECT_EQ(stop[2], "   Cell: 2") << "case " << n;
  }
}

TEST(SedInit, HardBottom) {
  SedSetup s("sed_init_hardbottom");
  InDir here(s.q.dir);
  // Beds at -3 m; depths 2 m (above the bed), 4 m and none.  Extensions
  // compare ignoring case.
  const std::string f = s.text_dataset("hb.TXT", {2.0f, 4.0f, -999.0f});
  s.init({kOn, "CONSTANT_GRAIN_SIZE 0.2", "HARDBOTTOM_DATASET \"" + f + "\""}, 3, 1, {3.0f, 3.0f, 3.0f});
  const auto& sed = s.m.sed;
  EXPECT_TRUE(sed.hardbottom);
  EXPECT_FLOAT_EQ(sed.hardzb(1), -3.0f);
  EXPECT_FLOAT_EQ(sed.hardzb(2), -4.0f);
  EXPECT_FLOAT_EQ(sed.hardzb(3), -999.0f);
  ASSERT_EQ(sed.nhardbottom, 2);
  EXPECT_EQ(sed.idhardbottom(2), 2);
  EXPECT_FLOAT_EQ(sed.hardbottomdepth(1), 3.0f);  // depths, positive down
  EXPECT_FLOAT_EQ(sed.hardbottomdepth(2), 4.0f);
  const auto lines = zeb::test::read_lines("hb_warning.txt");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "1 ");
}

TEST(SedInit, HardBottomWarningFile) {
  SedSetup s("sed_init_hb_warning");
  InDir here(s.q.dir);
  // 31 of 32 cells have their hard bottom above the bed (1 m deep there).
  std::vector<float> hb(32, 0.5f);
  hb[4] = -999.0f;
  const std::string f = s.text_dataset("hb.txt", hb);
  s.prepare({kOn, "CONSTANT_GRAIN_SIZE 0.2", "HARDBOTTOM_DATASET \"" + f + "\""}, 8, 4);
  const auto lines = s.q.new_log_lines([&] { SED_INIT(s.m); });
  EXPECT_EQ(lines, SedSetup::as_logged("WARNING", {"Specified hard bottom above bed elevation for 31 cells.",
                                                   "Cell IDs written to file: \"hb_warning.txt\""}));
  const auto file = zeb::test::read_lines("hb_warning.txt");
  ASSERT_EQ(file.size(), 3u);
  EXPECT_EQ(file[0], "1 2 3 4 6 7 8 9 10 11 12 13 14 15 16 ");
  EXPECT_EQ(file[1], "17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 ");
  EXPECT_EQ(file[2], "32 ");
}

TEST(SedInit, HardBottomWithoutDatasetOrOfUnknownKind) {
  {
    SedSetup s("sed_init_hb_nopath");
    const std::string f = s.q.path("hb.h5");
    zeb::test::kova_scalar(f, true, "Datasets/HB", {1.0f, 1.0f, 1.0f});
    s.prepare({kOn, "CONSTANT_GRAIN_SIZE 0.2", "HARDBOTTOM_DATASET \"" + f + "\" \"Datasets/\""});
    const auto lines = s.q.new_log_lines([&] { SED_INIT(s.m); });
    EXPECT_EQ(lines, SedSetup::as_logged("WARNING", {"Hard Bottom dataset not specified - turning off hardbottom"}));
    EXPECT_FALSE(s.m.sed.hardbottom);
  }
  {
    SedSetup s("sed_init_hb_unknown");
    const std::string f = s.q.write("hb.dat", "1\n");
    s.prepare({kOn, "CONSTANT_GRAIN_SIZE 0.2", "HARDBOTTOM_DATASET \"" + f + "\" \"HB\""});
    const auto stop = s.q.stop_lines([&] { SED_INIT(s.m); });
    ASSERT_GE(stop.size(), 2u);
    EXPECT_EQ(stop[0], " ERROR: Unknown file");
    EXPECT_EQ(stop[1], "   File: " + f);
  }
}

TEST(SedInit, RampInformationFile) {
  SedSetup s("sed_init_ramp");
  InDir here(s.q.dir);
  zeb::test::write_file("morfac_ramp.txt", "left by an earlier run\n");
  s.init({kOn, "CONSTANT_GRAIN_SIZE 0.2", "WRITE_ACCEL_RAMP_INFO ON"});
  const auto lines = zeb::test::read_lines("morfac_ramp.txt");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Accel. Factor    Time(hrs)");
  EXPECT_EQ(lines[1], "    1.0000         0.00000");
}
