// Routines of the explicit flow solver: entry and driver, cards, derived
// settings, the Cartesian tables and the library utilities.
#pragma once

#include <string>
#include <string_view>

#include "core/array.h"

namespace zeb {

struct Model;

// Entry by grid type: Cartesian and telescoping grids run their driver;
// meshes are refused.
void ZEB_FLOW_EXP_GRIDTYPE(Model& m);
// The whole Cartesian run: set-up, time loop, end report.
void ZEB_FLOW_EXP_C(Model& m);
// The driver split for tests: the shared set-up and the explicit set-up
// (rows 1-13), the explicit set-up alone on a model whose shared set-up is
// done (rows 4-13), the start of the loop (rows 14-16), one step, and the end.
void exp_setup_c(Model& m);
void exp_setup_tables_c(Model& m);
void exp_start_c(Model& m);
void exp_step_c(Model& m);
void exp_finish_c(Model& m);
// Rows 14-16, the time loop while stimet > ctime, and the end.
void exp_run_c(Model& m);
// The clock of one step: step counter, time, hours, ramp.
void EXP_TIMING(Model& m);
// The progress line of the step just counted (row 37).
void exp_progress_line(Model& m);
// Total step count of the progress line, counted from time 0.
int exp_total_steps(float durationhrs, float dtexp);

// Cards and derived settings.
void READCARDFILE_EXP(Model& m);
void PRESTART_EXP(Model& m);
// The critical Shields number of Soulsby and Whitehouse for D*.
float exp_theta_critical(float dstar);
// D* = d ((rhos - rhow)/rhow g / nu^2)^(1/3), single precision.
float exp_dstar(float d, float rhosed, float rhow, float grav, float viscos);

// Cartesian tables.
void INITIALIZE_FLOW_ARRAYS(Model& m);
// The start levels of a hot start or an initial-condition file, cell c at
// entry c: the levels as the file gave them where they were kept (before the
// implicit wet/dry rules), else the flow's levels.
const float* exp_start_levels(Model& m);
void INITIALIZE_ACTIVITYARRAY(Model& m);
void INITIALIZE_BC(Model& m);
void INITIALIZE_WABC(Model& m);
void INITIALIZE_EXTRAPOLATIONS_QZT(Model& m);
// The runs of the driver's cell pass, from cell2cell (once per grid).
void exp_cell_runs(Model& m);
// The row runs of the momentum passes, from cell2cell (once per grid).
void exp_momentum_runs(Model& m);
// The driver's cell work of a step: depth, cell-centre velocities and speed,
// ghost copies (rows 7, 9 and 10), in one pass.
void exp_cell_pass(Model& m);
// The boundary kinds the explicit step does not impose stop the run by name.
void exp_check_boundary_kinds(Model& m);
// One warning naming the requested outputs an explicit run does not write.
void exp_warn_unwritten_outputs(Model& m);
// The explicit solver's block of the settings summary: its advection and
// mixing, its Cartesian-only sediment formulation, its own structures and
// rainfall, read by its card pass after the shared summaries.
void exp_summary_print(Model& m);
// A set-up line of the explicit solver, written as given (its first blank is
// the one that begins every message line) to the screen and the log.
void exp_message(Model& m, std::string_view line);

// Library utilities (no step calls them).
double RROUND8(float x, int n);
float RROUND(float x, int n);
void SMOOTH(Array<float>& a, int n, int mode);
void PRINT_STATUS(Model& m);
void ZIMPLICIT_VAR_DEALLOCATE(Model& m);
void ZPRINT_HEADER(Model& m);

// Series look-up of the boundaries: bracket index idx (1-based, only moving
// forward) and the interpolation fraction at `time` in it; 1 at or past the
// bracket's right end (past_end: beyond the series' last time).
float exp_series_fraction(const float* t, int n, int& idx, float time, bool& past_end);
// The series value at `time`: linear in the bracket, the last value past the end.
float exp_series_value(const float* t, const float* v, int n, int& idx, float time);
// Set-up: boundary series times must increase (an error naming the series);
// one warning for each series the run outlasts.
void exp_check_series(Model& m);
// Set-up: the largest gravity-wave Courant number dt sqrt(g h) sqrt(1/dx^2 + 1/dy^2)
// on the screen and in the log, with a warning above 1 and one above 0.5
// (fast flow); returns the Courant number.
double exp_courant_report(Model& m);
// Stops the run when a level is not finite, lies more than 100 m above both
// the datum and the highest bed, or lies below eta_low_check_exp.  The drivers
// run it before the momentum update and before anything of a step is written.
void exp_level_check(Model& m);
// The lowest level the check accepts, from the start state.
void exp_level_check_start(Model& m);
// A card value as short as it reads back (0.2, -1, 1.5, 1e+06).
std::string exp_value_text(float v);

// The routines of one explicit step and the transport and structure set-ups.
void UPDATE_WSE_BC(Model& m);
void UPDATE_Q_BC(Model& m);
void UPDATE_UV_FROM_QXQY(Model& m);
void UPDATE_Q_AND_U_EXTRAPOLATIONS(Model& m);
void UPDATE_MOMENTUM(Model& m);
// UPDATE_MOMENTUM with its cell loops compiled for the wide vectors (wide,
// only where exp_wide_vectors() holds) or for the baseline: the same bits.
void exp_update_momentum(Model& m, bool wide);
void UPDATE_WETDRY(Model& m);
// After the wet/dry rule: every face of a flux string that carries water into
// the domain takes again the flux the string imposes (qx, qy: the current
// fluxes, which the string's step set to it), whatever the wetness of its
// cells.  The same for both grid families (face arrays of either).
void exp_flux_strings_inflow(Model& m, const Array<float>& qx, Array<float>& qxn, const Array<float>& qy,
                             Array<float>& qyn);
void UPDATE_WSE(Model& m);
void UPDATE_WABC(Model& m);
void UPDATE_SEDTRANS(Model& m);
void SED_EXP(Model& m);
void UPDATE_SALINITY(Model& m);
void RAIN_EVAP(Model& m);
void UPDATE_VARIABLES(Model& m);
void UPDATE_CULVERTS(Model& m);
void DERIVATIVEEXP(Model& m);
void DISWALLEXP(Model& m);
void INITIALIZE_TRANSPORT(Model& m);
void INITIALIZE_STRUCTURES_QZT(Model& m);

// Structures and rainfall.
// Discharge of a circular culvert [m^3/s] between levels eta1 and eta2 (positive
// from 1 to 2): invert z, diameter d, Manning n, length len.
float exp_culvert_discharge(float eta1, float eta2, float z, float d, float n, float len);
// The transport volumes of the rubble-mound cells, por (etan - zb) dx dy.
void exp_mound_volumes(Model& m);
// At set-up: the rainfall file is read through and checked (exp_rain_read);
// after a hot start its records pass over the hours already run and the
// clock stands at the rest of the current hour.
void exp_rain_start(Model& m);
// Reads and checks every record of the open rainfall file, once.
void exp_rain_read(Model& m);
// Every step of a run with rain or evaporation rates from the meteorological
// cards: the step's share of them on the new levels (after RAIN_EVAP).
void exp_met_rain(Model& m);

// Telescoping grids: the driver split for tests as the Cartesian one (the
// start and the end are shared: exp_start_c, exp_finish_c), its set-up and
// tables.
void ZEB_FLOW_EXP_T(Model& m);
void exp_setup_t(Model& m);
void exp_setup_tables_t(Model& m);
void exp_step_t(Model& m);
void exp_run_t(Model& m);
// Rows 7, 9, 10 of a telescoping step: depth, cell velocities, ghost copies.
void exp_cell_pass_tel(Model& m);
void INITIALIZE_FLOW_ARRAYS_TEL(Model& m);
void EXP_GRADIENT_INDEXES_TEL(Model& m);
void INITIALIZE_ACTIVITYARRAY_TEL(Model& m);
void INITIALIZE_BC_TEL(Model& m);
void INITIALIZE_WABC_TEL(Model& m);
void INITIALIZE_EXTRAPOLATIONS_QZT_TEL(Model& m);

// The routines of one telescoping step and its transport set-up.
void UPDATE_Q_BC_TEL(Model& m);
void UPDATE_UV_FROM_QXQY_TEL(Model& m);
void UPDATE_Q_AND_U_EXTRAPOLATIONS_TEL(Model& m);
void UPDATE_WETDRY_TEL_PRE(Model& m);
void UPDATE_ADVECTION_TEL(Model& m);
void UPDATE_ADVECTION_TEL_REG(Model& m);
void UPDATE_MOMENTUM_TEL(Model& m);
void UPDATE_MOMENTUM_TEL_REG(Model& m);
void UPDATE_WETDRY_TEL(Model& m);
void UPDATE_WSE_TEL(Model& m);
void UPDATE_VARIABLES_TEL(Model& m);
void SED_EXP_TEL(Model& m);
void UPDATE_SALINITY_TEL(Model& m);
void INITIALIZE_TRANSPORT_TEL(Model& m);

}  // namespace zeb
