// Every message of the sediment cards and blocks, exactly as the log shows
// it: warnings let the reading go on, errors stop it (and name the file and
// line of the card).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sediment/sed_fixture.h"
#include "support/run_program.h"

using namespace zeb;
using zeb::test::SedCards;

namespace {

// One row pairs a card file with the message it must cause. The message lines come without the
// log's own decoration, which SedCards::as_logged adds before the comparison.
struct MessageCase {
  std::vector<std::string> lines;      // the card file
  std::vector<std::string> message;    // the message lines, as the routine is given them
};

// Puts each line in brackets for the failure text, so that leading and trailing blanks and empty
// lines can be seen; several messages end in a blank, and the comparison counts it.
std::string show(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& l : v) s += "[" + l + "]\n";
  return s;
}

}  // namespace

TEST(SedMessages, WarningsAndReadingGoesOn) {
  // Each value lies beyond a limit that its message speaks of: 45 is above 30, the correction
  // factor 2 is cut to 1.0 and 0.001 is raised to 0.01. Only the log is compared here, not the
  // value that is kept. An @ in a message stands for the path of the card file, which is not known
  // until the fixture exists.
  const std::vector<MessageCase> cases = {
      {{"MORPH_ACCEL_FACTOR 45"}, {"Morphologic acceleration factor set above", "   the recommended upper limit of 30"}},
      {{"SEDIMENT_POROSITY 0.25"},
       {"Extremely low sediment porosity specified", "  Porosity:  0.25000000", "  Consider using a larger value",
        "  Note: The sediment porosity is not a calibration parameter"}},
      {{"SEDIMENT_POROSITY 0.5"},
       {"Extremely high sediment porosity specified", "  Porosity:  0.50000000",
        "  Note: The sediment porosity is not a calibration parameter"}},
      {{"SEDIMENT_COREY_SHAPE_FACTOR 0.2"}, {"Relatively small Corey shape factor specified", "  Corey Shape Factor:  0.20000000"}},
      {{"SEDIMENT_COREY_SHAPE_FACTOR 1.2"}, {"Corey shape factor cannot be greater than 1.0", "  Setting to 1.0"}},
      {{"TOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 2"}, {"Total-load correction factor set larger than 1.0", "  Limiting to 1.0"}},
      {{"TOTAL_LOAD_CORR_FACTOR_CONSTANT 0.001"},
       {"Total-load correction factor set to unrealistically ", "  small value lower than 0.01", "  Limiting to 0.01"}},
      {{"HIDING_EXPOSURE_FORMULA NONE"}, {"Invalid Sediment Hiding and Exposure Formula: ", "NONE"}},
      {{"HIDING_EXPOSURE_FORMULATION ASHIDA_MICHIUE"}, {"Invalid Sediment Hiding and Exposure Formula: ", "ASHIDA_MICHIUE"}},
      {{"REPOSE_ANGLE 4"}, {"Small input avalanching bed-slope angle:", "Repose angle:  4.00000000"}},
      {{"AVALANCHE_CRITICAL_BEDSLOPE 5"}, {"Small input avalanching bed-slope angle:", "Repose angle:  5.00000000"}},
      {{"USE_AVALANCHING YES"},
       {"Invalid value for card: ", "USE_AVALANCHING", "  Value must be either ON or OFF", "  File: @, line 1"}},
      {{"SEDIMENT_SIZE_CLASS_BEGIN", "  DIAMETER 0.2", "  FALL_VELOCITY_FORMULA XYZ", "SEDIMENT_SIZE_CLASS_END"},
       {"Invalid Sediment Fall Velocity Formula", "  Using SOULSBY"}},
      {{"SEDIMENT_SIZE_CLASS_BEGIN", "  DIAMETER 0.2", "  CRITICAL_SHEAR_FORMULA VAN", "SEDIMENT_SIZE_CLASS_END"},
       {"Invalid Sediment Critical Shear Stress Formula", "  Using SOULSBY"}},
  };
  // Each row gets a new fixture, so cards read for one row cannot change the messages of the next.
  // The checks are EXPECTs, so one failing row does not hide the others.
  for (const auto& c : cases) {
    SedCards s("warning");
    const auto log = s.messages(c.lines);
    std::vector<std::string> message = c.message;
    // Works on a copy because the table is const. Only the first @ of a line is replaced, and
    // lines without one stay as they are.
    for (auto& l : message)
      if (const auto at = l.find('@'); at != std::string::npos) l.replace(at, 1, s.q.path("case.zbcards"));
    const auto want = SedCards::as_logged("WARNING", message);
    // The whole log is compared, so a second, unexpected warning fails the row just as a missing
    // one does.
    EXPECT_EQ(log, want) << c.lines.front() << "\nmeasured:\n" << show(log) << "expected:\n" << show(want);
  }
  // A line that a block does not know goes to the unknown-card report,
  // naming its file, its line and the block.
  const std::vector<MessageCase> blocks = {
      {{"SEDIMENT_SIZE_CLASS_BEGIN", "  DIAMETER 0.2", "  *", "END"},
       {"Unknown cards found:", "  *   (File: @, line 3 in a SEDIMENT_SIZE_CLASS_BEGIN block)"}},
      {{"BED_LAYER_BEGIN", "  THICK 0.5", "BED_LAYER_END"},
       {"Unknown cards found:", "  THICK   (File: @, line 2 in a BED_LAYER_BEGIN block)"}},
  };
  for (const auto& c : blocks) {
    SedCards s("unknown");
    const auto log = s.messages(c.lines);
    std::vector<std::string> message = c.message;
    // Every row of this table must have a second message line with an @ in it: without the @, find
    // returns npos and replace throws out_of_range. The loop above tests for that case, this one
    // does not.
    message[1].replace(message[1].find('@'), 1, s.q.path("case.zbcards"));
    const auto want = SedCards::as_logged("WARNING", message);
    EXPECT_EQ(log, want) << c.lines.front() << "\nmeasured:\n" << show(log) << "expected:\n" << show(want);
  }
}

