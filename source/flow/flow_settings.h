// Helpers of the hydrodynamic set-up and summary.
#pragma once

#include <string>
#include <vector>

namespace zeb {

struct Model;

// The default number of outer iterations of the flow step for a solver index
// and a number of active cells: ncells/5000 + 30 for the Gauss-Seidel family
// (and ADI), ncells/10000 + 20 for the Krylov and incomplete-factorisation
// solvers; 0 for an index outside 0..8.
int flow_default_maxiter(int isolver, int ncells);

// The team the run's flow steps take, as the time loops choose it
// (core/omp_grain.h): the implicit loop takes grid_team of the threads asked
// (NUM_THREADS) and each step at most the processors other programs leave
// free (varies: the team may be smaller on a step); the explicit loop takes
// explicit_team.  processors: what omp_get_num_procs gives the run.
struct StepTeam {
  int processors = 1;
  int asked = 1;
  int team = 1;
  bool varies = false;
};
StepTeam step_team(const Model& m);

// The lines of the "Hydrodynamics" block of the settings summary, as
// FLOW_PRINT writes them.
std::vector<std::string> flow_summary_lines(const Model& m);

}  // namespace zeb
