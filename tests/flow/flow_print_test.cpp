// The "Hydrodynamics" block of the settings summary, as golden text.
#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/model.h"
#include "core/thread_wait.h"
#include "flow/flow_settings.h"
#include "main/subsystems.h"
#include "support/grids.h"
#include "support/run_program.h"

using namespace zeb;

namespace {

// The set-up of a run on the Cartesian block, up to the summary: defaults,
// the cards, the solver and flow initialisation.
void set_up(Model& m, const std::vector<std::string>& lines, int runmode = 2, float avglat = 0.0f) {
  testgrids::cartesian_block(m);
  m.geo.avglat = avglat;
  m.run.runmode = runmode;
  // The log path lies in a directory made for the test, since ScreenAndLogAgree compares the whole
  // log file with one block and text left by an earlier run would break the match.
  m.run.dgfile = zeb::test::fresh_dir("flowprint") + "/ZEB_DIAG.txt";
  FLOW_DEFAULT(m);
  SOLV_DEFAULT(m);
  DER_DEFAULT(m);
  // Set after DER_DEFAULT, so that the defaults cannot replace it; the golden texts name this
  // scheme in their "Spatial Derivative Scheme" line.
  m.der.dermethod = 1;  // CBGG
  CardStream cs;
  cs.open_lines(lines);
  std::string card;
  while (cs.next_card(card)) ASSERT_TRUE(FLOW_CARDS(m, cs, card, true)) << card;
  // Initialisation comes after the last card, so that it starts from the settings the cards gave
  // and not from the defaults they replace.
  FLOW_INIT(m);
}

// Ends each line with a newline, the last one too, so the golden texts must also end in "\n" and
// the result can be compared directly with captured output or a file read whole.
std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// Only timing is set here, so the other lines of the block show defaults. The units differ from
// the printed ones on purpose of the check: 0.125 days must come out as 0.125 x 24 = 3.000 hours.
const std::vector<std::string> kRunCards = {"HYDRO_TIMESTEP 300 sec", "STARTING_DATE_TIME 2020-01-01 00:00:00",
                                            "DURATION_RUN 24 hrs", "DURATION_RAMP 0.125 days"};

}  // namespace

TEST(FlowPrint, DefaultSettings) {
  Model m;
  set_up(m, kRunCards);
  // The text is exact down to the blanks: values start in one column whatever the indent of their
  // label. The processor count is the one machine-dependent entry and is spliced in at run time.
  // At latitude 0 the F-plane constant is zero, as it goes with the sine of the latitude.
  const std::string expected =
      " \n"
      " Hydrodynamics\n"
      "   Water Properties:\n"
      "     Temperature:                      15.00 deg C\n"
      "     Salinity:                         35.00 ppt\n"
      "     Density:                          1025.97 kg/m^3\n"
      "     Kinematic Viscosity:              1.181E-06 m^2/s\n"
      "   Timing\n"
      "     Simulation Start Time:            2020-01-01 00:00:00 UTC\n"
      "     Hydrodynamic time step:           300.000 sec\n"
      "     Simulation Duration:              24.000 hours\n"
      "     Ramp Duration:                    3.000 hours\n"
      "   Wetting and Drying\n"
      "     Drying Depth:                     0.050 m\n"
      "     Water Ponding:                    OFF\n"
      "     Narrow Channels:                  OFF\n"
      "   Coriolis Approximation:             F-PLANE\n"
      "     Average Latitude:                 0.000 deg\n"
      "     Constant Value:                   0.000E+00 1/s\n"
      "   Turbulence Model:                   SUBGRID\n"
      "     Coefficients\n"
      "     Constant:                         1.000E-06\n"
      "     Current Bottom Shear:             0.067\n"
      "     Current Horizontal Shear:         0.200\n"
      "   Numerical Methods\n"
      "     Solution Scheme:                  IMPLICIT\n"
      "     Temporal Scheme:                  TWO-LEVEL\n"
      "     Advection Scheme:                 EXPONENTIAL\n"
      "     Matrix Solver:                    GMRES\n"
      "     Maximum Solver Iterations:        20\n"
      "     Pressure Iterations:              20\n"
      "     Velocity Iterations:              5\n"
      "     Pressure Relaxation:              1.000\n"
      "     Velocity Relaxation:              0.800\n"
      "     Pressure Max Residual:            1.000E-03\n"
      "     Pressure Target Residual:         1.000E-04\n"
      "     Pressure Min Residual:            1.000E-08\n"
      "     Velocity Max Residual:            1.000E-02\n"
      "     Velocity Target Residual:         1.000E-03\n"
      "     Velocity Min Residual:            1.000E-07\n"
      "     Water Level Max:                  20.000 m\n"
      "     Velocity Max:                     10.000 m/s\n"
      "     Skewness Correction:              OFF\n"
      "     Slope Limiter:                    NONE\n"
      "     Spatial Derivative Scheme:        CBGG\n"
      "     Maximum Number of Threads:        " +
      std::to_string(omp_get_num_procs()) +
      "\n"
      "     Number of Threads used:           1\n";
  // Comparing the whole block at once makes an added, missing or reordered line fail, not just a
  // wrong value.
  EXPECT_EQ(joined(flow_summary_lines(m)), expected);
}

