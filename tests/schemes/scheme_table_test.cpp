// Scheme names, the cards that choose the scheme, the summary line and the
// selection of coefficient function and deferred correction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/model.h"
#include "main/subsystems.h"
#include "schemes/comp_lib.h"
#include "support/run_program.h"

using namespace zeb;

namespace {

// Reads the cards into a model with the hydrodynamic defaults; returns the
// screen output.
std::string read_cards(Model& m, const std::vector<std::string>& lines) {
  m.run.flowpath = "/cases/bay/";
  m.run.dgfile = zeb::test::fresh_dir("advcards") + "/ZEB_DIAG.txt";
  // Defaults go in before any card is read, so that a card overrides them and not the other way
  // round.
  FLOW_DEFAULT(m);
  CardStream cs;
  cs.open_lines(lines);
  std::string card;
  ::testing::internal::CaptureStdout();
  while (cs.next_card(card)) EXPECT_TRUE(FLOW_CARDS(m, cs, card, true)) << card;
  // A failed EXPECT_TRUE does not leave the loop, so a rejected card still reaches this line and
  // the capture is closed. Capture starts after the defaults are set, so the text holds only what
  // reading the cards printed.
  return ::testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(SchemeTable, NamesInIndexOrder) {
  const std::vector<std::string> names = {"NONE",   "UPWIND", "HYBRID", "POWERLAW", "EXPONENTIAL", "HLPA",  "GAMMA",
                                          "CUBISTA", "ALVSMART", "HOAB", "MINMOD", "MUSCL",       "CHARM", "HCUS",
                                          "HQUICK", "OSPRE",  "KOREN",  "VAN_ALBADA", "SMART"};
  // Fatal on purpose: the loop below indexes both tables with one counter and would run past the
  // end of a shorter advnames.
  ASSERT_EQ(names.size(), advnames.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(advnames[i], names[i]);
    EXPECT_EQ(adv_index_of_name(names[i]), static_cast<int>(i));
    // Trailing blanks do not count in the lookup.
    EXPECT_EQ(adv_index_of_name(names[i] + "   "), static_cast<int>(i));
  }
  // Names match by exact case and spelling, and an unknown or empty name gives -1.
  EXPECT_EQ(adv_index_of_name("exponential"), -1);
  EXPECT_EQ(adv_index_of_name("VAN-ALBADA"), -1);
  EXPECT_EQ(adv_index_of_name(""), -1);
}

TEST(SchemeTable, Cards) {
  struct Case {
    std::vector<std::string> cards;
    int advscheme;
    // True if the last card of the list is expected to draw the warning; the checks below take the
    // rejected word and its line number from that card.
    bool warned;
  };
  // A rejected name leaves the scheme as it was: after GAMMA, the card with Upwind keeps 6, and
  // QUICK alone keeps the default 4. Switching the advection terms off gives 0 even after CUBISTA,
  // while switching them on keeps its 7.
  const std::vector<Case> cases = {
      {{}, 4, false},
      {{"ADVECTION_SCHEME HLPA"}, 5, false},
      {{"ADVECTION_SCHEME 'VAN_ALBADA'"}, 17, false},
      {{"ADVECTION_SCHEME NONE"}, 0, false},
      {{"ADVECTION_SCHEME GAMMA", "ADVECTION_SCHEME Upwind"}, 6, true},
      {{"ADVECTION_SCHEME QUICK"}, 4, true},
      {{"USE_ADVECTION_TERMS OFF"}, 0, false},
      {{"ADVECTION_SCHEME CUBISTA", "USE_ADVECTION_TERMS ON"}, 7, false},
      {{"ADVECTION_SCHEME CUBISTA", "USE_ADVECTION_TERMS OFF"}, 0, false},
  };
  for (const auto& c : cases) {
    Model m;
    const std::string screen = read_cards(m, c.cards);
    // The list without cards has no last element, so back() must not be reached for it.
    const std::string trace = c.cards.empty() ? "(no cards)" : c.cards.back();
    EXPECT_EQ(m.com.advscheme, c.advscheme) << trace;
    const bool warned = screen.find("WARNING: Invalid advection scheme: ") != std::string::npos;
    EXPECT_EQ(warned, c.warned) << trace << "\n" << screen;
    if (c.warned) {
      // The word is all that follows the first blank, QUICK for the card "ADVECTION_SCHEME QUICK".
      const std::string word = c.cards.back().substr(c.cards.back().find(' ') + 1);
      EXPECT_NE(screen.find("Invalid advection scheme: " + word), std::string::npos) << screen;
      EXPECT_NE(screen.find("line " + std::to_string(c.cards.size())), std::string::npos) << screen;
    }
  }
}

TEST(SchemeTable, SummaryLine) {
  Model m;
  m.com.advscheme = 4;
  // The scheme number is set directly, without cards, so the line has to get its name from the
  // number alone.
  EXPECT_EQ(adv_summary_line(m), "     Advection Scheme:                 EXPONENTIAL");
  m.com.advscheme = 17;
  EXPECT_EQ(adv_summary_line(m), "     Advection Scheme:                 VAN_ALBADA");
}

// The selection tables of the momentum pair and of a transported scalar.
TEST(SchemeTable, Selection) {
  using C = AdvCorrection;
  const auto M = AdvEquation::momentum;
  const auto S = AdvEquation::scalar;
  struct Case {
    int scheme;
    AdvEquation eq;
    // In the rows below, simple picks the plain form of the hlpa and gamma corrections and its
    // absence the gradient form, whatever skewcor says. For the other schemes simple means no
    // correction; otherwise momentum gets skewness even without skewcor, except for scheme 0,
    // while a scalar needs skewcor for it.
    bool simple, skewcor;
    CoefFunction coef;
    C correction;
    // Set only for schemes 6 to 9, and null elsewhere.
    FaceFunction face;
  };
  // Scheme 0 differs by equation: momentum gets ZEROCOEF, but a scalar is still carried with
  // UPWINDCOEF. The limiter schemes sampled here, 10, 14 and 18, also use UPWINDCOEF.
  const std::vector<Case> cases = {
      // momentum
      {0, M, true, true, ZEROCOEF, C::none, nullptr},
      {0, M, false, true, ZEROCOEF, C::none, nullptr},
      {1, M, true, true, UPWINDCOEF, C::none, nullptr},
      {1, M, false, false, UPWINDCOEF, C::skewness, nullptr},
      {2, M, false, false, HYBRIDCOEF, C::skewness, nullptr},
      {3, M, true, true, POWERLAWCOEF, C::none, nullptr},
      {4, M, false, true, EXPONENTIALCOEF, C::skewness, nullptr},
      {5, M, true, true, UPWINDCOEF, C::hlpa, nullptr},
      {5, M, false, true, UPWINDCOEF, C::hlpa_gradient, nullptr},
      {6, M, true, true, UPWINDCOEF, C::gamma, GAMMADEFCOR},
      {7, M, false, true, UPWINDCOEF, C::gamma_gradient, CUBISTADEFCOR},
      {8, M, true, false, UPWINDCOEF, C::gamma, ALVSMARTDEFCOR},
      {9, M, false, false, UPWINDCOEF, C::gamma_gradient, HOABDEFCOR},
      {10, M, true, true, UPWINDCOEF, C::none, nullptr},
      {18, M, false, false, UPWINDCOEF, C::skewness, nullptr},
      // scalars
      {0, S, true, true, UPWINDCOEF, C::none, nullptr},
      {0, S, false, true, UPWINDCOEF, C::skewness, nullptr},
      {0, S, false, false, UPWINDCOEF, C::none, nullptr},
      {1, S, false, true, UPWINDCOEF, C::skewness, nullptr},
      {2, S, true, true, HYBRIDCOEF, C::none, nullptr},
      {3, S, false, true, POWERLAWCOEF, C::skewness, nullptr},
      {4, S, false, false, EXPONENTIALCOEF, C::none, nullptr},
      {5, S, true, false, UPWINDCOEF, C::hlpa, nullptr},
      {5, S, false, false, UPWINDCOEF, C::hlpa_gradient, nullptr},
      {6, S, false, false, UPWINDCOEF, C::gamma_gradient, GAMMADEFCOR},
      {9, S, true, true, UPWINDCOEF, C::gamma, HOABDEFCOR},
      {14, S, false, true, UPWINDCOEF, C::skewness, nullptr},
      {18, S, true, true, UPWINDCOEF, C::none, nullptr},
  };
  for (const auto& c : cases) {
    const AdvSelection s = adv_select(c.scheme, c.eq, c.simple, c.skewcor);
    const std::string trace = std::string(c.eq == M ? "momentum" : "scalar") + " scheme " + std::to_string(c.scheme) +
                              (c.simple ? " simple" : " general") + (c.skewcor ? " skewcor" : "");
    EXPECT_EQ(s.coef, c.coef) << trace;
    EXPECT_EQ(s.correction, c.correction) << trace;
    EXPECT_EQ(s.face, c.face) << trace;
    // The separate lookup has to agree with the coefficient in the full selection, whatever the
    // two flags are.
    EXPECT_EQ(adv_coef_function(c.scheme, c.eq), c.coef) << trace;
  }
  // Without an equation the lookup answers as for momentum; scheme 0 shows this, since a scalar
  // would give UPWINDCOEF.
  EXPECT_EQ(adv_coef_function(0), ZEROCOEF);
  EXPECT_EQ(adv_coef_function(4), EXPONENTIALCOEF);
}
