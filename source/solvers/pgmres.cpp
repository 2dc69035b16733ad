// Restarted GMRES(3), right-preconditioned by the incomplete LU factors of
// the stored matrix, for the cell system
//   ap(i)*phi(i) - sum_k acoef(k,i)*phi(cell2cell(k,i)) = su(i),  i = 1..ncells,
// with the dummy-cell values of phi fixed.  Each cycle builds a Krylov basis
// of up to 4 vectors by modified Gram-Schmidt, reduces the small Hessenberg
// matrix with Givens rotations and updates phi.  The solve stops when the
// estimated residual norm |g(i+1)| is at or below 0.001 times the residual
// norm at entry, or after maxit cycles; the last iterate is returned either
// way, and no status is reported.
#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "solvers/krylov_lib.h"
#include "solvers/krylov_ops.h"
#include "core/omp_grain.h"

namespace zeb {

void PGMRES(Model& m, int maxit, const FaceCoef& acoef, const CellField& ap, const CellField& su, CellField& phi) {
  solv_krylov_workspace(m, 4);
  auto& solv = m.solv;
  const int n = m.geo.ncells;
  const int nD = m.geo.ncellsD;
  constexpr int kRestart = 3;
  constexpr float kTol = 0.001f;
  constexpr float kTiny = 1e-15f;

  // The preconditioned vector: dummy entries 0 for the whole call (each
  // preconditioner solve writes every active entry before it is read).
  float* w = solv.kw.data();
#pragma omp parallel for schedule(static) if (nD - n > kParallelMinItems)
  for (int i = n; i < nD; ++i) w[i] = 0.0f;

  solv.lastcycles = solv.lastproducts = 0;
  COEF2CSR(m, acoef, ap);
  ilutp_refresh(m, n);
  if (maxit < 1 || n < 1) return;

  solv.cellruns.prepare(m);
  const krylov::CellSystem sys(m, acoef, ap);
  float* basis = solv.kbasis.data();
  auto col = [&](int j) { return basis + static_cast<long>(j - 1) * n; };  // column j = 1..4
  const float* suv = su.data();
  float* phiv = phi.data();

  float h[kRestart + 2][kRestart + 1] = {};  // h[j][i], one-based
  float c[kRestart + 1] = {}, s[kRestart + 1] = {}, g[kRestart + 2] = {};
  float eps1 = 0.0f;

  for (int its = 1;; ++its) {
    solv.lastcycles = its;
    // Residual of the current iterate, the first basis vector.
    float* v1 = col(1);
    float ro = std::sqrt(krylov::residual_norm2(sys, suv, phiv, v1) + kTiny);
    if (its == 1) eps1 = kTol * ro;
    AESMAK(n, 1.0f / (ro + kTiny), v1);
    g[1] = ro;

    int i = 0;
    while (true) {
      ++i;
      ++solv.lastproducts;
      // Next basis vector: A M^{-1} v_i, orthogonalised against v_1..v_i.
      LUSOL(m, n, col(i), w);
      // The product is fused with the first dot product, each update of vn
      // with the next (the last with the norm).
      float* vn = col(i + 1);
      h[1][i] = krylov::product_dot(sys, w, vn, col(1));
      float vnorm2 = 0.0f;
      for (int j = 1; j <= i; ++j) {
        const float* next = j < i ? col(j + 1) : vn;
        const float d = aesmbpak_adbk(n, -h[j][i], col(j), vn, next);
        if (j < i)
          h[j + 1][i] = d;
        else
          vnorm2 = d;
      }
      const float t = std::sqrt(vnorm2 + kTiny);
      h[i + 1][i] = t;
      // Earlier rotations on column i, then a new one zeroing h(i+1,i).
      for (int k = 2; k <= i; ++k) {
        const float tk = h[k - 1][i];
        h[k - 1][i] = c[k - 1] * tk + s[k - 1] * h[k][i];
        h[k][i] = -s[k - 1] * tk + c[k - 1] * h[k][i];
      }
      float gam = std::sqrt(h[i][i] * h[i][i] + h[i + 1][i] * h[i + 1][i]);
      if (gam == 0.0f) gam = kTiny;
      c[i] = h[i][i] / gam;
      s[i] = h[i + 1][i] / gam;
      g[i + 1] = -s[i] * g[i];
      g[i] = c[i] * g[i];
      h[i][i] = c[i] * h[i][i] + s[i] * h[i + 1][i];
      ro = std::fabs(g[i + 1]);
      if (!(i < kRestart && ro > eps1)) break;
      // vn joins the basis; the last vector of a cycle never serves, so it is
      // left unscaled.
      AESMAK(n, 1.0f / std::max(t, kTiny), vn);
    }

    // Back substitution of the i steps done.  A zero pivot (an operator that
    // maps the new direction to nothing) contributes no step.
    bool finite = true;
    for (int k = i; k >= 1; --k) {
      float sum = g[k];
      for (int j = k + 1; j <= i; ++j) sum -= h[k][j] * g[j];
      g[k] = h[k][k] != 0.0f ? sum / h[k][k] : 0.0f;
      finite = finite && std::isfinite(g[k]);
    }
    // An overflow in the small problem leaves phi as it is.
    if (!finite) return;

    // phi = phi + M^{-1} (sum_j g(j) v_j).
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (int cc = 0; cc < n; ++cc) {
      float sum = 0.0f;
      for (int j = 1; j <= i; ++j) sum += g[j] * basis[static_cast<long>(j - 1) * n + cc];
      w[cc] = sum;
    }
    LUSOL(m, n, w, w);
    AEAPBK(n, phiv, w);

    if (ro <= eps1 || its >= maxit) return;
  }
}

}  // namespace zeb
