// SOLVE: the one entry through which every implicit equation is solved.
//
// For each active cell i the caller's assembly gives
//   ap(i)*phi(i) = sum_k acoef(k,i)*phi(cell2cell(k,i)) + su(i),
//   ap(i) = sum_k acoef(k,i) - sp(i).
// With the slot's under-relaxation factor a (implicit relaxation, Patankar):
//   ap(i) <- ap(i)/a,   su(i) <- su(i) + (1 - a)*ap(i)*phi_old(i),
// so a converged solution is unchanged and a < 1 damps the step.  The
// normalised residual of each cell before the solve,
//   rs(i) = iwet(i)*(sum_k acoef(k,i)*phi(nb) + su(i) - ap(i)*phi(i))/ap(i),
// and its root-mean-square rsnorm(ivar) = sqrt(sum rs^2 / ncells) measure how
// far the current iterate is from solving the system; dry cells and cells
// with no diagonal count 0.  Arithmetic is single precision.
//
// A solve fails (solvstat 0) when the solver says so, or when what it returns
// holds a value that is not finite or has diverged: the Euclidean norm of the
// unscaled residual over the same cells,
//   R = sqrt(sum (sum_k acoef(k,i)*phi(nb) + su(i) - ap(i)*phi(i))^2),
// has grown more than tenfold over the solve, the ratio at which SIP5 and
// ICCG5 stop as diverged.  A start below what the Krylov solvers resolve
// (R^2 < 1e-13: GMRES adds 1e-15 to R^2, which distorts its basis and can
// leave R some hundred times larger, still tiny) is not judged.  So a solver
// that diverges, as BiCGSTAB with the incomplete-Cholesky diagonal does on
// convective systems, sends the flow step to its recompute or stop and the
// sediment step to its stop.
#include <omp.h>

#include <cmath>
#include <string>

#include "core/console.h"
#include "core/fixed_sum.h"
#include "core/model.h"
#include "main/subsystems.h"
#include "solvers/krylov_ops.h"
#include "solvers/solv_lib.h"
#include "solvers/solv_settings.h"
#include "utilities/diag_lib.h"
#include "utilities/smoothing.h"
#include "core/omp_grain.h"

