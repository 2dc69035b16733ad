/*
 * Closed-form grain relations that pass results only through arguments and return values. The
 * number from DIAM2DSTAR is the dstar that two fall velocities and both Shields thresholds expect,
 * so it comes first; the other fall velocities take g, nu, s and d directly. Class limits and
 * diameters convert both ways.
 */
#include "sediment/sed_formulas.h"

#include <cmath>

namespace zeb {

// Needs s above 1: a negative base under the fractional power gives NaN.
float DIAM2DSTAR(float g, float nu, float s, float d) {
  return d * std::pow((s - 1.0f) * g / (nu * nu), 1.0f / 3.0f);
}

void DIAM2DIAMLIM(int n, const float* diam, float* lim) {
  if (n < 2) return;
  for (int i = 1; i <= n - 1; ++i) lim[i] = std::sqrt(diam[i - 1] * diam[i]);
  // Needs the inner limits first. Mirroring makes each end diameter the geometric mean of its two
  // limits: diameters 1 and 4 give limits 0.5, 2 and 8.
  lim[0] = diam[0] * diam[0] / lim[1];
  lim[n] = diam[n - 1] * diam[n - 1] / lim[n - 1];
}

void DIAMLIM2DIAM(int n, const float* lim, float* diam) {
  for (int i = 1; i <= n; ++i) diam[i - 1] = std::sqrt(lim[i - 1] * lim[i]);
}

void SED_DPER(int n, const float* diam, const float* lim, const float* loglim, const float* frac, float p,
              float& result) {
  result = sed_percentile_diameter(n, diam, lim, loglim, frac, 1, p);
}

// At dstar = 0 the root equals 10.36 and the velocity vanishes; c above 1 gives NaN.
float FALLVEL_SOULSBY(float nu, float d, float dstar, float c) {
  return nu / d * (std::sqrt(107.3296f + 1.049f * std::pow(1.0f - c, 4.7f) * dstar * dstar * dstar) - 10.36f);
}

float FALLVEL_VANRIJN(float g, float nu, float s, float d) {
  if (d > 6.5e-5f && d <= 1.0e-4f) return (s - 1.0f) * g * d * d / (18.0f * nu);
  if (d > 1.0e-4f && d <= 1.0e-3f)
    return 10.0f * nu / d * (std::sqrt(1.0f + 0.01f * (s - 1.0f) * g * d * d * d / (nu * nu)) - 1.0f);
  return 1.1f * std::sqrt((s - 1.0f) * g * d);
}

float FALLVEL_WU_WANG(float nu, float sf, float d, float dstar) {
  const float mm = 53.5f * std::exp(-0.65f * sf);
  const float nn = 5.65f * std::exp(-2.5f * sf);
  const float en = 0.7f + 0.9f * sf;
  const float x = std::pow(1.333333f * nn * dstar * dstar * dstar / (mm * mm), 1.0f / en);
  return mm * nu / (nn * d) * std::pow(std::sqrt(0.25f + x) - 0.5f, en);
}

float FALLVEL_ZHANG(float g, float nu, float s, float d) {
  const float a = 13.95f * nu / d;
  return std::sqrt(a * a + 1.09f * (s - 1.0f) * g * d) - a;
}

float FALLVEL_RUBY(float g, float nu, float s, float d) {
  const float a = 36.0f * nu * nu / ((s - 1.0f) * g * d * d * d);
  return std::sqrt((s - 1.0f) * g * d) * (std::sqrt(0.66667f + a) - std::sqrt(a));
}

// dmm is in millimetres; the 0.002 keeps the result finite at zero diameter.
float SED_PORO_WU_WANG(float dmm) { return 0.13f + 0.21f / std::pow(dmm + 0.002f, 0.21f); }

float SHIELDS_SOULSBY(float dstar) {
  return 0.3f / (1.0f + 1.2f * dstar) + 0.055f * (1.0f - std::exp(-0.02f * dstar));
}

// Each bound of a range belongs to the range above it.
float SHIELDS_WUWANG(float dstar) {
  if (dstar < 1.5f) return 0.126f * std::pow(dstar, -0.44f);
  if (dstar < 10.0f) return 0.131f * std::pow(dstar, -0.55f);
  if (dstar < 20.0f) return 0.0685f * std::pow(dstar, -0.27f);
  if (dstar < 40.0f) return 0.0173f * std::pow(dstar, 0.19f);
  // Neighbouring ranges nearly meet: at 150 this gives about 0.0517 against the constant 0.052.
  if (dstar < 150.0f) return 0.0115f * std::pow(dstar, 0.3f);
  return 0.052f;
}

}  // namespace zeb
