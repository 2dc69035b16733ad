// Card lines against the hydrodynamic settings they produce, the cards that
// stop the run, and the warnings.
#include <gtest/gtest.h>
#include <omp.h>

#include <functional>
#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/model.h"
#include "core/run_stopped.h"
#include "main/subsystems.h"
#include "support/run_program.h"

using namespace zeb;

namespace {

// Sets the hydrodynamic defaults, then feeds the lines as one card file to FLOW_CARDS, which must
// return true for each card. The defaults come first, as setting them later could undo the cards.
// With msgflag true this is the main card pass, which reports and can stop the run; false is the
// silent pre-read.
void read_cards(Model& m, const std::vector<std::string>& lines, bool msgflag = true) {
  m.run.flowpath = "/cases/bay/";
  m.run.dgfile = zeb::test::fresh_dir("flowcardtable") + "/ZEB_DIAG.txt";
  FLOW_DEFAULT(m);
  CardStream cs;
  cs.open_lines(lines, "bay.zbcards");
  std::string card;
  while (cs.next_card(card)) EXPECT_TRUE(FLOW_CARDS(m, cs, card, msgflag)) << card;
}

// One row of the settings table: the lines go in order into one model, so a later card can
// override or build on an earlier one, and check then looks at the finished settings.
struct CardCase {
  std::vector<std::string> lines;
  std::function<void(const Model&)> check;
};

}  // namespace

