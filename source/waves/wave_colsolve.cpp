// Gauss-Seidel relaxation of the column system: GSR (static blocks over the
// wave model's threads) and GSM (the calling thread), and what all three
// column solvers share (sizing, limits, failure lines).
//
// Relaxation of equation i, from the values as they stand:
//   c = sum over slots q = 2..5 that count of amat(q,i) x(jcol(q,i)),
//   x(i) = (bvec(i) - c) / amat(1,i)          (no relaxation factor)
// An equation with |amat(1,i)| < 1e-4 is passed over.  A slot counts when
// |amat(q,i)| >= 1e-4, jcol names another variable of the system and that
// variable exceeds 1e-18, so negative or vanishing energies never propagate;
// before a slot is added, a sum grown beyond 100 in magnitude restarts at 0.
// err is the largest |(xnew - xold) / xold| of a sweep over the variables
// with |xold| >= xmax / 1000 (xmax the largest start magnitude); a change
// that is not a number does not raise it.
#include "waves/wave_colsolve.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/omp_grain.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

constexpr float kDiagMin = 1e-4f;     // smallest diagonal (and coupling) magnitude used
constexpr float kCoupleMin = 1e-18f;  // a coupled value at or below this adds nothing
constexpr float kSumReset = 100.0f;   // the coupling sum restarts beyond this magnitude
constexpr float kStartMin = 1e-20f;   // some start value must exceed this for a sweep
constexpr float kStoreCut = 5000.0f;  // larger values are stored as 0
constexpr int kLineFloats = 16;       // one cache line of floats per thread's maximum

// Values of x read and written in place, by 1-based variable number.  GSR's
// threads read the variables of other blocks while their owners write them:
// relaxed 32-bit atomic accesses make that well defined, and each read sees
// the old or the new value.  The value a thread wrote last is kept at hand
// (the coupling to the previous bin reads it at once, not back from memory):
// nobody else writes that variable, so this is the value a load would give.
template <bool Shared>
struct Values {
  float* x;
  int last = 0;
  float lastx = 0.0f;
  float load(int j) const {
    if (j == last) return lastx;
    if constexpr (Shared) return std::atomic_ref<float>(x[j - 1]).load(std::memory_order_relaxed);
    return x[j - 1];
  }
  void store(int j, float v) {
    if constexpr (Shared)
      std::atomic_ref<float>(x[j - 1]).store(v, std::memory_order_relaxed);
    else
      x[j - 1] = v;
    last = j, lastx = v;
  }
};

// One relaxation of equation i (1-based; a and jc point at its slot 1).
// Returns false when the equation is passed over; otherwise gives the old
// and the new value.
template <class V>
inline bool relax(V& x, const float* a, const int* jc, float b, int i, int neq, float& xold,
                  float& xnew) {
  if (std::fabs(a[0]) < kDiagMin) return false;
  float c = 0.0f;
  for (int q = 1; q < 5; ++q) {
    const int j = jc[q];
    if (std::fabs(a[q]) < kDiagMin || j < 1 || j > neq || j == i) continue;
    const float xj = x.load(j);
    if (!(xj > kCoupleMin)) continue;
    if (std::fabs(c) > kSumReset) c = 0.0f;
    c = c + a[q] * xj;
  }
  xnew = (b - c) / a[0];
  xold = x.load(i);
  x.store(i, xnew);
  return true;
}

// The relative change an update counts for: |xold| below thr counts nothing.
inline float change(float xold, float xnew, float thr) {
  return std::fabs(xold) >= thr ? std::fabs((xnew - xold) / xold) : 0.0f;
}

// Start values x = b / amat(1,i) (0 for a tiny diagonal); returns whether any
// exceeds 1e-20 and gives the largest magnitude.
bool start_values(ColumnSystem& cs, int neq, float& xmax) {
  bool any = false;
  xmax = 0.0f;
  for (int i = 1; i <= neq; ++i) {
    const float d = cs.amat(1, i);
    const float x = std::fabs(d) >= kDiagMin ? cs.bvec(i) / d : 0.0f;
    cs.xsol(i) = x;
    if (x > kStartMin) any = true;
    if (std::fabs(x) > xmax) xmax = std::fabs(x);
  }
  return any;
}

// The store on success: rows js..je, bins idir1..ndw in the numbering order.
void store_solution(ColumnSystem& cs, const ColumnSolveSettings& s, Array<float, 2>& ecol, int js, int je) {
  int n = 0;
  for (int j = js; j <= je; ++j) {
    for (int k = s.idir1; k <= s.ndw; ++k) {
      ++n;
      if (cs.xsol(n) > kStoreCut) cs.xsol(n) = 0.0f;
      ecol(j, k) = cs.xsol(n);
    }
  }
}

