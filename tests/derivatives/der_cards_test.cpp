// The derivative cards: keywords and synonyms, method and limiter words,
// clamping, the stop on an unknown method word and the warning on an unknown
// limiter word; and, in whole runs, the summary lines of the method in force.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/card_stream.h"
#include "core/model.h"
#include "core/run_stopped.h"
#include "derivatives/der_lib.h"
#include "support/run_program.h"

using namespace zeb;
namespace fs = std::filesystem;

namespace {

// Reads the lines with the derivative card reader after the defaults; every
// card must be claimed.
void read_cards(Model& m, const std::vector<std::string>& lines) {
  m.run.dgfile = test::fresh_dir("dercards") + "/ZEB_DIAG.txt";
  DER_DEFAULT(m);
  CardStream cs;
  cs.open_lines(lines, "bay.zbcards");
  std::string card;
  while (cs.next_card(card)) EXPECT_TRUE(DER_CARDS(m, cs, card)) << card;
}

}  // namespace

TEST(DerCards, Table) {
  struct Case {
    std::vector<std::string> lines;
    int dermethod, invdistpow, ilimiter;
  };
  const Case cases[] = {
      {{}, 2, 1, 0},
      {{"SPATIAL_DERIVATIVE_METHOD CBGG"}, 1, 1, 0},
      {{"SPATIAL_DERIVATIVE_SCHEME CELL-BASED_GREEN-GAUSS"}, 1, 1, 0},
      {{"SPATIAL_DERIVATIVE CELL_BASED_GREEN_GAUSS"}, 1, 1, 0},
      {{"SPATIAL_DERIVATIVE_SCHEME CBGG", "SPATIAL_DERIVATIVES CBGGCR"}, 2, 1, 0},
      {{"SPATIAL_DERIVATIVE CELL-BASED_GREEN-GAUSS_CELL-RECON"}, 2, 1, 0},
      {{"SPATIAL_DERIVATIVES CBWLSFS"}, 6, 1, 0},
      {{"SPATIAL_DERIVATIVE_SCHEME CELL-BASED_WEIGHTED-LEAST-SQUARES"}, 6, 1, 0},
      {{"SPATIAL_DERIVATIVE_SCHEME 'CBFD'"}, 8, 1, 0},
      {{"SPATIAL_DERIVATIVE_METHOD CELL-BASED_FINITE-DIFFERENCE"}, 8, 1, 0},
      {{"INVERSE_DISTANCE_POWER -3"}, 2, 0, 0},
      {{"INVERSE_DISTANCE_POWER 5"}, 2, 2, 0},
      {{"INVERSE_DISTANCE_POWER 2"}, 2, 2, 0},
      {{"INVERSE_DISTANCE_POWER 0"}, 2, 0, 0},
      {{"SLOPE_LIMITER VAN_ALBADA"}, 2, 1, 3},
      {{"SLOPE_LIMITER MINMOD"}, 2, 1, 1},
      {{"SLOPE_LIMITER LCDV"}, 2, 1, 8},
      {{"SLOPE_LIMITER BJ", "SLOPE_LIMITER NONE"}, 2, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.empty() ? std::string("no cards") : c.lines.back());
    Model m;
    read_cards(m, c.lines);
    EXPECT_EQ(m.der.dermethod, c.dermethod);
    EXPECT_EQ(m.der.invdistpow, c.invdistpow);
    EXPECT_EQ(m.der.ilimiter, c.ilimiter);
  }
}

TEST(DerCards, OtherCardsAreNotClaimed) {
  Model m;
  DER_DEFAULT(m);
  CardStream cs;
  cs.open_lines({"SLOPE_LIMITERS MINMOD"});
  std::string card;
  ASSERT_TRUE(cs.next_card(card));
  EXPECT_FALSE(DER_CARDS(m, cs, card));
}

// An unknown method word (lower case included) stops the run through the
// error report, which reaches the log and names the word, the file and line.
TEST(DerCards, UnknownMethodWordStopsTheRun) {
  for (const char* word : {"cbgg", "CBGGLR", "HYBRID"}) {
    SCOPED_TRACE(word);
    Model m;
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(read_cards(m, {"SLOPE_LIMITER BJ", std::string("SPATIAL_DERIVATIVE_SCHEME ") + word}), RunStopped);
    const std::string screen = ::testing::internal::GetCapturedStdout();
    const std::string log = test::read_file(m.run.dgfile);
    for (const std::string& s : {std::string(" ERROR: Invalid spatial derivative method or scheme"),
                                 std::string("Not a valid method: ") + word, std::string("bay.zbcards, line 2")}) {
      EXPECT_NE(screen.find(s), std::string::npos) << s << "\n" << screen;
      EXPECT_NE(log.find(s), std::string::npos) << s << "\n" << log;
    }
  }
}