// A card file that sets every card the block shows, in a coupled run.
TEST(FlowPrint, EveryCardSet) {
  // The values differ from the defaults, so a card that is read but not stored shows up in the
  // text. STARTING_JDATE 05123 is year 2005, day 123: January to April take 31 + 28 + 31 + 30 =
  // 120 days, which leaves May 3, and the hour card adds 06:00. DURATION_RUN of 2 days prints as
  // 48.000 hours.
  std::vector<std::string> cards = {
      "HYDRO_TIMESTEP 0.5 sec", "STARTING_JDATE 05123", "STARTING_JDATE_HOUR 6", "DURATION_RUN 2 days",
      "DURATION_RAMP 1.5 hrs", "WATER_TEMPERATURE 20", "WATER_DENSITY 1010", "WATER_VISCOSITY_KINEMATIC 1.2e-6",
      "DRYING_DEPTH 0.08", "WATER_PONDING ON", "NARROW_CHANNELS ON", "DRYING_DEPTH_ONE_CELL 0.3",
      "DRYING_DEPTH_TWO_CELL 0.15", "WAVE_MASS_FLUX ON", "ROLLER_MASS_FLUX ON", "CORIOLIS_PLANE BETA",
      "TURBULENCE_MODEL MIXING-LENGTH", "EDDY_VISCOSITY_CONSTANT 0.002", "EDDY_VISCOSITY_BOTTOM 0.08",
      "EDDY_VISCOSITY_HORIZONTAL 0.25", "EDDY_VISCOSITY_WAVE 0.6", "EDDY_VISCOSITY_BREAKING 0.15",
      "TEMPORAL_SCHEME THREE-LEVEL", "IMPLICIT_WEIGHTING_FACTOR 0.5", "ADVECTION_SCHEME HLPA",
      "MATRIX_SOLVER GAUSS-SEIDEL-SOR", "SOR_CONSTANT 1.6", "HYDRO_MAX_ITERATIONS 12", "PRESSURE_ITERATIONS 50",
      "VELOCITY_ITERATIONS 8", "PRESSURE_RELAXATION 0.9", "VELOCITY_RELAXATION 0.7", "PRESSURE_MAX_RESIDUAL 2e-3",
      "PRESSURE_TARGET_RESIDUAL 2e-4", "PRESSURE_MIN_RESIDUAL 2e-8", "VELOCITY_MAX_RESIDUAL 2e-2",
      "VELOCITY_TARGET_RESIDUAL 2e-3", "VELOCITY_MIN_RESIDUAL 2e-7", "WSE_MAX 15 m", "VELOCITY_MAX 6",
      "NUM_THREADS 1"};
  Model m;
  // Run mode 3 is the coupled run, whose block also has the wave lines. Latitude 30 gives a
  // central Coriolis value that can be checked by hand: 2 x (2 pi / 86400 s) x sin 30 = 7.272E-05
  // 1/s.
  set_up(m, cards, 3, 30.0f);
  // Some lines depend on other settings. With the density given by a card there is no Salinity
  // line, while the one-cell and two-cell depths, the weighting factor and the SOR constant appear
  // here and not in the default block. The 0.5 s step with the implicit scheme brings the warning,
  // preceded by a line of one blank.
  const std::string expected =
      " \n"
      " Hydrodynamics\n"
      "   Water Properties:\n"
      "     Temperature:                      20.00 deg C\n"
      "     Density:                          1010.00 kg/m^3\n"
      "     Kinematic Viscosity:              1.200E-06 m^2/s\n"
      "   Timing\n"
      "     Simulation Start Time:            2005-05-03 06:00:00 UTC\n"
      "     Hydrodynamic time step:           0.500 sec\n"
      "     Simulation Duration:              48.000 hours\n"
      "     Ramp Duration:                    1.500 hours\n"
      "   Wetting and Drying\n"
      "     Drying Depth:                     0.080 m\n"
      "     Water Ponding:                    ON\n"
      "     Narrow Channels:                  ON\n"
      "     One-cell Drying Depth:            0.300 m\n"
      "     Two-cell Drying Depth:            0.150 m\n"
      "   Wave Mass Flux:                     ON\n"
      "   Roller Mass Flux:                   ON\n"
      "   Coriolis Approximation:             BETA-PLANE\n"
      "     Average Latitude:                 30.000 deg\n"
      "     Central Value:                    7.272E-05 1/s\n"
      "   Turbulence Model:                   MIXING-LENGTH\n"
      "     Coefficients\n"
      "     Constant:                         2.000E-03\n"
      "     Current Bottom Shear:             0.080\n"
      "     Current Horizontal Shear:         0.250\n"
      "     Wave Bottom Shear:                0.600\n"
      "     Wave Breaking:                    0.150\n"
      "   Numerical Methods\n"
      "     Solution Scheme:                  IMPLICIT\n"
      " \n"
      "       WARNING: Extremely small time step for implicit scheme\n"
      "     Temporal Scheme:                  THREE-LEVEL\n"
      "     Implicit Weighting Factor:        0.500\n"
      "     Advection Scheme:                 HLPA\n"
      "     Matrix Solver:                    GAUSS-SEIDEL-SOR\n"
      "     SOR Constant:                     1.600\n"
      "     Maximum Solver Iterations:        12\n"
      "     Pressure Iterations:              50\n"
      "     Velocity Iterations:              8\n"
      "     Pressure Relaxation:              0.900\n"
      "     Velocity Relaxation:              0.700\n"
      "     Pressure Max Residual:            2.000E-03\n"
      "     Pressure Target Residual:         2.000E-04\n"
      "     Pressure Min Residual:            2.000E-08\n"
      "     Velocity Max Residual:            2.000E-02\n"
      "     Velocity Target Residual:         2.000E-03\n"
      "     Velocity Min Residual:            2.000E-07\n"
      "     Water Level Max:                  15.000 m\n"
      "     Velocity Max:                     6.000 m/s\n"
      "     Skewness Correction:              OFF\n"
      "     Slope Limiter:                    NONE\n"
      "     Spatial Derivative Scheme:        CBGG\n"
      "     Maximum Number of Threads:        " +
      std::to_string(omp_get_num_procs()) +
      "\n"
      "     Number of Threads used:           1\n";
  EXPECT_EQ(joined(flow_summary_lines(m)), expected);
}

