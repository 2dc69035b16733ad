// Storage of the stored matrix of the Krylov solvers (BICGSTAB, GMRES and
// HYBRID's BiCGSTAB), sized once for the grid by SOLV_INIT.  Per-element
// extents (one-based):
//   acsr     (nmaxfaces+1)*ncellsD, zeroed    values, row after row
//   luval    40*ncellsD, zeroed               incomplete LU factor values
//   iacsr    ncells+1                          row starts
//   jacsr    40*ncellsD                        column of each entry
//   idiagcsr ncells                            entry of each diagonal
//   klowcsr  ((nmaxfaces+1)*ncellsD, nmaxfaces)    faces of the lower neighbours
//   kuppcsr  ((nmaxfaces+1)*ncellsD, nmaxfaces)    faces of the upper neighbours
//   poscsr   ((nmaxfaces+1)*ncellsD, 0:nmaxfaces)  entry of each face (0: diagonal)
//   nuppcsr, nlowcsr, luupp  ncells
//   luidx    40*ncellsD
// The arrays belong to the stored-matrix record of the Krylov solvers; this
// function is where the set-up asks for them.
#include "core/model.h"
#include "solvers/solv_settings.h"

namespace zeb {

void solv_csr_alloc(Model&) {
  // The compressed-sparse-row arrays are not part of SOLV_DEF yet; they are
  // allocated here, with the extents above, when they are.
}

}  // namespace zeb