std::string trimmed(std::string t) {
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// One sweep over the equations lo..hi in increasing order.  Returns the
// largest relative change of the sweep (minus infinity when no equation is
// relaxed); wrong is raised when a relaxed equation's slot 1 names another
// variable.
template <class V>
float sweep(V& x, const float* amat, const int* jcol, const float* bvec, int lo, int hi, int neq, float thr,
            bool& wrong) {
  float mine = -std::numeric_limits<float>::infinity();
  for (int i = lo; i <= hi; ++i) {
    const float* a = amat + 5 * (i - 1);
    const int* jc = jcol + 5 * (i - 1);
    float xold, xnew;
    if (!relax(x, a, jc, bvec[i - 1], i, neq, xold, xnew)) continue;
    if (jc[0] != i) wrong = true;
    const float r = change(xold, xnew, thr);
    if (r > mine) mine = r;
  }
  return mine;
}

// Sweeps of GSR until err <= tol, the limit or a wrong slot 1.  Every thread
// of the team runs its own copy of the loop control on the same data (the
// merged maximum, the shared flag), so the team needs one barrier per sweep.
// Returns the sweeps made; err and type1 as they stand after the last one.
// A system of no more equations than the smallest loop worth a team, or a
// team of one, runs on the calling thread alone: the serial sweep, with
// plain loads and stores.
int gsr_sweeps(ColumnSystem& cs, int neq, int nthreads, float thr, float tol, int limit, float& err, bool& type1) {
  const int team_wanted = std::clamp(nthreads, 1, cs.teammax);
  const bool parallel = team_wanted > 1 && neq > kParallelMinItems;
  const float* amat = cs.amat.data();
  const int* jcol = cs.jcol.data();
  const float* bvec = cs.bvec.data();
  if (!parallel) {
    Values<false> x{cs.xsol.data()};
    int count = 0;
    float e = 100.0f;
    bool wrong = false;
    while (e > tol && count < limit) {
      ++count;
      e = std::max(0.0f, sweep(x, amat, jcol, bvec, 1, neq, neq, thr, wrong));
      if (wrong) break;
    }
    err = e;
    type1 = wrong;
    return count;
  }
  std::atomic<int> wrong_slot{0};
  int sweeps = 0;
  float last = 100.0f;
  float* partial = cs.gsrmax.data();
#pragma omp parallel num_threads(team_wanted)
  {
    const int team = omp_get_num_threads(), t = omp_get_thread_num();
    const int share = neq / team, extra = neq % team;
    const int lo = 1 + t * share + std::min(t, extra);
    const int hi = lo + share - 1 + (t < extra ? 1 : 0);
    Values<true> x{cs.xsol.data()};
    int count = 0;
    float e = 100.0f;
    while (e > tol && count < limit) {
      ++count;
      bool wrong = false;
      const float mine = sweep(x, amat, jcol, bvec, lo, hi, neq, thr, wrong);
      if (wrong) wrong_slot.store(1, std::memory_order_relaxed);
      // Two sweeps' slots: a thread writes the next sweep's maximum while
      // slower ones may still read this one's.
      float* slots = partial + (count & 1) * cs.teammax * kLineFloats;
      slots[t * kLineFloats] = mine;
#pragma omp barrier
      e = 0.0f;
      for (int u = 0; u < team; ++u) e = std::max(e, slots[u * kLineFloats]);
      if (wrong_slot.load(std::memory_order_relaxed) != 0) break;
    }
    if (t == 0) sweeps = count, last = e;
  }
  err = last;
  type1 = wrong_slot.load() != 0;
  return sweeps;
}

void gsr(const ColumnLimits& lim, ColumnSystem& cs, const ColumnSolveSettings& s, Array<float, 2>& ecol, int ic,
         int js, int je, int neq, int& ierr, WaveCopy copy) {
  float xmax = 0.0f;
  cs.nsweep = 0;
  if (start_values(cs, neq, xmax)) {
    float err = 100.0f;
    bool type1 = false;
    const int count = gsr_sweeps(cs, neq, s.nthreads, xmax / 1000.0f, lim.tol, lim.maxsweep, err, type1);
    cs.nsweep = count;
    const bool talk = copy == WaveCopy::standalone;
    if (type1) {
      ierr = 1;
      if (talk) column_fail_line(cs, "GSR TYPE 1:", ic);
      return;
    }
    if (count >= lim.maxsweep) {
      ierr = 2;
      if (talk) column_fail_line(cs, "GSR TYPE 2:", ic, count, err);
      return;
    }
  }
  store_solution(cs, s, ecol, js, je);
}

void gsm(const ColumnLimits& lim, ColumnSystem& cs, const ColumnSolveSettings& s, Array<float, 2>& ecol, int ic,
         int js, int je, int neq, int& ierr) {
  float xmax = 0.0f;
  cs.nsweep = 0;
  if (start_values(cs, neq, xmax)) {
    const float thr = xmax / 1000.0f;
    const double tol = lim.tol;
    Values<false> x{cs.xsol.data()};
    int count = 0;
    double err = 100.0;
    for (;;) {
      cs.nsweep = ++count;
      err = 0.0;
      for (int i = 1; i <= neq; ++i) {
        const float* a = &cs.amat(1, i);
        const int* jc = &cs.jcol(1, i);
        if (std::fabs(a[0]) >= kDiagMin && jc[0] != i) {
          ierr = 1;
          column_fail_line(cs, "GSM TYPE 1:", ic);
          return;
        }
        float xold, xnew;
        if (!relax(x, a, jc, cs.bvec(i), i, neq, xold, xnew)) continue;
        const double r = change(xold, xnew, thr);
        if (r > err) err = r;
      }
      if (count > lim.maxsweep) {
        ierr = 2;
        column_fail_line(cs, "GSM TYPE 2:", ic, count, static_cast<float>(err));
        return;
      }
      if (!(err > tol)) break;
    }
  }
  store_solution(cs, s, ecol, js, je);
}

}  // namespace

