// The matrix solver chosen on the cards, as the bundled examples run with it:
// the solver in force and its iteration counts appear in the hydrodynamic
// summary, and the four-face solvers give way to GMRES on grids that are not
// made of simple cells, with a warning in the log.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_program.h"

using zeb::test::find_line;
using zeb::test::fresh_dir;
using zeb::test::read_file;
using zeb::test::read_lines;
using zeb::test::run_zeb2d;
using zeb::test::write_file;

namespace fs = std::filesystem;

TEST(SolverChoiceCase, SummaryShowsTheSolverInForce) {
  struct Case {
    const char* folder;
    const char* card_file;
    const char* extra_cards;  // put before END_PARAMETERS
    const char* solver;       // in force
    const char* pressure_iterations;
    bool warned;
  };
  const Case cases[] = {
      {"basin", "basin.zbcards", "", "GMRES", "20", false},
      {"basin", "basin.zbcards", "MATRIX_SOLVER SIP\n", "SIP", "30", false},
      {"basin", "basin.zbcards", "SOLVER_TYPE GAUSS-SEIDEL-SOR\nPRESSURE_ITERATIONS 55\n", "GAUSS-SEIDEL-SOR", "55",
       false},
      {"harbour_tel", "harbour.zbcards", "MATRIX_SOLVER ICCG\n", "GMRES", "20", true},
      {"lagoon_mesh", "lagoon.zbcards", "MATRIX_SOLVER ICCGSTAB\n", "GMRES", "20", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " " + c.extra_cards);
    std::string dir = fresh_dir(c.folder);
    zeb::test::copy_example_inputs(c.folder, dir);
    std::string cards = read_file(dir + "/" + c.card_file);
    const auto end = cards.find("END_PARAMETERS");
    ASSERT_NE(end, std::string::npos);
    cards.insert(end, c.extra_cards);
    write_file(dir + "/" + c.card_file, cards);

    auto r = run_zeb2d(dir, {c.card_file}, "", true);
    ASSERT_EQ(r.status, 0) << r.output;
    auto log = read_lines(dir + "/ZEB_DIAG.txt");
    const int solver = find_line(log, "    Matrix Solver:");
    ASSERT_NE(solver, -1);
    EXPECT_EQ(log[static_cast<std::size_t>(solver)].substr(39), c.solver);
    const int iters = find_line(log, "    Pressure Iterations:", solver);
    ASSERT_NE(iters, -1);
    EXPECT_EQ(log[static_cast<std::size_t>(iters)].substr(39), c.pressure_iterations);
    const int warning = find_line(log, " WARNING: Matrix solver ");
    EXPECT_EQ(warning != -1, c.warned);
    if (c.warned) {
      EXPECT_LT(warning, solver);  // settled at set-up, before the summary
    }
    EXPECT_NE(find_line(log, "END OF SIMULATION"), -1);
  }
}