TEST(SedMessages, FallVelocityFormulaBeforeAnyClassSaysItDoesNothing) {
  SedCards s("early");
  const auto log = s.messages({"FALL_VELOCITY_FORMULA WU", "MULTIPLE_GRAIN_SIZES 2 0.1 0.2"});
  ASSERT_GE(log.size(), 3u) << show(log);
  EXPECT_EQ(log[1], " WARNING: Card has no effect: FALL_VELOCITY_FORMULA");
  EXPECT_EQ(log[3], "   File: " + s.q.dir + "/case.zbcards, line 1");
  // The classes made by the later card must still have ifall 0, so the early formula is not kept
  // back and applied to them afterwards.
  for (const auto& c : s.m.sed.sedclass) EXPECT_EQ(c.ifall, 0);
}

// Fractions that do not add up to 1 are divided by their sum (as percentages
// are meant), and the log names the block or card and the sum; fractions
// that add up to 1 within the rounding of three decimals pass in silence.
TEST(SedMessages, FractionsNotAddingUpToOneAreLogged) {
  // The line number is counted from 1, as the log counts it. It serves both the expected message
  // and the trace, so it must point at the card with the fractions and not at the start of its
  // block.
  struct Case {
    std::vector<std::string> lines;
    int line;           // the line of the fractions card
    std::string named;  // the block or card the warning names; blank: no warning
    std::string sum;
    std::vector<float> stored;  // layer 1's fractions after the card (none: not checked)
  };
  // The first row adds up 20 + 30 + 50 = 100 and expects 0.2, 0.3 and 0.5. The last has 0.333 +
  // 0.333 + 0.334 = 1, so no warning is named. A block without a layer number, as in the first
  // row, counts as bed layer 1; the second row names layer 2 and so has no fractions to check in
  // layer 1.
  const std::vector<Case> cases = {
      {{"MULTIPLE_GRAIN_SIZES 3 0.1 0.2 0.4", "BED_LAYER_BEGIN", "  FRACTIONS 3 20 30 50", "END"}, 3,
       "block BED_LAYER_BEGIN of bed layer 1", "100", {0.2f, 0.3f, 0.5f}},
      {{"MULTIPLE_GRAIN_SIZES 2 0.1 0.2", "BED_LAYER_BEGIN", "  LAYER 2", "  FRACTIONS 2 1 1", "END"}, 4,
       "block BED_LAYER_BEGIN of bed layer 2", "2", {}},
      {{"MULTIPLE_GRAIN_SIZES 2 0.1 0.2", "SEDIMENT_SIZE_CLASS_FRACTIONS 2 0.3 0.3"}, 2,
       "card SEDIMENT_SIZE_CLASS_FRACTIONS (bed layer 1)", "0.6", {0.3f, 0.3f}},
      {{"MULTIPLE_GRAIN_SIZES 3 0.1 0.2 0.4", "BED_LAYER_BEGIN", "  FRACTIONS 3 0.333 0.333 0.334", "END"}, 3, "", "",
       {0.333f, 0.333f, 0.334f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines[static_cast<std::size_t>(c.line - 1)]);
    SedCards s("fractions");
    const auto log = s.messages(c.lines);
    // Stays empty when no block or card is named, and the comparison then demands an empty log.
    std::vector<std::string> want;
    if (!c.named.empty())
      want = {"", " WARNING: Sediment size class fractions do not add up to 1: " + c.named,
              "   Sum: " + c.sum + "; each fraction is divided by the sum",
              "   File: " + s.q.dir + "/case.zbcards, line " + std::to_string(c.line)};
    EXPECT_EQ(log, want) << "measured:\n" << show(log) << "expected:\n" << show(want);
    // Skips the check of the fractions but not that of the log, which has been compared by now.
    if (c.stored.empty()) continue;
    // Bed layers are numbered from 1 in cards and messages but stored from 0, so bedlay[0] is
    // layer 1.
    const auto& f = s.m.sed.bedlay[0].frac;
    // The sizes must agree before the loop, which indexes c.stored with the length of f.
    ASSERT_EQ(f.size(), c.stored.size());
    for (std::size_t k = 0; k < f.size(); ++k) EXPECT_NEAR(f[k], c.stored[k], 1e-6f) << "fraction " << k + 1;
  }
}

TEST(SedMessages, ErrorsStopTheReadingAndNameTheLine) {
  // Some rows need several cards to reach their error. Two BED_LAYER blocks without a number take
  // layers 1 and 2, so the third block, which asks for layer 2, finds it already specified.
  // FRACTIONS 3 1 1 2 is complete but does not fit four classes, while FRACTIONS 3 1 1 announces
  // three values and holds two, which gives the reading error instead. The acceleration factor
  // fails for 0.5 and for -1, since 0.0 is the one value below 1.0 that its message permits.
  const std::vector<MessageCase> cases = {
      {{"SED_TRAN_FORMULATION A-D"}, {"A-D model is currently not supported in the inline model"}},
      {{"MORPH_ACCEL_FACTOR 0.5"},
       {"Invalid value for morphologic acceleration factor", "  Must be larger than 1.0 or equal to 0.0"}},
      {{"MORPH_ACCEL_FACTOR -1"},
       {"Invalid value for morphologic acceleration factor", "  Must be larger than 1.0 or equal to 0.0"}},
      {{"MULTIPLE_GRAIN_SIZES 2 0.1 0.2", "SEDIMENT_FALL_VELOCITY 0.02"},
       {"Use SEDIMENT_FALL_VELOCITIES for multiple sediment sizes"}},
      {{"SEDIMENT_SIZE_CLASS_NUMBER 3", "SEDIMENT_SIZE_CLASS_DIAMETERS 2 0.1 0.2"},
       {"Number of sediment classes is defined incorrectly", "  Check card: SEDIMENT_SIZE_CLASS_DIAMETER"}},
      {{"MULTIPLE_GRAIN_SIZES 3 0.1 0.2 0.3", "SEDIMENT_SIZE_CLASS_FRACTIONS 2 0.5 0.5"},
       {"Number of sediment classes is defined incorrectly", "  Check card: SEDIMENT_SIZE_CLASS_DIAMETER"}},
      {{"SEDIMENT_SIZE_CLASS_BEGIN", "  DIAMETER_LIMITS 0.1 0.2", "SEDIMENT_SIZE_CLASS_END"},
       {"No characteristic grain size specified for sediment size class"}},
      {{"SEDIMENT_SIZE_CLASS_BEGIN", "  DIAMETER 0.2", "  FALL_VELOCITY 0.02", "  FALL_VELOCITY \"\"", "END"},
       {"No Fall Velocity specified for \"User Defined\" formula"}},
      {{"MULTIPLE_GRAIN_SIZES 4 0.1 0.2 0.3 0.4", "BED_LAYER_BEGIN", "  FRACTIONS 3 1 1 2", "BED_LAYER_END"},
       {"Number of sediment classes is defined incorrectly", "Check card: SEDIMENT_SIZE_CLASS_DIAMETER"}},
      {{"MULTIPLE_GRAIN_SIZES 3 0.1 0.2 0.3", "BED_LAYER_BEGIN", "  LAYER 2", "  FRACTIONS 3 1 1", "BED_LAYER_END"},
       {"Could not read sediment size class fractions ", "  for bed layer            2"}},
      {{"BED_LAYER_BEGIN", "END", "BED_LAYER_BEGIN", "END", "BED_LAYER_BEGIN", "  LAYER_ID 2", "END"},
       {"Problem specify sediment bed layers", " Bed layer            2 already specified"}},
  };
  for (const auto& c : cases) {
    SedCards s("error");
    // The cards are expected to end the run here; got holds the lines of the error, beginning with
    // the message itself.
    const auto got = s.stop(c.lines);
    auto want = SedCards::as_logged("ERROR", c.message);
    // The form made by as_logged has one line in front of the message that the lines from stop do
    // not have. It is dropped so that both begin with the ERROR line.
    want.erase(want.begin());
    // One line more than the message is needed, for the file and line that follow it. ASSERT
    // leaves the test at this point, because the iterator range and got[want.size()] below would
    // otherwise reach past the end.
    ASSERT_GE(got.size(), want.size() + 1) << c.lines.back() << "\nmeasured:\n" << show(got);
    // Compares just the message lines; what comes after them is not part of this check.
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + static_cast<long>(want.size())), want)
        << c.lines.back() << "\nmeasured:\n" << show(got) << "expected:\n" << show(want);
    // rfind with position 0 can match at the very start only, so this asks whether the line begins
    // with the text. The text ends before the number, so the number itself is not compared.
    EXPECT_EQ(got[want.size()].rfind("   File: " + s.q.dir + "/case.zbcards, line ", 0), 0u)
        << c.lines.back() << ": the error does not name the card's line\n" << show(got);
  }
}

