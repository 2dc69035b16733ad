// Solver settings around the SOLVE entry: the choice of solver and iteration
// count for one solve, the grid fall-back and storage sizing of the set-up,
// the default inner iteration counts, the solver block reader and the lines
// of the hydrodynamic summary.
//
// Variable slots (ivar) index relax, maxitvar, maxitset and rsnorm:
//   1 pressure correction, 2 U, 3 V, 4 sediment, 5 salinity and temperature.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/array.h"

namespace zeb {

struct Model;
struct CardStream;
struct SOLVREC_TYPE;

// The solver routines SOLVE can hand a system to.
enum class SolverKind {
  none,              // index 0 (ADI) and any index outside 0..8: phi is left as it is
  gauss_seidel,      // GAUSS_SEIDEL
  sgs,               // SOLV_SGS
  ssor,              // SOLV_SSOR (takes omega)
  gauss_seidel_sor,  // GAUSS_SEIDEL_SOR (takes omega)
  bicgstab,          // PBICGSTAB
  gmres,             // PGMRES
  sip,               // SIP5
  iccg,              // ICCG5
  iccgstab,          // ICCGSTAB5
};
const char* solver_kind_name(SolverKind kind);

struct SolverChoice {
  SolverKind kind = SolverKind::none;
  int maxit = 0;       // maximum iteration count handed to the solver
  float omega = 0.0f;  // over-relaxation constant (SOR kinds only, else 0)
};

// The solver and iteration count of one solve of slot ivar, by the run's
// solver index, with rsnorm(ivar) already holding the residual of this solve.
// Under HYBRID (index 5) a Gauss-Seidel solve raises the working counts
// maxitvar from the base counts maxitset (slots 1-3 to four times their
// base, slots 4 and 5 to three times the base of slots 2 and 3), takes its
// count from them, and puts slots 1-3 back to their base; slots 4 and 5 keep
// the raised counts.
SolverChoice solv_choose(Model& m, int ivar);

// Index 0..8 of the solver named exactly `name` (trailing blanks ignored),
// or -1 when no solver has that name.
int solv_index_of_name(std::string_view name);

// SIP and the incomplete-Cholesky solvers (indices 6, 7, 8) read four faces
// of every cell in the order north, east, south, west: on a grid that is not
// made only of simple cells (a mesh, a telescoping grid with refinement) they
// give way to GMRES (4), with a warning in the log.  Run by SOLV_INIT before
// it sizes any storage.
void solv_grid_fallback(Model& m);

// Allocates the compressed-sparse-row arrays of the Krylov solvers for the
// grid (sizes by ncells, ncellsD and nmaxfaces).  Called by SOLV_INIT.
void solv_csr_alloc(Model& m);

// The inner iteration counts of the hydrodynamic set-up: every slot whose
// base count maxitset is 0 (no card) takes the default of the solver index in
// force; the counts in force become the base counts; rsnorm is reset to 0.
void solv_default_iterations(Model& m);
// The default count of slot ivar (1..5) for solver index isolver; 0 for an
// index outside 0..8.
int solv_default_maxit(int isolver, int ivar);

// Reads a block of solver cards (MATRIX_SOLVER, RELAXATION, SOR_CONSTANT,
// ITERATIONS, up to SOLVER_END or END, at most 10 lines) into one record.
void SOLV_BLOCK(Model& m, CardStream& cs, SOLVREC_TYPE& rec);

// The solver lines of the hydrodynamic summary ("    Matrix Solver:" and
// the SOR constant and iteration counts that go with it).
std::vector<std::string> solv_summary_lines(const Model& m);

}  // namespace zeb
