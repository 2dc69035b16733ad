// Size-class and bed-layer blocks: the fields they fill, the sort of the
// classes after each block, the layer numbers, the fractions, the line limits
// and what a later block does to the records of earlier cards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sediment/sed_fixture.h"

using namespace zeb;
using zeb::test::SedCards;

namespace {

std::vector<std::string> class_block(const std::string& name, const std::string& diameter) {
  return {"SEDIMENT_SIZE_CLASS_BEGIN", "  NAME \"" + name + "\"", "  DIAMETER " + diameter, "SEDIMENT_SIZE_CLASS_END"};
}

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::string names(const SED_DEF& sed) {
  std::string s;
  for (const auto& c : sed.sedclass) s += c.name + " ";
  return s;
}

}  // namespace

TEST(SedBlocks, ClassesAreSortedByDiameterAfterEachBlock) {
  struct Case {
    std::vector<std::vector<std::string>> blocks;
    std::string order;
  } cases[] = {
      {{class_block("C5", "0.5"), class_block("C1", "0.1"), class_block("C2", "0.2")}, "C1 C2 C5 "},
      // Equal diameters: the swap carries A past B.
      {{class_block("A", "0.2"), class_block("B", "0.2"), class_block("Z", "0.1")}, "Z B A "},
      {{class_block("F", "200 um"), class_block("G", "0.0001 m")}, "G F "},
  };
  for (const auto& c : cases) {
    SedCards s("sort");
    std::vector<std::string> lines;
    for (const auto& b : c.blocks) lines.insert(lines.end(), b.begin(), b.end());
    s.read(lines);
    EXPECT_EQ(names(s.m.sed), c.order) << "measured order " << names(s.m.sed) << ", expected " << c.order;
    EXPECT_EQ(s.m.sed.nsed, static_cast<int>(c.blocks.size()));
  }
}

TEST(SedBlocks, ClassFields) {
  SedCards s("fields");
  s.read({"SEDIMENT_SIZE_CLASS_BEGIN", "  DIAMETER_LIMITS 0.1 0.3", "  CHARACTERISTIC_DIAMETER 0.2",
          "  SHAPE 0.6", "  FALL_VELOCITY 0.02", "  CRITICAL_SHEAR_STRESS 0.15", "SEDIMENT_SIZE_CLASS_END",
          "SEDIMENT_SIZE_CLASS_BEGIN", "  DIAMETER 0.5", "  DIAMETER_BOUNDS 0.4 0.6", "  FALL_VELOCITY SOULSBY",
          "  CRITICAL_SHIELDS 0.05", "END",
          "SEDIMENT_SIZE_CLASS_BEGIN", "  DIAMETER 1", "  FALL_VELOCITY WU", "  CRITICAL_STRESS WU", "END"});
  const auto& c = s.m.sed.sedclass;
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].idiam, 1);  // the diameter came last
  EXPECT_FLOAT_EQ(c[0].dchar, 0.2f);
  EXPECT_FLOAT_EQ(c[0].dlow, 0.1f);
  EXPECT_FLOAT_EQ(c[0].dhigh, 0.3f);
  EXPECT_FLOAT_EQ(c[0].corey, 0.6f);
  EXPECT_EQ(c[0].ifall, 1);
  EXPECT_FLOAT_EQ(c[0].wsuser, 0.02f);
  EXPECT_EQ(c[0].icrit, 2);
  EXPECT_FLOAT_EQ(c[0].taucrit, 0.15f);
  EXPECT_EQ(c[1].idiam, 2);  // the limits came last
  EXPECT_EQ(c[1].ifall, 2);
  EXPECT_EQ(c[1].icrit, 1);
  EXPECT_FLOAT_EQ(c[1].shieldscr, 0.05f);
  EXPECT_EQ(c[2].ifall, 3);
  EXPECT_EQ(c[2].icrit, 4);
  EXPECT_FLOAT_EQ(c[2].corey, 0.7f);
}

TEST(SedBlocks, ABlockAddsItsClassAfterTheOneLineClasses) {
  SedCards s("after");
  s.read(joined({{"MULTIPLE_GRAIN_SIZES 2 0.3 0.1"}, class_block("B", "0.2")}));
  const auto& c = s.m.sed.sedclass;
  ASSERT_EQ(c.size(), 3u);
  EXPECT_FLOAT_EQ(c[0].dchar, 0.1f);
  EXPECT_EQ(c[1].name, "B");
  EXPECT_FLOAT_EQ(c[2].dchar, 0.3f);
}