// Each row gets a model of its own, so no setting leaks into the next. Some rows repeat a setting,
// also under a second card name, to show that the later line wins: CORIOLIS_APPROXIMATION
// BETA-PLANE followed by CORIOLIS_PLANE f-plane ends with icorplane 1, not 2.
TEST(FlowCardTable, SettingsOfEachCard) {
  const std::vector<CardCase> cases = {
      {{"WATER_DENSITY 1000"}, [](const Model& m) {
         EXPECT_EQ(m.flow.rhow, 1000.0f);
         EXPECT_EQ(m.flow.idensity, 0);
       }},
      {{"WATER_TEMPERATURE 20"}, [](const Model& m) {
         EXPECT_EQ(m.flow.watertemp, 20.0f);
         EXPECT_EQ(m.heat.heatic, 20.0f);
       }},
      {{"WATER_KINMATIC_VISCOSITY 1.2e-6"}, [](const Model& m) {
         EXPECT_FLOAT_EQ(m.flow.viscos, 1.2e-6f);
         EXPECT_EQ(m.flow.iviscosity, 0);
       }},
      {{"GRAVITATIONAL_CONSTANT 9.8"}, [](const Model& m) { EXPECT_FLOAT_EQ(m.flow.grav, 9.8f); }},
      {{"MINIMUM_WATER_DEPTH 20 cm"}, [](const Model& m) { EXPECT_FLOAT_EQ(m.flow.hmin, 0.2f); }},
      {{"DRYING_DEPTH 0.1"}, [](const Model& m) {
         EXPECT_FLOAT_EQ(m.flow.hdry, 0.1f);
         EXPECT_FLOAT_EQ(m.flow.hdry1cell, 0.25f);  // derived later, not here
       }},
      {{"ONE_CELL_DRYING_DEPTH 0.3", "DRYING_DEPTH_TWO_CELL 0.15"}, [](const Model& m) {
         EXPECT_FLOAT_EQ(m.flow.hdry1cell, 0.3f);
         EXPECT_FLOAT_EQ(m.flow.hdry2cell, 0.15f);
       }},
      {{"WATER_PONDING ON", "ONE-CELL-WIDE_CHANNELS ON"}, [](const Model& m) {
         EXPECT_TRUE(m.flow.ponding);
         EXPECT_TRUE(m.flow.narrowchan);
       }},
      {{"CORIOLIS_PLANE Beta"}, [](const Model& m) { EXPECT_EQ(m.flow.icorplane, 2); }},
      {{"CORIOLIS_APPROXIMATION BETA-PLANE", "CORIOLIS_PLANE f-plane"},
       [](const Model& m) { EXPECT_EQ(m.flow.icorplane, 1); }},
      {{"USE_MIXING_TERMS OFF"}, [](const Model& m) {
         EXPECT_EQ(m.flow.iturb, 0);
         // TURBULENCE_MODEL CONSTANT also gives iturb 0, so the model number alone does not show
         // that mixing is off; the constant viscosity must be zero as well.
         EXPECT_EQ(m.flow.visconst, 0.0f);
       }},
      {{"USE_MIXING_TERMS ON"}, [](const Model& m) { EXPECT_EQ(m.flow.iturb, 5); }},
      {{"TURBULENCE_MODEL CONSTANT"}, [](const Model& m) { EXPECT_EQ(m.flow.iturb, 0); }},
      {{"TURBULENCE_MODEL FALCONER"}, [](const Model& m) { EXPECT_EQ(m.flow.iturb, 1); }},
      {{"TURBULENCE_MODEL PARABOLIC"}, [](const Model& m) { EXPECT_EQ(m.flow.iturb, 2); }},
      {{"TURBULENCE_MODEL SUBGRID_WU"}, [](const Model& m) { EXPECT_EQ(m.flow.iturb, 3); }},
      {{"TURBULENCE_MODEL MIXING"}, [](const Model& m) { EXPECT_EQ(m.flow.iturb, 4); }},
      {{"TURBULENCE_MODEL CONSTANT", "TURBULENCE_MODEL SUBGRID-V2"}, [](const Model& m) { EXPECT_EQ(m.flow.iturb, 5); }},
      {{"EDDY_VISCOSITY_CONSTANT 0.01", "EDDY_VISCOSITY_BOTTOM 0.1", "EDDY_VISCOSITY_HORIZ 0.3",
        "EDDY_VISCOSITY_WAVE 0.4", "VISCOSITY_COEF_WAVE_BREAKING 0.2", "EDDY_VISCOSITY_MAXIMUM 5",
        "CROSS_DIFFUSION ON"},
       [](const Model& m) {
         const auto& f = m.flow;
         EXPECT_FLOAT_EQ(f.visconst, 0.01f);
         EXPECT_FLOAT_EQ(f.visbotcoef, 0.1f);
         EXPECT_FLOAT_EQ(f.vishorcoef, 0.3f);
         EXPECT_FLOAT_EQ(f.viswavcoef, 0.4f);
         EXPECT_FLOAT_EQ(f.visbrkcoef, 0.2f);
         EXPECT_FLOAT_EQ(f.vismax, 5.0f);
         EXPECT_TRUE(f.crossdiff);
       }},
      {{"WAVE_TRANSPORT_VELOCITY ON", "ROLLER_FLUX_VELOCITY ON", "WATER_VOLUME_BALANCE ON", "VOLUME_CORRECTION ON"},
       [](const Model& m) {
         EXPECT_TRUE(m.flow.waveflux);
         EXPECT_TRUE(m.rol.rollflux);
         EXPECT_TRUE(m.flow.waterbal);
         EXPECT_TRUE(m.flow.volcorr);
       }},
      {{"EXPLICIT_PRINT_INTERVAL 2 min"}, [](const Model& m) { EXPECT_FLOAT_EQ(m.com.exp_print_interval, 120.0f); }},
      {{"RIEMANN_SOLVER ROE"}, [](const Model& m) { EXPECT_EQ(m.com.iriemann, 1); }},
      {{"RIEMANN_SOLVER HLLC", "RIEMANN_SOLVER GODUNOV"}, [](const Model& m) { EXPECT_EQ(m.com.iriemann, 3); }},
      {{"SPINUP_ITERATIONS -5"}, [](const Model& m) { EXPECT_EQ(m.com.nspinup, 0); }},
      {{"DURATION_RAMP 0.5", "DURATION_RUN 48"}, [](const Model& m) {
         // The ramp is read in days and kept in hours, 0.5 * 24 = 12, while the run length is read
         // in hours and kept in seconds, 48 * 3600 = 172800.
         EXPECT_FLOAT_EQ(m.com.rampdur, 12.0f);
         EXPECT_FLOAT_EQ(m.com.stimet, 48.0f * 3600.0f);
       }},
      {{"STARTING_JDATE 05123"}, [](const Model& m) {
         // The value packs a two-digit year and a day of the year: 05 gives 2005 (51 in the next
         // row gives 1951), and day 123 less the 120 days of January to April (31 + 28 + 31 + 30)
         // is 3 May.
         EXPECT_EQ(m.com.startyear, 2005);
         EXPECT_EQ(m.com.startmonth, 5);
         EXPECT_EQ(m.com.startday, 3);
         EXPECT_EQ(m.com.jday, 123);
       }},
      {{"STARTING_JDATE 51001"}, [](const Model& m) {
         EXPECT_EQ(m.com.startyear, 1951);
         EXPECT_EQ(m.com.startmonth, 1);
         EXPECT_EQ(m.com.startday, 1);
       }},
      // 3 May 2005 is day 38475 after 30 December 1899 and 122 days after 1 January.
      {{"STARTING_JDATE 05123", "STARTING_JDATE_HOUR 6"}, [](const Model& m) {
         EXPECT_EQ(m.com.starthour, 6);
         EXPECT_EQ(m.com.startmin, 0);
         EXPECT_NEAR(m.com.startjul, 38475.25, 1e-9);
         // Hours elapsed since the start of the year: 122 whole days and 6 hours make 2934. jday
         // counts from 1, so it is 123 for the same date.
         EXPECT_NEAR(m.com.starthrsyear, 122 * 24 + 6, 1e-6);
         EXPECT_EQ(m.com.jday, 123);
       }},
      {{"STARTING_DATE_TIME 2005-05-03 06:00:00"}, [](const Model& m) {
         EXPECT_NEAR(m.com.startjul, 38475.25, 1e-9);
         EXPECT_EQ(m.com.jday, 123);
       }},
      {{"TEMPORAL_SCHEME THREE-LEVEL"}, [](const Model& m) { EXPECT_EQ(m.com.wtsch, 1.0f); }},
      {{"IMPLICIT_SCHEME TWO-LEVEL"}, [](const Model& m) { EXPECT_EQ(m.com.wtsch, 0.0f); }},
      {{"IMPLICIT_WEIGHTING_FACTOR -0.2"}, [](const Model& m) { EXPECT_EQ(m.com.wtsch, 0.0f); }},
      {{"EXPLICIT_SOLUTION_ORDER 0"}, [](const Model& m) { EXPECT_EQ(m.com.explicit_order, 1); }},
      {{"SOLVER_MAX_ITER 12"}, [](const Model& m) {
         EXPECT_EQ(m.com.maxiter, 12);
         EXPECT_EQ(m.com.maxiterset, 12);
       }},
      {{"PRESS_ITER 33", "VEL_ITER 9"}, [](const Model& m) {
         // Slot 0 holds the pressure limit and slots 1 and 2 share the velocity limit; the last
         // two stay 0 because no card here sets them.
         EXPECT_EQ(m.com.maxitvar, (std::array<int, 5>{33, 9, 9, 0, 0}));
         EXPECT_EQ(m.com.maxitset, (std::array<int, 5>{33, 9, 9, 0, 0}));
       }},
      {{"SOLVER_TYPE GAUSS-SEIDEL", "MATRIX_SOLVER gmres"}, [](const Model& m) { EXPECT_EQ(m.com.isolver, 1); }},
      {{"PRES_RELAX 0.7", "VEL_RELAX 0.5", "SOR_CONSTANT 1.5", "PRES_COR_FAC 0.3"}, [](const Model& m) {
         // Pressure relaxation sits in slot 7, and the one velocity card fills both slots 1 and 2.
         EXPECT_FLOAT_EQ(m.com.relax[7], 0.7f);
         EXPECT_FLOAT_EQ(m.com.relax[1], 0.5f);
         EXPECT_FLOAT_EQ(m.com.relax[2], 0.5f);
         EXPECT_FLOAT_EQ(m.com.sorconst, 1.5f);
         EXPECT_FLOAT_EQ(m.com.prescorfac, 0.3f);
       }},
      {{"PRES_MAX_RES 2e-3", "PRES_TARGET_RES 2e-4", "PRES_MIN_RES 2e-8", "VEL_MAX_RES 2e-2",
        "VEL_TARGET_RES 2e-3", "VEL_MIN_RES 2e-7"},
       [](const Model& m) {
         EXPECT_FLOAT_EQ(m.com.resmaxp, 2e-3f);
         EXPECT_FLOAT_EQ(m.com.restargetp, 2e-4f);
         EXPECT_FLOAT_EQ(m.com.resminp, 2e-8f);
         EXPECT_FLOAT_EQ(m.com.resmaxv, 2e-2f);
         EXPECT_FLOAT_EQ(m.com.restargetv, 2e-3f);
         EXPECT_FLOAT_EQ(m.com.resminv, 2e-7f);
       }},
      {{"GRAVITY 10", "WATER_LEVEL_MAXIMUM -3"}, [](const Model& m) { EXPECT_FLOAT_EQ(m.com.wsemax, 30.0f); }},
      {{"2D_MODE ON"}, [](const Model& m) { EXPECT_EQ(m.com.advscheme, 4); }},
      {{"USE_ADVECTION_TERMS OFFLINE"}, [](const Model& m) { EXPECT_EQ(m.com.advscheme, 0); }},
      {{"USE_ADVECTION_TERMS off"}, [](const Model& m) { EXPECT_EQ(m.com.advscheme, 4); }},
      {{"NUM_THREADS 1"}, [](const Model& m) {
         EXPECT_EQ(m.com.nthreads, 1);
         EXPECT_EQ(m.com.maxthreads, std::max(1, omp_get_max_threads()));
       }},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(cases[k].lines.front());
    Model m;
    ::testing::internal::CaptureStdout();
    read_cards(m, cases[k].lines);
    ::testing::internal::GetCapturedStdout();
    // Runs after the capture has ended, because GoogleTest prints failures to standard output and
    // they would be swallowed otherwise.
    cases[k].check(m);
  }
}

