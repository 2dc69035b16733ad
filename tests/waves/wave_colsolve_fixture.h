// Column systems for the solver tests: a system of nr rows by nk bins with
// every slot empty, one equation at a time, and a call of any of the
// solvers that captures its screen lines.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/model.h"
#include "waves/wave_colsolve.h"

namespace zeb::coltest {

enum class Solver { gsr1, gsr4, gsr_inline, gsm, adi };

inline const char* solver_name(Solver s) {
  switch (s) {
    case Solver::gsr1: return "GSR at 1 thread";
    case Solver::gsr4: return "GSR at 4 threads";
    case Solver::gsr_inline: return "GSR_INLINE";
    case Solver::gsm: return "GSM";
    case Solver::adi: return "ADI";
  }
  return "";
}

constexpr float kUntouched = -99.0f;  // ecol before a solve

struct Column {
  std::unique_ptr<Model> m = std::make_unique<Model>();
  ColumnSystem cs;
  ColumnSolveSettings set;
  Array<float, 2> ecol;
  int nk = 0;

  ColumnLimits lim;

  // A grid of nrows rows and nk bins; the systems solved use rows js..je,
  // with the model's limits (the named solvers) or others.
  Column(int nrows, int nbins, ColumnLimits limits = column_limits()) : nk(nbins), lim(limits) {
    column_system_allocate(*m, cs, nrows, nbins);
    set.idir1 = 1;
    set.ndw = nbins;
    ecol.allocate(nrows, nbins);
    ecol.fill(kUntouched);
  }
  // Equation n: diagonal d, right-hand side b, slot 1 naming n, no coupling.
  void plain(int n, float d, float b) {
    for (int q = 1; q <= 5; ++q) cs.amat(q, n) = 0.0f, cs.jcol(q, n) = 0;
    cs.amat(1, n) = d;
    cs.jcol(1, n) = n;
    cs.bvec(n) = b;
  }
  void couple(int n, int q, float a, int j) {
    cs.amat(q, n) = a;
    cs.jcol(q, n) = j;
  }
};

struct Outcome {
  int ierr = 0;
  std::string screen;
};

// Solves rows js..je (neq = rows times bins) with the given solver.
inline Outcome solve(Column& c, Solver s, int js, int je, int ic = 7) {
  Outcome o;
  const int neq = (je - js + 1) * c.nk;
  ColumnSolveSettings set = c.set;
  set.nthreads = s == Solver::gsr4 ? 4 : 1;
  testing::internal::CaptureStdout();
  const ColumnLimits model = column_limits();
  if (c.lim.tol != model.tol || c.lim.maxsweep != model.maxsweep || c.lim.maxiter != model.maxiter) {
    const ColumnMethod method = s == Solver::gsm ? ColumnMethod::gsm : s == Solver::adi ? ColumnMethod::adi : ColumnMethod::gsr;
    const WaveCopy copy = s == Solver::gsr_inline ? WaveCopy::inline_copy : WaveCopy::standalone;
    column_solve(method, copy, c.lim, c.cs, set, c.ecol, ic, js, je, neq, o.ierr);
    o.screen = testing::internal::GetCapturedStdout();
    return o;
  }
  switch (s) {
    case Solver::gsr1:
    case Solver::gsr4: GSR(c.cs, set, c.ecol, ic, js, je, neq, o.ierr); break;
    case Solver::gsr_inline: GSR_INLINE(c.cs, set, c.ecol, ic, js, je, neq, o.ierr); break;
    case Solver::gsm: GSM(c.cs, set, c.ecol, ic, js, je, neq, o.ierr); break;
    case Solver::adi: ADI(c.cs, set, c.ecol, ic, js, je, neq, o.ierr); break;
  }
  o.screen = testing::internal::GetCapturedStdout();
  return o;
}

}  // namespace zeb::coltest
