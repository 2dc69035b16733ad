// The structure summary: whether any structure exists, the counts of each
// kind, and the culvert table, to the screen and the diagnostic log.
#include <string>

#include "core/fortran_format.h"
#include "core/model.h"
#include "main/subsystems.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

// Formats the structure counts and one table row per culvert, and sends them line by line to a
// ReportBlock without changing the model. STRUCT_INIT sets the mound count of the blocks and the
// weir count of the weir blocks, so the summary holds those only after it has run.
constexpr std::size_t kValueColumn = 40;

std::string line(std::string_view label, std::string_view value) {
  return at_column(" " + std::string(label), kValueColumn, value);
}

}  // namespace

void STRUCT_PRINT(Model& m) {
  const auto& s = m.structs;
  ReportBlock out(m);
  out.line("");
  // With no structure of any kind the summary ends after the OFF line.
  if (s.ntg + s.nwr + s.ncv + s.nrm <= 0) {
    out.line(line("  Structures:", "OFF"));
    return;
  }
  out.line(line("  Structures:", "ON"));
  if (s.nrm > 0) out.line(line("    Number of Rubble Mound Cells:", std::to_string(s.nrm)));
  if (s.ntg > 0) out.line(line("    Number of Tidal Gates:", std::to_string(s.ntg)));
  if (s.nwr > 0) out.line(line("    Number of Weirs:", std::to_string(s.nwr)));
  if (s.ncv > 0) {
    out.line(line("    Number of Culverts:", std::to_string(s.ncv)));
    out.line("                                                  Loss Coefficients                     Outflow");
    out.line("                                      Elevation    Exit      Entry     Friction         Angles ");
    out.line("     ID, Type, Width, Height, Length, Bay, Sea,  Bay, Sea, Bay, Sea, Darcy, Mannings, Bay,    Sea");
    // The outflow angles are held in radians and printed in degrees: 0.7854 appears as 45.00.
    constexpr float kRadToDeg = 57.295776f;
    for (int i = 1; i <= s.ncv; ++i) {
      // The headings above are fixed text in this same column order, so a change of field width or
      // order here must be made there by hand too.
      std::string row = fmt_i(i, 5) + fmt_i(s.cv.cv_type(i), 5) + "  " + fmt_f(s.cv.cv_width(i), 7, 3) +
                        fmt_f(s.cv.cv_height(i), 7, 3) + " " + fmt_f(s.cv.cv_length(i), 7, 2) + " " +
                        fmt_f(s.cv.cv_invbay(i), 6, 2) + fmt_f(s.cv.cv_invsea(i), 6, 2) + fmt_f(s.cv.cv_exitbay(i), 5, 2) +
                        fmt_f(s.cv.cv_exitsea(i), 5, 2) + fmt_f(s.cv.cv_entbay(i), 5, 2) + fmt_f(s.cv.cv_entsea(i), 5, 2) +
                        fmt_f(s.cv.cv_darcy(i), 6, 3) + "  " + fmt_f(s.cv.cv_mann(i), 6, 3) + "  " +
                        fmt_f(s.cv.cv_angbay(i) * kRadToDeg, 7, 2) + fmt_f(s.cv.cv_angsea(i) * kRadToDeg, 7, 2);
      out.line(row);
    }
  }
}

}  // namespace zeb