namespace zeb {

const char* solver_kind_name(SolverKind kind) {
  switch (kind) {
    case SolverKind::none: return "none";
    case SolverKind::gauss_seidel: return "GAUSS_SEIDEL";
    case SolverKind::sgs: return "SOLV_SGS";
    case SolverKind::ssor: return "SOLV_SSOR";
    case SolverKind::gauss_seidel_sor: return "GAUSS_SEIDEL_SOR";
    case SolverKind::bicgstab: return "PBICGSTAB";
    case SolverKind::gmres: return "PGMRES";
    case SolverKind::sip: return "SIP5";
    case SolverKind::iccg: return "ICCG5";
    case SolverKind::iccgstab: return "ICCGSTAB5";
  }
  return "none";
}

SolverChoice solv_choose(Model& m, int ivar) {
  auto& com = m.com;
  auto& maxitvar = com.maxitvar;  // slot s at [s - 1]
  const auto& maxitset = com.maxitset;
  const int s = ivar - 1;
  const bool pressure = ivar == 1;
  const float rsnorm1 = com.rsnorm[0];
  switch (com.isolver) {
    case 1: return {SolverKind::gauss_seidel, maxitvar[s], 0.0f};
    case 2:
      if (pressure && rsnorm1 < 0.001f) return {SolverKind::ssor, maxitvar[0], com.sorconst};
      return {SolverKind::sgs, maxitvar[s], 0.0f};
    case 3: return {SolverKind::bicgstab, maxitvar[s], 0.0f};
    case 4: return {SolverKind::gmres, maxitvar[s], 0.0f};
    case 5: {
      if (pressure && rsnorm1 > 1.0e-4f) return {SolverKind::bicgstab, maxitvar[0], 0.0f};
      // Gauss-Seidel sweeps are cheap: they get several times the base counts.
      // Slots 4 and 5 take three times the base counts of U and V.
      maxitvar[0] = 4 * maxitset[0];
      maxitvar[1] = 4 * maxitset[1];
      maxitvar[2] = 4 * maxitset[2];
      maxitvar[3] = 3 * maxitset[1];
      maxitvar[4] = 3 * maxitset[2];
      SolverChoice c{SolverKind::gauss_seidel, maxitvar[s], 0.0f};
      if (pressure && rsnorm1 < 0.001f) c = {SolverKind::gauss_seidel_sor, maxitvar[0], com.sorconst};
      // The solver takes its count by value, so the counts of slots 1-3 can
      // go back to their base now; slots 4 and 5 keep the raised counts.
      maxitvar[0] = maxitset[0];
      maxitvar[1] = maxitset[1];
      maxitvar[2] = maxitset[2];
      return c;
    }
    case 6: return {SolverKind::sip, maxitvar[s], 0.0f};
    case 7:
      if (pressure) return {SolverKind::iccg, maxitvar[0], 0.0f};
      return {SolverKind::sip, maxitvar[s], 0.0f};
    case 8:
      if (pressure) return {SolverKind::iccg, maxitvar[0], 0.0f};
      return {SolverKind::iccgstab, maxitvar[s], 0.0f};
    default: return {SolverKind::none, 0, 0.0f};
  }
}

namespace {

void call_solver(Model& m, const SolverChoice& c, const FaceCoef& acoef, const CellField& ap, const CellField& su,
                 CellField& phi) {
  switch (c.kind) {
    case SolverKind::none: break;
    case SolverKind::gauss_seidel: GAUSS_SEIDEL(m, c.maxit, acoef, ap, su, phi); break;
    case SolverKind::sgs: SOLV_SGS(m, c.maxit, acoef, ap, su, phi); break;
    case SolverKind::ssor: SOLV_SSOR(m, c.maxit, c.omega, acoef, ap, su, phi); break;
    case SolverKind::gauss_seidel_sor: GAUSS_SEIDEL_SOR(m, c.maxit, c.omega, acoef, ap, su, phi); break;
    case SolverKind::bicgstab: PBICGSTAB(m, c.maxit, acoef, ap, su, phi); break;
    case SolverKind::gmres: PGMRES(m, c.maxit, acoef, ap, su, phi); break;
    case SolverKind::sip: SIP5(m, c.maxit, acoef, ap, su, phi); break;
    case SolverKind::iccg: ICCG5(m, c.maxit, acoef, ap, su, phi); break;
    case SolverKind::iccgstab: ICCGSTAB5(m, c.maxit, acoef, ap, su, phi); break;
  }
}

// The iterations the solve just made (SOLV_DEF::lastiters).
int solver_iterations(const SolverChoice& c, const SOLV_DEF& solv) {
  switch (c.kind) {
    case SolverKind::none: return 0;
    case SolverKind::gmres: return solv.lastproducts;
    case SolverKind::bicgstab:
    case SolverKind::sip:
    case SolverKind::iccg:
    case SolverKind::iccgstab: return solv.lastcycles;
    default: return c.maxit;
  }
}

// The cell system as SOLVE's passes read it: raw views (0-based cell c is
// cell c+1), so the loops index plain arrays.
struct SolveCells {
  krylov::CellSystem sys;
  const int* iwet;
  SolveCells(const Model& m, const FaceCoef& acoef, const CellField& ap)
      : sys(m, acoef, ap), iwet(m.flow.iwet.data()) {}

