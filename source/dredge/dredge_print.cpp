// The "Dredge Module Setup" block of the set-up summary: the settings of
// every operation as the set-up left them (active-cell start cells, the rate
// in m^3/s).  Each line is one blank and its label, with the value from
// column 40.
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "core/model.h"
#include "dredge/dredge_lib.h"
#include "main/subsystems.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

constexpr std::size_t kValueColumn = 40;

// A value that is empty or all blanks gives the label alone, so a heading and an unset path come
// out without padding. v only views the caller's characters: a temporary from i0 or f2 lasts until
// the push_back statement ends, by which time the result is a string of its own.
std::string line(std::string_view label, std::string_view value = {}) {
  const std::string_view v = rtrim(value);
  if (v.empty()) return " " + std::string(label);
  return at_column(" " + std::string(label), kValueColumn, v);
}
std::string i0(int v) { return fmt_i(v, 0); }
std::string f2(float v) { return VSTRLZ(v, "(f0.2)"); }
std::string f4(float v) { return VSTRLZ(v, "(f0.4)"); }
// F0.2 in its smallest width: no zero before the point below 1 (0.5 is ".50").
std::string f0_2(float v) {
  std::string s = fmt_f(v, 0, 2);
  // rfind with start position 0 tests the prefix only, so "10.50" stays whole, while "0.50"
  // becomes ".50" and "-0.25" becomes "-.25".
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  return s;
}

}  // namespace

// Builds the text without writing anything and leaves the model unchanged; the order of the
// push_back calls is the order of the printed lines.
std::vector<std::string> dredge_summary_lines(const Model& m) {
  const auto& dr = m.dredge;
  std::vector<std::string> out;
  out.emplace_back("");
  out.push_back(line("Dredge Module Setup"));
  out.push_back(line("  Number of dredge ops:", i0(dr.ndredge_operations)));
  for (const auto& op : dr.dredge_operations) {
    out.push_back(line("  Operation name:", op.name));
    out.push_back(line("    Source area file:", op.src_file));
    out.push_back(line("    Source area path:", op.src_path));
    out.push_back(line("    Number source area cells:", i0(op.nsrc)));
    // Summed in single precision in cell order.
    float sum = 0.0f;
    for (int n = 1; n <= op.nsrc; ++n) sum += op.src_depth(n);
    // A plain mean over cells, not weighted by plan area: target depths 2, 2.5 and 3 give 2.5
    // whatever the cell sizes. Without source cells it is 0 instead of a division by zero.
    out.push_back(line("    Average dredge depth:", f2(op.nsrc > 0 ? sum / static_cast<float>(op.nsrc) : 0.0f)));
    out.push_back(line("    Dredge rate (m^3/sec):", f4(op.dredge_rate)));
    if (op.start_method == 2) {
      out.push_back(line("    Dredge Start method:", "SPECIFIED CELL"));
      out.push_back(line("    Starting cell number:", i0(op.start_cell)));
    } else if (op.start_method == 1) {
      out.push_back(line("    Dredge Start method:", "SHALLOW"));
    }
    // The numbers are those TRIGGER_IT switches on. An unknown method adds no line here;
    // TRIGGER_IT reports it on the console when the operation is tested.
    switch (op.trigger_method) {
      case 1:
        out.push_back(line("    Trigger method:", "DEPTH"));
        out.push_back(line("    Trigger depth (m):", f2(op.trigger_depth)));
        break;
      case 2:
        out.push_back(line("    Trigger method:", "VOLUME"));
        out.push_back(line("    Trigger volume (m^3):", f2(op.trigger_volume)));
        break;
      case 4:
        out.push_back(line("    Trigger method:", "TIME PERIODS"));
        out.push_back(line("    Num. trigger time periods:", i0(op.ntrigger_periods)));
        for (int i = 1; i <= op.ntrigger_periods; ++i)
          out.push_back(line("      Times (hrs):", i0(i) + "  " + f0_2(op.trigger_start(i)) + "  " +
                                                       f0_2(op.trigger_end(i))));
        break;
      default:  // the percent trigger has no lines of its own
        break;
    }
    // PLACEMENT_ALLOCATION consults this method only with two or more areas; with one area the
    // line is printed but has no effect on placement.
    if (op.distribution_method == 1) out.push_back(line("    Distribution method:", "SEQUENTIAL"));
    else if (op.distribution_method == 2) out.push_back(line("    Distribution method:", "PERCENT"));
    out.push_back(line("    Number of placement areas:", i0(op.npa)));
    for (int j = 1; j <= op.npa; ++j) {
      const auto& a = op.pa[static_cast<std::size_t>(j - 1)];
      out.push_back(line("      Placement Area (PA)", i0(j)));
      out.push_back(line("        Placement area file:", a.pa_file));
      out.push_back(line("        Placement area path:", a.pa_path));
      out.push_back(line("        Number PA cells:", i0(a.pa_ncells)));
      if (a.pa_method == 1) {
        out.push_back(line("        Placement method:", "UNIFORM"));
      } else if (a.pa_method == 2) {
        out.push_back(line("        Placement method:", "SPECIFIED CELL"));
        // The start cell from the set-up, not the front: PLACE_IT advances pa_ipos and leaves this
        // field alone.
        out.push_back(line("        Starting cell:", i0(a.pa_start_cell)));
      }
      // -999 marks a limit that was not given, so a limit of 0 is still printed. The two limits
      // are tested separately, and an area may show both, one or neither.
      if (a.pa_depth_limit > -999.0f) out.push_back(line("        Depth Limit (m):", f2(a.pa_depth_limit)));
      if (a.pa_thickness_limit > -999.0f)
        out.push_back(line("        Thickness Limit (m):", f2(a.pa_thickness_limit)));
      // The share as set up. PLACEMENT_ALLOCATION rescales a working copy when an area leaves
      // excess, so pa_percent keeps this value.
      if (op.distribution_method == 2) out.push_back(line("        Distribution %:", f2(a.pa_percent)));
    }
  }
  return out;
}

void DREDGE_PRINT(Model& m) {
  ReportBlock block(m);
  for (const auto& l : dredge_summary_lines(m)) block.line(l);
}

}  // namespace zeb
