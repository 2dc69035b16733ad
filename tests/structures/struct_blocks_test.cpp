// The structure blocks: tide gates with their schedule, weirs (all at once
// or one block per weir), culverts and rubble mounds, their limits and their
// warnings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

#include "structures/struct_fixture.h"
#include "structures/structures.h"
#include "support/run_program.h"

namespace zeb {
namespace {

using structtest::card_model;
using structtest::read_cards;
using structtest::values;
using V = std::vector<int>;
using F = std::vector<float>;
using Lines = std::vector<std::string>;

// Two gates over three cells: gate 1 owns cells 11 and 12, gate 2 owns cell 13, which stands on a
// line of its own. The count cards come before the lists they size. Other tests insert lines into
// a copy by position, so adding or removing a line here shifts where those land.
const Lines kGateBlock = {"TIDE_GATE_BEGIN",
                          "NUMBER_TIDE_GATE 2",
                          "NUM_CELL_TIDE_GATE 2 1",
                          "CELLS 11 12",
                          "  13",
                          "DISTRIBUTION_COEFFICIENT 0.5 0.5 1.0",
                          "ORIENTATION 2 1",
                          "FLOW_COEFFICIENT 0.8 0.6 0.7 0.5",
                          "OPEN_HEIGHT 1.5 2.0",
                          "BOTTOM_ELEVATION -1.0 -0.5",
                          "METH 1 2",
                          "SCHEDULE_BEGIN",
                          "OPERATION_TYPE REGULAR DESIGNATED",
                          "NUM_CONTROL_ELEMENT 3 4",
                          "REG_START_TIME 0.0",
                          "REG_OPEN_FREQUENCY 12.0",
                          "REG_OPEN_DURATION 2.0",
                          "DES_START_TIME 1.0 5.0",
                          "DES_OPEN_DURATION 0.5 0.25",
                          "SCHEDULE_END",
                          "TIDE_GATE_END"};

// Gate 1 is regular with three schedule values and gate 2 is designated with four, so one block
// covers both ways of filling the shared schedule list.
TEST(StructBlocks, TideGateBlockWithRegularAndDesignatedSchedule) {
  auto m = card_model();
  Lines lines = kGateBlock;
  // GRAVITY stands behind the end word, so the empty left-over list below shows that the card pass
  // took up again right after the block.
  lines.push_back("GRAVITY 9.81");
  const auto p = read_cards(*m, lines);
  // ASSERT ends the test here on a stopped read, so the array checks below do not run on
  // half-filled data.
  ASSERT_FALSE(p.stopped) << p.out;
  EXPECT_TRUE(p.left.empty());
  const auto& s = m->structs;
  EXPECT_EQ(s.ntg, 2);
  // The counts 2 and 1 become running totals with a leading 0: 0, 0+2, 2+1. The array is therefore
  // one longer than the number of gates, and the last entry is the length of the cell list.
  EXPECT_EQ(values(s.tg.tgstart), (V{0, 2, 3}));
  EXPECT_EQ(values(s.tg.tgcellfull), (V{11, 12, 13})) << "CELLS over two lines";
  EXPECT_EQ(values(s.tg.tgdist), (F{0.5f, 0.5f, 1.0f}));
  EXPECT_EQ(values(s.tg.tgfacesea), (V{2, 1}));
  // The bay face lies opposite the sea face, two numbers further round the four faces: 2 gives 4
  // and 1 gives 3.
  EXPECT_EQ(values(s.tg.tgfacebay), (V{4, 3}));
  // The first index is the gate and the second the place in its pair: 0.8 0.6 belong to gate 1,
  // 0.7 0.5 to gate 2.
  EXPECT_FLOAT_EQ(s.tg.tgcoef(1, 1), 0.8f);
  EXPECT_FLOAT_EQ(s.tg.tgcoef(1, 2), 0.6f);
  EXPECT_FLOAT_EQ(s.tg.tgcoef(2, 1), 0.7f);
  EXPECT_FLOAT_EQ(s.tg.tgcoef(2, 2), 0.5f);
  EXPECT_EQ(values(s.tg.tgmeth), (V{1, 2}));
  // REGULAR is stored as 1 and DESIGNATED as 2.
  EXPECT_EQ(values(s.tg.tgoptype), (V{1, 2}));
  // Running totals again, here of the schedule values: 0, 0+3, 3+4. Gate 1 has positions 1 to 3
  // and gate 2 positions 4 to 7.
  EXPECT_EQ(values(s.tg.tgschidx), (V{0, 3, 7}));
  // Start times in positions 4 and 6, durations in 5 and 7.
  EXPECT_EQ(values(s.tg.tgsched), (F{0.0f, 12.0f, 2.0f, 1.0f, 0.5f, 5.0f, 0.25f}));
}

// With four cell counts of 0 the block is accepted without a CELLS or DISTRIBUTION_COEFFICIENT
// card. The plain word END closes the schedule first and the gate block second, so two of them are
// needed.
TEST(StructBlocks, OperationWordsAndEndWords) {
  auto m = card_model();
  // A repeat count such as 4*1 stands for four values of 1. FLOW_COEFFICIENT takes two values per
  // gate, eight for four gates, hence 4*1 twice.
  const auto p = read_cards(*m, {"TIDE_GATE_BEGIN", "NUMBER_TIDE_GATE 4", "NUM_CELL_TIDE_GATE 0 0 0 0",
                                 "ORIENTATION 1 2 3 4", "FLOW_COEFFICIENT 4*1 4*1", "OPEN_HEIGHT 4*1",
                                 "BOTTOM_ELEVATION 4*0", "METH 4*1", "SCHEDULE_BEGIN",
                                 "OPERATION_TYPE EBB_TIDE reg DESIGN ALWAYS", "NUM_CONTROL_ELEMENT 0 0 2 0",
                                 "DES_START_TIME 1.0", "DES_OPEN_DURATION 2.0", "END", "END"});
  ASSERT_FALSE(p.stopped) << p.out;
  EXPECT_TRUE(p.left.empty());
  // The short form DESIGN counts as designated, 2, and EBB_TIDE gives 3. Lower-case reg is not
  // taken as regular: it ends up as 4, the same as ALWAYS.
  EXPECT_EQ(values(m->structs.tg.tgoptype), (V{3, 4, 2, 4}));
  // The opposite face wraps round past 4, so sea faces 3 and 4 give bay faces 1 and 2.
  EXPECT_EQ(values(m->structs.tg.tgfacebay), (V{3, 4, 1, 2}));
  // Gate 3 alone has control elements, so its start time and duration are the whole list, although
  // two gates stand before it.
  EXPECT_EQ(values(m->structs.tg.tgsched), (F{1.0f, 2.0f}));
}

// An unknown word is recorded with its line, block and file, in input order, and the known cards
// around it are still read.
TEST(StructBlocks, UnknownCardsGoToTheReportWithTheirLinesWithoutWaiting) {
  // One unknown word in each kind of block; the run goes on.
  auto m = card_model();
  // The copy leaves the shared block unchanged for the other tests.
  Lines lines = kGateBlock;
  // Gate blocks do not treat an exclamation mark as a comment, so this line must be reported with
  // "!" as its card name.
  lines.insert(lines.begin() + 2, "! not a comment here");
  lines.insert(lines.begin() + 14, "OPEN_SESAME 1");
  for (const auto& l : {"CULVERT_BEGIN", "NUMBER_CULVERTS 1", "CELLS 1 2", "BOGUS_CULVERT 3", "WIDTH 1",
                        "HEIGHT 1", "LENGTH 5", "INVERT_ELEVATIONS -1 -1", "OUTFLOW_ANGLES 0 180", "CULVERT_END",
                        "RUBBLE_MOUND_BEGIN", "* a comment", "MOUND_WORD 1", "CELL_IDS 1 5",
                        "ROCK_DIAMETER_CONSTANT 1", "STRUCTURE_POROSITY_CONSTANT 0.4", "FORCHHEIMER_COEFF_METHOD 1",
                        "RUBBLE_MOUND_END", "WEIR_STRUCT_BEGIN", "WEIR_WORD", "WEIR_STRUCT_END"})
    lines.push_back(l);
  const auto p = read_cards(*m, lines);
  ASSERT_FALSE(p.stopped) << p.out;
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(p.left.empty()) << "the rubble-mound block stays recognised: " << p.left.front();
  struct Want {
    // The full input line, and the begin word of the innermost block around it: OPEN_SESAME
    // belongs to SCHEDULE_BEGIN, not to TIDE_GATE_BEGIN. The entries must stay in input order
    // because the loop compares them by index.
    std::string line, block;
  } want[] = {{"! not a comment here", "TIDE_GATE_BEGIN"},
              {"OPEN_SESAME 1", "SCHEDULE_BEGIN"},
              {"BOGUS_CULVERT 3", "CULVERT_BEGIN"},
              {"MOUND_WORD 1", "RUBBLE_MOUND_BEGIN"},
              {"WEIR_WORD", "WEIR_STRUCT_BEGIN"}};
  const auto& run = m->run;
  // The exact count also shows that "* a comment" in the rubble-mound block was skipped and not
  // reported. It must hold before the loop indexes the two lists.
  ASSERT_EQ(run.unknowncards.size(), std::size(want));
  for (std::size_t k = 0; k < std::size(want); ++k) {
    // The expected line number comes from the position of the text in the input, so it follows any
    // change to the blocks. Each wanted text must stay unique there, since the first match is
    // taken.
    const auto at = std::find(lines.begin(), lines.end(), want[k].line);
    // The card name is the text before the first blank: "OPEN_SESAME 1" gives OPEN_SESAME.
    // WEIR_WORD has no blank, find returns npos, and substr then yields the whole line.
    EXPECT_EQ(run.unknowncards[k], want[k].line.substr(0, want[k].line.find(' ')));
    ASSERT_EQ(run.unknownplaces[k].size(), 1u) << want[k].line;
    // Line numbers count from 1 while the vector counts from 0, hence the added 1.
    EXPECT_EQ(run.unknownplaces[k][0].line, at - lines.begin() + 1) << want[k].line;
    EXPECT_EQ(run.unknownplaces[k][0].block, want[k].block) << want[k].line;
    EXPECT_EQ(run.unknownplaces[k][0].file, "test.zbcards");
  }
  // An unknown card must not hold the run up with a prompt for the user.
  EXPECT_EQ(p.out.find("Press any key"), std::string::npos);
  EXPECT_EQ(m->structs.ntg, 2);
}

// The limit counts the cards after TIDE_GATE_BEGIN: NUMBER_TIDE_GATE is the first and the 29
// GRAVITY lines make thirty. The block then ends without its end word and without stopping the
// run.
TEST(StructBlocks, GateBlockReadsThirtyCardsAndLeavesTheRest) {
  auto m = card_model();
  Lines lines = {"TIDE_GATE_BEGIN", "NUMBER_TIDE_GATE 0"};
  for (int k = 0; k < 29; ++k) lines.push_back("GRAVITY 9.5");  // unknown inside the block
  lines.push_back("GRAVITY 9.7");                              // the 31st card
  lines.push_back("TIDE_GATE_END");
  const auto p = read_cards(*m, lines);
  ASSERT_FALSE(p.stopped) << p.out;
  // The two GRAVITY values differ so that the result tells which line was used: 9.5 would come
  // from inside the block, 9.7 from behind it.
  EXPECT_FLOAT_EQ(m->flow.grav, 9.7f) << "the 31st card reaches the card pass";
  // The end word now meets the card pass, which does not know it outside a block, so it is left
  // over.
  EXPECT_EQ(p.left, (Lines{"TIDE_GATE_END"}));
}

// One block holds the lists for both weirs, so the arrays are filled during the read, with no
// set-up call before the checks.
TEST(StructBlocks, WeirBlockForAllWeirs) {
  auto m = card_model();
  const auto p = read_cards(*m, {"WEIR_BEGIN", "NUMBER_WEIR 2", "NUM_CELL_WEIR 1 2", "CELLS 7 8 9",
                                 "DISTRIBUTION_COEFFICIENT 1 0.5 0.5", "ORIENTATION 4 1", "TYPE 1 2",
                                 "FLOW_COEFFICIENT 0.6 0.5 0.4 0.3", "CREST_ELEVATION 0.5 1.0", "METH 2 1",
                                 "WEIR_END"});
  ASSERT_FALSE(p.stopped) << p.out;
  const auto& s = m->structs;
  EXPECT_EQ(s.nwr, 2);
  // Cell counts 1 and 2 give 0, 0+1, 1+2: weir 1 owns cell 7, weir 2 owns cells 8 and 9.
  EXPECT_EQ(values(s.wr.wrstart), (V{0, 1, 3}));
  EXPECT_EQ(values(s.wr.wrcellfull), (V{7, 8, 9}));
  EXPECT_EQ(values(s.wr.wrfacesea), (V{4, 1}));
  EXPECT_EQ(values(s.wr.wrfacebay), (V{2, 3}));
  EXPECT_EQ(values(s.wr.wrtype), (V{1, 2}));
  // Values three and four of FLOW_COEFFICIENT are the pair of weir 2.
  EXPECT_FLOAT_EQ(s.wr.wrcoef(2, 1), 0.4f);
  EXPECT_FLOAT_EQ(s.wr.wrcoef(2, 2), 0.3f);
  EXPECT_EQ(values(s.wr.wrcrest), (F{0.5f, 1.0f}));
  EXPECT_EQ(values(s.wr.wrmeth), (V{2, 1}));
}

// Each block describes one weir and is kept as a record until WEIR_INIT joins the records into the
// arrays. The blocks mix NUM_CELL_WEIR with NUM_CELL_WEIRS, METH with METHOD, and both end words,
// to show that either form is read.
TEST(StructBlocks, ThreeWeirBlocksBecomeThreeWeirsInBlockOrder) {
  auto m = card_model();
  const auto p = read_cards(
      *m, {"WEIR_STRUCT_BEGIN", "NUM_CELL_WEIRS 2", "CELLS 4 5", "WEIR_STRUCT_END",
           "WEIR_STRUCT_BEGIN", "NUM_CELL_WEIR 1", "CELLS 9", "DISTRIBUTION_COEFFICIENT 0.7", "ORIENTATION 3",
           "TYPE 2", "FLOW_COEFFICIENT_FROM_BAY 0.6", "FLOW_COEFFICIENT_FROM_SEA 0.5", "CREST_ELEVATION 1.25",
           "METHOD 2", "END",
           "WEIR_STRUCT_BEGIN", "NUM_CELL_WEIRS 3", "CELLS 1 2 3", "DISTRIBUTION_COEFFICIENT 0.25", "METH 1",
           "WEIR_STRUCT_END"});
  ASSERT_FALSE(p.stopped) << p.out;
  auto& s = m->structs;
  EXPECT_EQ(s.nwrb, 3);
  EXPECT_EQ(s.nwr, 0) << "the arrays come at set-up";
  // Before this call only the block count nwrb is set. The array checks below depend on it.
  WEIR_INIT(*m);
  EXPECT_EQ(s.nwr, 3);
  EXPECT_EQ(values(s.wr.wrstart), (V{0, 2, 3, 6}));
  // The cells follow the order of the blocks and are not sorted: 9 stays before 1, 2 and 3.
  EXPECT_EQ(values(s.wr.wrcellfull), (V{4, 5, 9, 1, 2, 3}));
  // A block gives one coefficient for its whole weir, repeated for each cell: 0.25 fills three
  // places. Weir 1 gave none, so its two cells have 0.
  EXPECT_EQ(values(s.wr.wrdist), (F{0, 0, 0.7f, 0.25f, 0.25f, 0.25f}));
  // Weir 1 has the record defaults.
  EXPECT_EQ(values(s.wr.wrorient), (V{1, 3, 1}));
  // The faces are derived from the orientation, also where that is the default 1, which gives sea
  // face 1 and bay face 3.
  EXPECT_EQ(values(s.wr.wrfacesea), (V{1, 3, 1}));
  EXPECT_EQ(values(s.wr.wrfacebay), (V{3, 1, 3}));
  EXPECT_EQ(values(s.wr.wrtype), (V{1, 2, 1}));
  EXPECT_FLOAT_EQ(s.wr.wrcoef(1, 1), 0.0f);
  // The second index is 1 for flow from the bay and 2 for flow from the sea.
  EXPECT_FLOAT_EQ(s.wr.wrcoef(2, 1), 0.6f);
  EXPECT_FLOAT_EQ(s.wr.wrcoef(2, 2), 0.5f);
  EXPECT_EQ(values(s.wr.wrcrest), (F{0.0f, 1.25f, 0.0f}));
  EXPECT_EQ(values(s.wr.wrmeth), (V{1, 2, 1}));
}

// Two culverts, one circular with a flap gate and one box without, read from cards with two or
// four values each.
TEST(StructBlocks, CulvertBlockExample) {
  auto m = card_model();
  const auto p = read_cards(*m, {"CULVERT_BEGIN", "NUMBER_CULVERTS 2", "CELLS 121 135 441 442", "TYPE CIR BOX",
                                 "FLAP_GATE ON OFF", "WIDTH 0.9 2.0", "HEIGHT 0.9 1.5", "LENGTH 30.0 12.0",
                                 "INVERT_ELEVATIONS -1.2 -1.3 -0.5 -0.6", "OUTFLOW_ANGLES 90.0 270.0 0.0 180.0",
                                 "CULVERT_END"});
  ASSERT_FALSE(p.stopped) << p.out;
  const auto& s = m->structs;
  EXPECT_EQ(s.ncv, 2);
  // CELLS holds a pair per culvert, so the first index is the culvert: 121 135, then 441 442.
  EXPECT_EQ(s.cv.cv_cellfull(1, 1), 121);
  EXPECT_EQ(s.cv.cv_cellfull(1, 2), 135);
  EXPECT_EQ(s.cv.cv_cellfull(2, 1), 441);
  EXPECT_EQ(s.cv.cv_cellfull(2, 2), 442);
  EXPECT_EQ(values(s.cv.cv_type), (V{1, 2}));
  EXPECT_EQ(values(s.cv.cv_flap), (V{1, 0}));
  // The radius is half the width, for the box as well: 0.9 gives 0.45 and 2.0 gives 1.0.
  EXPECT_EQ(values(s.cv.cv_rad), (F{0.45f, 1.0f}));
  EXPECT_EQ(values(s.cv.cv_height), (F{0.9f, 1.5f}));
  EXPECT_EQ(values(s.cv.cv_length), (F{30.0f, 12.0f}));
  // Inverts come as bay then sea for each culvert, so the bay array takes values one and three,
  // the sea array two and four.
  EXPECT_EQ(values(s.cv.cv_invbay), (F{-1.2f, -0.5f}));
  EXPECT_EQ(values(s.cv.cv_invsea), (F{-1.3f, -0.6f}));
  // The defaults.
  EXPECT_EQ(values(s.cv.cv_darcy), (F{0.04f, 0.04f}));
  EXPECT_EQ(values(s.cv.cv_mann), (F{0.02f, 0.02f}));
  EXPECT_EQ(values(s.cv.cv_entbay), (F{0.5f, 0.5f}));
  EXPECT_EQ(values(s.cv.cv_exitsea), (F{0.5f, 0.5f}));
  // Angles are stored in radians; the factor is pi/180.
  EXPECT_FLOAT_EQ(s.cv.cv_angbay(1), 90.0f * 0.017453292f);
  EXPECT_FLOAT_EQ(s.cv.cv_angsea(2), 180.0f * 0.017453292f);
}

// One culvert block of two culverts with extra lines; the check on the table.
struct CulvertRule {
  // Shown with a failure, to tell which rule of the table broke.
  const char* name;
  // Cards placed after the complete base cards, so a repeated card replaces the value given
  // before.
  Lines extra;
  // Runs only after a read that did not stop.
  std::function<void(const STRUCT_DEF&)> check;
};

// Each rule adds one or two cards to the same valid block and looks at just the fields they
// affect.
TEST(StructBlocks, CulvertBlockRules) {
  const std::vector<CulvertRule> rules = {
      {"lower-case cir is a box", {"TYPE cir CIRCULAR"},
       [](const STRUCT_DEF& s) { EXPECT_EQ(values(s.cv.cv_type), (V{2, 1})); }},
      {"lower-case on is no flap", {"FLAP_GATE on ON"},
       [](const STRUCT_DEF& s) { EXPECT_EQ(values(s.cv.cv_flap), (V{0, 1})); }},
      {"Darcy 0 kept at 0.001", {"DARCY_FRICTION_FACTOR 0 0.05", "MANNINGS_COEFFICIENT 0.0001 0.03"},
       [](const STRUCT_DEF& s) {
         // The lower limit works on each value by itself: 0 becomes 0.001 and 0.05 stays.
         // Manning's 0.0001 is raised in the same way.
         EXPECT_EQ(values(s.cv.cv_darcy), (F{0.001f, 0.05f}));
         EXPECT_EQ(values(s.cv.cv_mann), (F{0.001f, 0.03f}));
       }},
      {"negative losses kept at 0", {"ENTRY_HEAD_LOSSES -0.2 0.3 0.1 0.2", "EXIT_HEAD_LOSSES 1.0 -1.0 0.7 0.8"},
       [](const STRUCT_DEF& s) {
         // Losses are paired bay then sea for each culvert. The first pair -0.2 0.3 gives bay 0
         // and sea 0.3, the second gives 0.1 and 0.2.
         EXPECT_EQ(values(s.cv.cv_entbay), (F{0.0f, 0.1f}));
         EXPECT_EQ(values(s.cv.cv_entsea), (F{0.3f, 0.2f}));
         EXPECT_EQ(values(s.cv.cv_exitbay), (F{1.0f, 0.7f}));
         EXPECT_EQ(values(s.cv.cv_exitsea), (F{0.0f, 0.8f}));
       }},
      {"RADIUS then WIDTH", {"RADIUS 0.5 0.5", "WIDTH 2.0 2.0"},
       [](const STRUCT_DEF& s) {
         // Width and radius are kept in step and the later card wins: WIDTH 2.0 replaces the
         // radius 0.5 by 1.0.
         EXPECT_FLOAT_EQ(s.cv.cv_width(1), 2.0f);
         EXPECT_FLOAT_EQ(s.cv.cv_rad(1), 1.0f);
       }},
      {"WIDTH then RADIUS", {"WIDTH 2.0 2.0", "RADIUS 0.5 0.5"},
       [](const STRUCT_DEF& s) {
         // In the other order RADIUS 0.5 has the last word and sets the width to 1.0.
         EXPECT_FLOAT_EQ(s.cv.cv_width(1), 1.0f);
         EXPECT_FLOAT_EQ(s.cv.cv_rad(1), 0.5f);
       }},
      {"angles to radians", {"OUTFLOW_ANGLES 180 90 0 360"},
       [](const STRUCT_DEF& s) {
         EXPECT_FLOAT_EQ(s.cv.cv_angbay(1), static_cast<float>(M_PI));
         EXPECT_FLOAT_EQ(s.cv.cv_angsea(1), static_cast<float>(M_PI / 2));
       }},
  };
  for (const auto& rule : rules) {
    SCOPED_TRACE(rule.name);
    // A new model for each rule is needed, since a second culvert definition in the same model
    // stops the run.
    auto m = card_model();
    // The height 0.5 stays below the width 1, so the rule that makes culvert 2 circular passes the
    // check of height against diameter.
    Lines lines = {"CULVERT_BEGIN", "NUMBER_CULVERTS 2", "CELLS 1 2 3 4", "WIDTH 1 1", "HEIGHT 0.5 0.5",
                   "LENGTH 10 10", "INVERT_ELEVATIONS -1 -1 -1 -1", "OUTFLOW_ANGLES 0 0 0 0"};
    lines.insert(lines.end(), rule.extra.begin(), rule.extra.end());
    lines.push_back("CULVERT_END");
    const auto p = read_cards(*m, lines);
    // A stopped read ends the whole test, so the rules after it are not tried.
    ASSERT_FALSE(p.stopped) << p.out;
    EXPECT_TRUE(p.left.empty());
    rule.check(m->structs);
  }
}

// Comment lines count towards the twenty, CULVERT_BEGIN does not. The seven cards and twelve
// comments make nineteen, and the line with the star is the twentieth.
TEST(StructBlocks, CulvertBlockEndsAfterTwentyLines) {
  auto m = card_model();
  Lines lines = {"CULVERT_BEGIN", "NUMBER_CULVERTS 1", "CELLS 1 2", "WIDTH 1", "HEIGHT 1", "LENGTH 5",
                 "INVERT_ELEVATIONS -1 -1", "OUTFLOW_ANGLES 0 0"};
  while (lines.size() < 20) lines.push_back("! comment");
  lines.push_back("* the twentieth line");  // not a comment here: an unknown card
  lines.push_back("GRAVITY 9.6");
  lines.push_back("CULVERT_END");
  const auto p = read_cards(*m, lines);
  ASSERT_FALSE(p.stopped) << p.out;
  // Here "!" starts a comment and "*" does not, so the star alone is reported.
  EXPECT_EQ(m->run.unknowncards, (Lines{"*"}));
  // The block has ended by its limit, so the card pass reads GRAVITY as an ordinary card.
  EXPECT_FLOAT_EQ(m->flow.grav, 9.6f);
  EXPECT_EQ(p.left, (Lines{"CULVERT_END"}));
}

// The first number of CELL_IDS is the count. In the first block it is 3, so the list goes on to
// the next line for cell 6, and the word after it is ignored.
TEST(StructBlocks, RubbleMoundBlocksInConstantForm) {
  auto m = card_model();
  const auto p = read_cards(*m, {"RUBBLE_MOUND_BEGIN", "NAME \"north jetty\"", "CELL_IDS 3 4 5", "   6  extra",
                                 "ROCK_DIAMETER_CONSTANT 1.0", "STRUCTURE_POROSITY_CONSTANT 0.4",
                                 "STRUCTURE_BASE_DEPTH_CONSTANT 3.0", "FORCHHEIMER_COEFF_METHOD 1",
                                 "RUBBLE_MOUND_END", "RUBBLE_MOUND_BEGIN", "! comment", "# comment",
                                 "CELL_IDS 2 9 10", "ROCK_DIAMETER_CONSTANT 0.5", "STRUCTURE_POROSITY_CONSTANT 0.45",
                                 "FORCHHEIMER_COEFF_METHOD 2", "END"});
  ASSERT_FALSE(p.stopped) << p.out;
  EXPECT_TRUE(p.left.empty());
  const auto& s = m->structs;
  EXPECT_EQ(s.rb_block, 1);
  EXPECT_FALSE(s.rb_dataset);
  // Must hold before the records are indexed below.
  ASSERT_EQ(s.nmound_rec, 2);
  EXPECT_EQ(s.mound_rec[0].name, "north jetty");
  // The count itself is not part of the cell list: 3 4 5 and 6 give the cells 4, 5 and 6.
  EXPECT_EQ(values(s.mound_rec[0].cell), (V{4, 5, 6}));
  EXPECT_FLOAT_EQ(s.mound_rec[0].basedepth, 3.0f);
  EXPECT_EQ(s.mound_rec[1].fcmethod, 2);
  EXPECT_EQ(values(s.mound_rec[1].cell), (V{9, 10}));
  EXPECT_EQ(s.nrm, 0) << "the mounds are built at set-up";
}

// The form belongs to the model and not to a block: the first block has constant cards, yet one
// dataset keyword in the second sets the flag for both.
TEST(StructBlocks, DatasetKeywordSwitchesEveryBlockToTheDatasetForm) {
  auto m = card_model();
  const auto p = read_cards(*m, {"RUBBLE_MOUND_BEGIN", "CELL_IDS 1 4", "ROCK_DIAMETER_CONSTANT 1.0",
                                 "RUBBLE_MOUND_END", "RUBBLE_MOUND_BEGIN", "RUBBLE_MOUND_DATASET mask.txt none",
                                 "ROCK_DIAMETER_DATASET d.txt none", "STRUCTURE_POROSITY_DATASET n.txt none",
                                 "STRUCTURE_BASE_DEPTH_DATASET \"base depth.h5\" \"Datasets/Base depth\"",
                                 "FORCHHEIMER_COEFF_METHOD_DATASET meth.txt none", "RUBBLE_MOUND_END"});
  ASSERT_FALSE(p.stopped) << p.out;
  const auto& s = m->structs;
  EXPECT_TRUE(s.rb_dataset);
  EXPECT_EQ(s.rb_maskfile, "mask.txt");
  // Quotes keep a name with a blank together as one value; the path after it is read in the same
  // way.
  EXPECT_EQ(s.rb_depthfile, "base depth.h5");
  EXPECT_EQ(s.rb_depthpath, "Datasets/Base depth");
}

}  // namespace
}  // namespace zeb
