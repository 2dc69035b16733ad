// Fractional transport capacity of nonuniform sediment after Wu, Wang and Jia
// (2000), J. Hydraul. Res. 38(6).  Per cell i and class k of diameter dk:
//   tau_cr = 0.03 (rho_s - rho_w) g dk varsigma(i,k),  W = sqrt((s - 1) g dk^3)
//   qb = 0.0053 W max(0, R tau_b/tau_cr - 1)^2.2,  R = (d50^(1/6)/20 / n)^1.5
//   qs = 2.62e-5 W (max(0, tau/tau_cr - 1) U/ws)^1.74
//   CtstarP = min(capmax, rho_s (qb + qs)/(max(h, 3 hmin) U)),  rsk = qs/(qb + qs)
// With waves the cycle splits into a crest and a trough half, each with its
// combined velocity, shear (friction weighted between current and waves) and
// direction; the two bed-load vectors add, and the suspended load takes the
// wave-current shear over the ripple roughness (Soulsby 1997 ripples after
// van Rijn).  Both loads are multiplied by the wet flag: a dry cell gets 0, 0.
#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "sediment/sed_capac.h"
#include "utilities/smoothing.h"

namespace zeb {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// The per-cell quantities of the waves-and-current form.
struct WuWaveCell {
  float Tc_T, Tt_T;     // crest and trough fractions of the period
  float tauc, taut;     // bed shear of the crest and trough halves [Pa]
  float cosa;           // cos(alphac + alphat)
  float taucw;          // wave-current shear of the suspended load [Pa]
};

// Angle at the current side of the triangle of sides U, Uw (orbital) and Ut (combined).
inline float half_angle(float U, float Uw, float Ut) {
  const float s = std::max({(Uw + Ut + U) / 2.0f, Ut, U});
  return 2.0f * std::asin(std::min(1.0f, std::sqrt((s - U) * (s - Ut) / ((Ut + 1.0e-15f) * (U + 1.0e-15f)))));
}

WuWaveCell wu_wave_cell(const Model& m, int i) {
  const auto& flow = m.flow;
  const auto& sed = m.sed;
  const auto& fric = m.fric;
  const auto& wave = m.wave;
  const float U = flow.uv(i), Uw = wave.Worbrep(i), T = wave.Wper(i), rhow = flow.rhow;
  const float d50 = sed.d50(i), d90 = sed.d90(i);
  float phi = wave.Wang(i) - std::atan2(flow.v(i), flow.u(i));
  if (phi < 0.0f) phi += kTwoPi;
  const float aw = std::max(0.01f, Uw * T / kTwoPi);
  // Ripples and their roughness.
  const float L = aw / (1.0f + 0.00187f * (aw / d50) * (1.0f - std::exp(-std::pow(2.0e-4f * aw / d50, 1.5f))));
  const float H = 0.15f * L * (1.0f - std::exp(-std::pow(5000.0f * d50 / aw, 3.5f)));
  const float ks = 12.0f * H * H / L + 3.0f * d90;
  // Friction of the bed load: current and wave grain friction weighted.
  const float fc = 2.0f * fric.cfrict(i) * std::pow(std::min(std::pow(d50, 0.1666667f) / (20.0f * fric.coefman(i)), 1.0f), 1.5f);
  const float fwg = 0.237f * std::pow(aw / (3.0f * d90), -0.52f);
  const float D = U * U / (U * U + Uw * Uw / 2.0f + 1.0e-15f);
  const float fcw = D * fc + (1.0f - D) * fwg;
  // Half cycles.
  WuWaveCell c;
  const float Tc = T / 2.0f, Tt = T - Tc;
  c.Tc_T = Tc / T;
  c.Tt_T = Tt / T;
  const float wc = kPi * Tc / T, wt = kPi * Tt / T;
  const float uwc = std::sqrt(0.5f * Uw * Uw * std::fabs(1.0f + std::sin(2.0f * wc) / (12.0f * wc)));
  const float uwt = std::sqrt(0.5f * Uw * Uw * std::fabs(1.0f + std::sin(2.0f * wt) / (12.0f * wt)));
  const float uc = std::sqrt(U * U + uwc * uwc + 2.0f * U * uwc * std::cos(phi));
  const float ut = std::sqrt(U * U + uwt * uwt + 2.0f * U * uwt * std::cos(kPi - phi));
  c.tauc = 0.5f * rhow * fcw * uc * uc;
  c.taut = 0.5f * rhow * fcw * ut * ut;
  c.cosa = std::cos(half_angle(U, uwc, uc) + half_angle(U, uwt, ut));
  // Shear of the suspended load over the ripple roughness.
  const float taucur = rhow * fric.cfrict(i) * U * U;
  const float fw = 0.237f * std::pow(aw / ks, -0.52f);
  const float tauw = 0.25f * rhow * fw * Uw * Uw;
  c.taucw = std::sqrt(taucur * taucur + tauw * tauw + 2.0f * taucur * tauw * std::cos(phi));
  return c;
}

}  // namespace

