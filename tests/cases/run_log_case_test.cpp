// The log says what the run does: small runs of the bundled examples from
// their card files, their screen and their diagnostic log (ZEB_DIAG.txt) read
// back.  Each line a case expects must stand on the screen and in the log
// alike; the lines it must not show stand in neither.
#include <gtest/gtest.h>

#include <omp.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/machine_warnings.h"
#include "support/run_program.h"

using zeb::test::count_of;
using zeb::test::fresh_dir;
using zeb::test::read_file;
using zeb::test::read_lines;
using zeb::test::run_zeb2d;
using zeb::test::write_file;

namespace {

// One row of the table in cases(). The rows are filled by position, so a field put between the
// others shifts each value after it; a new field belongs at the end or needs every row edited.
struct Case {
  // Serves as the suffix of the test's name and is handed to fresh_dir for the run's directory.
  // GoogleTest takes only letters, digits and underscores here, and no two rows may share a name.
  const char* name;
  const char* example;
  const char* card_file;
  // Cards replaced (a line that begins with the first word takes the line
  // given; an empty line removes it) and cards added before END_PARAMETERS.
  std::vector<std::pair<std::string, std::string>> replace;
  // Pasted in as it stands, so each card in it must end with its own newline; an empty string adds
  // nothing.
  std::string add;
  // The exit status the run must end with: 1 for the row whose run is to stop on an error, 0 for
  // the others.
  int status;
  // Sought as plain substrings. An entry of several lines therefore also fixes their order, their
  // spacing and that nothing stands between them.
  std::vector<std::string> both;     // on the screen and in the log
  std::vector<std::string> neither;  // on neither
  // Empty skips this check.
  std::string counted;               // a line written as often to the screen as to the log, at least once
  // Empty skips this check; the log is not searched for this text, so its presence there would not
  // fail the case.
  std::string screen_only;           // a line of the screen (the end of the run's work line)
};

// The processor count is asked of OpenMP in the test's own process, so the expected thread lines
// fit whatever machine runs the test.
std::string procs() { return std::to_string(omp_get_num_procs()); }

std::vector<Case> cases() {
  return {
      {"ExplicitSummary",
       "basin_explicit",
       "basin_explicit.zbcards",
       {{"DURATION_RUN", "DURATION_RUN 0.1 hrs"}},
       "",
       0,
       {"     Ramp Duration:                    3.000 hours",
        "     Ramped Boundaries:                WATER-LEVEL AND FLUX SERIES",
        "     Not Ramped:                       TIDAL AND HARMONIC STRINGS (WHOLE TIDE FROM THE FIRST STEP)",
        "   Solution Scheme:                    EXPLICIT\n     Spatial Derivative Scheme:        CBGG\n",
        "     Maximum Number of Threads:        " + procs() + "\n     Number of Threads used:           1\n",
        "       Threads Asked:                  2 (loops of at most 4096 cells run on one thread)",
        " Explicit Solver\n   Momentum Advection:                 FIRST-ORDER UPWIND\n"
        "   Horizontal Mixing:                  ON\n   Bottom Friction:                    IMPLICIT IN THE NEW FLUX\n",
        " WABC = F\n noptset =            2\n"},
       {"Riemann Solver", "Order Accuracy", "Slope Limiter", "WARNING"},
       "",
       ""},
      {"CardsTheExplicitSolverDoesNotUse",
       "basin_explicit",
       "basin_explicit.zbcards",
       {{"DURATION_RUN", "DURATION_RUN 0.1 hrs"}},
       "USE_WALL_FRICTION_TERMS ON\nRIEMANN_SOLVER HLLC\nEXPLICIT_ORDER 2\n",
       0,
       {" WARNING: USE_WALL_FRICTION_TERMS ON is not used by the explicit solver:\n"
        "   its momentum step has no wall friction (the walls take no shear stress).\n"
        "   File: basin_explicit.zbcards, line 44\n",
        " WARNING: RIEMANN_SOLVER is not used by the explicit solver:\n   its step takes no Riemann solver.\n"
        "   File: basin_explicit.zbcards, line 45\n",
        " WARNING: EXPLICIT_ORDER is not used by the explicit solver:\n"
        "   its momentum step is of first order (upwind advection).\n   File: basin_explicit.zbcards, line 46\n",
        "     Wall Friction:                                OFF"},
       {},
       "",
       ""},
      {"WatanabeWithoutItsCoefficient",
       "channel_explicit_sediment",
       "channel_explicit_sediment_watanabe.zbcards",
       {{"A_COEFFICIENT_WATANABE", ""}},
       "",
       1,
       {" ERROR: SED_TRAN_FORMULATION WATANABE needs the card A_COEFFICIENT_WATANABE:\n"
        "   the coefficient A of the transport rate (at least 0); it has no default.\n"},
       {"found: -1", "-1.0000"},
       "",
       ""},
      {"WatanabeIntervalsInTheSummary",
       "channel_explicit_sediment",
       "channel_explicit_sediment_watanabe.zbcards",
       {{"DURATION_RUN", "DURATION_RUN 0.05 hrs"}},
       "",
       0,
       {"   Sediment Formulation:               WATANABE\n"
        "     Transport Interval:               60.000 sec (every 30 steps)\n"
        "     Bed Update Interval:              60.000 sec (every 30 steps)\n"},
       {" dtsed = ", " dtmorph = ", " isedform = "},
       "",
       ""},
      {"ExplicitSedimentBudgetAndFiles",
       "channel_explicit_sediment",
       "channel_explicit_sediment.zbcards",
       {{"DURATION_RUN", "DURATION_RUN 0.8 hrs"}},
       "GLOBAL_SEDIMENT_BUDGET ON\n",
       0,
       {"   Global Sediment Balance Log:        ON",
        "   Sediment File:                      channel_explicit_sediment_sed.h5",
        "   Morphology Change File:             channel_explicit_sediment_morph.h5"},
       {"_trans.h5", "Transport File:"},
       " Sediment Balance Volumes, m^3 (Including Morphologic Acceleration Factor)",
       ""},
      {"ImplicitSedimentBudget",
       "estuary_sand",
       "estuary_sand.zbcards",
       {{"DURATION_RUN", "DURATION_RUN 4.0 hrs"}},
       "",
       0,
       {"   Global Sediment Balance Log:        ON"},
       {"_trans.h5", "Transport File:"},
       " Sediment Balance Volumes, m^3 (Including Morphologic Acceleration Factor)",
       ""},
      {"ExplicitStructuresAndSalinity",
       "lagoon_explicit",
       "lagoon_explicit.zbcards",
       {{"DURATION_RUN", "DURATION_RUN 0.1 hrs"}},
       "",
       0,
       {" Rubble Mound Structures (RM) Invoked\n number of RM cells =            6\n",
        "           1 T\n cul pair =           32          34\n",
        " rainfall enabled using file =lagoon_explicit_rain.txt\n thus rainfall set to  T\n",
        " Structures - U face mod =           12          12\n SRM - u faces:\n",
        " SRM - v faces:\n          81         105         129         153         177         201         225\n"
        " Structures - V face mod =            7           7\n",
        "           1 32.0000000\n           2 34.0000000\n",
        "   Salinity File:                      lagoon_explicit_salt.h5"},
       {"_trans.h5", "Transport File:"},
       "",
       ""},
      {"ImplicitTeam",
       "basin",
       "basin.zbcards",
       {{"DURATION_RUN", "DURATION_RUN 1.0 hrs"}},
       "",
       0,
       {"     Maximum Number of Threads:        " + procs() + "\n     Number of Threads used:           1\n"
        "       Threads Asked:                  2 (one thread for every 8192 cells)\n"},
       {"Maximum Number of Threads:        0"},
       "",
       " threads per step 1.0 (min 1)"},
      {"MeshTeam",
       "lagoon_mesh",
       "lagoon.zbcards",
       {{"DURATION_RUN", "DURATION_RUN 0.1 hrs"}},
       "",
       0,
       {"     Maximum Number of Threads:        " + procs() + "\n     Number of Threads used:           1\n"},
       {"Maximum Number of Threads:        0", "Threads Asked"},
       "",
       " threads per step 1.0 (min 1)"},
  };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class RunLog : public ::testing::TestWithParam<Case> {};

// Copies the example, edits its card file, runs the program there, then compares the captured
// screen output and the log with the row's lists.
TEST_P(RunLog, SaysWhatTheRunDoes) {
  const Case& c = GetParam();
  const std::string dir = fresh_dir(c.name);
  zeb::test::copy_example_inputs(c.example, dir);
  const std::string file = dir + "/" + c.card_file;
  std::string cards;
  for (const auto& l : read_lines(file)) {
    // The edit goes to a copy while matching reads the original line, so a replacement is not
    // itself matched by a later pair; if two pairs match, the last one wins.
    std::string line = l;
    // The card must be the whole first word, starting in the first column: DURATION_RUN matches
    // "DURATION_RUN 3 hrs" or the bare word, but not a longer name that begins with it. A pair
    // that matches no line changes nothing and raises no failure.
    for (const auto& [card, with] : c.replace)
      if (l.rfind(card, 0) == 0 && (l.size() == card.size() || l[card.size()] == ' ')) line = with;
    // Runs before the current line is appended, which puts the added cards ahead of
    // END_PARAMETERS. A file without that line would get none of them.
    if (l.rfind("END_PARAMETERS", 0) == 0) cards += c.add;
    // Drops a line only if a replacement emptied it; lines that were blank from the start stay, so
    // the line numbers the program reports still fit the file.
    if (!line.empty() || l.empty()) cards += line + "\n";
  }
  write_file(file, cards);
  const auto r = run_zeb2d(dir, {c.card_file}, "", /*closed_stdin=*/true);
  // Fatal, unlike the checks below: after a wrong exit status the texts would only add noise, so
  // the screen output is shown and the case ends.
  ASSERT_EQ(r.status, c.status) << r.output;
  const std::string log = read_file(dir + "/ZEB_DIAG.txt");
  // On one processor the cards' two threads are one (the cap is warned of):
  // no team is then smaller than the threads asked, and no line says so.
  const bool one_processor = omp_get_num_procs() < 2;
  // Must match the spacing used in cases() exactly, or the cut below does not find the line.
  const std::string asked = "       Threads Asked:";
  // Taken by value because the text may be cut below.
  for (std::string text : c.both) {
    if (one_processor && text.find(asked) != std::string::npos) {
      // Cuts from the threads-asked line to the end of the entry, so that line must come last in
      // its entry. ImplicitTeam keeps its first two lines; the entry in ExplicitSummary that holds
      // nothing else becomes empty.
      text.erase(text.find(asked));
      EXPECT_EQ(log.find(asked), std::string::npos) << log;
      // An empty text is found in every string, so searching for it would prove nothing.
      if (text.empty()) continue;
    }
    EXPECT_NE(r.output.find(text), std::string::npos) << "screen lacks:\n" << text << "\n" << r.output;
    EXPECT_NE(log.find(text), std::string::npos) << "log lacks:\n" << text << "\n" << log;
  }
  // Only the absence checks read the stripped texts: ExplicitSummary forbids the word WARNING,
  // which the thread cap's own warning would otherwise trip on a one-processor machine.
  const std::string screen_told = zeb::test::without_thread_cap(r.output), log_told = zeb::test::without_thread_cap(log);
  for (const auto& text : c.neither) {
    EXPECT_EQ(screen_told.find(text), std::string::npos) << "screen shows: " << text;
    EXPECT_EQ(log_told.find(text), std::string::npos) << "log shows: " << text;
  }
  if (!c.counted.empty()) {
    const int screen = count_of(r.output, c.counted), logged = count_of(log, c.counted);
    // Needed beside the equality: 0 on the screen and 0 in the log would agree although the table
    // was never written.
    EXPECT_GT(screen, 0) << c.counted;
    EXPECT_EQ(logged, screen) << c.counted << ": " << screen << " on the screen, " << logged << " in the log";
    std::printf("%s: %d tables on the screen, %d in the log\n", c.name, screen, logged);
  }
  if (!c.screen_only.empty()) {
    EXPECT_NE(r.output.find(c.screen_only), std::string::npos) << r.output;
  }
}

// The lambda names each test after its row, as in Examples/RunLog.SaysWhatTheRunDoes/MeshTeam, so
// one case can be picked with a filter; the default would be a bare index that shifts when rows
// are added.
INSTANTIATE_TEST_SUITE_P(Examples, RunLog, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
