/*
 * Checks one wave option at a time, identified by its position k in the option list, and decides
 * whether its value passes silently, draws a warning or stops the run. wave_check_option fetches
 * the value and compares it with the rule for k. For an integer value outside the named ones it
 * asks defined_effect what the model does with it: a described effect becomes a warning, an empty
 * answer a stop. The name, value and rule tables are all indexed by k, so an option added or moved
 * must change in each of them and in the literal indices of the tests. No option value is altered
 * here.
 */
#include "waves/wave_option_rules.h"

#include <climits>
#include <string>

#include "core/model.h"
#include "input/series_checks.h"
#include "utilities/diag_lib.h"
#include "waves/wave_utils.h"

namespace zeb {

namespace {

// Both limits are inclusive, and INT_MIN or INT_MAX leaves an end open. The rule of kout starts at
// INT_MIN + 1 because wave_march_allocate takes its absolute value, which an int cannot hold for
// INT_MIN. Positions 10 to 13 have empty rules that only keep the later ones in place.
struct IntRule {
  int lo, hi;        // the values the option names
  const char* what;  // the option and its values, for the message
};

// The integer options in file order; the reals (10 .. 13) and kout (4) have
// rules of their own.
const IntRule kIntRules[kWaveOptionCount] = {
    {-2, 2, "iprp (propagation) takes 0 (waves and wind), 1 (waves without wind input), 2, or -1 and -2 (the fast "
            "mode with and without wind)."},
    {0, 2, "icur (wave-current interaction) takes 0 (off), 1 (a current field per spectrum) or 2 (the first current "
           "field only)."},
    {0, 3, "ibk (breaking output) takes 0 (off), 1 (breaking indices), 2 or 3 (dissipation fluxes)."},
    {0, 2, "irs (radiation stress) takes 0 (off), 1 (on) or 2 (with the wave set-up and the maximum water level)."},
    {INT_MIN + 1, INT_MAX, "kout is the number of selected output cells."},
    {0, 2, "ibnd (nested boundary input) takes 0 (off), 1 (linear) or 2 (morphic interpolation)."},
    {-3, 1, "iwet (wetting and drying) takes 0 (on), 1 (off), or -1 to -3 (the sea and swell files)."},
    {0, 4, "ibf (bottom friction) takes 0 (off), 1 or 2 (constant or variable Darcy-Weisbach), 3 or 4 (constant or "
           "variable Manning)."},
    {0, 2, "iark (forward reflection) takes 0 (off), 1 (constant) or 2 (a variable field)."},
    {0, 2, "iarkr (backward reflection) takes 0 (off), 1 (constant) or 2 (a variable field)."},
    {0, 0, ""},
    {0, 0, ""},
    {0, 0, ""},
    {0, 0, ""},
    {0, 6, "iwvbk (breaking formula) takes 0 to 6."},
    {0, 1, "nonln (nonlinear wave-wave interaction) takes 0 (off) or 1 (on)."},
    {0, 3, "igrav (infragravity waves) takes 0 (off) or 1 (on); 2 and 3 select variants of its terms."},
    {0, 2, "irunup (run-up) takes 0 (off), 1 (relative to the absolute datum) or 2 (relative to the updated mean "
           "water level)."},
    {INT_MIN, 1, "imud (muddy bottom) takes 0 (on, from the mud file) or 1 (off)."},
    {0, 2, "iwnd (wind forcing) takes 0 (on when a wind file exists), 1 (off) or 2 (on without the incident-wave "
           "inflation)."},
    {0, 2, "isolv (matrix solver) takes 0 (GSR), 1 (ADI) or 2 (GSM)."},
    {-1, 2, "ikova (result output) takes 0 or -1 (ASCII), 1 (KOVA output) or 2 (KOVA input and output)."},
    {0, INT_MAX, "iproc (the number of threads) takes 0 or more."},
    {0, 2, "iview (spectral input) takes 0 (half plane), 1 (full plane without the second wave file) or 2 (full "
           "plane with it)."},
    {0, 4, "iroll (surface roller) takes 0 to 4."},
};

// Indexed by k - 10, in the same order as the values in real_option.
const char* kRealWhat[4] = {"akap (the diffraction intensity factor) lies within 0 and 4.",
                            "bf (the constant bottom friction coefficient) cannot be negative.",
                            "ark (the constant forward reflection coefficient) lies within 0 and 1.",
                            "arkr (the constant backward reflection coefficient) lies within 0 and 1."};

// Must not be called for k = 10 to 13, whose entries are null and would be dereferenced;
// wave_check_option handles those before it gets here. inest has no entry in the table, so it is
// picked out before the lookup.
int int_option(const GLOBAL_INLINE& w, int k) {
  const int* v[kWaveOptionCount] = {&w.iprp,  &w.icur,  &w.ibk,   &w.irs,   &w.kout,   &w.ibnd,  &w.iwetopt,
                                    &w.ibf,   &w.iark,  &w.iarkr, nullptr,  nullptr,   nullptr,  nullptr,
                                    &w.iwvbk, &w.nonln, &w.igrav, &w.irunup, &w.imud,  &w.iwnd,  &w.isolv,
                                    &w.ikova, &w.iproc, &w.iview, &w.iroll};
  return k == kWaveOptionInest ? w.inest : *v[k];
}

// Valid for k = 10 to 13 only; the index is not checked.
float real_option(const GLOBAL_INLINE& w, int k) {
  const float v[4] = {w.akap, w.bf, w.ark, w.arkr};
  return v[k - 10];
}

std::string where(const std::string& file, long line) { return "  File: " + file + ", line " + std::to_string(line); }

// What a value outside the named ones does, where the model defines it; empty
// where it does not (the run then stops).
std::string defined_effect(Model& m, int k, int v, WaveCopy copy) {
  // The caller has already let the named values -1 and -2 through, so a negative iprp here is -3
  // or lower. A value above 2 finds no effect and stops the run.
  if (k == 0 && v < 0)
    return "A negative iprp selects the fast mode; " + std::to_string(v) + " runs it with wind input, as -1 does.";
  // Every value outside 0 to 6 has an effect, so iwvbk never stops the run; which effect depends
  // on the model copy and, for the inline one, on ignore_brkrestr.
  if (k == 14) {
    if (copy == WaveCopy::standalone)
      return "No breaking formula is applied: the march computes no depth-limited breaking rate.";
    if (!m.wave.ignore_brkrestr) return "The inline wave model uses Battjes and Janssen (2) in its place.";
    return "The inline wave model applies the extended Goda rate (as for 0).";
  }
  if (k == 16 && (v == 2 || v == 3))
    return "It switches the infragravity waves on with the variant terms of " + std::to_string(v) + ".";
  if (k == 18 && v < 0) return "A negative imud keeps the muddy bottom on with the other mud dissipation formula.";
  if (k == 20) return "No linear solver runs: each column keeps the first estimate of its coefficients.";
  return {};
}

}  // namespace

// The names have one slot more than the option count, for inest at the end. The strings are
// static, so the returned pointer stays valid; k is not range checked.
const char* wave_option_name(int k) {
  static const char* names[kWaveOptionCount + 1] = {
      "iprp", "icur",  "ibk",   "irs",    "kout", "ibnd", "iwet",  "ibf",   "iark",  "iarkr", "akap", "bf",   "ark",
      "arkr", "iwvbk", "nonln", "igrav",  "irunup", "imud", "iwnd", "isolv", "ikova", "iproc", "iview", "iroll",
      "inest"};
  return names[k];
}

// The values checked are those of w, while m serves the messages and the breaking setting that
// defined_effect reads.
void wave_check_option(Model& m, const GLOBAL_INLINE& w, int k, const std::string& file, long line, WaveCopy copy) {
  const std::string name = wave_option_name(k);
  // The reals have to leave before int_option, which has no value for them. A negative one stops
  // the run; there is no warning path.
  if (k >= 10 && k <= 13) {
    const float v = real_option(w, k);
    if (v < 0.0f)
      wave_stop(m, "Invalid wave option: " + name + " " + in_number_text(v), where(file, line),
                "  " + std::string(kRealWhat[k - 10]));
    return;
  }
  const int v = int_option(w, k);
  // Handled before the rule table is read, since inest has no row in it.
  if (k == kWaveOptionInest) {
    if (v < 0)
      wave_stop(m, "Invalid wave option: inest " + std::to_string(v), where(file, line),
                "  inest (the number of nest output cells) cannot be negative.");
    return;
  }
  const IntRule& r = kIntRules[k];
  // A 6 lies within the rule's range and would otherwise pass without a word; after this warning
  // it counts as named and the check returns.
  if (k == 14 && v == 6 && copy == WaveCopy::standalone)
    DIAG_PRINT_WARNING(m, "Wave option iwvbk 6 (Lifting Breaking) has no breaking cap", where(file, line),
                       "  The heights are not limited by the depth: they may grow beyond it where the waves shoal.");
  // Two ranges are wider than the values that pass silently. igrav 2 lies within 0 to 3 yet is
  // sent on to get a warning with its effect, and so is imud -1, while igrav 4 finds no effect and
  // stops the run.
  const bool named = v >= r.lo && v <= r.hi && !(k == 16 && v >= 2) && !(k == 18 && v < 0);
  if (named) return;
  const std::string effect = defined_effect(m, k, v, copy);
  // Relies on wave_stop not returning: the warning below is meant for values with a described
  // effect.
  if (effect.empty())
    wave_stop(m, "Invalid wave option: " + name + " " + std::to_string(v), where(file, line), "  " + std::string(r.what));
  DIAG_PRINT_WARNING(m, "Wave option " + name + " " + std::to_string(v) + " is not one of its named values",
                     where(file, line), "  " + std::string(r.what), "  " + effect);
}

}  // namespace zeb
