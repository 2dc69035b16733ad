// Forchheimer coefficients of rubble mounds (see struct_lib.h).
#include "structures/struct_lib.h"

#include <cmath>

namespace zeb {

// Turns rock size and porosity into the linear and quadratic resistance terms of a mound;
// rubble_forchheimer selects one formula by method number and returns both values through a and b.
void RUBBLE_SIDIROPOULOU(float d, float n, float& a, float& b) {
  a = 0.00333f * std::pow(d, -1.5f) * std::pow(n, 0.06f);
  b = 0.194f * std::pow(d, -1.265f) * std::pow(n, -1.14f);
}

void RUBBLE_KADLEC(float nu, float g, float d, float n, float& a, float& b) {
  // d, n and g are divisors here, so they must be nonzero; a porosity of 1 makes both coefficients
  // zero.
  a = 255.0f * nu * (1.0f - n) / g / std::pow(n, 3.7f) / (d * d);
  b = 2.0f * (1.0f - n) / g / (n * n * n) / d;
}

void rubble_fixed(float nu, float g, float d, float& a, float& b) {
  a = 360.0f * nu / g / (d * d);
  b = 10.44f / g / d;
}

bool rubble_forchheimer(int method, float nu, float g, float d, float n, float& a, float& b) {
  switch (method) {
    case 1:
      RUBBLE_SIDIROPOULOU(d, n, a, b);
      return true;
    case 2:
      RUBBLE_KADLEC(nu, g, d, n, a, b);
      return true;
    case 3:
      rubble_fixed(nu, g, d, a, b);
      return true;
    default:
      return false;
  }
}

}  // namespace zeb
