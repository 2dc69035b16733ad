#include "waves/wave_wccg.h"

#include <algorithm>
#include <cmath>

namespace zeb {

bool WCCG(float th, float dw, float uc, float vc, float om, float& cw, float& cg, float& sg, float& wk) {
  constexpr float g = 9.806f;
  // The start value divides by the depth: below 1 cm (or a depth that is no
  // number) the kinematics are those of 1 cm, so no caller receives a NaN.
  if (!(dw >= 0.01f)) dw = 0.01f;
  // The current's speed and its component along the waves (none without a
  // current: the blocking test below reads cg + un as cg).
  const float speed = std::sqrt(uc * uc + vc * vc);
  const float un = uc == 0.0f && vc == 0.0f ? 0.0f : uc * std::cos(th) + vc * std::sin(th);

  // Explicit still-water estimate.
  const float x = om * std::sqrt(dw / g);
  const float k0h = x * x / std::pow(1.0f - std::exp(-std::pow(x, 2.5f)), 0.4f);
  const float k0 = k0h / dw;

  // A current of 0.01 m/s or more: its direction (defined for a zero
  // current by the small offset) and the cosine of its angle to the waves.
  float cp = 0.0f;
  if (speed >= 0.01f) {
    const float thc = std::atan2(vc, uc + 1.0e-4f);
    cp = std::cos(th - thc);
  }
  bool solved = false;
  const bool doppler = !(speed < 0.01f || std::fabs(cp) < 0.5f);
  if (!doppler) {
    wk = k0;
    solved = true;
  } else {
    // Newton on F(k) = (k U cp - om)^2 - g k tanh(k h).
    float k = k0;
    for (int it = 1; it <= 40; ++it) {
      const float kh = std::min(k * dw, 10.0f);
      const float t = std::tanh(kh);
      const float ch = std::cosh(kh);
      const float dop = k * speed * cp - om;
      const float f = dop * dop - g * k * t;
      const float fp = 2.0f * dop * un - g * t - g * k * dw / (ch * ch);
      if (std::fabs(fp) < 1.0e-10f) break;
      const float kn = k - f / fp;
      if (kn == 0.0f) break;
      if (std::fabs(kn - k) / kn < 1.0e-5f) {
        wk = kn;
        solved = true;
        break;
      }
      if (std::fabs(kn * dw) >= 30.0f || kn * dw <= 0.0f) break;
      k = kn;
    }
  }

  if (solved && wk >= 1.0e-5f) {
    const float kh = std::min(wk * dw, 10.0f);
    sg = std::sqrt(g * wk * std::tanh(kh));
    cw = sg / wk;
    cg = cw * (0.5f + wk * dw / std::sinh(std::min(2.0f * wk * dw, 10.0f)));
    if (cg + un > 0.0f) return false;
  }
  // A failed iteration or blocked waves: the current-free kinematics of the start.
  wk = k0;
  cw = om / k0;
  sg = om;
  cg = cw * (0.5f + k0h / std::sinh(std::min(2.0f * k0h, 10.0f)));
  // Against the waves, no wave of this frequency travels on the current.
  return doppler && un < 0.0f;
}

}  // namespace zeb
