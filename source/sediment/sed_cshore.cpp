// CSHORE capacity: the suspended volume per unit bed area
//   Vs = Ps (eb DB + ef Df) / ((s - 1) 1000 9.81 ws),  eb = cshoreeffb, ef = 2 eb,
// DB the breaking dissipation, turned into CtstarP = rho_s Vs / h (no cap, no
// scale factor); with wave-related transport the potential transport
//   QwsP = Pb blp sigma^3 rho_s/((s - 1) 9.81) - slp |us| h CtstarP.
// The rsk of a wet cell is left as it stands.
#include "sediment/sed_cshore.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/model.h"
#include "sediment/sed_capac.h"

namespace zeb {

namespace {

constexpr int kNs = 100;

// Sample points and their weights 0.1 phi(x), built once.
struct NormalSamples {
  std::array<float, kNs> x, w;
  std::array<float, 101> phib;  // phi at k/10, k = -50..50
  NormalSamples() {
    const float norm = std::sqrt(3.14f + 3.14f);
    for (int j = 1; j <= kNs; ++j) {
      x[j - 1] = 10.0f * static_cast<float>(j - 1) / 99.0f - 5.0f;
      w[j - 1] = 0.1f * std::exp(-x[j - 1] * x[j - 1] / 2.0f) / norm;
    }
    for (int k = -50; k <= 50; ++k) {
      const float xk = static_cast<float>(k) / 10.0f;
      phib[k + 50] = std::exp(-xk * xk / 2.0f) / norm;
    }
  }
};
const NormalSamples& samples() {
  static const NormalSamples s;
  return s;
}

// The instantaneous speeds S_j of one cell.
inline void speeds(float u, float v, float sigma, float theta, std::array<float, kNs>& S) {
  const auto& ns = samples();
  const float cx = sigma * std::cos(theta), cy = sigma * std::sin(theta);
  const float au = std::fabs(u), av = std::fabs(v);
  for (int j = 0; j < kNs; ++j) {
    const float ux = au + cx * ns.x[j], uy = av + cy * ns.x[j];
    S[j] = std::sqrt(ux * ux + uy * uy);
  }
}
inline float dissipation(const std::array<float, kNs>& S) {
  const auto& ns = samples();
  float df = 0.0f;
  for (int j = 0; j < kNs; ++j) df += ns.w[j] * 0.5f * 0.02f * 1000.0f * S[j] * S[j] * S[j];
  return df;
}
// The friction velocity scale (0.5 0.02 1000 S^3 / 1000)^0.33333 of each sample.
inline void suspension_speeds(const std::array<float, kNs>& S, std::array<float, kNs>& V) {
  for (int j = 0; j < kNs; ++j) V[j] = std::pow(0.5f * 0.02f * 1000.0f * S[j] * S[j] * S[j] / 1000.0f, 0.33333f);
}
inline float suspension(const std::array<float, kNs>& V, float ws) {
  const auto& ns = samples();
  float ps = 0.0f;
  for (int j = 0; j < kNs; ++j)
    if (V[j] > ws) ps += ns.w[j];
  return ps;
}

}  // namespace

void PROB_BEDLOAD(float sigma, float /*T*/, float s, float d, float /*u*/, float /*v*/, float& pb) {
  const auto& ns = samples();
  const float taucr = (s - 1.0f) * 9810.0f * d * 0.05f;
  float sum = 0.0f;
  for (int k = -50; k <= 50; ++k) {
    const float sx = sigma * (static_cast<float>(k) / 10.0f);
    if (1000.0f * 0.02f * 0.5f * sx * sx >= taucr) sum += ns.phib[k + 50];
  }
  pb = 0.1f * sum;
}

void PROB_SUSLOAD(float u, float v, float sigma, float theta, float /*x*/, float ws, float& ps) {
  std::array<float, kNs> S, V;
  speeds(u, v, sigma, theta, S);
  suspension_speeds(S, V);
  ps = suspension(V, ws);
}

void GET_CSDF(float u, float v, float sigma, float theta, float /*x*/, float /*y*/, float& df) {
  std::array<float, kNs> S;
  speeds(u, v, sigma, theta, S);
  df = dissipation(S);
}

void SEDCAPAC_CSHORE(Model& m) {
  auto& sed = m.sed;
  const auto& flow = m.flow;
  const auto& wave = m.wave;
  const int ncells = m.geo.ncells, nsed = sed.nsed;
  const float s = sed.rhosed / 1000.0f;
  samples();  // built before the threads start
  // Without wave fields (no waves in the run) the wave height and the
  // breaking dissipation are 0: every sample has the current speed.
  const bool waves = wave.Whgt.allocated() && wave.Wlen.allocated() && wave.Wper.allocated() &&
                     wave.Wang.allocated() && wave.wavediss.allocated();
  const bool qws = sed.wavesedtrans && waves && sed.QwsP.allocated();
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= ncells; ++i) {
    if (flow.iwet(i) == 0) {
      for (int k = 1; k <= nsed; ++k) sed.CtstarP(i, k) = 0.0f, sed.rsk(i, k) = 1.0f;
      continue;
    }
    float sigma = 0.0f, db = 0.0f, theta = 0.0f;
    if (waves) {
      sigma = wave.Whgt(i) / 1.4142135f / 2.828427f * (wave.Wlen(i) / wave.Wper(i)) / flow.h(i);
      db = std::max(wave.wavediss(i), 0.0f);
      theta = wave.Wang(i);
    }
    std::array<float, kNs> S, V;
    speeds(flow.u(i), flow.v(i), sigma, theta, S);
    const float df = dissipation(S);
    suspension_speeds(S, V);
    for (int k = 1; k <= nsed; ++k) {
      const float ws = sed.wsfall(k);
      const float ps = suspension(V, ws);
      sed.CtstarP(i, k) = sed.rhosed * ps * (2.0f * sed.cshoreeffb * df + sed.cshoreeffb * db) /
                          ((s - 1.0f) * 9810.0f * ws) / (flow.h(i) + 1.0e-15f);
      if (qws) {
        float pb;
        PROB_BEDLOAD(sigma, wave.Wper(i), s, sed.diam(k), flow.u(i), flow.v(i), pb);
        sed.QwsP(i, k) = pb * sed.cshoreblp * sigma * sigma * sigma * sed.rhosed / ((s - 1.0f) * 9.81f) -
                         sed.cshoreslp * std::sqrt(flow.us(i) * flow.us(i) + flow.vs(i) * flow.vs(i)) * flow.h(i) *
                             sed.CtstarP(i, k);
      }
    }
  }
}

}  // namespace zeb
