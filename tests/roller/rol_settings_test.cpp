// Roller cards, the run-mode check after the card passes and the summary
// block, as golden text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/model.h"
#include "core/run_stopped.h"
#include "main/subsystems.h"
#include "roller/rol_lib.h"
#include "support/run_program.h"

using namespace zeb;

namespace {

// Reads the lines through ROL_CARDS; every card must be claimed.
void read_cards(Model& m, const std::vector<std::string>& lines) {
  m.run.dgfile = test::test_dir() + "/ZEB_DIAG.txt";
  // A failed ASSERT_TRUE returns from this helper only, which must be void for that; the calling
  // test then goes on to its own checks with the remaining cards unread.
  CardStream cs;
  cs.open_lines(lines, "roller.zbcards");
  std::string card;
  while (cs.next_card(card)) ASSERT_TRUE(ROL_CARDS(m, cs, card)) << card;
}

// Every line gets a newline, the last one too, so the golden texts must end in one.
std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

}  // namespace

TEST(RolCards, ValuesAndWords) {
  // The expected state after one card on a fresh model. A row also pins the setting its card does
  // not touch: a scheme row expects the Courant number to stay at 0.5.
  struct Case {
    std::string line;
    int scheme;
    float courant;
  };
  const Case cases[] = {
      {"ROLLER_SCHEME LAX_WENDROFF", 2, 0.5f},
      {"ROLLER_TRANSPORT_SCHEME SOU", 3, 0.5f},
      {"ROLLER_ADVECTION_SCHEME UPWIND2", 3, 0.5f},
      {"ROLLER_SCHEME lax", 1, 0.5f},        // case as written: not LAX
      {"ROLLER_SCHEME UPWIND", 1, 0.5f},
      {"ROLLER_SCHEME QUICK", 1, 0.5f},      // unknown words: upwind, silently
      {"ROLLER_COURANT 2", 1, 1.0f},         // limited to [0.01, 1]
      {"ROLLER_COURANT_NUMBER 0", 1, 0.01f},
      {"ROLLER_COURANT 0.3", 1, 0.3f},
  };
  for (const auto& c : cases) {
    Model m;
    ROL_DEFAULT(m);
    // Fixed here so that the expected scheme in the Courant rows does not depend on what
    // ROL_DEFAULT chooses.
    m.rol.rolscheme = 1;
    read_cards(m, {c.line});
    EXPECT_EQ(m.rol.rolscheme, c.scheme) << c.line;
    EXPECT_FLOAT_EQ(m.rol.rolcour, c.courant) << c.line;
  }
  Model m;
  ROL_DEFAULT(m);
  // An efficiency of 0 is a legal bound, unlike a dissipation coefficient or tolerance of 0, which
  // stops the run.
  read_cards(m, {"SURFACE_ROLLER ON", "ROLLER_DISSIPATION_COEF 0.2", "ROLLER_EFFICIENCY_COEFFICIENT 0",
                 "ROLLER_NORM_TOLERANCE 1e-4"});
  EXPECT_TRUE(m.rol.roller);
  EXPECT_FLOAT_EQ(m.rol.roldcoef, 0.2f);
  EXPECT_FLOAT_EQ(m.rol.roleff, 0.0f);
  EXPECT_FLOAT_EQ(m.rol.roltol, 1e-4f);
  // A second pass over the same model: later cards overwrite earlier ones. The efficiency goes
  // from 0 to its upper bound 1, so the value seen must come from this card and not from the
  // default.
  read_cards(m, {"ROLLER OFF", "ROLLER_EFFICIENCY_COEF 1"});
  EXPECT_FALSE(m.rol.roller);
  EXPECT_FLOAT_EQ(m.rol.roleff, 1.0f);
  // Read by hand because read_cards insists that every card is claimed; here ROL_CARDS has to
  // return false.
  CardStream cs;
  cs.open_lines({"ROLLER_MASS_FLUX ON"});
  std::string card;
  cs.next_card(card);
  EXPECT_FALSE(ROL_CARDS(m, cs, card));  // a flow card
}

TEST(RolCards, ValuesThatCannotBeUsedStopTheRun) {
  // The coefficient and the tolerance must be above zero and the efficiency within [0, 1]. A
  // Courant number of 0 or 2 is limited, but nan stops the run, as does a card with no value.
  const char* bad[] = {"ROLLER_DISSIPATION_COEFFICIENT 0", "ROLLER_DISSIPATION_COEF -0.1",
                       "ROLLER_NORM_TOLERANCE 0",          "ROLLER_NORM_TOLERANCE -1",
                       "ROLLER_EFFICIENCY_COEFFICIENT 1.1", "ROLLER_EFFICIENCY_COEF -0.01",
                       "ROLLER_COURANT nan",               "ROLLER_DISSIPATION_COEFFICIENT"};
  for (const char* line : bad) {
    Model m;
    ROL_DEFAULT(m);
    m.run.dgfile = test::test_dir() + "/ZEB_DIAG.txt";
    CardStream cs;
    cs.open_lines({"! roller", line}, "roller.zbcards");
    std::string card;
    cs.next_card(card);
    cs.next_card(card);
    // EXPECT_THROW catches RunStopped, so the capture is always closed before the next pass opens
    // another; GoogleTest allows one at a time.
    testing::internal::CaptureStdout();
    EXPECT_THROW(ROL_CARDS(m, cs, card), RunStopped) << line;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("roller.zbcards"), std::string::npos) << out;
    EXPECT_TRUE(out.find("line 2") != std::string::npos || out.find("Line 2") != std::string::npos) << out;
    // A refused value must not reach the model: these settings still hold their defaults after the
    // stop.
    EXPECT_FLOAT_EQ(m.rol.roldcoef, 0.1f);
    EXPECT_FLOAT_EQ(m.rol.roltol, 0.001f);
    EXPECT_FLOAT_EQ(m.rol.roleff, 1.0f);
  }
}

