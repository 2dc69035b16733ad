// Sediment cards: adaptation of the concentration to its capacity, bed
// layers and their composition given on one line (percentile datasets
// included), hard bottom, avalanching, bed slope, and sediment inflow with the
// source and flux cell strings.  The cards that apply one setting to every
// bed layer act on the layers that exist when they are read.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "core/card_stream.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "input/card_parsers.h"
#include "sediment/sed_card_values.h"
#include "sediment/sed_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/short_number.h"
#include "utilities/text_tools.h"

namespace zeb {

using namespace sedcards;

namespace {

// The code of a whole word in a name table (codes from `first`), 0 with no match.
template <std::size_t N>
int whole_word_code(const std::string& w, const std::array<const char*, N>& names, int first = 1) {
  // With first = 1 the first name gives 1; with first = 0 it gives 0 and the k-th name gives k -
  // 1. The earliest match wins.
  for (std::size_t k = 0; k < N; ++k)
    if (same_word(w, names[k])) return static_cast<int>(k) + first;
  // The no-match value lies one below the first code: 0 by default, but -1 when codes start at 0.
  // Callers therefore test c > 0 in the first case and c >= 0 in the second.
  return first - 1;
}

// A length or a time of adaptation: the exchange with the bed divides by it.
float adaptation_scale(Model& m, CardStream& cs, std::string_view card, std::string_view defunit) {
  const float v = read_scalar(m, cs, defunit, defunit);
  require_positive(m, cs, card, v, "An adaptation length or time");
  return v;
}

// -1 selects MAX_BED_SUSP_LENGTH and -2 (below -1.9) WGHT_AVG_BED_SUSP_LENGTH;
// any other value is the constant length, at least 0.1 m.  A length of 0 or
// below that selects no method names nothing the model can use.
void total_length(Model& m, CardStream& cs, std::string_view card) {
  auto& sed = m.sed;
  const float L = read_scalar(m, cs, "m", "m");
  // The raw number is stored first, so under methods 5 and 6 Ltot keeps the negative selector;
  // only iadapttot tells whether Ltot is a length.
  sed.Ltot = L;
  // The window of 0.1 around -1 absorbs rounding: -1.05 still selects method 5. Values between
  // this window and -1.9, such as -1.5, fall through to the error branch.
  if (std::fabs(L + 1.0f) < 0.1f) {
    sed.iadapttot = 5;
  } else if (L < -1.9f) {
    sed.iadapttot = 6;
  } else if (!(L > 0.0f)) {
    // The test is a negated "larger than", so NaN ends up here together with 0 and the negative
    // values that select no method.
    sed_card_error(m, cs, card, "The adaptation length must be larger than 0 (or -1 or -2, which select a method).");
  } else if (L < 0.1f) {
    DIAG_PRINT_WARNING(m, "Adaptation length raised to 0.1 m", sed_card_where(cs));
    sed.iadapttot = 1;
    // A length of 0.03 m becomes 0.1 m here, replacing the raw value stored above.
    sed.Ltot = 0.1f;
  } else {
    sed.iadapttot = 1;
  }
}

// A negative length selects DEPTH_DEPENDANT with its absolute value as the
// factor; 0 is no length.
void bed_length(Model& m, CardStream& cs, std::string_view card) {
  auto& sed = m.sed;
  const float L = read_scalar(m, cs, "m", "m");
  if (L == 0.0f || !std::isfinite(L))
    sed_card_error(m, cs, card, "The adaptation length must not be 0 (a negative value is a depth factor).");
  sed.Lbed = L;
  // The result depends on card order: once method 5 is in force, from an earlier method, depth
  // factor or negative length card, a positive length is also read as a factor. An input of -2.5
  // gives Lbed = fdepthbed = 2.5; an input of -0.05 gives Lbed = 0.05 but a factor raised to 0.1.
  if (L < 0.0f || sed.iadaptbed == 5) {
    sed.Lbed = std::fabs(L);
    sed.iadaptbed = 5;
    sed.fdepthbed = std::max(std::fabs(L), 0.1f);
  } else {
    sed.iadaptbed = 1;
  }
}

}  // namespace

// Returns false, with nothing read from the stream, when the card is not one of this group, and
// true once a card has been matched, even if its word named no known method. Method cards and
// value cards write separate fields, and some value cards also switch the method, so a later card
// can override the choice of an earlier one.
bool sed_adaptation_cards(Model& m, CardStream& cs, std::string_view card) {
  auto& sed = m.sed;
  if (card_is(card, {"ADAPTATION_METHOD_TOTAL"})) {
    const int c = whole_word_code(read_word(m, cs), kAdaptTotNames);
    // An unknown word gives 0 and leaves the method set before.
    if (c > 0) sed.iadapttot = c;
  } else if (card_is(card, {"ADAPTATION_LENGTH_TOTAL"})) {
    total_length(m, cs, card);
  } else if (card_is(card, {"ADAPTATION_TIME_TOTAL"})) {
    sed.Ttot = adaptation_scale(m, cs, card, "s");
    // Giving a total-load time also selects the method that uses it, so no separate method card is
    // needed.
    sed.iadapttot = 2;
  } else if (card_is(card, {"ADAPTATION_EROS_LENGTH_TOTAL", "ADAPTATION_LENGTH_TOTAL_EROSION"})) {
    sed.Ltoteros = adaptation_scale(m, cs, card, "m");
  } else if (card_is(card, {"ADAPTATION_DEPO_LENGTH_TOTAL", "ADAPTATION_DEPOS_LENGTH_TOTAL",
                            "ADAPTATION_DEPOSITION_LENGTH_TOTAL", "ADAPTATION_LENGTH_TOTAL_DEPOSITION"})) {
    sed.Ltotdepo = adaptation_scale(m, cs, card, "m");
  } else if (card_is(card, {"ADAPTATION_LENGTH_DATASET"})) {
    std::string f, p;
    read_two_words(m, cs, f, p);
    sed.adaptlenfile = locate_file(m, cs, f);
    sed.adaptlenpath = p;
  } else if (card_is(card, {"ADAPTATION_METHOD_SUSPENDED"})) {
    const int c = whole_word_code(read_word(m, cs), kAdaptSusNames);
    if (c > 0) sed.iadaptsus = c;
  } else if (card_is(card, {"ADAPTATION_COEFF_SUSPENDED", "ADAPTATION_COEFF_METHOD_SUSP"})) {
    const int c = read_int(m, cs);
    // The card's numbers run opposite to the internal codes: 1 becomes 6 and 2 becomes 5. Any
    // other number leaves the method unchanged.
    if (c == 1) sed.iadaptsus = 6;
    else if (c == 2) sed.iadaptsus = 5;
  } else if (card_is(card, {"ADAPTATION_LENGTH_SUSPENDED"})) {
    // Only the value is stored here, as for the suspended time below; iadaptsus must be set by one
    // of the two method cards above.
    sed.Lsus = adaptation_scale(m, cs, card, "m");
  } else if (card_is(card, {"ADAPTATION_TIME_SUSPENDED"})) {
    sed.Tsus = adaptation_scale(m, cs, card, "s");
  } else if (card_is(card, {"ADAPTATION_COEFFICIENT_SUSPENDED"})) {
    // Unlike the lengths and times, a coefficient of 0 is allowed, and a negative input is raised
    // to 0 without a message.
    sed.alphasus = std::max(read_real(m, cs), 0.0f);
  } else if (card_is(card, {"ADAPTATION_EROS_LENGTH_SUSPENDED"})) {
    sed.Lsuseros = adaptation_scale(m, cs, card, "m");
  } else if (card_is(card, {"ADAPTATION_DEPO_LENGTH_SUSPENDED", "ADAPTATION_DEPOS_LENGTH_SUSPENDED"})) {
    sed.Lsusdepo = adaptation_scale(m, cs, card, "m");
  } else if (card_is(card, {"ADAPTATION_METHOD_BED"})) {
    const int c = whole_word_code(read_word(m, cs), kAdaptBedNames);
    if (c > 0) sed.iadaptbed = c;
  } else if (card_is(card, {"ADAPTATION_LENGTH_BED"})) {
    bed_length(m, cs, card);
  } else if (card_is(card, {"ADAPTATION_TIME_BED"})) {
    // The bed time does not change iadaptbed, whereas the bed length and depth factor cards do.
    sed.Tbed = adaptation_scale(m, cs, card, "s");
  } else if (card_is(card, {"ADAPTATION_DEPTH_FACTOR_BED"})) {
    // The sign is dropped and the factor kept at 0.1 or more, the same rule as in bed_length.
    // Setting method 5 next means that a later bed length card is taken as a factor too.
    sed.fdepthbed = std::max(std::fabs(read_real(m, cs)), 0.1f);
    sed.iadaptbed = 5;
  } else if (card_is(card, {"ADAPTATION_EROS_LENGTH_BED"})) {
    sed.Lbederos = adaptation_scale(m, cs, card, "m");
  } else if (card_is(card, {"ADAPTATION_DEPO_LENGTH_BED"})) {
    sed.Lbeddepo = adaptation_scale(m, cs, card, "m");
  } else {
    return false;
  }
  return true;
}

namespace {

// BED_LAYERS_THICKNESS: layer j takes the j-th thickness; the layers below
// the last one given take its thickness as a constant.
void layer_thicknesses(Model& m, CardStream& cs, std::string_view card) {
  auto& sed = m.sed;
  const int n = read_count(m, cs, card, 1, kSedMaxLayers);
  const std::vector<float> t = read_list(m, cs, card, n);
  sed.nbedlayin = n;
  // The layer count can grow but not shrink: a list of 3 thicknesses with nlay = 5 keeps 5 layers.
  // It is raised before the resize because the loops below write up to bedlay[nlay - 1].
  sed.nlay = std::max(sed.nlay, n);
  BEDLAY_RESIZE(m);
  for (int j = 1; j <= n; ++j) sed.bedlay[j - 1].thick = t[j - 1];
  // With 5 layers and the list 0.1, 0.2, 0.5, layers 4 and 5 both get 0.5 and ithick 1. The layers
  // that were listed keep the ithick they had.
  for (int j = n + 1; j <= sed.nlay; ++j) {
    sed.bedlay[j - 1].thick = sed.bedlay[n - 1].thick;
    sed.bedlay[j - 1].ithick = 1;
  }
}

}  // namespace

// Cards that set a property of the layers call BEDLAY_RESIZE before looping over sed.bedlay, so
// that the loop covers the current layer count. A return of false means the card is not one of
// this group and nothing was read.
bool sed_layer_cards(Model& m, CardStream& cs, std::string_view card) {
  auto& sed = m.sed;
  if (card_is(card, {"BED_COMPOSITION_INPUT"})) {
    const std::string w = read_word(m, cs);
    BEDLAY_RESIZE(m);
    // Only the first three characters count, and the names are indexed from 1 so that k is itself
    // the method code. The match goes to layer 1 and is then copied to the rest; with no match,
    // all layers take the method layer 1 already had.
    for (int k = 1; k <= 6; ++k)
      if (same_start(w, kCompNames[k], 3)) {
        sed.bedlay[0].icomp = k;
        break;
      }
    for (auto& l : sed.bedlay) {
      l.icomp = sed.bedlay[0].icomp;
      l.defined = true;
    }
    sed.singlesize = false;
  } else if (card_is(card, {"BED_FRACTIONAL_COMPOSITION_DATASET"})) {
    std::string f, p;
    read_two_words(m, cs, f, p);
    f = locate_file(m, cs, f);
    BEDLAY_RESIZE(m);
    for (auto& l : sed.bedlay) {
      l.fracfile = f;
      l.fracpath = p;
      // Naming the dataset selects the composition method that reads it, so no
      // BED_COMPOSITION_INPUT card is needed; such a card read later replaces the method.
      l.icomp = 5;
      l.defined = true;
    }
    sed.singlesize = false;
  } else if (card_is(card, {"SEDIMENT_STANDARD_DEVIATION"})) {
    // The value is forced into 1.1 to 10 without a message: 0.8 becomes 1.1 and 25 becomes 10.
    const float s = std::clamp(read_scalar(m, cs, "mm", "mm"), 1.1f, 10.0f);
    BEDLAY_RESIZE(m);
    for (auto& l : sed.bedlay) {
      l.sigma = s;
      l.icomp = 1;
      l.defined = true;
    }
  } else if (card_is(card, {"BED_LAYER_THICKNESS_INPUT"})) {
    // Codes start at 0 here, so 0 is a real method and -1 means an unknown word, which leaves the
    // layers as they are.
    const int c = whole_word_code(read_word(m, cs), kThickNames, 0);
    if (c >= 0)
      for (auto& l : sed.bedlay) l.ithick = c;
    sed.singlesize = false;
  } else if (card_is(card, {"BED_LAYER_THICKNESS_DATASET"})) {
    std::string f, p;
    read_two_words(m, cs, f, p);
    f = locate_file(m, cs, f);
    BEDLAY_RESIZE(m);
    for (auto& l : sed.bedlay) {
      l.thickfile = f;
      l.thickpath = p;
      l.ithick = 3;
    }
    sed.singlesize = false;
  } else if (card_is(card, {"BED_LAYERS_MAX_NUMBER", "BED_LAYER_MAX_NUMBER"})) {
    const int n = read_int(m, cs);
    if (n < 0 || n > kSedMaxLayers)
      sed_card_error(m, cs, card, "The number of bed layers must be 0 to " + std::to_string(kSedMaxLayers) + ".");
    sed.nlay = n;
    BEDLAY_RESIZE(m);
  } else if (card_is(card, {"BED_LAYERS_NUMBER", "NUMBER_BED_LAYERS"})) {
    const int n = read_int(m, cs);
    // The limit is one lower than for the maximum number card. Only nbedlayin is set; nlay and the
    // layer array stay as they are.
    if (n < 0 || n >= kSedMaxLayers)
      sed_card_error(m, cs, card, "The number of bed layers must be 0 to " + std::to_string(kSedMaxLayers - 1) + ".");
    sed.nbedlayin = n;
  } else if (card_is(card, {"BED_LAYERS_CONSTANT_THICKNESS", "BED_LAYER_CONSTANT_THICKNESS",
                            "BED_LAYERS_THICKNESS_CONSTANT", "BED_LAYER_THICKNESS_CONSTANT"})) {
    // Read as a plain number, without the unit handling that the other single-thickness cards get
    // from read_scalar.
    const float t = read_real(m, cs);
    BEDLAY_RESIZE(m);
    for (auto& l : sed.bedlay) {
      l.thick = t;
      l.ithick = 1;
    }
  } else if (card_is(card, {"BED_LAYERS_THICKNESS", "BED_LAYER_THICKNESSES", "BED_LAYER_THICKNESS",
                            "BED_LAYER_THICKNESS_LIST"})) {
    layer_thicknesses(m, cs, card);
  } else if (card_is(card, {"MIXING_LAYER_FORMULATION", "ACTIVE_LAYER_FORMULATION"})) {
    // Any word that does not start with CON switches the constant mixing layer off.
    sed.mixconst = same_start(read_word(m, cs), "CON", 3);
  } else if (card_is(card, {"MIXING_LAYER_CONSTANT_THICKNESS", "MIXING_LAYER_THICKNESS",
                            "MIXING_LAYER_THICKNESS_CONSTANT", "ACTIVE_LAYER_CONSTANT_THICKNESS",
                            "ACTIVE_LAYER_THICKNESS_CONSTANT"})) {
    sed.dmconst = read_scalar(m, cs, "m", "m");
    // A given thickness implies the constant formulation; a formulation card read later can still
    // undo this.
    sed.mixconst = true;
  } else if (card_is(card, {"BED_LAYERS_MIN_THICKNESS", "BED_LAYER_MIN_THICKNESS", "INACTIVE_LAYER_MIN_THICKNESS"})) {
    sed.dbmin = read_scalar(m, cs, "m", "m");
  } else if (card_is(card, {"ACTIVE_LAYER_MIN_THICKNESS"})) {
    sed.dmmin = read_scalar(m, cs, "m", "m");
  } else if (card_is(card, {"BED_LAYERS_MAX_THICKNESS", "BED_LAYER_MAX_THICKNESS"})) {
    sed.dbmax = read_scalar(m, cs, "m", "m");
  } else if (card_is(card, {"CUSTOM_DATASET"})) {
    sed_percentile_card(m, cs, card);
  } else {
    return false;
  }
  return true;
}

// Matches names such as D50_DATASET, which has exactly 11 characters. The length test must come
// first, since substr throws when its start lies past the end. The leading characters are not
// checked here; sed_percentile_card rejects those that name no known percentile.
bool sed_is_percentile_card(std::string_view card) { return card.size() >= 11 && card.substr(3, 8) == "_DATASET"; }

namespace {

// A percentile of two digits, 0 when the text is not two digits.
int two_digit_percentile(std::string_view t) {
  // The cast matters because isdigit is undefined for a negative char, which a non-ASCII character
  // can be.
  if (t.size() != 2 || !std::isdigit(static_cast<unsigned char>(t[0])) ||
      !std::isdigit(static_cast<unsigned char>(t[1])))
    return 0;
  return (t[0] - '0') * 10 + (t[1] - '0');
}

}  // namespace

// CUSTOM_DATASET takes its percentile from the last two characters of the
// dataset path, Dpp_DATASET from the card name; either gives every bed layer
// the dataset of that percentile.  The layers' composition methods stay.
void sed_percentile_card(Model& m, CardStream& cs, std::string_view card) {
  auto& sed = m.sed;
  const bool custom = card_is(card, {"CUSTOM_DATASET"});
  int p = 0;
  if (!custom) {
    // For D84_DATASET this takes "84". The card name is checked before the dataset is read, while
    // a custom card must read its path first to learn the percentile.
    p = two_digit_percentile(card.substr(1, 2));
    if (sed_percentile_slot(m, p) == 0)
      sed_card_error(m, cs, card, "Characters 2 and 3 of the card name must be one of the percentiles "
                                  "05 10 16 20 30 35 40 50 65 75 84 90 95.");
  }
  std::string file, path;
  CARD_DATASET(m, cs, "", m.run.flowpath, file, path, 1);
  if (custom) {
    const std::string_view t = rtrim(path);
    // The length is tested because size() - 2 would wrap around for a shorter path. A path ending
    // in "D90" followed by blanks gives 90, as rtrim has removed the blanks.
    p = t.size() >= 2 ? two_digit_percentile(t.substr(t.size() - 2)) : 0;
    if (sed_percentile_slot(m, p) == 0)
      sed_card_error(m, cs, card, "The dataset path must end in one of the percentiles "
                                  "05 10 16 20 30 35 40 50 65 75 84 90 95.");
  } else if (p == 50) {
    sed.vard50 = true;
  }
  // Slots count from 1, with 0 meaning no such percentile, hence the k - 1 in the loop below.
  const int k = sed_percentile_slot(m, p);
  // At least one layer must exist, or the loop would have nowhere to store the dataset.
  sed.nlay = std::max(sed.nlay, 1);
  BEDLAY_RESIZE(m);
  for (auto& l : sed.bedlay) {
    l.dper[k - 1].file = file;
    l.dper[k - 1].path = path;
    l.dper[k - 1].isset = true;
  }
}

// Handles one card and returns false, with nothing read, if it is not one of this group. Several
// cards write the same switch, so the last one read decides: USE_AVALANCHING and the repose angle
// both set useaval, and the inflow cards share sedinflowfac.
bool sed_bed_process_cards(Model& m, CardStream& cs, std::string_view card) {
  auto& sed = m.sed;
  int ierr = 0;
  if (card_is(card, {"HARDBOTTOM_DATASET"})) {
    CARD_DATASET(m, cs, "", m.run.flowpath, sed.hardbottomfile, sed.hardbottompath, 1);
    // A path that begins with NONE, in capitals, switches the hard bottom off; any other path
    // switches it on.
    sed.hardbottom = sed.hardbottompath.substr(0, 4) != "NONE";
  } else if (card_is(card, {"USE_AVALANCHING"})) {
    CARD_BOOLEAN(m, cs, sed.useaval, ierr);
  } else if (card_is(card, {"REPOSE_ANGLE", "AVALANCHE_CRITICAL_BEDSLOPE"})) {
    // The critical slope is tan(a): an angle of 0 or below, or above 90
    // degrees, has no slope to relax toward (90 switches avalanching off).
    const float a = read_scalar(m, cs, "deg", "deg");
    // Written as a negated range so that NaN is rejected as well.
    if (!(a > 0.0f && a <= 90.0f))
      sed_card_error(m, cs, card, "The repose angle must be above 0 and at most 90 degrees (90 switches avalanching "
                                  "off); it is " + short_number(a) + " deg.");
    sed.reposeangle = a;
    // The small tolerance lets an angle that rounding left just under 90 still count as 90. So 90
    // switches avalanching off and 32 switches it on, while 3 is stored with a warning and leaves
    // useaval as it was.
    if (a + 1.0e-5f >= 90.0f) {
      sed.useaval = false;
    } else if (a > 5.0f) {
      sed.useaval = true;
    } else {
      DIAG_PRINT_WARNING(m, "Small input avalanching bed-slope angle:", "Repose angle: " + list_directed(a));
    }
  } else if (card_is(card, {"AVALANCHE_MAXIMUM_ITERATIONS", "AVALANCHE_MAX_ITERATIONS", "AVALANCHING_MAX_ITERATIONS"})) {
    sed.navalmax = read_int(m, cs);
  } else if (card_is(card, {"AVALANCHE_RELAX", "AVALANCHE_RELAX_COEF", "AVALANCHE_RELAX_COEFFICIENT",
                            "AVALANCHE_RELAXATION_COEFFICIENT"})) {
    sed.avalrelax = read_real(m, cs);
  } else if (card_is(card, {"SLOPE_COEFFICIENT", "BEDSLOPE_COEFFICIENT", "BEDSLOPE_DIFFUSION_COEF",
                            "BEDSLOPE_DIFFUSION_COEFFICIENT"})) {
    sed.bedslopecoef = read_real(m, cs);
    // A coefficient below 0.0001, negative ones included, turns the bed slope term off; a larger
    // one does not turn it back on.
    if (sed.bedslopecoef < 1.0e-4f) sed.calcbedslope = false;
  } else if (card_is(card, {"BEDSLOPE_TRANSPORT_FORMULATION", "BEDSLOPE_CAPACITY_FORMULATION"})) {
    const std::string w = read_word(m, cs);
    // Matching is by the first two or three letters, and an unknown word keeps the formulation set
    // before.
    if (same_start(w, "DEY", 3)) sed.ibedslope = 1;
    else if (same_start(w, "BA", 2)) sed.ibedslope = 2;
    else if (same_start(w, "WU", 2)) sed.ibedslope = 3;
  } else if (card_is(card, {"BEDSLOPE_BEDLOAD_COEFFICIENT"})) {
    sed.slopecoefbed = std::clamp(read_real(m, cs), 0.0f, 4.0f);
  } else if (card_is(card, {"BEDSLOPE_SUSPENDED_COEFFICIENT"})) {
    // The ceiling is far lower than for bed load: 0.1 becomes 0.06 here but would pass unchanged
    // above.
    sed.slopecoefsus = std::clamp(read_real(m, cs), 0.0f, 0.06f);
  } else if (card_is(card, {"SEDIMENT_INFLOW_BC"})) {
    const std::string w = read_word(m, cs);
    if (same_word(w, "CLEAR_WATER")) {
      // Clear water is the capacity mode with a loading factor of 0. CAPACITY sets the same mode
      // but not the factor, so after CLEAR_WATER the 0 holds until a loading factor card replaces
      // it.
      sed.isedinflow = 1;
      sed.sedinflowfac = 0.0f;
    } else if (same_word(w, "INFLOW_RATE")) {
      sed.isedinflow = 2;
    } else if (same_word(w, "CAPACITY")) {
      sed.isedinflow = 1;
    }
  } else if (card_is(card, {"SEDIMENT_INFLOW_TRANSPORT_RATE"})) {
    // Only the rate is stored; the mode that goes with it comes from INFLOW_RATE on the
    // SEDIMENT_INFLOW_BC card.
    sed.sedinflowrate = read_real(m, cs);
  } else if (card_is(card, {"SEDIMENT_INFLOW_LOADING_FACTOR"})) {
    sed.sedinflowfac = read_real(m, cs);
    if (sed.sedinflowfac < 0.0f)
      sed_card_error(m, cs, card, "The loading factor scales the inflowing load and cannot be negative.");
  } else if (card_is(card, {"SEDIMENT_SOURCE_CELLSTRING"})) {
    // Each cell string keeps the file of its own card.
    SED_CELLSTRING s;
    read_two_words(m, cs, s.file, s.path);
    // This single name holds the file of the latest card only; the list keeps one entry per card,
    // and the count is taken from the list so that the two agree.
    sed.sedsrcfile = s.file;
    sed.sedsrcstr.push_back(s);
    sed.nsedsrcstr = static_cast<int>(sed.sedsrcstr.size());
  } else if (card_is(card, {"SEDIMENT_FLUX_CELLSTRING"})) {
    SED_CELLSTRING s;
    read_two_words(m, cs, s.file, s.path);
    // Same scheme as for the sources: a repeated card adds a string rather than replacing the
    // previous one.
    sed.sedfluxfile = s.file;
    sed.sedfluxstr.push_back(s);
    sed.nsedfluxstr = static_cast<int>(sed.sedfluxstr.size());
  } else {
    return false;
  }
  return true;
}

}  // namespace zeb
