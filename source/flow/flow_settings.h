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

// The lines of the "Hydrodynamics" block of the settings summary, as
// FLOW_PRINT writes them.
std::vector<std::string> flow_summary_lines(const Model& m);

}  // namespace zeb
