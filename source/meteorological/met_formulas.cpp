// Wind drag laws, the normalised surface roughness of the wind and the
// anemometer height correction (equations in met_lib.h).  Single precision,
// as the model keeps its meteorological values.
#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "meteorological/met_lib.h"

namespace zeb {

float WIND_DRAG_HSU(const Model& m, float w) {
  if (w <= 30.0f) {
    const float c = m.met.hsu_coef / (14.56f - 2.0f * std::log(std::max(w, 0.01f)));
    return c * c;
  }
  return std::max(0.00386f - 0.00004f * w, 0.0015f);
}

float WIND_DRAG_TEETER(float w, float l) {
  const float c = 0.4f / (16.11f - 0.5f * std::log(std::max(l, 0.001f)) - 2.48f * std::log(std::max(w, 0.01f)));
  return c * c;
}

float WIND_DRAG_COEFF_SMITH_BANKE(float w, float w1, float w2, float c1, float c2) {
  if (w <= w1) return c1;
  if (w <= w2) return c1 + (c2 - c1) * (w - w1) / (w2 - w1);
  return c2;
}

float WIND_DRAG_GARRATT(float w) { return std::clamp((0.75f + 0.067f * w) * 0.001f, 0.00075f, 0.00264f); }

float WIND_DRAG_LARGE_POND(float w) { return std::clamp((0.49f + 0.065f * w) * 0.001f, 0.00075f, 0.00264f); }

float WIND_NORMROUGH(const Model& m, float wx, float wy) {
  const float cd = WIND_DRAG_HSU(m, std::sqrt(wx * wx + wy * wy));
  return std::exp(1.0f - 0.4f / std::sqrt(cd));
}

float WIND_HEIGHTCORR(float z, float zr, float p) { return std::pow(zr / std::max(z, 0.01f), p); }

void met_nautical_to_xy(float s, float d, float azimuth, float f, float& wx, float& wy) {
  constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
  // The angle in double precision: directions near 360 + 180 degrees keep
  // their components exact to single precision (sin 540 degrees is 0 to 1e-16).
  const double a = (static_cast<double>(d) + azimuth + 180.0) * kDegToRad;
  wx = static_cast<float>(s * f * std::sin(a));
  wy = static_cast<float>(s * f * std::cos(a));
}

}  // namespace zeb