// Values without physical meaning stop the main card pass, naming the card
// and its line; the pre-read passes them silently.
TEST(FlowCardTable, MeaninglessValuesAreCardErrors) {
  // Values on the wrong side of a limit: zero or negative where a positive number is needed, a
  // relaxation above 1, negative viscosity terms, and iteration counts that are too large.
  // 2147483647 still fits a signed 32-bit integer, so it must be refused for its size and not as
  // unreadable text.
  const std::vector<std::string> bad = {
      "DRYING_DEPTH 0",           "GRAVITY -9.81",           "WATER_DENSITY 0",
      "WATER_VISCOSITY_KINEMATIC 0", "PRESSURE_RELAXATION 0", "VELOCITY_RELAXATION 1.5",
      "HYDRO_MAX_ITERATIONS 0",   "PRESSURE_ITERATIONS 0",   "VELOCITY_ITER -1",
      "HYDRO_MAX_ITERATIONS 100001", "PRESSURE_ITERATIONS 1000000000", "VELOCITY_ITERATIONS 2147483647",
      "EDDY_VISCOSITY_CONSTANT -1e-6", "EDDY_VISCOSITY_HORIZONTAL -0.2", "EDDY_VISCOSITY_MAX -1",
  };
  for (const auto& line : bad) {
    SCOPED_TRACE(line);
    Model quiet;
    // With msgflag false the same bad line must be read to the end; a RunStopped thrown here would
    // fail the test.
    read_cards(quiet, {"DURATION_RUN 1", line}, false);
    Model m;
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(read_cards(m, {"DURATION_RUN 1", line}), RunStopped);
    const std::string screen = ::testing::internal::GetCapturedStdout();
    // The text before the first blank, as "GRAVITY" from "GRAVITY -9.81". The message must use the
    // spelling found in the file, also for another name of a card such as VELOCITY_ITER.
    const std::string card = line.substr(0, line.find(' '));
    EXPECT_NE(screen.find("ERROR: Invalid value for card: " + card), std::string::npos) << screen;
    EXPECT_NE(screen.find("Line 2: " + line), std::string::npos) << screen;
    EXPECT_NE(screen.find("bay.zbcards"), std::string::npos) << screen;
  }
  // The limits themselves are accepted.
  Model m;
  // Relaxation 1 is the top of its range, one iteration the bottom, and zero viscosity is allowed
  // where -1e-6 is not. The viscosity is tested just by the absence of a stop.
  read_cards(m, {"PRESSURE_RELAXATION 1", "HYDRO_MAX_ITERATIONS 1", "EDDY_VISCOSITY_CONSTANT 0"});
  EXPECT_EQ(m.com.relax[7], 1.0f);
  EXPECT_EQ(m.com.maxiter, 1);
}

