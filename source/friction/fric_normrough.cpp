// The normalised apparent roughness and its power-law exponent (fric_lib.h).
#include <algorithm>
#include <cmath>

#include "friction/fric_lib.h"

namespace zeb {

float FRIC_NORMAPPROUGH(float uwc, float U, float cd) {
  const float cda = std::max(uwc / std::max(U, 1.0e-6f) * cd, 1.0e-5f);
  return std::min(std::exp(-1.0f - kFricKarman / std::sqrt(cda)), 0.01f);
}

float FRIC_CONV_NLENGTH2POW(float x) { return -2.0f * std::log10(x); }

}  // namespace zeb
