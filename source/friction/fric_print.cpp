// The "Bottom and Wall Friction" block of the settings summary.  Each line is
// one blank and its label, with the value from character 52.
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "core/model.h"
#include "friction/fric_lib.h"
#include "main/subsystems.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

// The longest label, that of the wave-current model, ends at character 49 with its leading blank,
// so two blanks remain before the value; a longer label has to leave room too.
constexpr std::size_t kValueColumn = 52;

// An empty value returns the label alone, without padding; headings use this, and a dataset with
// an empty path still gets its label.
std::string line(std::string_view label, std::string_view value = {}) {
  const std::string s = " " + std::string(label);
  return value.empty() ? s : at_column(s, kValueColumn, value);
}

std::string f3(float v) { return VSTRLZ(v, "(F0.3)"); }
std::string f5(float v) { return VSTRLZ(v, "(F0.5)"); }
std::string on_off(bool b) { return b ? "ON" : "OFF"; }

// Drops the directory and joins name and extension again, adding the dot only when there is an
// extension.
std::string file_shown(const std::string& file) {
  std::string dir, name, ext;
  FILEPARTS(trim(file), dir, name, ext);
  return ext.empty() ? name : name + "." + ext;
}

}  // namespace

// Reads only settings, not the per-cell arrays. The order of the push_back calls is the printed
// order, and a linear law without a constant coefficient ends in a fatal error instead of a
// result.
std::vector<std::string> fric_summary_lines(Model& m) {
  const auto& fric = m.fric;
  std::vector<std::string> out;
  out.emplace_back("");
  out.push_back(line("  Bottom and Wall Friction"));
  const std::string file = file_shown(fric.fricfile);
  const std::string path(trim(fric.fricpath));
  switch (fric.ifric) {
    case 0:
      out.push_back(line("    Dynamic bottom friction:", "ON"));
      if (fric.iwaveripple == 1 || fric.iwaveripple == 2)
        out.push_back(line("    Wave-ripple method:", fric.iwaveripple == 1 ? "VAN_RIJN" : "SOULSBY_WHITEHOUSE"));
      if (fric.icurripple == 1 || fric.icurripple == 2)
        out.push_back(line("    Current-ripple method:", fric.icurripple == 1 ? "SOULSBY" : "SOULSBY_WHITEHOUSE"));
      out.push_back(line("    Roughness scaling factors: "));
      out.push_back(line("      Ripple:", f5(fric.ripplefac)));
      out.push_back(line("      Dune:", f5(fric.dunefac)));
      out.push_back(line("      Grain:", f5(fric.grainfac)));
      out.push_back(line("      Transport:", f5(fric.transfac)));
      break;
    case 1:
      if (fric.fricconst) {
        out.push_back(line("    Constant Friction Coeff:", f3(fric.fricval)));
      } else {
        out.push_back(line("    Friction Coeff File:", file));
        out.push_back(line("    Friction Coeff Path:", path));
      }
      break;
    case 2:
      if (fric.fricconst) {
        out.push_back(line("    Constant Mannings N:", f3(fric.fricval)));
      } else {
        out.push_back(line("    Mannings N File:", file));
        out.push_back(line("    Mannings N Path:", path));
      }
      break;
    case 3:
      if (fric.fricconst) {
        // fricval is a height in metres, shown in millimetres: 0.03 gives 30 mm, while FRIC_INIT
        // stores 0.03 / 30 = 0.001 m as the roughness length.
        out.push_back(line("    Constant Roughness Height:", f3(1000.0f * fric.fricval) + " mm"));
      } else {
        out.push_back(line("    Roughness Height File:", file));
        out.push_back(line("    Roughness Height Path:", path));
      }
      break;
    case 4:
      // linear_pass applies the single fricval to every cell, and FRIC_INIT loads datasets only
      // for methods 1 to 3, so a per-cell coefficient could not take effect.
      if (!fric.fricconst) {
        DIAG_PRINT_ERROR(m, "Linear bottom friction must be spatially constant",
                         "  Give the coefficient with LINEAR_BOTTOM_FRICTION_COEF_CONSTANT.");
      }
      out.push_back(line("    Constant Linear Friction Coeff: ", f3(fric.fricval)));
      break;
    default:
      break;
  }
  // The explicit solver has no wall friction, whatever the card says.
  if (fric.wallfric && m.com.nfsch != 1) {
    out.push_back(line("    Wall Friction:", "ON"));
    out.push_back(line("    Wall Friction Factor:", f3(fric.wallfac)));
  } else {
    out.push_back(line("    Wall Friction:", "OFF"));
  }
  // Shows the setting alone; bed_slope_pass also requires sed.morphramp before it updates fbslope.
  out.push_back(line("    Bed-slope Friction Factor:", on_off(fric.bedslopefric)));
  if (m.run.runmode >= 3) {
    // Models outside 1 to 7 share name 0, which keeps the index inside the table; stress_pass
    // computes no wave-current stress for them.
    const int k = fric.iwavcur >= 1 && fric.iwavcur <= 7 ? fric.iwavcur : 0;
    out.push_back(line("    Wave-Current Mean Bottom Shear Stress Model:", kFricWcNames[k]));
    // Only the quadratic model uses cfwave, in sqrt(U^2 + cfwave Uw^2).
    if (fric.iwavcur == 1) out.push_back(line("    Wave Bottom Friction Coefficient:", f3(fric.cfwave)));
  }
  if (fric.bblstream) out.push_back(line("    Bottom boundary layer streaming:", "ON"));
  return out;
}

void FRIC_PRINT(Model& m) {
  // The lines are complete before the block is opened, so the fatal error of the linear law comes
  // before any of this block is written.
  const auto lines = fric_summary_lines(m);
  ReportBlock block(m);
  for (const auto& l : lines) block.line(l);
}

}  // namespace zeb
