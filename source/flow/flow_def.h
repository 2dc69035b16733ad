// Hydrodynamic state: the settings of the flow model and the cell and face
// arrays of the implicit flow solution.
//
// The water level is carried in pressure form, p = g*eta [m^2/s^2]; the total
// depth is h = p/g - zb [m].  A cell is wet (iwet = 1) when h >= hdry.
// Cell arrays have the extent ncellsD (active cells, then the dummy cells
// behind boundary faces); face arrays are (nmaxfaces, ncellsD), entry (k, i)
// for face k of cell i.  A digit 1 marks the previous time level, 2 the level
// before it (three-level time scheme only).
//
// Defaults: FLOW_DEFAULT; cards: FLOW_CARDS; derived values and the first
// state: FLOW_INIT; arrays: FLOW_ALLOC / FLOW_CLEANUP.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/array.h"

namespace zeb {

// Stages of an outer iteration of the implicit step, as a profiling hook sees
// them; the time loop enters `other` as it starts and `outside` as it ends.
enum class FlowStage : int { other, assembly, momentum_solve, pressure_solve, outside };

struct FLOW_DEF {
  // ---- Gravity and water properties ----------------------------------------
  float grav = 0.0f;        // gravitational acceleration [m/s^2]
  float gravinv = 0.0f;     // 1 / grav [s^2/m]
  float sqrtgrav = 0.0f;    // sqrt(grav) [m^0.5/s]
  int idensity = 0;         // density: 0 card value, 1 EKART, 2 UNESCO, 3 FOFONOFF
  int iviscosity = 0;       // viscosity: 0 card value, 1 of temperature, 2 dynamic(T,S)/rhow
  float rhow = 0.0f;        // water density [kg/m^3]
  float watertemp = 0.0f;   // water temperature [deg C]
  float viscos = 0.0f;      // kinematic viscosity [m^2/s]
  float watersalt = 0.0f;   // water salinity [ppt]
  float dekversion = 0.0f;  // card DEK_VERSION; -1 when not given

  // ---- Wetting and drying ----------------------------------------------------
  bool ponding = false;     // water ponding in isolated wet areas
  bool narrowchan = false;  // narrow-channel wet/dry rules
  float hmin = 0.0f;        // minimum water depth [m]; made equal to hdry at set-up
  float hdry = 0.0f;        // drying depth, the wet/dry threshold [m]
  float hdry1cell = 0.0f;   // drying depth of one-cell-wide channels [m]
  float hdry2cell = 0.0f;   // drying depth of two-cell-wide channels [m]

  // ---- Switches ----------------------------------------------------------------
  bool waveflux = false;    // wave mass-flux velocities us, vs in the fluxes
  bool volcorr = false;     // volume-correction switch (read, not acted on)
  bool waterbal = false;    // water volume balance after each step
  bool crossdiff = false;   // eddy-viscosity cross-diffusion switch (read, not acted on)

  // ---- Horizontal eddy viscosity -------------------------------------------------
  // iturb: 0 CONSTANT, 1 FALCONER, 2 PARABOLIC, 3 SUBGRID-WU, 4 MIXING-LENGTH, 5 SUBGRID
  int iturb = 0;
  float visconst = 0.0f;    // constant (base) eddy viscosity [m^2/s]
  float visbotcoef = 0.0f;  // current bottom-shear coefficient [-]
  float vishorcoef = 0.0f;  // current horizontal-shear (Smagorinsky-type) coefficient [-]
  float viswavcoef = 0.0f;  // wave bottom-shear coefficient [-]
  float visbrkcoef = 0.0f;  // wave-breaking coefficient [-]
  float vismax = 0.0f;      // upper limit of the eddy viscosity [m^2/s]
  float cs2area = 0.0f;     // vishorcoef^2 * mean cell area [m^2]
  float cs2area2 = 0.0f;    // cs2area^2 [m^4]

