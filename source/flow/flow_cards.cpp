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
  std::string file = card_name(m, cs);
  std::string dir, name, ext;
  FILEPARTS(file, dir, name, ext);
  // Only the card's own name has its backslashes turned into forward slashes; flowpath is used
  // with the separators it already has.
  std::replace(file.begin(), file.end(), '\\', '/');
  // No separator is put between flowpath and the name, so flowpath must end with its own; rtrim
  // first drops the blanks that would otherwise land inside the path. With flowpath "run/" a card
  // naming adv.txt gives "run/adv.txt", while a name that has a directory is not tied to flowpath
  // at all.
  target = dir.empty() ? std::string(rtrim(m.run.flowpath)) + file : file;
}

// The derived start values of a start date and time: the day number, its
// hours, and the hours from the start of the start year.
void derive_start(COMVARBL& com) {
  // The six date and time fields must be set before this call, because startjul and the two hour
  // counts below are formed from them alone. A card that changes any of them later has to call
  // derive_start again, or the derived values go stale.
  CALENDAR2JULIAN(com.startyear, com.startmonth, com.startday, com.starthour, com.startmin, com.startsec,
                  com.startjul);
  com.startjulhrs = 24.0 * com.startjul;
  const double startyearhrs = 24.0 * JULDAY(com.startyear, 1, 1);
  com.starthrsyear = com.startjulhrs - startyearhrs;
}

// Range checks of values that have a physical meaning only inside a range;
// given only in the main card pass (msgflag), like every message of the reader.
void require_positive(Model& m, CardStream& cs, std::string_view card, float v, bool msgflag) {
  // The test is negated so that a NaN, for which every comparison is false, is refused along with
  // zero and negative values. The value is already stored when this runs; the check reports and
  // corrects nothing.
  if (msgflag && !(v > 0.0f)) card_value_error(m, cs, card, "The value must be positive.");
}
void require_not_negative(Model& m, CardStream& cs, std::string_view card, float v, bool msgflag) {
  // Zero passes here, unlike in require_positive, since a zero coefficient or ramp just switches
  // its effect off; a NaN is still refused.
  if (msgflag && !(v >= 0.0f)) card_value_error(m, cs, card, "The value must not be negative.");
}
void require_relaxation(Model& m, CardStream& cs, std::string_view card, float v, bool msgflag) {
  // Both ends are tested inside one negation, so a NaN fails too. Exactly 1 passes and 0 does not,
  // because a factor of 0 would let no update through.
  if (msgflag && !(v > 0.0f && v <= 1.0f))
    card_value_error(m, cs, card, "A relaxation factor must be above 0 and at most 1.");
}
// An iteration count above kMaxIterationCount is far beyond any solve and
// would keep a run busy for days on a handful of cells.
constexpr int kMaxIterationCount = 100000;
void require_count(Model& m, CardStream& cs, std::string_view card, int v, bool msgflag) {
  // The counts 1 and kMaxIterationCount are both accepted. The two tests exclude each other, so a
  // count gives at most one message.
  if (msgflag && v < 1) card_value_error(m, cs, card, "An iteration count must be at least 1.");
  if (msgflag && v > kMaxIterationCount)
    card_value_error(m, cs, card, "An iteration count must be at most " + std::to_string(kMaxIterationCount) + ".");
}

void warn_advection_off(Model& m, bool msgflag) {
  if (msgflag) DIAG_PRINT_WARNING(m, "Turning off advection", "  Only recomended for testing or idealized cases");
}

// The word of a card, read as written.
std::string card_word(Model& m, CardStream& cs) {
  std::string word;
  card_read_required(m, cs, word);
  // The word is cut to the length of a card name but its case is kept, so the comparisons made
  // with it are case sensitive unless the caller lowers it first.
  if (word.size() > CardStream::kCardNameLength) word.resize(CardStream::kCardNameLength);
  return word;
}

