// The hydrodynamic card reader: water properties, wetting and drying,
// turbulence and Coriolis settings, and the run-control cards read through it
// (time step, start date, run and ramp durations, solution scheme, iteration
// and residual controls, thread count, the advanced and model-parameter files).
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/card_stream.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "input/card_parsers.h"
#include "main/subsystems.h"
#include "schemes/comp_lib.h"
#include "solvers/solv_settings.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"
#include "utilities/time_lib.h"

namespace zeb {

namespace {

// A file name read from a card: a name without a directory is taken beside
// the card file.
void read_file_card(Model& m, CardStream& cs, std::string& target) {
  std::string file;
  card_read_required(m, cs, file);
  if (file.size() > 200) file.resize(200);
  std::string dir, name, ext;
  FILEPARTS(file, dir, name, ext);
  std::replace(file.begin(), file.end(), '\\', '/');
  target = dir.empty() ? std::string(rtrim(m.run.flowpath)) + file : file;
}

// The derived start values of a start date and time.
void derive_start(COMVARBL& com) {
  CALENDAR2JULIAN(com.startyear, com.startmonth, com.startday, com.starthour, com.startmin, com.startsec,
                  com.startjul);
  com.startjulhrs = 24.0 * com.startjul;
  const double startyearhrs = 24.0 * JULDAY(com.startyear, 1, 1);
  com.starthrsyear = com.startjulhrs - startyearhrs;
}

}  // namespace

bool FLOW_CARDS(Model& m, CardStream& cs, std::string_view card, bool msgflag) {
  auto& flow = m.flow;
  auto& com = m.com;
  int ierr = 0;
  if (card == "DEK_VERSION") {
    card_read_required(m, cs, flow.dekversion);
  } else if (card == "PARAMS_FILE") {
    read_file_card(m, cs, m.run.mpfile);
  } else if (card == "ADVANCED_FILE") {
    read_file_card(m, cs, m.run.advfile);
  } else if (card_is(card, {"GRAVITY", "GRAVITATIONAL_CONSTANT"})) {
    card_read_required(m, cs, flow.grav);
  } else if (card == "WATER_DENSITY") {
    CARD_SCALAR(m, cs, "kg/m^3", "kg/m^3", flow.rhow, ierr);
  } else if (card_is(card, {"MIN_DEPTH", "MINIMUM_DEPTH", "MINIMUM_WATER_DEPTH"})) {
    CARD_SCALAR(m, cs, "m", "m", flow.hmin, ierr);
  } else if (card == "DRYING_DEPTH") {
    CARD_SCALAR(m, cs, "m", "m", flow.hdry, ierr);
  } else if (card == "WATER_PONDING") {
    CARD_BOOLEAN(m, cs, flow.ponding, ierr);
  } else if (card == "HYDRO_TIMESTEP") {
    float dt = com.dt;
    CARD_SCALAR(m, cs, "sec", "sec", dt, ierr);
    com.dt = dt;
    com.dtime = dt;
    com.dtime0 = dt;
    com.dtlast = dt;
    if (msgflag && dt < 1.0e-6f) DIAG_PRINT_ERROR(m, "Invalid time step: ", list_directed(dt));
  } else if (card_is(card, {"VARIABLE_TIMESTEP", "ADAPTATIVE_TIMESTEP"})) {
    CARD_BOOLEAN(m, cs, com.vartimestep, ierr);
  } else if (card == "STARTING_DATE_TIME") {
    CARD_DATETIME(m, cs, com.startyear, com.startmonth, com.startday, com.starthour, com.startmin, com.startsec);
    derive_start(com);
  } else if (card_is(card, {"DURATION_RUN", "SIMULATION_DURATION"})) {
    CARD_SCALAR(m, cs, "hrs", "hrs", com.durationhrs, ierr);
    com.stimet = com.durationhrs * 3600.0f;
  } else if (card_is(card, {"DURATION_RAMP", "RAMP_DURATION"})) {
    CARD_SCALAR(m, cs, "days", "hrs", com.rampdur, ierr);
  } else if (card_is(card, {"PREDICTOR_CORRECTOR_SCHEME", "PREDICTOR_CORRECTOR"})) {
    CARD_BOOLEAN(m, cs, com.predcor, ierr);
  } else if (card == "SOLUTION_SCHEME") {
    std::string word;
    card_read_required(m, cs, word);
    std::string w3 = word.substr(0, 3);
    if (w3 == "EXP") com.nfsch = 1;
    else if (w3 == "IMP") com.nfsch = 0;
    else if (w3 == "SEM") com.nfsch = 2;
    else {
      // Neither scheme: the run must not go on with one it was not asked for.
      com.nfsch = -1;
      if (msgflag) {
        DIAG_PRINT_ERROR(m, "Invalid value for card: SOLUTION_SCHEME", "  File: " + cs.path(),
                         "  Line " + std::to_string(cs.line_number()) + ": SOLUTION_SCHEME " + word,
                         "  The solution scheme must be EXPLICIT or IMPLICIT.");
      }
    }
  } else if (card_is(card, {"EXPLICIT_ORDER", "EXPLICIT_SOLUTION_ORDER"})) {
    card_read_required(m, cs, com.explicit_order);
    com.explicit_order = std::clamp(com.explicit_order, 1, 2);
  } else if (card_is(card, {"HYDRO_MAX_ITERATIONS", "HYDRO_MAX_ITER", "SOLVER_MAX_ITER"})) {
    card_read_required(m, cs, com.maxiter);
    com.maxiterset = com.maxiter;
  } else if (card_is(card, {"PRESSURE_CORRECTION_FACTOR", "PRES_CORR_FAC", "PRES_COR_FAC"})) {
    card_read_required(m, cs, com.prescorfac);
  } else if (card_is(card, {"PRESSURE_RELAXATION", "PRESSURE_RELAX", "PRES_RELAX"})) {
    card_read_required(m, cs, com.relaxpres);
    com.relax[7] = com.relaxpres;
  } else if (card_is(card, {"VELOCITY_RELAXATION", "VELOCITY_RELAX", "VEL_RELAX"})) {
    card_read_required(m, cs, com.relaxvel);
    com.relax[1] = com.relaxvel;
    com.relax[2] = com.relaxvel;
  } else if (card_is(card, {"MATRIX_SOLVER", "SOLVER_TYPE"})) {
    // The first solver name equal to the word, exactly as written; a word
    // that names no solver leaves the choice as it was.
    std::string word;
    card_read_required(m, cs, word);
    const int index = solv_index_of_name(word);
    if (index >= 0) com.isolver = index;
  } else if (card_is(card, {"SUCCESSIVE_OVER_RELAXATION_CONSTANT", "SOR_CONSTANT"})) {
    card_read_required(m, cs, com.sorconst);
  } else if (card_is(card, {"PRESSURE_ITERATIONS", "PRESSURE_ITER", "PRES_ITER", "PRESS_ITER"})) {
    card_read_required(m, cs, com.maxitvar[0]);
    com.maxitset[0] = com.maxitvar[0];
  } else if (card_is(card, {"VELOCITY_ITERATIONS", "VELOCITY_ITER", "VEL_ITER"})) {
    card_read_required(m, cs, com.maxitvar[1]);
    com.maxitvar[2] = com.maxitvar[1];
    com.maxitset[1] = com.maxitvar[1];
    com.maxitset[2] = com.maxitvar[1];
  } else if (card_is(card, {"PRESSURE_MAX_RESIDUAL", "PRES_MAX_RES"})) {
    card_read_required(m, cs, com.resmaxp);
  } else if (card_is(card, {"PRESSURE_TARGET_RESIDUAL", "PRES_TARGET_RES"})) {
    card_read_required(m, cs, com.restargetp);
  } else if (card_is(card, {"PRESSURE_MIN_RESIDUAL", "PRES_MIN_RES"})) {
    card_read_required(m, cs, com.resminp);
  } else if (card_is(card, {"VELOCITY_MAX_RESIDUAL", "VEL_MAX_RES"})) {
    card_read_required(m, cs, com.resmaxv);
  } else if (card_is(card, {"VELOCITY_TARGET_RESIDUAL", "VEL_TARGET_RES"})) {
    card_read_required(m, cs, com.restargetv);
  } else if (card_is(card, {"VELOCITY_MIN_RESIDUAL", "VEL_MIN_RES"})) {
    card_read_required(m, cs, com.resminv);
  } else if (card_is(card, {"VELOCITY_MAX", "VELOCITY_MAXIMUM"})) {
    CARD_SCALAR(m, cs, "m/s", "m/s", com.velmax, ierr);
    com.velmax = std::fabs(com.velmax);
  } else if (card_is(card, {"WSE_MAX", "WATER_SURFACE_ELEVATION_MAXIMUM", "WATER_LEVEL_MAX",
                            "WATER_LEVEL_MAXIMUM"})) {
    float level = 0.0f;
    CARD_SCALAR(m, cs, "m", "m", level, ierr);
    com.wsemax = std::fabs(level * flow.grav);
  } else if (card_is(card, {"TEMPORAL_SCHEME", "IMPLICIT_SCHEME"})) {
    std::string word;
    card_read_required(m, cs, word);
    com.wtsch = word == "THREE-LEVEL" ? 1.0f : 0.0f;
  } else if (card == "IMPLICIT_WEIGHTING_FACTOR") {
    card_read_required(m, cs, com.wtsch);
    com.wtsch = std::clamp(com.wtsch, 0.0f, 1.0f);
  } else if (card_is(card, {"NUM_THREADS", "OPENMP_THREADS"})) {
    card_read_required(m, cs, com.nthreads);
    const int maxthreads = std::max(1, omp_get_max_threads());
    com.nthreads = std::min(com.nthreads, maxthreads);
  } else if (card == "ADVECTION_SCHEME") {
    // The scheme named exactly by the word; an unknown word leaves the
    // scheme as it was.
    std::string word;
    card_read_required(m, cs, word);
    const int index = adv_index_of_name(word);
    if (index >= 0) {
      com.advscheme = index;
    } else if (msgflag) {
      const int k = com.advscheme;
      const std::string kept = k >= 0 && k < kAdvSchemeCount ? std::string(advnames[static_cast<std::size_t>(k)]) : "";
      DIAG_PRINT_WARNING(m, "Invalid advection scheme: " + word, "  Card: ADVECTION_SCHEME",
                         "  File: " + cs.path() + ", line " + std::to_string(cs.line_number()),
                         "  The advection scheme stays " + kept);
    }
  } else if (card == "USE_ADVECTION_TERMS") {
    bool on = true;
    CARD_BOOLEAN(m, cs, on, ierr);
    if (!on) com.advscheme = 0;
  } else if (card == "SKEWNESS_CORRECTION") {
    CARD_BOOLEAN(m, cs, com.skewcor, ierr);
  } else if (card == "MAKE_FLOW_1D") {
    int on = 0;
    card_read_required(m, cs, on);
    com.flow1d = on == 1;
  } else {
    return false;
  }
  return true;
}

}  // namespace zeb