  // Sum of the face coefficients of cell c, faces in order.
  float coef_sum(int c) const {
    const float* a = sys.acoef + static_cast<long>(c) * sys.nmf;
    float s = 0.0f;
    if (sys.ncface[c] == 4) {
      s += a[0];
      s += a[1];
      s += a[2];
      s += a[3];
      return s;
    }
    for (int k = 0; k < sys.ncface[c]; ++k) s += a[k];
    return s;
  }
  // Unscaled residual of cell c with diagonal api: the sum of acoef*phi over
  // its faces plus su minus api*phi; 0 for a dry cell or one with no diagonal.
  float residual(int c, const float* su, const float* phi, float api) const {
    if (iwet[c] == 0 || api == 0.0f) return 0.0f;
    return sys.neighbour_sum(c, phi) + su[c] - api * phi[c];
  }
};

// True when phi, as the solver returned it, holds a value that is not finite
// or its residual has diverged from the start's, res0sq its squared norm.
bool solve_diverged(const Model& m, const FaceCoef& acoef, const CellField& ap, const CellField& su,
                    const CellField& phi, double res0sq) {
  const SolveCells cells(m, acoef, ap);
  const float* apv = ap.data();
  const float* suv = su.data();
  const float* phiv = phi.data();
  const SumPair<double> sq = fixed_sum<SumPair<double>>(0, m.geo.ncells, [&](int c0, int c1) {
    SumPair<double> q;  // a: squared residuals, b: cells not finite
    for (int c = c0; c < c1; ++c) {
      if (!std::isfinite(phiv[c])) q.b += 1.0;
      const double r = cells.residual(c, suv, phiv, apv[c]);
      q.a += r * r;
    }
    return q;
  });
  const double res1sq = sq.a;
  const bool bad = sq.b > 0.0;
  if (bad || !std::isfinite(res1sq)) return true;
  return res0sq >= 1e-13 && res1sq > 100.0 * res0sq;
}

}  // namespace

void SOLVE(Model& m, const FaceCoef& acoef, CellField& su, const CellField& sp, CellField& rs, CellField& phi,
           int ivar) {
  const auto& geo = m.geo;
  auto& com = m.com;
  auto& solv = m.solv;
  const int nc = geo.ncells;
  if (ivar < 1 || ivar > 5) {
    DIAG_PRINT_ERROR(m, "Linear solve asked for variable slot " + std::to_string(ivar) + ".",
                     "  The slots are 1 (pressure correction) to 5 (salinity and temperature).");
  }
  if (solv.ap.size() < static_cast<std::size_t>(nc)) solv.ap.allocate(nc);
  auto& ap = solv.ap;

  // 1. Relaxation constants of the slot.
  const float a = com.relax[ivar - 1];
  const float ainv = 1.0f / a;
  const float a1 = 1.0f - a;

  // 2. Diagonal, relaxed source and residual of each cell, in one pass.
  struct Sums {
    float sumsq = 0.0f;
    double res0sq = 0.0;  // squared norm of the unscaled residual
    Sums& operator+=(const Sums& o) {
      sumsq += o.sumsq;
      res0sq += o.res0sq;
      return *this;
    }
  };
  solv.cellruns.prepare(m);
  const SolveCells cells(m, acoef, ap);
  const float* spv = sp.data();
  float* apv = ap.data();
  float* suv = su.data();
  float* rsv = rs.data();
  const float* phiv = phi.data();
  const Sums sums = fixed_sum<Sums>(0, nc, [&](int c0, int c1) {
    Sums q;
    for (int c = c0; c < c1; ++c) {
      const float api = (cells.coef_sum(c) - spv[c]) * ainv;
      apv[c] = api;
      suv[c] += phiv[c] * a1 * api;
    }
    // The block's residuals with the new diagonal, held in rs until scaled.
    cells.sys.residuals(c0, c1, suv, phiv, rsv);
    for (int c = c0; c < c1; ++c) {
      const float api = apv[c];
      const bool solved = cells.iwet[c] != 0 && api != 0.0f;
      const float unscaled = solved ? rsv[c] : 0.0f;
      const float r = solved ? unscaled / api : 0.0f;
      q.res0sq += static_cast<double>(unscaled) * unscaled;
      rsv[c] = r;
      q.sumsq += r * r;
    }
    return q;
  });
  const float sumsq = sums.sumsq;
  const double res0sq = sums.res0sq;

  // 3. Root-mean-square residual of the slot.
  com.rsnorm[ivar - 1] = nc > 0 ? std::sqrt(sumsq / static_cast<float>(nc)) : 0.0f;

  // 4-5. The solver of the run.  The status is set before the solve, so a
  // divergence that the solver reports (solvstat 0) reaches the caller, and
  // so does one it does not see.
  solv.solvstat = 1;
  const SolverChoice choice = solv_choose(m, ivar);
  call_solver(m, choice, acoef, ap, su, phi);
  solv.lastiters = solver_iterations(choice, solv);
  solv.matrix_kept = false;
  ++solv.nsolves;
  if (solve_diverged(m, acoef, ap, su, phi, res0sq)) solv.solvstat = 0;

  // 6. In debug mode: the first cell whose solution is not a number.
  if (m.diag.debug_mode) {
    for (int i = 1; i <= nc; ++i) {
      if (ISNANKIND(phi(i))) {
        console_line(" isnan(phi(i))");
        // Slot 5 serves salinity and temperature; a temperature solve is told
        // apart by its residual array.
        int icode = ivar;
        if (ivar == 5 && &rs == &m.heat.rsheat) icode = 6;
        DIAG_PRINT_VAR(m, i, icode);
        solv.solvstat = 0;
        break;
      }
    }
  }
}

}  // namespace zeb
