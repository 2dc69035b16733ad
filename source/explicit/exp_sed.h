// The single-grain sediment formulations of the Cartesian explicit step:
// Watanabe and Lund-DRUX transport rates, the bed change they cause
// (dry-cell rule, avalanching, downslope correction, Exner update), the
// advection-diffusion (A-D) suspended concentration and the cohesive variant.
//
// Transport rates qsx_exp, qsy_exp are cell-centred sediment volumes without
// pores per unit width [m^2/s]; a bed change over the interval T is the
// divergence of the rates moved through the one face they point at,
//   dzb_i -= |q| T / dx_i,   dzb_D += |q| T / dx_D  (D the downstream cell),
// accumulated in dzb_exp and applied at the bed update as
//   zb += dzb_exp morfac / (1 - porosity)   (mound cells: divided by their porosity).
//
// Watanabe:   q = A (tau - tau_cr) U / (rho_w g),  tau = tau_c (1 + 1.2 (tau_w/(tau_c + tau_w))^3.2)
// Lund-DRUX:  Camenen and Larson bed load and suspended load under waves and current.
// A-D:        d(hC)/dt + div(q C) = div(h eps grad C) + E - D,
//             E = cR ws (pick-up), D = C ws h / Fs (deposition), Fs the profile depth.
#pragma once

namespace zeb {

struct Model;

// ---- Transport formulas ---------------------------------------------------------
// Each renews the cell-centre velocities (UPDATE_Q_FORSEDTRANS), then computes
// the rates of the active cells from uc_exp, vc_exp (the _rates halves).
void ST_WATANABE(Model& m);
void ST_LUNDDRUX(Model& m);
void exp_watanabe_rates(Model& m);
void exp_lunddrux_rates(Model& m);
// The cell-centre velocities uc_exp, vc_exp from the new unit fluxes.
void UPDATE_Q_FORSEDTRANS(Model& m);

// The Lund-DRUX formula of one point, a pure function of its inputs (double
// precision, SI).  Inputs: gravity g, wave height H, period T, breaking
// dissipation Db, current speed U, depth h, grain size d50, wave-current
// angle phi [rad], viscosity nu, densities rhow and rhos, ripple switch (1
// includes ripple roughness).  Outputs: bed load qb and suspended load qs
// [m^2/s], profile depth Fs [m] (written only when qs is computed), reference
// concentration cR [-], fall speed ws [m/s], shear velocities ustarc, ustarw
// [m/s], critical stress taucr, mean and maximum combined skin stresses
// taucwms, taucwmaxs [Pa], diffusivity eps [m^2/s], friction factors fc, fw.
void LUNDDRUX_(double g, double H, double T, double Db, double U, double h, double d50, double phi, double nu,
               double rhow, double rhos, double& qb, double& qs, int ripple, double& Fs, double& cR, double& ws,
               double& ustarc, double& ustarw, double& taucr, double& taucwms, double& taucwmaxs, double& eps,
               double& fc, double& fw);

// Grain of the formula: D*, fall speed ws [m/s] and critical Shields number.
double lund_dstar(double g, double nu, double rhow, double rhos, double d50);
double lund_fall_speed(double nu, double d50, double dstar);
double lund_theta_cr(double dstar);
// LUNDDRUX_ in two halves, so that a cell loop forms the grain's numbers
// once per grain size: the grain (D*, ws, theta_cr, tau_cr and the factor
// 0.0035 exp(-0.3 D*) of the reference concentration), then the point.
struct LUND_GRAIN {
  double d50 = -1, dstar = 0, ws = 0, thetacr = 0, taucr = 0, crfac = 0;
};
struct LUND_POINT {
  double qb = 0, qs = 0, Fs = 0, cR = 0, ustarc = 0, ustarw = 0, taucwms = 0, taucwmaxs = 0, eps = 0, fc = 0, fw = 0;
};
void lund_grain(double g, double nu, double rhow, double rhos, double d50, LUND_GRAIN& gr);
void lund_point(double g, const LUND_GRAIN& gr, double H, double T, double Db, double U, double h, double phi,
                double rhow, double rhos, int ripple, LUND_POINT& p);
// The point rates of wet cell i: its depth and cell-centre current, with
// waves on its wave height (at most 0.7 h), period, dissipation and angle to
// the current; gr is formed again only where d50 changes.  Returns the speed.
double lund_cell(const Model& m, int i, LUND_GRAIN& gr, LUND_POINT& p);
// The pieces LUNDDRUX_ is made of.
// Linear dispersion by Hunt's Pade fit: wave length L [m], ratio n of group to
// phase speed and group speed cg [m/s] of period T in depth h.
void DISPD(double g, double T, double h, double& L, double& n, double& cg);
// Stresses and friction of waves and current over grain, ripple and sheet-flow roughness.
struct LUND_STRESS {
  double tauc = 0, taucs = 0, tauw = 0, tauwm = 0;   // current and wave stresses [Pa], s = skin
  double taucwm = 0, taucwmax = 0;                   // combined mean and maximum, total roughness [Pa]
  double taucwms = 0, taucwmaxs = 0;                 // the same over the skin roughness [Pa]
  double fc = 0, fw = 0, ustarc = 0, ustarw = 0;     // friction factors [-], shear velocities [m/s]
};
void ZSHEARLUND(double g, double U, double Uw, double T, double h, double d50, double phi, double rhow, double rhos,
                int ripple, LUND_STRESS& s);
// Diffusivity eps, reference concentration cR and suspended load qs (Fs
// written only when qs is computed); dstar, thetacr of the grain.
void ZSUSPLUND(double g, double U, double h, double d50, double Db, double rhow, double rhos, double ws, double dstar,
               double thetacr, const LUND_STRESS& s, double& eps, double& cR, double& Fs, double& qs);
// Bed load qb [m^2/s] over the skin stresses.
void ZBEDLUND(double g, double rhow, double rhos, double taucr, const LUND_STRESS& s, double& qb);

// ---- Rules on the rates and the bed change ----------------------------------------
void ST_WET_DRY_CHECK(Model& m);
void ST_AVALANCHE(Model& m);
void ST_HARDBOTTOM(Model& m);
void ST_HARDBOTTOM_AD(Model& m);
void ST_BED_CHANGES_3(Model& m);
void ST_MORPHOLOGY(Model& m);
// After a bed change: every ghost cell takes the bed of its source cell, and
// every level lies at least 0.1 hdry_exp above its bed.
void UPDATEDUMMYCELLS(Model& m);

// ---- Advection-diffusion -------------------------------------------------------------
void ST_ADEQ(Model& m);
void exp_adeq_rates(Model& m);
void UPDATE_ADSS_CONC(Model& m);
// Flux-boundary concentrations and face fluxes and the inflow rule of single
// water-level boundaries (the boundary steps of UPDATE_ADSS_CONC).
void ADEQ_CONC_BC(Model& m);

// ---- Cohesive variant (runs only behind cohes_on) ----------------------------------------
void ST_COHESIVE(Model& m);
void ST_HARDBOTTOM_COHES(Model& m);
void UPDATE_COHES_CONC(Model& m);
void UPDATE_COHES_FLOW_BC(Model& m);

}  // namespace zeb
