// ADI solve of the column system: the variables as a grid of rows js..je by
// bins idir1..ndw, with a halo of one row and one bin on every side.  Each
// iteration makes two phases of direct tridiagonal solves (forward
// elimination, back substitution), with a_q = -amat(q,n), d = amat(1,n):
//
//   phase 1, each row j in turn, along its bins k:
//     d X(j,k) - a4 X(j,k-1) - a5 X(j,k+1) = a2 X(j-1,k) + a3 X(j+1,k) + r
//     (row j-1 as this phase left it, row j+1 from the previous iteration)
//   phase 2, each bin k in turn, along its rows j:
//     d X(j,k) - a2 X(j-1,k) - a3 X(j+1,k) = a4 X(j,k-1) + a5 X(j,k+1) + r
//
// Halo bins stay 0.  A halo row holds 0 unless a reflection coupling (slot 2
// of the first row, slot 3 of the last row) names a variable, whose current
// value it then takes.  Every pivot carries 1e-10, so a zero diagonal is not
// passed over; values beyond 5000 in magnitude after a phase-2 line are cut
// to 0.  err = max |(X - XO) / (XO + 1e-20)| over the iteration (XO its start
// values); the solve stops at err < tol.  One thread; everything in single
// precision, summed in the order written.
#include <cmath>

#include "waves/wave_colsolve.h"

namespace zeb {

namespace {

constexpr float kStartDiag = 1e-4f;  // a start value needs a diagonal above this (signed)
constexpr float kStartMin = 1e-20f;  // some start value must exceed this to iterate
constexpr float kPivotShift = 1e-10f;
constexpr float kRelShift = 1e-20f;
constexpr float kCut = 5000.0f;

}  // namespace

void column_solve_adi(const ColumnLimits& lim, ColumnSystem& cs, const ColumnSolveSettings& s,
                      Array<float, 2>& ecol, int ic, int js, int je, int& ierr) {
  const int nk = s.ndw - s.idir1 + 1, nr = je - js + 1, nvar = nr * nk;
  const int ld = nk + 2;  // bins 0..nk+1 of a row of the grid, rows 0..nr+1
  float* X = cs.adix.data();
  float* XO = cs.adixo.data();
  float* P = cs.adip.data();
  float* Q = cs.adiq.data();
  int* l2 = cs.adil2.data();
  int* l3 = cs.adil3.data();
  auto at = [ld](int kk, int jj) { return kk + ld * jj; };
  // Grid position of variable m (1-based numbering of the system).
  auto var = [&](int m) { return at((m - 1) % nk + 1, (m - 1) / nk + 1); };
  auto none = [nvar](int m) { return m <= 0 || m > nvar; };
  auto eq = [nk](int kk, int jj) { return (jj - 1) * nk + kk; };
  const float* amat = cs.amat.data();  // amat(q, n) at amat[q - 1 + 5 (n - 1)]
  auto coef = [amat](int q, int n) { return amat[q - 1 + 5 * (n - 1)]; };

  cs.nsweep = 0;
  for (int p = 0; p < ld * (nr + 2); ++p) X[p] = 0.0f;
  bool any = false;
  for (int jj = 1; jj <= nr; ++jj) {
    for (int kk = 1; kk <= nk; ++kk) {
      const int n = eq(kk, jj);
      const float d = coef(1, n);
      const float x = d > kStartDiag ? cs.bvec(n) / d : 0.0f;
      X[at(kk, jj)] = x;
      if (x > kStartMin) any = true;
    }
  }
  for (int kk = 1; kk <= nk; ++kk) {
    l2[kk] = cs.jcol(2, eq(kk, 1));
    l3[kk] = cs.jcol(3, eq(kk, nr));
  }

  if (any) {
    float err = 0.0f;
    int iter = 0;
    bool converged = false;
    while (iter < lim.maxiter && !converged) {
      cs.nsweep = ++iter;
      err = 0.0f;
      // Phase 1: lines along the bins, rows in increasing order.
      for (int jj = 1; jj <= nr; ++jj) {
        P[0] = 0.0f;
        Q[0] = 0.0f;
        for (int kk = 1; kk <= nk; ++kk) {
          const int n = eq(kk, jj);
          XO[at(kk, jj)] = X[at(kk, jj)];
          if (jj == 1 && !none(l2[kk])) X[at(kk, 0)] = X[var(l2[kk])];
          if (jj == nr && !none(l3[kk])) X[at(kk, nr + 1)] = X[var(l3[kk])];
          const float d = coef(1, n), a2 = -coef(2, n), a3 = -coef(3, n), a4 = -coef(4, n), a5 = -coef(5, n);
          const float r = cs.bvec(n);
          const float den = 1.0f / ((d - P[kk - 1] * a4) + kPivotShift);
          P[kk] = a5 * den;
          Q[kk] = (a2 * X[at(kk, jj - 1)] + a3 * X[at(kk, jj + 1)] + r + a4 * Q[kk - 1]) * den;
        }
        for (int kk = nk; kk >= 1; --kk) X[at(kk, jj)] = P[kk] * X[at(kk + 1, jj)] + Q[kk];
      }
      // Phase 2: lines along the rows, bins in increasing order.
      P[0] = 0.0f;
      for (int kk = 1; kk <= nk; ++kk) {
        Q[0] = none(l2[kk]) ? 0.0f : X[var(l2[kk])];
        for (int jj = 1; jj <= nr; ++jj) {
          const int n = eq(kk, jj);
          const float d = coef(1, n), a2 = -coef(2, n), a3 = -coef(3, n), a4 = -coef(4, n), a5 = -coef(5, n);
          const float r = cs.bvec(n);
          const float den = 1.0f / ((d - P[jj - 1] * a2) + kPivotShift);
          Q[jj] = (a4 * X[at(kk - 1, jj)] + a5 * X[at(kk + 1, jj)] + r + a2 * Q[jj - 1]) * den;
          P[jj] = a3 * den;
        }
        if (!none(l3[kk])) X[at(kk, nr + 1)] = X[var(l3[kk])];
        for (int jj = nr; jj >= 1; --jj) {
          float x = P[jj] * X[at(kk, jj + 1)] + Q[jj];
          if (std::fabs(x) > kCut) x = 0.0f;
          X[at(kk, jj)] = x;
          const float xo = XO[at(kk, jj)];
          const float rel = std::fabs((x - xo) / (xo + kRelShift));
          if (rel > err) err = rel;
        }
      }
      converged = err < lim.tol;
    }
    if (!converged) {
      ierr = 2;
      column_fail_line(cs, "ADI TYPE 2", ic, iter, err);
      return;
    }
  }
  for (int kk = 1; kk <= nk; ++kk) {
    for (int jj = 1; jj <= nr; ++jj) {
      float& x = X[at(kk, jj)];
      if (x > kCut) x = 0.0f;
      ecol(js + jj - 1, s.idir1 + kk - 1) = x;
    }
  }
}

}  // namespace zeb
