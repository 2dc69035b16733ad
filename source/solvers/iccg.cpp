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

// The two recursions of P: y -> z at cell i.  forward_step takes y(i) and
// the forward values of the west and south neighbours; backward_step scales
// the cell's own forward value (by d + eps) and takes the finished values of
// its north and east neighbours.
inline float forward_step(const Faces& f, const float* d, const float* z, float yi, int i) {
  return (f.aW(i) * z[f.W(i)] + yi + f.aS(i) * z[f.S(i)]) * d[i];
}
inline float backward_step(const Faces& f, const float* d, const float* z, float eps, int i) {
  return (f.aN(i) * z[f.N(i)] + (f.aE(i) * z[f.E(i)] + div_or_zero(z[i], d[i] + eps))) * d[i];
}

// z = P(y); stab selects the scaling of ICCGSTAB5, z/(d + 1e-20).  Returns
// max |z|.  The recursions run on the wavefront schedule of the grid; the
// scaling of a cell comes just before its backward step.
float precondition(Wavefront& wave, const Faces& f, const float* d, const float* y, float* z, bool stab) {
  wave.forward([&](int i) {
    z[i] = forward_step(f, d, z, y[i], i);
    return 0.0f;
  });
  const float eps = stab ? 1e-20f : 0.0f;
  return wave.backward([&](int i) {
    z[i] = backward_step(f, d, z, eps, i);
    return std::fabs(z[i]);
  });
}

// The new search direction p = p*bet + z and its product z = A*p, with the
// sum of p*Ap and the largest |p| and |Ap|, formed as cell_pass forms them.
// On one thread in one pass: the update runs `reach` cells ahead of the
// product, which reads p of neighbours at most that far on.
fivepoint::SumsMax direction_and_product(const Faces& f, int n, const float* ap, float bet, float* p, float* z,
                                         bool one_pass, int reach) {
  auto product = [&](int i, fivepoint::SumsMax& q) {
    z[i] = a_times(f, ap, p, i);
    q.s1 += p[i] * z[i];
    q.m1 = std::max(q.m1, std::fabs(p[i]));
    q.m2 = std::max(q.m2, std::fabs(z[i]));
  };
  if (!one_pass) {
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (int i = 1; i <= n; ++i) p[i] = p[i] * bet + z[i];
    return fivepoint::cell_pass(n, product);
  }
  for (int i = 1; i <= std::min(n, reach); ++i) p[i] = p[i] * bet + z[i];
  fivepoint::SumsMax total;
  for (int i0 = 1; i0 <= n; i0 += kSumBlock) {
    const int i1 = std::min(n + 1, i0 + kSumBlock);
    fivepoint::SumsMax q;
    for (int i = i0; i < i1; ++i) {
      const int u = i + reach;
      if (u <= n) p[u] = p[u] * bet + z[u];
      product(i, q);
    }
    fivepoint::combine(total, q);
  }
  return total;
}

// A step s*y with |y| <= ymax that stays finite (false also for NaN).
inline bool finite_step(float s, float ymax) { return std::isfinite(s * ymax); }

}  // namespace

// On one thread the two recursions stream through their rows laid out in
// the steps of the lane order (SOLV_DEF::iccgfwd, iccgbwd, filled as the
// diagonal is formed), and the new direction and its product share one
// pass.  Every value is computed as on a team of threads, in the same order.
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

  // 3. Preconditioner diagonal.  On one thread the rows of the sweeps are
  // laid out in their steps as the diagonal is formed.
  auto& wave = solv.wave;
  wave.prepare(m);
  auto diagonal = [&](int i) {
    const float aW = f.aW(i), aS = f.aS(i);
    return 1.0f / std::max(ap[i] - aW * aW * d[f.W(i)] - aS * aS * d[f.S(i)], 0.001f);
  };
  const bool one_thread = wave.threads() <= 1;
  const int reach = wave.reach();
  SOLV_DEF::SweepRow* lo = nullptr;
  SOLV_DEF::SweepRow* up = nullptr;
  if (one_thread) {
    if (static_cast<int>(solv.iccgfwd.size()) != n) {
      solv.iccgfwd.resize(static_cast<std::size_t>(n));
      solv.iccgbwd.resize(static_cast<std::size_t>(n));
    }
    lo = solv.iccgfwd.data();
    up = solv.iccgbwd.data();
    const int* o = wave.order();
    for (int k = 0; k < n; ++k) {
      const int i = o[k];
      d[i] = diagonal(i);
      lo[k] = {i, f.W(i), f.S(i), f.aW(i), f.aS(i), d[i]};
      up[n - 1 - k] = {i, f.N(i), f.E(i), f.aN(i), f.aE(i), d[i]};
    }
  } else {
    wave.forward([&](int i) {
      d[i] = diagonal(i);
      return 0.0f;
    });
  }

  // z = P(r), then the sum of r*z.
  auto precondition_r = [&]() {
    if (one_thread) {
      for (int k = 0; k < n; ++k) {
        const auto& e = lo[k];
        z[e.i] = (e.a1 * z[e.j1] + r[e.i] + e.a2 * z[e.j2]) * e.d;
      }
      for (int k = 0; k < n; ++k) {
        const auto& e = up[k];
        z[e.i] = (e.a1 * z[e.j1] + (e.a2 * z[e.j2] + div_or_zero(z[e.i], e.d))) * e.d;
      }
    } else {
      precondition(wave, f, d, r, z, false);
    }
    return fivepoint::cell_sum(n, [&](int i) { return r[i] * z[i]; });
  };

  // 4. Conjugate-gradient iterations.
  float s0 = 1e20f;
  solv.lastcycles = 0;
  for (int it = 1; it <= maxit; ++it) {
    solv.lastcycles = it;
    const float sk = precondition_r();
    const float bet = sk / std::max(s0, 1e-10f);
    const fivepoint::SumsMax pz = direction_and_product(f, n, ap, bet, p, z, one_thread, reach);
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

    const float zmax1 = precondition(wave, f, d, p, z, true);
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

    const float zmax2 = precondition(wave, f, d, r, z, true);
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
