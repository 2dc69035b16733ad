// The steady surface-roller balance on the wave grid,
//   d(cx E)/dx + d(cy E)/dy = eta_b D_w - D_r,   D_r = g beta E / c,
// marched to steady state in pseudo time dtau = Cr min(dx, dy)/c by in-place
// (Gauss-Seidel) sweeps over the inner columns 2..nwi-1; the first and last
// columns keep their energy.  From the energy come the roller stresses
//   Sx = -d(E ex ex)/dx - d(E ex ey)/dy,  Sy = -d(E ex ey)/dx - d(E ey ey)/dy
// tapered to zero in water shallower than h0 = max(5 hdry, 0.05 m) and added,
// over the water density, to the wave forcing; the roller dissipation takes
// the place of the breaking share eta_b of the wave dissipation.
//
// With a one-dimensional steady state c dE/dx = eta_b D_w - g beta E / c the
// energy rises from 0 at the first column towards E_eq = eta_b D_w c/(g beta)
// over the length h/beta.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/fortran_format.h"
#include "core/model.h"
#include "roller/rol_lib.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

constexpr int kMaxSweeps = 1000;
constexpr float kPi = 3.14159265f;

// The wave grid seen by a sweep: cells p = (i-1) + (j-1) ni, i fastest;
// the reciprocals of the spacings, 0-based (dxcf[i-1] is 1/dxcf(i)).  The
// sweep multiplies by them where the formulas divide by the spacings.
struct Grid {
  int ni, nj;
  const float* dxcf;
  const float* dxcw;
  const float* dycf;
  const float* dycw;
};

// The flux differences of q = a E along the first (i) and second (j)
// direction at cell p = (i, j) by scheme S, a being the celerity component at
// the cell itself.  Only i = 2..ni-1 is ever asked for.  Along the first
// direction the difference comes in two parts, F1 = own + up: up holds the
// terms of the cells before p in its row, which the sweep has just updated,
// so that the update of p waits for them as briefly as possible.
struct Split {
  float own, up;
};

template <int S>
inline Split flux_x(const Grid& g, const float* a, const float* E, long p, int i, float dtau) {
  auto q = [&](long k) { return a[k] * E[k]; };
  const float ap = a[p];
  if constexpr (S == 1) {
    if (ap > 0.0f) return {q(p) * g.dxcf[i - 1], -q(p - 1) * g.dxcf[i - 1]};
    if (ap < 0.0f) return {(q(p + 1) - q(p)) * g.dxcf[i], 0.0f};
    return {0.0f, 0.0f};
  } else if constexpr (S == 2) {
    auto w = [&](long k) { return a[k] * a[k] * E[k]; };
    const float rw = g.dxcw[i - 1], rr = 0.5f * dtau * (g.dxcf[i] * g.dxcf[i - 1]);
    return {q(p + 1) * rw - (w(p + 1) - 2.0f * w(p)) * rr, -q(p - 1) * rw - w(p - 1) * rr};
  } else {
    if (ap > 0.0f) {
      if (i == 2) return {q(p) * g.dxcf[i - 1], -q(p - 1) * g.dxcf[i - 1]};
      const float r = 0.5f * g.dxcf[i - 1];
      return {3.0f * q(p) * r, (q(p - 2) - 4.0f * q(p - 1)) * r};
    }
    if (i == g.ni - 1) return {(q(p + 1) - q(p)) * g.dxcf[i], 0.0f};
    return {(4.0f * q(p + 1) - 3.0f * q(p) - q(p + 2)) * (0.5f * g.dxcf[i - 1]), 0.0f};
  }
}

template <int S>
inline float flux_y(const Grid& g, const float* a, const float* E, long p, int j, float dtau) {
  auto q = [&](long k) { return a[k] * E[k]; };
  const long n = g.ni;  // the stride between rows
  const float ap = a[p];
  if constexpr (S == 2) {
    if (j > 1 && j < g.nj) {
      auto w = [&](long k) { return a[k] * a[k] * E[k]; };
      return (q(p + n) - q(p - n)) * g.dycw[j - 1] -
             0.5f * dtau * (w(p + n) - 2.0f * w(p) + w(p - n)) * (g.dycf[j] * g.dycf[j - 1]);
    }
  }
  if constexpr (S == 1 || S == 2) {
    if (ap > 0.0f && j > 1) return (q(p) - q(p - n)) * g.dycf[j - 1];
    if (ap <= 0.0f && j < g.nj) return (q(p + n) - q(p)) * g.dycf[j];
    return 0.0f;
  } else {
    if (ap > 0.0f) {
      if (j == 1) return 0.0f;
      if (j == 2) return (q(p) - q(p - n)) * g.dycf[j - 1];
      return (3.0f * q(p) - 4.0f * q(p - n) + q(p - 2 * n)) * (0.5f * g.dycf[j - 1]);
    }
    if (j == g.nj) return 0.0f;
    if (j == g.nj - 1) return (q(p + n) - q(p)) * g.dycf[j];
    return (4.0f * q(p + n) - 3.0f * q(p) - q(p + 2 * n)) * (0.5f * g.dycf[j - 1]);
  }
}

