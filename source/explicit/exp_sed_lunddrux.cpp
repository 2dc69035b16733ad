// The Lund-DRUX point formula (Camenen and Larson) of the Cartesian explicit
// sediment formulations, in double precision:
//   dispersion  Hunt's Pade fit: (kh)^2 = y^2 + y/D(y), y = (2 pi/T)^2 h/g
//   grain       D* = ((s - 1) g/nu^2)^(1/3) d50, ws = nu/d50 (sqrt(10.36^2 + 1.049 D*^3) - 10.36),
//               theta_cr = 0.3/(1 + 1.2 D*) + 0.055 (1 - exp(-0.02 D*))
//   roughness   grain 2 d50, wave and current ripples, sheet flow; z0 = ks/30
//   friction    fc = min(2 (kappa/(ln(z0/h) + 1))^2, 0.3),
//               fw = min(exp(5.2 max(Aw/(30 z0), 1)^-0.194 - 5.98), 0.3)
//   suspension  cR = 0.0035 exp(-0.3 D*) Theta_cw,m exp(-4.5 theta_cr/Theta_cw,max),
//               eps = h ((1e-6 Db + kc^3 tau_c u*c + kw^3 tau_w u*w)/rho_w)^(1/3),
//               qs = U cR (eps/ws)(1 - exp(-ws h/eps))
//   bed load    qb = 12 sqrt(tau_c,s/rho_w) tau_cw,m,s exp(-4.5 tau_cr/tau_cw,max,s)/((rho_s - rho_w) g)
#include <algorithm>
#include <cmath>

#include "explicit/exp_sed.h"

