// Face-level terms shared by the Cartesian and the telescoping explicit step:
// the level gradient, the new flux with implicit friction, the face velocity,
// the wet/dry face rule and the depth floor of continuity.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace zeb {

// Level-gradient term T of a face between cell i and its neighbour w across
// the face, from the two depths Hi, Hw and beds:
//   T = r_i H_i^2 - r_w H_w^2 - r_f (H_i + H_w)(zb_w - zb_i) + (H_i + H_w)(a_i - a_w)
// with r the relative densities (r_f their mean) and a the atmospheric
// pressure heads [m].  Evaluated in double precision in the equal form
//   T = r_f (H_i + H_w)(eta_i - eta_w) + (r_i - r_w)(H_i^2 + H_w^2)/2 + (H_i + H_w)(a_i - a_w),
// eta = H + zb: the depths of float levels and beds are exact there, so eta
// comes back exactly and still water over any bed, at any level, gives
// T = 0 exactly (the squares of the first form round once the level is not
// 0: a lake at rest at 0.3713 m over a rough bed drew fluxes of 1e-12 m^2/s).
inline float exp_level_term_h(double Hi, double Hw, float zbi, float zbw, float ri, float rw, float headi,
                              float headw) {
  const double Ri = ri, Rw = rw, rf = 0.5 * (Ri + Rw);
  const double sum = Hi + Hw;
  const double dlevel = (Hi + double{zbi}) - (Hw + double{zbw});
  return static_cast<float>(rf * sum * dlevel + 0.5 * (Ri - Rw) * (Hi * Hi + Hw * Hw) +
                            sum * (double{headi} - double{headw}));
}

// The same with the depths formed from levels and beds (eta - zb).
inline float exp_level_term(float etai, float etaw, float zbi, float zbw, float ri, float rw, float headi,
                            float headw) {
  return exp_level_term_h(double{etai} - double{zbi}, double{etaw} - double{zbw}, zbi, zbw, ri, rw, headi, headw);
}

// a when `take`, else b: a select by bit masks, which keeps face loops free of
// branches and conditional stores.
inline float exp_pick(bool take, float a, float b) {
  const std::uint32_t mask = 0u - static_cast<std::uint32_t>(take);
  return std::bit_cast<float>((std::bit_cast<std::uint32_t>(a) & mask) | (std::bit_cast<std::uint32_t>(b) & ~mask));
}

// The advective momentum flux q u = q^2/h that the upwind face of a cell
// carries through the cell's centre: q and u the face's flux and velocity,
// hup and hdn the depths of the face's cells upstream and downstream (in the
// direction of the flow through the cell), sg = sqrt(g), dtdx the time step
// over the cell's size along the flow.
//
// With the face's mean depth hbar = (hup + hdn)/2 and c = sqrt(g hbar), q u
// as it stands gives the slower of the two long waves (speed u - c) a
// numerical viscosity of (|u| dx/4)(2 - Fr), Fr = |u|/c: it falls to
// nothing at Fr = 2 and is negative beyond, so that behind a bore of plateau
// Froude number above 2 a disturbance (a bore crossing a change of cell
// size) stands undamped, and the step is unstable at low Courant numbers.
// In supercritical flow the depth of the flux is taken towards the upstream
// cell, h = hbar + beta (hup - hdn)/2 with
//   beta = min(1 - 1/Fr, 2.5 (0.55 - Cr)),   Cr = (|u| + c) dtdx,
// and at least 0: 1 - 1/Fr keeps that viscosity at |u| dx/4 (its value at
// Fr = 1) and the faster wave's positive; the bound in the Courant number Cr
// keeps the step stable wherever it was (the forward step damps the slow wave
// more the larger Cr, and a large shift makes it unstable near Cr = 0.6).
// h stays between the two depths.  Where beta is 0 (subcritical flow, or Cr
// at least 0.55) the flux is q u exactly.
inline float exp_upwind_momentum_flux(float q, float u, float hup, float hdn, float sg, float dtdx) {
  const float hbar = 0.5f * (hup + hdn);
  const float c = sg * std::sqrt(hbar > 0.0f ? hbar : 0.0f);
  const float au = std::fabs(u);
  const float beta = au > c ? std::min(1.0f - c / au, 2.5f * (0.55f - (au + c) * dtdx)) : 0.0f;
  const float h = hbar + beta * 0.5f * (hup - hdn);
  return exp_pick(beta > 0.0f && h > 0.0f, q * q / h, q * u);
}

// The new flux of a face from its explicit sum and friction (cfu = c_f U_f);
// none through a face with no water.
inline float exp_face_flux(float q, float dt, float rhs, float cfu, float hf) {
  const float qn = (q + dt * rhs) / (1.0f + dt * cfu / hf);  // formed always, kept only with water
  return exp_pick(hf > 0.0f, qn, 0.0f);
}

// q over the mean total depth of the face's cells a and b; 0 on a face whose
// cells hold no water.
inline float exp_face_velocity(float q, int a, int b, const float* eta, const float* zb) {
  const float hbar = ((eta[a] - zb[a]) - zb[b] + eta[b]) * 0.5f;
  return hbar != 0.0f ? q / hbar : 0.0f;
}

// The wet/dry face rule: A the west or south cell, B the east or north cell.
// No flux between two dry cells, none out of a dry cell into a wet one.
inline float exp_wetdry_face(float q, bool dryA, bool dryB) {
  if (dryA && dryB) return 0.0f;
  if (dryA && !dryB && q > 0.0f) return 0.0f;
  if (!dryA && dryB && q < 0.0f) return 0.0f;
  return q;
}

// The face rule where a dry cell is fed: a face the rule closes between a
// dry and a wet cell still passes, out of the dry cell, up to the rate
// inflow(c) [m^3/s] at which the step's current fluxes carry water into it,
// over the face length len.  A stream that thins to the drying depth passes
// on what it receives, and a dry cell is not drained below its floor (which
// would add water).  a is the west or south cell, b the east or north cell.
template <class Inflow>
inline float exp_wetdry_face_fed(float q, int a, int b, bool dryA, bool dryB, float len, Inflow&& inflow) {
  const float r = exp_wetdry_face(q, dryA, dryB);
  if (r == q || dryA == dryB) return r;
  return q > 0.0f ? std::min(q, inflow(a) / len) : std::max(q, -inflow(b) / len);
}

// Floor and wet flag of cell c after its new level is formed: a depth at or
// below hdry/10 is raised to hdry/10; the flag uses the depth before.
inline void exp_floor_and_flag(int c, float* etan, const float* zb, int* iwet, float hdry) {
  const float d = etan[c] - zb[c];
  if (0.1 * static_cast<double>(hdry) >= static_cast<double>(d))
    etan[c] = static_cast<float>(static_cast<double>(zb[c]) + 0.1 * static_cast<double>(hdry));
  iwet[c] = d <= hdry ? 0 : 1;
}

}  // namespace zeb