// The implicit step has no A-D model (its stop is in the table above); an
// explicit run with sediment transport reads the word in silence and keeps
// it, for the explicit solver's own A-D formulation.  The scheme is the one of the pass before
// the card reading, wherever the scheme card stands; without that pass, the
// one read so far.
TEST(SedMessages, AdvectionDiffusionPassesInExplicitRunsOnly) {
  // prepass is the scheme found by the pass before the card reading: 1 for explicit, 0 for
  // implicit and -1 when there was no such pass.
  struct Case {
    int prepass;
    std::vector<std::string> lines;
    bool stops;
  };
  // The rows differ in which scheme is known when the A-D card is read. In the first, the pass
  // already says explicit, so the scheme card may come last. In the fourth, the pass says implicit
  // and wins over the EXPLICIT card read just before. The second and the last have no pass: the
  // order of the cards decides, and in the last one EXPLICIT comes too late.
  const std::vector<Case> cases = {
      {1, {"CALC_SEDIMENT_TRANSPORT ON", "SED_TRAN_FORMULATION A-D", "SOLUTION_SCHEME EXPLICIT"}, false},
      {-1, {"CALC_SEDIMENT_TRANSPORT ON", "SOLUTION_SCHEME EXPLICIT", "SED_TRAN_FORMULATION A-D"}, false},
      {0, {"SED_TRANS_FORMULATION A-D"}, true},
      {0, {"SOLUTION_SCHEME EXPLICIT", "SED_TRAN_FORMULATION A-D", "SOLUTION_SCHEME IMPLICIT"}, true},
      {-1, {"SED_TRAN_FORMULATION A-D", "SOLUTION_SCHEME EXPLICIT"}, true},
  };
  const auto want = SedCards::as_logged("ERROR", {"A-D model is currently not supported in the inline model"});
  for (const auto& c : cases) {
    SCOPED_TRACE("scheme of the first pass " + std::to_string(c.prepass) + ", cards:\n" + show(c.lines));
    SedCards s("adeq");
    // Must be set before the cards are read, since the A-D card is judged while it is being read.
    s.m.run.schemeprepass = c.prepass;
    if (!c.stops) {
      const auto log = s.messages(c.lines);
      EXPECT_TRUE(log.empty()) << "measured:\n" << show(log) << "expected: no message";
      // Silence alone would not show that the word was accepted, so the stored model is checked as
      // well.
      EXPECT_EQ(s.m.sed.isedmodel, 2) << "measured model " << s.m.sed.isedmodel << ", expected 2 (A-D)";
    } else {
      const auto got = s.stop(c.lines);
      ASSERT_GE(got.size(), 1u) << "the implicit run went on";
      // The message has a single line, so want.back() is that line, whatever as_logged puts in
      // front of it.
      EXPECT_EQ(got[0], want.back()) << "measured:\n" << show(got) << "expected first line: " << want.back();
    }
  }
}