// The update of one wet cell p = (i, j); adds the squared energy change
// (before the energy is clipped at 0) to sum.
// kd = g beta / c is the roller's dissipation rate [1/s].
template <int S>
inline void update(const Grid& g, const float* cx, const float* cy, const float* kd, const float* dw, float* E,
                   float* dr, float eta_b, float dtau, long p, int i, int j, double& sum) {
  const Split f1 = flux_x<S>(g, cx, E, p, i, dtau);
  const float f2 = flux_y<S>(g, cy, E, p, j, dtau);
  const float d = kd[p] * E[p];
  dr[p] = d;
  // dtau (-(F1 + F2) - D_r + eta_b D_w), the just-updated terms last.
  const float de = dtau * (eta_b * dw[p] - d - f2 - f1.own) - dtau * f1.up;
  E[p] = std::max(E[p] + de, 0.0f);
  sum += static_cast<double>(de) * de;
}

// One sweep over the wet cells of columns 2..ni-1; returns the sum of the
// squared energy changes.
//
// The model sweeps column by column, each column from the first row to the
// last, updating in place.  A cell's update reads only cells of its own row
// and of its own column; of those, the ones before it along the row and
// along the column are already updated, the others not.  Any order that
// keeps this gives the same energies.  This sweep takes the rows in blocks
// of kRows and runs through a block along a skewed front: at front step t
// row r of the block updates column t - r.  The cells of one front step are
// in different rows and columns, so their updates do not wait for each other
// (a plain row-by-row sweep would chain every cell to the one before it),
// and every row is still read in memory order.
template <int S>
double sweep(const Grid& g, const float* cx, const float* cy, const float* kd, const int* wet, const float* dw,
             float* E, float* dr, float eta_b, float dtau) {
  constexpr int kRows = 4;
  const int ilast = g.ni - 1;
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  // Row r of the block at front step t: column t - r, when it is an inner column.
  auto cell = [&](int j0, int t, int r, double& sum) {
    const int i = t - r;
    if (i < 2 || i > ilast) return;
    const int j = j0 + r;
    const long p = static_cast<long>(j - 1) * g.ni + i - 1;
    if (wet[p] != 0) update<S>(g, cx, cy, kd, dw, E, dr, eta_b, dtau, p, i, j, sum);
  };
  for (int j0 = 1; j0 <= g.nj; j0 += kRows) {
    const int nr = std::min(kRows, g.nj - j0 + 1);
    const int tlast = ilast + nr - 1;
    if (nr < kRows || ilast < 2 + kRows) {
      for (int t = 2; t <= tlast; ++t) {
        cell(j0, t, 0, s0);
        if (nr > 1) cell(j0, t, 1, s1);
        if (nr > 2) cell(j0, t, 2, s2);
        if (nr > 3) cell(j0, t, 3, s3);
      }
      continue;
    }
    // The front enters the block, runs through it with all four rows at
    // inner columns, and leaves it.
    const long row = static_cast<long>(j0 - 1) * g.ni;
    for (int t = 2; t < 2 + kRows - 1; ++t) {
      cell(j0, t, 0, s0);
      cell(j0, t, 1, s1);
      cell(j0, t, 2, s2);
      cell(j0, t, 3, s3);
    }
    for (int t = 2 + kRows - 1; t <= ilast; ++t) {
      const long p0 = row + t - 1;
      if (wet[p0] != 0) update<S>(g, cx, cy, kd, dw, E, dr, eta_b, dtau, p0, t, j0, s0);
      const long p1 = p0 + g.ni - 1;
      if (wet[p1] != 0) update<S>(g, cx, cy, kd, dw, E, dr, eta_b, dtau, p1, t - 1, j0 + 1, s1);
      const long p2 = p1 + g.ni - 1;
      if (wet[p2] != 0) update<S>(g, cx, cy, kd, dw, E, dr, eta_b, dtau, p2, t - 2, j0 + 2, s2);
      const long p3 = p2 + g.ni - 1;
      if (wet[p3] != 0) update<S>(g, cx, cy, kd, dw, E, dr, eta_b, dtau, p3, t - 3, j0 + 3, s3);
    }
    for (int t = ilast + 1; t <= tlast; ++t) {
      cell(j0, t, 1, s1);
      cell(j0, t, 2, s2);
      cell(j0, t, 3, s3);
    }
  }
  return (s0 + s1) + (s2 + s3);
}

