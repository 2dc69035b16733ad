// Wave-current bed-stress models of one cell and their coefficient sets.
//
// The fitted models (DATA13, HT91, F84, DSK88, GM79) share the form of
// Soulsby et al. (1993): with X = tau_c / (tau_c + tau_w) and c = |cos phi|,
//   tau_m   = tau_c (1 + b X^p (1 - X)^q)                 (the mean stress)
//   tau_max = (tau_c + tau_w)(1 + a X^m (1 - X)^n)         (the maximum stress)
//   b = b1 + b2 c^J + (b3 + b4 c^J) log10(fw / cd), p, q alike; a, m, n with c^I.
// tau_c = rho cd |U|^2 with U the current relative to the wave mass flux;
// tau_w = 0.5 rho fw Uw^2.  Below an orbital velocity of 1 mm/s a cell is
// taken as without waves.
#include <cmath>

#include "friction/fric_lib.h"

namespace zeb {

namespace {

constexpr float kWaveThreshold = 0.001f;  // orbital velocity below which there are no waves [m/s]

// Linear interpolation of a ln-table at positions 2..5 (extrapolating the end
// segments), as the fitted models look up fw and CD.
float ln_table(const std::array<float, 6>& tab, float x) {
  int k = static_cast<int>(x);  // truncated towards zero
  k = std::min(std::max(k, 2), 4);
  const float w = static_cast<float>(k) - x + 1.0f;
  return w * tab[k] + (1.0f - w) * tab[k + 1];
}

// fw of Soulsby's explicit law 0.237 r^-0.52 with r = A / (30 z0), r >= 0.3.
float fw_soulsby(float z0, float uw, float T) {
  const float r = uw * T / (kFricTwoPi * 30.0f * z0);
  return 0.237f * std::pow(std::max(r, 0.3f), -0.52f);
}

// b + b2 c^J ... of one four-coefficient set.
float fit(const std::array<float, 5>& k, float cj, float l) { return k[1] + k[2] * cj + (k[3] + k[4] * cj) * l; }

// The mean-stress factor Y of the loaded set; 1 when tau_c is below 1e-15.
float mean_factor(const FRIC_DEF& fric, float tauc, float tauw, float cd, float fw, float c) {
  if (tauc < 1.0e-15f) return 1.0f;
  const float x = tauc / (tauc + tauw);
  const float l = std::log10(fw / cd);
  const float cj = std::pow(c, fric.wcexpj);
  const float b = fit(fric.wcb, cj, l);
  const float p = fit(fric.wcp, cj, l);
  const float q = fit(fric.wcq, cj, l);
  return 1.0f + b * std::pow(x, p) * std::pow(1.0f - x, q);
}

// Angle term c = |cos(dir - direction of the current)|.
float cos_angle(float u, float v, float dir) { return std::fabs(std::cos(std::fabs(dir - std::atan2(v, u)))); }

// The wave-free branch: the current alone, no mass-flux correction.
void no_waves(float rhow, float cd, float u, float v, float& uv, float& uelwc, float& taub) {
  const float u2 = u * u + v * v;
  uv = std::sqrt(u2);
  uelwc = uv;
  taub = rhow * cd * u2;
}

// One of the fitted models: fw from Soulsby's law (soulsby_fw) or from the
// loaded table.
void fitted_model(const FRIC_DEF& fric, bool soulsby_fw, float rhow, float cd, float z0, float u, float v, float us,
                  float vs, float uw, float T, float dir, float& uv, float& uelwc, float& taub) {
  if (!(uw > kWaveThreshold)) {
    no_waves(rhow, cd, u, v, uv, uelwc, taub);
    return;
  }
  const float du = u - us, dv = v - vs;
  const float u2 = du * du + dv * dv;
  uv = std::sqrt(u2);
  const float tauc = rhow * cd * u2;
  const float fw = soulsby_fw ? fw_soulsby(z0, uw, T) : FRIC_WAVFRICFAC_INTP(fric, z0, uw, T);
  const float tauw = 0.5f * rhow * fw * uw * uw;
  const float y = mean_factor(fric, tauc, tauw, cd, fw, cos_angle(u, v, dir));
  taub = tauc * y;
  uelwc = uv * y;
}

void set4(std::array<float, 5>& a, float a1, float a2, float a3, float a4) { a = {0.0f, a1, a2, a3, a4}; }
void set_ln(std::array<float, 6>& a, float v2, float v3, float v4, float v5) {
  a = {0.0f, 0.0f, std::log(v2), std::log(v3), std::log(v4), std::log(v5)};
}

}  // namespace

void FRIC_WAVCURMEAN_QUAD(const FRIC_DEF& fric, float rhow, float cd, float u, float v, float us, float vs,
                          float uw, float& uv, float& uelwc, float& taub, float& ustar) {
  const float du = u - us, dv = v - vs;
  const float u2 = du * du + dv * dv;
  uv = std::sqrt(u2);
  uelwc = std::sqrt(u2 + fric.cfwave * uw * uw);
  taub = rhow * cd * uv * uelwc;
  ustar = std::sqrt(taub / rhow + 1.0e-15f);
}

void FRIC_WAVCURMEAN_DATA2(float rhow, float cd, float z0, float u, float v, float us, float vs, float uw, float T,
                           float& uv, float& uelwc, float& taub) {
  if (!(uw > kWaveThreshold)) {
    no_waves(rhow, cd, u, v, uv, uelwc, taub);
    return;
  }
  const float du = u - us, dv = v - vs;
  const float u2 = du * du + dv * dv;
  uv = std::sqrt(u2);
  const float tauc = rhow * cd * u2;
  const float tauw = 0.5f * rhow * fw_soulsby(z0, uw, T) * uw * uw;
  const float y = 1.0f + 1.2f * std::pow(tauw / (tauc + tauw), 3.2f);
  taub = tauc * y;
  uelwc = uv * y;
}

void FRIC_WAVCURMEAN_DATA13(const FRIC_DEF& fric, float rhow, float cd, float z0, float u, float v, float us,
                            float vs, float uw, float T, float dir, float& uv, float& uelwc, float& taub) {
  fitted_model(fric, true, rhow, cd, z0, u, v, us, vs, uw, T, dir, uv, uelwc, taub);
}

void FRIC_WAVCURMEAN_HT91(const FRIC_DEF& fric, float rhow, float h, float z0, float u, float v, float us, float vs,
                          float uw, float T, float dir, float& uv, float& uelwc, float& taub) {
  const float cd = FRIC_CURDRAGCOEF_INTP(fric, h, z0);
  fitted_model(fric, false, rhow, cd, z0, u, v, us, vs, uw, T, dir, uv, uelwc, taub);
}

void FRIC_WAVCURMEAN_F84(const FRIC_DEF& fric, float rhow, float cd, float z0, float u, float v, float us, float vs,
                         float uw, float T, float dir, float& uv, float& uelwc, float& taub) {
  fitted_model(fric, false, rhow, cd, z0, u, v, us, vs, uw, T, dir, uv, uelwc, taub);
}

void FRIC_WAVCURMEAN_DSK88(const FRIC_DEF& fric, float rhow, float cd, float z0, float u, float v, float us,
                           float vs, float uw, float T, float dir, float& uv, float& uelwc, float& taub) {
  fitted_model(fric, false, rhow, cd, z0, u, v, us, vs, uw, T, dir, uv, uelwc, taub);
}

void FRIC_WAVCURMEAN_GM79(const FRIC_DEF& fric, float rhow, float cd, float z0, float u, float v, float us, float vs,
                          float uw, float T, float dir, float& uv, float& uelwc, float& taub) {
  fitted_model(fric, false, rhow, cd, z0, u, v, us, vs, uw, T, dir, uv, uelwc, taub);
}

float FRIC_WAVCURMAX_SOULSBY(float taum, float tauw, float phi) {
  const float a = taum + tauw * std::cos(phi);
  const float b = tauw * std::sin(phi);
  return std::sqrt(a * a + b * b);
}

float FRIC_WAVCURMEAN_FAC(const FRIC_DEF& fric, float tauc, float tauw, float cd, float fw, float phi) {
  return mean_factor(fric, tauc, tauw, cd, fw, std::fabs(std::cos(phi)));
}

float FRIC_WAVCURMAX(const FRIC_DEF& fric, float tauc, float tauw, float cd, float fw, float phi) {
  const float x = tauc / (tauc + tauw);
  const float l = std::log10(fw / cd);
  const float ci = std::pow(std::fabs(std::cos(phi)), fric.wcexpi);
  const float a = fit(fric.wca, ci, l);
  const float mm = fit(fric.wcm, ci, l);
  const float n = fit(fric.wcn, ci, l);
  return (tauc + tauw) * (1.0f + a * std::pow(x, mm) * std::pow(1.0f - x, n));
}

float FRIC_WAVFRICFAC_INTP(const FRIC_DEF& fric, float z0, float uw, float T) {
  const float x = std::log10(uw * T / (kFricTwoPi * z0));
  return std::min(std::exp(ln_table(fric.lnfwtab, x)), 0.3f);
}

float FRIC_CURDRAGCOEF_INTP(const FRIC_DEF& fric, float h, float z0) {
  const float s = std::log10(std::max(h, 1.0e-5f) / z0);
  return std::exp(ln_table(fric.lncdtab, s));
}

void FRIC_WAVCUR_INIT(FRIC_DEF& f) {
  switch (f.iwavcur) {
    case 3:  // DATA13
      set4(f.wcb, 0.47f, 0.69f, -0.09f, -0.08f);
      set4(f.wcp, -0.53f, 0.47f, 0.07f, -0.02f);
      set4(f.wcq, 2.34f, -2.41f, 0.45f, -0.61f);
      f.wcexpj = 8.8f;
      break;
    case 4:  // HT91
      set4(f.wcb, 0.27f, 0.51f, -0.10f, -0.24f);
      set4(f.wcp, -0.75f, 0.13f, 0.12f, 0.02f);
      set4(f.wcq, 0.89f, 0.40f, 0.50f, -0.28f);
      f.wcexpj = 2.7f;
      set4(f.wca, -0.07f, 1.87f, -0.34f, -0.12f);
      set4(f.wcm, 0.72f, -0.33f, 0.08f, 0.34f);
      set4(f.wcn, 0.78f, -0.23f, 0.12f, -0.12f);
      f.wcexpi = 0.82f;
      set_ln(f.lnfwtab, 0.0750f, 0.0272f, 0.0121f, 0.0062f);
      set_ln(f.lncdtab, 0.01231f, 0.00482f, 0.00237f, 0.00141f);
      break;
    case 5:  // F84
      set4(f.wcb, 0.29f, 0.55f, -0.10f, -0.14f);
      set4(f.wcp, -0.77f, 0.10f, 0.27f, 0.14f);
      set4(f.wcq, 0.91f, 0.25f, 0.50f, 0.45f);
      f.wcexpj = 3.0f;
      set4(f.wca, -0.06f, 1.70f, -0.29f, 0.29f);
      set4(f.wcm, 0.67f, -0.29f, 0.09f, 0.42f);
      set4(f.wcn, 0.75f, -0.27f, 0.11f, -0.02f);
      f.wcexpi = 0.80f;
      set_ln(f.lnfwtab, 0.0592f, 0.0221f, 0.0102f, 0.0056f);
      break;
    case 6:  // DSK88
      set4(f.wcb, 0.22f, 0.73f, -0.05f, -0.35f);
      set4(f.wcp, -0.86f, 0.26f, 0.34f, -0.07f);
      set4(f.wcq, -0.89f, 2.33f, 2.60f, -2.50f);
      f.wcexpj = 2.7f;
      set4(f.wca, 0.05f, 1.62f, -0.38f, 0.25f);
      set4(f.wcm, 1.05f, -0.72f, -0.08f, 0.59f);
      set4(f.wcn, 0.66f, -0.25f, 0.19f, -0.03f);
      f.wcexpi = 0.82f;
      set_ln(f.lnfwtab, 0.0701f, 0.0209f, 0.0120f, 0.00661f);
      break;
    case 7:  // GM79
      set4(f.wcb, 0.73f, 0.40f, -0.23f, -0.24f);
      set4(f.wcp, -0.68f, 0.13f, 0.24f, -0.07f);
      set4(f.wcq, 1.04f, -0.56f, 0.34f, -0.27f);
      f.wcexpj = 0.50f;
      set4(f.wca, 0.11f, 1.95f, -0.49f, -0.28f);
      set4(f.wcm, 0.65f, -0.22f, 0.15f, 0.06f);
      set4(f.wcn, 0.71f, -0.19f, 0.17f, -0.15f);
      f.wcexpi = 0.67f;
      set_ln(f.lnfwtab, 0.1057f, 0.0316f, 0.0135f, 0.0069f);
      break;
    default:  // QUAD and DATA2 need no coefficients
      break;
  }
}

float FRIC_BED(const FRIC_DEF& fric, float rhow, float h, float cd, float z0, float u, float v, float us, float vs,
               float uw, float uwrep, float T, float dir) {
  float uv = 0.0f, uelwc = 0.0f, taub = 0.0f;
  switch (fric.iwavcur) {
    case 1: {
      const float du = u - us, dv = v - vs;
      return cd * std::sqrt(du * du + dv * dv + fric.cfwave * uw * uw);
    }
    case 2: FRIC_WAVCURMEAN_DATA2(rhow, cd, z0, u, v, us, vs, uwrep, T, uv, uelwc, taub); break;
    case 3: FRIC_WAVCURMEAN_DATA13(fric, rhow, cd, z0, u, v, us, vs, uwrep, T, dir, uv, uelwc, taub); break;
    case 4: FRIC_WAVCURMEAN_HT91(fric, rhow, h, z0, u, v, us, vs, uwrep, T, dir, uv, uelwc, taub); break;
    case 5: FRIC_WAVCURMEAN_F84(fric, rhow, cd, z0, u, v, us, vs, uwrep, T, dir, uv, uelwc, taub); break;
    case 6: FRIC_WAVCURMEAN_DSK88(fric, rhow, cd, z0, u, v, us, vs, uwrep, T, dir, uv, uelwc, taub); break;
    default: FRIC_WAVCURMEAN_GM79(fric, rhow, cd, z0, u, v, us, vs, uwrep, T, dir, uv, uelwc, taub); break;
  }
  return cd * uelwc;
}

}  // namespace zeb