void WUCAPAC(Model& m) {
  auto& sed = m.sed;
  const auto& flow = m.flow;
  const auto& fric = m.fric;
  const bool waves = sed_wave_forms(m);
  const int ncells = m.geo.ncells, nsed = sed.nsed;
  const float g = flow.grav, rhow = flow.rhow, h3 = 3.0f * flow.hmin;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= ncells; ++i) {
    const float wet = static_cast<float>(flow.iwet(i)), U = flow.uv(i);
    if (wet == 0.0f) {
      // Both loads carry the wet flag: nothing in a dry cell (whose wave
      // fields need not be defined).
      for (int k = 1; k <= nsed; ++k) sed.CtstarP(i, k) = 0.0f, sed.rsk(i, k) = 0.0f;
      continue;
    }
    const float uh = std::max(flow.h(i), h3) * U + 1.0e-15f;
    WuWaveCell c{};
    float R = 0.0f;
    if (waves) c = wu_wave_cell(m, i);
    else R = std::pow(std::pow(sed.d50(i), 0.166667f) / 20.0f / fric.coefman(i), 1.5f);
    for (int k = 1; k <= nsed; ++k) {
      const float dk = sed.diam(k);
      const float taucr = 0.03f * (sed.rhosed - rhow) * g * dk * sed.varsigma(i, k);
      const float W = std::sqrt(sed.redgrav * dk * dk * dk);
      float qb, qs;
      if (waves) {
        const float pc = 0.0053f * std::pow(std::max(0.0f, c.tauc / taucr - 1.0f), 2.2f) * c.Tc_T;
        const float pt = 0.0053f * std::pow(std::max(0.0f, c.taut / taucr - 1.0f), 2.2f) * c.Tt_T;
        float p = std::sqrt(std::max(0.0f, pc * pc + pt * pt + 2.0f * pc * pt * c.cosa));
        if (ISNANKIND(p)) p = 0.0f;
        qb = sed.scalebed * p * W * wet;
        qs = sed.scalesus * 2.62e-5f * W * std::pow(std::max(0.0f, c.taucw / taucr - 1.0f) * U / sed.wsfall(k), 1.74f) *
             wet;
      } else {
        qb = sed.scalebed * 0.0053f * W * std::pow(std::max(0.0f, R * fric.taub(i) / taucr - 1.0f), 2.2f) * wet;
        qs = sed.scalesus * 2.62e-5f * W *
             std::pow(std::max(0.0f, fric.taub(i) / taucr - 1.0f) * U / sed.wsfall(k), 1.74f) * wet;
      }
      const float q = qb + qs;
      sed.rsk(i, k) = qs / (q + 1.0e-15f);
      sed.CtstarP(i, k) = std::min(sed.capmax, sed.rhosed * q / uh);
    }
  }
}

}  // namespace zeb
