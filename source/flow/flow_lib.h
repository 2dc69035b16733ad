// The implicit pressure-correction step of the depth-averaged flow.
//
// Equations (per unit area; h total depth [m], (u, v) depth-averaged current
// [m/s], p = g*eta gravity times the water level [m^2/s^2]):
//   d(h)/dt + div(h u) = 0
//   d(h u)/dt + div(h u u) = div(nu h grad u) + f h v - h dp/dx - cd |u_b| u + tau_x
//   d(h v)/dt + div(h u v) = div(nu h grad v) - f h u - h dp/dy - cd |u_b| v + tau_y
// nu the eddy viscosity [m^2/s], f the Coriolis parameter [1/s], cd |u_b| the
// linearised bed drag [m/s], tau the wind and wave forcing over the water
// density [m^2/s^2].
//
// Finite volumes on the cell-centred grid: each equation is integrated over
// the cell, so sources are in m^4/s^2 and coefficients in m^3/s, and is solved
// in the shared form
//   ap(i) phi(i) = sum_k acoef(k,i) phi(nb_k) + su(i),  ap = sum_k acoef - sp.
// A time step iterates (outer iterations) over
//   1. the U and V momentum equations with the current pressure gradient;
//   2. the pressure-correction equation (SIMPLEC): with the momentum diagonal
//      a_P and r = relax / a_P, the velocity correction per unit pressure-
//      correction gradient is h A r / (1 - B), B = r sum a_nb, and a face flux
//      changes by -a_f (pp(nb) - pp(i)), a_f = hk^2 ds D_f / ((1 - B_f) dn),
//      D_f the face value of A r.  Continuity with the storage term
//      A/(g dt) (p + pp - p1) + sum_k flux_k = 0 gives
//      sum_k a_k (pp(i) - pp(nb)) + A/(g dt) pp(i) = -(continuity residual);
//   3. the corrections of p, u, v and the face fluxes;
// until the normalised residuals of the three solves converge.
//
// Reference: Patankar (1980), Numerical Heat Transfer and Fluid Flow, ch. 6;
// Van Doormaal and Raithby (1984), SIMPLEC, Numer. Heat Transfer 7, 147-163;
// Rhie and Chow (1983), AIAA J. 21, 1525-1532 (momentum interpolation).
#pragma once

#include <array>
#include <initializer_list>
#include <string>

#include "schemes/comp_lib.h"

namespace zeb {

struct Model;

// ---- The step (flow_imp.cpp) -------------------------------------------------
// Cells 1..ncellsD (dummy cells included) flagged wet.
int NUMBER_WET_CELLS(const Model& m);
// From the face values pk: the Green-Gauss gradient dpx, dpy of the active
// cells and the face depths hk = max(hmin, pk/g - zbk).
void flow_face_depth_gradient(Model& m);

// ---- Momentum equations (flow_momentum.cpp) ---------------------------------
// Terms fixed for the step: time derivative from the old levels, wave forcing,
// Eulerian wind stress, the storage terms of the pressure correction.
void FLOW_SRCSNK_STATIC(Model& m);
// The U and V system of the current iterate with the scheme's coefficient function.
void COEFFSOURCESINK_UV(Model& m, CoefFunction coef);

// ---- Pressure-correction equation (flow_pressure.cpp) -----------------------
void COEFSOURCESINK_PP(Model& m);
// Face fluxes by momentum interpolation, with and without the face-offset terms.
void FLOW_IMP_FLUX_SKEW(Model& m);
void FLOW_IMP_FLUX_NOSKEW(Model& m);
// The SIMPLEC denominator 1 - B of a neighbour-coefficient ratio B, kept
// at or above kSimplecMinDenominator: B tends to 1 only when the momentum
// diagonal has no storage or friction part, and then the correction
// coefficient stays finite (at most 1000 times the SIMPLE one).
inline constexpr float kSimplecMinDenominator = 1.0e-3f;
inline float simplec_denominator(float b) {
  const float d = 1.0f - b;
  return d > kSimplecMinDenominator ? d : kSimplecMinDenominator;
}
// After the boundary rows: a row left without diagonal (a dry cell with no
// active neighbour, a cell without faces) is made to fix its correction at 0.
// Returns the number of rows changed.
int flow_pp_isolated_rows(Model& m);

// ---- Corrections (flow_correct.cpp) -----------------------------------------
void PVFC(Model& m);

// ---- Checks (flow_checks.cpp) --------------------------------------------------
// Convergence decision of an outer iteration into solv.solvstat.
void CHECK_CONV(Model& m);
// Extremes of p, u, v and the Courant number over the wet cells; with
// iprt != 0 also the summary line.
void FLOW_STEP_STAT(Model& m, int iprt);

// ---- Lines written by the step ------------------------------------------------
// " ntime=...,  dt=..., time=..., Active Cells=..." (the message text).
std::string flow_progress_text(const Model& m);
inline constexpr const char* kFlowIterationHeader = "Flow: iter    p_res          U_res          V_res";
// One blank, the iteration number in 8 columns, and the residuals of the
// pressure correction, U and V in 1PE12.4 after three blanks each.
std::string flow_iteration_line(int niter, const std::array<float, 5>& rsnorm);
// A convergence message: code (3 columns), iteration (5), values in 1PE12.5
// after three blanks each.
std::string check_conv_line(int code, int niter, std::initializer_list<float> values);
// The step-statistics line of the extremes held in the flow state.
std::string flow_step_stat_line(const Model& m);

}  // namespace zeb
