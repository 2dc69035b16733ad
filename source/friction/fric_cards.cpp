// Friction defaults and cards: the bottom roughness method and its input
// (constant or dataset), wall and bed-slope friction, the wave-current stress
// model and the bedform roughness options.  The last input or method card in
// the card file decides the method; a method card changes the method only.
#include <string>

#include "core/card_stream.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "input/card_parsers.h"
#include "main/subsystems.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

// Puts the friction settings in the state FRIC_CARDS starts from, so it has to run before any card
// is read: each branch there changes only its own fields, and a word that is passed over leaves
// whatever stands here. Without a roughness card the method stays 0 (DYNAMIC). fricval is not
// reset; fricconst = false marks it as not being the input.
void FRIC_DEFAULT(Model& m) {
  auto& fric = m.fric;
  fric.ifric = 0;
  fric.fricconst = false;
  fric.fricfile.clear();
  fric.fricpath.clear();
  fric.wallfric = true;
  fric.wallfac = 1.0f;
  fric.bedslopefric = false;
  fric.bblstream = false;
  fric.iwavcur = 1;
  fric.cfwave = 0.65f;
  fric.iripple = 1;
  fric.iwaveripple = 1;
  fric.icurripple = 1;
  fric.itransrough = 1;
  // FRIC_ROUGHNESS multiplies each roughness height by its factor, so 1 leaves the predicted
  // height as it is and 0 takes that contribution out of the total.
  fric.ripplefac = 1.0f;
  fric.megaripfac = 1.0f;
  fric.dunefac = 1.0f;
  fric.grainfac = 1.0f;
  fric.transfac = 1.0f;
  // 180000 s is 50 hours. FRIC_ROUGH_EVAL hands it on as tadj, where a value above 0 lowers the
  // height that the Soulsby-Whitehouse ripples tend to.
  fric.riptime = 180000.0f;
}

namespace {

// "  File: <card file>, line <n>" of the card just read.
std::string where(const CardStream& cs) {
  return "  File: " + cs.path() + ", line " + std::to_string(cs.line_number());
}

// The card's line as written.
std::string card_text(CardStream& cs) {
  // The value has already been taken from the line, so the stream steps back and reads the line
  // again whole. This also leaves it behind the card, ready for the next one.
  cs.backspace();
  std::string line;
  cs.read_line(line);
  return "  Card: " + std::string(trim(line));
}

std::string read_word(Model& m, CardStream& cs) { return card_value<std::string>(m, cs); }

float read_real(Model& m, CardStream& cs) { return card_value<float>(m, cs); }

// A value that cannot describe a bottom: stops the run naming the card.
// A word these cards do not know leaves the setting as it was; the card
// still counts as read, and the user is told which word was passed over.
void ignored_word(Model& m, CardStream& cs, const std::string& what, const std::string& rule) {
  // Taken before the call because card_text moves the stream and C++ does not fix the order in
  // which arguments are evaluated; the line number must be that of the card just read.
  const std::string file_line = where(cs);
  DIAG_PRINT_WARNING(m, what, card_text(cs), file_line, "  The setting keeps its value.", rule);
}

// The callers store or use the value right after their check, relying on control not coming back
// from here. The attribute promises this, so DIAG_PRINT_ERROR must end the run or throw; a return
// would be undefined behaviour.
[[noreturn]] void bad_value(Model& m, CardStream& cs, const std::string& what, const std::string& rule) {
  const std::string file_line = where(cs);
  DIAG_PRINT_ERROR(m, what, card_text(cs), file_line, rule);
}

float read_nonnegative(Model& m, CardStream& cs, const std::string& what) {
  const float v = read_real(m, cs);
  // Written as a negated comparison so that a NaN, which fails every comparison, is refused along
  // with negative numbers. Zero is accepted.
  if (!(v >= 0.0f)) bad_value(m, cs, "Invalid " + what + ": " + list_directed(v), "  The value must not be negative.");
  return v;
}

// Sets value, method and flag together so that they describe the same input. The value is in the
// unit of its method and must have been checked by the caller. File and path of an earlier dataset
// card remain, but fricconst = true overrules them.
void constant_input(Model& m, int method, float value) {
  auto& fric = m.fric;
  fric.fricval = value;
  fric.ifric = method;
  fric.fricconst = true;
}

// Counterpart of constant_input: the flag goes back to false, so a dataset card after a constant
// card wins, while the old fricval merely stays in its field.
void dataset_input(Model& m, CardStream& cs, int method) {
  auto& fric = m.fric;
  CARD_DATASET(m, cs, m.geo.grdfile, m.run.flowpath, fric.fricfile, fric.fricpath, 1);
  fric.ifric = method;
  fric.fricconst = false;
}

}  // namespace

