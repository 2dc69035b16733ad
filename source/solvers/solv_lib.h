// The linear-solve entry and the solvers behind it.
//
// SOLVE forms the diagonal ap(i) = sum_k acoef(k,i) - sp(i), relaxes with the
// factor of the variable slot, computes the normalised residuals, and hands
// (acoef, ap, su, phi) to the solver of the run's solver index.  Every solver
// improves phi(1..ncells) in place; dummy cells are fixed boundary values,
// read as neighbours and never written.  Solvers are called from the control
// thread, outside any parallel region.
#pragma once

#include "core/array.h"

namespace zeb {

struct Model;

using FaceCoef = Array<float, 2>;  // (nmaxfaces, ncellsD) neighbour coefficients
using CellField = Array<float>;    // (ncellsD) cell values

// ---- Entry and settings
void SOLV_DEFAULT(Model& m);
void SOLV_INIT(Model& m);
void SOLVE(Model& m, const FaceCoef& acoef, CellField& su, const CellField& sp, CellField& rs, CellField& phi,
           int ivar);

// ---- Gauss-Seidel family
void GAUSS_SEIDEL(Model& m, int maxit, const FaceCoef& acoef, const CellField& ap, const CellField& su,
                  CellField& phi);
void SOLV_SGS(Model& m, int maxit, const FaceCoef& acoef, const CellField& ap, const CellField& su, CellField& phi);
void SOLV_GS(Model& m, int maxit, const FaceCoef& acoef, const CellField& ap, const CellField& su, CellField& phi);
void SOLV_SSORAC(Model& m, int maxit, const FaceCoef& acoef, const CellField& ap, const CellField& su,
                 CellField& phi);
void GAUSS_SEIDEL_SOR(Model& m, int maxit, float omega, const FaceCoef& acoef, const CellField& ap,
                      const CellField& su, CellField& phi);
void SOLV_SSOR(Model& m, int maxit, float omega, const FaceCoef& acoef, const CellField& ap, const CellField& su,
               CellField& phi);
void SOLV_SOR(Model& m, int maxit, float omega, const FaceCoef& acoef, const CellField& ap, const CellField& su,
              CellField& phi);

// ---- Strongly implicit procedure and incomplete Cholesky (simple four-face grids)
void SIP5(Model& m, int maxit, const FaceCoef& acoef, const CellField& ap, const CellField& su, CellField& phi);
void ICCG5(Model& m, int maxit, const FaceCoef& acoef, const CellField& ap, const CellField& su, CellField& phi);
void ICCGSTAB5(Model& m, int maxit, const FaceCoef& acoef, const CellField& ap, const CellField& su,
               CellField& phi);

// ---- Krylov solvers on the stored matrix
void PGMRES(Model& m, int maxit, const FaceCoef& acoef, const CellField& ap, const CellField& su, CellField& phi);
void PBICGSTAB(Model& m, int maxit, const FaceCoef& acoef, const CellField& ap, const CellField& su,
               CellField& phi);
// Builds the sparsity pattern of the stored matrix (after SOLV_INIT allocates it).
void INDEXM(Model& m);

}  // namespace zeb
