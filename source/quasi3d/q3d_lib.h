// Vertical structure of the current of one cell: surface stress, vertical eddy
// viscosity, velocity profiles about the depth mean, their dispersion
// integrals and derived velocities.  Pure functions of their arguments, in
// double precision; any thread may call them.
//
// sigma = z/h is the relative height above the bed (0 bed, 1 surface); a
// profile is u(sigma) = U + u'(sigma) with int_0^1 u' dsigma = 0 (likewise v).
//
// Eddy viscosity [m^2/s] (u* bed, u*s surface shear velocity [m/s]):
//   mean    nu = evshear (u* + u*s) h + evbase + evcel h sqrt(g h)
//           (the parabolic kappa u* z (1 - z/h) has the mean kappa u* h / 6 = 0.067 u* h)
//   linear  nu(z) = nub + m z,  m = min(sqrt(g h) evslopecoef / (0.7071 Hs/h) + evslopebase, 2 (nu - viscos)/h),
//           nub = max(nu - m h/2, 1e-6)
//
// Families (tau_b, tau_s bed and surface stress vectors [Pa], rho water density):
//   surface-quadratic  rho nu du/dz = tau_b + (tau_s - tau_b) sigma, nu constant:
//       u' = c1 (sigma^2 - 1/3) + c3 (sigma - 1/2),  a = h/(rho nu), c1 = a (tsx - tbx)/2, c3 = a tbx
//   surface-log        the same balance with nu = nub + m z, c7 = m h/nub, r = rho m:
//       u' = c1 sigma + c3 ln(1 + c7 sigma) - c5,  c1 = (tsx - tbx)/r, c3 = tbx/r - c1/c7,
//       c5 = c1/2 + c3 ((1 + c7) ln(1 + c7) - c7)/c7
//       With m <= 0 (or c7 below 1e-5) the family is its m -> 0 limit, the surface-quadratic
//       profile with nu = nub: COEF_SURFLOG then returns the quadratic c1..c4 and c7 = 0, and
//       every surface-log routine hands a set with c7 = 0 to its quadratic twin.
//   log-log-linear     u' = U fb + s Wx fs + Ax (2 sigma - 1),  s = 0.035355337 = sqrt(1.25/1000)
//       fb = -(1 + ln sigma)/(1 + ln zb),  fs = (1 + ln(1 - sigma))/(1 + ln zs)
//       (log layers on the normalised bed roughness zb and surface roughness zs)
//   power-power-linear u' = U fb + s Wx fs + Ax (2 sigma - 1)
//       fb = ((mb+1)/mb) sigma^(1/mb) - 1,  fs = 1 - ((ms+1)/ms) (1 - sigma)^(1/ms)
//       (the surface layer runs down from the surface; fb(1) = 1/mb, fs(1) = 1)
//   W = (Wx, Wy) is the wind relative to the current; (Ax, Ay) the transverse
//   (secondary-flow) amplitude of Q3D_FLOW_NORMAL.
//
// Derived quantities, each the exact integral of its profile unless said:
//   UDS   surface deviation u'(1) (log-log-linear: at sigma = 0.99999, single precision)
//   UDE   wave-weighted deviation int u' cosh(A sigma) / int cosh(A sigma), A = 2 k h;
//         surface-log by the expansion of ln(1 + c7 sigma) about mid-depth (within 1 % of
//         |c1| + |c3| for c7 <= 1); log-log-linear with the fitted surface factor Cs
//   SED   int u' Cr exp(-P sigma) dsigma of the surface-quadratic profile, P = h ws / eps
#pragma once

#include <array>
#include <cmath>
#include <span>

#include "quasi3d/q3d_def.h"

