// Wall drag, wave friction factors, skin stress, bed-stress direction and the
// wave boundary-layer streaming stress: single-cell formulas without state.
#include <cmath>

#include "friction/fric_lib.h"

namespace zeb {

namespace {

// Roughness length of a wall at distance d: floored at 1e-6 m and capped at
// half the distance, so that ln(d/zc) >= ln 2 and the coefficient stays finite.
float wall_length(float d, float z0) { return std::min(std::max(z0, 1.0e-6f), 0.5f * d); }

// (kappa / ln(d/zc))^2; a wall at no distance takes the cap.
float wall_log_coef(float d, float z0) {
  const float l = d > 0.0f ? std::log(d / wall_length(d, z0)) : std::log(2.0f);
  const float a = kFricKarman / l;
  return a * a;
}

}  // namespace

float WALL_COEF(float d, float z0) { return wall_log_coef(d, z0); }

void WALL_GAMMA(float nu, float d, float z0, float U, float& gamma) {
  const float gamma0 = wall_log_coef(d, z0) * U;
  const float ks = 30.0f * z0;
  gamma = gamma0;
  for (int it = 0; it < 10; ++it) {
    const float us = std::sqrt(std::fabs(gamma * U));
    const float yplus = d * us / nu;
    float gnew;
    if (yplus > 11.63f) {
      // Log layer, with the roughness function of the roughness Reynolds number.
      const float ksp = ks * us / nu;
      float db = 0.0f;
      if (ksp >= 90.0f) {
        db = 2.5f * std::log(ksp) - 3.3f;
      } else if (ksp >= 2.25f) {
        db = (2.5f * std::log(ksp) - 3.3f) * std::sin(0.4258f * (std::log(ksp) - 0.811f));
      }
      const float e = std::exp(0.4f * (5.2f - db));
      gnew = 0.4f * us / std::log(e * std::max(yplus, 0.001f));
    } else {
      gnew = nu / d;  // viscous sublayer
    }
    if (gnew < 0.0f || gnew > 1.0f) {
      gamma = gamma0;
      return;
    }
    if (std::fabs(gnew - gamma) / gamma < 0.001f) return;
    gamma = gnew;
  }
}

float FRIC_WAVEFAC_SOULSBY(float r) { return 0.237f * std::pow(std::max(r, 0.3f), -0.52f); }
float FRIC_WAVEFAC_SWART(float r) { return std::min(std::exp(5.213f * std::pow(r, -0.194f) - 5.977f), 0.3f); }
float FRIC_WAVEFAC_NIELSON(float r) { return std::min(std::exp(5.5f * std::pow(r, -0.2f) - 6.3f), 0.3f); }
float FRIC_WAV_FAC_HUYNHTHANH_TEMPERVILLE(float r) { return 0.00278f * std::exp(4.65f * std::pow(r, -0.22f)); }

float FRIC_RELROUGHWAVE(float z0, float Uw, float T) { return (Uw * T / kFricTwoPi) / (30.0f * z0); }

float FRIC_WAVEREYNOLDS(float nu, float Uw, float T) { return (Uw * T / kFricTwoPi) * Uw / std::max(nu, 1.0e-20f); }

void FRIC_SKIN(float tau, float eta, float lambda, float za, float zb, float& tauskin, float& tauskinamp) {
  const float l = std::log(eta / (za + zb)) - 1.0f;
  tauskin = tau / (1.0f + 1.5625f * (eta / lambda) * l * l);
  tauskinamp = tauskin * (1.0f + 8.0f * eta / lambda);
}

void BED_CURRENT_WAVE_STRESS(float taub, float u, float v, float us, float vs, float& ex, float& ey, float& mag,
                             float& taux, float& tauy) {
  ex = u - us;
  ey = v - vs;
  mag = std::max(std::sqrt(ex * ex + ey * ey), 1.0e-8f);
  taux = taub * ex / mag;
  tauy = taub * ey / mag;
}

float FRIC_STREAMING_STRESS(float rho, float /*rough*/, float Uw, float T, float L) {
  // Grain roughness length 1.25e-5 m (0.15 mm / 12); 3.6147 = 1.39 (2 pi)^0.52.
  const float fw = 3.6147f * std::pow(1.25e-5f / (std::max(Uw, 1.0e-6f) * T), 0.52f);
  if (!(L > 0.0f)) return 0.0f;  // no waves
  return 0.0637f * rho * fw * Uw * Uw * Uw * T / L;
}

}  // namespace zeb
