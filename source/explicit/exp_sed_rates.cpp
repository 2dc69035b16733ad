// Cell transport rates of the Watanabe and Lund-DRUX formulations (sediment
// volume without pores per unit width [m^2/s]), along the cell-centre current.
//
// Watanabe:  tau_c = rho_w/8 0.24/log10(12 h/ks)^2 U^2, ks = 2.5 d50;
//            with waves Uw = pi H/(T sinh(k h)), fw = exp(5.5 max(Aw/ks, 1)^-0.2 - 6.3),
//            tau_w = rho_w/2 fw Uw^2, tau = tau_c (1 + 1.2 (tau_w/(tau_c + tau_w))^3.2);
//            q = A max(tau - tau_cr, 0) U/(rho_w g), tau_cr = theta_cr (rho_s - rho_w) g d50.
// Lund-DRUX: q = scalesus qs + scalebed qb of LUNDDRUX_ in every wet cell.
#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "core/omp_grain.h"
#include "explicit/exp_sed.h"

namespace zeb {

void exp_watanabe_rates(Model& m) {
  const auto& g = m.exp.g;
  auto& tr = m.exp.tr;
  const auto& geo = m.geo;
  const auto& sed = m.sed;
  const auto& wave = m.wave;
  const float rhow = m.flow.rhow, grav = m.flow.grav;
  const float pi = 3.14159265f;
  const bool waves = g.sed_waves_exp;
  const int n = geo.ncells;
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) {
    const float d50 = sed.d50(i);
    const float taucr = d50 * (sed.rhosed - rhow) * grav * g.theta_crit_exp;
    const float ks = 2.5f * d50;
    const float uc = g.uc_exp(i), vc = g.vc_exp(i);
    const float U2 = uc * uc + vc * vc;
    const float h = g.etan_exp(i) - geo.zb(i);
    const double lg = std::log10(static_cast<double>(12.0f * h / ks));
    const float fac = static_cast<float>(0.24 / (lg * lg));
    const float tauc = static_cast<float>(g.wat_rho8 * fac * U2);
    float tau = tauc;
    if (waves) {
      const float T = wave.Wper(i);
      const float Uw = pi * wave.Whgt(i) /
                       (T * static_cast<float>(std::sinh(static_cast<double>(h) * g.wat_twopi / wave.Wlen(i))));
      const float r = static_cast<float>(Uw * T / g.wat_twopi) / ks;
      const float fw = std::exp(5.5f * std::pow(std::max(r, 1.0f), -0.2f) - 6.3f);
      const float tauw = static_cast<float>(g.wat_rho2 * fw * Uw * Uw);
      tau = tauc * (1.0f + 1.2f * std::pow(tauw / (tauc + tauw + 1e-20f), 3.2f));
    }
    const float S = std::sqrt(U2) + 1e-20f;
    const double q = g.wat_acoef * std::max(static_cast<double>(tau) - taucr, 0.0) * S;
    tr.qsx_exp(i) = static_cast<float>((uc / S) * q);
    tr.qsy_exp(i) = static_cast<float>((vc / S) * q);
  }
}

void ST_WATANABE(Model& m) {
  UPDATE_Q_FORSEDTRANS(m);
  exp_watanabe_rates(m);
}

double lund_cell(const Model& m, int i, LUND_GRAIN& gr, LUND_POINT& p) {
  const auto& g = m.exp.g;
  const auto& wave = m.wave;
  const int ripple = 1;
  const double nu = 1e-6;
  const double grav = m.flow.grav, rhow = m.flow.rhow, rhos = m.sed.rhosed;
  const float h = g.etan_exp(i) - m.geo.zb(i);
  const double uc = g.uc_exp(i), vc = g.vc_exp(i);
  const double U = std::sqrt(uc * uc + vc * vc);
  double H = 0.0, T = 0.0, Db = 0.0, phi = 0.0;
  if (g.sed_waves_exp) {
    T = wave.Wper(i);
    Db = std::fabs(wave.wavediss(i));
    H = std::min(0.7f * h, wave.Whgt(i));
    phi = std::fabs(wave.Wang(i) - std::atan2(vc, uc));
  }
  const double d50 = m.sed.d50(i);
  if (d50 != gr.d50) lund_grain(grav, nu, rhow, rhos, d50, gr);
  lund_point(grav, gr, H, T, Db, U, h, phi, rhow, rhos, ripple, p);
  return U;
}

void exp_lunddrux_rates(Model& m) {
  const auto& g = m.exp.g;
  auto& tr = m.exp.tr;
  const auto& sed = m.sed;
  const int n = m.geo.ncells;
  // Every cell is independent of the others: the loop runs on the team, each
  // thread forming the grain's numbers again only where d50 changes.
#pragma omp parallel if (n > kParallelMinItems)
  {
    LUND_GRAIN gr;
    LUND_POINT p;
#pragma omp for schedule(static)
    for (int i = 1; i <= n; ++i) {
      tr.qsx_exp(i) = tr.qsy_exp(i) = 0.0f;
      if (m.flow.iwet(i) != 1) continue;
      const double U = lund_cell(m, i, gr, p);
      const double uc = g.uc_exp(i), vc = g.vc_exp(i);
      const double q = sed.scalesus * p.qs + sed.scalebed * p.qb;
      tr.qsx_exp(i) = static_cast<float>((uc / U) * q);
      tr.qsy_exp(i) = static_cast<float>((vc / U) * q);
    }
  }
}

void ST_LUNDDRUX(Model& m) {
  UPDATE_Q_FORSEDTRANS(m);
  exp_lunddrux_rates(m);
}

}  // namespace zeb
