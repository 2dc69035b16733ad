/*
 * Turns flow, wave and grain data into transport rates through free functions that keep no state
 * between calls. The rate functions follow one pattern: a critical velocity or shear is scaled by
 * the hiding factor f, the excess over it becomes a mobility, and the mobility is raised to a
 * power. The van Rijn and Soulsby rates share vanrijn_loads and differ in its coefficients and in
 * the effective speed. The Watanabe rate takes the maximum shear that SHEARWATANABECW forms. The
 * HIDEXP functions return factors of the kind the rates take as f.
 */
#include "sediment/sed_transport.h"

#include <algorithm>
#include <cmath>

#include "friction/fric_lib.h"
#include "sediment/sed_formulas.h"

namespace zeb {

namespace {

constexpr float kLog10_19 = 1.278753f;  // log10 19
constexpr float kLog10_8 = 0.90309f;    // log10 8

// The van Rijn loads of mobility Me at speed U, depth h and grain d50:
// qb = cb U h (d50/h)^1.2 Me^pb, qs = 0.012 U d50 D*^-0.6 Me^2.4.
inline void vanrijn_loads(float cb, float pb, float h, float U, float d50, float dstar, float me, float& qb,
                          float& qs) {
  // me must be positive here, since a negative base with a fractional exponent gives NaN; the
  // callers return before this at or below the threshold.
  qb = cb * U * h * std::pow(d50 / h, 1.2f) * std::pow(me, pb);
  qs = 0.012f * U * d50 * std::pow(dstar, -0.6f) * std::pow(me, 2.4f);
}

}  // namespace

float CRITVEL_SOULSBY(float g, float h, float s, float d, float dstar) {
  return 7.0f * std::pow(h / d, 1.0f / 7.0f) * std::sqrt(SHIELDS_SOULSBY(dstar) * g * (s - 1.0f) * d);
}

// The two branches nearly meet at 0.5 mm, where both multiply the logarithm by about 0.0889. For h
// = 1 m, d50 = 0.2 mm and d90 = 0.3 mm the speed is 0.19 * 0.427 * 4.125 = 0.33 m/s.
float CRITVEL_VANRIJN(float h, float d50, float d90) {
  const float l = std::log10(4.0f * h / d90);
  if (d50 < 0.0005f) return 0.19f * std::pow(d50, 0.1f) * l;
  return 8.5f * std::pow(d50, 0.6f) * l;
}

float CRITVEL_KOMAR_MILLER(float g, float T, float s, float d) {
  const float rg = (s - 1.0f) * g;
  if (d < 0.0005f) return 0.24f * std::pow(rg, 0.66f) * std::pow(d, 0.33f) * std::pow(T, 0.33f);
  return 0.95f * std::pow(rg, 0.57f) * std::pow(d, 0.43f) * std::pow(T, 0.14f);
}

float EFFSHEAR_WU(float alpha, float phi, float tau, float taucr) {
  const float r = std::sin(alpha) / std::sin(phi);
  // A positive angle raises the shear, a negative one lowers it through the negative r. With tau =
  // taucr and r = 0.5 the bracket is 1 + 0.22 e = 1.60, so 0.80 taucr is added.
  if (alpha > 0.0f) return tau + (1.0f + 0.22f * std::pow(tau / taucr, 0.15f) * std::exp(2.0f * r)) * taucr * r;
  return tau + taucr * r;
}

void SEDTRANS_CUR_VANRIJN(float g, float h, float U, float s, float d50, float d90, float dstar, float f, float& qb,
                          float& qs) {
  const float ucr = std::sqrt(f) * CRITVEL_VANRIJN(h, d50, d90);
  qb = qs = 0.0f;
  if (ucr >= U) return;
  const float me = (U - ucr) / std::sqrt((s - 1.0f) * g * d50);
  vanrijn_loads(0.015f, 1.5f, h, U, d50, dstar, me, qb, qs);
}

void SEDTRANS_WAVCUR_VANRIJN(float g, float h, float U, float Uw, float T, float s, float d50, float d90, float dstar,
                             float f, float& qb, float& qs) {
  const float ucrc = CRITVEL_VANRIJN(h, d50, d90);
  const float ucrw = CRITVEL_KOMAR_MILLER(g, T, s, d50);
  // For U = 0.6 and Uw = 0.2, beta is 0.75 and ue 0.68. The floor avoids 0/0 in still water.
  const float beta = U / std::max(U + Uw, 1.0e-6f);
  const float ucr = std::sqrt(f) * (beta * ucrc + (1.0f - beta) * ucrw);
  const float ue = U + 0.4f * Uw;
  qb = qs = 0.0f;
  if (ucr + 1.0e-6f >= ue) return;
  const float me = (ue - ucr) / std::sqrt((s - 1.0f) * g * d50);
  // The loads scale with the current U, not with ue, so waves without a current raise the mobility
  // but carry nothing.
  vanrijn_loads(0.015f, 1.5f, h, U, d50, dstar, me, qb, qs);
}

void SEDTRANS_CUR_SOULSBY(float g, float h, float U, float s, float d50, float d90, float dstar, float f, float& qb,
                          float& qs) {
  const float ucr = std::sqrt(f) * CRITVEL_VANRIJN(h, d50, d90);
  qb = qs = 0.0f;
  if (ucr >= U) return;
  const float me = (U - ucr) / std::sqrt((s - 1.0f) * g * d50);
  vanrijn_loads(0.005f, 2.4f, h, U, d50, dstar, me, qb, qs);
}

void SEDTRANS_WAVCUR_SOULSBY(float g, float h, float U, float Cd, float Urms, float s, float d50, float d90,
                             float dstar, float f, float& qb, float& qs) {
  const float ucr = std::sqrt(f) * CRITVEL_VANRIJN(h, d50, d90);
  const float ue = std::sqrt(U * U + 0.018f / Cd * Urms * Urms);
  qb = qs = 0.0f;
  if (ue <= ucr) return;
  const float me = (ue - ucr) / std::sqrt((s - 1.0f) * g * d50);
  vanrijn_loads(0.005f, 2.4f, h, U, d50, dstar, me, qb, qs);
}

void SHEARWATANABECW(float rhow, float d50, float tauc, float phi, float Uw, float T, float& taumax) {
  // The floor of 1 caps fw at exp(-0.8) = 0.45 and, at Uw = 0, keeps the negative power finite so
  // that tauw is 0 and not NaN.
  const float r = std::max(Uw * T / kFricTwoPi / (2.5f * d50), 1.0f);
  const float fw = std::exp(5.5f * std::pow(r, -0.2f) - 6.3f);
  const float tauw = 0.5f * rhow * fw * Uw * Uw;
  taumax = FRIC_WAVCURMAX_SOULSBY(tauc, tauw, phi);
}

void SEDTRANS_WAVCUR_WATANABE(float acoefwatn, float U, float taumax, float taucr, float f, float& qt) {
  qt = acoefwatn * std::max(0.0f, taumax - f * taucr) * U;
}

float SEDTRANS_ACKERS_WHITE(float g, float rhow, float h, float U, float ustar, float s, float dgr, float d, float c1,
                            float c2) {
  // These values hold from dgr = 60 upwards. With n = 0 the shear velocity drops out and the
  // mobility depends on U alone.
  float n = 0.0f, mm = 1.78f, a = 0.17f, c = 0.025f;
  if (dgr < 60.0f) {
    const float l = std::log10(dgr);
    n = 1.0f - 0.56f * std::log10(std::max(dgr, 1.0f));
    mm = 6.83f / dgr + 1.67f;
    a = 0.23f / std::sqrt(dgr) + 0.14f;
    c = std::pow(10.0f, 2.79f * l - 0.98f * l * l - 3.46f);
  }
  const float fgr = c2 * std::pow(ustar, n) / std::sqrt(g * d * (s - 1.0f)) *
                    std::pow(U / (5.656854f * std::log10(10.0f * h / d)), 1.0f - n);
  // Below the threshold fgr < a makes the base negative, and a non-integer mm then gives NaN.
  // std::max returns its first argument when the comparison fails, so 0 must stay first.
  const float ggr = std::max(0.0f, c * std::pow(fgr / a - 1.0f, mm));
  const float x = c1 * ggr * s * d / (h * std::pow(ustar / U, n));
  return rhow * g * h * U * x;
}

// Gives 1 at dk = dm, and more for finer grains. The logarithm vanishes at dk/dm = 1/19, a pole
// that HIDEXP_ASHIDA_MICHIUE avoids by changing formula at 0.4.
float HIDEXP_EGIAZAROFF(float dk, float dm) {
  const float x = kLog10_19 / std::log10(19.0f * dk / dm);
  return x * x;
}

// Below dk/dm = 0.4 the published 0.843 dm/dk, continuous with the
// Egiazaroff form above (0.843/0.4 = 2.1075 against 2.1077).
float HIDEXP_ASHIDA_MICHIUE(float dk, float dm) {
  if (dk / dm >= 0.4f) return HIDEXP_EGIAZAROFF(dk, dm);
  return 0.843f * dm / dk;
}

float HIDEXP_HAYASHI(float dk, float dm) {
  const float r = dk / dm;
  if (r >= 1.0f) {
    const float x = kLog10_8 / std::log10(8.0f * r);
    return x * x;
  }
  return 1.0f / r;
}

float HIDEXP_PARKER(float dk, float dm, float m) { return std::pow(dm / dk, m); }

// Only ratios of p matter, as their sum cancels. For 1 and 3 mm in equal shares, the fine class
// has hid = 0.625 and exps = 0.375, so the base is 1.67; the coarse class gets 0.6.
float HIDEXP_WU(int n, const float* d, int k, const float* p, float m) {
  const float dk = d[k - 1];
  float hid = 0.0f, exps = 0.0f;
  for (int j = 0; j < n; ++j) {
    const float w = p[j] / (dk + d[j]);
    hid += w * d[j];
    exps += w;
  }
  return std::pow(hid / (dk * exps), m);
}

// Equals 1 at dk = da and rises with dk towards 1/0.6 = 1.67, whereas HIDEXP_EGIAZAROFF falls as
// grains coarsen.
float HIDEXP_DAY(float d16, float dm, float d84, float dk) {
  const float da = 1.6f * dm * std::pow(d84 / d16, -0.28f);
  return 1.0f / (0.4f * std::pow(dk / da, -0.5f) + 0.6f);
}

float HIDEXP_PROFFITT_SUTHERLAND(float x, float dm, float dk) {
  float a = 0.45f;
  // The pieces join without jumps: a is 1.1 at x = 0.04, 0.95 at 0.045 and 0.45 at 0.095.
  if (x <= 0.04f) a = 1.1f;
  else if (x <= 0.045f) a = 2.3f - 30.0f * x;
  else if (x <= 0.095f) a = 1.4f - 10.0f * x;
  const float y = dk / (a * dm);
  // The limits nearly match the logarithm at their ends, which gives 0.404 at y = 0.075 and 1.301
  // at y = 3.7.
  if (y < 0.075f) return 0.4f;
  if (y < 3.7f) return 1.0f + 0.53f * std::log10(y);
  return 1.3f;
}

}  // namespace zeb
