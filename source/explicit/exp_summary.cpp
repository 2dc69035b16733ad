// The explicit solver's block of the settings summary.  Its own cards are
// read after the shared set-up has written its summaries, so this block
// follows them: the solver's own structures (the rubble mounds and culverts
// of the STRUCT_RM and STRUCT_CUL cards) and its rainfall.  The shared
// summary of an explicit run leaves out the implicit solver's structures,
// which do not act on the explicit flow, and shows its wall friction off:
// the explicit solver has none.
#include <string>

#include "core/fortran_format.h"
#include "core/model.h"
#include "explicit/exp_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

void exp_summary_print(Model& m) {
  const auto& g = m.exp.g;
  const auto& s = m.exp.str;
  auto on_off = [](bool on) { return on ? "ON" : "OFF"; };
  ReportBlock out(m);
  out.line("");
  out.item("Explicit Solver");
  out.item("  Structures:", on_off(s.nrm_exp > 0 || s.ncul_exp > 0));
  if (s.nrm_exp > 0) out.item("    Rubble Mound Cells:", std::to_string(s.nrm_exp));
  if (s.ncul_exp > 0) out.item("    Culverts:", std::to_string(s.ncul_exp));
  out.item("  Rainfall:", on_off(g.rain_on_exp));
  if (g.rain_on_exp) {
    std::string dir, name, ext;
    FILEPARTS(g.rain_file_exp, dir, name, ext);
    out.item("    Rainfall File:", ext.empty() ? name : name + "." + ext);
    out.item("    Share on Dry Cells:", VSTRLZ(g.rf_frac_ro, "(F0.3)"));
  }
}

}  // namespace zeb
