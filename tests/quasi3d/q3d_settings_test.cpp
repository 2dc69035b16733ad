// Quasi-3D settings: the initial values every run keeps, the cards (which no
// run offers them), the set-up and the summary as golden text.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/model.h"
#include "core/run_stopped.h"
#include "input/input_fixtures.h"
#include "main/drivers.h"
#include "quasi3d/q3d.h"
#include "support/run_program.h"

using namespace zeb;
using zeb::test::fresh_dir;
using zeb::test::QuietModel;
using zeb::test::read_lines;
using zeb::test::write_file;

namespace {

// Offers every line to Q3D_CARDS after the defaults; returns the names it
// did not claim.
std::vector<std::string> read_cards(Model& m, const std::vector<std::string>& lines) {
  // A new Model holds zeros in these settings, so without this call a card list would be tested
  // against zeros instead of the working defaults. It runs on each call, so a second call on the
  // same model begins with the defaults again.
  Q3D_DEFAULT(m);
  CardStream cs;
  // The lines come from memory, but the stream carries a file name, which the test of unreadable
  // values expects to find in the stop message.
  cs.open_lines(lines, "bay.zbcards");
  std::vector<std::string> unclaimed;
  std::string card;
  // Q3D_CARDS gets the stream as well as the name because the card's value still has to be read
  // from it. A false return means the card belongs to no quasi-3D setting.
  while (cs.next_card(card))
    if (!Q3D_CARDS(m, cs, card)) unclaimed.push_back(card);
  return unclaimed;
}

// True only while all these fields are zero or off. Q3D_DEFAULT turns q3dtoflow on and sets
// nq3dlay to 50, among others, so the result is false once the defaults have run.
bool initial_values(const Q3D_DEF& q) {
  return !q.q3dmode && !q.q3dtoflow && !q.q3dwavcur && q.q3dwavcurfac == 0.0f && q.q3dwaveffvel == 0 &&
         q.q3dstreamprof == 0 && q.q3dtransprof == 0 && q.q3dsurfprof == 0 && q.evbase == 0.0f && q.evcel == 0.0f &&
         q.evshear == 0.0f && q.eveff == 0.0f && q.evslopebase == 0.0f && q.evslopecoef == 0.0f && q.nq3dlay == 0 &&
         q.nvertlay == 0 && !q.q3dlayers;
}

// Separates reading settings from Q3D_INIT, which does the sizing: defaults and cards alone must
// leave each of these arrays unallocated.
bool nothing_allocated(const Q3D_DEF& q) {
  return !q.q3ddxx.allocated() && !q.q3ddxy.allocated() && !q.q3ddyy.allocated() && !q.q3dudsx.allocated() &&
         !q.q3dudsy.allocated() && !q.q3dsedx.allocated() && !q.q3dsedy.allocated() && !q.q3dsig.allocated() &&
         !q.q3duprof.allocated() && !q.vertsig.allocated() && !q.q3dulay.allocated() && !q.q3dvlay.allocated();
}

}  // namespace

// Goes through read_card_files, the reader of a whole run, instead of offering lines to Q3D_CARDS
// directly. The same names are claimed in the card tests below, so what is checked here is that
// the run's reader does not pass them on.
TEST(Q3dSettings, ARunKeepsTheInitialValuesAndTheCardsStayUnknown) {
  const std::string dir = fresh_dir("cards");
  write_file(dir + "/case.zbcards",
             "QUASI3D_MODE ON\n"
             "Q3D_MODE ON\n"
             "STREAMWISE_PROFILE POWER\n"
             "EDDY_VISCOSITY_VERTICAL_BASE 0.01\n"
             "END_PARAMETERS\n");
  Model m;
  m.run.flowpath = dir + "/";
  m.run.ctlfile = dir + "/case.zbcards";
  m.run.casename = "case";
  m.run.dgfile = dir + "/ZEB_DIAG.txt";
  m.log.start(m.run.dgfile);
  ::testing::internal::CaptureStdout();
  read_card_files(m);
  ::testing::internal::GetCapturedStdout();
  // The whole vector is compared, so order and count matter: the four names in file order, without
  // END_PARAMETERS.
  EXPECT_EQ(m.run.unknowncards, (std::vector<std::string>{"QUASI3D_MODE", "Q3D_MODE", "STREAMWISE_PROFILE",
                                                           "EDDY_VISCOSITY_VERTICAL_BASE"}));
  // A claimed card would show here, for example as evbase 0.01 or q3dstreamprof 2, and so would a
  // call to Q3D_DEFAULT.
  EXPECT_TRUE(initial_values(m.q3d));
  EXPECT_TRUE(nothing_allocated(m.q3d));
}

