// One-cell kernels of the slope limiters, shared by the scalar routines
// (slope_limiters.cpp) and their vector twins (vector_limiters.cpp).  Each
// kernel limits the gradient (gx, gy) of one field at one cell P in place.
// The function argument F is any callable float(float): the routines pass
// the documented slope or limiter function, the dispatchers a lambda around
// it so that the compiler can inline it into the cell loops.
#pragma once

#include <algorithm>
#include <cmath>

#include "core/array.h"
#include "derivatives/slope_limiters.h"
#include "geospatial/geo_def.h"

namespace zeb {
struct Model;
}

namespace zeb::limiter_kernels {

// Stops the run when LIMITSLOPE would read spacing ratios that were never
// sized (a limiter index passed without the derivative set-up for it).
void check_spacing_ratios(Model& m);

// The documented functions as lambdas, for the dispatchers: a distinct type
// per function lets the compiler inline it into the cell loops.
inline constexpr auto kMinmodSlope = [](float r) { return MINMODSLOPELIM(r); };
inline constexpr auto kVanLeerSlope = [](float r) { return VANLEERSLOPELIM(r); };
inline constexpr auto kVanAlbadaSlope = [](float r) { return VANALBADASLOPELIM(r); };
inline constexpr auto kMusclSlope = [](float r) { return MUSCLSLOPELIM(r); };
inline constexpr auto kMinmodFun = [](float r) { return MINMODFUN(r); };
inline constexpr auto kVenkatakrishnan = [](float r) { return VENKATAKRISHNAN(r); };

// A backward difference at or below this leaves a LIMITSLOPE component alone.
inline constexpr float kFlatDifference = 1e-10f;
// A face extrapolation at or below this (BJLIM; LCDLIM joint cells) sets no limit.
inline constexpr float kSmallExtrapolation = 1e-6f;

// LIMITSLOPE on one cell, given the value on each side (N, E, S, W).
template <class F>
inline void slope_axes(F psi, float pp, float vn, float ve, float vs, float vw, float dxr, float dyr, float& gx,
                       float& gy) {
  const float dw = pp - vw;
  if (std::fabs(dw) > kFlatDifference) gx = psi((ve - pp) / dw * dxr) * gx;
  const float ds = pp - vs;
  if (std::fabs(ds) > kFlatDifference) gy = psi((vn - pp) / ds * dyr) * gy;
}

// LIMITSLOPE, simple cell: the neighbours across faces 1..4 (N, E, S, W).
template <class F>
inline void slope_simple(const GEO_DEF& geo, const Array<float>& dxratio, const Array<float>& dyratio, F psi,
                         const Array<float>& phi, int p, float& gx, float& gy) {
  slope_axes(psi, phi(p), phi(geo.cell2cell(1, p)), phi(geo.cell2cell(2, p)), phi(geo.cell2cell(3, p)),
             phi(geo.cell2cell(4, p)), dxratio(p), dyratio(p), gx, gy);
}

// LIMITSLOPE, joint cell: on each side the neighbour that deviates most from
// phi(P), the earlier face winning a tie; a side without a face keeps phi(P).
template <class F>
inline void slope_joint(const GEO_DEF& geo, const Array<float>& dxratio, const Array<float>& dyratio, F psi,
                        const Array<float>& phi, int p, float& gx, float& gy) {
  const float pp = phi(p);
  float side[5] = {pp, pp, pp, pp, pp};  // by direction: 1 N, 2 E, 3 S, 4 W
  for (int k = 1; k <= geo.ncface(p); ++k) {
    const int d = geo.idirface(k, p);
    if (d < 1 || d > 4) continue;
    const float q = phi(geo.cell2cell(k, p));
    if (std::fabs(q - pp) > std::fabs(side[d] - pp)) side[d] = q;
  }
  slope_axes(psi, pp, side[1], side[2], side[3], side[4], dxratio(p), dyratio(p), gx, gy);
}

// alpha <- min(alpha, F(up / e)) for e > 1e-6, F(down / e) for e < -1e-6.
template <class F>
inline void threshold_test(F f, float e, float up, float down, float& alpha) {
  if (e > kSmallExtrapolation) alpha = std::min(alpha, f(up / e));
  else if (e < -kSmallExtrapolation) alpha = std::min(alpha, f(down / e));
}

// The bound test of LCDLIM: the extrapolation e against d = phi(nb) - phi(P).
// An extrapolation of round-off size sets no limit, as in the threshold test:
// along a level line of a linear field e and d are both round-off, and a
// stray sign between them would otherwise give F(0) and wipe out the whole
// gradient of the cell.
template <class F>
inline void bound_test(F f, float e, float d, float& alpha) {
  if (std::fabs(e) <= kSmallExtrapolation) return;
  const float dmax = std::max(d, 0.0f), dmin = std::min(d, 0.0f);
  if (e > dmax) alpha = std::min(alpha, f(dmax / e));
  else if (e < dmin) alpha = std::min(alpha, f(dmin / e));
}

// BJLIM, one component of a simple cell over its owned faces of one axis
// (nface, kface: nxface/kxface with rx, or nyface/kyface with ry).
template <class F>
inline void bj_axis(const GEO_DEF& geo, F f, const Array<float>& phi, int p, const Array<int>& nface,
                    const Array<int, 2>& kface, const Array<float, 2>& r, float& g) {
  const float pp = phi(p);
  float big = pp, small = pp;
  for (int j = 1; j <= nface(p); ++j) {
    const float q = phi(geo.cell2cell(kface(j, p), p));
    big = std::max(big, q);
    small = std::min(small, q);
  }
  float alpha = 1.0f;
  for (int j = 1; j <= nface(p); ++j) threshold_test(f, r(kface(j, p), p) * g, big - pp, small - pp, alpha);
  g = alpha * g;
}

// BJLIM, joint or polygonal cell: one factor over every face.
template <class F>
inline void bj_all_faces(const GEO_DEF& geo, F f, const Array<float>& phi, int p, float& gx, float& gy) {
  const float pp = phi(p);
  const int nf = geo.ncface(p);
  float big = pp, small = pp;
  for (int k = 1; k <= nf; ++k) {
    const float q = phi(geo.cell2cell(k, p));
    big = std::max(big, q);
    small = std::min(small, q);
  }
  float alpha = 1.0f;
  for (int k = 1; k <= nf; ++k)
    threshold_test(f, geo.rx(k, p) * gx + geo.ry(k, p) * gy, big - pp, small - pp, alpha);
  gx = alpha * gx;
  gy = alpha * gy;
}

// LCDLIM, one component of a simple cell over its owned faces of one axis.
template <class F>
inline void lcd_axis(const GEO_DEF& geo, F f, const Array<float>& phi, int p, const Array<int>& nface,
                     const Array<int, 2>& kface, const Array<float, 2>& r, float& g) {
  const float pp = phi(p);
  float alpha = 1.0f;
  for (int j = 1; j <= nface(p); ++j) {
    const int k = kface(j, p);
    bound_test(f, r(k, p) * g, phi(geo.cell2cell(k, p)) - pp, alpha);
  }
  g = alpha * g;
}

// LCDLIM, joint or polygonal cell: one factor over every face, with the
// bound test (polygonal cells; joint cells of the vector form) or the
// +-1e-6 threshold test (joint cells of the scalar form).
template <bool kThreshold, class F>
inline void lcd_all_faces(const GEO_DEF& geo, F f, const Array<float>& phi, int p, float& gx, float& gy) {
  const float pp = phi(p);
  float alpha = 1.0f;
  for (int k = 1; k <= geo.ncface(p); ++k) {
    const float e = geo.rx(k, p) * gx + geo.ry(k, p) * gy;
    const float d = phi(geo.cell2cell(k, p)) - pp;
    if constexpr (kThreshold) threshold_test(f, e, std::max(d, 0.0f), std::min(d, 0.0f), alpha);
    else bound_test(f, e, d, alpha);
  }
  gx = alpha * gx;
  gy = alpha * gy;
}

}  // namespace zeb::limiter_kernels
