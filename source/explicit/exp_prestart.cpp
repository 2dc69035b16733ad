// Settings derived from the explicit cards: extrapolation weights, advection
// and mixing switches, the legacy sediment switches and constants, and the
// legacy sediment and bed-update intervals rounded to whole steps.
//
// Critical Shields number (Soulsby and Whitehouse):
//   D* = d ((rhos - rhow)/rhow g / nu^2)^(1/3)
//   theta_cr = 0.3/(1 + 1.2 D*) + 0.055 (1 - exp(-0.02 D*))
#include <cmath>

#include "core/fortran_format.h"
#include "core/model.h"
#include "explicit/exp_lib.h"
#include "explicit/exp_sed_step.h"
#include "utilities/diag_lib.h"

namespace zeb {

float exp_dstar(float d, float rhosed, float rhow, float grav, float viscos) {
  const float arg = (rhosed - rhow) / rhow * grav / (viscos * viscos);
  return d * std::cbrt(arg);
}

float exp_theta_critical(float dstar) {
  const float e = std::exp(-0.02f * dstar);
  const double th = 0.3 / (1.0 + 1.2 * static_cast<double>(dstar)) + 0.055 * (1.0 - static_cast<double>(e));
  return static_cast<float>(th);
}

void PRESTART_EXP(Model& m) {
  auto& g = m.exp.g;
  auto& sed = m.sed;
  auto& flow = m.flow;

  g.extrap_w2 = g.bnd_extrap_coef;
  g.extrap_w1 = 1.0f;
  g.adv_exp = m.com.advscheme != 0;
  g.mix_exp = true;
  if (m.hot.coldstart) m.com.timehrs = 0.0f;
  if (m.run.runmode == 3) g.sed_waves_exp = true;
  g.wat_on = g.lund_on = g.ad_on = false;
  g.sed_legacy = g.isedform >= 1 && g.isedform <= 3;
  exp_sed_check_setup(m);
  // The card's critical Shields number is read, but only the Watanabe
  // formulation uses one, and it takes the grain's own.
  const float theta_card = g.theta_crit_exp;
  const bool theta_given = theta_card != -1.0f;
  if (theta_given && !(g.sed_legacy && g.isedform == 1))
    DIAG_PRINT_WARNING(m, "THETA_CRITICAL " + fmt_f(theta_card, 0, 4) + " is not used:",
                       "  only SED_TRAN_FORMULATION WATANABE takes a critical Shields number.");
  if (!g.sed_legacy) return;
  // The formulation and its intervals in force go into the explicit block
  // of the summary (exp_summary.cpp).

  // The bed-volume factor of the legacy formulations; the porosity stays.
  g.poros_factor_exp = 1.0f / (1.0f - sed.poros);

  // Grain size: the first size class, or the constant grain size when the
  // transport grain size is constant.
  float d = 0.0f;
  if (sed.constgrain || !sed.diam.allocated()) d = sed.d50const / 1000.0f;
  else d = sed.diam(1);
  g.grain_d_exp = d;
  g.slope_coef_exp = sed.bedslopecoef;
  g.dstar_exp = exp_dstar(d, sed.rhosed, flow.rhow, flow.grav, flow.viscos);
  g.theta_crit_exp = exp_theta_critical(g.dstar_exp);
  if (theta_given && g.isedform == 1)
    DIAG_PRINT_WARNING(m, "THETA_CRITICAL " + fmt_f(theta_card, 0, 4) + " is not used:",
                       "  the Watanabe formulation takes the critical Shields number of its grain, " +
                           fmt_f(g.theta_crit_exp, 0, 4) + " (grain " + fmt_f(d * 1000.0f, 0, 3) + " mm).");

  const float rhow = flow.rhow;
  if (g.isedform == 1) {
    // The card reader refuses a negative coefficient, so one below 0 here is
    // the default of a card file without the card, which would reverse the
    // transport.
    if (g.a_watanabe_exp < 0.0f)
      DIAG_PRINT_ERROR(m, "SED_TRAN_FORMULATION WATANABE needs the card A_COEFFICIENT_WATANABE:",
                       "  the coefficient A of the transport rate (at least 0); it has no default.",
                       "  File: " + m.run.ctlfile);
    g.wat_on = true;
    m.out.out_fracsusp = m.out.out_conc = m.out.out_capac = false;
    g.wat_rho8 = rhow * 0.125f;
    g.wat_acoef = g.a_watanabe_exp / (rhow * flow.grav);
    g.wat_rho2 = rhow * 0.5f;
    const float pi = 3.14159265f;
    g.wat_twopi = pi + pi;
  } else if (g.isedform == 2) {
    g.lund_on = true;
    m.out.out_fracsusp = m.out.out_conc = m.out.out_capac = false;
  } else if (g.isedform == 3) {
    g.ad_on = true;
    m.out.out_capac = false;
  }

  g.dtsed_exp = std::max(g.dtsed_exp, g.dtexp);
  g.dtmorph_exp = std::max(g.dtmorph_exp, g.dtexp);
  g.dtsed_exp = std::floor(g.dtsed_exp / g.dtexp) * g.dtexp;
  g.dtmorph_exp = std::floor(g.dtmorph_exp / g.dtsed_exp) * g.dtsed_exp;
}

}  // namespace zeb