// Values the cards cannot take: each stops the run with the card, the file,
// the line and why.
TEST(SedMessages, MeaninglessValuesAreCardErrors) {
  struct Case {
    std::vector<std::string> lines;
    std::string card;  // the card named
    std::string why;   // a part of the reason
  };
  // The limits hold after conversion to mm: a grain size of 2 m becomes 2000 mm and is above 1000.
  // A slash ends the values of a line, so the limits 3 0.1 0.2 / hold two values and not three.
  // Class limits need a count of 2 or more, because one class has two bounds. For the total
  // adaptation length -1 and -2 select a method, but -1.5 is refused like any other negative
  // length. A reason may be given in part, as the test searches for it within the line.
  const std::vector<Case> cases = {
      {{"MULTIPLE_GRAIN_SIZES 0"}, "MULTIPLE_GRAIN_SIZES", "The count must be at least 1; it is 0."},
      {{"SEDIMENT_FALL_VELOCITIES -2 0.1"}, "SEDIMENT_FALL_VELOCITIES", "The count must be at least 1"},
      {{"SEDIMENT_SIZE_CLASS_LIMITS 1 0.1"}, "SEDIMENT_SIZE_CLASS_LIMITS", "The count must be at least 2; it is 1."},
      {{"MULTIPLE_GRAIN_SIZES 2147483647 0.1"}, "MULTIPLE_GRAIN_SIZES", "The count must be at most 100"},
      {{"MULTIPLE_GRAIN_SIZES 3 0.1 0.2"}, "MULTIPLE_GRAIN_SIZES", "The line holds 2 values; its count is 3."},
      {{"SEDIMENT_SIZE_CLASS_LIMITS 3 0.1 0.2 /"}, "SEDIMENT_SIZE_CLASS_LIMITS", "The line holds 2 values"},
      {{"MULTIPLE_GRAIN_SIZES 2 0.1 0"}, "MULTIPLE_GRAIN_SIZES", "A diameter must lie within 0.001 and 1000 mm; it is 0 mm."},
      {{"SEDIMENT_SIZE_CLASS_LIMITS 3 0.1 0.2 -0.3"}, "SEDIMENT_SIZE_CLASS_LIMITS",
       "A limit diameter must lie within 0.001 and 1000 mm; it is -0.3 mm."},
      {{"CONSTANT_GRAIN_SIZE 0"}, "CONSTANT_GRAIN_SIZE", "The grain size must lie within 0.001 and 1000 mm; it is 0 mm."},
      {{"SEDIMENT_GRAIN_SIZE 2 m"}, "SEDIMENT_GRAIN_SIZE", "The grain size must lie within 0.001 and 1000 mm; it is 2000 mm."},
      {{"SEDIMENT_FALL_VELOCITY -0.01"}, "SEDIMENT_FALL_VELOCITY", "The fall velocity must be larger than 0."},
      {{"SEDIMENT_FALL_VELOCITIES 2 0.01 0"}, "SEDIMENT_FALL_VELOCITIES", "A fall velocity must be larger than 0."},
      {{"SEDIMENT_POROSITY 1"}, "SEDIMENT_POROSITY", "The porosity must be at least 0 and below 1."},
      {{"SEDIMENT_POROSITY -0.1"}, "SEDIMENT_POROSITY", "The porosity must be at least 0 and below 1."},
      {{"SCHMIDT_NUMBER 0"}, "SCHMIDT_NUMBER", "The Schmidt number must be larger than 0."},
      {{"SEDIMENT_CONSTANT_MIX_COEFF -1e-3"}, "SEDIMENT_CONSTANT_MIX_COEFF", "The mixing coefficient must not be negative."},
      {{"MULTIPLE_GRAIN_SIZES 3 0.1 0.2 0.3", "SEDIMENT_SIZE_CLASS_FRACTIONS 3 0 0 0"}, "SEDIMENT_SIZE_CLASS_FRACTIONS",
       "The fractions must add up to more than 0."},
      {{"MULTIPLE_GRAIN_SIZES 2 0.1 0.2", "BED_LAYER_BEGIN", "FRACTIONS 2 0 0", "END"}, "FRACTIONS",
       "The fractions must add up to more than 0."},
      {{"BED_LAYER_BEGIN", "LAYER_ID -1", "END"}, "LAYER_ID", "A layer number must be 1 to 100; it is -1."},
      {{"BED_LAYER_BEGIN", "LAYER 0", "END"}, "LAYER", "A layer number must be 1 to 100; it is 0."},
      {{"MULTIPLE_GRAIN_SIZES 3 0.1 0.2 0.3", "BED_LAYER_BEGIN", "FRACTIONS 3 1 1 -1", "END"}, "FRACTIONS",
       "Fraction 3 is -1; a fraction must be a number not below 0."},
      {{"MULTIPLE_GRAIN_SIZES 2 0.1 0.2", "SEDIMENT_SIZE_CLASS_FRACTIONS 2 0.5 -0.5"}, "SEDIMENT_SIZE_CLASS_FRACTIONS",
       "Fraction 2 is -0.5; a fraction must be a number not below 0."},
      {{"ADAPTATION_LENGTH_TOTAL 0"}, "ADAPTATION_LENGTH_TOTAL",
       "The adaptation length must be larger than 0 (or -1 or -2, which select a method)."},
      {{"ADAPTATION_LENGTH_TOTAL -1.5"}, "ADAPTATION_LENGTH_TOTAL", "The adaptation length must be larger than 0"},
      {{"ADAPTATION_LENGTH_BED 0"}, "ADAPTATION_LENGTH_BED", "The adaptation length must not be 0"},
      {{"ADAPTATION_LENGTH_SUSPENDED 0 m"}, "ADAPTATION_LENGTH_SUSPENDED",
       "An adaptation length or time must be larger than 0."},
      {{"ADAPTATION_DEPO_LENGTH_TOTAL -5"}, "ADAPTATION_DEPO_LENGTH_TOTAL", "An adaptation length or time must be larger"},
      {{"ADAPTATION_TIME_TOTAL 0"}, "ADAPTATION_TIME_TOTAL", "An adaptation length or time must be larger than 0."},
      {{"REPOSE_ANGLE -32"}, "REPOSE_ANGLE",
       "The repose angle must be above 0 and at most 90 degrees (90 switches avalanching off); it is -32 deg."},
      {{"AVALANCHE_CRITICAL_BEDSLOPE 120 deg"}, "AVALANCHE_CRITICAL_BEDSLOPE", "it is 120 deg."},
      {{"BED_LAYERS_MAX_NUMBER -1"}, "BED_LAYERS_MAX_NUMBER", "The number of bed layers must be 0 to 100."},
      {{"D25_DATASET bed.h5 Datasets/D25"}, "D25_DATASET", "Characters 2 and 3 of the card name must be one of"},
      {{"DX5_DATASET bed.h5 Datasets/D25"}, "DX5_DATASET", "Characters 2 and 3 of the card name must be one of"},
      {{"CUSTOM_DATASET bed.h5 Datasets/D2"}, "CUSTOM_DATASET", "The dataset path must end in one of the percentiles"},
      {{"BED_LAYER_BEGIN", "D99_DATASET bed.h5 Datasets/D99", "END"}, "D99_DATASET", "Characters 2 and 3"},
      {{"SEDIMENT_SIZE_CLASS_BEGIN", "DIAMETER 0", "END"}, "DIAMETER", "The diameter must lie within 0.001 and 1000 mm"},
      {{"SEDIMENT_SIZE_CLASS_BEGIN", "DIAMETER 1e30 mm", "END"}, "DIAMETER",
       "The diameter must lie within 0.001 and 1000 mm; it is 1e+30 mm."},
      {{"SEDIMENT_SIZE_CLASS_BEGIN", "DIAMETER_LIMITS 0.1 0", "END"}, "DIAMETER_LIMITS", "A limit diameter must lie"},
      {{"SEDIMENT_SIZE_CLASS_BEGIN", "DIAMETER 0.1", "FALL_VELOCITY 0 \"m/s\"", "END"}, "FALL_VELOCITY",
       "The fall velocity must be larger than 0."},
  };
  for (const auto& c : cases) {
    SedCards s("value");
    // The dataset rows name bed.h5. With the file in place, the stop for a missing file, tested in
    // UnreadableLinesStop, cannot come before the error expected here.
    s.q.write("bed.h5", "");
    const auto got = s.stop(c.lines);
    // The error takes four lines: the card, the file, the line and the reason. All four are
    // indexed below, so a shorter result has to end the test here.
    ASSERT_GE(got.size(), 4u) << c.lines.back() << "\n" << show(got);
    EXPECT_EQ(got[0], " ERROR: Invalid value for card: " + c.card) << show(got);
    EXPECT_EQ(got[1], "   File: " + s.q.dir + "/case.zbcards") << show(got);
    // Checks the start of the line only, because the card in error stands on a different line from
    // row to row.
    EXPECT_EQ(got[2].rfind("   Line ", 0), 0u) << show(got);
    EXPECT_NE(got[3].find(c.why), std::string::npos) << "measured: " << got[3] << "\nexpected a part: " << c.why;
  }
}

