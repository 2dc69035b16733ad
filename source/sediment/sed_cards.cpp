// Sediment cards: the general switches and times, the transport model, the
// inert cards, the sediment properties and grain sizes, the size classes on
// one line, fall velocities, the capacity formulas and their parameters, the
// total-load correction, vertical mixing, hiding and exposure and the
// wave-related transport factors.  Every card acts when it is read, so the
// order of cards in a file can matter (see the notes at the cards).
#include <algorithm>
#include <cmath>
#include <string>

#include "core/card_stream.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "input/card_parsers.h"
#include "main/subsystems.h"
#include "sediment/sed_card_values.h"
#include "sediment/sed_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

using namespace sedcards;

namespace {

// Shared by the diameter and fraction cards for a count below the class count in force. A larger
// count is accepted there and becomes the new nsed.
void class_count_error(Model& m, CardStream& cs) {
  DIAG_PRINT_ERROR(m, "Number of sediment classes is defined incorrectly", "  Check card: SEDIMENT_SIZE_CLASS_DIAMETER",
                   sed_card_where(cs));
}

// The transport model of the legacy card, by the first three characters of
// its word; "LUND_DRUX" selects the EXNER model with the van Rijn capacity.
void transport_model(Model& m, CardStream& cs, const std::string& word) {
  // The first name in table order that agrees in three characters gives the code. A word that
  // matches none leaves code at 0, and the model chosen before stays in force.
  auto& sed = m.sed;
  int code = 0;
  for (int k = 1; k <= static_cast<int>(kSedModelNames.size()); ++k)
    if (same_start(word, kSedModelNames[k - 1], 3)) {
      code = k;
      break;
    }
  switch (code) {
    case 1: sed.isedmodel = 1; break;
    case 2:
      sed.isedmodel = 2;
      // The implicit sediment step has no A-D model; the explicit solver
      // carries it (its own reader of this card selects it).
      if (!card_run_is_explicit(m))
        DIAG_PRINT_ERROR(m, "A-D model is currently not supported in the inline model", sed_card_where(cs));
      break;
    case 3: sed.isedmodel = 3; break;
    case 4:
      // Codes 4 and 5 use the same model as code 3 and choose the capacity formula as well: 3 is
      // Watanabe and 2 is van Rijn in sed_capacity. A TRANSPORT_FORMULA card also sets icapac, so
      // the later of the two cards decides.
      sed.isedmodel = 3;
      sed.icapac = 3;
      break;
    case 5:
      sed.isedmodel = 3;
      sed.icapac = 2;
      break;
    default: break;
  }
}

void morph_accel_factor(Model& m, CardStream& cs) {
  auto& sed = m.sed;
  const float v = read_real(m, cs);
  // Accepts 0, and values from 1 upwards, with a margin of 1.0e-6 for rounding. So 0.5 stops the
  // run, 1 and 10 pass, and 40 passes with the warning below and is not reduced.
  if (v < 0.0f || (v > 1.0e-6f && v < 1.0f - 1.0e-6f))
    DIAG_PRINT_ERROR(m, "Invalid value for morphologic acceleration factor", "  Must be larger than 1.0 or equal to 0.0",
                     sed_card_where(cs));
  if (v > 30.0f) DIAG_PRINT_WARNING(m, "Morphologic acceleration factor set above", "   the recommended upper limit of 30");
  sed.morfac = std::max(v, 0.0f);
  // Both fields take the value of the card, so a change that sets one of them here has to set the
  // other.
  sed.morfac0 = sed.morfac;
}

}  // namespace