TEST(RolSummary, Golden) {
  Model m;
  ROL_DEFAULT(m);
  // The block opens with a blank line, and with the roller off the title line is all that follows.
  EXPECT_EQ(joined(rol_summary_lines(m)),
            "\n"
            " Roller Model:                         OFF\n");
  m.rol.roller = true;
  EXPECT_EQ(joined(rol_summary_lines(m)),
            "\n"
            " Roller Model:                         ON\n"
            "   Mass Flux:                          OFF\n"
            "   Dissipation Coefficient:            0.10\n"
            "   Wave Breaking Efficiency:           1.00\n"
            "   Courant Number:                     0.50\n"
            "   Transport Scheme:                   UPWIND1\n");
  // The scheme must stay the last line of the block, since back() picks it out. The summary prints
  // LAX for the scheme that the card calls LAX_WENDROFF.
  m.rol.rolscheme = 2;
  EXPECT_EQ(rol_summary_lines(m).back(), "   Transport Scheme:                   LAX");
  m.rol.rolscheme = 3;
  EXPECT_EQ(rol_summary_lines(m).back(), "   Transport Scheme:                   UPWIND2");
  // "OFF" starts in column 40.
  EXPECT_EQ(std::string(" Roller Model:                         OFF").find("OFF"), 39u);
}

TEST(RolSummary, RollerNeedsTheInlineWaveModel) {
  // Run mode 3 keeps the roller; every other mode switches it off with a warning.
  for (int mode : {2, 3, 4, 5}) {
    Model m;
    ROL_DEFAULT(m);
    read_cards(m, {"CALC_ROLLER ON"});
    // Set after the roller card has been read, so the two can only be checked against each other
    // in rol_resolve_after_cards.
    m.run.runmode = mode;
    testing::internal::CaptureStdout();
    rol_resolve_after_cards(m);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(m.rol.roller, mode == 3) << mode;
    EXPECT_EQ(out.find("WARNING") != std::string::npos, mode != 3) << out;
    // Index 1 skips the blank line, and offset 39 is column 40, where the value starts; taking the
    // rest of the line also rules out trailing text.
    EXPECT_EQ(rol_summary_lines(m)[1].substr(39), mode == 3 ? "ON" : "OFF");
  }
}

TEST(RolInit, SpacingsAndFields) {
  // Columns of 10, 20 and 40 m: centres 5, 20, 50.
  Model m;
  m.run.dgfile = test::test_dir() + "/ZEB_DIAG.txt";
  ROL_DEFAULT(m);
  auto& wg = m.wavegrid;
  wg.nwi = 3;
  wg.nwj = 1;
  wg.xc_wav.allocate(3);
  wg.xc_wav(1) = 5.0f;
  wg.xc_wav(2) = 20.0f;
  wg.xc_wav(3) = 50.0f;
  // A single row has no neighbour in y, so ROL_INIT must also cope with a direction that offers no
  // distance between centres.
  wg.yc_wav.allocate(1);
  wg.yc_wav(1) = 5.0f;
  // The roller is still off by default, so ROL_INIT has to drop the mass flux with a message. It
  // sets up the spacings all the same, but leaves the energy field unallocated.
  m.rol.rollflux = true;
  testing::internal::CaptureStdout();
  ROL_INIT(m);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Roller mass flux turned on but roller model turned off"), std::string::npos) << out;
  EXPECT_FALSE(m.rol.rollflux);
  EXPECT_FALSE(m.rol.rolener.allocated());
  // dxcw spans the centres on either side, 50 - 5 = 45 for column 2; the end columns have one
  // neighbour and take 20 - 5 = 15 and 50 - 20 = 30.
  const float dxcw[] = {15, 45, 30}, dxcf[] = {15, 30, 30};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_FLOAT_EQ(m.rol.dxcw(i), dxcw[i - 1]) << i;
    EXPECT_FLOAT_EQ(m.rol.dxcf(i), dxcf[i - 1]) << i;
  }
  // A second ROL_INIT on the same model must work, now allocating the fields as nwi x nwj, here 3
  // x 1.
  m.rol.roller = true;
  ROL_INIT(m);
  EXPECT_EQ(m.rol.rolener.size(1), 3);
  EXPECT_EQ(m.rol.rolstry.size(2), 1);
}