void progress(Model& m, int k, float r) { DIAG_PRINT_MESSAGE(m, "   " + fmt_i(k, 4) + "  " + fmt_pe(r, 12, 3)); }

void size_workspace(ROL_DEF& rol, int ni, int nj) {
  for (auto* a : {&rol.celer, &rol.celx, &rol.cely, &rol.kdiss, &rol.rxx, &rol.rxy, &rol.ryy, &rol.ener0, &rol.diss0})
    if (a->size(1) != ni || a->size(2) != nj) a->allocate(ni, nj);
  for (auto* a : {&rol.rdxcf, &rol.rdxcw})
    if (a->size(1) != ni) a->allocate(ni);
  for (auto* a : {&rol.rdycf, &rol.rdycw})
    if (a->size(1) != nj) a->allocate(nj);
  if (rol.wetw.size(1) != ni || rol.wetw.size(2) != nj) rol.wetw.allocate(ni, nj);
}

}  // namespace

double rol_sweep(Model& m) {
  auto& rol = m.rol;
  const auto& wg = m.wavegrid;
  const Grid grid{wg.nwi, wg.nwj, rol.rdxcf.data(), rol.rdxcw.data(), rol.rdycf.data(), rol.rdycw.data()};
  const float *cx = rol.celx.data(), *cy = rol.cely.data(), *kd = rol.kdiss.data(), *dw = wg.wdiss_wav.data();
  const int* wet = rol.wetw.data();
  float *E = rol.rolener.data(), *dr = rol.roldiss.data();
  switch (rol.rolscheme) {
    case 2:
      return sweep<2>(grid, cx, cy, kd, wet, dw, E, dr, rol.roleff, rol.roldtau);
    case 3:
      return sweep<3>(grid, cx, cy, kd, wet, dw, E, dr, rol.roleff, rol.roldtau);
    default:
      return sweep<1>(grid, cx, cy, kd, wet, dw, E, dr, rol.roleff, rol.roldtau);
  }
}

void ROL_SOLVE(Model& m) {
  auto& rol = m.rol;
  auto& wg = m.wavegrid;
  const auto& fw = m.flowwavegrid;
  const auto& flow = m.flow;
  const int ni = wg.nwi, nj = wg.nwj;
  const int nwij = ni * nj;
  if (nwij <= 0) return;

  // 1.
  DIAG_PRINT_MESSAGE(m, " ", "*** Starting Roller ****");
  size_workspace(rol, ni, nj);

  // 2. Wet cells and celerities.
  const float g = flow.grav;
#pragma omp parallel for schedule(static)
  for (int j = 1; j <= nj; ++j) {
    for (int i = 1; i <= ni; ++i) {
      rol.wetw(i, j) = fw.h_wav(i, j) > flow.hdry && wg.whgt_wav(i, j) > 1.0e-6f ? 1 : 0;
      const float c = std::sqrt(g * std::max(fw.h_wav(i, j), flow.hdry));
      rol.celer(i, j) = c;
      rol.celx(i, j) = c * wg.wunitx_wav(i, j) + fw.u_wav(i, j);
      rol.cely(i, j) = c * wg.wunity_wav(i, j) + fw.v_wav(i, j);
    }
  }

  // 3. Pseudo time step over the columns 1..ni-1, dry cells included.
  float dtau = rol.rolcour * 1.0e20f;
  if (ni >= 2) {
    float dmin = 1.0e30f;
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni - 1; ++i)
        dmin = std::min(dmin, std::min(rol.dxcf(i), rol.dycf(j)) / std::max(rol.celer(i, j), 0.1f));
    dtau = rol.rolcour * dmin;
  }

  // 4-8. Sweeps to a steady state.
  DIAG_PRINT_MESSAGE(m, "Iteration  Error");
  rol.ener0 = rol.rolener;
  rol.diss0 = rol.roldiss;
  for (int i = 1; i <= ni; ++i) {
    rol.rdxcf(i) = 1.0f / rol.dxcf(i);
    rol.rdxcw(i) = 1.0f / rol.dxcw(i);
  }
  for (int j = 1; j <= nj; ++j) {
    rol.rdycf(j) = 1.0f / rol.dycf(j);
    rol.rdycw(j) = 1.0f / rol.dycw(j);
  }
  const float gb = g * rol.roldcoef;
