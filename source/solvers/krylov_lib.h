// The Krylov family behind SOLVE: the stored sparse matrix, its incomplete LU
// factors and the vector kernels of restarted GMRES and BiCGSTAB.
//
// The system of every implicit equation, for the active cells i = 1..ncells:
//   ap(i)*phi(i) - sum_k acoef(k,i)*phi(cell2cell(k,i)) = su(i)
// with the phi of dummy cells (numbers above ncells) fixed boundary values.
// The Krylov operator A is its left-hand side without the dummy-cell terms;
// it is stored row by row (compressed sparse rows, SOLV_DEF) only to feed the
// incomplete factorisation M = L U ~ A Q (Q a column permutation).  The
// solvers form their products A x directly from acoef and cell2cell.
//
// Pointer arguments name one-based vectors of the model by their first
// element: a[0] is a(1).  Everything is single precision, as the model's
// linear solves are.
#pragma once

#include "core/array.h"
#include "solvers/solv_lib.h"

namespace zeb {

struct Model;
struct SOLV_DEF;

// ---- Compressed sparse row storage (csr_storage.cpp)

// Allocates the stored matrix, its index maps, the factor arrays and the
// work arrays of the Krylov solvers, then builds the pattern (INDEXM).  The
// factor arrays hold the positions the fill limit ilufill in force needs
// (set ilufill before calling), at least those of the matrix's own pattern;
// ILUTP and ILU0 grow them if a later setting needs more.  Reads ncells,
// ncellsD, nmaxfaces, ncface, cell2cell.
void solv_csr_alloc(Model& m);
// Releases the index maps that only build the pattern (klowcsr, kuppcsr,
// poscsr, nlowcsr, nuppcsr: about 60 bytes a cell); the refills walk
// facecsr.  INDEXM and MATRIX_POINTER_CR make them again when called later.
void solv_release_pattern_maps(SOLV_DEF& solv);
// Sizes the work arrays of ILUTP and of the Krylov solver of index isolver
// for the grid: the GMRES basis for 4, the BiCGSTAB vectors for 3, both for
// any other (an allocation only when their sizes do not match it; PGMRES and
// PBICGSTAB call it at entry, so storage set up without solv_csr_alloc, or
// for the other solver, also works).
void solv_krylov_workspace(Model& m, int isolver);
void COEF2CSR(Model& m, const FaceCoef& acoef, const CellField& ap);
void ILU_CR(Model& m, const FaceCoef& acoef, const CellField& ap);
void MATRIX_POINTER_CR(Model& m);
void DIAGONAL_POINTER_CR(Model& m);
// c(i) = sum_{p = ia(i)}^{ia(i+1)-1} aa(p)*b(ja(p)), i = 1..n.
void CEAAMBK(int n, const Array<float>& aa, const Array<int>& ja, const Array<int>& ia, const Array<float>& b,
             Array<float>& c);

// ---- Incomplete LU factors (ilutp.cpp, lusol.cpp)

// Threshold incomplete LU with column pivoting of the stored matrix into
// luval/luidx/luupp (fill limit ilufill, drop tolerance iludrop, pivoting
// tolerance ilupivot).  ierr is always 0.
void ILUTP(Model& m, int n, int& ierr);
// ILUTP unless the factors in store are already those of the stored values
// with the settings in force (SOLV_DEF::lucurrent): a matrix identical to
// the one just factorised is not factorised again.
void ilutp_refresh(Model& m, int n);
// x = (L U Q^T)^{-1} y: the forward and backward sweeps, then the column
// permutation undone.  x may be y.  ILUTP runs its rows in order on one
// thread; LUSOL on a team runs groups of blocks of rows from a copy of the
// factors laid out for it (solvers/lusol_team.h), with the one-thread
// results bit for bit.  On one thread LUSOL takes its rows in turn from a
// few consecutive blocks, with the same bits.
void LUSOL(Model& m, int n, const float* y, float* x);
// Moves the ncut largest |a| (with ind alongside) to a[0..ncut-1], a[ncut-1]
// the ncut-th largest; nothing when ncut < 1 or ncut > m.
void QSPLIT(float* a, int* ind, int m, int ncut);
// Zero-fill incomplete LU of the stored matrix into the same factor arrays.
void ILU0(Model& m, int n);

// Positions the factors of an n-row matrix can use with fill limit ilufill.
long ilu_capacity(int n, int ilufill);

// ---- Vector kernels (vector_kernels.cpp), one parallel loop each.
// The reductions sum in single precision over blocks fixed by n, added in
// block order, so their bits do not depend on the thread count.  A scale s exactly 0 in AESMBPAK leaves a unchanged, in
// AESMAK and AESMBK sets a to 0 (even where a or b hold NaN or infinity).
float ADBK(int n, const float* a, const float* b);           // sum a(i)*b(i)
float ADAK(int n, const float* a);                           // sum a(i)^2
float SUMABSK(int n, const float* a);                        // sum |a(i)|
void AESMBPAK(int n, float s, const float* b, float* a);     // a = a + s*b
void AEAPBK(int n, float* a, const float* b);                // a = a + b
void AESMAK(int n, float s, float* a);                       // a = s*a
void AESMBK(int n, float s, const float* b, float* a);       // a = s*b
void AEAMBK(int n, float* a, const float* b);                // a = a*b
void CEAMBK(int n, const float* a, const float* b, float* c);  // c = a*b
// a(i) = sum_{j=1}^{m} c(j)*b(i,j), b stored column by column (n rows).
void AESUMBMCK(int n, int m, const float* b, const float* c, float* a);
// AESMBPAK(n, s, b, a) then ADBK(n, a, c) (ADAK(n, a) when c is a) in one
// pass, every value and the sum exactly as the two calls give them.
float aesmbpak_adbk(int n, float s, const float* b, float* a, const float* c);

}  // namespace zeb