// One card runs one branch. When no name fits, nothing has been read from the line and no setting
// has changed, so the caller can offer the same card to another group. The other card groups below
// follow the same rule.
bool sed_general_cards(Model& m, CardStream& cs, std::string_view card) {
  auto& sed = m.sed;
  auto& com = m.com;
  int ierr = 0;
  if (card_is(card, {"CALC_SEDIMENT_TRANSPORT"})) {
    CARD_BOOLEAN(m, cs, sed.sedtrans, ierr);
  } else if (card_is(card, {"SED_TRAN_FORMULATION", "SED_TRANS_FORMULATION"})) {
    transport_model(m, cs, read_word(m, cs));
    // The place is stored as text while the stream still stands on this card; later it would give
    // another line.
    sed.sedform_where = sed_card_where(cs);
  } else if (card_is(card, {"SEDIMENT_SIZE_CLASS_BEGIN"})) {
    SEDCLASS_BLOCK(m, cs);
  } else if (card_is(card, {"BED_LAYER_BEGIN"})) {
    BEDLAY_BLOCK(m, cs);
  } else if (card_is(card, {"MORPH_ACCEL_FACTOR"})) {
    morph_accel_factor(m, cs);
  } else if (card_is(card, {"MORPH_ACCEL_RAMP_DURATION"})) {
    // A value without a unit word counts as days and is stored in hours, so 2 becomes 48.
    sed.morfacrampdur = read_scalar(m, cs, "days", "hrs");
  } else if (card_is(card, {"WRITE_ACCEL_RAMP_INFO"})) {
    CARD_BOOLEAN(m, cs, sed.writemorfacramp, ierr);
  } else if (card_is(card, {"CALC_MORPH_DURING_RAMP", "MORPH_DURING_RAMP_CALC"})) {
    // The bed stays still during the hydrodynamic ramp: its duration is known
    // only once every card has been read (sed_resolve_after_cards).
    CARD_BOOLEAN(m, cs, sed.morphramp, ierr);
    // Only a switch that is off sets this flag. MORPH_START_TIME clears it, so when both cards are
    // given, the later one decides whether the bed waits for the end of the ramp.
    if (!sed.morphramp) sed.tstartmorph_after_ramp = true;
  } else if (card_is(card, {"MORPH_START_TIME", "BED_CHANGE_START_TIME"})) {
    // Given in days unless a unit follows, and stored in hours. A negative time becomes 0. The
    // explicit time takes the place of the wait for the ramp, which is why the flag is cleared
    // with it.
    sed.tstartmorph = std::max(read_scalar(m, cs, "days", "hours"), 0.0f);
    sed.tstartmorph_after_ramp = false;
  } else if (card_is(card, {"CALC_BED_COMPOSITION", "BED_COMPOSITION_CALC"})) {
    CARD_BOOLEAN(m, cs, sed.calcbedcomp, ierr);
  } else if (card_is(card, {"BED_COMPOSITION_START_TIME", "BED_COMP_START_TIME"})) {
    sed.tstartbedcomp = std::max(read_scalar(m, cs, "days", "hours"), 0.0f);
  } else if (card_is(card, {"BED_CHANGE_MAX", "BED_CHANGE_MAXIMUM", "MAXIMUM_BED_CHANGE", "MAX_BED_CHANGE"})) {
    // A negative limit is raised to 0 without a message.
    sed.dzbmax = std::max(read_real(m, cs), 0.0f);
  } else if (card_is(card, {"GLOBAL_SEDIMENT_BUDGET", "GLOBAL_SEDIMENT_BALANCE"})) {
    CARD_BOOLEAN(m, cs, sed.sedbalance, ierr);
  } else if (card_is(card, {"SEDIMENT_MAX_ITERATIONS", "SEDIMENT_MAX_ITER"})) {
    // Fewer than 5 iterations cannot be set: a card value of 2 gives 5. The concentration
    // iterations below have the same floor.
    sed.maxitsed = std::max(read_int(m, cs), 5);
  } else if (card_is(card, {"SEDIMENT_CONCENTRATION_ITERATIONS", "SEDIMENT_TRANSPORT_ITERATIONS"})) {
    // The limit is held in two arrays, and entry 3 of both must get the same number.
    com.maxitvar[3] = std::max(read_int(m, cs), 5);
    com.maxitset[3] = com.maxitvar[3];
  } else if (card_is(card, {"SEDIMENT_COUPLING"})) {
    CARD_BOOLEAN(m, cs, sed.sedcoupling, ierr);
  } else if (card_is(card, {"CONC_TOLERANCE"})) {
    // The concentration tolerance resets the composition tolerance: a
    // COMP_TOLERANCE card must follow it to take effect.
    sed.comptol = 1.0e-8f;
    sed.conctol = read_real(m, cs);
  } else if (card_is(card, {"COMP_TOLERANCE"})) {
    sed.comptol = read_real(m, cs);
  } else if (card_is(card, {"SED_TRAN_CALC_INTERVAL", "MORPH_UPDATE_INTERVAL"})) {
    // Recognised and passed over.
  } else if (card_is(card, {"COHESIVE_SEDIMENT", "COHESIVE_SEDIMENT_SIMPLE", "BED_CONSOLIDATION"})) {
    // Their switch is read; the values after it have no effect.
    read_int(m, cs);
  } else {
    // Reached only when no name above matched.
    return false;
  }
  return true;
}

