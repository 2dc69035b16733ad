// Bedform dimensions, roughness heights and the bedform roughness predictor
// (see fric_bedform.h for the formulas and their sources).
#include "friction/fric_bedform.h"

#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "friction/fric_lib.h"
#include "sediment/sed_formulas.h"

namespace zeb {

namespace {

constexpr float kPi = 3.14159265f;

// Relaxation of a bedform towards its equilibrium height eta_e and length
// lambda_e over one step dt with the time scale tau [s] and the rates
// r_eta, r_lambda.  Both rates are raised to at least 1.6 tau/dt.  With
// tadj > 0 the height tends to a target below eta_e that accounts for the
// bedform decay over the adjustment time tadj [s].  aux decays with the
// length's rate.  A time scale of 0 (no bedform yet: zero height or length)
// is the limit tau -> 0 of these laws: equilibrium at once, aux gone.
void relax(float eta_e, float lambda_e, float r_eta, float r_lambda, float tau, float tadj, float dt, float& height,
           float& length, float* aux) {
  if (!(tau > 0.0f)) {
    height = eta_e;
    length = lambda_e;
    if (aux != nullptr) *aux = 0.0f;
    return;
  }
  r_eta = std::max(r_eta, 1.6f * tau / dt);
  r_lambda = std::max(r_lambda, 1.6f * tau / dt);
  const float keta = r_eta / tau;
  const float klam = r_lambda / tau;
  if (tadj > 0.0f) {
    const float k = keta + 1.0f / (5193.7f * tadj);
    const float target = eta_e * keta / k;
    height = height + (target - height) * (1.0f - std::exp(-k * dt));
  } else {
    height = height + (eta_e - height) * (1.0f - std::exp(-keta * dt));
  }
  length = length + (lambda_e - length) * (1.0f - std::exp(-klam * dt));
  if (aux != nullptr) *aux = *aux * std::exp(-klam * dt);
}

// Equilibrium wave ripples of orbital excursion A over grains d.
void wave_ripple_equilibrium(float A, float d, float& eta_e, float& lambda_e) {
  const float delta = A / d;
  if (delta < 6000.0f) {
    lambda_e = A / (1.0f + 0.00187f * delta * (1.0f - std::exp(-std::pow(2.0e-4f * delta, 1.5f))));
    eta_e = 0.15f * lambda_e * (1.0f - std::exp(-std::pow(5000.0f / delta, 3.5f)));
  } else {
    lambda_e = A / 9.2063f;
    eta_e = 0.0f;
  }
}

// Rate of the wave-ripple adjustment from the mobility number psi.
float wave_ripple_rate(float g, float s, float d, float Uw) {
  const float psi = Uw * Uw / ((s - 1.0f) * g * d);
  const float p = std::pow(psi, 1.07f);
  return 2.996f * p / (21700.0f + p);
}

// Equilibrium current ripples, washed out between the Shields parameters
// theta_1 and theta_2.
void current_ripple_equilibrium(float d, float dstar, float thetac, float& eta_e, float& lambda_e) {
  lambda_e = d * (500.0f + 1881.0f * std::pow(dstar, -1.5f));
  eta_e = 202.0f * d * std::pow(dstar, -0.554f);
  float theta1 = 0.916f, theta2 = 1.25f;
  if (dstar > 1.58f) {
    theta1 = 1.66f * std::pow(dstar, -1.3f);
    theta2 = 2.26f * std::pow(dstar, -1.3f);
  }
  if (thetac > theta2) {
    eta_e = 0.0f;
  } else if (thetac > theta1) {
    eta_e *= (theta2 - thetac) / (theta2 - theta1);
  }
}

// Skin-friction Shields parameter of a current of depth h and speed U over grains d.
float current_skin_shields(float g, float s, float d, float h, float U) {
  const float z0 = std::max(std::min(d / 12.0f, 0.5f * h), 1.0e-5f);
  const float a = 0.4f / (std::log(h / z0) - 1.0f);
  return a * a * U * U / ((s - 1.0f) * g * d);
}

// Time scale of current ripples from their present height and length.
float current_ripple_tau(float g, float s, float d, float height, float length) {
  return height * length / std::sqrt((s - 1.0f) * g * d * d * d);
}

}  // namespace

// ---- Bedform dimensions -------------------------------------------------------------

void FRIC_DUNE_VANRIJN(float h, float d50, float Ts, float& height, float& length) {
  length = 7.3f * h;
  height = std::max(0.11f * h * std::pow(d50 / h, 0.3f) * (1.0f - std::exp(-0.5f * Ts)) * (25.0f - Ts), 0.0f);
}

void FRIC_MEGARIPPLE(float h, float U, float Uw, float& height, float& length) {
  // A fractional power of a base that is not positive counts as 0.
  const float wave = Uw < 0.5f ? std::pow(0.5f - Uw, 0.1f) : 0.0f;
  height = std::max(0.3f * std::pow(h, 0.6f) * (0.7f - std::exp(-4.0f * U)) * (0.6f - U) * wave, 0.0f);
  length = std::max(std::min(h, 5.0f), 0.3f);
}

void FRIC_RIPPLE_CURRENT_SOULSBY(float d50, float& length, float& height) {
  length = 1000.0f * d50;
  height = length / 7.0f;
}

void FRIC_RIPPLE_CURRENT_RAUDKIVI(float d50, float& height, float& length) {
  length = 2.7489f * std::pow(d50, 0.35f);
  height = 0.0129f * length * std::pow(d50, -0.253f);
}

void FRIC_RIPPLE_SOULSBYWHITEHOUSE(float g, float s, float d50, float dstar, float thetacr, float h, float U,
                                   float Uw, float T, float dir, float tadj, float& height, float& length,
                                   float& aux, std::optional<float> dt) {
  const float d = d50;
  const float A = Uw * T / (2.0f * kPi);
  // 1. Skin-friction mobility under waves (Swart) and current (log law).
  const float ks = 30.0f * d / 12.0f;
  const float r = A / ks;
  const float fw = std::min(std::exp(5.213f * std::pow(r, -0.194f) - 5.977f), 0.3f);
  const float thetaw = 0.5f * fw * Uw * Uw / ((s - 1.0f) * g * d);
  const float thetac = current_skin_shields(g, s, d, h, U);
  // 2. An immobile bed keeps its bedforms.
  if (thetacr >= std::max(thetaw, thetac)) return;
  // 3. Equilibrium dimensions.
  const bool wave_dominated = thetaw > thetac;
  float eta_e = 0.0f, lambda_e = 0.0f;
  if (wave_dominated) {
    wave_ripple_equilibrium(A, d, eta_e, lambda_e);
  } else {
    current_ripple_equilibrium(d, dstar, thetac, eta_e, lambda_e);
  }
  // 4. Without a time step: equilibrium.
  if (!dt) {
    height = eta_e;
    length = lambda_e;
    aux = dir;
    return;
  }
  // 5. Towards equilibrium.
  float r_eta, r_lambda, tau;
  if (wave_dominated) {
    r_eta = r_lambda = wave_ripple_rate(g, s, d, Uw);
    tau = T;
  } else {
    const float x = std::pow(thetac - thetacr, 1.5f);
    r_eta = 20.0f * x / (x + 2.5f);
    r_lambda = 12.0f * x / (x + 2.5f);
    tau = current_ripple_tau(g, s, d, height, length);
  }
  relax(eta_e, lambda_e, r_eta, r_lambda, tau, tadj, *dt, height, length, &aux);
}

void FRIC_RIPPLE_CURRENT_SOULSBYWHITEHOUSE(float g, float s, float d50, float dstar, float thetacr, float h, float U,
                                           float& height, float& length, std::optional<float> dt) {
  const float d = d50;
  const float thetac = current_skin_shields(g, s, d, h, U);
  // Below the threshold of motion the bed stays as it is.
  if (thetac < thetacr) return;
  float eta_e = 0.0f, lambda_e = 0.0f;
  current_ripple_equilibrium(d, dstar, thetac, eta_e, lambda_e);
  if (!dt) {
    height = eta_e;
    length = lambda_e;
    return;
  }
  const float x = std::pow(thetac - thetacr, 1.5f);
  // The height relaxes at the lower rate here, the length at the higher one.
  const float r_eta = 12.0f * x / (x + 2.5f);
  const float r_lambda = 20.0f * x / (x + 2.5f);
  const float tau = current_ripple_tau(g, s, d, height, length);
  relax(eta_e, lambda_e, r_eta, r_lambda, tau, 0.0f, *dt, height, length, nullptr);
}

void FRIC_RIPPLE_WAVE_SOULSBYWHITEHOUSE(float g, float s, float d50, float Uw, float T, float& height,
                                        float& length, std::optional<float> dt) {
  const float A = Uw * T / (2.0f * kPi);
  float eta_e = 0.0f, lambda_e = 0.0f;
  wave_ripple_equilibrium(A, d50, eta_e, lambda_e);
  if (!dt) {
    height = eta_e;
    length = lambda_e;
    return;
  }
  const float rate = wave_ripple_rate(g, s, d50, Uw);
  relax(eta_e, lambda_e, rate, rate, T, 0.0f, *dt, height, length, nullptr);
}

void FRIC_RIPPLE_WAVE_VANRIJN(float g, float s, float d50, float Uw, float T, float& height, float& length) {
  const float A = Uw * T / (2.0f * kPi);
  const float psi = Uw * Uw / ((s - 1.0f) * g * d50);
  if (psi < 10.0f) {
    height = 0.22f * A;
    length = 1.25f * A;
  } else if (psi < 250.0f) {
    height = 2.8e-13f * A * std::pow(250.0f - psi, 5.0f);
    length = 1.4e-6f * A * std::pow(250.0f - psi, 2.5f);
  } else {
    height = 0.0f;
    length = 0.0f;
  }
}

// ---- Roughness heights ----------------------------------------------------------------

float FRIC_ROUGH_RIPPLE(float height, float length) {
  return 8.01f * height * height / std::max({length, height, 1.0e-4f});
}

float FRIC_ROUGH_DUNE(float height, float length) {
  return 1.1f * height * (1.0f - std::exp(-25.0f * height / length));
}

float FRIC_ROUGH_GRAIN(float d90) { return 3.0f * d90; }

float FRIC_ROUGH_TRANS_NIELSON(float d50, float theta, float thetacr) {
  return theta > thetacr ? 170.0f * d50 * std::sqrt(theta - thetacr) : 0.0f;
}

float FRIC_ROUGH_TRANS_WIBERG(float d50, float Ts) {
  return 0.0038f * d50 * Ts /
         (1.0f + (0.0204f * std::log(100.0f * d50 * d50) + 0.0709f * std::log(100.0f * d50)) * Ts);
}

float FRIC_ROUGH_TRANS_WILSONLOG(float g, float rhow, float rhos, float u, float d) {
  if (!(u > 0.001f && d >= 0.001f)) return 0.0f;
  const float x = std::log(u * u / ((rhos / rhow - 1.0f) * g * d));
  float y;
  if (x < -4.0f) {
    y = 0.0083f * x * x + 1.269405f * x - 4.167248f;
  } else if (x < -1.0f) {
    y = 0.022333f * x * x + 1.376399f * x - 3.95803f;
  } else {
    y = 0.028461f * x * x * x + 0.086438f * x * x + 1.461098f * x - 3.907731f;
  }
  return d * std::exp(y);
}

float FRIC_ROUGH_TRANS_WILSONSWART(float g, float rhow, float rhos, float u, float T) {
  if (!(u > 0.0f && T > 0.0f)) return 0.0f;
  const float x = std::log(u / ((rhos / rhow - 1.0f) * g * T));
  float y;
  if (x < -5.0f) {
    y = 0.03004f * x * x + 1.62956f * x + 0.58184f;
  } else if (x < -3.0f) {
    y = 0.1411f * x * x + 2.70983f * x + 3.23319f;
  } else {
    y = 2.43875f * x * x * x + 19.85308f * x * x + 56.02861f * x + 51.59618f;
  }
  return u * T / (2.0f * kPi) * std::exp(y);
}


// ---- Predictors ------------------------------------------------------------------------

void FRIC_ROUGHNESS(const FRIC_DEF& fric, float g, float rhos, float d50, float d90, float rhow, float nu, float h,
                    float U, float Uw, float T, float dir, float& riphgt, float& riplen, float& ripaux,
                    float& megahgt, float& megalen, float& dunehgt, float& dunelen, float& rhripple,
                    float& rhmegarip, float& rhdune, float& rhgrain, float& rhtrans, float tadj, float dxcell,
                    std::optional<float> dt) {
  const float s = rhos / rhow;
  // Grains, and the Shields parameter of the grain drag.
  rhgrain = fric.grainfac * FRIC_ROUGH_GRAIN(d90);
  const float cdg = FRIC_CONV_LENGTH2DRAG(rhgrain / 30.0f, h);
  const float theta = rhow * cdg * U * U / ((rhos - rhow) * g * d50);
  const float dstar = d50 * std::cbrt((s - 1.0f) * g) / std::pow(nu, 2.0f / 3.0f);
  const float thetacr = SHIELDS_SOULSBY(dstar);
  const float Ts = theta / thetacr - 1.0f;
  // Dunes, tapered to nothing as their length reaches the cell size.
  FRIC_DUNE_VANRIJN(h, d50, Ts, dunehgt, dunelen);
  rhdune = fric.dunefac * FRIC_ROUGH_DUNE(dunehgt, dunelen);
  rhdune *= 0.5f + 0.5f * std::cos(kPi * std::min(dunelen / dxcell, 1.0f));
  // Megaripples.
  FRIC_MEGARIPPLE(h, U, Uw, megahgt, megalen);
  rhmegarip = fric.megaripfac * FRIC_ROUGH_RIPPLE(megahgt, megalen);
  // Ripples; the van Rijn choice (and any other) keeps the ripples as they are.
  switch (fric.iripple) {
    case 1:
      FRIC_RIPPLE_CURRENT_SOULSBY(d50, riplen, riphgt);
      break;
    case 2:
      FRIC_RIPPLE_CURRENT_RAUDKIVI(d50, riphgt, riplen);
      break;
    case 4:
      FRIC_RIPPLE_SOULSBYWHITEHOUSE(g, s, d50, dstar, thetacr, h, U, Uw, T, dir, tadj, riphgt, riplen, ripaux, dt);
      break;
    default:
      break;
  }
  rhripple = fric.ripplefac * FRIC_ROUGH_RIPPLE(riphgt, riplen);
  // The transport layer.
  if (fric.itransrough == 1) {
    rhtrans = fric.transfac * FRIC_ROUGH_TRANS_NIELSON(d50, theta, thetacr);
  } else if (fric.itransrough == 2) {
    rhtrans = fric.transfac * FRIC_ROUGH_TRANS_WIBERG(d50, Ts);
  }
}

void FRIC_ROUGH_EVAL(Model& m) {
  const auto& geo = m.geo;
  const auto& flow = m.flow;
  const auto& sed = m.sed;
  const WaveFields wave = wave_fields(m);
  auto& fric = m.fric;
  const bool waves = wave.on;
  for (int i = 1; i <= geo.ncells; ++i) {
    const float Uw = waves ? wave.Worbrep[i - 1] : 0.0f;
    const float T = waves ? wave.Wper[i - 1] : 8.0f;
    const float dir = waves ? wave.Wang[i - 1] : 0.0f;
    FRIC_ROUGHNESS(fric, flow.grav, sed.rhosed, sed.d50(i), sed.d90(i), flow.rhow, flow.viscos, flow.h(i),
                   flow.uv(i), Uw, T, dir, fric.riphgt(i), fric.riplen(i), fric.ripaux(i), fric.megahgt(i),
                   fric.megalen(i), fric.dunehgt(i), fric.dunelen(i), fric.rhripple(i), fric.rhmegarip(i),
                   fric.rhdune(i), fric.rhgrain(i), fric.rhtrans(i), fric.riptime, std::sqrt(geo.areap(i)),
                   m.com.dt);
    fric.rough(i) = (fric.rhripple(i) + fric.rhmegarip(i) + fric.rhdune(i) + fric.rhgrain(i) + fric.rhtrans(i)) /
                    30.0f;
  }
}

}  // namespace zeb
