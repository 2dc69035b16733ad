// The pieces of the Lund-CIRP (Camenen and Larson 2005, 2007, 2008) capacity
// formula, each a pure function of its arguments (single precision, SI):
//
//   roughness   grain ks = 2 d50; wave ripples of mobility psi = uw^2/((s-1) g d50)
//               (eta = 0.22 A, lambda = 1.25 A for psi <= 10; Nielsen's
//               fits up to 250); current ripples lambda = 1000 d50, eta = lambda/7;
//               ripple roughness 7.5 eta^2/lambda; sheet-flow roughness of
//               waves and current by fitted polynomials of ln mobility
//   friction    fc = min(2 (0.4/(ln(z/h) + 1))^2, 0.3), z = sum of roughness/30
//               fw = min(exp(5.2 r^-0.194 - 5.98), 0.3), r = max(A/k, 1) (Swart)
//   bed load    qb = 12 sqrt(tau'c/rho_w) tau'cw exp(-4.5 tau_cr/tau'cw,max)/((rho_s - rho_w) g)
//   suspension  cR = 0.0035 e^(-0.3 D*) theta_cw exp(-4.5 theta_cr/theta_cw,max),
//               eps = h ((Db/100^3 + kc^3 tau_c u*c + kw^3 tau_w,max u*w)/rho_w)^(1/3),
//               qs = U cR (eps/ws)(1 - exp(-ws h/eps))
//   wave-related transport: undertow and onshore flux above the trough
//   (CROSSMEAN), wave asymmetry after the Ursell number (ASYMMETRY).
// Stresses in Pa; a trailing "s" marks skin-friction values (primes).
#pragma once

namespace zeb {

// The shear set of one cell.
struct LUND_SHEAR {
  float tauc = 0, tauw = 0, tauwmax = 0, taucw = 0, taucwmax = 0;  // with all roughness
  float taucs = 0, taucws = 0, taucwmaxs = 0;                      // skin friction
  float fc = 0, fw = 0, fcw = 0;                                   // friction factors
};

// Height and length of wave ripples of mobility psi over the excursion A;
// false (no ripples) for psi >= 250.
bool lund_wave_ripples(float psi, float A, float& eta, float& lambda);

// iopt 1 adds ripple roughness; uc current speed, uw orbital velocity
// amplitude, T period, phi angle between waves and current [rad].
void SHEARLUND(int iopt, float g, float h, float uc, float uw, float T, float phi, float rhos, float rhow, float d50,
               LUND_SHEAR& s);
// d, ws, dstar and taucr of the class; db the breaking dissipation [W/m^2].
// tauw enters the list but not the result.
void SUSPLUND(float g, float h, float uc, float uw, float rhos, float rhow, float d, float ws, float dstar, float tauc,
              float tauw, float tauwmax, float taucw, float taucwmax, float fc, float fw, float db, float taucr,
              float& cr, float& eps, float& qs, float& lambda, float& ustarc, float& ustarw);
void BEDLUND(float g, float rhos, float rhow, float taucs, float taucws, float taucwmaxs, float taucr, float& qb);
// H the significant wave height, L the wave length, qb the breaking fraction.
void CROSSMEAN(float h, float H, float T, float L, float qbr, float rhos, float rhow, float d, float ws, float fc,
               float taucr, float taucws, float taucwmaxs, float cr, float eps, float& uu, float& uo, float& qsu,
               float& qso, float& qbu);
// As CROSSMEAN with H taken as Hrms and the roller term 1.12 R/htr.
void CROSSMEAN_ROL(float h, float H, float T, float L, float R, float rhos, float rhow, float d, float ws, float fc,
                   float taucr, float taucws, float taucwmaxs, float cr, float eps, float& uu, float& uo, float& qsu,
                   float& qso, float& qbu);
// L is accepted and not used.
void ASYMMETRY(float g, float h, float hrms, float T, float L, float uwrep, float rhos, float rhow, float d, float fw,
               float taucr, float taucws, float taucwmaxs, float& qba);
// Breaking fraction of the ratio (b/c/a)^2 by a fitted polynomial.
void BRWRATIO(float a, float b, float c, float& qb);

}  // namespace zeb
