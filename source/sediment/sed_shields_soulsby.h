// Threshold of motion of a grain on a flat bed (Soulsby 1997, Dynamics of
// Marine Sands, eq. 77): the critical Shields parameter of the dimensionless
// grain size D* = d ((s - 1) g / nu^2)^(1/3),
//   theta_cr = 0.30 / (1 + 1.2 D*) + 0.055 (1 - exp(-0.02 D*)).
#pragma once

#include <cmath>

namespace zeb {

inline float SHIELDS_SOULSBY(float dstar) {
  return 0.30f / (1.0f + 1.2f * dstar) + 0.055f * (1.0f - std::exp(-0.02f * dstar));
}

}  // namespace zeb
