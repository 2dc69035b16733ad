// The one-line structure cards: what each fills, read again from the card's
// own line with values going on over the following lines.
#include <gtest/gtest.h>

#include <cmath>

#include "structures/struct_fixture.h"

namespace zeb {
namespace {

using structtest::card_model;
using structtest::read_cards;
using structtest::values;
using V = std::vector<int>;
using F = std::vector<float>;

// After the gate count the card lists the start positions, the cells and the distribution values,
// then one group per gate: orientation, two flow coefficients, opening height, bottom elevation
// and method.
TEST(StructCards, TideGateCardAndScheduleFillTheGateArrays) {
  auto m = card_model();
  const auto p = read_cards(*m, {"TIDE_GATE 2 2 5 11 12 13 14 15 0.5 0.5 0.2 0.3 0.5",
                                 "  2 0.8 0.6 1.5 -1.0 1", "  3 0.7 0.5 2.0 -0.5 2",
                                 "TIDE_GATE_OPERATION_SCHEDULE 1 2 3 7 0.0 12.0 2.0", "  1.0 0.5 5.0 0.5",
                                 "GRAVITY 9.81"});
  ASSERT_FALSE(p.stopped) << p.out;
  const auto& s = m->structs;
  EXPECT_EQ(s.ntg, 2);
  // The card gives the last list position of each gate, 2 and 5, and a leading 0 is put in front.
  // Gate 2 therefore owns positions 3 to 5.
  EXPECT_EQ(values(s.tg.tgstart), (V{0, 2, 5}));
  EXPECT_EQ(values(s.tg.tgcellfull), (V{11, 12, 13, 14, 15}));
  EXPECT_EQ(values(s.tg.tgdist), (F{0.5f, 0.5f, 0.2f, 0.3f, 0.5f}));
  EXPECT_EQ(values(s.tg.tgorient), (V{2, 3}));
  EXPECT_EQ(values(s.tg.tgfacesea), (V{2, 3}));
  EXPECT_EQ(values(s.tg.tgfacebay), (V{4, 1}));
  EXPECT_FLOAT_EQ(s.tg.tgcoef(1, 1), 0.8f);
  EXPECT_FLOAT_EQ(s.tg.tgcoef(1, 2), 0.6f);
  EXPECT_FLOAT_EQ(s.tg.tgcoef(2, 1), 0.7f);
  EXPECT_FLOAT_EQ(s.tg.tgcoef(2, 2), 0.5f);
  EXPECT_EQ(values(s.tg.tgopenh), (F{1.5f, 2.0f}));
  EXPECT_EQ(values(s.tg.tgzbot), (F{-1.0f, -0.5f}));
  EXPECT_EQ(values(s.tg.tgmeth), (V{1, 2}));
  // One value per cell, not per gate. The round brackets matter: F(5, 0.0f) is five zeros, while
  // braces would make a list of the two values 5 and 0.
  EXPECT_EQ(values(s.tg.tgdqup), (F(5, 0.0f)));
  EXPECT_EQ(values(s.tg.tgoptype), (V{1, 2}));
  // The schedule card gives end positions too: 3 and 7 with a leading 0.
  EXPECT_EQ(values(s.tg.tgschidx), (V{0, 3, 7}));
  EXPECT_EQ(values(s.tg.tgsched), (F{0.0f, 12.0f, 2.0f, 1.0f, 0.5f, 5.0f, 0.5f}));
  // The card pass goes on after the last line the card read.
  EXPECT_TRUE(p.left.empty()) << p.left.front();
}

// Read as counts, 2 and 3 would ask for five cells. Read as positions they end the list at cell 3,
// and the values after the three cells fall into the right fields.
TEST(StructCards, StartListWrittenAsCountsIsTakenAsPositions) {
  auto m = card_model();
  const auto p = read_cards(*m, {"TIDE_GATE 2 2 3 11 12 13 0.5 0.5 0.5 1 0.8 0.6 1.5 -1 1 1 0.8 0.6 1.5 -1 1"});
  ASSERT_FALSE(p.stopped) << p.out;
  const auto& s = m->structs;
  EXPECT_EQ(values(s.tg.tgstart), (V{0, 2, 3}));
  EXPECT_EQ(values(s.tg.tgcellfull), (V{11, 12, 13})) << "gate 2 owns list cell 3 only";
  EXPECT_EQ(values(s.tg.tgorient), (V{1, 1}));
}

// The three cards are read in one model, and each goes on reading until its own number of values
// is complete.
TEST(StructCards, WeirCulvertAndMoundCards) {
  auto m = card_model();
  const auto p = read_cards(
      *m, {"WEIR 1 3 21 22 23 1.0 1.0 0.5 3 2 0.6 0.5 0.25 1",
           "CULVERT 1 31 32 1 1 2.0 1.5 -1.2 -1.3 30.0 0.4 0.9 0.3 0.8 0.03 0.015 90 180",
           "RUBBLE_MOUND 2 1 3 5 6 7 1.0 0.4 3", "0.5 0.45 2", "WATER_VISCOSITY_KINEMATIC 2.0e-6"});
  ASSERT_FALSE(p.stopped) << p.out;
  const auto& s = m->structs;
  EXPECT_EQ(s.nwr, 1);
  EXPECT_EQ(values(s.wr.wrcellfull), (V{21, 22, 23}));
  EXPECT_EQ(values(s.wr.wrdist), (F{1.0f, 1.0f, 0.5f}));
  EXPECT_EQ(s.wr.wrorient(1), 3);
  // On the weir card the orientation 3 comes before the type 2. Sea face 3 wraps round to bay face
  // 1.
  EXPECT_EQ(s.wr.wrfacesea(1), 3);
  EXPECT_EQ(s.wr.wrfacebay(1), 1);
  EXPECT_EQ(s.wr.wrtype(1), 2);
  EXPECT_FLOAT_EQ(s.wr.wrcoef(1, 1), 0.6f);
  EXPECT_FLOAT_EQ(s.wr.wrcoef(1, 2), 0.5f);
  EXPECT_FLOAT_EQ(s.wr.wrcrest(1), 0.25f);

  EXPECT_EQ(s.ncv, 1);
  EXPECT_EQ(s.cv.cv_cellfull(1, 1), 31);
  EXPECT_EQ(s.cv.cv_cellfull(1, 2), 32);
  EXPECT_EQ(s.cv.cv_type(1), 1);
  EXPECT_EQ(s.cv.cv_flap(1), 1);
  EXPECT_FLOAT_EQ(s.cv.cv_rad(1), 1.0f);
  // The card groups the losses by side, entry and exit at the bay and then at the sea, unlike the
  // block, which has one card for entry and one for exit.
  EXPECT_FLOAT_EQ(s.cv.cv_entbay(1), 0.4f);
  EXPECT_FLOAT_EQ(s.cv.cv_exitbay(1), 0.9f);
  EXPECT_FLOAT_EQ(s.cv.cv_entsea(1), 0.3f);
  EXPECT_FLOAT_EQ(s.cv.cv_exitsea(1), 0.8f);
  EXPECT_FLOAT_EQ(s.cv.cv_mann(1), 0.015f);
  EXPECT_FLOAT_EQ(s.cv.cv_angbay(1), 1.5707964f);
  EXPECT_FLOAT_EQ(s.cv.cv_angsea(1), 3.1415927f);

  // The mound entries keep the viscosity in force when the card was read.
  EXPECT_EQ(s.nrm, 2);
  // End positions 1 and 3: entry 1 owns cell 5, entry 2 owns cells 6 and 7.
  EXPECT_EQ(values(s.rb.rb_start), (V{0, 1, 3}));
  EXPECT_EQ(values(s.rb.rb_cellfull), (V{5, 6, 7}));
  // The tolerance is relative, one part in 100000, because the coefficients differ widely in size.
  EXPECT_NEAR(s.rb.rb_acoef(1), 4.33468e-5, 4.33468e-5 * 1e-5);
  EXPECT_NEAR(s.rb.rb_bcoef(1), 1.064220, 1.064220 * 1e-5);
  EXPECT_NEAR(s.rb.rb_acoef(2), 1.29638e-3, 1.29638e-3 * 1e-5);
  EXPECT_NEAR(s.rb.rb_bcoef(2), 2.461026, 2.461026 * 1e-5);
  // The viscosity card comes after the mounds and does take effect, so the coefficients above were
  // worked out before it.
  EXPECT_FLOAT_EQ(m->flow.viscos, 2.0e-6f);
  // The one-line card leaves the block marker at 0.
  EXPECT_EQ(s.rb_block, 0);
}

// A count of 0 is a valid card and leaves the arrays unallocated. Names must match in case and
// length, so tide_gate and TIDE_GATES are not taken for TIDE_GATE.
TEST(StructCards, CountZeroIsRecognisedAndNamesAreExact) {
  auto m = card_model();
  const auto p = read_cards(*m, {"TIDE_GATE 0", "CULVERT 0", "tide_gate 1", "TIDE_GATES 1", "Weir 1"});
  ASSERT_FALSE(p.stopped) << p.out;
  EXPECT_EQ(m->structs.ntg, 0);
  EXPECT_FALSE(m->structs.tg.tgstart.allocated());
  EXPECT_EQ(m->structs.ncv, 0);
  EXPECT_FALSE(m->structs.cv.cv_width.allocated());
  // The left-over list holds the card names without their values.
  EXPECT_EQ(p.left, (std::vector<std::string>{"tide_gate", "TIDE_GATES", "Weir"}));
}

}  // namespace
}  // namespace zeb
