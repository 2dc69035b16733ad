// The hydrodynamic library: water properties and the implicit flow step.
//
// ---- Water properties, Coriolis parameter and streamwise curvature -----------
//
// Density of sea water at one atmosphere (T in deg C, S in ppt), UNESCO 1981
// (EOS-80, UNESCO Tech. Pap. Mar. Sci. 36):
//   rho = rho_w(T) + S*A(T) + S^1.5*B(T) + 4.8314e-4*S^2          [kg/m^3]
// with rho_w the pure-water polynomial of degree 5 and A, B polynomials in T.
// Kinematic viscosity of fresh water of T, and dynamic viscosity of T and S:
//   nu(T) = (1.793 - 0.06149 T + 0.001519 T^2 - 2.436e-5 T^3 + 1.773e-7 T^4) 1e-6   [m^2/s]
//   mu(T,S) = 1.802863e-3 - 6.1086e-5 T + 1.31419e-6 T^2 - 1.35576e-8 T^3
//             + 2.15123e-6 S + 3.59406e-11 S^2                   [kg/(m s)]
// Coriolis parameter f = 2 Omega sin(lat), Omega = 2 pi / 86400 s; beta-plane
// f = f0 + beta (y - y0), beta = 2 Omega cos(lat) / R, R = 6371000 m.
// All in single precision, as the model's state.
//
// ---- The implicit pressure-correction step of the depth-averaged flow -------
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

#include "core/array.h"
#include "schemes/comp_lib.h"

namespace zeb {

inline constexpr float kEarthRotation = 7.2722052e-5f;  // 2 pi / 86400 [rad/s]
inline constexpr float kDegToRad = 0.017453292f;
inline constexpr float kEarthRadius = 6371000.0f;       // [m]

float WATER_DENSITY_UNESCO(float t, float s);    // [kg/m^3]
float WATER_DENSITY_FOFONOFF(float t, float s);  // the same polynomial, T^3 coefficient 1.00168e-4
float WATER_DENSITY_EKART(float t, float s);     // Eckart (1958) [kg/m^3]
float WATER_DENSITY_CROWLEY(float t, float s);   // linearised about 35 ppt [kg/m^3]
float WATER_VISCOSITY_KINEMATIC(float t);        // [m^2/s]
float WATER_VISCOSITY_DYNAMIC(float t, float s); // [kg/(m s)]

float CORIOLIS_FPLANE(float lat);  // [1/s], lat in degrees
// f(i) = f0 + beta (y(i) - y0) for every element of f (same extent as y).
void CORIOLIS_BETAPLANE(const Array<float>& y, float y0, float lat, Array<float>& f);

// Streamwise curvature of the flow in a cell from its velocity, speed s and
// velocity gradients: (u^2 dv/dx - v^2 du/dy + u v (dv/dy - du/dx)) / max(s, 1e-6)^1.5.
float STREAMWISE_CURVATURE(float u, float v, float s, float dux, float duy, float dvx, float dvy);

// ==== The implicit step ====================================================

struct Model;

// ---- The step (flow_imp.cpp) -------------------------------------------------
// Cells 1..ncellsD (dummy cells included) flagged wet.
int NUMBER_WET_CELLS(const Model& m);
// From the face values pk: the Green-Gauss gradient dpx, dpy of the active
// cells and the face depths hk = max(hmin, pk/g - zbk).
void flow_face_depth_gradient(Model& m);
// The face levels pk of p (INTERP_SCAL_CELL2FACE method 1, with the skewness
// correction where the run has one) followed by flow_face_depth_gradient: the
// same values, in one pass over the cells where the grid allows.
void flow_face_levels(Model& m);

// ---- Momentum equations (flow_momentum.cpp) ---------------------------------
// Terms fixed for the step: time derivative from the old levels, wave forcing,
// Eulerian wind stress, the storage terms of the pressure correction.
void FLOW_SRCSNK_STATIC(Model& m);
// The U and V system of the current iterate with the scheme's coefficient function.
void COEFFSOURCESINK_UV(Model& m, CoefFunction coef);
// The transposed viscous stresses of the wet cells added to su and sv, from
// flow.vis, h and the velocity gradients dux..dvy over the wet-cell gradient
// stencils (a dummy or dry member stands in with the cell's own value).  No
// step calls it.
void FLOW_CROSSDIFF(Model& m);
// A predictor stage that does nothing; no step calls it.
void FLOW_PRED(Model& m);

// ---- Pressure-correction equation (flow_pressure.cpp) -----------------------
void COEFSOURCESINK_PP(Model& m);
// Face fluxes by momentum interpolation, with and without the face-offset terms.
void FLOW_IMP_FLUX_SKEW(Model& m);
void FLOW_IMP_FLUX_NOSKEW(Model& m);
// The same from the velocities with the pressure-gradient difference added
// (Rhie-Chow form, see flow_pressure.cpp); no step calls them.
void FLOW_IMP_FLUX_SKEW_RC(Model& m);
void FLOW_IMP_FLUX_NOSKEW_RC(Model& m);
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
// The dummy cells that mirror their active cell take its level again: behind
// walls p; behind flux strings, and cross-shore strings where the face
// carries no outflow, p and the depth over their own bed.
void flow_ghost_levels(Model& m);
// Gives each cross-shore face the flux it had in the last pressure-correction
// solve, the correction of a known-level (outflow) face included (end of the
// step).
void flow_cross_shore_fluxes(Model& m);

// ---- Checks (flow_checks.cpp) --------------------------------------------------
// Convergence decision of an outer iteration into solv.solvstat.
void CHECK_CONV(Model& m);
// The residual norms that rounding the state to single precision leaves:
// p the root mean square over the active cells of half an ulp of p on each
// wet cell, uv of the velocity correction h dcoef / (1 - anbratio) times that
// over the cell's width sqrt(areap); dry cells count 0.  Independent of the
// thread count.
struct FlowResidualFloor {
  float p = 0.0f, uv = 0.0f;
};
FlowResidualFloor flow_residual_floor(const Model& m);
// Extremes of p, u, v and the Courant number over the wet cells; with
// iprt != 0 also the summary line.
void FLOW_STEP_STAT(Model& m, int iprt);

// ---- Debug tests of assembled systems (flow_debug_checks.cpp) -----------------
// A scalar system (acoef, su, sp) holding values that are not numbers:
// every such cell reported with equation index ieq (1 pressure correction,
// 4 sediment, 5 salinity and temperature), the debug datasets written once,
// solv.solvstat 0; otherwise 1.
void CHECK_VARIABLES(Model& m, int ieq);

// ---- Rainfall and evaporation (flow_rain.cpp) ---------------------------------
// The hourly clock of the rain series: one record per whole hour elapsed.
void flow_rainevap_clock(Model& m);
// The clock, then the rain and evaporation of the step on p, h, u, v: the
// step calls it when rainevap_on is set; it makes no test of its own.
void FLOW_RAINEVAP(Model& m);

// ---- Water volume ledger (flow_balance.cpp) -----------------------------------
// Volume residual of each active cell for the last step [m^3] (entries of
// the dummy cells untouched).
void FLOW_VOLRES(Model& m, Array<float>& res);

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