TEST(Q3dSettings, Defaults) {
  Model m;
  // Has to come before read_cards, which overwrites the initial values with the defaults.
  EXPECT_TRUE(initial_values(m.q3d));
  read_cards(m, {});
  const auto& q = m.q3d;
  EXPECT_FALSE(q.q3dmode);
  EXPECT_TRUE(q.q3dtoflow);
  EXPECT_FALSE(q.q3dwavcur);
  EXPECT_FLOAT_EQ(q.q3dwavcurfac, 0.5f);
  EXPECT_EQ(q.q3dwaveffvel, 1);
  EXPECT_EQ(q.q3dstreamprof, 1);
  EXPECT_EQ(q.q3dtransprof, 0);
  EXPECT_EQ(q.q3dsurfprof, 0);
  EXPECT_FLOAT_EQ(q.evbase, 1e-4f);
  EXPECT_FLOAT_EQ(q.evcel, 0.0f);
  EXPECT_FLOAT_EQ(q.evshear, 0.067f);
  EXPECT_FLOAT_EQ(q.eveff, 0.5f);
  EXPECT_FLOAT_EQ(q.evslopebase, 0.05f);
  EXPECT_FLOAT_EQ(q.evslopecoef, 0.0085f);
  EXPECT_EQ(q.nq3dlay, 50);
  EXPECT_EQ(q.nvertlay, 3);
  EXPECT_FALSE(q.q3dlayers);
  EXPECT_TRUE(nothing_allocated(q));
}