// An unknown limiter word is reported with a warning naming it; the limiter
// keeps its value and the reading goes on.
TEST(DerCards, UnknownLimiterWordIsWarnedAndKeepsTheLimiter) {
  Model m;
  ::testing::internal::CaptureStdout();
  read_cards(m, {"SLOPE_LIMITER MUSCL", "SLOPE_LIMITER vanleer", "INVERSE_DISTANCE_POWER 2"});
  const std::string screen = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(m.der.ilimiter, 4);
  EXPECT_EQ(m.der.invdistpow, 2);
  const std::string log = test::read_file(m.run.dgfile);
  for (const std::string& s : {std::string(" WARNING: Invalid slope limiter: vanleer"), std::string("stays MUSCL")}) {
    EXPECT_NE(screen.find(s), std::string::npos) << s << "\n" << screen;
    EXPECT_NE(log.find(s), std::string::npos) << s << "\n" << log;
  }
}

TEST(DerCards, MissingWordStopsNamingTheLine) {
  Model m;
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(read_cards(m, {"SPATIAL_DERIVATIVE_SCHEME"}), RunStopped);
  const std::string screen = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(screen.find("Line 1: SPATIAL_DERIVATIVE_SCHEME"), std::string::npos) << screen;
}

// Whole runs of the example basin (a plain Cartesian grid) and harbour (a
// telescoping grid with refinement): the summary names the method in force,
// so the default CBGGCR is lowered to CBGG on the plain grid only; CBFD on the
// telescoping grid stops the run with its message.
TEST(DerCardsRun, SummaryNamesTheMethodInForce) {
  struct Case {
    const char* folder;
    const char* card;
    std::vector<std::string> extra;  // cards added before END_PARAMETERS
    int status;
    std::vector<std::string> lines;  // expected in the log
  };
  const Case cases[] = {
      {"basin", "basin.zbcards", {}, 0,
       {"     Slope Limiter:                    NONE", "     Spatial Derivative Scheme:        CBGG"}},
      {"basin", "basin.zbcards", {"SPATIAL_DERIVATIVE_SCHEME CBWLSFS", "SLOPE_LIMITER VAN_LEER"}, 0,
       {"     Slope Limiter:                    VAN_LEER", "     Spatial Derivative Scheme:        CBWLSFS"}},
      {"harbour_tel", "harbour.zbcards", {}, 0, {"     Spatial Derivative Scheme:        CBGGCR"}},
      {"harbour_tel", "harbour.zbcards", {"SKEWNESS_CORRECTION OFF"}, 0,
       {"     Spatial Derivative Scheme:        CBGG"}},
      {"harbour_tel", "harbour.zbcards", {"SPATIAL_DERIVATIVE_SCHEME CBFD"}, 1,
       {" ERROR: Cannot use CBFD scheme for Telescoping or Unstructured Grids"}},
      {"basin", "basin.zbcards", {"SPATIAL_DERIVATIVE_SCHEME cbfd"}, 1,
       {" ERROR: Invalid spatial derivative method or scheme", "   Not a valid method: cbfd"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " case " + std::to_string(n));
    const std::string dir = test::fresh_dir(std::string(c.folder) + std::to_string(n++));
    zeb::test::copy_example_inputs(c.folder, dir);
    if (!c.extra.empty()) {
      std::string text = test::read_file(dir + "/" + c.card), add;
      for (const auto& l : c.extra) add += l + "\n";
      const auto at = text.find("END_PARAMETERS");
      ASSERT_NE(at, std::string::npos);
      text.insert(at, add);
      test::write_file(dir + "/" + c.card, text);
    }
    const auto r = test::run_zeb2d(dir, {c.card}, "", true);
    EXPECT_EQ(r.status, c.status) << r.output;
    const auto log = test::read_lines(dir + "/ZEB_DIAG.txt");
    for (const auto& l : c.lines) EXPECT_NE(test::find_line(log, l), -1) << l << "\n" << r.output;
  }
}