#pragma omp parallel for schedule(static)
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) rol.kdiss(i, j) = gb / rol.celer(i, j);
  rol.roldtau = dtau;
  float rref = 0.0f, r = 0.0f;
  bool diverged = false;
  int k = 0;
  for (k = 1; k <= kMaxSweeps; ++k) {
    const double sum = rol_sweep(m);
    r = static_cast<float>(std::sqrt(sum / nwij));
    // A change that is not a number never settles: the solve has diverged.
    if (!std::isfinite(r)) {
      progress(m, k, r);
      diverged = true;
      break;
    }
    bool converged = false;
    if (k == 1) {
      progress(m, k, r);
      rref = r;
    } else if (k >= 20) {
      const float dif = std::fabs(r - rref);
      converged = r < rol.roltol || dif < 1.0e-6f || dif / std::max(r, rol.roltol) < 0.01f;
    }
    if (!converged && k % 50 == 0) {
      progress(m, k, r);
      if (r > rref) {
        diverged = true;
        break;
      }
      rref = r;
    }
    if (converged) break;
  }
  rol.nsweep = std::min(k, kMaxSweeps);
  rol.rolres = r;
  rol.diverged = diverged;
  if (diverged) {
    // The energies of a divergent solve are not kept: the next solve and the
    // mass flux start from those of the last good one.
    rol.rolener = rol.ener0;
    rol.roldiss = rol.diss0;
    DIAG_PRINT_WARNING(m, "Roller Model Divergent", "  Roller Stresses Ignored", "*** Roller Finished ****");
    return;
  }
  progress(m, rol.nsweep, r);

  // 9. Stress tensor, and the roller dissipation in place of the breaking share.
  const float eta_b = rol.roleff;
#pragma omp parallel for schedule(static)
  for (int j = 1; j <= nj; ++j) {
    for (int i = 1; i <= ni; ++i) {
      const float e = rol.rolener(i, j), ex = wg.wunitx_wav(i, j), ey = wg.wunity_wav(i, j);
      rol.rxx(i, j) = e * ex * ex;
      rol.rxy(i, j) = e * ex * ey;
      rol.ryy(i, j) = e * ey * ey;
      wg.wdiss_wav(i, j) = (1.0f - eta_b) * wg.wdiss_wav(i, j) + rol.roldiss(i, j);
    }
  }

  // 10. Roller stresses, tapered in shallow water.
  const float h0 = std::max(5.0f * flow.hdry, 0.05f);
  for (int j = 1; j <= nj; ++j) {
    const int jp = std::min(j + 1, nj), jm = std::max(j - 1, 1);
    for (int i = 1; i <= ni; ++i) {
      const int ip = std::min(i + 1, ni), im = std::max(i - 1, 1);
      const float sx = -(rol.rxx(ip, j) - rol.rxx(im, j)) / rol.dxcw(i) - (rol.rxy(i, jp) - rol.rxy(i, jm)) / rol.dycw(j);
      const float sy = -(rol.rxy(ip, j) - rol.rxy(im, j)) / rol.dxcw(i) - (rol.ryy(i, jp) - rol.ryy(i, jm)) / rol.dycw(j);
      // 0 up to h0, 1 from 2 h0 on (where the cosine is exactly -1 or 1).
      const float h = fw.h_wav(i, j);
      const float w = h <= h0 ? 0.0f : h >= 2.0f * h0 ? 1.0f : 0.5f - 0.5f * std::cos(kPi * (h - h0) / h0);
      rol.rolstrx(i, j) = sx * w;
      rol.rolstry(i, j) = sy * w;
    }
  }

  // 11. Over the water density, into the wave forcing.
  const float rho = flow.rhow;
#pragma omp parallel for schedule(static)
  for (int j = 1; j <= nj; ++j) {
    for (int i = 1; i <= ni; ++i) {
      rol.rolstrx(i, j) = rol.rolstrx(i, j) / rho;
      rol.rolstry(i, j) = rol.rolstry(i, j) / rho;
      wg.wavestrx_wav(i, j) += rol.rolstrx(i, j);
      wg.wavestry_wav(i, j) += rol.rolstry(i, j);
    }
  }

  // 12-13.
  ROL_WRITE(m);
  DIAG_PRINT_MESSAGE(m, "*** Roller Finished ****", " ");
}

}  // namespace zeb