namespace {

// The three single-grain-size cards: one class of the given diameter and one
// bed layer.
void single_grain(Model& m, CardStream& cs, std::string_view card) {
  // The counts are set before the resize calls because the class and layer records follow nsed and
  // nlay. Only then is sedclass[0] written. A card of this kind replaces a class count set earlier
  // by another card.
  auto& sed = m.sed;
  const float d = read_scalar(m, cs, "mm", "mm");
  require_diameter(m, cs, card, d, "The grain size");
  sed.d50const = d;
  sed.nsed = 1;
  sed.nlay = 1;
  SEDCLASS_RESIZE(m);
  BEDLAY_RESIZE(m);
  sed.sedclass[0].dchar = d;
  sed.singlesize = true;
  // Cleared first for all three cards and set again below for TRANSPORT_GRAIN_SIZE alone.
  // SEDIMENT_GRAIN_SIZE enters neither branch, so it leaves constgrain, transgrain and d50avgdiam
  // as earlier cards set them.
  sed.vard50 = false;
  if (card_is(card, {"CONSTANT_GRAIN_SIZE"})) {
    sed.constgrain = true;
    sed.d50avgdiam = false;
  } else if (card_is(card, {"TRANSPORT_GRAIN_SIZE"})) {
    sed.vard50 = true;
    sed.transgrain = true;
    sed.d50avgdiam = false;
  }
}

// MULTIPLE_GRAIN_SIZES and SEDIMENT_SIZE_CLASS_DIAMETERS: n diameters, any order.
void class_diameters(Model& m, CardStream& cs, std::string_view card, bool at_least_nsed) {
  // With at_least_nsed the count may not fall below the class count in force: after
  // SEDIMENT_SIZE_CLASS_NUMBER 4, a list of three diameters stops the run, while a list of five
  // raises nsed to 5. MULTIPLE_GRAIN_SIZES passes false and takes a smaller count as well.
  auto& sed = m.sed;
  const int n = read_count(m, cs, card, 1, kSedMaxClasses);
  if (at_least_nsed && n < sed.nsed) class_count_error(m, cs);
  std::vector<float> d = read_list(m, cs, card, n);
  for (float v : d) require_diameter(m, cs, card, v, "A diameter");
  // Class 1 becomes the finest: 0.5, 0.1, 0.2 are stored as 0.1, 0.2, 0.5. Cards that list values
  // by class, such as fractions and fall velocities, are not reordered with it, so their values
  // must follow the ascending diameters.
  std::sort(d.begin(), d.end());
  sed.nsed = n;
  SEDCLASS_RESIZE(m);
  for (int k = 1; k <= n; ++k) {
    sed.sedclass[k - 1].dchar = d[k - 1];
    // Marks a class given by its diameter; class_limits stores 2 for a class given by its two
    // limits.
    sed.sedclass[k - 1].idiam = 1;
  }
  sed.singlesize = false;
}

// The n limits enclose n - 1 classes, so at least two are needed and one more than the largest
// class count is allowed. The limits 0.1, 0.2 and 0.4 give two classes, 0.1 to 0.2 and 0.2 to 0.4.
// The count replaces nsed without being compared with the earlier one.
void class_limits(Model& m, CardStream& cs, std::string_view card) {
  auto& sed = m.sed;
  const int n = read_count(m, cs, card, 2, kSedMaxClasses + 1);
  std::vector<float> l = read_list(m, cs, card, n);
  for (float v : l) require_diameter(m, cs, card, v, "A limit diameter");
  // Sorting puts dlow below dhigh for distinct limits. Neighbouring classes share a limit, so the
  // classes leave no gap between them.
  std::sort(l.begin(), l.end());
  sed.nsed = n - 1;
  SEDCLASS_RESIZE(m);
  for (int k = 1; k <= n - 1; ++k) {
    auto& c = sed.sedclass[k - 1];
    c.dlow = l[k - 1];
    c.dhigh = l[k];
    c.idiam = 2;
  }
  sed.singlesize = false;
}

// The fractions of bed layer 1, in the order given, not normalised here (the
// bed set-up divides them by their sum; a sum other than 1 is logged).
void class_fractions(Model& m, CardStream& cs, std::string_view card) {
  // Fewer fractions than classes stop the run; more fractions raise nsed. The order is that of the
  // classes, which the diameter and limit cards sort from fine to coarse.
  auto& sed = m.sed;
  const int n = read_count(m, cs, card, 1, kSedMaxClasses);
  if (n < sed.nsed) class_count_error(m, cs);
  std::vector<float> f = read_list(m, cs, card, n);
  // Called for its checks and its warning. The returned sum is not needed here because the
  // fractions are stored as they were given.
  check_fractions(m, cs, card, f, "card " + std::string(card) + " (bed layer 1)");
  sed.nsed = n;
  // The records follow the class count, as every other class card keeps them.
  SEDCLASS_RESIZE(m);
  // Has to come after nsed is set and before bedlay[0] is written.
  BEDLAY_RESIZE(m);
  sed.bedlay[0].frac = f;
  // The fractions themselves go into layer 1 only, but each layer is marked as defined and gets
  // the same composition code.
  for (auto& l : sed.bedlay) {
    l.icomp = 4;
    l.defined = true;
  }
}

void fall_velocity_formula(Model& m, CardStream& cs, std::string_view card) {
  // Only two letters are compared. Code 1, chosen by "MA", is also the code that the two
  // fall-velocity cards store together with a velocity of the user.
  auto& sed = m.sed;
  const std::string w = read_word(m, cs);
  int code = 0;
  if (same_start(w, "SO", 2)) code = 2;
  else if (same_start(w, "WU", 2)) code = 3;
  else if (same_start(w, "MA", 2)) code = 1;
  // Tested before the code, so a card that comes too early is reported even when its word is
  // unknown.
  if (sed.sedclass.empty()) {
    DIAG_PRINT_WARNING(m, "Card has no effect: " + std::string(rtrim(card)),
                       "  No sediment size class exists yet; give it after the size-class cards.", sed_card_where(cs));
    return;
  }
  // An unknown word leaves the formula of each class as it was.
  if (code == 0) return;
  // Reaches the classes that exist at this point. A fall-velocity card read later sets ifall back
  // to 1 for its classes.
  for (auto& c : sed.sedclass) c.ifall = code;
}

void single_fall_velocity(Model& m, CardStream& cs, std::string_view card) {
  auto& sed = m.sed;
  const float ws = read_scalar(m, cs, "m/s", "m/s");
  // With several classes one velocity would not say which class it belongs to, so the run stops.
  // The test uses the class count in force, which makes the order of the cards matter.
  if (sed.nsed > 1) DIAG_PRINT_ERROR(m, "Use SEDIMENT_FALL_VELOCITIES for multiple sediment sizes", sed_card_where(cs));
  require_positive(m, cs, card, ws, "The fall velocity");
  // Like the single-grain cards, this one reduces the set-up to one class and one layer, before
  // the resize that makes sedclass[0] available.
  sed.nlay = 1;
  sed.nsed = 1;
  SEDCLASS_RESIZE(m);
  sed.sedclass[0].wsuser = ws;
  sed.sedclass[0].ifall = 1;
}

void class_fall_velocities(Model& m, CardStream& cs, std::string_view card) {
  auto& sed = m.sed;
  const int n = read_count(m, cs, card, 1, kSedMaxClasses);
  // The velocities keep the order of the line. If the diameters were given as 0.5 and 0.1, they
  // are stored as 0.1 and 0.5, and the first velocity here belongs to 0.1.
  const std::vector<float> ws = read_list(m, cs, card, n);
  for (float v : ws) require_positive(m, cs, card, v, "A fall velocity");
  // The count replaces nsed whether it is larger or smaller than before. The bed layers are not
  // resized here.
  sed.nsed = n;
  SEDCLASS_RESIZE(m);
  for (int k = 1; k <= n; ++k) {
    sed.sedclass[k - 1].wsuser = ws[k - 1];
    sed.sedclass[k - 1].ifall = 1;
  }
}

}  // namespace

