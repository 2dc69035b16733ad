// The "Hydrodynamics" block of the settings summary: water properties,
// timing, wetting and drying, wave and roller mass flux, Coriolis, turbulence
// and numerical methods, written to the screen and the diagnostic log.
#include <omp.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/fortran_format.h"
#include "core/model.h"
#include "core/omp_grain.h"
#include "core/thread_wait.h"
#include "derivatives/der_lib.h"
#include "flow/flow_settings.h"
#include "main/subsystems.h"
#include "schemes/comp_lib.h"
#include "solvers/solv_settings.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

// A labelled line: one blank, the label, the value from column 40.
std::string labelled(std::string_view label, std::string_view value) {
  // The label is padded to 38 characters and the leading blank makes 39, so the value starts in
  // column 40: "    Temperature:" has 16 characters and gets 22 blanks. A label of 38 or more is
  // kept whole, and its value then follows with no gap.
  std::string s(label);
  if (s.size() < 38) s.resize(38, ' ');
  return " " + s + std::string(value);
}
std::string f2(float v) { return fmt_f(v, 0, 2); }
std::string f3(float v) { return VSTRLZ(v, "(f0.3)"); }
std::string e3(float v) { return VSTRLZ(v, "(1pe10.3)"); }
std::string on_off(bool on) { return on ? "ON" : "OFF"; }
// A two-digit field with a leading zero (I2.2).
std::string two(int v) {
  // Only 0 to 9 get the zero, so 7 gives "07"; 12 and -1 come out as they are.
  const std::string s = std::to_string(v);
  return v >= 0 && v < 10 ? "0" + s : s;
}

std::string start_time(const COMVARBL& com) {
  // Gives the form 2020-03-07 06:05:00; the caller adds the time zone.
  return fmt_i(com.startyear, 4) + "-" + two(com.startmonth) + "-" + two(com.startday) + " " + two(com.starthour) +
         ":" + two(com.startmin) + ":" + two(com.startsec);
}

// Looks up a zero-based index in a table of names. An index outside the table gives an empty
// string, so the summary shows the bare label. The sign is tested before the cast, since a
// negative int would turn into a huge unsigned index.
template <class Table>
std::string name_of(const Table& names, int k) {
  return k >= 0 && k < static_cast<int>(names.size()) ? std::string(names[static_cast<std::size_t>(k)]) : "";
}

}  // namespace

// Works out the thread counts that the summary reports. Both the processor count and the number
// asked for are raised to at least 1 before any team is derived from them.
StepTeam step_team(const Model& m) {
  const auto& com = m.com;
  StepTeam t;
  t.processors = std::max(1, omp_get_num_procs());
  t.asked = std::max(1, com.nthreads);
  const long cells = m.geo.ncells;
  if (com.nfsch == 1) {
    t.team = explicit_team(cells, t.asked);
  } else {
    // The grid size sets the team first and the processors may then lower it: a grid team of 8 on
    // 4 processors becomes 4. A team of 1 is never marked as varying, because it cannot shrink
    // further.
    t.team = grid_team(cells, t.asked);
    const bool follows = team_follows_free_processors.load(std::memory_order_relaxed);
    if (follows) t.team = std::min(t.team, t.processors);
    t.varies = follows && t.team > 1;
  }
  return t;
}

