// Linear-solver settings, the iteration state of the implicit step and the
// stored matrix of the Krylov solvers.
//
// Every implicit equation is assembled, for each active cell i, as
//   ap(i)*phi(i) = sum_k acoef(k,i)*phi(cell2cell(k,i)) + su(i)
// and solved through SOLVE with the solver the cards choose.
#pragma once

#include <array>
#include <string>

#include "core/array.h"

namespace zeb {

// One solver-setting record (written only by SOLV_BLOCK; nothing reads it).
struct SOLVREC_TYPE {
  int isolver = 0;       // solver index
  float sorconst = 0.0f;  // SOR constant
  int maxit = 0;         // iteration count
  int maxitcopy = 0;     // copy of the iteration count
  float relax = 0.0f;    // relaxation factor
};

struct SOLV_DEF {
  // 0 failed, 1 continue, 2 converged, 3 recompute with a smaller step
  int solvstat = 0;

  // ---- Incomplete LU factorisation parameters
  int ilufill = 8;         // fill limit
  float iludrop = 0.001f;  // drop tolerance
  float ilupivot = 0.5f;   // pivoting tolerance

  std::array<SOLVREC_TYPE, 5> solvrec{};

  // Diagonal ap of the system being solved (ncells values), formed by SOLVE
  // and handed to the solver; kept between solves so no solve allocates.
  Array<float> ap;

  // Solver names, indexed by the run-wide solver index isolver.
  static constexpr std::array<const char*, 9> solvnames = {
      "ADI", "GAUSS-SEIDEL", "GAUSS-SEIDEL-SOR", "BICGSTAB", "GMRES", "HYBRID", "SIP", "ICCG", "ICCGSTAB"};

  // ---- Compressed-sparse-row storage and incomplete LU factors
  // (allocated by SOLV_INIT for the Krylov solvers only).

  // ---- Work vectors of the structured solvers (SIP5, ICCG5, ICCGSTAB5):
  // seven vectors of ncellsD values, sized at the first solve on a grid and
  // kept for the run, so that no solve allocates.
  std::array<Array<float>, 7> swork;
};

}  // namespace zeb