bool sed_grain_cards(Model& m, CardStream& cs, std::string_view card) {
  auto& sed = m.sed;
  if (card_is(card, {"SEDIMENT_DENSITY"})) {
    // The value is stored before it is tested, which is harmless because a failed test ends the
    // run.
    sed.rhosed = read_scalar(m, cs, "kg/m^3", "kg/m^3");
    require_positive(m, cs, card, sed.rhosed, "The sediment density");
  } else if (card_is(card, {"SEDIMENT_POROSITY"})) {
    const float p = read_real(m, cs);
    // A porosity of 1 would leave no solid material in the bed, so the upper bound is excluded.
    // Values outside 0.3 to 0.46 that pass this test are only warned about and are kept as given.
    if (!(p >= 0.0f && p < 1.0f)) sed_card_error(m, cs, card, "The porosity must be at least 0 and below 1.");
    if (p < 0.3f) {
      DIAG_PRINT_WARNING(m, "Extremely low sediment porosity specified", "  Porosity: " + list_directed(p),
                         "  Consider using a larger value", "  Note: The sediment porosity is not a calibration parameter");
    } else if (p > 0.46f) {
      DIAG_PRINT_WARNING(m, "Extremely high sediment porosity specified", "  Porosity: " + list_directed(p),
                         "  Note: The sediment porosity is not a calibration parameter");
    }
    sed.poros = p;
  } else if (card_is(card, {"SEDIMENT_COREY_SHAPE_FACTOR"})) {
    const float c = read_real(m, cs);
    if (c < 0.3f) DIAG_PRINT_WARNING(m, "Relatively small Corey shape factor specified", "  Corey Shape Factor: " + list_directed(c));
    if (c > 1.0f) DIAG_PRINT_WARNING(m, "Corey shape factor cannot be greater than 1.0", "  Setting to 1.0");
    // The stored factor lies between 0.1 and 1 whatever the warnings say: 0.05 becomes 0.1, 0.2 is
    // kept with a warning, and 1.4 becomes 1.
    sed.coreyshape0 = std::clamp(c, 0.1f, 1.0f);
  } else if (card_is(card, {"CONSTANT_GRAIN_SIZE", "SEDIMENT_GRAIN_SIZE", "TRANSPORT_GRAIN_SIZE"})) {
    single_grain(m, cs, card);
  } else if (card_is(card, {"SEDIMENT_SIZE_CLASS_NUMBER"})) {
    const int n = read_int(m, cs);
    if (n > kSedMaxClasses)
      sed_card_error(m, cs, card, "At most " + std::to_string(kSedMaxClasses) + " size classes can be used.");
    // Sets the count alone, with 0 or a negative number taken as 1; the class records are not
    // resized here. The count then acts as the minimum for the SEDIMENT_SIZE_CLASS_DIAMETERS and
    // SEDIMENT_SIZE_CLASS_FRACTIONS cards that follow.
    sed.nsed = std::max(n, 1);
  } else if (card_is(card, {"MULTIPLE_GRAIN_SIZES"})) {
    class_diameters(m, cs, card, false);
  } else if (card_is(card, {"SEDIMENT_SIZE_CLASS_DIAMETERS"})) {
    class_diameters(m, cs, card, true);
  } else if (card_is(card, {"SEDIMENT_SIZE_CLASS_LIMITS"})) {
    class_limits(m, cs, card);
  } else if (card_is(card, {"SEDIMENT_SIZE_CLASS_FRACTIONS"})) {
    class_fractions(m, cs, card);
  } else if (card_is(card, {"SEDIMENT_FALL_VELOCITY_FORMULA", "SEDIMENT_FALL_VEL_FORM", "FALL_VELOCITY_FORMULA"})) {
    fall_velocity_formula(m, cs, card);
  } else if (card_is(card, {"SEDIMENT_FALL_VELOCITY"})) {
    single_fall_velocity(m, cs, card);
  } else if (card_is(card, {"SEDIMENT_FALL_VELOCITIES"})) {
    class_fall_velocities(m, cs, card);
  } else {
    return false;
  }
  return true;
}