// Builds the whole block as text and writes nothing itself; the order of the calls is the order of
// the printed lines. Values that the settings leave without effect are mostly omitted, so the
// number of lines differs from run to run.
std::vector<std::string> flow_summary_lines(const Model& m) {
  const auto& flow = m.flow;
  const auto& com = m.com;
  const int runmode = m.run.runmode;
  std::vector<std::string> out;
  auto add = [&out](std::string_view label, const std::string& value) { out.push_back(labelled(label, value)); };
  auto head = [&out](std::string_view label) { out.push_back(" " + std::string(label)); };

  head("");
  head("Hydrodynamics");
  head("  Water Properties:");
  add("    Temperature:", f2(flow.watertemp) + " deg C");
  if (flow.idensity > 0 || flow.iviscosity == 2) add("    Salinity:", f2(flow.watersalt) + " ppt");
  add("    Density:", f2(flow.rhow) + " kg/m^3");
  add("    Kinematic Viscosity: ", e3(flow.viscos) + " m^2/s");

  head("  Timing");
  add("    Simulation Start Time: ", start_time(com) + " UTC");
  add("    Hydrodynamic time step: ", f3(com.dt) + " sec");
  add("    Simulation Duration: ", f3(com.durationhrs) + " hours");
  add("    Ramp Duration: ", f3(com.rampdur) + " hours");
  if (com.nfsch == 1) {
    // The explicit step ramps its series, never its tides.
    add("    Ramped Boundaries:", "WATER-LEVEL AND FLUX SERIES");
    add("    Not Ramped:", "TIDAL AND HARMONIC STRINGS (WHOLE TIDE FROM THE FIRST STEP)");
  }

  head("  Wetting and Drying");
  add("    Drying Depth: ", f3(flow.hdry) + " m");
  add("    Water Ponding: ", on_off(flow.ponding));
  if (flow.narrowchan) {
    add("    Narrow Channels: ", "ON");
    add("    One-cell Drying Depth: ", f3(flow.hdry1cell) + " m");
    add("    Two-cell Drying Depth: ", f3(flow.hdry2cell) + " m");
  } else {
    add("    Narrow Channels:", "OFF");
  }
  // The roller flux is reported only under an active wave flux.
  if (runmode >= 3) {
    add("  Wave Mass Flux:", on_off(flow.waveflux));
    if (flow.waveflux) add("  Roller Mass Flux:", on_off(m.rol.rollflux));
  }

  add("  Coriolis Approximation:", flow.icorplane == 1 ? "F-PLANE" : "BETA-PLANE");
  add("    Average Latitude:", f3(m.geo.avglat) + " deg");
  add(flow.icorplane == 1 ? "    Constant Value:" : "    Central Value:", e3(flow.fc0) + " 1/s");

  add("  Turbulence Model:", name_of(FLOW_DEF::turbnames, flow.iturb));
  head("    Coefficients");
  add("    Constant:", e3(flow.visconst));
  // The thresholds add up: iturb 2 lists the bottom shear alone, 3 and above the horizontal shear
  // as well.
  if (flow.iturb >= 2) add("    Current Bottom Shear:", f3(flow.visbotcoef));
  if (flow.iturb >= 3) add("    Current Horizontal Shear: ", f3(flow.vishorcoef));
  if (runmode >= 3) {
    add("    Wave Bottom Shear:", f3(flow.viswavcoef));
    add("    Wave Breaking:", f3(flow.visbrkcoef));
  }

  head("  Numerical Methods");
  // der_summary_lines: the slope limiter, then the derivative method.
  const std::vector<std::string> der = der_summary_lines(m);
  // Scheme 0 is the implicit one. In the other branch 1 is labelled explicit and any other value
  // semi-implicit.
  if (com.nfsch == 0) {
    add("    Solution Scheme:", "IMPLICIT");
    // The warning only adds lines to the summary; the time step stays as set.
    if (com.dt < 1.0f) {
      head("");
      head("      WARNING: Extremely small time step for implicit scheme");
    }
    add("    Temporal Scheme:", com.ntsch == 1 ? "TWO-LEVEL" : "THREE-LEVEL");
    if (com.ntsch != 1) add("    Implicit Weighting Factor:", f3(com.wtsch));
    out.push_back(adv_summary_line(m));
    // The solver lines end with the pressure and velocity iteration counts;
    // the outer-iteration bound goes before them.
    std::vector<std::string> solv = solv_summary_lines(m);
    // Needs at least two solver lines. The insertion invalidates this iterator, so it must not be
    // used after the next statement.
    const auto iterations = solv.end() - 2;
    solv.insert(iterations, labelled("    Maximum Solver Iterations:", std::to_string(com.maxiter)));
    out.insert(out.end(), solv.begin(), solv.end());
    add("    Pressure Relaxation:", f3(com.relax[7]));
    // The factor that COEFSOURCESINK_PP multiplies into dcoef and anbratio.
    add("    Velocity Relaxation:", f3(com.relax[1]));
    add("    Pressure Max Residual:", e3(com.resmaxp));
    add("    Pressure Target Residual:", e3(com.restargetp));
    add("    Pressure Min Residual:", e3(com.resminp));
    add("    Velocity Max Residual:", e3(com.resmaxv));
    add("    Velocity Target Residual:", e3(com.restargetv));
    add("    Velocity Min Residual:", e3(com.resminv));
    // The limit is held as gravity times level, like the pressure p, so gravinv turns it into
    // metres.
    add("    Water Level Max:", f3(com.wsemax * flow.gravinv) + " m");
    add("    Velocity Max:", f3(com.velmax) + " m/s");
    add("    Skewness Correction:", on_off(com.skewcor));
    out.push_back(der[0]);
    out.push_back(der[1]);
  } else {
    // The explicit step takes no Riemann solver, order or slope limiter;
    // the derivative scheme gives its bed and pressure gradients.  Its own
    // block (after its cards) says how it advects and mixes.
    add("  Solution Scheme:", com.nfsch == 1 ? "EXPLICIT" : "SEMI_IMPLICIT");
    out.push_back(der[1]);
  }
  const StepTeam team = step_team(m);
  add("    Maximum Number of Threads:", std::to_string(team.processors));
  add("    Number of Threads used:", std::to_string(team.team));
  if (team.team < team.asked) {
    std::string why = "at most the " + std::to_string(team.processors) + " processors";
    // The explicit team never passes through the processor cap, so its reason replaces the default
    // text. Otherwise grid_team is called again without that cap: if it alone falls below the
    // number asked, the cell count is given as the reason, else the processors.
    if (com.nfsch == 1) why = "loops of at most " + std::to_string(kParallelMinItems) + " cells run on one thread";
    else if (grid_team(m.geo.ncells, team.asked) < team.asked)
      why = "one thread for every " + std::to_string(kCellsPerThread) + " cells";
    add("      Threads Asked:", std::to_string(team.asked) + " (" + why + ")");
  }
  if (team.varies) head("      Fewer on a step while other programs keep processors busy");

  // Values end their lines: no trailing blanks.
  for (auto& line : out) {
    const std::size_t end = line.find_last_not_of(' ');
    // A line of blanks only, such as the one from head(""), keeps a single blank and so remains as
    // a spacer.
    line.resize(end == std::string::npos ? 1 : end + 1);
  }
  return out;
}

void FLOW_PRINT(Model& m) {
  ReportBlock block(m);
  for (const auto& line : flow_summary_lines(m)) block.line(line);
}

}  // namespace zeb