// Cards that draw a warning but let the run go on. They are read once with messages and once
// without, and both passes must end in the same settings.
TEST(FlowCardTable, Warnings) {
  struct Case {
    std::vector<std::string> lines;
    std::string expected;
    std::function<void(const Model&)> check;
  };
  // An unknown turbulence name ends with model 5, and a thread count below 1 becomes 1. OFF must
  // be in capitals to turn advection off: the row with lowercase off in the settings table ends
  // with advscheme 4.
  const std::vector<Case> cases = {
      {{"TURBULENCE_MODEL subgrid"}, "Invalid turbulence model", [](const Model& m) { EXPECT_EQ(m.flow.iturb, 5); }},
      {{"ADVECTION_SCHEME NONE"}, "Turning off advection", [](const Model& m) { EXPECT_EQ(m.com.advscheme, 0); }},
      {{"USE_ADVECTION_TERMS OFF"}, "Only recomended for testing", [](const Model& m) { EXPECT_EQ(m.com.advscheme, 0); }},
      {{"USE_MIXING_TERMS OFF"}, "Turning off diffusion", [](const Model& m) { EXPECT_EQ(m.flow.iturb, 0); }},
      {{"NUM_THREADS 0"}, "one thread is used", [](const Model& m) { EXPECT_EQ(m.com.nthreads, 1); }},
      {{"OPENMP_THREADS -4"}, "Invalid thread count: -4", [](const Model& m) { EXPECT_EQ(m.com.nthreads, 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.front());
    Model m;
    ::testing::internal::CaptureStdout();
    read_cards(m, c.lines);
    const std::string screen = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(screen.find("WARNING"), std::string::npos) << screen;
    EXPECT_NE(screen.find(c.expected), std::string::npos) << screen;
    c.check(m);
    // The pre-read makes the same settings without a word.
    Model quiet;
    ::testing::internal::CaptureStdout();
    read_cards(quiet, c.lines, false);
    // Compares with no output at all, so a message printed while the defaults are set would fail
    // it too.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    c.check(quiet);
  }
}