namespace {

void correction_factor(Model& m, CardStream& cs) {
  auto& sed = m.sed;
  // The factor is held within 0.01 and 1: 1.5 becomes 1 and 0 becomes 0.01, each with a warning.
  const float f = read_real(m, cs);
  if (f > 1.0f) {
    DIAG_PRINT_WARNING(m, "Total-load correction factor set larger than 1.0", "  Limiting to 1.0");
    sed.btkconst = 1.0f;
  } else if (f < 0.01f) {
    DIAG_PRINT_WARNING(m, "Total-load correction factor set to unrealistically ", "  small value lower than 0.01",
                       "  Limiting to 0.01");
    sed.btkconst = 0.01f;
  } else {
    sed.btkconst = f;
  }
  // Code 0 goes with the constant factor just stored. CONCENTRATION_PROFILE sets the same field to
  // 1 or 2, so the later of the two cards decides.
  sed.ibtk = 0;
}

// The profile names by their first three characters; codes 1 and 3 use the
// exponential-profile table, 2 and 4 the Rouse-profile table.
void concentration_profile(Model& m, CardStream& cs) {
  auto& sed = m.sed;
  static constexpr const char* names[] = {"EXPONENTIAL", "ROUSE", "LUND-DRUX", "VAN_RIJN"};
  const std::string w = read_word(m, cs);
  // Profile 1 is the default for a word that matches no name.
  int code = 1;
  for (int k = 1; k <= 4; ++k)
    if (same_start(w, names[k - 1], 3)) {
      code = k;
      break;
    }
  sed.iconcprofile = code;
  // This ends the use of a constant correction factor set by an earlier card. "LUND-DRUX" gives
  // code 3 and so table 1; "VAN_RIJN" gives code 4 and table 2.
  sed.ibtk = code == 1 || code == 3 ? 1 : 2;
}

// NONE, ASHIDA_MICHIUE and HAYASHI are names of the table but the card does
// not offer them: they warn and switch hiding and exposure off.
void hiding_formula(Model& m, CardStream& cs) {
  auto& sed = m.sed;
  const std::string w = read_word(m, cs);
  // The codes are those of the hiding drivers: 1 Egiazaroff, 2 Parker, 3 Wu. With code 0 the
  // hiding factor is 1 for each active cell and class. The comparison is case-sensitive, so "eg"
  // ends in the warning.
  if (same_start(w, "EG", 2)) {
    sed.ihidexpform = 1;
  } else if (same_start(w, "PA", 2)) {
    sed.ihidexpform = 2;
  } else if (same_start(w, "WU", 2)) {
    sed.ihidexpform = 3;
  } else {
    DIAG_PRINT_WARNING(m, "Invalid Sediment Hiding and Exposure Formula: ", w);
    sed.ihidexpform = 0;
  }
}

}  // namespace

