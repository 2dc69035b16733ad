// The routines through which every subsystem takes part in the set-up
// sequence and the time loop: defaults, card reader, initialisation, summary
// and per-step work.  Card readers claim one card name each: they return true
// when the name is theirs, after reading its line (and block) again.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "core/array.h"

namespace zeb {

struct Model;
struct CardStream;
struct GRADCOEF_TYPE;

// Defaults, in the order the set-up sequence calls them.
void GEO_DEFAULT(Model& m);
void FLOW_DEFAULT(Model& m);
void SOLV_DEFAULT(Model& m);
void FRIC_DEFAULT(Model& m);
void BND_DEFAULT(Model& m);
void STRUCT_DEFAULT(Model& m);
void HOT_DEFAULT(Model& m);
void SED_DEFAULT(Model& m);
void SAL_DEFAULT(Model& m);
void HEAT_DEFAULT(Model& m);
void MET_DEFAULT(Model& m);
void ROL_DEFAULT(Model& m);
void OUT_DEFAULT(Model& m);
void STAT_DEFAULT(Model& m);
void DER_DEFAULT(Model& m);
void DIAG_DEFAULT(Model& m);
void WAVE_DEFAULT(Model& m);
void DREDGE_DEFAULT(Model& m);

// Card readers, in the order the card loop offers a name to them.
bool IGNR_CARDS(Model& m, CardStream& cs, std::string_view card);
bool GEO_CARDS(Model& m, CardStream& cs, std::string_view card, bool msgflag);
bool FLOW_CARDS(Model& m, CardStream& cs, std::string_view card, bool msgflag);
bool BND_CARDS(Model& m, CardStream& cs, std::string_view card);
bool STRUCT_CARDS(Model& m, CardStream& cs, std::string_view card);
bool FRIC_CARDS(Model& m, CardStream& cs, std::string_view card);
bool HOT_CARDS(Model& m, CardStream& cs, std::string_view card);
bool SED_CARDS(Model& m, CardStream& cs, std::string_view card);
bool SAL_CARDS(Model& m, CardStream& cs, std::string_view card);
bool HEAT_CARDS(Model& m, CardStream& cs, std::string_view card);
bool MET_CARDS(Model& m, CardStream& cs, std::string_view card);
bool ROL_CARDS(Model& m, CardStream& cs, std::string_view card);
bool OUT_CARDS(Model& m, CardStream& cs, std::string_view card);
bool DIAG_CARDS(Model& m, CardStream& cs, std::string_view card);
bool WAVE_CARDS(Model& m, CardStream& cs, std::string_view card);
bool DREDGE_CARDS(Model& m, CardStream& cs, std::string_view card);
bool DER_CARDS(Model& m, CardStream& cs, std::string_view card);
bool STAT_CARDS(Model& m, CardStream& cs, std::string_view card);

// Grid readers.
void READ_GRID_CART(Model& m);
void READ_GRID_KOVA(Model& m);
void READ_TEL(Model& m);
void READ_2DM(Model& m);

// Initialisations.
void GEO_INIT(Model& m);
void BND_INIT(Model& m);
void STRUCT_INIT(Model& m);
void SOLV_INIT(Model& m);
void FLOW_INIT(Model& m);
void FLOW_ALLOC(Model& m);          // the flow arrays, by scheme, time scheme and turbulence model
void INTERP_INIT(Model& m);
void DER_INIT(Model& m);
void FRIC_INIT(Model& m);
void HOTSTART_FILE_INIT(Model& m);
void MET_INIT(Model& m);
void SED_INIT(Model& m);
void SAL_INIT(Model& m);
void HEAT_INIT(Model& m);
void OUT_INIT(Model& m);
void OBS_CELL_INIT(Model& m);
void SAVE_POINT_INIT(Model& m);
void STAT_INIT(Model& m);
void DREDGE_INIT(Model& m);

// Summaries.
void GEO_PRINT(Model& m);
void FLOW_PRINT(Model& m);
void BND_PRINT(Model& m);
void STRUCT_PRINT(Model& m);
void FRIC_PRINT(Model& m);
void MET_PRINT(Model& m);
void SED_PRINT(Model& m);
void SAL_PRINT(Model& m);
void HEAT_PRINT(Model& m);
void OUT_PRINT(Model& m);
void STAT_PRINT(Model& m);
void WAVE_PRINT(Model& m);
void DREDGE_PRINT(Model& m);
void ROL_PRINT(Model& m);
void HOT_PRINT(Model& m);

// The start state.
void HOT_READ(Model& m);
void WAVE_INIT(Model& m);
void HOT_INIT(Model& m);
void FLOW_GRAD_INTERP(Model& m);
void FLOW_CONVFLUX(Model& m);
void FRIC_EVAL(Model& m);
void FLOW_EDDYVIS(Model& m);

// One step of the implicit time loop.
void WAVE_EVAL(Model& m);
void WAVE_CONST_UPDATE(Model& m);
void FLOW_IMP(Model& m);
void SED_IMP(Model& m);
void SAL_IMP(Model& m);
void HEAT_IMP(Model& m);
void DREDGE_EVAL(Model& m);
void SED_CONCDEPTHCHANGE(Model& m);
void HOT_WRITE(Model& m);
void WRITE_OUTPUT(Model& m);
void STAT_UPDATE(Model& m);
void FLOW_UPDATE(Model& m);         // new time level -> previous levels
void VELFACE_ETA(Model& m);         // end of the flow step: eta, dry cells cleared, visktr

// Called by the implicit flow step (FLOW_IMP).
void BND_EVAL(Model& m);                 // boundary forcing at the current time
void FLOW_WETDRY(Model& m, int mode);    // wet/dry flags of cells and faces
void WAVE_WETDRY(Model& m);              // wave quantities after depth changes
void WINDCURVE_EVAL(Model& m);           // uniform wind from its curve
void PRESCURVE_EVAL(Model& m);           // uniform air pressure from its curve
void WINDPRESFIELD_EVAL(Model& m);       // wind and pressure fields
void METSTA_EVAL(Model& m);              // wind and pressure from stations
void WIND_LAGRANGIAN_UPDATE(Model& m);   // wind coefficient relative to the current
void BNDRIVER_VEL(Model& m);             // inflow velocities of the flux boundaries
void BNDFLUX(Model& m);                  // face fluxes of flux, cross-shore and structure faces
void CHECK_MOMENTUM(Model& m);           // debug test of the momentum system
void FLOW_RECALCULATE(Model& m);         // old time level back, step halved, for a recomputation
void FLUXTHRUSTRUCTURE(Model& m);        // discharges through the structures
void STRUCT_PP(Model& m);                // structure rows of the pressure correction
void STRUCT_UV(Model& m);                // structure terms of the momentum equations
void STRUCT_FLUX(Model& m);              // face fluxes of the structure faces
void STRUCT_SAL(Model& m);               // structure exchange terms of the salinity rows
void FLOW_BALANCE(Model& m);             // water volume balance of the step

// The end of the run.
void write_max_water_level(Model& m);  // the maximum water level, KOVA and ASCII
void out_close_files(Model& m);        // the files output keeps open to the end of the run
// The state of a failing step, dumped for inspection by the implicit flow
// step and the sediment step when a solve fails or the model diverges.
void WRITE_DEBUG(Model& m);
void SAVE_POINT_CLOSE(Model& m);
void FLOW_CLEANUP(Model& m);

// The vertical profile of the horizontal velocity of cell i at the n relative
// heights sig(1..n) (quasi-3D): the profile kind (0 none, 1 log-log-linear,
// 2 power-power-linear, 3 surface-quadratic, 4 surface-log), twelve profile
// parameters (U, V, Ax, Ay, Wx, Wy, zb, zs, K, mean, bottom eddy viscosity and
// its slope) and the velocity components at each height (a: x, b: y).
struct Q3dProfile {
  int code = 0;
  std::array<float, 12> par{};
  std::vector<float> a, b;  // n values each
};
void Q3D_VELPRO(const Model& m, int i, int n, const Array<float>& sig, Q3dProfile& prof);

// The solver-failure dump: the equation that failed (icode 1 pressure
// correction, 2 U, 3 V, 4 sediment, 5 salinity, 6 temperature), the outer
// iteration and the state of cell i, to the screen and the diagnostic log.
// The run goes on.
void DIAG_PRINT_VAR(Model& m, int i, int icode);

// Services of the derivative library that the grid's bed update calls.
//   DER_GRAD_EVAL: x and y gradients of phi on the active cells with a
//   coefficient set, limited by slope limiter `limiter` (0: none).
void DER_GRAD_EVAL(Model& m, const GRADCOEF_TYPE& set, int limiter, const Array<float>& phi, Array<float>& dphix,
                   Array<float>& dphiy);

}  // namespace zeb