// Cards of the flow model itself: water properties, wetting and drying,
// turbulence, Coriolis and the wave and roller mass fluxes.
bool flow_model_cards(Model& m, CardStream& cs, std::string_view card, bool msgflag) {
  auto& flow = m.flow;
  int ierr = 0;
  if (card_is(card, {"GRAVITY", "GRAVITATIONAL_CONSTANT"})) {
    // WSE_MAX multiplies by this value at the moment it is read, so the order of the two cards
    // matters within a pass.
    card_read_required(m, cs, flow.grav);
    require_positive(m, cs, card, flow.grav, msgflag);
  } else if (card == "WATER_DENSITY") {
    CARD_SCALAR(m, cs, "kg/m^3", "kg/m^3", flow.rhow, ierr);
    flow.idensity = 0;
    require_positive(m, cs, card, flow.rhow, msgflag);
  } else if (card == "WATER_TEMPERATURE") {
    CARD_SCALAR(m, cs, "C", "C", flow.watertemp, ierr);
    // The heat model's heatic takes the same temperature, replacing what it held, so of two cards
    // that set it the later one counts.
    m.heat.heatic = flow.watertemp;
  } else if (card_is(card, {"WATER_VISCOSITY_KINEMATIC", "WATER_KINMATIC_VISCOSITY"})) {
    card_read_required(m, cs, flow.viscos);
    flow.iviscosity = 0;
    require_positive(m, cs, card, flow.viscos, msgflag);
  } else if (card_is(card, {"MIN_DEPTH", "MINIMUM_DEPTH", "MINIMUM_WATER_DEPTH"})) {
    CARD_SCALAR(m, cs, "m", "m", flow.hmin, ierr);
  } else if (card == "DRYING_DEPTH") {
    CARD_SCALAR(m, cs, "m", "m", flow.hdry, ierr);
    require_positive(m, cs, card, flow.hdry, msgflag);
  } else if (card_is(card, {"DRYING_DEPTH_ONE_CELL", "ONE_CELL_DRYING_DEPTH"})) {
    CARD_SCALAR(m, cs, "m", "m", flow.hdry1cell, ierr);
  } else if (card_is(card, {"DRYING_DEPTH_TWO_CELL", "TWO_CELL_DRYING_DEPTH"})) {
    CARD_SCALAR(m, cs, "m", "m", flow.hdry2cell, ierr);
  } else if (card == "WATER_PONDING") {
    CARD_BOOLEAN(m, cs, flow.ponding, ierr);
  } else if (card_is(card, {"ONE_CELL_WIDE_CHANNELS", "ONE-CELL-WIDE_CHANNELS", "NARROW_CHANNELS"})) {
    CARD_BOOLEAN(m, cs, flow.narrowchan, ierr);
  } else if (card_is(card, {"CORIOLIS_APPROXIMATION", "CORIOLIS_PLANE"})) {
    std::string word = card_word(m, cs);
    LOWERCASE(word);
    // Only the first letter decides, in either case: "Beta" gives 2, while "F", an empty word or
    // any other spelling gives 1. The empty test must come first because word[0] is read after it.
    flow.icorplane = !word.empty() && word[0] == 'b' ? 2 : 1;
  } else if (card == "USE_MIXING_TERMS") {
    // Only a word starting with OFF in capitals acts; with any other word the card leaves the
    // turbulence settings as they are.
    if (card_word(m, cs).substr(0, 3) == "OFF") {
      // Mixing is turned off by choosing the constant model with a viscosity of zero, not by a
      // switch of its own. A later TURBULENCE_MODEL or EDDY_VISCOSITY_CONSTANT card writes the
      // same fields and so undoes its part of this.
      flow.iturb = 0;
      flow.visconst = 0.0f;
      if (msgflag) DIAG_PRINT_WARNING(m, "Turning off diffusion", "  Only recomended for testing or idealized cases");
    }
  } else if (card == "TURBULENCE_MODEL") {
    const std::string word = card_word(m, cs);
    // The word must match in full and in capitals; the numbers are the codes held in iturb, so a
    // new model needs a number not used in this chain.
    if (word == "CONSTANT") flow.iturb = 0;
    else if (word == "FALCONER") flow.iturb = 1;
    else if (word == "PARABOLIC") flow.iturb = 2;
    else if (word == "SUBGRID-WU" || word == "SUBGRID_WU") flow.iturb = 3;
    else if (word == "MIXING-LENGTH" || word == "MIXING_LENGTH" || word == "MIXING") flow.iturb = 4;
    else if (word == "SUBGRID" || word == "SUBGRID-V2") flow.iturb = 5;
    else {
      // An unknown word selects the same model as SUBGRID, replacing any earlier choice, whereas
      // ADVECTION_SCHEME and MATRIX_SOLVER keep the earlier choice in that case. This happens in
      // every pass; only the warning depends on msgflag.
      flow.iturb = 5;
      if (msgflag)
        DIAG_PRINT_WARNING(m, "Invalid turbulence model", "  Check ZEB-Flow Card File", "  Using Subgrid model");
    }
  } else if (card == "EDDY_VISCOSITY_CONSTANT") {
    card_read_required(m, cs, flow.visconst);
    require_not_negative(m, cs, card, flow.visconst, msgflag);
  } else if (card == "EDDY_VISCOSITY_BOTTOM") {
    card_read_required(m, cs, flow.visbotcoef);
    require_not_negative(m, cs, card, flow.visbotcoef, msgflag);
  } else if (card_is(card, {"EDDY_VISCOSITY_HORIZONTAL", "EDDY_VISCOSITY_HORIZ"})) {
    card_read_required(m, cs, flow.vishorcoef);
    require_not_negative(m, cs, card, flow.vishorcoef, msgflag);
  } else if (card == "EDDY_VISCOSITY_WAVE") {
    card_read_required(m, cs, flow.viswavcoef);
    require_not_negative(m, cs, card, flow.viswavcoef, msgflag);
  } else if (card_is(card, {"EDDY_VISCOSITY_BREAKING", "VISCOSITY_COEF_WAVE_BREAKING"})) {
    card_read_required(m, cs, flow.visbrkcoef);
    require_not_negative(m, cs, card, flow.visbrkcoef, msgflag);
  } else if (card_is(card, {"EDDY_VISCOSITY_MAX_LIMIT", "EDDY_VISCOSITY_MAX", "EDDY_VISCOSITY_MAXIMUM"})) {
    card_read_required(m, cs, flow.vismax);
    require_not_negative(m, cs, card, flow.vismax, msgflag);
  } else if (card_is(card, {"EDDY_VISCOSITY_CROSS_DIFFUSION", "CROSS_DIFFUSION"})) {
    CARD_BOOLEAN(m, cs, flow.crossdiff, ierr);
  } else if (card_is(card, {"WAVE_FLUX", "WAVE_MASS_FLUX", "STOKES_VELOCITY", "STOKES_VELOCITIES",
                            "WAVE_VOLUME_FLUX", "WAVE_TRANSPORT_VELOCITY"})) {
    CARD_BOOLEAN(m, cs, flow.waveflux, ierr);
  } else if (card_is(card, {"ROLLER_MASS_FLUX", "ROLLER_VOLUME_FLUX", "ROLLER_FLUX_VELOCITY"})) {
    CARD_BOOLEAN(m, cs, m.rol.rollflux, ierr);
  } else if (card_is(card, {"VOLUME_CONSERVATION_CORRECTION", "VOLUME_CORRECTION", "WATER_VOLUME_CORRECTION"})) {
    CARD_BOOLEAN(m, cs, flow.volcorr, ierr);
  } else if (card_is(card, {"WATER_BALANCE", "WATER_VOLUME_BALANCE"})) {
    CARD_BOOLEAN(m, cs, flow.waterbal, ierr);
    // The notice is given only when the card turns the ledger on, as OFF asks for nothing the
    // explicit step lacks; " ON" is added to the card name to say so.
    if (msgflag && flow.waterbal)
      card_unused_by_explicit(m, cs, std::string(rtrim(card)) + " ON",
                              "its step keeps no water volume ledger (the levels it writes give the volumes).");
  } else {
    // Nothing has been taken from the stream on this path, so the caller can still offer the card
    // to another reader.
    return false;
  }
  return true;
}