  // ---- Coriolis -------------------------------------------------------------------
  int icorplane = 0;        // 1 f-plane, 2 beta-plane
  float fc0 = 0.0f;         // Coriolis parameter at the average latitude [1/s]
  float betacor = 0.0f;     // beta-plane gradient df/dy [1/(m s)]

  // ---- Cumulative water balance [m^3] ---------------------------------------------------
  float volstore = 0.0f;     // change of stored volume since the start
  float voleffbnd = 0.0f;    // outflow through the boundary strings
  float volefffaces = 0.0f;  // outflow through all faces
  float volprecip = 0.0f;    // precipitation the cells took (on the wet cells)
  float volprecipdry = 0.0f; // precipitation on dry cells, not applied
  float volevap = 0.0f;      // evaporation (negative)
  float volstoremax = 0.0f;  // largest |volstore| so far
  float voleffbndmax = 0.0f; // largest |voleffbnd| so far
  float volwatermax = 0.0f;  // largest volume of water the active cells held, sum h areap

  // Turbulence model names, indexed by iturb.
  static constexpr std::array<const char*, 6> turbnames = {"CONSTANT",   "FALCONER",      "PARABOLIC",
                                                           "SUBGRID-WU", "MIXING-LENGTH", "SUBGRID"};

  // ---- Cell state (extent ncellsD) -----------------------------------------
  Array<int> iwet;          // 1 wet, 0 dry, this step
  Array<int> iwet1;         // the same at the end of the previous step
  Array<int> idry2nbr;      // 1: wet cell with two or more dry neighbours
  Array<float> p, p1;       // gravity x water level [m^2/s^2]
  Array<float> dpx, dpy;    // gradient of p [m/s^2]
  Array<float> eta;         // water-surface elevation p/g [m]; -999 on dry cells after a step
  Array<float> uv;          // current speed [m/s]
  Array<float> maxeta;      // highest water level reached in the run [m]
  Array<float> h, h1;       // total water depth [m]
  Array<float> hheld;       // depth of the water a cell holds: its depth at the end of the
                            // last step it was wet (0 for a cell dry from the start) [m]
  Array<float> u, u1;       // depth-averaged velocity, x [m/s]
  Array<float> dux, duy;    // gradient of u [1/s]
  Array<float> v, v1;       // depth-averaged velocity, y [m/s]
  Array<float> dvx, dvy;    // gradient of v [1/s]
  Array<float> hstart;      // depth at the start of the run [m] (water balance only)
  Array<float> detax, detay;  // water-level gradient datasets of the explicit schemes
  Array<float> u2, v2, p2, h2;  // two time levels back (three-level scheme only)
  Array<float> vis;         // horizontal eddy viscosity [m^2/s]
  Array<float> dwall;       // distance to the nearest dry cell or wall [m] (mixing length only)
  Array<float> us, vs;      // wave (and roller) mass-flux velocity [m/s]
  Array<float> fcor;        // Coriolis parameter [1/s]

  // ---- Face arrays (nmaxfaces, ncellsD) --------------------------------------
  Array<float, 2> flux, flux1;  // volume flux out of cell i through face k [m^3/s]
  Array<float, 2> pk;           // p at the face [m^2/s^2]
  Array<float, 2> hk;           // water depth at the face [m]
  Array<float, 2> visk;         // eddy viscosity at the face [m^2/s]
  Array<float, 2> visktr;       // visk at the end of the step: diffusivity basis of the transported scalars