// A word where a number belongs, a missing value and a missing file stop the
// run through the shared value readers, naming the line.
TEST(SedMessages, UnreadableLinesStop) {
  struct Case {
    std::vector<std::string> lines;
    std::string first;  // the first line of the error
  };
  // A missing value does not give the same error for each card: SEDIMENT_MAX_ITERATIONS fails as
  // an unreadable value, MORPH_START_TIME as an invalid card specification. No file called
  // missing.h5 is written, which is what the last two rows depend on.
  const std::vector<Case> cases = {
      {{"MORPH_ACCEL_FACTOR fast"}, " ERROR: Could not read the value of a card in file: "},
      {{"SEDIMENT_MAX_ITERATIONS"}, " ERROR: Could not read the value of a card in file: "},
      {{"MULTIPLE_GRAIN_SIZES 2 0.1 coarse"}, " ERROR: Could not read the value of a card in file: "},
      {{"MULTIPLE_GRAIN_SIZES two 0.1 0.2"}, " ERROR: Could not read the value of a card in file: "},
      {{"MORPH_START_TIME"}, " ERROR: Invalid Card Specification:"},
      {{"ADAPTATION_LENGTH_DATASET missing.h5 Datasets/L"}, " ERROR: Could not find file: "},
      {{"BED_LAYER_THICKNESS_DATASET missing.h5 Datasets/T"}, " ERROR: Could not find file: "},
  };
  for (const auto& c : cases) {
    SedCards s("unreadable");
    const auto got = s.stop(c.lines);
    ASSERT_FALSE(got.empty()) << c.lines.back();
    // Compares the beginning only, so what follows the given text in that line is left unchecked.
    EXPECT_EQ(got[0].rfind(c.first, 0), 0u) << "measured: " << got[0] << "\nexpected: " << c.first;
  }
}
