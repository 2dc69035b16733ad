// Water properties, Coriolis parameter and streamwise curvature.
#include "flow/flow_lib.h"

#include <algorithm>
#include <cmath>

namespace zeb {

namespace {

// Evaluates closed-form fits for water density and viscosity, the Coriolis parameter and the flow
// curvature, with no stored state. The UNESCO and Fofonoff densities share this polynomial and
// differ only in c3, the cubic temperature coefficient. Salinity must not be negative, since the
// power 1.5 would then give NaN.
float eos80(float t, float s, float c3) {
  const float rw = 999.842594f + 6.793952e-2f * t - 9.095290e-3f * t * t + c3 * t * t * t -
                   1.120083e-6f * t * t * t * t + 6.536332e-9f * t * t * t * t * t;
  const float a = 8.24493e-1f - 4.0899e-3f * t + 7.6438e-5f * t * t - 8.2467e-7f * t * t * t +
                  5.3875e-9f * t * t * t * t;
  const float b = -5.72466e-3f + 1.0227e-4f * t - 1.6546e-6f * t * t;
  return rw + s * a + std::pow(s, 1.5f) * b + 4.8314e-4f * s * s;
}

}  // namespace

float WATER_DENSITY_UNESCO(float t, float s) { return eos80(t, s, 1.001685e-4f); }

float WATER_DENSITY_FOFONOFF(float t, float s) { return eos80(t, s, 1.00168e-4f); }

float WATER_DENSITY_EKART(float t, float s) {
  // At t = 0 and s = 0, p is 5890 and the density 5890000 / 5890.72, about 999.88.
  const float p = 5890.0f + 38.0f * t - 0.375f * t * t + 3.0f * s;
  return 1000.0f * p / (1779.5f + 11.25f * t - 0.0745f * t * t - (3.8f + 0.01f * t) * s + 0.698f * p);
}

float WATER_DENSITY_CROWLEY(float t, float s) {
  return 1028.14f - 0.0735f * t - 0.00469f * t * t + (0.802f - 0.002f * t) * (s - 35.0f);
}

float WATER_VISCOSITY_KINEMATIC(float t) {
  return (1.793f - 0.06149f * t + 0.001519f * t * t - 2.436e-5f * t * t * t + 1.773e-7f * t * t * t * t) * 1.0e-6f;
}

// FLOW_INIT sets the density first, because this value is divided by it to become kinematic.
float WATER_VISCOSITY_DYNAMIC(float t, float s) {
  return 1.802863e-3f - 6.1086e-5f * t + 1.31419e-6f * t * t - 1.35576e-8f * (t * t * t) + 2.15123e-6f * s +
         3.59406e-11f * s * s;
}

float CORIOLIS_FPLANE(float lat) { return (kEarthRotation + kEarthRotation) * std::sin(lat * kDegToRad); }

void CORIOLIS_BETAPLANE(const Array<float>& y, float y0, float lat, Array<float>& f) {
  const float pi = 3.14159265f;
  const float f0 = 2.0f * kEarthRotation * std::sin(lat * pi / 180.0f);
  const float beta = 2.0f * kEarthRotation * std::cos(lat * pi / 180.0f) / kEarthRadius;
  auto yi = y.begin();
  // Stops at the end of the shorter array, so surplus elements of f keep their old values.
  for (auto fi = f.begin(); fi != f.end() && yi != y.end(); ++fi, ++yi) *fi = f0 + beta * (*yi - y0);
}

float STREAMWISE_CURVATURE(float u, float v, float s, float dux, float duy, float dvx, float dvy) {
  // The floor on s holds the divisor at about 1e-9 or more, so still water gives 0 instead of 0/0.
  return (u * u * dvx - v * v * duy + u * v * (dvy - dux)) / std::pow(std::max(s, 1.0e-6f), 1.5f);
}

}  // namespace zeb
