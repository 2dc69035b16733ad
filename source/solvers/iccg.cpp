// Incomplete-Cholesky preconditioned Krylov solvers for the five-point system
//
//   A*phi = su,  (A*y)(i) = ap(i)*y(i) - (aN*y(N) + aE*y(E) + aS*y(S) + aW*y(W)),
//
// aN..aW = acoef(1..4, i) and N, E, S, W = cell2cell(1..4, i) on a grid of
// simple cells; the residual of phi is r = su - A*phi.
//
//   ICCG5      conjugate gradients, for symmetric systems (the pressure
//              correction);
//   ICCGSTAB5  stabilised biconjugate gradients (BiCGSTAB), for non-symmetric
//              systems.
//
// Both are preconditioned by the incomplete Cholesky factor that keeps only a
// modified diagonal, d(i) = 1/(ap(i) - aW^2 d(W) - aS^2 d(S)) (the DIC
// preconditioner, stored as reciprocals).  Its application P: y -> z is a
// forward recursion z = (aW z(W) + y + aS z(S)) d, a scaling z = z/d, and a
// backward recursion z = (aN z(N) + aE z(E) + z) d.  Residual norms are sums
// of absolute values.  References: Meijerink and van der Vorst (1977), Math.
// Comp. 31, 148-162; van der Vorst (1992), SIAM J. Sci. Stat. Comput. 13,
// 631-644.
//
// Guards.  ICCG5 bounds the preconditioner denominator below by 0.001 and its
// two step-length denominators by 1e-10; ICCGSTAB5 adds 1e-20 to its
// denominators.  A denominator that still comes out exactly zero gives a zero
// quotient instead of a division by zero.  A step that would overflow (a
// non-finite step length times the largest entry of its vector) is not taken:
// ICCG5 reports it as divergence (solvstat = 0), ICCGSTAB5 stops as at a
// breakdown; both keep the last finite iterate.
#include <omp.h>

#include <algorithm>
#include <cmath>

#include "solvers/five_point.h"
#include "core/omp_grain.h"

namespace zeb {

namespace {

using fivepoint::div_or_zero;
using fivepoint::Faces;

// The residual r = su - A*phi of the active cells and the sum of |r|.
float residual(const Faces& f, int n, const float* ap, const float* su, const float* phi, float* r) {
  return fivepoint::cell_sum(n, [&](int i) {
    const float ri = fivepoint::residual_of(f, i, ap, su, phi);
    r[i] = ri;
    return std::fabs(ri);
  });
}

inline float a_times(const Faces& f, const float* ap, const float* y, int i) {
  return ap[i] * y[i] -
         (f.aN(i) * y[f.N(i)] + f.aE(i) * y[f.E(i)] + f.aS(i) * y[f.S(i)] + f.aW(i) * y[f.W(i)]);
}

// z = P(y); stab selects the scaling of ICCGSTAB5, z/(d + 1e-20).  Returns
// max |z|.  The recursions run on the wavefront schedule of the grid.
float precondition(Wavefront& wave, const Faces& f, int n, const float* d, const float* y, float* z, bool stab) {
  wave.forward([&](int i) {
    z[i] = (f.aW(i) * z[f.W(i)] + y[i] + f.aS(i) * z[f.S(i)]) * d[i];
    return 0.0f;
  });
  const float eps = stab ? 1e-20f : 0.0f;
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) z[i] = div_or_zero(z[i], d[i] + eps);
  return wave.backward([&](int i) {
    z[i] = (f.aN(i) * z[f.N(i)] + (f.aE(i) * z[f.E(i)] + z[i])) * d[i];
    return std::fabs(z[i]);
  });
}

// A step s*y with |y| <= ymax that stays finite (false also for NaN).
inline bool finite_step(float s, float ymax) { return std::isfinite(s * ymax); }

}  // namespace

void ICCG5(Model& m, int maxit, const FaceCoef& acoef, const CellField& apv, const CellField& suv, CellField& phiv) {
  auto& geo = m.geo;
  auto& solv = m.solv;
  fivepoint::require_simple_grid(m, "ICCG5");
  const int n = geo.ncells;
  const int nD = geo.ncellsD;
  if (n < 1) return;
  const Faces f = fivepoint::faces(m, acoef);
  const float* ap = apv.data() - 1;
  const float* su = suv.data() - 1;
  float* phi = phiv.data() - 1;
  float* w[4];
  fivepoint::work_vectors(m, 4, w);
  float* d = w[0];
  float* r = w[1];
  float* z = w[2];  // preconditioned residual, then A*p
  float* p = w[3];

  // 1-2. Clear the work vectors (dummy entries stay zero); starting residual.
#pragma omp parallel for schedule(static) if (nD > kParallelMinItems)
  for (int i = 1; i <= nD; ++i) d[i] = z[i] = p[i] = 0.0f;
  const float res0 = residual(f, n, ap, su, phi, r);

  // 3. Preconditioner diagonal.
  auto& wave = solv.wave;
  wave.prepare(m);
  wave.forward([&](int i) {
    const float aW = f.aW(i), aS = f.aS(i);
    d[i] = 1.0f / std::max(ap[i] - aW * aW * d[f.W(i)] - aS * aS * d[f.S(i)], 0.001f);
    return 0.0f;
  });

  // 4. Conjugate-gradient iterations.
  float s0 = 1e20f;
  solv.lastcycles = 0;
  for (int it = 1; it <= maxit; ++it) {
    solv.lastcycles = it;
    precondition(wave, f, n, d, r, z, false);
    const float sk = fivepoint::cell_sum(n, [&](int i) { return r[i] * z[i]; });
    const float bet = sk / std::max(s0, 1e-10f);
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (int i = 1; i <= n; ++i) p[i] = p[i] * bet + z[i];
    const fivepoint::SumsMax pz = fivepoint::cell_pass(n, [&](int i, fivepoint::SumsMax& q) {
      z[i] = a_times(f, ap, p, i);
      q.s1 += p[i] * z[i];
      q.m1 = std::max(q.m1, std::fabs(p[i]));
      q.m2 = std::max(q.m2, std::fabs(z[i]));
    });
    const float pap = pz.s1, pmax = pz.m1, zmax = pz.m2;
    const float alf = sk / std::max(pap, 1e-10f);
    if (!std::isfinite(pap) || !finite_step(alf, pmax) || !finite_step(alf, zmax)) {
      solv.solvstat = 0;  // the step would overflow: diverged, keep the last iterate
      break;
    }
    const float resl = fivepoint::cell_sum(n, [&](int i) {
      r[i] -= alf * z[i];
      phi[i] += alf * p[i];
      return std::fabs(r[i]);
    });
    const float ratio = resl / std::max(res0, 1e-10f);
    s0 = sk;
    if (it > maxit / 2 && ratio < 0.001f) break;  // converged
    if (!(ratio <= 10.0f)) {                        // diverged
      solv.solvstat = 0;
      break;
    }
  }
}

