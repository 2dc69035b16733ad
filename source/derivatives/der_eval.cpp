// Gradient evaluation with a coefficient set.
//
//   d(phi)/dx(i) = sum_j cx(j,i) phi(idx(j,i))   (and y alike)      for i = 1..ncells
// and, for a reconstruction set (method 2), at joint and polygonal cells the
// reconstruction terms on the gradients the arrays held on entry:
//   joint:     dx += sum_j cxy(j,i) gy_old(idxr(j,i)),  dy += sum_j cyx(j,i) gx_old(idyr(j,i))
//   polygonal: dy += sum_j cyx gx_old + cyy gy_old,      dx += sum_j cxx gx_old + cxy gy_old
// so the reconstruction lags one evaluation behind.  The old gradients are
// copied before any is overwritten; the copies live in the derivative record
// (sized once), so an evaluation allocates nothing.
#include <omp.h>

#include <string>

#include "core/fortran_format.h"
#include "core/model.h"
#include "derivatives/der_lib.h"
#include "derivatives/der_stencil.h"
#include "derivatives/slope_limiters.h"
#include "utilities/diag_lib.h"
#include "core/omp_grain.h"

namespace zeb {

namespace {

// Raw views of a set's plain stencils, for the inner loop.
struct StencilView {
  const int* nx;
  const int* ny;
  const int* idx;
  const int* idy;
  const float* cx;
  const float* cy;
  long nsten;
  explicit StencilView(const GRADCOEF_TYPE& s)
      : nx(s.nx.data()), ny(s.ny.data()), idx(s.idx.data()), idy(s.idy.data()), cx(s.cx.data()),
        cy(s.cy.data()), nsten(s.nsten) {}
  // Cell i (1-based) applied to the field f.
  float dx(long i, const float* f) const {
    const long o = (i - 1) * nsten;
    return stencil_sum(nx[i - 1], cx + o, idx + o, f);
  }
  float dy(long i, const float* f) const {
    const long o = (i - 1) * nsten;
    return stencil_sum(ny[i - 1], cy + o, idy + o, f);
  }
};

// The plain stencil sums of the active cells 1..nc, y then x, each from 0 in
// stencil order; a work-shared loop inside the caller's parallel region.
void plain_sums(const StencilView& st, const float* __restrict f, float* __restrict gx, float* __restrict gy,
                long nc) {
  const int* __restrict nx = st.nx;
  const int* __restrict ny = st.ny;
  const int* __restrict idx = st.idx;
  const int* __restrict idy = st.idy;
  const float* __restrict cx = st.cx;
  const float* __restrict cy = st.cy;
  const long ns = st.nsten;
#pragma omp for schedule(static)
  for (long i = 0; i < nc; ++i) {
    const long o = i * ns;
    gy[i] = stencil_sum(ny[i], cy + o, idy + o, f);
    gx[i] = stencil_sum(nx[i], cx + o, idx + o, f);
  }
}

void size_work(Array<float>& a, int n) {
  if (static_cast<int>(a.size()) != n) a.allocate(n);
}

// Reconstruction at one joint cell (cross terms only).
inline void recon_joint(const GRADCOEF_TYPE& set, int i, const Array<float>& oldx, const Array<float>& oldy,
                        Array<float>& dphix, Array<float>& dphiy) {
  float sx = 0.0f;
  for (int j = 1; j <= set.nxr(i); ++j) sx += set.cxy(j, i) * oldy(set.idxr(j, i));
  dphix(i) += sx;
  float sy = 0.0f;
  for (int j = 1; j <= set.nyr(i); ++j) sy += set.cyx(j, i) * oldx(set.idyr(j, i));
  dphiy(i) += sy;
}

// Reconstruction at one polygonal cell (all four terms).
inline void recon_poly(const GRADCOEF_TYPE& set, int i, const Array<float>& oldx, const Array<float>& oldy,
                       Array<float>& dphix, Array<float>& dphiy) {
  float sy = 0.0f;
  for (int j = 1; j <= set.nyr(i); ++j) {
    const int c = set.idyr(j, i);
    sy += set.cyx(j, i) * oldx(c) + set.cyy(j, i) * oldy(c);
  }
  dphiy(i) += sy;
  float sx = 0.0f;
  for (int j = 1; j <= set.nxr(i); ++j) {
    const int c = set.idxr(j, i);
    sx += set.cxx(j, i) * oldx(c) + set.cxy(j, i) * oldy(c);
  }
  dphix(i) += sx;
}

// Shared by DER_GRAD_EVAL and, on meshes, DER_GRAD_EVAL_RECON.
void grad_eval_all(Model& m, const GRADCOEF_TYPE& set, const Array<float>& phi, Array<float>& dphix,
                   Array<float>& dphiy) {
  const auto& geo = m.geo;
  auto& der = m.der;
  const int nc = geo.ncells;
  if (set.ncell < geo.ncellsD || !set.nx.allocated())
    DIAG_PRINT_ERROR(m, "Gradient coefficients have not been set up for this grid",
                     "  DER_INIT must run before a gradient is evaluated.");
  const bool recon = set.imethod == 2;
  if (recon) {
    size_work(der.oldgx, geo.ncellsD);
    size_work(der.oldgy, geo.ncellsD);
  }
  auto& oldx = der.oldgx;
  auto& oldy = der.oldgy;
  const StencilView st(set);
  const float* f = phi.data();
  float* gx = dphix.data();
  float* gy = dphiy.data();
#pragma omp parallel if (nc > kParallelMinItems)
  {
    if (recon) {
#pragma omp for schedule(static)
      for (int i = 1; i <= nc; ++i) {
        oldx(i) = dphix(i);
        oldy(i) = dphiy(i);
      }
    }
    plain_sums(st, f, gx, gy, nc);
    if (recon && geo.ncelljoint > 0) {
#pragma omp for schedule(static)
      for (int j = 1; j <= geo.ncelljoint; ++j) recon_joint(set, geo.idcelljoint(j), oldx, oldy, dphix, dphiy);
    }
    if (recon && geo.ncellpoly > 0) {
#pragma omp for schedule(static)
      for (int i = 1; i <= geo.ncellpoly; ++i) recon_poly(set, i, oldx, oldy, dphix, dphiy);
    }
  }
}

}  // namespace

void der_apply_limiter(Model& m, int limiter, const Array<float>& phi, Array<float>& dphix, Array<float>& dphiy) {
  // By index: 1 LIMITSLOPE(MINMODSLOPELIM), 2 LIMITSLOPE(VANLEERSLOPELIM),
  // 3 LIMITSLOPE(VANALBADASLOPELIM), 4 LIMITSLOPE(MUSCLSLOPELIM),
  // 5 BJLIM(MINMODFUN), 6 BJLIM(VENKATAKRISHNAN), 7 LCDLIM(MINMODFUN),
  // 8 LCDLIM(VENKATAKRISHNAN); SLOPELIM holds exactly this dispatch (with
  // the slope functions inlined into the limiter loops).
  if (limiter >= 1 && limiter <= 8) SLOPELIM(m, phi, limiter, dphix, dphiy);
}

void DER_GRAD_EVAL(Model& m, const GRADCOEF_TYPE& set, int limiter, const Array<float>& phi, Array<float>& dphix,
                   Array<float>& dphiy) {
  grad_eval_all(m, set, phi, dphix, dphiy);
  if (limiter >= 1 && limiter <= 8) der_apply_limiter(m, limiter, phi, dphix, dphiy);
}

void DER_GRAD_EVAL_RECON(Model& m, const GRADCOEF_TYPE& set, int limiter, const Array<float>& phi,
                         Array<float>& dphix, Array<float>& dphiy) {
  const auto& geo = m.geo;
  if (geo.ncellpoly > 0) {
    DER_GRAD_EVAL(m, set, limiter, phi, dphix, dphiy);
    return;
  }
  // Cartesian and telescoping grids: only the joint cells, never limited.
  auto& der = m.der;
  const bool recon = set.imethod == 2;
  if (recon) {
    size_work(der.oldgx, geo.ncellsD);
    size_work(der.oldgy, geo.ncellsD);
  }
  auto& oldx = der.oldgx;
  auto& oldy = der.oldgy;
  const int nc = geo.ncells;
  const int nj = geo.ncelljoint;
  const StencilView st(set);
  const float* f = phi.data();
#pragma omp parallel if (nc > kParallelMinItems)
  {
    if (recon) {
#pragma omp for schedule(static)
      for (int i = 1; i <= nc; ++i) {
        oldx(i) = dphix(i);
        oldy(i) = dphiy(i);
      }
    }
#pragma omp for schedule(static)
    for (int j = 1; j <= nj; ++j) {
      const int i = geo.idcelljoint(j);
      dphix(i) = st.dx(i, f);
      dphiy(i) = st.dy(i, f);
    }
    if (recon) {
#pragma omp for schedule(static)
      for (int j = 1; j <= nj; ++j) recon_joint(set, geo.idcelljoint(j), oldx, oldy, dphix, dphiy);
    }
  }
}

}  // namespace zeb
