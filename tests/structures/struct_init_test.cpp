// Structure set-up on the grid: active numbering, the bed under each kind,
// rubble mounds from block constants and from datasets, and the refusals.
#include <gtest/gtest.h>

#include <fstream>

#include "input/kova_fixtures.h"
#include "structures/struct_fixture.h"
#include "support/grids.h"

namespace zeb {
namespace {

using structtest::card_model;
using structtest::read_cards;
using structtest::values;
using V = std::vector<int>;
using Lines = std::vector<std::string>;

// 6 x 5 cells of 10 m, 2 m deep; full-grid cell 1 (south-west corner) is
// land, so active cell = full id - 1.  Cells 20 and 21 are 1 m deep.
void grid_6x5(Model& m) {
  std::vector<float> depth(30, 2.0f);
  // Indices are full id - 1, so these are full cells 20 and 21, the bay ends of the two culverts
  // in kEveryKind; their bed at -1 lies between the two inverts, -1.5 and -0.5.
  depth[19] = depth[20] = 1.0f;
  std::vector<int> type(30, 1);
  // One land cell at the start shifts every later active number by one, so a set-up that mixed up
  // full and active ids would fail the checks below.
  type[0] = 0;
  testgrids::build_cartesian(m, std::vector<float>(6, 10.0f), std::vector<float>(5, 10.0f), depth, type);
}

// The cards name full-grid cells. The elevations give each bed rule both outcomes: with the bed at
// -2 a gate bottom of -1 lies above it and one of -3 below it, and the culvert inverts do the same
// in reverse. The ids in CELLS are bay and sea pairs, culvert by culvert.
const Lines kEveryKind = {
    // gate 1 on cell 8 (bottom -1), gate 2 on cell 9 (bottom -3)
    "TIDE_GATE 2 1 2 8 9 1 1 2 0.8 0.8 1.0 -1.0 1 2 0.8 0.8 1.0 -3.0 1",
    "TIDE_GATE_OPERATION_SCHEDULE 4 4 0 0",
    "WEIR_STRUCT_BEGIN", "NUM_CELL_WEIRS 1", "CELLS 15", "CREST_ELEVATION 0.5", "END",
    // culvert 1: bay 20 (zb -1) invert -1.5; culvert 2: bay 21 (zb -1) invert -0.5
    "CULVERT_BEGIN", "NUMBER_CULVERTS 2", "CELLS 20 26 21 27", "WIDTH 1 1", "HEIGHT 1 1", "LENGTH 5 5",
    "INVERT_ELEVATIONS -1.5 -2.5 -0.5 -0.5", "OUTFLOW_ANGLES 0 180 0 180", "CULVERT_END",
    "RUBBLE_MOUND_BEGIN", "CELL_IDS 3 2 3 4", "ROCK_DIAMETER_CONSTANT 1.0", "STRUCTURE_POROSITY_CONSTANT 0.4",
    "STRUCTURE_BASE_DEPTH_CONSTANT 3.0", "FORCHHEIMER_COEFF_METHOD 1", "RUBBLE_MOUND_END",
    "RUBBLE_MOUND_BEGIN", "CELL_IDS 1 5", "ROCK_DIAMETER_CONSTANT 1.0", "STRUCTURE_POROSITY_CONSTANT 0.4",
    "STRUCTURE_BASE_DEPTH_CONSTANT 2.5", "FORCHHEIMER_COEFF_METHOD 2", "RUBBLE_MOUND_END",
    // after the blocks: their coefficients still take it
    "WATER_VISCOSITY_KINEMATIC 2.3624e-6"};

TEST(StructInit, EveryKindOnACartesianGrid) {
  auto m = card_model();
  grid_6x5(*m);
  const auto p = read_cards(*m, kEveryKind);
  ASSERT_FALSE(p.stopped) << p.out;
  STRUCT_INIT(*m);
  const auto& s = m->structs;
  const auto& zb = m->geo.zb;
  // Full cells 8 and 9 less the one land cell before them.
  EXPECT_EQ(values(s.tg.tgcell), (V{7, 8}));
  EXPECT_EQ(values(s.tg.tgcellfull), (V{8, 9})) << "the ids as read stay beside the active ones";
  EXPECT_FLOAT_EQ(zb(7), -1.0f) << "raised to the gate bottom";
  EXPECT_FLOAT_EQ(zb(8), -2.0f) << "a gate bottom below the bed leaves it";
  EXPECT_EQ(s.nwr, 1);
  EXPECT_EQ(values(s.wr.wrcell), (V{14}));
  EXPECT_FLOAT_EQ(zb(14), 0.5f);
  // The second index is the end: 1 for the bay, 2 for the sea. Full 20 and 26 become active 19 and
  // 25.
  EXPECT_EQ(s.cv.cv_cell(1, 1), 19);
  EXPECT_EQ(s.cv.cv_cell(1, 2), 25);
  EXPECT_EQ(s.cv.cv_cell(2, 1), 20);
  EXPECT_EQ(s.cv.cv_cellfull(2, 1), 21);
  EXPECT_EQ(values(s.wr.wrcellfull), (V{15}));
  // A culvert takes the lower of bed and invert: min(-1, -1.5) = -1.5 here, and min(-1, -0.5) = -1
  // for the next culvert.
  EXPECT_FLOAT_EQ(zb(19), -1.5f) << "lowered to the invert";
  EXPECT_FLOAT_EQ(zb(20), -1.0f) << "an invert above the bed leaves it";
  // The sea end follows the same rule: the bed of full cell 26 goes from -2 down to -2.5.
  EXPECT_FLOAT_EQ(zb(25), -2.5f);
  // Four one-cell mounds with the constants of their blocks.
  EXPECT_EQ(s.nrm, 4);
  // Running count of mound cells, starting at 0 and one entry longer than the number of mounds.
  // Steps of one mean that each listed cell became a mound of its own, also the three that share a
  // block.
  EXPECT_EQ(values(s.rb.rb_start), (V{0, 1, 2, 3, 4}));
  EXPECT_EQ(values(s.rb.rb_cell), (V{1, 2, 3, 4}));
  EXPECT_EQ(values(s.rb.rb_cellfull), (V{2, 3, 4, 5}));
  // The base depth is positive downwards, so 3.0 gives a bed of -3.0, below the original -2.
  for (int c = 1; c <= 3; ++c) EXPECT_FLOAT_EQ(zb(c), -3.0f);
  EXPECT_FLOAT_EQ(zb(4), -2.5f);
  EXPECT_NEAR(s.rb.rb_acoef(1), 3.15187e-3, 3.15187e-8);
  EXPECT_NEAR(s.rb.rb_bcoef(3), 0.551383, 0.551383e-5);
  // Mound 4 is the only one with method 2. The viscosity card follows its block, so the
  // coefficient can only be right if it is worked out in STRUCT_INIT and not while the block is
  // read.
  EXPECT_NEAR(s.rb.rb_acoef(4), 2 * 5.46668e-4, 2 * 5.46668e-9) << "the viscosity of the whole card pass";
  EXPECT_NEAR(s.rb.rb_bcoef(4), 1.911315, 1.911315e-5);
  EXPECT_FLOAT_EQ(zb(10), -2.0f) << "other cells keep their bed";
}

TEST(StructInit, TheLastStructureWinsTheBedOfASharedCell) {
  auto m = card_model();
  grid_6x5(*m);
  // Cell 8 under a gate (raised to -1), a culvert's sea end (lowered to
  // -1.5) and a mound (base 3 m): the mound comes last.
  const auto p = read_cards(*m, {"TIDE_GATE 1 1 8 1 2 0.8 0.8 1.0 -1.0 1", "TIDE_GATE_OPERATION_SCHEDULE 4 0",
                                 "CULVERT 2 7 8 2 0 1 1 -9 -1.5 5 0.5 0.5 0.5 0.5 0.04 0.02 0 180",
                                 "  9 10 2 0 1 1 -9 -9 5 0.5 0.5 0.5 0.5 0.04 0.02 0 180",
                                 "RUBBLE_MOUND_BEGIN", "CELL_IDS 1 10", "ROCK_DIAMETER_CONSTANT 1",
                                 "STRUCTURE_POROSITY_CONSTANT 0.4", "STRUCTURE_BASE_DEPTH_CONSTANT 3",
                                 "FORCHHEIMER_COEFF_METHOD 3", "END"});
  ASSERT_FALSE(p.stopped) << p.out;
  STRUCT_INIT(*m);
  // Full cell 8 tells the order: the gate lifts the bed from -2 to -1, then the invert lowers it
  // to -1.5. With the culvert first the bed would stay at -2 and the gate would leave it at -1.
  EXPECT_FLOAT_EQ(m->geo.zb(7), -1.5f) << "the culvert after the gate";
  // Full cell 10 is the sea end of the second culvert, which lowers it to -9. The mound then sets
  // -3 outright, although that is higher; a rule that only lowered the bed would leave -9.
  EXPECT_FLOAT_EQ(m->geo.zb(9), -3.0f) << "the mound after the culvert";
}

TEST(StructInit, TelescopingGridUsesItsActiveNumbering) {
  auto m = card_model();
  testgrids::telescoping(*m);
  const auto& geo = m->geo;
  // The land cell is a precondition: without a gap before cell 30, full and active ids could agree
  // and the mapping would go untested.
  ASSERT_EQ(geo.mapfull2act(9), 0) << "full cell 9 is land";
  const int act30 = geo.mapfull2act(30), act2 = geo.mapfull2act(2), act13 = geo.mapfull2act(13);
  ASSERT_GT(act30, 0);
  // Taken before STRUCT_INIT, which may change this bed; the gate check below needs the original
  // value.
  const float zb30 = geo.zb(act30);
  const auto p = read_cards(*m, {"TIDE_GATE 1 1 30 1 4 0.8 0.8 1.0 0.0 2", "TIDE_GATE_OPERATION_SCHEDULE 3 0",
                                 "CULVERT 1 2 13 2 0 1 1 -9 -8 5 0.5 0.5 0.5 0.5 0.04 0.02 0 180",
                                 "RUBBLE_MOUND 1 1 2 1.0 0.4 1"});
  ASSERT_FALSE(p.stopped) << p.out;
  STRUCT_INIT(*m);
  const auto& s = m->structs;
  EXPECT_EQ(s.tg.tgcell(1), act30);
  EXPECT_EQ(s.tg.tgcellfull(1), 30);
  // The gate bottom is 0.0 here, so the bed is raised to 0 or stays where it was if already
  // higher.
  EXPECT_FLOAT_EQ(geo.zb(act30), std::max(zb30, 0.0f));
  EXPECT_EQ(s.cv.cv_cell(1, 1), act2);
  EXPECT_EQ(s.cv.cv_cell(1, 2), act13);
  EXPECT_FLOAT_EQ(geo.zb(act2), -9.0f);
  EXPECT_FLOAT_EQ(geo.zb(act13), -8.0f);
  EXPECT_EQ(s.rb.rb_cell(1), act2) << "one-line mounds are mapped too";
  // The mound shares full cell 2 with the culvert's bay end. Mounds come after culverts, so one
  // that wrote a bed would have replaced the -9 left by the culvert.
  EXPECT_FLOAT_EQ(geo.zb(act2), -9.0f) << "and leave the bed as it is";
}

TEST(StructInit, RefusalsNameTheStructure) {
  struct Case {
    const char* name;
    Lines lines;
    // Each text must occur somewhere in the screen output; their order is not checked.
    std::vector<std::string> says;
    bool mesh = false;
  };
  // On the 6 x 5 grid cell 1 is land and cell 31 lies one past the last id, so both lack an active
  // number. The messages quote the full id, as the user typed it on the card.
  const std::vector<Case> cases = {
      {"gate on land", {"TIDE_GATE 1 1 1 1 2 0.8 0.8 1.0 -1.0 1", "TIDE_GATE_OPERATION_SCHEDULE 4 0"},
       {"Problem mapping cell from full grid to active", "Cell:            1",
        "Check all cell references including cell strings and structures.", "Tide gate 1, card CELLS"}},
      {"culvert outside the grid", {"CULVERT 1 5 31 2 0 1 1 -1 -1 5 0.5 0.5 0.5 0.5 0.04 0.02 0 180"},
       {"Problem mapping cell from full grid to active", "Cell:           31", "Culvert 1, sea cell"}},
      {"mound on land", {"RUBBLE_MOUND_BEGIN", "CELL_IDS 2 5 1", "ROCK_DIAMETER_CONSTANT 1",
                         "STRUCTURE_POROSITY_CONSTANT 0.4", "FORCHHEIMER_COEFF_METHOD 1", "END"},
       {"Problem mapping cell from full grid to active", "Cell:            1", "Rubble mound entry 2, card CELL_IDS"}},
      {"gate without schedule", {"TIDE_GATE 1 1 5 1 2 0.8 0.8 1.0 -1.0 1"},
       {"Tide gates: no operation schedule is given", "TIDE_GATE card at line 1"}},
      {"mound block without cells", {"RUBBLE_MOUND_BEGIN", "ROCK_DIAMETER_CONSTANT 1", "END"},
       {"Rubble mound block 1: card CELL_IDS is missing", "RUBBLE_MOUND_BEGIN block at line 1"}},
      {"mound block without method", {"RUBBLE_MOUND_BEGIN", "CELL_IDS 1 5", "ROCK_DIAMETER_CONSTANT 1",
                                       "STRUCTURE_POROSITY_CONSTANT 0.4", "END"},
       {"Rubble mound block 1", "Forchheimer method must be 1, 2 or 3", "Value: 0"}},
      {"weir on a mesh", {"WEIR 1 1 3 1.0 2 1 0.6 0.6 0.0 1"},
       {"Weirs need a Cartesian or telescoping grid: a mesh has no face directions"}, true},
      {"gate on a mesh", {"TIDE_GATE 1 1 3 1 2 0.8 0.8 1.0 -1.0 1", "TIDE_GATE_OPERATION_SCHEDULE 4 0"},
       {"Tide gates need a Cartesian or telescoping grid"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = card_model();
    if (c.mesh) testgrids::mixed_mesh(*m);
    else grid_6x5(*m);
    auto p = read_cards(*m, c.lines);
    // The cards themselves must read without a stop, so that the refusal caught below comes from
    // STRUCT_INIT.
    ASSERT_FALSE(p.stopped) << p.out;
    ::testing::internal::CaptureStdout();
    bool stopped = false;
    try {
      STRUCT_INIT(*m);
    } catch (const RunStopped&) {
      stopped = true;
    }
    // Ends the capture whether or not the set-up stopped; the next case starts a new one.
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(stopped);
    for (const auto& s : c.says) EXPECT_NE(out.find(s), std::string::npos) << s << "\n" << out;
  }
}

TEST(StructInit, GateCellWithoutASeaFaceIsRefused) {
  auto m = card_model();
  grid_6x5(*m);
  auto p = read_cards(*m, {"TIDE_GATE 1 1 9 1 2 0.8 0.8 1.0 -1.0 1", "TIDE_GATE_OPERATION_SCHEDULE 4 0"});
  ASSERT_FALSE(p.stopped);
  // Faces are indexed by active cell, so full cell 9 of the card is 8 here, while the message
  // expected below names 9. The faces are cleared between reading and set-up because STRUCT_INIT
  // does the search for sea-side faces.
  for (int f = 1; f <= 4; ++f)
    if (m->geo.idirface(f, 8) == 2) m->geo.idirface(f, 8) = 0;  // no east face left
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(STRUCT_INIT(*m), RunStopped);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Tide gate 1: cell 9 has no sea-side face (direction 2) (card ORIENTATION)"), std::string::npos)
      << out;
}

// The dataset form: one value per full-grid cell.
void write_txt(const std::string& file, const std::vector<float>& v) {
  std::ofstream f(file);
  // The header gives the number of values and a 1, so "30 1" for this grid.
  f << v.size() << " 1\n";
  for (float x : v) f << x << "\n";
}

TEST(StructInit, RubbleMoundsFromDatasets) {
  const std::string dir = test::fresh_dir("datasets");
  std::vector<float> mask(30, 0.0f), diam(30, 0.0f), poro(30, 0.0f), depth(30, 0.0f), meth(30, 0.0f);
  // Full ids in the easternmost column, rows 2 to 4; the arrays start at 0, hence id - 1. Off
  // these cells the properties stay 0, as a positive value there is refused.
  for (int id : {12, 18, 24}) {
    mask[id - 1] = 1.0f;
    diam[id - 1] = 1.0f;
    poro[id - 1] = 0.4f;
    depth[id - 1] = 4.0f;
  }
  meth[11] = 1.0f;
  meth[17] = 2.9f;  // truncated to 2
  meth[23] = 3.0f;
  write_txt(dir + "/mask.txt", mask);
  // The upper-case extension, like that of rock.H5 below, checks that the file kind is recognised
  // regardless of case.
  write_txt(dir + "/poro.TXT", poro);
  write_txt(dir + "/meth.txt", meth);
  test::write_kova_dataset(dir + "/rock.H5", true, "Datasets/Diameter", 1, {{0.0, diam}});
  test::write_kova_dataset(dir + "/rock.H5", false, "Datasets/Depth", 1, {{0.0, depth}});
  auto m = card_model();
  grid_6x5(*m);
  m->run.flowpath = dir + "/";  // the files are named as seen from the card file
  // The second field is the path inside the file, with either kind of quotes; the text files carry
  // "none" in its place.
  const Lines lines = {"RUBBLE_MOUND_BEGIN", "RUBBLE_MOUND_DATASET mask.txt none",
                       "ROCK_DIAMETER_DATASET rock.H5 \"Datasets/Diameter\"", "STRUCTURE_POROSITY_DATASET poro.TXT none",
                       "STRUCTURE_BASE_DEPTH_DATASET rock.H5 'Datasets/Depth'",
                       "FORCHHEIMER_COEFF_METHOD_DATASET meth.txt none", "RUBBLE_MOUND_END"};
  auto p = read_cards(*m, lines);
  ASSERT_FALSE(p.stopped) << p.out;
  STRUCT_INIT(*m);
  const auto& s = m->structs;
  EXPECT_EQ(s.nrm, 3);
  EXPECT_EQ(values(s.rb.rb_cell), (V{11, 17, 23}));
  EXPECT_EQ(values(s.rb.rb_cellfull), (V{12, 18, 24}));
  // Rounding instead of truncating would turn the 2.9 of the second mound into method 3.
  EXPECT_EQ(values(s.rb.rb_meth), (V{1, 2, 3}));
  EXPECT_NEAR(s.rb.rb_acoef(1), 3.15187e-3, 3.15187e-8);
  // The same value as for mound 4 of the constant blocks: diameter 1.0, porosity 0.4 and method 2
  // give one coefficient whichever way they are read.
  EXPECT_NEAR(s.rb.rb_bcoef(2), 1.911315, 1.911315e-5);
  EXPECT_NEAR(s.rb.rb_bcoef(3), 1.064220, 1.064220e-5);
  for (int c : {11, 17, 23}) EXPECT_FLOAT_EQ(m->geo.zb(c), -4.0f);

  // A property positive off the mounds, and a file of another kind.
  struct Bad {
    std::string card_line;
    std::string says;
  };
  // Both stray values go in one file, but only the second can cause the refusal, since cell 1 has
  // no active number. The earlier run is unaffected: its diameters are already in rock.H5.
  diam[0] = 1.0f;  // land: not seen
  diam[1] = 1.0f;  // full cell 2, active 1: outside the mounds
  write_txt(dir + "/diam_bad.txt", diam);
  write_txt(dir + "/mask.dat", mask);
  for (const Bad& b : {Bad{"ROCK_DIAMETER_DATASET diam_bad.txt none",
                           "the dataset of card ROCK_DIAMETER_DATASET is positive on a cell outside the mounds"},
                       Bad{"RUBBLE_MOUND_DATASET mask.dat none",
                           "the dataset of card RUBBLE_MOUND_DATASET must be a KOVA (.h5) or text (.txt) file"}}) {
    SCOPED_TRACE(b.card_line);
    // A fresh model and grid for each case, because the set-up above has already changed the beds
    // and filled the mound arrays of m.
    auto m2 = card_model();
    grid_6x5(*m2);
    m2->run.flowpath = dir + "/";
    Lines l = lines;
    // Goes in just before RUBBLE_MOUND_END, so it is still inside the block and follows the good
    // card of the same name, which it must override for the refusal to appear.
    l.insert(l.end() - 1, b.card_line);
    // Reading accepts both cards; the file kind and the values are only checked in STRUCT_INIT.
    ASSERT_FALSE(read_cards(*m2, l).stopped);
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(STRUCT_INIT(*m2), RunStopped);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(b.says), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace zeb