void ICCGSTAB5(Model& m, int maxit, const FaceCoef& acoef, const CellField& apv, const CellField& suv,
               CellField& phiv) {
  auto& geo = m.geo;
  fivepoint::require_simple_grid(m, "ICCGSTAB5");
  const int n = geo.ncells;
  const int nD = geo.ncellsD;
  if (n < 1) return;
  const Faces f = fivepoint::faces(m, acoef);
  const float* ap = apv.data() - 1;
  const float* su = suv.data() - 1;
  float* phi = phiv.data() - 1;
  float* w[7];
  fivepoint::work_vectors(m, 7, w);
  float* d = w[0];
  float* r = w[1];
  float* r0 = w[2];  // fixed shadow residual
  float* p = w[3];
  float* u = w[4];
  float* z = w[5];
  float* v = w[6];

  // 1-3. Starting residual and the preconditioner diagonal.
  const float res0 = residual(f, n, ap, su, phi, r);
  for (int i = 1; i <= nD; ++i) d[i] = 0.0f;
  auto& wave = m.solv.wave;
  wave.prepare(m);
  wave.forward([&](int i) {
    const float aW = f.aW(i), aS = f.aS(i);
    d[i] = div_or_zero(1.0f, ap[i] - aW * aW * d[f.W(i)] - aS * aS * d[f.S(i)]) + 1e-20f;
    return 0.0f;
  });
  // 4. Shadow residual and cleared directions (dummy entries zero).
#pragma omp parallel for schedule(static) if (nD > kParallelMinItems)
  for (int i = 1; i <= nD; ++i) {
    r0[i] = i <= n ? r[i] : 0.0f;
    p[i] = u[i] = z[i] = v[i] = 0.0f;
  }

  // 5. BiCGSTAB iterations (bet = rho, om = beta, gam = alpha, alf = omega).
  float alf = 1.0f, gam = 1.0f, beto = 1.0f;
  m.solv.lastcycles = 0;
  for (int it = 1; it <= maxit; ++it) {
    m.solv.lastcycles = it;
    const float bet = fivepoint::cell_sum(n, [&](int i) { return r[i] * r0[i]; });
    const float om = div_or_zero(bet * gam, alf * beto + 1e-20f);
    beto = bet;
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (int i = 1; i <= n; ++i) p[i] = (p[i] - alf * u[i]) * om + r[i];

    const float zmax1 = precondition(wave, f, n, d, p, z, true);
    float umax = 0.0f;
#pragma omp parallel for schedule(static) reduction(max : umax) if (n > kParallelMinItems)
    for (int i = 1; i <= n; ++i) {
      u[i] = a_times(f, ap, z, i);
      umax = std::max(umax, std::fabs(u[i]));
    }
    const float ur0 = fivepoint::cell_sum(n, [&](int i) { return u[i] * r0[i]; });
    gam = div_or_zero(bet, ur0 + 1e-20f);
    if (!finite_step(gam, zmax1) || !finite_step(gam, umax)) break;  // breakdown: keep the iterate
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (int i = 1; i <= n; ++i) {
      phi[i] += gam * z[i];
      r[i] -= gam * u[i];
    }

    const float zmax2 = precondition(wave, f, n, d, r, z, true);
    const fivepoint::SumsMax vq = fivepoint::cell_pass(n, [&](int i, fivepoint::SumsMax& q) {
      v[i] = a_times(f, ap, z, i);
      q.s1 += v[i] * r[i];
      q.s2 += v[i] * v[i];
      q.m1 = std::max(q.m1, std::fabs(v[i]));
    });
    const float vr = vq.s1, vv = vq.s2, vmax = vq.m1;
    alf = div_or_zero(vr, vv + 1e-20f);
    if (!finite_step(alf, zmax2) || !finite_step(alf, vmax)) break;  // breakdown: keep the iterate
    const float resl = fivepoint::cell_sum(n, [&](int i) {
      phi[i] += alf * z[i];
      r[i] -= alf * v[i];
      return std::fabs(r[i]);
    });
    if (resl / std::max(res0, 1e-10f) < 0.001f) break;  // converged
  }
}

}  // namespace zeb