// Each row applies its lines in order to a fresh model and reads back one field. A card that
// changes two fields has two rows: WAVE_CUR_DEV_INTER_FACTOR 0.3 both stores the factor and
// switches q3dwavcur on.
TEST(Q3dSettings, CardsSynonymsClampsAndWords) {
  struct Case {
    std::vector<std::string> lines;
    std::function<double(const Q3D_DEF&)> get;
    // Expected values of float fields need the f suffix: 0.3f widened to double is about
    // 0.300000012, too far from the double 0.3 for EXPECT_DOUBLE_EQ.
    double want;
  };
  auto B = [](bool Q3D_DEF::*p) { return [p](const Q3D_DEF& q) { return q.*p ? 1.0 : 0.0; }; };
  auto I = [](int Q3D_DEF::*p) { return [p](const Q3D_DEF& q) { return static_cast<double>(q.*p); }; };
  auto F = [](float Q3D_DEF::*p) { return [p](const Q3D_DEF& q) { return static_cast<double>(q.*p); }; };
  // Out-of-range numbers are clamped, not refused: VERTICAL_GRID_NUMBER 3 becomes 5 and 500
  // becomes 100, while layer counts stay within 2 to 10. The efficiency keeps its negative value.
  // Words are case-sensitive and an unknown one leaves the setting alone, so "log" after POWER
  // still gives 2. A factor of 0 or 1e-6 switches the wave-current interaction off even after an
  // ON card.
  const std::vector<Case> cases = {
      {{"QUASI3D_MODE ON"}, B(&Q3D_DEF::q3dmode), 1},
      {{"Q3D_MODE ON"}, B(&Q3D_DEF::q3dmode), 1},
      {{"QUASI3D_TO_FLOW OFF"}, B(&Q3D_DEF::q3dtoflow), 0},
      {{"QUASI3D_WAVE_CURRENT ON"}, B(&Q3D_DEF::q3dwavcur), 1},
      {{"QUASI3D_WAVE_CURRENT_INTERACTION ON"}, B(&Q3D_DEF::q3dwavcur), 1},
      {{"WAVE_CUR_DEV_INTER ON"}, B(&Q3D_DEF::q3dwavcur), 1},
      {{"WAVE_CUR_DEV_INTER_FACTOR 0.3"}, B(&Q3D_DEF::q3dwavcur), 1},
      {{"WAVE_CUR_DEV_INTER_FACTOR 0.3"}, F(&Q3D_DEF::q3dwavcurfac), 0.3f},
      {{"WAVE_CUR_DEV_INTER ON", "WAVE_CUR_DEV_INTER_FACTOR 0"}, B(&Q3D_DEF::q3dwavcur), 0},
      {{"WAVE_CUR_DEV_INTER ON", "WAVE_CUR_DEV_INTER_FACTOR 1e-6"}, B(&Q3D_DEF::q3dwavcur), 0},
      {{"WAVE_EFFECTIVE_VELOCITY WEIGHTED"}, I(&Q3D_DEF::q3dwaveffvel), 3},
      {{"WAVE_EFFECTIVE_VELOCITY SURFACE"}, I(&Q3D_DEF::q3dwaveffvel), 2},
      {{"STREAMWISE_PROFILE POWER"}, I(&Q3D_DEF::q3dstreamprof), 2},
      {{"STREAMWISE_PROFILE NONE"}, I(&Q3D_DEF::q3dstreamprof), 0},
      {{"STREAMWISE_PROFILE POWER", "STREAMWISE_PROFILE log"}, I(&Q3D_DEF::q3dstreamprof), 2},
      {{"TRANSVERSE_PROFILE LINEAR"}, I(&Q3D_DEF::q3dtransprof), 1},
      {{"SURFZONE_PROFILE QUAD"}, I(&Q3D_DEF::q3dsurfprof), 1},
      {{"SURFZONE_PROFILE 'LOG'"}, I(&Q3D_DEF::q3dsurfprof), 2},
      {{"SURFZONE_PROFILE CUBIC"}, I(&Q3D_DEF::q3dsurfprof), 0},
      {{"EDDY_VISCOSITY_VERTICAL_SLOPE 0.02"}, F(&Q3D_DEF::evslopebase), 0.02f},
      {{"EDDY_VISCOSITY_VERTICAL_SLOPE_BASE -1"}, F(&Q3D_DEF::evslopebase), 1e-6f},
      {{"EDDY_VISCOSITY_VERTICAL_SLOPE_COEF 0.01"}, F(&Q3D_DEF::evslopecoef), 0.01f},
      {{"EDDY_VISCOSITY_VERTICAL_SLOPE_COEFF -3"}, F(&Q3D_DEF::evslopecoef), 0},
      {{"EDDY_VISCOSITY_VERTICAL_SHEAR -0.1"}, F(&Q3D_DEF::evshear), 0},
      {{"EDDY_VISCOSITY_VERTICAL_SHEAR 0.08"}, F(&Q3D_DEF::evshear), 0.08f},
      {{"EDDY_VISCOSITY_VERTICAL_CELERITY 0.002"}, F(&Q3D_DEF::evcel), 0.002f},
      {{"EDDY_VISCOSITY_VERTICAL_BASE 0.001"}, F(&Q3D_DEF::evbase), 0.001f},
      {{"EDDY_VISCOSITY_VERTICAL_CONSTANT 0"}, F(&Q3D_DEF::evbase), 1e-6f},
      {{"EDDY_VISCOSITY_VERTICAL_BACKGROUND 0.002"}, F(&Q3D_DEF::evbase), 0.002f},
      {{"EDDY_VISCOSITY_VERTICAL_EFFICIENCY -0.5"}, F(&Q3D_DEF::eveff), -0.5f},
      {{"EDDY_VISCOSITY_VERTICAL_EFF 0.7"}, F(&Q3D_DEF::eveff), 0.7f},
      {{"VERTICAL_GRID_NUMBER 3"}, I(&Q3D_DEF::nq3dlay), 5},
      {{"VERTICAL_GRID_NUMBER_STATION 500"}, I(&Q3D_DEF::nq3dlay), 100},
      {{"STATION_VERTICAL_GRID_NUMBER 20"}, I(&Q3D_DEF::nq3dlay), 20},
      {{"SAVEPOINT_VERTICAL_GRID_NUMBER 7"}, I(&Q3D_DEF::nq3dlay), 7},
      {{"VERTICAL_GRID_NUMBER_LAYERS 1"}, I(&Q3D_DEF::nvertlay), 2},
      {{"GLOBAL_VERTICAL_GRID_NUMBER 50"}, I(&Q3D_DEF::nvertlay), 10},
      {{"VERTICAL_LAYERS_NUMBER 4"}, I(&Q3D_DEF::nvertlay), 4},
      {{"VERTICAL_LAYERS_NUMBER 4"}, B(&Q3D_DEF::q3dlayers), 1},
      {{"QUASI3D_LAYERS ON"}, B(&Q3D_DEF::q3dlayers), 1},
  };
  for (const Case& c : cases) {
    Model m;
    const auto unclaimed = read_cards(m, c.lines);
    // Needed beside the value check: SURFZONE_PROFILE CUBIC expects 0, which is also the default,
    // so the value alone would not show that the card was claimed.
    EXPECT_TRUE(unclaimed.empty()) << c.lines.back();
    EXPECT_DOUBLE_EQ(c.get(m.q3d), c.want) << c.lines.back();
  }
  Model m;
  // A longer name that merely starts with a known card must not match, and a card of another
  // module is handed back too.
  EXPECT_EQ(read_cards(m, {"QUASI3D_MODE_X ON", "MANNING_N 0.02"}),
            (std::vector<std::string>{"QUASI3D_MODE_X", "MANNING_N"}));
}

