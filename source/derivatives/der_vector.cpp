// The coefficient sets applied in other shapes: the gradients of the velocity
// pair (u, v) in one pass (each component exactly as the scalar service gives
// it, then the vector limiter), single-cell derivatives, second derivatives
// over all cells, and the derivative normal to one face.
#include <omp.h>

#include <string>

#include "core/model.h"
#include "derivatives/der_lib.h"
#include "derivatives/der_stencil.h"
#include "derivatives/slope_limiters.h"
#include "utilities/diag_lib.h"
#include "core/omp_grain.h"

namespace zeb {

namespace {

// A cell with no entries, such as a dry cell in the wet-only set, returns 0 without forming a
// pointer into its column. Otherwise the sum walks on from entry 1, so the entries of one cell
// must lie next to each other in memory.
inline float xsum(const GRADCOEF_TYPE& set, int i, const Array<float>& f) {
  return set.nx(i) == 0 ? 0.0f : stencil_sum(set.nx(i), &set.cx(1, i), &set.idx(1, i), f.data());
}
inline float ysum(const GRADCOEF_TYPE& set, int i, const Array<float>& f) {
  return set.ny(i) == 0 ? 0.0f : stencil_sum(set.ny(i), &set.cy(1, i), &set.idy(1, i), f.data());
}

// Contents need not survive a resize, because gradvec copies all active cells in before reading
// them.
void size_work(Array<float>& a, int n) {
  if (static_cast<int>(a.size()) != n) a.allocate(n);
}

// Old gradients of a reconstruction set: dux, duy, dvx, dvy as they came in.
struct OldGradients {
  Array<float>& ux;
  Array<float>& uy;
  Array<float>& vx;
  Array<float>& vy;
};

inline void recon_joint(const GRADCOEF_TYPE& set, int i, const OldGradients& o, Array<float>& dux, Array<float>& duy,
                        Array<float>& dvx, Array<float>& dvy) {
  float su = 0.0f, sv = 0.0f;
  for (int j = 1; j <= set.nxr(i); ++j) {
    const int c = set.idxr(j, i);
    su += set.cxy(j, i) * o.uy(c);
    sv += set.cxy(j, i) * o.vy(c);
  }
  dux(i) += su;
  dvx(i) += sv;
  // The y stencil is screened separately from the x stencil, so it has its own count and ids and
  // needs fresh sums.
  su = sv = 0.0f;
  for (int j = 1; j <= set.nyr(i); ++j) {
    const int c = set.idyr(j, i);
    su += set.cyx(j, i) * o.ux(c);
    sv += set.cyx(j, i) * o.vx(c);
  }
  duy(i) += su;
  dvy(i) += sv;
}

// Uses all four weight kinds. Entry 1 is the cell itself and the rest its usable neighbours; a dry
// cell in the wet-only set has counts of zero and gains nothing.
inline void recon_poly(const GRADCOEF_TYPE& set, int i, const OldGradients& o, Array<float>& dux, Array<float>& duy,
                       Array<float>& dvx, Array<float>& dvy) {
  float su = 0.0f, sv = 0.0f;
  for (int j = 1; j <= set.nyr(i); ++j) {
    const int c = set.idyr(j, i);
    su += set.cyx(j, i) * o.ux(c) + set.cyy(j, i) * o.uy(c);
    sv += set.cyx(j, i) * o.vx(c) + set.cyy(j, i) * o.vy(c);
  }
  duy(i) += su;
  dvy(i) += sv;
  su = sv = 0.0f;
  for (int j = 1; j <= set.nxr(i); ++j) {
    const int c = set.idxr(j, i);
    su += set.cxx(j, i) * o.ux(c) + set.cxy(j, i) * o.uy(c);
    sv += set.cxx(j, i) * o.vx(c) + set.cxy(j, i) * o.vy(c);
  }
  dux(i) += su;
  dvx(i) += sv;
}

// The vector gradient, unlimited.
void gradvec(Model& m, const GRADCOEF_TYPE& set, const Array<float>& u, const Array<float>& v,
             Array<float>& dux, Array<float>& duy, Array<float>& dvx, Array<float>& dvy) {
  const auto& geo = m.geo;
  auto& der = m.der;
  const bool recon = set.imethod == 2;
  // Sizing happens before the parallel region, so no thread can see an array being reallocated.
  // Other methods skip it and never read the old arrays.
  if (recon) {
    size_work(der.oldgx, geo.ncellsD);
    size_work(der.oldgy, geo.ncellsD);
    size_work(der.oldgvx, geo.ncellsD);
    size_work(der.oldgvy, geo.ncellsD);
  }
  const OldGradients old{der.oldgx, der.oldgy, der.oldgvx, der.oldgvy};
  const int nc = geo.ncells;
  const int nj = geo.ncelljoint;
  const int np = geo.ncellpoly;
#pragma omp parallel if (nc > kParallelMinItems)
  {
    // The copy must be complete before the next loop overwrites the gradients; the barrier that
    // ends the omp for ensures this. Cells above ncells are not copied, which is enough because
    // the reconstruction stencils leave them out.
    if (recon) {
#pragma omp for schedule(static)
      for (int i = 1; i <= nc; ++i) {
        old.ux(i) = dux(i);
        old.uy(i) = duy(i);
        old.vx(i) = dvx(i);
        old.vy(i) = dvy(i);
      }
    }
#pragma omp for schedule(static)
    // Plain stencils may name cells above ncells, so u and v must hold valid values there too.
    for (int i = 1; i <= nc; ++i) {
      duy(i) = ysum(set, i, u);
      dvy(i) = ysum(set, i, v);
      dux(i) = xsum(set, i, u);
      dvx(i) = xsum(set, i, v);
    }
    // The corrections are added, so the plain gradients must be in place first. Reading only the
    // old copies keeps the result independent of cell order and thread count.
    if (recon && nj > 0) {
#pragma omp for schedule(static)
      for (int j = 1; j <= nj; ++j) recon_joint(set, geo.idcelljoint(j), old, dux, duy, dvx, dvy);
    }
    if (recon && np > 0) {
#pragma omp for schedule(static)
      for (int i = 1; i <= np; ++i) recon_poly(set, i, old, dux, duy, dvx, dvy);
    }
  }
}

}  // namespace

void der_apply_vector_limiter(Model& m, int limiter, const Array<float>& u, const Array<float>& v,
                              Array<float>& dux, Array<float>& duy, Array<float>& dvx, Array<float>& dvy) {
  // By index: 1-4 LIMITSLOPEVEC with MINMODSLOPELIM, VANLEERSLOPELIM,
  // VANALBADASLOPELIM, MUSCLSLOPELIM; 5, 6 BJLIMVEC with MINMODFUN,
  // VENKATAKRISHNAN; 7, 8 LCDLIMVEC with the same two (as the scalar
  // services).  SLOPELIMVEC holds exactly this dispatch.
  if (limiter >= 1 && limiter <= 8) SLOPELIMVEC(m, u, v, limiter, dux, duy, dvx, dvy);
}

// With a reconstruction set the four gradient arrays are input as well as output and must hold
// earlier values on entry. The limiter comes last, so it acts on the reconstructed gradient.
void DER_GRADVEC_EVAL(Model& m, const GRADCOEF_TYPE& set, int limiter, const Array<float>& u,
                      const Array<float>& v, Array<float>& dux, Array<float>& duy, Array<float>& dvx,
                      Array<float>& dvy) {
  gradvec(m, set, u, v, dux, duy, dvx, dvy);
  if (limiter >= 1) der_apply_vector_limiter(m, limiter, u, v, dux, duy, dvx, dvy);
}

// Each call feeds the gradients it receives into the reconstruction, so repeated calls iterate it.
// Unlike the scalar re-evaluation, it covers all active cells and applies the limiter on every
// grid.
void DER_GRADVEC_EVAL_RECON(Model& m, const GRADCOEF_TYPE& set, int limiter, const Array<float>& u,
                            const Array<float>& v, Array<float>& dux, Array<float>& duy, Array<float>& dvx,
                            Array<float>& dvy) {
  if (m.geo.ncellpoly >= 1) {
    DER_GRADVEC_EVAL(m, set, limiter, u, v, dux, duy, dvx, dvy);
    return;
  }
  // The sequence of DER_GRADVEC_EVAL on Cartesian and telescoping grids.
  gradvec(m, set, u, v, dux, duy, dvx, dvy);
  if (limiter >= 1) der_apply_vector_limiter(m, limiter, u, v, dux, duy, dvx, dvy);
}

// Applies the plain stencil only, even for a reconstruction set.
void DX2D(const GRADCOEF_TYPE& set, int i, const Array<float>& f, float& r) { r = xsum(set, i, f); }

void DY2D(const GRADCOEF_TYPE& set, int i, const Array<float>& f, float& r) { r = ysum(set, i, f); }

void DXY2D(const GRADCOEF_TYPE& set, int i, const Array<float>& f, float& rx, float& ry) {
  rx = xsum(set, i, f);
  ry = ysum(set, i, f);
}

// Gives d(fx)/dx and d(fy)/dy; when fx and fy are the gradient of a field, rx + ry is its
// Laplacian.
void D2XY2D(const GRADCOEF_TYPE& set, int i, const Array<float>& fx, const Array<float>& fy, float& rx,
            float& ry) {
  rx = xsum(set, i, fx);
  ry = ysum(set, i, fy);
}

// The outputs must be different arrays from fx and fy, since neighbours are read while other cells
// are written.
void CURVXY(Model& m, const GRADCOEF_TYPE& set, const Array<float>& fx, const Array<float>& fy, Array<float>& outx,
            Array<float>& outy) {
  const int nc = m.geo.ncells;
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) {
    outx(i) = xsum(set, i, fx);
    outy(i) = ysum(set, i, fy);
  }
}

// Positive when f grows from cell i towards the neighbour. With f(nb) = 3, f(i) = 1 and dn = 4 the
// result is 0.5; if the neighbour's offset adds 0.2 it becomes 0.55.
float DK2D(const Model& m, int i, int k, const Array<float>& f, const Array<float>& fx, const Array<float>& fy) {
  const auto& geo = m.geo;
  const int nb = geo.cell2cell(k, i);
  // The same face as numbered in the neighbour, needed to pick the neighbour's own offsets.
  const int kk = geo.kkface(k, i);
  float d = 0.0f;
  if (nb > geo.ncells) {
    d = f(nb) - f(i);
  } else {
    d = (f(nb) + geo.rpx(kk, nb) * fx(nb) + geo.rpy(kk, nb) * fy(nb)) -
        (f(i) + geo.rpx(k, i) * fx(i) + geo.rpy(k, i) * fy(i));
  }
  return d / geo.dn(k, i);
}

}  // namespace zeb