bool sed_formula_cards(Model& m, CardStream& cs, std::string_view card) {
  auto& sed = m.sed;
  int ierr = 0;
  if (card_is(card, {"NET_TRANSPORT_CAPACITY", "TRANSPORT_FORMULA"})) {
    const std::string w = read_word(m, cs);
    int found = 0;
    // The position in the table becomes icapac, on which sed_capacity switches, so the order of
    // the names must stay that of its cases. Two letters are enough to tell WATANABE from WU.
    for (int k = 1; k <= static_cast<int>(kCapacityNames.size()) && found == 0; ++k)
      if (same_start(w, kCapacityNames[k - 1], 2)) found = k;
    // A word that names no formula cannot be meant: the run would go on with
    // another formula than the user's.
    if (found == 0)
      sed_card_error(m, cs, card,
                     "The transport formula '" + w +
                         "' is none of LUND-DRUX, VAN_RIJN, WATANABE, SOULSBY, WU and CSHORE (the first two letters "
                         "are enough).");
    sed.icapac = found;
  } else if (card_is(card, {"A_COEFFICIENT_WATANABE"})) {
    sed.acoefwat = read_real(m, cs);
  } else if (card_is(card, {"CSHORE_EFFB", "CSHORE_EFFICIENCY"})) {
    sed.cshoreeffb = read_real(m, cs);
  } else if (card_is(card, {"CSHORE_BLP", "CSHORE_BED_LOAD"})) {
    sed.cshoreblp = read_real(m, cs);
  } else if (card_is(card, {"CSHORE_SLP", "CSHORE_SUSP_LOAD"})) {
    sed.cshoreslp = read_real(m, cs);
  } else if (card_is(card, {"BED_LOAD_SCALE_FACTOR"})) {
    // The bed-load and suspended-load factors multiply the loads before the capacity limit is
    // applied. In the van Rijn and Soulsby drivers they also shift the suspended share: with equal
    // loads, a suspended factor of 2 moves it from 1/2 to 2/3.
    sed.scalebed = read_real(m, cs);
  } else if (card_is(card, {"SUSP_LOAD_SCALE_FACTOR"})) {
    sed.scalesus = read_real(m, cs);
  } else if (card_is(card, {"CONCENTRATION_CAPACITY_MAX", "CONCENTRATION_CAPACITY_MAX_TOTAL", "CAPACITY_MAX_TOTAL"})) {
    // Upper limit of the potential concentration, in kg/m^3. The capacity drivers apply it after
    // the scale factors, so a larger scale factor cannot lift the result above it.
    sed.capmax = read_real(m, cs);
  } else if (card_is(card, {"TOTAL_LOAD_CORR_FACTOR_CONSTANT", "TOTAL_LOAD_CORRECTION_FACTOR_CONSTANT"})) {
    correction_factor(m, cs);
  } else if (card_is(card, {"CONCENTRATION_PROFILE"})) {
    concentration_profile(m, cs);
  } else if (card_is(card, {"SCHMIDT_NUMBER"})) {
    sed.schmidt = read_real(m, cs);
    require_positive(m, cs, card, sed.schmidt, "The Schmidt number");
    // Mixing comes either from the Schmidt number or from a constant coefficient. Each of the two
    // cards sets this switch its own way, so the later one holds.
    sed.constmix = false;
  } else if (card_is(card, {"SEDIMENT_CONSTANT_MIX_COEFF", "SEDIMENT_CONSTANT_MIX_COEFFICIENT"})) {
    sed.mixcoefconst = read_real(m, cs);
    // Zero is allowed here, unlike for the Schmidt number.
    require_not_negative(m, cs, card, sed.mixcoefconst, "The mixing coefficient");
    sed.constmix = true;
  } else if (card_is(card, {"BEDLOAD_DISPERSION_PARAMETER"})) {
    sed.bedloaddisp = read_real(m, cs);
  } else if (card_is(card, {"HIDING_EXPOSURE_FORMULA", "HIDING_EXPOSURE_FORMULATION"})) {
    hiding_formula(m, cs);
  } else if (card_is(card, {"HIDING_EXPOSURE_COEFFICIENT", "HIDING_EXPOSURE_COEFF", "HIDING_EXPOSURE_COEF"})) {
    // Values outside 0 to 10 are moved to the nearer bound without a message.
    sed.hidexpcoef = std::clamp(read_real(m, cs), 0.0f, 10.0f);
  } else if (card_is(card, {"HIDING_EXPOSURE_MINIMUM", "HIDING_EXPOSURE_CORRECTION_MINIMUM", "HID_EXP_COR_MIN"})) {
    sed.hidexpmin = read_real(m, cs);
  } else if (card_is(card, {"HIDING_EXPOSURE_MAXIMUM", "HIDING_EXPOSURE_CORRECTION_MAXIMUM", "HID_EXP_COR_MAX"})) {
    // Blank units on both sides mean that the value has no dimension and no conversion is asked
    // for.
    sed.hidexpmax = read_scalar(m, cs, " ", " ");
  } else if (card_is(card, {"WAVE_INDUCED_SED_TRANS", "WAVE-INDUCED_SED_TRANS", "WAVESEDTRANS"})) {
    CARD_BOOLEAN(m, cs, sed.wavesedtrans, ierr);
  } else if (card_is(card, {"ONSHORE_SED_TRANS_SCALE_FACTOR"})) {
    // This and the transport factors below are stored as given, with no limit on sign or size.
    sed.scaleonshore = read_real(m, cs);
  } else if (card_is(card, {"OFFSHORE_SED_TRANS_SCALE_FACTOR"})) {
    sed.scaleoffshore = read_real(m, cs);
  } else if (card_is(card, {"ROLLER_SED_TRANS_SCALE_FACTOR"})) {
    sed.scaleroller = read_real(m, cs);
  } else if (card_is(card, {"UNDERTOW_SED_TRANS_SCALE_FACTOR"})) {
    sed.scaleundertow = read_real(m, cs);
  } else if (card_is(card, {"WAVE_ASYM_SED_TRANS_SCALE_FACTOR"})) {
    sed.scalewaveasym = read_real(m, cs);
  } else {
    // Tells the caller that the card is not one of this group; no field has been changed.
    return false;
  }
  return true;
}

}  // namespace zeb
