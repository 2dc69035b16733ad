// Stabilised biconjugate gradients (BiCGSTAB), right-preconditioned by the
// incomplete LU factors of the stored matrix, for the cell system
//   ap(i)*phi(i) - sum_k acoef(k,i)*phi(cell2cell(k,i)) = su(i),  i = 1..ncells,
// with the dummy-cell values of phi fixed.  The solve stops when the sum of
// absolute residuals falls below 0.001 times its value at entry, after maxit
// iterations, or at a breakdown of the recurrence (rhat.r = 0, rhat.A y = 0,
// omega = 0 or a scalar that is not finite), returning the current iterate.
#include <algorithm>
#include <cmath>

#include "core/fixed_sum.h"
#include "core/model.h"
#include "solvers/krylov_lib.h"
#include "solvers/krylov_ops.h"
#include "core/omp_grain.h"

namespace zeb {

namespace {

// y = A x over cells i0..i1-1 in stretches of kStretch cells, each followed
// by term(i) over its cells in order: the in-order sum of one stretch then
// runs beside the products of the next instead of after all of them.
template <class Term>
void products_then(const krylov::CellSystem& sys, int i0, int i1, const float* x, float* y, Term term) {
  constexpr int kStretch = 128;
  for (int j0 = i0; j0 < i1; j0 += kStretch) {
    const int j1 = std::min(i1, j0 + kStretch);
    sys.products(j0, j1, x, y);
    for (int i = j0; i < j1; ++i) term(i);
  }
}

}  // namespace

void PBICGSTAB(Model& m, int maxit, const FaceCoef& acoef, const CellField& ap, const CellField& su,
               CellField& phi) {
  solv_krylov_workspace(m, 3);
  auto& solv = m.solv;
  const int n = m.geo.ncells;
  const int nD = m.geo.ncellsD;
  constexpr float kTol = 0.001f;
  constexpr float kTiny = 1e-15f;

  solv.cellruns.prepare(m);
  const krylov::CellSystem sys(m, acoef, ap);
  float *r = solv.kr.data(), *rhat = solv.krhat.data(), *p = solv.kp.data(), *v = solv.kv.data(),
        *t = solv.kt.data(), *y = solv.kw.data();
  const float* suv = su.data();
  float* phiv = phi.data();

  // Initial residual; the 1e-15 keeps its absolute sum above 0.  The cell
  // passes fill a block, then its sum is taken in cell order.
  const float res0 = fixed_sum<float>(0, n, [&](int i0, int i1) {
    sys.residuals(i0, i1, suv, phiv, r);
    float s = 0.0f;
    for (int i = i0; i < i1; ++i) {
      r[i] = r[i] + kTiny;
      rhat[i] = r[i];
      p[i] = v[i] = t[i] = 0.0f;
      s += std::fabs(r[i]);
    }
    return s;
  });

  ILU_CR(m, acoef, ap);
  ilutp_refresh(m, n);
#pragma omp parallel for schedule(static) if (nD > kParallelMinItems)
  for (int i = 0; i < nD; ++i) y[i] = 0.0f;

  float rho_prev = 1.0f, alpha = 1.0f, omega = 1.0f;
  solv.lastcycles = 0;
  for (int it = 1; it <= maxit && n > 0; ++it) {
    solv.lastcycles = it;
    const float rho = ADBK(n, r, rhat);
    if (rho == 0.0f || !std::isfinite(rho)) return;
    const float beta = (rho * alpha) / (omega * rho_prev + kTiny);
    rho_prev = rho;
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (int i = 0; i < n; ++i) p[i] = r[i] + beta * (p[i] - omega * v[i]);

    LUSOL(m, n, p, y);
    const float rv = fixed_sum<float>(0, n, [&](int i0, int i1) {
      float s = 0.0f;
      products_then(sys, i0, i1, y, v, [&](int i) { s += rhat[i] * v[i]; });
      return s;
    });
    alpha = rho / rv;
    if (rv == 0.0f || !std::isfinite(alpha)) return;
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (int i = 0; i < n; ++i) {
      phiv[i] += alpha * y[i];
      r[i] -= alpha * v[i];
    }

    LUSOL(m, n, r, y);
    const SumPair<float> tts = fixed_sum<SumPair<float>>(0, n, [&](int i0, int i1) {
      SumPair<float> q;
      products_then(sys, i0, i1, y, t, [&](int i) {
        q.a += t[i] * t[i];
        q.b += t[i] * r[i];
      });
      return q;
    });
    const float tt = tts.a, ts = tts.b;
    omega = ts / std::max(tt, kTiny);
    if (!std::isfinite(omega)) return;
    const float res = fixed_item_sum(0, n, [&](int i) {
      r[i] -= omega * t[i];
      phiv[i] += omega * y[i];
      return std::fabs(r[i]);
    });
    if (res / res0 < kTol) return;
    // With omega = 0 the next direction would divide by it: stop here.
    if (omega == 0.0f) return;
  }
}

}  // namespace zeb
