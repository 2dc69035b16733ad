// Wave number and celerities of one linear wave component on a current, the
// innermost routine of the spectral wave model, also used by the flow side.
//
//   (k U cos(th - thc) - om)^2 = g k tanh(k h),   g = 9.806 m/s^2
//
// with U the current speed and thc its direction.  Start from the explicit
// depth-and-frequency estimate
//   x = om sqrt(h/g),  k0 h = x^2 / (1 - exp(-x^2.5))^0.4,
// kept as it is for a weak current (U < 0.01 m/s) or one within 30 degrees
// of perpendicular to the waves; otherwise at most 40 Newton steps (relative
// tolerance 1e-5).  Then sg = sqrt(g k tanh(k h)), cw = sg / k,
// cg = cw (0.5 + k h / sinh(min(2 k h, 10))).  A failed iteration, or a
// current that blocks the waves (cg + u_th <= 0), gives the current-free
// values of the start: k0, sg = om, cw = om / k0.  No state, no messages:
// safe in any thread.  Returns true when a current against the waves (its
// component along th below 0) left no wave of this frequency to travel on
// it, so that the Doppler shift was dropped: the waves are blocked.
#pragma once

namespace zeb {

// th direction [rad, angle 0 along uc], dw depth [m] (below 0.01 taken as 0.01), uc, vc current
// [m/s], om absolute angular frequency [rad/s]; out: cw phase speed, cg
// group speed [m/s], sg intrinsic angular frequency [rad/s], wk wave number
// [rad/m].  All four outputs are written on every call.
bool WCCG(float th, float dw, float uc, float vc, float om, float& cw, float& cg, float& sg, float& wk);

// The inline copy's twin computes the same.
inline bool WCCG_INLINE(float th, float dw, float uc, float vc, float om, float& cw, float& cg, float& sg, float& wk) {
  return WCCG(th, dw, uc, vc, om, cw, cg, sg, wk);
}

}  // namespace zeb