// Tries the card against each group of accepted spellings and handles the first match. A matched
// card returns true, even if its word was passed over; an invalid value ends in bad_value instead
// of returning.
bool FRIC_CARDS(Model& m, CardStream& cs, std::string_view card) {
  auto& fric = m.fric;
  int ierr = 0;

  if (card_is(card, {"USE_WALL_FRICTION_TERMS", "USE_WALL_FRICTION"})) {
    CARD_BOOLEAN(m, cs, fric.wallfric, ierr);
    // The explicit step has no wall friction (its summary shows it off).
    if (fric.wallfric)
      card_unused_by_explicit(m, cs, std::string(card) + " ON",
                              "its momentum step has no wall friction (the walls take no shear stress).");
  } else if (card_is(card, {"WALL_FRICTION_FACTOR"})) {
    fric.wallfac = read_nonnegative(m, cs, "wall friction factor");
  } else if (card_is(card, {"BOTTOM_ROUGHNESS_METHOD"})) {
    const std::string w = read_word(m, cs);
    // Only ifric changes. After MANNINGS_N_CONSTANT 0.025, the word COEFFICIENT leaves fricval =
    // 0.025 and fricconst = true, and the number now counts as a drag coefficient.
    if (w == "DYNAMIC" || w == "AUTOMATIC") fric.ifric = 0;
    else if (w == "COEFFICIENT" || w == "FRICTION_COEFFICIENT") fric.ifric = 1;
    else if (w == "MANNINGS") fric.ifric = 2;
    else if (w == "ROUGHNESS" || w == "ROUGHNESS_HEIGHT" || w == "HEIGHT") fric.ifric = 3;
    else if (w == "LINEAR_FRICTION_COEFFICIENT") fric.ifric = 4;
    else
      bad_value(m, cs, "Invalid bottom roughness method", "  Use DYNAMIC, COEFFICIENT, MANNINGS, ROUGHNESS_HEIGHT"
                                                          " or LINEAR_FRICTION_COEFFICIENT.");
  } else if (card_is(card, {"RIPPLE_METHOD"})) {
    const std::string w = read_word(m, cs);
    // The number selects the case in FRIC_ROUGHNESS, so the two must be changed together.
    if (w == "SOULSBY") fric.iripple = 1;
    else if (w == "RAUDKIVI") fric.iripple = 2;
    else if (w == "VAN_RIJN") fric.iripple = 3;
    else if (w == "SOULSBY_WHITEHOUSE" || w == "SOULSBY-WHITEHOUSE") fric.iripple = 4;
    else
      bad_value(m, cs, "Invalid wave ripple method", "  Use SOULSBY, RAUDKIVI, VAN_RIJN or SOULSBY_WHITEHOUSE.");
  } else if (card_is(card, {"TRANSPORT_ROUGHNESS_METHOD"})) {
    // Read into the ripple selector: SOULSBY as 1, the other predictors as 2.
    const std::string w = read_word(m, cs);
    if (w == "SOULSBY") fric.iripple = 1;
    else if (w == "RAUDKIVI" || w == "SOULSBY_WHITEHOUSE" || w == "SOULSBY-WHITEHOUSE") fric.iripple = 2;
    else bad_value(m, cs, "Invalid wave ripple method", "  Use SOULSBY, RAUDKIVI or SOULSBY_WHITEHOUSE.");
  } else if (card_is(card, {"RIPPLE_ROUGHNESS_SCALE_FACTOR", "RIPPLE_ROUGHNESS_SCALING_FACTOR",
                            "RIPPLE_ROUGH_SCALE_FACTOR"})) {
    fric.ripplefac = read_nonnegative(m, cs, "ripple roughness scale factor");
  } else if (card_is(card, {"DUNE_ROUGHNESS_SCALE_FACTOR", "DUEN_ROUGHNESS_SCALING_FACTOR",
                            "DUNE_ROUGH_SCALE_FACTOR"})) {
    fric.dunefac = read_nonnegative(m, cs, "dune roughness scale factor");
  } else if (card_is(card, {"GRAIN_ROUGHNESS_SCALE_FACTOR", "GRAIN_ROUGHNESS_SCALING_FACTOR",
                            "GRAIN_ROUGH_SCALE_FACTOR"})) {
    fric.grainfac = read_nonnegative(m, cs, "grain roughness scale factor");
  } else if (card_is(card, {"TRANSPORT_ROUGHNESS_SCALE_FACTOR", "TRANSPORT_ROUGHNESS_SCALING_FACTOR"})) {
    fric.transfac = read_nonnegative(m, cs, "transport roughness scale factor");
  } else if (card_is(card, {"MANNINGS_N_DATASET", "MANNING_N_DATASET", "MANNINGS_DATASET", "MANNNING_DATASET"})) {
    dataset_input(m, cs, 2);
  } else if (card_is(card, {"MANNINGS_N_CONSTANT", "MANNINGS_N_VALUE"})) {
    constant_input(m, 2, read_nonnegative(m, cs, "Manning coefficient"));
  } else if (card_is(card, {"BOTTOM_FRICTION_COEF_DATASET", "BOTTOM_FRICTION_DATASET",
                            "FRICTION_COEFFICIENT_DATASET"})) {
    dataset_input(m, cs, 1);
  } else if (card_is(card, {"BOTTOM_FRICTION_COEF_CONSTANT", "BOTTOM_FRICTION_CONSTANT",
                            "FRICTION_COEFFICIENT_CONSTANT", "BOTTOM_FRICTION_COEF_VALUE", "BOTTOM_FRICTION_VALUE",
                            "FRICTION_COEFFICIENT_VALUE"})) {
    constant_input(m, 1, read_nonnegative(m, cs, "bottom friction coefficient"));
  } else if (card_is(card, {"LINEAR_BOTTOM_FRICTION_COEF_CONSTANT", "LINEAR_FRICTION_COEF_CONSTANT"})) {
    // Method 4 takes its value from a constant only; no dataset card selects it.
    constant_input(m, 4, read_nonnegative(m, cs, "linear friction coefficient"));
  } else if (card_is(card, {"ROUGHNESS_HEIGHT_DATASET", "ROUGHNESS_DATASET"})) {
    dataset_input(m, cs, 3);
  } else if (card_is(card, {"ROUGHNESS_HEIGHT_CONSTANT", "ROUGHNESS_CONSTANT", "ROUGHNESS_HEIGHT_VALUE",
                            "ROUGHNESS_VALUE"})) {
    float v = 0.0f;
    CARD_SCALAR(m, cs, "m", "m", v, ierr);
    // CARD_SCALAR replaces read_real here, so the test of read_nonnegative is repeated, NaN
    // included.
    if (!(v >= 0.0f))
      bad_value(m, cs, "Invalid roughness height: " + list_directed(v), "  The value must not be negative.");
    // Stored as the height ks, not as the roughness length z0 = ks / 30: an input of 0.03 m stays
    // 0.03 in fricval and corresponds to z0 = 0.001 m.
    constant_input(m, 3, v);
  } else if (card_is(card, {"BED_FRICTION_COEF"})) {
    int method = 0;
    card_read_required(m, cs, method);
    // The limits are those of the ifric numbering; a new method needs a wider range here and a new
    // word above.
    if (method < 0 || method > 4)
      bad_value(m, cs, "Invalid bottom roughness method: " + std::to_string(method),
                "  Use 0 (dynamic), 1 (drag coefficient), 2 (Manning), 3 (roughness height) or 4 (linear).");
    fric.ifric = method;
  } else if (card_is(card, {"BOTTOM_FRICTION_INPUT"})) {
    const std::string w = read_word(m, cs);
    // Compares text, as w is a std::string. Entry 0, DYNAMIC, is not tried, so that word is passed
    // over with a warning and the method stays.
    if (w == kFricRoughNames[1]) fric.ifric = 1;
    else if (w == kFricRoughNames[2]) fric.ifric = 2;
    else if (w == kFricRoughNames[3]) fric.ifric = 3;
    else ignored_word(m, cs, "Unknown bottom friction input: " + w, "  Use DRAG_COEF, MANNING_COEF or ROUGHNESS_HEIGHT.");
  } else if (card_is(card, {"FLOW_BBL_STREAMING"})) {
    CARD_BOOLEAN(m, cs, fric.bblstream, ierr);
  } else if (card_is(card, {"WAVE_BOTTOM_FRICTION_COEFFICIENT", "WAVE_BOTTOM_FRICTION_COEF"})) {
    fric.cfwave = read_nonnegative(m, cs, "wave bottom friction coefficient");
  } else if (card_is(card, {"WAVE-CURRENT_MEAN_STRESS", "WAVE_CURRENT_MEAN_STRESS"})) {
    const std::string w = read_word(m, cs);
    // Models are numbered from 1, which leaves 0 free to mean no match. HT91, for example, gives
    // 4, and iwavcur is written only after a match.
    int found = 0;
    for (int k = 1; k <= 7; ++k)
      if (w == kFricWcNames[k]) found = k;
    if (found == 0)
      ignored_word(m, cs, "Unknown wave-current mean stress model: " + w,
                   "  Use QUAD, DATA2, DATA13, HT91, F84, DSK88 or GM79 (upper case).");
    else
      fric.iwavcur = found;
  } else if (card_is(card, {"BED_SLOPE_FRICTION_FACTOR", "BEDSLOPE_FRICTION_FACTOR"})) {
    CARD_BOOLEAN(m, cs, fric.bedslopefric, ierr);
  } else {
    // Nothing has been read from the stream on this path, so the caller can still offer the card
    // elsewhere.
    return false;
  }
  return true;
}

}  // namespace zeb