// Covers a word, a fraction for a whole-number card, NaN and a missing value.
TEST(Q3dSettings, AValueThatCannotBeReadStopsNamingTheLine) {
  for (const std::string bad : {"EDDY_VISCOSITY_VERTICAL_BASE abc", "VERTICAL_GRID_NUMBER 2.5",
                                "EDDY_VISCOSITY_VERTICAL_SHEAR NaN", "WAVE_CUR_DEV_INTER_FACTOR"}) {
    QuietModel q("bad");
    const auto lines = q.stop_lines([&] { read_cards(q.m, {"Q3D_MODE ON", bad}); });
    ASSERT_FALSE(lines.empty()) << bad;
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    EXPECT_NE(all.find("bay.zbcards"), std::string::npos) << all;
    EXPECT_NE(all.find("Line 2"), std::string::npos) << all;
  }
}

TEST(Q3dSettings, InitAllocatesFillsAndAdjusts) {
  struct Row {
    std::vector<std::string> lines;
    bool sedtrans;
    std::vector<float> vertsig;
    float evbase, evshear, evcel;
  };
  // In the second row 1 layer is clamped to 2, leaving just the end points 0.02 and 0.98, and the
  // non-zero celerity coefficient sets the shear coefficient to 0. In the third, 5 layers give (k
  // - 1) / 4 inside, with 0 and 1 replaced by 0.02 and 0.98, and the base value 1e-7 is raised to
  // the water's viscosity, 1.1e-6.
  const std::vector<Row> rows = {
      {{}, false, {0.02f, 0.5f, 0.98f}, 1e-4f, 0.067f, 0.0f},
      {{"VERTICAL_LAYERS_NUMBER 1", "EDDY_VISCOSITY_VERTICAL_CELERITY 0.002"}, true, {0.02f, 0.98f}, 1e-4f, 0.0f,
       0.002f},
      {{"VERTICAL_LAYERS_NUMBER 5", "EDDY_VISCOSITY_VERTICAL_BASE 1e-7"}, false, {0.02f, 0.25f, 0.5f, 0.75f, 0.98f},
       1.1e-6f, 0.067f, 0.0f},
  };
  for (const Row& r : rows) {
    Model m;
    m.geo.ncellsD = 7;
    m.flow.viscos = 1.1e-6f;
    m.sed.sedtrans = r.sedtrans;
    m.sed.nsed = 3;
    read_cards(m, r.lines);
    // Must follow the cards and the cell and sediment counts, since the array sizes come from
    // them.
    Q3D_INIT(m);
    const auto& q = m.q3d;
    EXPECT_EQ(q.q3ddxx.size(1), 7);
    EXPECT_EQ(q.q3ddyy.size(1), 7);
    EXPECT_EQ(q.q3dudsx.size(1), 7);  // kept even without the wave-current correction
    EXPECT_EQ(q.q3dudsy.size(1), 7);
    EXPECT_EQ(q.q3dsedx.allocated(), r.sedtrans);
    if (r.sedtrans) {
      EXPECT_EQ(q.q3dsedy.size(2), 3);
    }
    // Stops the test on a wrong size, because the next lines index elements 1 and 50.
    ASSERT_EQ(q.q3dsig.size(1), 50);
    // The points are k / 51 for k = 1 to 50, so neither the bed (0) nor the surface (1) is among
    // them.
    EXPECT_FLOAT_EQ(q.q3dsig(1), 1.0f / 51.0f);
    EXPECT_FLOAT_EQ(q.q3dsig(50), 50.0f / 51.0f);
    EXPECT_EQ(q.q3duprof.size(1), 50);
    // The loop below runs over vertsig but also indexes the row's list, which would be read past
    // its end if the sizes differed. The model's arrays count from 1, the vector from 0.
    ASSERT_EQ(q.vertsig.size(1), static_cast<long>(r.vertsig.size()));
    for (int k = 1; k <= q.vertsig.size(1); ++k) EXPECT_FLOAT_EQ(q.vertsig(k), r.vertsig[k - 1]);
    // Layers are the first dimension and cells the second.
    EXPECT_EQ(q.q3dulay.size(1), q.vertsig.size(1));
    EXPECT_EQ(q.q3dvlay.size(2), 7);
    EXPECT_FLOAT_EQ(q.evbase, r.evbase);
    EXPECT_FLOAT_EQ(q.evshear, r.evshear);
    EXPECT_FLOAT_EQ(q.evcel, r.evcel);
  }
}

