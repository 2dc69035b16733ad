// Slope limiters: scale cell gradients down in place so that extrapolating a
// cell value to its faces, phi_f = phi(P) + r_f . grad phi(P), stays within
// bounds set by the neighbours.
//
// Three families, each driven by a one-argument scalar function:
//
//   LIMITSLOPE  directional, Cartesian and telescoping cells.  Per axis
//               r = (phi(E) - phi(P)) / (phi(P) - phi(W)) * dxratio(P)
//               (dxratio = west over east centre spacing turns the quotient
//               of differences into a quotient of slopes) and
//               dphix(P) <- psi(r) dphix(P); the same along y with N, S and
//               dyratio.  A backward difference of 1e-10 or less leaves the
//               component unchanged.  The slope functions psi are normalised
//               to the central difference: with psi(r) (1 + r) / 2 = phi(r),
//               phi(r) is the classic flux limiter of the same name
//                 minmod      max(0, min(r, 1))
//                 van Leer    (r + |r|) / (1 + |r|)
//                 van Albada  (r^2 + r) / (r^2 + 1)          (r > 0, else 0)
//                 MUSCL       max(0, min(2r, (1 + r) / 2, 2))
//   BJLIM       Barth-Jespersen: with M, m the extremes of the cell and its
//               neighbours and e = r_f . grad phi(P) per face,
//               alpha = min over faces of F((M - phi(P)) / e) for e > 1e-6,
//               F((m - phi(P)) / e) for e < -1e-6.
//   LCDLIM      limited central difference: like BJLIM but each face is
//               bounded by its own neighbour, d = phi(nb) - phi(P).
// with F = MINMODFUN (hard) or VENKATAKRISHNAN (smooth).  Simple Cartesian
// cells are limited axis by axis over the faces they own (one face per axis
// in the interior: the east and north faces); joint telescoping cells and
// polygonal mesh cells get one factor for both components over all faces.
// LIMITSLOPE leaves polygonal cells alone.  Dummy cells are never changed;
// their phi is read as a neighbour value.  No wet/dry flag is consulted.
//
// Limiter index (DER_DEF::ilimiter, names DER_DEF::limnames):
//   1 MINMOD      LIMITSLOPE  MINMODSLOPELIM
//   2 VAN_LEER    LIMITSLOPE  VANLEERSLOPELIM
//   3 VAN_ALBADA  LIMITSLOPE  VANALBADASLOPELIM
//   4 MUSCL       LIMITSLOPE  MUSCLSLOPELIM
//   5 BJ          BJLIM       MINMODFUN
//   6 BJV         BJLIM       VENKATAKRISHNAN
//   7 LCD         LCDLIM      MINMODFUN
//   8 LCDV        LCDLIM      VENKATAKRISHNAN
// any other index leaves the gradients unchanged.  The vector forms limit
// (u; dux, duy) and (v; dvx, dvy) independently with the same algorithms;
// for 7 and 8 they use LCDLIMVEC, whose joint cells take the bound test of
// the simple cells rather than the +-1e-6 threshold of LCDLIM.
//
// Arithmetic is single precision.  Each family routine is one OpenMP parallel
// region (call it from the control thread); every cell writes only its own
// gradient entries, so results do not depend on the thread count.
#pragma once

#include <algorithm>
#include <cmath>

#include "core/array.h"

namespace zeb {

struct Model;

// A slope or limiter function of one ratio.
using SlopeFunction = float (*)(float r);

// ---- Slope functions of LIMITSLOPE: 0 for r <= 0, 1 at r = 1, never above 1,
// tending to 0 for large r.  r' = max(r, 0).
// 2 min(r', 1) / (1 + r')
inline float MINMODSLOPELIM(float r) {
  const float rp = std::max(r, 0.0f);
  const float b = 2.0f / (1.0f + rp);
  return std::min(b, rp * b);
}
// 4 r' / (1 + r')^2
inline float VANLEERSLOPELIM(float r) {
  const float rp = std::max(r, 0.0f);
  return 4.0f * rp / ((1.0f + rp) * (1.0f + rp));
}
// 2 r' / (r'^2 + 1)
inline float VANALBADASLOPELIM(float r) {
  const float rp = std::max(r, 0.0f);
  return 2.0f * rp / (rp * rp + 1.0f);
}
// min(4 r' / (1 + r'), 4 / (1 + r'), 1)
inline float MUSCLSLOPELIM(float r) {
  const float rp = std::max(r, 0.0f);
  const float b = 4.0f / (1.0f + rp);
  return std::min(std::min(b, 1.0f), rp * b);
}

// ---- Limiter functions of BJLIM and LCDLIM.
// max(0, min(1, r))
inline float MINMODFUN(float r) { return std::max(0.0f, std::min(1.0f, r)); }
// max(0, (r^2 + 2r + 0.001) / (r^2 + r + 2 + 0.001)): 0.001/2.001 at 0,
// 3.001/4.001 at 1, exactly 1 at 2, at most about 1.094 (near r = 4.83) and
// back to 1 for large r.  Where r^2 overflows single precision the quotient
// is replaced by its limit 1.
inline float VENKATAKRISHNAN(float r) {
  constexpr float eps = 0.001f;
  const float q = (r * r + 2.0f * r + eps) / (r * r + r + 2.0f + eps);
  return std::isfinite(q) ? std::max(0.0f, q) : 1.0f;
}

// ---- Scalar limiters: phi (ncellsD) in; dphix, dphiy (ncellsD) in/out.
// The limiter of index `limiter` (table above); any other index: unchanged.
void SLOPELIM(Model& m, const Array<float>& phi, int limiter, Array<float>& dphix, Array<float>& dphiy);
void LIMITSLOPE(Model& m, SlopeFunction slopefunction, const Array<float>& phi, Array<float>& dphix,
                Array<float>& dphiy);
void BJLIM(Model& m, SlopeFunction limitfunction, const Array<float>& phi, Array<float>& dphix, Array<float>& dphiy);
void LCDLIM(Model& m, SlopeFunction limitfunction, const Array<float>& phi, Array<float>& dphix, Array<float>& dphiy);

// ---- Vector limiters: u, v (ncellsD) in; the four gradients in/out.  The
// index comes third, after the two components.
void SLOPELIMVEC(Model& m, const Array<float>& u, const Array<float>& v, int limiter, Array<float>& dux,
                 Array<float>& duy, Array<float>& dvx, Array<float>& dvy);
void LIMITSLOPEVEC(Model& m, SlopeFunction slopefunction, const Array<float>& u, const Array<float>& v,
                   Array<float>& dux, Array<float>& duy, Array<float>& dvx, Array<float>& dvy);
void BJLIMVEC(Model& m, SlopeFunction limitfunction, const Array<float>& u, const Array<float>& v, Array<float>& dux,
              Array<float>& duy, Array<float>& dvx, Array<float>& dvy);
void LCDLIMVEC(Model& m, SlopeFunction limitfunction, const Array<float>& u, const Array<float>& v, Array<float>& dux,
               Array<float>& duy, Array<float>& dvx, Array<float>& dvy);

}  // namespace zeb
