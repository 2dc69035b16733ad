// Strongly implicit procedure (Stone's method) for the five-point system
//
//   ap(i)*phi(i) = aN*phi(N) + aE*phi(E) + aS*phi(S) + aW*phi(W) + su(i),
//
// aN..aW = acoef(1..4, i) and N, E, S, W = cell2cell(1..4, i) on a grid of
// simple cells.  An approximate factorisation L*U of the matrix, with the
// partial-cancellation parameter alpha = 0.92, is formed once per call:
//
//   L: west and south coefficients bw, bs and the diagonal 1/d,
//   U: unit diagonal and north and east coefficients cn, ce,
//
// and each iteration solves L*U*x = r for the correction x of the residual r
// of phi, then phi = phi + x.  Reference: Stone (1968), SIAM J. Numer. Anal.
// 5, 530-558; Ferziger and Peric, Computational Methods for Fluid Dynamics.
//
// Stops when, after more than maxit/2 iterations, the RMS residual has fallen
// below a thousandth of the first one (converged), or as soon as it exceeds
// ten times the first one (diverged: solvstat = 0, the last correction stays).
// A zero pivot (or a zero denominator of bw, bs) gives a zero factor instead of
// a division by zero: that cell's correction is then zero.  A correction that
// overflows is not applied and counts as divergence.
#include <omp.h>

#include <algorithm>
#include <cmath>

#include "solvers/five_point.h"
#include "core/omp_grain.h"

namespace zeb {

using fivepoint::div_or_zero;

void SIP5(Model& m, int maxit, const FaceCoef& acoef, const CellField& apv, const CellField& suv, CellField& phiv) {
  auto& geo = m.geo;
  auto& solv = m.solv;
  fivepoint::require_simple_grid(m, "SIP5");
  const int n = geo.ncells;
  const int nD = geo.ncellsD;
  if (n < 1) return;
  const fivepoint::Faces f = fivepoint::faces(m, acoef);
  const float* ap = apv.data() - 1;
  const float* su = suv.data() - 1;
  float* phi = phiv.data() - 1;
  float* w[7];
  fivepoint::work_vectors(m, 7, w);
  float* bw = w[0];
  float* bs = w[1];
  float* d = w[2];
  float* cn = w[3];
  float* ce = w[4];
  float* x = w[5];
  float* r = w[6];

  // 1. Dummy cells stand for boundary neighbours: no factor, no correction.
#pragma omp parallel for schedule(static) if (nD - n > 1000)
  for (int i = n + 1; i <= nD; ++i) bw[i] = bs[i] = d[i] = cn[i] = ce[i] = x[i] = 0.0f;

  // 2. Factorisation (a recursion in cell order, on the wavefront schedule).
  const float alpha = 0.92f;
  auto& wave = solv.wave;
  wave.prepare(m);
  wave.forward([&](int i) {
    const int W = f.W(i), S = f.S(i);
    const float qw = div_or_zero(f.aW(i), 1.0f + alpha * cn[W]);
    const float qs = div_or_zero(f.aS(i), 1.0f + alpha * ce[S]);
    bw[i] = -qw;
    bs[i] = -qs;
    const float p1 = -alpha * qw * cn[W];
    const float p2 = -alpha * qs * ce[S];
    d[i] = div_or_zero(1.0f, p2 + ap[i] + p1 - (bw[i] * ce[W] + bs[i] * cn[S]));
    ce[i] = -(p2 + f.aE(i)) * d[i];
    cn[i] = -(p1 + f.aN(i)) * d[i];
    return 0.0f;
  });

  // 3. Correction iterations.
  float res0 = 0.0f;
  solv.lastcycles = 0;
  for (int it = 1; it <= maxit; ++it) {
    solv.lastcycles = it;
    const float sum = fivepoint::cell_sum(n, [&](int i) {
      const float ri = fivepoint::residual_of(f, i, ap, su, phi);
      r[i] = ri;
      return ri * ri;
    });
    const float res = std::sqrt(sum / static_cast<float>(n));
    if (it == 1) res0 = res;

    wave.forward([&](int i) {
      x[i] = (r[i] - bs[i] * x[f.S(i)] - bw[i] * x[f.W(i)]) * d[i];
      return 0.0f;
    });
    const float xmax = wave.backward([&](int i) {
      x[i] = x[i] - cn[i] * x[f.N(i)] - ce[i] * x[f.E(i)];
      return std::fabs(x[i]);
    });
    if (!std::isfinite(xmax) || !std::isfinite(res)) {  // the correction overflowed: diverged
      solv.solvstat = 0;
      break;
    }

#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (int i = 1; i <= n; ++i) phi[i] += x[i];

    const float ratio = res / std::max(res0, 1e-6f);
    if (it > maxit / 2 && ratio < 0.001f) break;  // converged
    if (ratio > 10.0f) {                            // diverged
      solv.solvstat = 0;
      break;
    }
  }
}

}  // namespace zeb