// A block reads at most 10 (size class) or 30 (bed layer) lines, comments
// included and blank lines not; the lines after the limit go back to the main
// card loop.
TEST(SedBlocks, BlocksEndAtTheirLineLimit) {
  // late: a card of the block, which the main card loop does not know.
  struct Case {
    std::string begin, first, late, end;
    int limit;
  } cases[] = {{"SEDIMENT_SIZE_CLASS_BEGIN", "  DIAMETER 0.2", "NAME", "SEDIMENT_SIZE_CLASS_END", 10},
               {"BED_LAYER_BEGIN", "  THICKNESS 0.2", "SIGMA", "BED_LAYER_END", 30}};
  for (const auto& c : cases) {
    // over: how far the end card lies past the last line the block may read.
    for (int over : {0, 1, 2}) {
      SedCards s("limit");
      std::vector<std::string> lines = {c.begin, c.first};
      for (int k = 0; k < c.limit - 3 + over; ++k) {
        lines.push_back(k % 2 ? "! comment" : "# comment");
        lines.push_back("");
      }
      lines.push_back("  " + c.late + " 2");
      lines.push_back(c.end);
      lines.push_back("MORPH_ACCEL_FACTOR 2");
      s.read(lines);
      std::vector<std::string> want;
      if (over >= 2) want.push_back(c.late);
      if (over >= 1) want.push_back(c.end);
      EXPECT_EQ(s.m.run.unknowncards, want) << c.begin << ", end card " << over << " line(s) past the limit";
      EXPECT_FLOAT_EQ(s.m.sed.morfac0, 2.0f) << c.begin;
    }
  }
}

TEST(SedBlocks, LayerNumbers) {
  {
    SedCards s("two");
    s.read({"BED_LAYER_BEGIN", "  THICKNESS 0.1", "BED_LAYER_END", "BED_LAYER_BEGIN", "  THICKNESS 20 cm", "END"});
    const auto& sed = s.m.sed;
    ASSERT_EQ(sed.nlay, 2);
    EXPECT_EQ(sed.nbedlayin, 2);
    EXPECT_FLOAT_EQ(sed.bedlay[0].thick, 0.1f);
    EXPECT_FLOAT_EQ(sed.bedlay[1].thick, 0.2f);
    EXPECT_TRUE(sed.bedlay[0].defined && sed.bedlay[1].defined);
    EXPECT_EQ(sed.bedlay[1].ithick, 1);
  }
  {
    SedCards s("again");
    s.read({"BED_LAYER_BEGIN", "  LAYER_ID 4", "END", "BED_LAYER_BEGIN", "  LAYER_ID 1", "  THICKNESS 0.3", "END",
            "BED_LAYER_BEGIN", "  LAYER 1", "  SIGMA 15", "END"});
    const auto& sed = s.m.sed;
    ASSERT_EQ(sed.nlay, 4);
    EXPECT_TRUE(sed.bedlay[3].defined);
    EXPECT_FALSE(sed.bedlay[1].defined);
    EXPECT_FLOAT_EQ(sed.bedlay[0].thick, 0.3f);  // layer 1 may be given twice: the blocks add up
    EXPECT_FLOAT_EQ(sed.bedlay[0].sigma, 10.0f);
  }
}

TEST(SedBlocks, ALayerBlockAfterASingleFallVelocityHasItsRecord) {
  // The fall-velocity card sets one layer without making its record.
  SedCards s("fallvel");
  s.read({"SEDIMENT_FALL_VELOCITY 0.02", "BED_LAYER_BEGIN", "  THICKNESS 0.1", "END"});
  ASSERT_EQ(s.m.sed.bedlay.size(), 1u);
  EXPECT_EQ(s.m.sed.nlay, 1);
  EXPECT_FLOAT_EQ(s.m.sed.bedlay[0].thick, 0.1f);
}

TEST(SedBlocks, LayerComposition) {
  SedCards s("composition");
  s.q.write("bed.h5", "");
  s.read({"MULTIPLE_GRAIN_SIZES 3 0.1 0.2 0.4", "BED_LAYER_BEGIN", "  FRACTIONS 3 9 9 9", "  FRACTIONS 3 1 1 2",
          "  COMPOSITION D35", "  COMPOSITION XYZ", "  SIGMA 1.0", "  D50_DATASET bed.h5 \"Datasets/\"",
          "  D90_DATASET bed.h5 \"Datasets/D90\"", "  THICKNESS_DATASET bed.h5 \"Datasets/Thick\"", "END",
          "BED_LAYER_BEGIN", "  SEDIMENT_FRACTIONS_DATASET bed.h5 \"Datasets/Frac\"", "END"});
  const auto& l = s.m.sed.bedlay;
  ASSERT_EQ(l.size(), 2u);
  // The second fractions card replaces the first, normalised to sum 1.
  ASSERT_EQ(l[0].frac.size(), 3u);
  EXPECT_FLOAT_EQ(l[0].frac[0], 0.25f);
  EXPECT_FLOAT_EQ(l[0].frac[1], 0.25f);
  EXPECT_FLOAT_EQ(l[0].frac[2], 0.5f);
  EXPECT_EQ(l[0].icomp, 3);  // D35 by its first three characters; XYZ changes nothing
  EXPECT_FLOAT_EQ(l[0].sigma, 1.1f);
  EXPECT_FALSE(l[0].dper[7].isset);  // "Datasets/" alone names no dataset
  EXPECT_TRUE(l[0].dper[11].isset);
  EXPECT_EQ(l[0].dper[11].path, "Datasets/D90");
  EXPECT_EQ(l[0].ithick, 3);
  EXPECT_EQ(l[0].thickpath, "Datasets/Thick");
  EXPECT_EQ(l[1].icomp, 5);
  EXPECT_EQ(l[1].fracpath, "Datasets/Frac");
  EXPECT_FALSE(s.m.sed.vard50);  // a layer block's percentile card leaves the grain-size flags
}
