// Bed-load velocities (sed_bedvel.h).
#include "sediment/sed_bedvel.h"

#include <algorithm>
#include <cmath>

namespace zeb {

namespace {
// Gives 1 at tau = 2 taucr; at or below taucr the ratio less 1 is not positive, and a negative
// base would make the roots and powers NaN.
inline float stage(float tau, float taucr) { return std::max(tau / taucr - 1.0f, 1.0e-15f); }
}  // namespace

float BEDVEL_VANRIJN(float g, float tau, float taucr, float s, float d) {
  return 1.5f * std::sqrt((s - 1.0f) * g * d) * std::pow(stage(tau, taucr), 0.6f);
}

float BEDVEL_VANRIJN_WU(float g, float tau, float taucr, float s, float d) {
  return 1.64f * std::sqrt((s - 1.0f) * g * d * stage(tau, taucr));
}

float BEDVEL_GREIMANN(float g, float tau, float taucr, float s, float d) {
  const float tr = std::max(tau / taucr, 1.0e-15f);
  // Uses the unshifted ratio, so at tau = taucr it still gives about 1.09 V, where the van Rijn
  // forms nearly vanish.
  return 1.1f * std::sqrt((s - 1.0f) * g * d) * std::pow(tr, 0.67f) * (1.0f - std::exp(-5.0f * tr));
}

float BEDVEL_FREDSOE(float a1, float a2, float a3, float a4) {
  if (a4 <= a3) return 0.0f;
  return 10.0f * std::sqrt(a2 / a1) * (1.0f - 0.7f * std::sqrt(a2 / a4));
}

}  // namespace zeb