// Run-wide cards read through the hydrodynamic reader: clock and start date,
// solution scheme, iteration and residual controls, threads and files.
bool run_control_cards(Model& m, CardStream& cs, std::string_view card, bool msgflag) {
  auto& flow = m.flow;
  auto& com = m.com;
  int ierr = 0;
  if (card == "DEK_VERSION") {
    card_read_required(m, cs, flow.dekversion);
  } else if (card == "PARAMS_FILE") {
    read_file_card(m, cs, m.run.mpfile);
  } else if (card == "ADVANCED_FILE") {
    read_file_card(m, cs, m.run.advfile);
  } else if (card == "2D_MODE") {
    // Recognised; every run is two-dimensional.
  } else if (card == "HYDRO_TIMESTEP") {
    float dt = com.dt;
    CARD_SCALAR(m, cs, "sec", "sec", dt, ierr);
    // The four step fields must start out equal, so they are all set from the one value read.
    com.dt = dt;
    com.dtime = dt;
    com.dtime0 = dt;
    com.dtlast = dt;
    // The place of the card is recorded before the check because the error message below ends with
    // it.
    com.dtwhere = "File: " + cs.path() + ", line " + std::to_string(cs.line_number());
    // The limit of one microsecond also catches zero and negative steps.
    if (msgflag && dt < 1.0e-6f)
      DIAG_PRINT_ERROR(m, "Invalid time step: ", list_directed(dt), "  Card HYDRO_TIMESTEP, " + com.dtwhere);
  } else if (card_is(card, {"VARIABLE_TIMESTEP", "ADAPTATIVE_TIMESTEP"})) {
    CARD_BOOLEAN(m, cs, com.vartimestep, ierr);
  } else if (card == "STARTING_DATE_TIME") {
    CARD_DATETIME(m, cs, com.startyear, com.startmonth, com.startday, com.starthour, com.startmin, com.startsec);
    derive_start(com);
    // The day of the year counts from 1, hence the added one: 1 February at 06:00 is 750 hours
    // into the year, 750 / 24 is cut to 31, and jday is 32.
    com.jday = static_cast<int>(com.starthrsyear / 24.0) + 1;
  } else if (card == "STARTING_JDATE") {
    // YYDDD: a two-digit year (00-50 this century, 51-99 the last) and the
    // day of the year.
    std::string word = card_word(m, cs);
    if (word.size() > 12) word.resize(12);
    long year = 0, day = 0;
    // The length is tested first, so that there is at least one character for the day. At most
    // three characters are read for it, and the rest of the word is ignored.
    if (word.size() < 3 || !parse_fortran_int(word.substr(0, 2), year) ||
        !parse_fortran_int(word.substr(2, 3), day))
      card_read_error(m, cs, word);
    // The word 07045 gives year 7, so 2007, and day 45, which is 14 February; 99365 gives 1999 and
    // 31 December.
    com.startyear = static_cast<int>(year <= 50 ? year + 2000 : year + 1900);
    com.jday = static_cast<int>(day);
    // This fills in the month and day only. The day number and hour counts are not renewed here;
    // that happens when STARTING_JDATE_HOUR calls derive_start, which needs the date set by this
    // card.
    JULIANDAY2CALENDARMONTHDAY(m, com.startyear, com.jday, com.startmonth, com.startday);
  } else if (card == "STARTING_JDATE_HOUR") {
    card_read_required(m, cs, com.starthour);
    // The card gives whole hours, so minutes and seconds left from an earlier start time are
    // cleared before the derived values are formed.
    com.startmin = 0;
    com.startsec = 0;
    derive_start(com);
  } else if (card_is(card, {"DURATION_RUN", "SIMULATION_DURATION"})) {
    CARD_SCALAR(m, cs, "hrs", "hrs", com.durationhrs, ierr);
    // The duration is kept in hours and in seconds, and the two must agree: 72 hours give 259200
    // s.
    com.stimet = com.durationhrs * 3600.0f;
  } else if (card_is(card, {"DURATION_RAMP", "RAMP_DURATION"})) {
    // This is the one scalar card here whose two unit arguments differ, so their order matters.
    CARD_SCALAR(m, cs, "days", "hrs", com.rampdur, ierr);
    require_not_negative(m, cs, card, com.rampdur, msgflag);
  } else if (card_is(card, {"SPIN_UP_ITERATIONS", "SPINUP_ITERATIONS"})) {
    card_read_required(m, cs, com.nspinup);
    com.nspinup = std::max(com.nspinup, 0);
  } else if (card_is(card, {"PREDICTOR_CORRECTOR_SCHEME", "PREDICTOR_CORRECTOR"})) {
    CARD_BOOLEAN(m, cs, com.predcor, ierr);
  } else if (card == "USE_ADVECTION_TERMS") {
    if (card_word(m, cs).substr(0, 3) == "OFF") {
      // Scheme 0 means no advection, the same value that ADVECTION_SCHEME tests for its warning; a
      // later ADVECTION_SCHEME card that names another scheme turns advection on again.
      com.advscheme = 0;
      warn_advection_off(m, msgflag);
    }
  } else if (card == "EXPLICIT_PRINT_INTERVAL") {
    CARD_SCALAR(m, cs, "sec", "sec", com.exp_print_interval, ierr);
  } else if (card == "SOLUTION_SCHEME") {
    const std::string word = card_word(m, cs);
    // Three capital letters are enough to choose, so EXP and EXPLICIT both give 1, and IMP and
    // IMPLICIT both give 0.
    const std::string w3 = word.substr(0, 3);
    if (w3 == "EXP") com.nfsch = 1;
    else if (w3 == "IMP") com.nfsch = 0;
    else if (w3 == "SEM") com.nfsch = 2;
    else {
      // Neither scheme: the run must not go on with one it was not asked for.
      com.nfsch = -1;
      if (msgflag) card_value_error(m, cs, card, "The solution scheme must be EXPLICIT or IMPLICIT.");
    }
  } else if (card == "RIEMANN_SOLVER") {
    const std::string word = card_word(m, cs);
    // Entry 0 of the name table is not compared, and a word that matches none of the entries 1 to
    // 3 leaves iriemann unchanged.
    for (int k = 1; k <= 3; ++k)
      if (word == COMVARBL::riemannnames[static_cast<std::size_t>(k)]) com.iriemann = k;
    if (msgflag) card_unused_by_explicit(m, cs, card, "its step takes no Riemann solver.");
  } else if (card_is(card, {"EXPLICIT_ORDER", "EXPLICIT_SOLUTION_ORDER"})) {
    card_read_required(m, cs, com.explicit_order);
    // Values outside the range are moved to its nearer end without a message: 0 becomes 1 and 5
    // becomes 2.
    com.explicit_order = std::clamp(com.explicit_order, 1, 2);
    if (msgflag) card_unused_by_explicit(m, cs, card, "its momentum step is of first order (upwind advection).");
  } else if (card_is(card, {"HYDRO_MAX_ITERATIONS", "HYDRO_MAX_ITER", "SOLVER_MAX_ITER"})) {
    // Below one outer iteration no flow would be solved at all.
    card_read_required(m, cs, com.maxiter);
    com.maxiterset = com.maxiter;
    require_count(m, cs, card, com.maxiter, msgflag);
  } else if (card_is(card, {"MATRIX_SOLVER", "SOLVER_TYPE"})) {
    // The first solver name equal to the word, exactly as written; a word
    // that names no solver leaves the choice as it was.
    const int index = solv_index_of_name(card_word(m, cs));
    if (index >= 0) com.isolver = index;
  } else if (card_is(card, {"PRESSURE_CORRECTION_FACTOR", "PRES_CORR_FAC", "PRES_COR_FAC"})) {
    card_read_required(m, cs, com.prescorfac);
  } else if (card_is(card, {"PRESSURE_RELAXATION", "PRESSURE_RELAX", "PRES_RELAX"})) {
    card_read_required(m, cs, com.relaxpres);
    // The relaxation factors and the iteration counts are not indexed alike: pressure sits in slot
    // 7 of relax but in slot 0 of maxitvar, while velocity uses slots 1 and 2 in both.
    com.relax[7] = com.relaxpres;
    require_relaxation(m, cs, card, com.relaxpres, msgflag);
  } else if (card_is(card, {"VELOCITY_RELAXATION", "VELOCITY_RELAX", "VEL_RELAX"})) {
    card_read_required(m, cs, com.relaxvel);
    com.relax[1] = com.relaxvel;
    com.relax[2] = com.relaxvel;
    require_relaxation(m, cs, card, com.relaxvel, msgflag);
  } else if (card_is(card, {"SUCCESSIVE_OVER_RELAXATION_CONSTANT", "SOR_CONSTANT"})) {
    card_read_required(m, cs, com.sorconst);
  } else if (card_is(card, {"PRESSURE_ITERATIONS", "PRESSURE_ITER", "PRES_ITER", "PRESS_ITER"})) {
    card_read_required(m, cs, com.maxitvar[0]);
    com.maxitset[0] = com.maxitvar[0];
    require_count(m, cs, card, com.maxitvar[0], msgflag);
  } else if (card_is(card, {"VELOCITY_ITERATIONS", "VELOCITY_ITER", "VEL_ITER"})) {
    card_read_required(m, cs, com.maxitvar[1]);
    // One count serves both velocity slots, in the working array and in the array of set values,
    // so checking slot 1 covers all four.
    com.maxitvar[2] = com.maxitvar[1];
    com.maxitset[1] = com.maxitvar[1];
    com.maxitset[2] = com.maxitvar[1];
    require_count(m, cs, card, com.maxitvar[1], msgflag);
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
    // The limit is stored as level times gravity, the scale of the pressure p: 2 m with gravity
    // 9.81 gives 19.62. The gravity is the one held now, and the sign of the level is dropped.
    com.wsemax = std::fabs(level * flow.grav);
  } else if (card == "ADVECTION_SCHEME") {
    // The scheme named exactly by the word; an unknown word leaves the
    // scheme as it was.
    const std::string word = card_word(m, cs);
    const int index = adv_index_of_name(word);
    if (index >= 0) {
      com.advscheme = index;
    } else if (msgflag) {
      const int k = com.advscheme;
      // The index is checked before the lookup because advscheme may hold a value outside the
      // table; the name is then left blank.
      const std::string kept = k >= 0 && k < kAdvSchemeCount ? std::string(advnames[static_cast<std::size_t>(k)]) : "";
      DIAG_PRINT_WARNING(m, "Invalid advection scheme: " + word, "  Card: ADVECTION_SCHEME",
                         "  File: " + cs.path() + ", line " + std::to_string(cs.line_number()),
                         "  The advection scheme stays " + kept);
    }
    // This stands outside the test of the word, so the warning also comes when an unknown word
    // leaves advection off as an earlier card had set it.
    if (com.advscheme == 0) warn_advection_off(m, msgflag);
  } else if (card_is(card, {"TEMPORAL_SCHEME", "IMPLICIT_SCHEME"})) {
    // The card shares wtsch with IMPLICIT_WEIGHTING_FACTOR, so the later of the two wins. Only the
    // exact word THREE-LEVEL gives 1; every other word gives 0.
    com.wtsch = card_word(m, cs) == "THREE-LEVEL" ? 1.0f : 0.0f;
  } else if (card == "IMPLICIT_WEIGHTING_FACTOR") {
    card_read_required(m, cs, com.wtsch);
    com.wtsch = std::clamp(com.wtsch, 0.0f, 1.0f);
  } else if (card_is(card, {"NUM_THREADS", "OPENMP_THREADS"})) {
    card_read_required(m, cs, com.nthreads);
    // OpenMP reports here the threads a new parallel region could use, which OMP_NUM_THREADS or an
    // earlier omp_set_num_threads call can set apart from the number of cores.
    com.maxthreads = std::max(1, omp_get_max_threads());
    if (com.nthreads < 1) {
      if (msgflag)
        DIAG_PRINT_WARNING(m, "Invalid thread count: " + std::to_string(com.nthreads),
                           "  " + std::string(card) + " must be at least 1; one thread is used.",
                           "  File: " + cs.path() + ", line " + std::to_string(cs.line_number()));
      com.nthreads = 1;
    }
    // More threads than the machine runs at once only crowd it (a count in
    // the millions would try to start them all): the count is capped, said.
    if (com.nthreads > com.maxthreads && msgflag)
      DIAG_PRINT_WARNING(m, "Thread count above what this machine runs: " + std::to_string(com.nthreads),
                         "  " + std::to_string(com.maxthreads) + " threads are used.",
                         "  File: " + cs.path() + ", line " + std::to_string(cs.line_number()));
    // The cap is applied in every pass, with or without the message. As maxthreads is at least 1,
    // the result lies between 1 and maxthreads: with 8 available, 64 becomes 8 and 0 has already
    // become 1.
    com.nthreads = std::min(com.nthreads, com.maxthreads);
  } else if (card == "SKEWNESS_CORRECTION") {
    CARD_BOOLEAN(m, cs, com.skewcor, ierr);
  } else if (card == "MAKE_FLOW_1D") {
    int on = 0;
    card_read_required(m, cs, on);
    // The card takes an integer, not ON or OFF, and only 1 turns the option on.
    com.flow1d = on == 1;
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool FLOW_CARDS(Model& m, CardStream& cs, std::string_view card, bool msgflag) {
  // The second group is tried only when the first returns false, which it does without reading
  // from the stream, so the card's value is still there to read. False from both means that the
  // card belongs to neither group.
  return run_control_cards(m, cs, card, msgflag) || flow_model_cards(m, cs, card, msgflag);
}

}  // namespace zeb