TEST(Q3dSettings, SummaryIsGoldenOnScreenAndInTheLog) {
  Model m;
  read_cards(m, {});
  Q3D_INIT(m);
  // Trailing blanks are part of the expected text: profile words are padded to 20 characters, and
  // the viscosity heading ends in a blank.
  const std::vector<std::string> plain = {
      "",
      " Quasi-3D Mode:                        ON (BETA)",
      "   Q3D to 2DH Interaction:             ON",
      "   Wave-current Interaction:           OFF",
      "   Profiles:",
      "     Streamwise:                       LOG                 ",
      "     Transverse:                       NONE                ",
      "     Surf zone:                        NONE                ",
      "   Vertical Viscosity: ",
      "     Base Value:                       0.00010",
      "     Surface Stress Factor:            0.50000",
      "     Shear Coefficient:                0.06700",
      "     Celerity Coefficient:             0.00000",
  };
  EXPECT_EQ(q3d_summary_lines(m), plain);

  // Q3D_INIT is not run again after these cards, so the shear coefficient still prints as 0.06700
  // beside a celerity coefficient of 1.5. The factor card alone turns the interaction ON.
  read_cards(m, {"QUASI3D_TO_FLOW OFF", "WAVE_CUR_DEV_INTER_FACTOR 0.25", "SURFZONE_PROFILE LOG",
                 "STREAMWISE_PROFILE POWER", "TRANSVERSE_PROFILE LINEAR", "EDDY_VISCOSITY_VERTICAL_SLOPE 0.04",
                 "EDDY_VISCOSITY_VERTICAL_SLOPE_COEF 0.012", "EDDY_VISCOSITY_VERTICAL_CELERITY 1.5"});
  // Three lines are new against the default summary: the interaction factor and the two slope
  // values.
  const std::vector<std::string> full = {
      "",
      " Quasi-3D Mode:                        ON (BETA)",
      "   Q3D to 2DH Interaction:             OFF",
      "   Wave-current Interaction:           ON",
      "     Factor:                           0.25000",
      "   Profiles:",
      "     Streamwise:                       POWER               ",
      "     Transverse:                       LINEAR              ",
      "     Surf zone:                        LOG                 ",
      "   Vertical Viscosity: ",
      "     Base Value:                       0.00010",
      "     Surface Stress Factor:            0.50000",
      "     Shear Coefficient:                0.06700",
      "     Celerity Coefficient:             1.50000",
      "     Slope Base Value:                 0.04000",
      "     Slope Coefficient:                0.01200",
  };
  EXPECT_EQ(q3d_summary_lines(m), full);

  // Screen: an empty line, then the block; the log: the block.
  const std::string dir = fresh_dir("print");
  m.run.dgfile = dir + "/ZEB_DIAG.txt";
  m.log.start(m.run.dgfile);
  ::testing::internal::CaptureStdout();
  Q3D_PRINT(m);
  const std::string screen = ::testing::internal::GetCapturedStdout();
  std::string want_screen = "\n";
  for (const auto& l : full) want_screen += l + "\n";
  EXPECT_EQ(screen, want_screen);
  // The block itself begins with an empty line, so dropping lines up to the first empty one leaves
  // exactly the block, and the comparison also fails if anything is logged after it.
  auto log = read_lines(m.run.dgfile);
  while (!log.empty() && log.front() != "") log.erase(log.begin());  // the log's own header, if any
  EXPECT_EQ(log, full);
}
