// Bad structure input stops the run with a message that names the kind, the
// structure and the card, and the file and line.
#include <gtest/gtest.h>

#include <algorithm>

#include "structures/struct_fixture.h"

namespace zeb {
namespace {

using structtest::card_model;
using structtest::read_cards;
using Lines = std::vector<std::string>;

// A complete gate block of one gate, with its cards replaceable.
Lines gate_block(const std::vector<std::pair<std::string, std::string>>& change = {}) {
  Lines l = {"TIDE_GATE_BEGIN",
             "NUMBER_TIDE_GATE 1",
             "NUM_CELL_TIDE_GATE 1",
             "CELLS 5",
             "DISTRIBUTION_COEFFICIENT 1",
             "ORIENTATION 2",
             "FLOW_COEFFICIENT 0.8 0.8",
             "OPEN_HEIGHT 1",
             "BOTTOM_ELEVATION -1",
             "METH 1",
             "SCHEDULE_BEGIN",
             "OPERATION_TYPE REG",
             "NUM_CONTROL_ELEMENT 3",
             "REG_START_TIME 0",
             "REG_OPEN_FREQUENCY 12",
             "REG_OPEN_DURATION 2",
             "SCHEDULE_END",
             "TIDE_GATE_END"};
  // Each pair is the start of a card and its new text. The changes run in order, so a later pair
  // also sees lines that an earlier one has replaced. rfind with position 0 matches at the start
  // of the line only.
  for (const auto& [from, to] : change)
    for (auto& line : l)
      if (line.rfind(from, 0) == 0) line = to;
  // An empty replacement means that the card is left out. Removing the line altogether moves the
  // following cards up, as if it had not been written.
  l.erase(std::remove(l.begin(), l.end(), std::string()), l.end());
  return l;
}

// The end word is left off so that culvert_block can add cards before closing the block.
const Lines kCulvertBlock = {"CULVERT_BEGIN", "NUMBER_CULVERTS 1", "CELLS 1 2", "WIDTH 1", "HEIGHT 1", "LENGTH 5",
                             "INVERT_ELEVATIONS -1 -1", "OUTFLOW_ANGLES 0 180"};
Lines culvert_block(const Lines& extra) {
  Lines l = kCulvertBlock;
  // The extra cards follow the valid ones and override them: WIDTH 0 replaces WIDTH 1.
  l.insert(l.end(), extra.begin(), extra.end());
  l.push_back("CULVERT_END");
  return l;
}
// The first list is taken by value, so the shared constants are not changed.
Lines join(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The card form of the same gate: count 1, end position 1, cell 5, distribution 1.0, orientation
// 2, two flow coefficients, opening height, bottom elevation and method.
const std::string kGateCard = "TIDE_GATE 1 1 5 1.0 2 0.8 0.8 1.0 -1.0 1";
// The field order is the count, two cells, type, flap, width, height, two inverts, length, four
// losses, Darcy, Manning and two angles. The bad culvert cards in the table change one of these
// values.
const std::string kCulvertCard = "CULVERT 1 1 2 2 0 1.0 1.0 -1 -1 5 0.5 0.5 0.5 0.5 0.04 0.02 0 180";

struct BadInput {
  const char* name;
  Lines lines;
  // Each fragment must occur somewhere in the output; their order is not checked.
  std::vector<std::string> says;  // fragments of the message
};

// Each case breaks one rule in otherwise readable input, so that the first message is the one
// under test. Several inputs have no end word because the run stops at the bad card before the end
// of the file is reached.
TEST(StructChecks, BadInputStopsWithAMessageNamingKindStructureAndCard) {
  // Some cases depend on counting. For the value card beyond the list, REG_OPEN_DURATION fills
  // position 3 and its repeat would fill position 4 of 3. The designated case has two start times
  // and one duration, three values, which is odd. A count of 0 still defines a kind, so WEIR 0
  // followed by a weir block is a double definition. The culvert cards are stricter than the
  // block: a Darcy factor of 0 stops the run here, while the block raises it to 0.001.
  const std::vector<BadInput> cases = {
      {"gates twice", join(gate_block(), gate_block()),
       {"Tide gates are defined twice", "TIDE_GATE_BEGIN block at line 19 of test.zbcards",
        "First defined by the TIDE_GATE_BEGIN block at line 1"}},
      {"gate card and block", join({kGateCard}, gate_block()), {"Tide gates are defined twice", "TIDE_GATE card"}},
      {"schedule twice", join(gate_block(), {"TIDE_GATE_OPERATION_SCHEDULE 1 3 0 12 2"}),
       {"The tide-gate schedule is given twice"}},
      {"schedule before gates", {"TIDE_GATE_OPERATION_SCHEDULE 1 3 0 12 2", kGateCard},
       {"comes before the tide gates are defined"}},
      {"cells before their count", gate_block({{"NUM_CELL_TIDE_GATE", "CELLS 5"}}),
       {"Tide gates: card CELLS comes before NUM_CELL_TIDE_GATE", "test.zbcards, line 3"}},
      {"a missing gate card", gate_block({{"OPEN_HEIGHT", ""}}), {"Tide gates: card OPEN_HEIGHT is missing"}},
      {"gate orientation", gate_block({{"ORIENTATION", "ORIENTATION 5"}}),
       {"Tide gate 1: the orientation must be 1, 2, 3 or 4 (card ORIENTATION)", "Value: 5"}},
      {"gate method on the card", {"TIDE_GATE 1 1 5 1.0 2 0.8 0.8 1.0 -1.0 3"},
       {"Tide gate 1: the flux method must be 1 or 2 (card TIDE_GATE)", "TIDE_GATE card at line 1"}},
      {"gate opening height", gate_block({{"OPEN_HEIGHT", "OPEN_HEIGHT 0"}}),
       {"Tide gate 1: the opening height must be greater than 0 (card OPEN_HEIGHT)"}},
      {"start list decreasing", {"TIDE_GATE 2 2 1 5 6 1 1 2 .8 .8 1 -1 1 2 .8 .8 1 -1 1"},
       {"Tide gate 2: the start list must not decrease (card TIDE_GATE)"}},
      {"regular gate of two values",
       gate_block({{"NUM_CONTROL_ELEMENT", "NUM_CONTROL_ELEMENT 2"}, {"REG_OPEN_DURATION", ""}}),
       {"Tide gate 1: a regular schedule needs exactly three values", "(card NUM_CONTROL_ELEMENT)"}},
      {"regular period 0", gate_block({{"REG_OPEN_FREQUENCY", "REG_OPEN_FREQUENCY 0"}}),
       {"Tide gate 1: the opening period must be greater than 0 (card REG_OPEN_FREQUENCY)"}},
      {"designated odd count",
       gate_block({{"OPERATION_TYPE", "OPERATION_TYPE DES"}, {"REG_OPEN_DURATION", "DES_OPEN_DURATION 5"},
                   {"REG_START_TIME", ""},
                   {"REG_OPEN_FREQUENCY", "DES_START_TIME 1 2"}}),
       {"Tide gate 1: designated periods need an even number of values"}},
      {"value card beyond the list", gate_block({{"SCHEDULE_END", "REG_OPEN_DURATION 3"}}),
       {"Tide-gate schedule: card REG_OPEN_DURATION fills position 4, beyond the 3 schedule values"}},
      {"schedule value not given", gate_block({{"REG_OPEN_DURATION", ""}}),
       {"Tide gate 1: schedule value 3 of NUM_CONTROL_ELEMENT is not given"}},
      {"unreadable cells", gate_block({{"CELLS", "CELLS x"}}),
       {"Must specify the Cell IDs for each tide gate", "test.zbcards, line 4"}},
      {"weir block orientation",
       {"WEIR_BEGIN", "NUMBER_WEIRS 1", "NUM_CELL_WEIRS 1", "CELLS 3", "DISTRIBUTION_COEFFICIENT 1", "ORIENTATION 0",
        "TYPE 1", "FLOW_COEFFICIENT 1 1", "CREST_ELEVATION 0", "METH 1", "WEIR_END"},
       {"Weir 1: the orientation must be 1, 2, 3 or 4 (card ORIENTATION)"}},
      {"weir card method", {"WEIR 1 1 3 1.0 2 1 0.6 0.6 0.0 3"}, {"Weir 1: the flux method must be 1 or 2 (card WEIR)"}},
      {"weir struct orientation", {"WEIR_STRUCT_BEGIN", "ORIENTATION 5"},
       {"Orientation value must be between 1 and 4, inclusively", "Weir 1"}},
      {"weir struct type", {"WEIR_STRUCT_BEGIN", "TYPE 3"}, {"Weir type must be either 1 or 2"}},
      {"weir struct method", {"WEIR_STRUCT_BEGIN", "METHOD 0"}, {"Method must be either 1 or 2"}},
      {"weir struct cells", {"WEIR_STRUCT_BEGIN", "NUM_CELL_WEIRS 2", "CELLS 1 x"},
       {"Must specify the number of cells for each weir", "line 3"}},
      {"weir struct cells missing", {"WEIR_STRUCT_BEGIN", "NUM_CELL_WEIRS 2", "END"},
       {"Weir 1: card CELLS is missing"}},
      {"weirs in two forms", {"WEIR 0", "WEIR_STRUCT_BEGIN", "END"}, {"Weirs are defined twice"}},
      {"weir blocks then weir card", {"WEIR_STRUCT_BEGIN", "END", "WEIR 0"}, {"Weirs are defined twice"}},
      {"culvert width", culvert_block({"WIDTH 0"}),
       {"Culvert 1: the width (diameter) must be greater than 0 (card WIDTH)"}},
      {"culvert length", culvert_block({"LENGTH -5"}), {"Culvert 1: the length must be greater than 0 (card LENGTH)"}},
      {"circular culvert too high", culvert_block({"TYPE CIR", "HEIGHT 1.5"}),
       {"Culvert 1: the height of a circular culvert cannot exceed its diameter (card HEIGHT)"}},
      {"culvert field missing", {"CULVERT_BEGIN", "NUMBER_CULVERTS 1", "CELLS 1 2", "WIDTH 1", "HEIGHT 1",
                                 "INVERT_ELEVATIONS -1 -1", "OUTFLOW_ANGLES 0 0", "END"},
       {"Culverts: card LENGTH is missing"}},
      {"culvert card before count", {"CULVERT_BEGIN", "CELLS 1 2", "END"},
       {"Culverts: card CELLS comes before NUMBER_CULVERTS"}},
      {"culverts twice", join({kCulvertCard}, culvert_block({})), {"Culverts are defined twice"}},
      {"culvert card Darcy 0", {"CULVERT 1 1 2 2 0 1.0 1.0 -1 -1 5 0.5 0.5 0.5 0.5 0 0.02 0 180"},
       {"Culvert 1: the Darcy friction factor must be greater than 0 (card CULVERT)"}},
      {"culvert card loss", {"CULVERT 1 1 2 2 0 1.0 1.0 -1 -1 5 0.5 -0.5 0.5 0.5 0.04 0.02 0 180"},
       {"Culvert 1: exit losses cannot be negative (card CULVERT)"}},
      {"culvert card Manning", {"CULVERT 1 1 2 2 0 1.0 1.0 -1 -1 5 0.5 0.5 0.5 0.5 0.04 -1 0 180"},
       {"Culvert 1: the Manning coefficient must be greater than 0 (card CULVERT)"}},
      {"negative culvert count", {"CULVERT_BEGIN", "NUMBER_CULVERTS -1"},
       {"The number of culverts cannot be negative", "line 2"}},
      {"huge gate count", {"TIDE_GATE 2000000000 1 2"}, {"The number of tide gates is larger than the card file can hold"}},
      {"huge cell list", {"WEIR 1 2000000000"}, {"The Weir cell list of the WEIR card is larger than the card file can hold"}},
      {"mound porosity", {"RUBBLE_MOUND 1 1 5 1.0 1.5 1"}, {"Rubble mound entry 1", "porosity must be greater than 0 and at most 1"}},
      {"mound diameter", {"RUBBLE_MOUND 1 1 5 0 0.4 1"}, {"Rubble mound entry 1", "rock diameter must be greater than 0"}},
      {"mound method", {"RUBBLE_MOUND 1 1 5 1 0.4 4"}, {"Forchheimer method must be 1, 2 or 3"}},
      {"two CELL_IDS", {"RUBBLE_MOUND_BEGIN", "CELL_IDS 1 5", "CELL_IDS 1 6", "END"},
       {"Rubble mound block 1: card CELL_IDS is given twice", "line 3"}},
      {"mound block without end", {"RUBBLE_MOUND_BEGIN", "CELL_IDS 1 5"},
       {"The card file ends inside a rubble-mound block"}},
      {"gate block without end", {"TIDE_GATE_BEGIN", "NUMBER_TIDE_GATE 0"},
       {"The card file ends inside a TIDE_GATE_BEGIN block: TIDE_GATE_END is missing"}},
      {"schedule without end", {"TIDE_GATE_BEGIN", "NUMBER_TIDE_GATE 0", "SCHEDULE_BEGIN"},
       {"The card file ends inside a SCHEDULE_BEGIN block: SCHEDULE_END is missing"}},
      {"weir block without end", {"WEIR_STRUCT_BEGIN", "NUM_CELL_WEIRS 1", "CELLS 3"},
       {"The card file ends inside a WEIR_STRUCT_BEGIN block: WEIR_STRUCT_END is missing"}},
      {"mound card and block", {"RUBBLE_MOUND 0", "RUBBLE_MOUND_BEGIN", "END"}, {"Rubble mounds are defined twice"}},
      {"mound block and card", {"RUBBLE_MOUND_BEGIN", "END", "RUBBLE_MOUND 0"}, {"Rubble mounds are defined twice"}},
      {"non-finite value", {"TIDE_GATE 1 1 5 NaN 2 0.8 0.8 1.0 -1.0 1"}, {"Not a valid value: NaN"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh model keeps the definitions of one case from counting as duplicates in the next.
    auto m = card_model();
    const auto p = read_cards(*m, c.lines);
    // EXPECT lets the remaining cases run after a failure, and the fragments are still compared.
    EXPECT_TRUE(p.stopped);
    // On a failure the missing fragment is printed with the whole output, so the actual message
    // can be read beside it.
    for (const auto& s : c.says) EXPECT_NE(p.out.find(s), std::string::npos) << s << "\n" << p.out;
  }
}

// The counterpart of the table: one valid definition of each kind in one model, so the kinds must
// not be taken for duplicates of each other.
TEST(StructChecks, GoodInputPassesEveryCheck) {
  auto m = card_model();
  // Two values sit right on a limit: the circular culvert is as high as its diameter, 1 and 1, and
  // the porosity of the mound is 1.0, the largest allowed.
  const auto p = read_cards(*m, join(join(gate_block(), culvert_block({"TYPE CIRCULAR"})),
                                     {"WEIR 1 1 3 1.0 2 1 0.6 0.6 0.0 1", "RUBBLE_MOUND 1 1 8 1.0 1.0 1"}));
  EXPECT_FALSE(p.stopped) << p.out;
}

}  // namespace
}  // namespace zeb