  // ---- Assembly of the momentum, pressure-correction and transport equations
  // Every implicit equation is assembled as
  //   ap(i)*phi(i) = sum_k acoef(k,i)*phi(nbr) + su(i),  ap = sum_k acoef - sp.
  Array<float, 2> acoef;    // neighbour coefficient of the equation being assembled [m^3/s]
  Array<float> su, sv;      // explicit sources (su: pressure correction, U, scalars; sv: V)
  Array<float> sp;          // implicit (diagonal) source of the equation being assembled
  Array<float> spu, spv;    // U- and V-momentum diagonals
  Array<float> su0, sv0;    // iteration-independent parts of the momentum sources of the step
  Array<float> sup0;        // iteration-independent source of the pressure correction
  Array<float> sp0;         // iteration-independent part of the momentum diagonal
  Array<float> spp0;        // iteration-independent diagonal of the pressure correction
  Array<float> pp;          // pressure correction [m^2/s^2]
  Array<float> dppx, dppy;  // gradient of pp [m/s^2]
  Array<float> anbratio;    // summed neighbour coefficients / diagonal x velocity relaxation
  Array<float> dcoef;       // velocity-correction coefficient: area x relaxation / diagonal
  Array<float> dcoefx, dcoefy;  // gradient of dcoef
  Array<float> uhat, vhat;      // velocity with the cell's pressure-gradient term added back [m/s]
  Array<float> uhatx, uhaty;    // gradient of uhat [1/s]
  Array<float> vhatx, vhaty;    // gradient of vhat [1/s]
  Array<float> rsp, rsu, rsv;   // normalised residuals of the p', U and V solves per cell

  // ---- Work array of the wet/dry update ---------------------------------------
  Array<int> ireach;            // (ncellsD) ponding fill: 1 reached from a boundary or structure
  Array<int> idrop;             // (ncells) narrow-channel pass: 1 to be dried

  // ---- Implicit flow step: convergence bookkeeping, step extremes, work ------
  // (the run-wide scalars of the convergence and divergence checks)
  std::array<float, 5> rsnormlast{};  // residuals at the last stagnation check, per slot
  float rsratp = 0.0f;      // pressure residual over the step's reference residual
  float rsratuv = 0.0f;     // the larger velocity residual ratio
  float rsdropp = 0.0f;     // fall of the pressure residual since the last stagnation check
  float rsdropuv = 0.0f;    // fall of the larger velocity residual since then
  // Signed values of largest magnitude over the wet cells and their cell
  // numbers (full-grid numbers when the grid keeps the map).
  float pmaxstep = 0.0f;    // p [m^2/s^2]
  float umaxstep = 0.0f;    // u [m/s]
  float vmaxstep = 0.0f;    // v [m/s]
  float crmaxstep = 0.0f;   // largest Courant number [-]
  int ipmaxstep = 1, iumaxstep = 1, ivmaxstep = 1, icrmaxstep = 1;
  // Work of the implicit steps of the run (the run-end summary line): outer
  // iterations and linear-solver iterations (pressure correction, U and V
  // together) of each step, recomputed attempts included, and the threads
  // of each step's team (the processors other programs left free).
  struct StepWork {
    long steps = 0;
    long outer = 0, solver = 0;  // sums over the steps
    int outer_max = 0, solver_max = 0;
    long threads = 0;     // sum over the steps of the step's team
    int threads_min = 0;  // the smallest team of a step
  } stepwork;
  // Deferred skewness terms of the pressure-correction source, one per face
  // slot (nmaxfaces, ncellsD); sized at the first step that needs them.
  Array<float, 2> skewpp;
  // The face levels, depths and level gradient in one pass over the cells
  // (flow_face_levels): whether the grid's faces are owned by the lower-
  // numbered cell (-1 not yet looked at), and the gradients the cells of the
  // wall and flux-string faces had before the pass, two per face of the
  // strings (a few bytes for the whole grid).
  int faces_owned_low = -1;
  std::vector<float> bndgrad;

  // ---- Profiling hook of the implicit step ----------------------------------
  // When set (benchmarks), FLOW_IMP calls it with the stage each part of an
  // outer iteration enters, and with FlowStage::other after each, and the
  // implicit time loop with other as it starts and outside as it ends; it is null
  // in model runs and changes nothing the step computes.
  void (*stage_hook)(void* ctx, FlowStage stage) = nullptr;
  void* stage_ctx = nullptr;
};

}  // namespace zeb