namespace zeb {

namespace {

// pi and 2 pi as single-precision values, as the formula takes them.
constexpr double kPi = static_cast<double>(3.14159265f);
constexpr double kTwoPi = static_cast<double>(6.28318531f);
constexpr double kKappa = 0.4;

double current_friction(double z0, double h) {
  const double a = kKappa / (std::log(z0 / h) + 1.0);
  return std::min(2.0 * a * a, 0.3);
}

// At the floor r = 1 the exponential is exp(-0.78) = 0.46, so the cap of 0.3 decides there. For r
// = 100 the result is about 0.021.
double wave_friction(double Aw, double z0) {
  const double r = std::max(Aw / (30.0 * z0), 1.0);
  return std::min(std::exp(5.2 * std::pow(r, -0.194) - 5.98), 0.3);
}

// Length of the sum of two vectors, c being the cosine of the angle between them: 3 and 4 give 7
// for c = 1 and 5 for c = 0.
double combine(double a, double b, double c) { return std::sqrt(a * a + b * b + 2.0 * a * b * c); }

// Ripple roughness of waves (mobility psi, excursion Aw) and of the current.
double wave_ripple_roughness(double psi, double Aw) {
  // Left at zero for psi above 250, where the waves wash the ripples out.
  double eta = 0.0, lambda = 0.0;
  if (psi <= 10.0) {
    eta = 0.22 * Aw;
    lambda = 1.25 * Aw;
  } else if (psi <= 250.0) {
    eta = 2.8e-13 * std::pow(250.0 - psi, 5.0) * Aw;
    lambda = 1.4e-6 * std::pow(250.0 - psi, 2.5) * Aw;
  }
  // At psi = 250 both vanish: no ripples rather than 0/0.
  return lambda > 0.0 ? 7.5 * eta * (eta / lambda) : 0.0;
}

// Takes and returns natural logarithms: the caller passes ln(Uw/(sg T)) and multiplies the
// exponential of the result by Aw to get a roughness.
double sheet_flow_waves(double x) {
  if (x < -5.0) return 0.03004 * x * x + 1.62956 * x + 0.58184;
  if (x < -3.0) return 0.1411 * x * x + 2.70983 * x + 3.23319;
  return ((2.43875 * x + 19.85308) * x + 56.02861) * x + 51.59618;
}

// Also a fit between logarithms, here of U^2/(sg h) and of the roughness over the depth h.
double sheet_flow_current(double x) {
  if (x < -4.0) return 0.0083 * x * x + 1.269405 * x - 4.167248;
  if (x < -1.0) return 0.022333 * x * x + 1.376399 * x - 3.95803;
  return ((0.028461 * x + 0.086438) * x + 1.461098) * x - 3.907731;
}

double sin2(double a) {
  const double s = std::sin(a);
  return s * s;
}

}  // namespace

double lund_dstar(double g, double nu, double rhow, double rhos, double d50) {
  return std::cbrt((rhos - rhow) / rhow * g / (nu * nu)) * d50;
}

// With nu = 1e-6, d50 = 0.0002 and D* = 5.06 the root is 15.6, so ws = 0.005 (15.6 - 10.36) =
// 0.026 m/s.
double lund_fall_speed(double nu, double d50, double dstar) {
  return (nu / d50) * (std::sqrt(1.049 * dstar * dstar * dstar + 10.36 * 10.36) - 10.36);
}

double lund_theta_cr(double dstar) { return 0.3 / (1.0 + 1.2 * dstar) + 0.055 * (1.0 - std::exp(-0.02 * dstar)); }

// Gives the wave length, the ratio n and the group speed without iteration. T and h must be
// positive, since both are divisors.
void DISPD(double g, double T, double h, double& L, double& n, double& cg) {
  const double w = kTwoPi / T;
  const double y = w * w * h / g;
  const double D =
      1.0 +
      y * (0.66667 +
           y * (0.3555 +
                y * (0.16084 + y * (0.0632 + y * (0.02174 + y * (0.00654 + y * (0.00171 + y * (0.00039 + y * 0.000111))))))));
  const double k = std::sqrt(y * (1.0 / D + y)) / h;
  L = kTwoPi / k;
  const double kh2 = 2.0 * k * h;
  // Above 15 the ratio kh2/sinh(kh2) is below 1e-5, so the deep-water limit 0.5 is taken directly.
  n = kh2 < 15.0 ? 0.5 * (1.0 + kh2 / std::sinh(kh2)) : 0.5;
  cg = n * L / T;
}

// Forms two sets of stresses: one with the ripple roughness, which drives the suspension, and one
// from grain and sheet flow only (taucs, taucwms, taucwmaxs), which drives the bed load.
void ZSHEARLUND(double g, double U, double Uw, double T, double h, double d50, double phi, double rhow, double rhos,
                int ripple, LUND_STRESS& s) {
  const double sg = (rhos / rhow - 1.0) * g;
  const double Aw = Uw > 0.0 ? Uw * T / kTwoPi : 0.0;
  double krw = 0.0, krc = 0.0;
  if (ripple == 1) {
    if (Uw > 0.0) krw = wave_ripple_roughness(Uw * Uw / (sg * d50), Aw);
    if (U > 0.0) {
      // Ripple length 1000 d50 and height a seventh of it give krc = 7500/49 d50, about 153 d50,
      // or 0.031 m for d50 = 0.0002 m.
      const double lc = 1000.0 * d50, ec = lc / 7.0;
      krc = 7.5 * ec * (ec / lc);
    }
  }
  // The conditions here and for the current keep the logarithms away from zero and the divisors
  // positive; without motion the sheet-flow roughness is zero.
  const double ksfw = Uw > 0.0 && T > 0.0 ? std::exp(sheet_flow_waves(std::log(Uw / (sg * T)))) * Aw : 0.0;
  const double ksfc =
      U > 0.001 && h >= 0.001 ? std::exp(sheet_flow_current(std::log(U * U / (sg * h)))) * h : 0.0;
  const double kg = 2.0 * d50;
  const double z0w = (krw + kg + ksfw) / 30.0, z0c = (krc + kg + ksfc) / 30.0;
  const double z0cs = (kg + ksfc) / 30.0, z0ws = (kg + ksfw) / 30.0;
  double fcs = 0.0, fws = 0.0;
  s.fc = s.fw = 0.0;
  if (h > 0.0) {
    s.fc = current_friction(z0c, h);
    fcs = current_friction(z0cs, h);
  }
  // Without waves wave_friction would return its cap of 0.3, so the guard is what keeps the
  // reported fw at zero.
  if (Aw > 0.0) {
    s.fw = wave_friction(Aw, z0w);
    fws = wave_friction(Aw, z0ws);
  }
  const double U2 = U * U, Uw2 = Uw * Uw;
  s.tauc = 0.5 * rhow * s.fc * U2;
  s.taucs = 0.5 * rhow * fcs * U2;
  s.tauw = 0.5 * rhow * s.fw * Uw2;
  // The mean wave stress over a period is half the peak tauw.
  s.tauwm = 0.25 * rhow * s.fw * Uw2;
  const double tauws = 0.5 * rhow * fws * Uw2, tauwms = 0.25 * rhow * fws * Uw2;
  // The absolute value makes waves following and opposing the current count alike.
  const double c = std::fabs(std::cos(phi));
  s.taucwm = combine(s.tauc, s.tauwm, c);
  s.taucwmax = combine(s.tauc, s.tauw, c);
  s.taucwms = combine(s.taucs, tauwms, c);
  s.taucwmaxs = combine(s.taucs, tauws, c);
  s.ustarw = std::sqrt(0.5 * s.fw * Uw2);
  s.ustarc = std::sqrt(0.5 * s.fc * U2);
}

namespace {

// The suspension with the grain's factor 0.0035 exp(-0.3 D*) given.
void suspension(double g, double U, double h, double d50, double Db, double rhow, double rhos, double ws, double crfac,
                double thetacr, const LUND_STRESS& s, double& eps, double& cR, double& Fs, double& qs) {
  // A zero friction velocity leaves its term at zero and avoids the division in r.
  double sigc = 0.0, sigw = 0.0;
  if (s.ustarc > 0.0) {
    const double r = ws / s.ustarc;
    // The two branches meet at r = 1, both giving 3.9; the wave pair below meets at 1.65.
    sigc = r <= 1.0 ? 0.4 + 3.5 * sin2(0.5 * kPi * r) : 1.0 + 2.9 * sin2(0.5 * kPi / r);
  }
  if (s.ustarw > 0.0) {
    const double r = ws / s.ustarw;
    sigw = r <= 1.0 ? 0.15 + 1.5 * sin2(0.5 * kPi * r) : 1.0 + 0.65 * sin2(0.5 * kPi / r);
  }
  double kc = kKappa * sigc / 6.0, kw = kKappa * sigw / 9.42;
  // With both stresses present, one sigma weighted by their shares serves both coefficients: tauc
  // = 1 and tauw = 3 give X = 0.25, a quarter from the current.
  if (s.tauc > 0.0 && s.tauw > 0.0) {
    const double X = s.tauc / (s.tauc + s.tauw);
    const double sig = X * sigc + (1.0 - X) * sigw;
    kc = kKappa * sig / 6.0;
    kw = kKappa * sig / 9.42;
  }
  // The floor keeps eps usable as a divisor when neither breaking nor friction stirs the water.
  eps = std::max(h * std::cbrt((1.0e-6 * Db + kc * kc * kc * s.tauc * s.ustarc + kw * kw * kw * s.tauw * s.ustarw) / rhow),
                 1e-6);
  const double shields = 1.0 / ((rhos - rhow) * g * d50);
  const double thm = s.taucwm * shields, thmax = s.taucwmax * shields;
  // At the threshold the exponential is already exp(-22.5), about 2e-10, so the cut loses nothing
  // and keeps thmax = 0 out of the division.
  cR = thmax > 0.2 * thetacr ? crfac * thm * std::exp(-4.5 * thetacr / thmax) : 0.0;
  qs = 0.0;
  // When this is skipped, Fs keeps whatever value the caller put there, while qs is zero.
  if (h > 0.0 && eps > 0.0 && ws > 0.0) {
    // Depth integral of exp(-ws z/eps), the profile above the reference concentration cR: eps/ws =
    // 0.5 and h = 1 give 0.43.
    Fs = (eps / ws) * (1.0 - std::exp(-ws * h / eps));
    qs = U * cR * Fs;
  }
}

}  // namespace

void ZSUSPLUND(double g, double U, double h, double d50, double Db, double rhow, double rhos, double ws, double dstar,
               double thetacr, const LUND_STRESS& s, double& eps, double& cR, double& Fs, double& qs) {
  suspension(g, U, h, d50, Db, rhow, rhos, ws, 0.0035 * std::exp(-0.3 * dstar), thetacr, s, eps, cR, Fs, qs);
}

// The factor sqrt(taucs) makes the bed load vanish without a current, however strong the waves.
void ZBEDLUND(double g, double rhow, double rhos, double taucr, const LUND_STRESS& s, double& qb) {
  qb = 0.0;
  if (s.taucwmaxs > 0.2 * taucr)
    qb = 12.0 * std::sqrt(s.taucs / rhow) * s.taucwms * std::exp(-4.5 * taucr / s.taucwmaxs) / ((rhos - rhow) * g);
}

// Nothing here depends on the flow, so lund_cell keeps the result while d50 is unchanged. A change
// of g, nu or either density also needs a new call.
void lund_grain(double g, double nu, double rhow, double rhos, double d50, LUND_GRAIN& gr) {
  gr.d50 = d50;
  gr.dstar = lund_dstar(g, nu, rhow, rhos, d50);
  gr.ws = lund_fall_speed(nu, d50, gr.dstar);
  gr.thetacr = lund_theta_cr(gr.dstar);
  gr.taucr = gr.thetacr * (rhos - rhow) * g * d50;
  gr.crfac = 0.0035 * std::exp(-0.3 * gr.dstar);
}

// gr must already be filled by lund_grain for the same g and densities.
void lund_point(double g, const LUND_GRAIN& gr, double H, double T, double Db, double U, double h, double phi,
                double rhow, double rhos, int ripple, LUND_POINT& p) {
  p.qb = p.qs = 0.0;
  // T = 0 means no waves: Uw stays zero and DISPD, which divides by T, is not called.
  double Uw = 0.0;
  if (T > 0.0) {
    double L, n, cg;
    DISPD(g, T, h, L, n, cg);
    // Linear-theory orbital velocity amplitude at the bed.
    Uw = 0.5 * H * g * T / (L * std::cosh(kTwoPi * h / L));
  }
  LUND_STRESS s;
  // Must come before the suspension and the bed load, which both read s.
  ZSHEARLUND(g, U, Uw, T, h, gr.d50, phi, rhow, rhos, ripple, s);
  suspension(g, U, h, gr.d50, Db, rhow, rhos, gr.ws, gr.crfac, gr.thetacr, s, p.eps, p.cR, p.Fs, p.qs);
  ZBEDLUND(g, rhow, rhos, gr.taucr, s, p.qb);
  p.ustarc = s.ustarc;
  p.ustarw = s.ustarw;
  p.taucwms = s.taucwms;
  p.taucwmaxs = s.taucwmaxs;
  p.fc = s.fc;
  p.fw = s.fw;
}

// One-call form that works out the grain's numbers anew each time. Fs is both input and output.
void LUNDDRUX_(double g, double H, double T, double Db, double U, double h, double d50, double phi, double nu,
               double rhow, double rhos, double& qb, double& qs, int ripple, double& Fs, double& cR, double& ws,
               double& ustarc, double& ustarw, double& taucr, double& taucwms, double& taucwmaxs, double& eps,
               double& fc, double& fw) {
  LUND_GRAIN gr;
  lund_grain(g, nu, rhow, rhos, d50, gr);
  LUND_POINT p;
  p.Fs = Fs;  // written only when the suspended load is computed
  lund_point(g, gr, H, T, Db, U, h, phi, rhow, rhos, ripple, p);
  qb = p.qb;
  qs = p.qs;
  Fs = p.Fs;
  cR = p.cR;
  ws = gr.ws;
  ustarc = p.ustarc;
  ustarw = p.ustarw;
  taucr = gr.taucr;
  taucwms = p.taucwms;
  taucwmaxs = p.taucwmaxs;
  eps = p.eps;
  fc = p.fc;
  fw = p.fw;
}

}  // namespace zeb