TEST(FlowPrint, ExplicitSchemeAndTurbulenceLines) {
  Model m;
  // The same 0.5 s step that draws a warning from the implicit scheme in EveryCardSet must draw
  // none here; the time step card is also given without a unit.
  set_up(m, {"HYDRO_TIMESTEP 0.5", "SOLUTION_SCHEME EXPLICIT", "EXPLICIT_ORDER 2", "RIEMANN_SOLVER HLLC",
             "TURBULENCE_MODEL FALCONER"});
  const auto lines = flow_summary_lines(m);
  const std::string text = joined(lines);
  // Only the end of the block is compared, from the turbulence model down. FALCONER lists the
  // constant alone, and the explicit scheme has none of the iteration, relaxation and residual
  // lines. Its "Solution Scheme" line is indented by three blanks, against five for the implicit
  // one.
  const std::string tail =
      "   Turbulence Model:                   FALCONER\n"
      "     Coefficients\n"
      "     Constant:                         1.000E-06\n"
      "   Numerical Methods\n"
      "   Solution Scheme:                    EXPLICIT\n"
      "     Spatial Derivative Scheme:        CBGG\n"
      "     Maximum Number of Threads:        " +
      std::to_string(omp_get_num_procs()) +
      "\n"
      "     Number of Threads used:           1\n";
  // The sizes are unsigned: if the text were shorter than the tail, the subtraction below would
  // wrap round and substr would throw. The fatal check ends the test first, with a readable
  // message.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

  // A second model, so that no explicit setting carries over into the parabolic case.
  Model p;
  set_up(p, {"HYDRO_TIMESTEP 60", "TURBULENCE_MODEL PARABOLIC"});
  const std::string ptext = joined(flow_summary_lines(p));
  // The searched string runs over a line end, which proves that "Numerical Methods" follows the
  // bottom shear at once: PARABOLIC has no horizontal shear line, unlike SUBGRID.
  EXPECT_NE(ptext.find("     Current Bottom Shear:             0.067\n   Numerical Methods\n"), std::string::npos)
      << ptext;
}

