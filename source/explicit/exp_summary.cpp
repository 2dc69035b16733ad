// The explicit solver's block of the settings summary.  Its own cards are
// read after the shared set-up has written its summaries, so this block
// follows them: how its momentum step advects and mixes, the Cartesian-only
// sediment formulation with its intervals in whole steps, the solver's own
// structures (the rubble mounds and culverts of the STRUCT_RM and STRUCT_CUL
// cards) and its rainfall.  The shared summary of an explicit run leaves out
// the implicit solver's structures, which do not act on the explicit flow,
// and shows its wall friction off: the explicit solver has none.
#include <cmath>
#include <string>
#include <string_view>

#include "core/fortran_format.h"
#include "core/model.h"
#include "explicit/exp_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

const char* legacy_name(int isedform) {
  switch (isedform) {
    case 1: return "WATANABE";
    case 2: return "LUND-DRUX";
    case 3: return "A-D";
    default: return "";
  }
}

// An interval in seconds and the whole time steps it holds; one of 0 s runs
// at every step.
std::string interval_text(float s, float dt) {
  const long steps = dt > 0.0f ? std::lround(s / dt) : 0;
  const std::string every = steps <= 1 ? "every step" : "every " + std::to_string(steps) + " steps";
  return VSTRLZ(s, "(F0.3)") + " sec (" + every + ")";
}

}  // namespace

void exp_message(Model& m, std::string_view line) {
  DIAG_PRINT_MESSAGE(m, !line.empty() && line[0] == ' ' ? line.substr(1) : line);
}

void exp_summary_print(Model& m) {
  const auto& g = m.exp.g;
  const auto& s = m.exp.str;
  auto on_off = [](bool on) { return on ? "ON" : "OFF"; };
  // The flags the momentum step reads: the Cartesian step advects by the
  // shared advection switch and always mixes; the telescoping step follows
  // USE_ADVECTION_TERMS and USE_MIXING_TERMS.
  const bool tel = m.geo.igridtype == 1;
  const bool advects = tel ? g.use_advection_exp == 1 : g.adv_exp;
  const bool mixes = tel ? g.use_mixing_exp == 1 : g.mix_exp;
  ReportBlock out(m);
  out.line("");
  out.item("Explicit Solver");
  out.item("  Momentum Advection:", advects ? "FIRST-ORDER UPWIND" : "OFF");
  out.item("  Horizontal Mixing:", on_off(mixes));
  out.item("  Bottom Friction:", "IMPLICIT IN THE NEW FLUX");
  if (g.sed_legacy) {
    out.item("  Sediment Formulation:", legacy_name(g.isedform));
    out.item("    Transport Interval:", interval_text(g.dtsed_exp, g.dtexp));
    out.item("    Bed Update Interval:", interval_text(g.dtmorph_exp, g.dtexp));
  }
  out.item("  Structures:", on_off(s.nrm_exp > 0 || s.ncul_exp > 0));
  if (s.nrm_exp > 0) out.item("    Rubble Mound Cells:", std::to_string(s.nrm_exp));
  if (s.ncul_exp > 0) out.item("    Culverts:", std::to_string(s.ncul_exp));
  // Rain comes from the hourly file or from the meteorological rates (the
  // summary of the meteorological forcing gives those).
  const bool met_rain = m.met.rainevap_on;
  out.item("  Rainfall:", on_off(g.rain_on_exp || met_rain));
  if (g.rain_on_exp) {
    std::string dir, name, ext;
    FILEPARTS(g.rain_file_exp, dir, name, ext);
    out.item("    Rainfall File:", ext.empty() ? name : name + "." + ext);
  }
  if (met_rain) out.item("    Rates:", "PRECIPITATION/EVAPORATION CARDS");
  if (g.rain_on_exp || met_rain) out.item("    Share on Dry Cells:", VSTRLZ(g.rf_frac_ro, "(F0.3)"));
}

}  // namespace zeb
