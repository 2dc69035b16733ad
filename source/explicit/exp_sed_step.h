// The explicit non-equilibrium sediment step and its boundaries.
//
// Total load of class k in cell i, one finite-volume update over the
// sediment interval T (the flow's face fluxes summed over the interval):
//   M_new = M_old + T (sum_faces F_f C_up ds + D + A alpha ws (C* - C_new))
// M = C V / b the suspended load [kg] of the concentration C [kg/m^3] in the
// water volume V [m^3] with the total-load correction factor b [-], F_f the
// interval-mean unit flux [m^2/s] of face f carrying the upwind C, D the
// face diffusion K h ds dC/dn [kg/s] with K = nu_t / Schmidt, A the cell
// area [m^2], alpha ws the exchange rate [m/s] and C* = pbk CtstarP the
// class capacity, CtstarP capped at 200 kg/m^3.  The face fluxes leaving a
// cell are held to its load (exp_sed_load.h).  The bed moves by
//   dzb = morfac T (alpha ws (C_new - C*) + Sb) / ((1 - porosity) rhos)   [m]
// with the concentration the exchange used, so the bed gains what the water
// loses; after the bed change each cell's load stands in the water it holds.
#pragma once

namespace zeb {

struct Model;

// One sediment interval on a Cartesian grid; the driver has summed the face
// fluxes into the sediment records and T = sedtimer_exp.
void SED_EXP(Model& m);
// The same on a telescoping grid, from the face sums sedqx_tel, sedqy_tel.
void SED_EXP_TEL(Model& m);
// The interval of either family (tel: telescoping).
void exp_sed_interval(Model& m, bool tel);
// The update of every class on a Cartesian grid (class capacity, face
// fluxes, balance); the active cells' flux sums become interval means.
void exp_sed_classes(Model& m, float T);
// Telescoping pieces: the face sums divided by T in place; the update of
// class k (face fluxes, diffusion gathered per cell, balance, copy).
void exp_sed_mean_fluxes_tel(Model& m, float T);
void exp_sed_class_tel(Model& m, int k, float T);
// The sediment state of the boundary cells: water-level string cells and the
// ghost cells behind the flux strings (potential capacity and concentration).
void ZSEDBND_EVAL_EXP(Model& m);
void ZSEDBND_EVAL_EXP_TEL(Model& m);
// The bed of water-level string cells follows the interior where the flow
// runs towards the boundary.
void ZBNDZB_EXP(Model& m);
void ZBNDZB_EXP_TEL(Model& m);
// The bed update of an interval, zb += dzb over the active cells; a change
// above half the depth h is reported ("WARNING: Large bed change" and the
// cell's sediment values in the log) and still applied.
void exp_sed_bed_update(Model& m);
// Set-up checks of the sediment step: a capacity formula it computes.
void exp_sed_check_setup(Model& m);
// The stability figures of the sediment interval (exp_sed_stability.cpp):
// at set-up the current speeds at which they reach 1; at every interval T
// the figures themselves (the exchange number too when `exchange`), each
// warned of the first time it exceeds 1.
void exp_sed_stability_report(Model& m);
void exp_sed_stability_check(Model& m, float T, bool exchange);
// After a bed change: ghost cells take their source cell's bed and the new
// level of every cell stays at least 0.1 hdry above its bed.
void exp_sed_after_bed_change(Model& m);

// The Cartesian-only formulations' dispatch and output preparation.
void UPDATE_SEDTRANS(Model& m);
void UPDATE_Q_FORSEDTRANS(Model& m);
void TL_PREP_FOR_OUTPUT(Model& m);
void ADSS_PREP_FOR_OUTPUT(Model& m);

}  // namespace zeb