// The screen and the log receive the same block.
TEST(FlowPrint, ScreenAndLogAgree) {
  Model m;
  // The set-up runs before the capture starts, so anything it writes to the screen stays out of
  // the comparison.
  set_up(m, kRunCards);
  ::testing::internal::CaptureStdout();
  FLOW_PRINT(m);
  const std::string screen = ::testing::internal::GetCapturedStdout();
  // The log is read straight after FLOW_PRINT, while the model still exists, so the block must
  // have reached the file by the time that call returns.
  std::ifstream log(m.run.dgfile);
  std::stringstream ss;
  ss << log.rdbuf();
  const std::string block = joined(flow_summary_lines(m));
  // Equality, not a search: the log may hold nothing but this one block, and the screen no prefix
  // or extra line.
  EXPECT_EQ(ss.str(), block);
  EXPECT_EQ(screen, block);
}

// The team of the summary's "Number of Threads used", by the time loops'
// rule: the implicit loop one thread for every 8192 cells, at most the
// threads asked and the processors; the explicit loop the threads asked on
// grids of more than 4096 cells.  A team smaller than asked says why.
TEST(FlowPrint, TheTeamTheStepsTake) {
  // nfsch is 0 for the implicit scheme and 1 for the explicit one; team is the size expected from
  // the other three.
  struct Row {
    int nfsch, ncells, asked, team;
  };
  const int procs = omp_get_num_procs();
  // OMP_DYNAMIC=false keeps the implicit team off the processor count.
  const bool follows = team_follows_free_processors.load();
  // Expected size of an implicit team: cut to the processor count only when teams follow the free
  // processors. On one processor capped(8) is 1 in that case and 8 otherwise.
  auto capped = [&](int n) { return follows ? std::min(n, procs) : n; };
  // Implicit rows, by whole multiples of 8192 cells: 58 cells still get one thread, 20000 / 8192 =
  // 2.4 gives 2 even when 8 are asked, and 70000 / 8192 = 8.5 gives 8. Explicit rows lie on either
  // side of 4096 cells: 58 gives 1, and 5000 gives the 2 asked, with no cap by processors.
  const Row rows[] = {{0, 58, 2, 1},         {0, 20000, 2, capped(2)}, {0, 20000, 8, capped(2)},
                      {0, 70000, 8, capped(8)}, {1, 58, 2, 1},          {1, 5000, 2, 2}};
  for (const Row& r : rows) {
    SCOPED_TRACE("scheme " + std::to_string(r.nfsch) + ", " + std::to_string(r.ncells) + " cells, " +
                 std::to_string(r.asked) + " threads asked");
    Model m;
    // The fields are set directly, without grid or cards: step_team is tested on the scheme, the
    // threads asked and the cell count alone, so large grids cost nothing.
    m.com.nfsch = r.nfsch;
    m.com.nthreads = r.asked;
    m.geo.ncells = r.ncells;
    const StepTeam t = step_team(m);
    EXPECT_EQ(t.processors, procs);
    EXPECT_EQ(t.team, r.team);
    // Only an implicit team of more than one thread can vary. On a single processor the capped
    // rows expect a team of 1, and so varies must be false there as well.
    EXPECT_EQ(t.varies, follows && r.nfsch == 0 && r.team > 1);
  }
  Model m;
  set_up(m, {"HYDRO_TIMESTEP 60", "NUM_THREADS 2"});
  const std::string text = joined(flow_summary_lines(m));
  // The count is read back from the model after the set-up, since it need not still be the 2 of
  // the card; with any other value the reason line is not tested.
  if (m.com.nthreads == 2) {  // a machine of at least two processors
    // Both lines are searched as one string, so the reason must stand directly below the team. The
    // Cartesian block has too few cells for a second thread, which takes 2 x 8192 = 16384.
    EXPECT_NE(text.find("     Number of Threads used:           1\n"
                        "       Threads Asked:                  2 (one thread for every 8192 cells)\n"),
              std::string::npos)
        << text;
  }
}