namespace zeb {

struct Model;

// Profile coefficients c1..c7; slot 0 is unused so that the indices read as written.
using Q3dCoef = std::array<double, 8>;

inline constexpr double kQ3dWindFactor = 0.035355337;  // sqrt(1.25/1000), air over water density
inline constexpr double kQ3dSurfSigma = static_cast<double>(0.99999f);  // where the log surface layer is read

// ---- Eddy viscosity -----------------------------------------------------------------------
double Q3D_EDDYVERT_MEAN(const Model& m, double h, double ustar, double ustars);
// The same for a loop over cells: evshear (u* + u*s) h + evbase + evcel h sqrt(g h).
inline double q3d_eddyvert_mean(const Q3D_DEF& q3d, double g, double h, double ustar, double ustars) {
  return static_cast<double>(q3d.evshear) * (ustar + ustars) * h + q3d.evbase +
         static_cast<double>(q3d.evcel) * h * std::sqrt(g * h);
}
void Q3D_EDDYVERT_BOTTOM_SLOPE(const Model& m, double h, double Hs, double nu, double& nub, double& slope);

// Depth mean of ln(1 + c7 sigma): ((1 + c7) ln(1 + c7) - c7)/c7, by its
// series for small c7 where the closed form cancels.
double q3d_log_mean(double c7);

// ---- Coefficients -------------------------------------------------------------------------
void Q3D_FLOW_COEF_SURFQUAD(double h, double rhow, double tsx, double tsy, double tbx, double tby, double nu,
                            Q3dCoef& c);
void Q3D_FLOW_COEF_SURFLOG(double h, double rhow, double tsx, double tsy, double tbx, double tby, double nub,
                           double slope, Q3dCoef& c);
// Transverse amplitude of the secondary flow from Coriolis f [1/s] and the
// streamline curvature K [1/m]: C = 6.25 (1.5 - 3/(ln(1/zb) - 1)),
// Ax = C h (sg(V) f/2 + |V| K), Ay = -C h (sg(U) f/2 + |U| K), sg(0) = +1.
void Q3D_FLOW_NORMAL(double h, double U, double V, double f, double zb, double K, double& Ax, double& Ay);

// ---- Profiles at the relative heights sig (increasing, inside (0, 1)) -----------------------
void Q3D_VELPRO_SURFQUAD(std::span<const double> sig, double U, double V, const Q3dCoef& c, std::span<double> u,
                         std::span<double> v);
void Q3D_VELPRO_SURFLOG(std::span<const double> sig, double U, double V, const Q3dCoef& c, std::span<double> u,
                        std::span<double> v);
// The bed roughness is capped by the lowest point: z0 = min(zb, sig[0]).
void Q3D_VELPRO_LOGLOGLIN(std::span<const double> sig, double U, double V, double Ax, double Ay, double zb,
                          double Wx, double Wy, double zs, std::span<double> u, std::span<double> v);
void Q3D_VELPRO_POWPOWLIN(std::span<const double> sig, double U, double V, double Ax, double Ay, double mb,
                          double Wx, double Wy, double ms, std::span<double> u, std::span<double> v);

// ---- Dispersion terms h int u'v' dsigma [m^3/s^2] --------------------------------------------
void Q3D_FLOW_DISP_SURFQUAD(double h, const Q3dCoef& c, double& Dxx, double& Dxy, double& Dyy);
void Q3D_FLOW_DISP_SURFLOG(double h, const Q3dCoef& c, double& Dxx, double& Dxy, double& Dyy);
void Q3D_FLOW_DISP_LOGLOGLIN(double h, double U, double V, double Ax, double Ay, double zb, double Wx, double Wy,
                             double zs, double& Dxx, double& Dxy, double& Dyy);
void Q3D_FLOW_DISP_POWPOWLIN(double h, double U, double V, double Ax, double Ay, double mb, double Wx, double Wy,
                             double ms, double& Dxx, double& Dxy, double& Dyy);

// ---- Surface deviations ----------------------------------------------------------------------
void Q3D_FLOW_UDS_SURFQUAD(const Q3dCoef& c, double& dx, double& dy);
void Q3D_FLOW_UDS_SURFLOG(const Q3dCoef& c, double& dx, double& dy);
void Q3D_FLOW_UDS_LOGLOGLIN(double U, double V, double Ax, double Ay, double zb, double Wx, double Wy, double zs,
                            double& dx, double& dy);
void Q3D_FLOW_UDS_POWPOWLIN(double U, double V, double Ax, double Ay, double mb, double Wx, double Wy, double& dx,
                            double& dy);

// Wave-current correction with F = fac h and the mass-flux velocity (us, vs):
// Dxx -= 2 F us dx, Dxy -= F (vs dx + us dy), Dyy -= 2 F vs dy.
void Q3D_FLOW_WAVCUR(double fac, double h, double dx, double dy, double us, double vs, double& Dxx, double& Dxy,
                     double& Dyy);

// ---- Wave-weighted deviations (k wave number [1/m]; A = min(2kh, 20), surface-log uncapped,
// log-log-linear a = min(kh, 10)) ------------------------------------------------------------------
void Q3D_FLOW_UDE_SURFQUAD(double h, const Q3dCoef& c, double k, double& dx, double& dy);
void Q3D_FLOW_UDE_SURFLOG(double h, const Q3dCoef& c, double k, double& dx, double& dy);
void Q3D_FLOW_UDE_LOGLOGLIN(double h, double U, double V, double Ax, double Ay, double zb, double Wx, double Wy,
                            double zs, double k, double& dx, double& dy);

// ---- Concentration-weighted deviation of the surface-quadratic profile ------------------------
void Q3D_SED_SURFQUAD(double h, const Q3dCoef& c, double Cr, double ws, double eps, double& sx, double& sy);

// ---- Per-cell drivers (q3d_cell.cpp) -------------------------------------------------------------
// Surface shear stress [Pa] and surface shear velocity [m/s] of active cell i.
void SURFACE_WINDWAVE_STRESS(const Model& m, int i, float& tsx, float& tsy, float& ustars);
// True when no cell has a surface stress (neither breaking waves nor wind):
// every cell's stress and surface shear velocity are then 0.
bool q3d_no_surface_stress(const Model& m);

}  // namespace zeb