void column_system_allocate(Model& m, ColumnSystem& cs, int nrows, int nbins) {
  if (nrows < 1 || nrows > kColumnMaxRows || nbins < 1 || nbins > kColumnMaxBins)
    DIAG_PRINT_ERROR(m, "The wave grid's column system of " + std::to_string(nrows) + " rows and " +
                            std::to_string(nbins) + " direction bins",
                     "  exceeds the largest one the wave model solves: 2499 rows of 50 bins.");
  const int neq = nrows * nbins;
  cs.nrowmax = nrows;
  cs.nbinmax = nbins;
  cs.amat.allocate(5, neq);
  cs.jcol.allocate(5, neq);
  cs.bvec.allocate(neq);
  cs.xsol.allocate(neq);
  const std::size_t grid = static_cast<std::size_t>(nrows + 2) * (nbins + 2);
  cs.adix.assign(grid, 0.0f);
  cs.adixo.assign(grid, 0.0f);
  cs.adip.assign(static_cast<std::size_t>(std::max(nrows, nbins) + 2), 0.0f);
  cs.adiq.assign(cs.adip.size(), 0.0f);
  cs.adil2.assign(static_cast<std::size_t>(nbins + 1), 0);
  cs.adil3.assign(static_cast<std::size_t>(nbins + 1), 0);
  cs.teammax = std::max({1, omp_get_num_procs(), omp_get_max_threads()});
  cs.gsrmax.assign(static_cast<std::size_t>(2 * cs.teammax * kLineFloats), 0.0f);
}

ColumnLimits column_limits() { return {1e-6f, 10000, 5000}; }

namespace {
void fail_line(ColumnSystem& cs, std::string line) {
  if (cs.held != nullptr)
    cs.held->push_back(std::move(line));
  else
    console_line(line);
}
}  // namespace

void column_fail_line(ColumnSystem& cs, const char* text, int ic) { fail_line(cs, trimmed(text + list_directed(ic))); }

void column_fail_line(ColumnSystem& cs, const char* text, int ic, int count, float err) {
  fail_line(cs, trimmed(text + list_directed(ic) + list_directed(count) + list_directed(err)));
}

void column_solve(ColumnMethod method, WaveCopy copy, const ColumnLimits& lim, ColumnSystem& cs,
                  const ColumnSolveSettings& s, Array<float, 2>& ecol, int ic, int js, int je, int neq, int& ierr) {
  switch (method) {
    case ColumnMethod::gsr: gsr(lim, cs, s, ecol, ic, js, je, neq, ierr, copy); break;
    case ColumnMethod::gsm: gsm(lim, cs, s, ecol, ic, js, je, neq, ierr); break;
    case ColumnMethod::adi: column_solve_adi(lim, cs, s, ecol, ic, js, je, ierr); break;
  }
}

#define ZEB_COLUMN_SOLVER(NAME, METHOD, COPY)                                                                    \
  void NAME(ColumnSystem& cs, const ColumnSolveSettings& s, Array<float, 2>& ecol, int ic, int js, int je,      \
            int neq, int& ierr) {                                                                                \
    column_solve(ColumnMethod::METHOD, WaveCopy::COPY, column_limits(), cs, s, ecol, ic, js, je, neq, ierr);   \
  }
ZEB_COLUMN_SOLVER(GSR, gsr, standalone)
ZEB_COLUMN_SOLVER(GSR_INLINE, gsr, inline_copy)
ZEB_COLUMN_SOLVER(GSM, gsm, standalone)
ZEB_COLUMN_SOLVER(GSM_INLINE, gsm, inline_copy)
ZEB_COLUMN_SOLVER(ADI, adi, standalone)
ZEB_COLUMN_SOLVER(ADI_INLINE, adi, inline_copy)
#undef ZEB_COLUMN_SOLVER

}  // namespace zeb
