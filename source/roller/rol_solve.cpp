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
// spacing arrays 0-based (dxcf[i-1] is dxcf(i)).
struct Grid {
  int ni, nj;
  const float* dxcf;
  const float* dxcw;
  const float* dycf;
  const float* dycw;
};

// The flux differences of q = a E along the first (i) and second (j)
// direction at cell p = (i, j) by scheme S, a being the celerity component at
// the cell itself.  Only i = 2..ni-1 is ever asked for.
template <int S>
inline float flux_x(const Grid& g, const float* a, const float* E, int p, int i, float dtau) {
  auto q = [&](int k) { return a[k] * E[k]; };
  const float ap = a[p];
  if constexpr (S == 1) {
    if (ap > 0.0f) return (q(p) - q(p - 1)) / g.dxcf[i - 1];
    if (ap < 0.0f) return (q(p + 1) - q(p)) / g.dxcf[i];
    return 0.0f;
  } else if constexpr (S == 2) {
    auto w = [&](int k) { return a[k] * a[k] * E[k]; };
    return (q(p + 1) - q(p - 1)) / g.dxcw[i - 1] -
           0.5f * dtau * (w(p + 1) - 2.0f * w(p) + w(p - 1)) / (g.dxcf[i] * g.dxcf[i - 1]);
  } else {
    if (ap > 0.0f) {
      if (i == 2) return (q(p) - q(p - 1)) / g.dxcf[i - 1];
      return (3.0f * q(p) - 4.0f * q(p - 1) + q(p - 2)) / (2.0f * g.dxcf[i - 1]);
    }
    if (i == g.ni - 1) return (q(p + 1) - q(p)) / g.dxcf[i];
    return (4.0f * q(p + 1) - 3.0f * q(p) - q(p + 2)) / (2.0f * g.dxcf[i - 1]);
  }
}

template <int S>
inline float flux_y(const Grid& g, const float* a, const float* E, int p, int j, float dtau) {
  auto q = [&](int k) { return a[k] * E[k]; };
  const int n = g.ni;  // the stride between rows
  const float ap = a[p];
  if constexpr (S == 2) {
    if (j > 1 && j < g.nj) {
      auto w = [&](int k) { return a[k] * a[k] * E[k]; };
      return (q(p + n) - q(p - n)) / g.dycw[j - 1] -
             0.5f * dtau * (w(p + n) - 2.0f * w(p) + w(p - n)) / (g.dycf[j] * g.dycf[j - 1]);
    }
  }
  if constexpr (S == 1 || S == 2) {
    if (ap > 0.0f && j > 1) return (q(p) - q(p - n)) / g.dycf[j - 1];
    if (ap <= 0.0f && j < g.nj) return (q(p + n) - q(p)) / g.dycf[j];
    return 0.0f;
  } else {
    if (ap > 0.0f) {
      if (j == 1) return 0.0f;
      if (j == 2) return (q(p) - q(p - n)) / g.dycf[j - 1];
      return (3.0f * q(p) - 4.0f * q(p - n) + q(p - 2 * n)) / (2.0f * g.dycf[j - 1]);
    }
    if (j == g.nj) return 0.0f;
    if (j == g.nj - 1) return (q(p + n) - q(p)) / g.dycf[j];
    return (4.0f * q(p + n) - 3.0f * q(p) - q(p + 2 * n)) / (2.0f * g.dycf[j - 1]);
  }
}

// One sweep over the wet cells of columns 2..ni-1; returns the sum of the
// squared energy changes (before the energy is clipped at 0).
//
// The sweep runs row by row (memory order) where the model's order is column
// by column.  Both give the same energies: a cell's update reads only cells
// of its own row and its own column, and of those exactly the ones before it
// along the row and along the column are already updated in either order.
template <int S>
double sweep(const Grid& g, const float* cx, const float* cy, const float* c, const int* wet, const float* dw,
             float* E, float* dr, float grav_beta, float eta_b, float dtau) {
  double sum = 0.0;
  for (int j = 1; j <= g.nj; ++j) {
    const int row = (j - 1) * g.ni;
    for (int i = 2; i <= g.ni - 1; ++i) {
      const int p = row + i - 1;
      if (wet[p] == 0) continue;
      const float f1 = flux_x<S>(g, cx, E, p, i, dtau);
      const float f2 = flux_y<S>(g, cy, E, p, j, dtau);
      const float d = grav_beta * E[p] / c[p];
      dr[p] = d;
      const float de = dtau * (-(f1 + f2) - d + eta_b * dw[p]);
      E[p] = std::max(E[p] + de, 0.0f);
      sum += static_cast<double>(de) * de;
    }
  }
  return sum;
}

void progress(Model& m, int k, float r) { DIAG_PRINT_MESSAGE(m, "   " + fmt_i(k, 4) + "  " + fmt_pe(r, 12, 3)); }

void size_workspace(ROL_DEF& rol, int ni, int nj) {
  for (auto* a : {&rol.celer, &rol.celx, &rol.cely, &rol.rxx, &rol.rxy, &rol.ryy, &rol.ener0, &rol.diss0})
    if (a->size(1) != ni || a->size(2) != nj) a->allocate(ni, nj);
  if (rol.wetw.size(1) != ni || rol.wetw.size(2) != nj) rol.wetw.allocate(ni, nj);
}

}  // namespace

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
  const Grid grid{ni, nj, rol.dxcf.data(), rol.dxcw.data(), rol.dycf.data(), rol.dycw.data()};
  const float gb = g * rol.roldcoef;
  float rref = 0.0f, r = 0.0f;
  bool diverged = false;
  int k = 0;
  for (k = 1; k <= kMaxSweeps; ++k) {
    double sum = 0.0;
    const float *cx = rol.celx.data(), *cy = rol.cely.data(), *c = rol.celer.data(), *dw = wg.wdiss_wav.data();
    float *E = rol.rolener.data(), *dr = rol.roldiss.data();
    const int* wet = rol.wetw.data();
    switch (rol.rolscheme) {
      case 2:
        sum = sweep<2>(grid, cx, cy, c, wet, dw, E, dr, gb, rol.roleff, dtau);
        break;
      case 3:
        sum = sweep<3>(grid, cx, cy, c, wet, dw, E, dr, gb, rol.roleff, dtau);
        break;
      default:
        sum = sweep<1>(grid, cx, cy, c, wet, dw, E, dr, gb, rol.roleff, dtau);
        break;
    }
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
      const float w = 0.5f - 0.5f * std::cos(kPi * std::min(std::max(fw.h_wav(i, j) - h0, 0.0f), h0) / h0);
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
