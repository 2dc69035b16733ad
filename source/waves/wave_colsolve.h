// The linear system of one grid column of the wave model and its solvers.
//
// For one frequency and the rows js..je of column ic, the unknowns are the
// spectral densities E(j, k) of every row j and direction bin k
// (idir1 <= k <= ndw, nk bins).  Variable n = (j - js) nk + (k - idir1) + 1
// (bins of a row consecutive, rows one after the other), neq = (je-js+1) nk.
// Equation n has five coefficient slots:
//
//   amat(1,n) x(n) + sum_{q=2..5} amat(q,n) x(jcol(q,n)) = bvec(n)
//
// slot 2: same bin, row j-1; slot 3: same bin, row j+1; slot 4: bin k-1 of
// the same row; slot 5: bin k+1.  A reflection coupling may take slot 2 of
// the first row or slot 3 of the last row and name any variable.  A slot
// whose jcol is <= 0 or > neq couples nothing; jcol(1,n) must be n.
//
// Three solvers, all in single precision (their thresholds make the result
// discontinuous, so the precision is part of the answer):
//   GSR  Gauss-Seidel relaxation, each sweep split into static blocks over
//        the wave model's threads, one parallel region per solve;
//   GSM  the same relaxation on the calling thread, equations in order;
//   ADI  alternating tridiagonal line solves along the bins of each row and
//        along the rows of each bin.
// Every solve stops at a largest relative change of a sweep of 1e-6, within
// 10000 sweeps (5000 ADI iterations), whatever the grid.  (A tolerance of
// 1e-3 leaves the relaxation short of the answer where the waves cross the
// rows against the sweep: the rows take the energy from their up-wave
// neighbours one sweep late, each column keeps a deficit, and it grows
// with the number of columns and rows, so with a finer or turned grid.)
//
// Status ierr (set to 0 by the caller): 1 when an equation's slot 1 does not
// name its own variable (GSR, GSM), 2 when the limit is reached unconverged.
// On success ecol(j,k) = x(n) for the rows and bins solved, a value above
// 5000 stored as 0; nothing else of ecol changes, and nothing at all on
// failure.  Failures are reported by one screen line ("GSR TYPE 1:" ic,
// "GSR TYPE 2:" ic count err; "GSM ..." likewise; "ADI TYPE 2" ic
// iterations err); the inline copy's GSR_INLINE is silent.
//
// GSR at one thread is exactly the serial sweep in increasing order (the
// same bits as GSM on any system both solve within the limit).  At several
// threads each thread reads the values of its neighbours' blocks as they
// stand, old or new, so the converged answer may differ in its last digits
// from run to run and with the thread count.
#pragma once

#include <string>
#include <vector>

#include "core/array.h"
#include "waves/wave_sim_file.h"

namespace zeb {

struct Model;

inline constexpr int kColumnMaxRows = 2499;  // rows of the largest wave grid
inline constexpr int kColumnMaxBins = 50;    // direction bins at most

// The column system, sized once at run start from the rows of the wave grid
// and the number of direction bins; the coefficient routine fills amat, jcol
// and bvec, the solvers read them.
struct ColumnSystem {
  Array<float, 2> amat;  // (5, neqmax) coefficients, slot 1 the diagonal
  Array<int, 2> jcol;    // (5, neqmax) variable coupled by each slot
  Array<float> bvec;     // (neqmax) right-hand side
  Array<float> xsol;     // (neqmax) current values of a GSR or GSM solve
  int nrowmax = 0, nbinmax = 0;

  // Work space of the solvers, sized with the system so that no solve
  // allocates: the ADI grid of values with its halo (current and at the
  // start of an iteration), the elimination coefficients of one line, the
  // reflection couplings of the first and last row, and the per-thread
  // maxima of GSR's sweeps (two sweeps' worth, one cache line per thread).
  std::vector<float> adix, adixo, adip, adiq;
  std::vector<int> adil2, adil3;
  std::vector<float> gsrmax;
  int teammax = 1;
  int nsweep = 0;  // sweeps (ADI: iterations) made by the last solve
  // When set, the failure lines of the solves go to this list instead of
  // the screen: a caller that solves several systems at once prints them
  // afterwards in a fixed order.
  std::vector<std::string>* held = nullptr;
};

// Sizes the system for nrows rows of nbins bins (neqmax = nrows nbins).  A
// grid of more than 2499 rows or 50 bins stops the run.
void column_system_allocate(Model& m, ColumnSystem& cs, int nrows, int nbins);

// What a solve reads of the wave model's settings besides the system.
struct ColumnSolveSettings {
  int idir1 = 1;         // first direction bin
  int ndw = 0;           // last direction bin
  int nthreads = 1;      // threads of the solve (GSR only; the march solves each system on one thread)
};

// Tolerance and limits of a solve.
struct ColumnLimits {
  float tol;      // largest relative change accepted
  int maxsweep;   // sweeps of GSR and GSM
  int maxiter;    // iterations of ADI
};
// Those of every solve of the model: 1e-6, 10000 sweeps, 5000 iterations.
ColumnLimits column_limits();

// The solver chosen by the wave option isolv (0 GSR, 1 ADI, 2 GSM).
enum class ColumnMethod { gsr, gsm, adi };
// The twins of a solver (inline and stand-alone copy, WaveCopy) are one
// code; only GSR's screen lines depend on the copy.

// A solve with the given limits (the named solvers below take those of
// column_limits).  ecol: (rows, bins) with the row index fastest, ecol(j, k).
void column_solve(ColumnMethod method, WaveCopy copy, const ColumnLimits& lim, ColumnSystem& cs,
                  const ColumnSolveSettings& s, Array<float, 2>& ecol, int ic, int js, int je, int neq, int& ierr);
void column_solve_adi(const ColumnLimits& lim, ColumnSystem& cs, const ColumnSolveSettings& s,
                      Array<float, 2>& ecol, int ic, int js, int je, int& ierr);

void GSR(ColumnSystem& cs, const ColumnSolveSettings& s, Array<float, 2>& ecol, int ic, int js, int je, int neq,
         int& ierr);
void GSR_INLINE(ColumnSystem& cs, const ColumnSolveSettings& s, Array<float, 2>& ecol, int ic, int js, int je,
                int neq, int& ierr);
void GSM(ColumnSystem& cs, const ColumnSolveSettings& s, Array<float, 2>& ecol, int ic, int js, int je, int neq,
         int& ierr);
void GSM_INLINE(ColumnSystem& cs, const ColumnSolveSettings& s, Array<float, 2>& ecol, int ic, int js, int je,
                int neq, int& ierr);
// neq is not read.
void ADI(ColumnSystem& cs, const ColumnSolveSettings& s, Array<float, 2>& ecol, int ic, int js, int je, int neq,
         int& ierr);
void ADI_INLINE(ColumnSystem& cs, const ColumnSolveSettings& s, Array<float, 2>& ecol, int ic, int js, int je,
                int neq, int& ierr);

// The failure line of a solver: the text, then the numbers, blank-separated;
// on the screen, or kept in the system's held list.
void column_fail_line(ColumnSystem& cs, const char* text, int ic);
void column_fail_line(ColumnSystem& cs, const char* text, int ic, int count, float err);

}  // namespace zeb
