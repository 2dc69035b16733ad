/*
 * Builds the fixed text blocks of a run from the settings, clock and counters held in Model: the
 * banner, the start and end blocks and the run-control summary. Lines are gathered in a
 * ReportBlock, which writes them when it goes out of scope, so the end of a scope decides where a
 * block appears relative to other output. PRINT_HEADER has to come first because it starts the
 * log. SIM_START_PRINT must run before SIM_END_PRINT, since the start clocks it leaves in m.com
 * are what the end block subtracts from.
 */
#include "main/reports.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "core/run_stopped.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"
#include "utilities/time_lib.h"

namespace zeb {

namespace {

// The clock date: year, month, day, difference from UTC in minutes, hour,
// minute, second, millisecond.
DateTimeValues clock_date() { return date_and_time_now(); }

std::string date_text(const DateTimeValues& d) {
  // The indices jump from 2 to 4 because slot 3 holds the UTC difference, which is not part of the
  // date text; the milliseconds in slot 7 are dropped as well.
  return TIME_CAL2STR(d[0], d[1], d[2], d[4], d[5], d[6]);
}

std::string base_and_ext(const std::string& path) {
  std::string dir, name, ext;
  FILEPARTS(path, dir, name, ext);
  return name + "." + ext;
}

std::string version_text(float v) {
  int ndec = 2, ip = 0, fp = 0;
  SPLIT_REAL_TO_INTEGERS(v, ndec, ip, fp);
  return std::to_string(ip) + "." + std::to_string(fp);
}

std::string summary(std::string_view label, std::string_view value) {
  return at_column(" " + std::string(label), 40, value);
}

}  // namespace

void PRINT_HEADER(Model& m) {
  const auto& run = m.run;
  // The log must be open before the ReportBlock below is created. On failure the message can reach
  // only the console, and the exception keeps the run from going on without a log.
  if (!m.log.start(run.dgfile)) {
    console_line(" ERROR: Could not create the diagnostic log: " + run.dgfile);
    throw RunStopped("Could not create the diagnostic log: " + run.dgfile, 1);
  }
  std::string version = "       ZEB2D, Version " + std::to_string(run.progmajor) + "." +
                        std::to_string(run.progminor) + "." + std::to_string(run.progrevision);
  if (run.progbuild != 0) version += "." + std::to_string(run.progbuild);
  version += std::string(" ") + (run.progrelease ? "RELEASE for" : "BETA for") + " " +
             std::string(rtrim(run.progplatform));
  ReportBlock out(m);
  out.line("");
  out.line(" " + std::string(58, '*'));
  out.line("          ZEB: Coastal Process Model for Inlets, Bays");
  out.line("          and Estuaries (flow, waves, sediment, salinity)");
  if (!run.progrelease) out.line("          This version is for testing purposes only!       ");
  out.line(version);
  out.line("               Last updated - " + run.progdate);
  out.line(" " + std::string(58, '*'));
  out.line("");
}

void SIM_START_PRINT(Model& m) {
  auto& com = m.com;
  com.cpustart = TIME_CPU();
  auto d = clock_date();
  // The clock and the date printed below come from the same reading d, so the two agree.
  com.clockstart = TIME_JUL(d);
  // Seeds the last-report pair with the start values, so that the first progress interval is
  // counted from here and not from zero.
  com.clocklast = com.clockstart;
  com.ctimelast = com.ctime;
  ReportBlock out(m);
  out.line("");
  out.line(" " + std::string(25, '*'));
  out.line("    START OF SIMULATION   ");
  out.line("  " + date_text(d));
  out.line(" " + std::string(25, '*'));
}

std::string computational_speed_text(double simulated, double elapsed, int w, int d) {
  // The negated comparison also sends a NaN clock time to "n/a", which a plain elapsed <
  // kSpeedClockMin would let through. With w = 8 the text gets 5 blanks before its 3 characters;
  // for w of 3 or less there is no padding, which keeps the size from going negative. Otherwise
  // 86400 s simulated in 432 s gives 200.00 for d = 2.
  if (!(elapsed >= kSpeedClockMin) || !std::isfinite(simulated))
    return std::string(static_cast<std::size_t>(w > 3 ? w - 3 : 0), ' ') + "n/a";
  return fmt_f_widening(simulated / elapsed, w, d);
}

void SIM_END_PRINT(Model& m) {
  const auto& com = m.com;
  auto d = clock_date();
  // Both clocks are read before any output, so writing the end block does not count in the times
  // it reports.
  const double elapsed = TIME_JUL(d) - com.clockstart;
  const double cpu = TIME_CPU() - com.cpustart;
  {
  ReportBlock out(m);
  out.line("");
  out.line(" " + std::string(33, '*'));
  out.line("         END OF SIMULATION        ");
  out.line("  " + date_text(d));
  out.line("  - Clock time: " + TIME_SEC2STR(m, elapsed));
  if (m.run.flowon) {
    // Simulated seconds per clock second.
    out.line("  - Computational Speed: " + computational_speed_text(com.stimet, elapsed, 8, 2));
  }
  out.line("  - CPU time:   " + TIME_SEC2STR(m, cpu));
  out.line(" " + std::string(33, '*'));
  }  // the block is written here
  // The work of the implicit steps, on the screen only (no log line).
  if (m.flow.stepwork.steps > 0) console_line(step_work_text(m));
}

// Needs at least one recorded step. The averages are run totals divided by the step count, so 2500
// outer iterations in 1000 steps read 2.50, while the maxima and the minimum are printed as
// stored.
std::string step_work_text(const Model& m) {
  const auto& w = m.flow.stepwork;
  // Held as a double so that the divisions below keep their fraction.
  const double n = static_cast<double>(w.steps);
  char buf[200];
  std::snprintf(buf, sizeof buf,
                " Flow steps: %ld, outer iterations per step %.2f (max %d), solver iterations per step %.1f (max %d),"
                " threads per step %.1f (min %d)",
                w.steps, w.outer / n, w.outer_max, w.solver / n, w.solver_max, w.threads / n, w.threads_min);
  return buf;
}

void ZEB_PRINT(Model& m) {
  const auto& run = m.run;
  // Read afresh, not taken from SIM_START_PRINT, so this time can differ from the one in the start
  // block.
  auto d = clock_date();
  char datebuf[64];
  const int off = d[3];
  // The sign is printed apart from the digits because whole hours alone would lose it: an offset
  // of -30 minutes has 0 hours and must read "-0030". Likewise -210 gives "-0330".
  std::snprintf(datebuf, sizeof datebuf, "%02d/%02d/%04d %02d:%02d %c%02d%02d", d[1], d[2], d[0], d[4], d[5],
                off < 0 ? '-' : '+', std::abs(off) / 60, std::abs(off) % 60);
  ReportBlock out(m);
  out.line("");
  out.line(" Actual Start Date/Time: " + std::string(datebuf));
  // Modes 2 and up have a flow card file to name; mode 1, waves alone, skips this part.
  if (run.runmode >= 2) {
    if (!run.flowpath.empty()) out.line(summary("ZEB-Flow Path:", run.flowpath));
    out.line(summary("ZEB-Flow Card File:", base_and_ext(run.ctlfile)));
    out.line(summary("ZEB Input Version:", version_text(run.cardversion)));
    out.line(summary("DEK Version used:", version_text(m.flow.dekversion)));
  }
  if (run.advfileread) out.line(summary("Advanced Card File used:", base_and_ext(run.advfile)));
  if (run.runmode == 1 || run.runmode == 3) {
    out.line(summary("ZEB-Wave Path:", run.wavepath));
    out.line(summary("ZEB-Wave Sim File:", base_and_ext(run.wavesimfile)));
  }
  if (run.runmode == 3) {
    out.line(summary("Steering Mode:", "ON"));
    // dtsteer is in seconds, so 10800 is shown as 3 hours, with three decimals.
    out.line(summary("Steering Interval:", VSTRLZ(run.dtsteer / 3600.0f, "(F0.3)") + " hrs"));
    out.line(" Wave-to-Flow Coupling:");
    out.line(summary("  Temporal Interpolation:", "LINEAR"));
    out.line("");
    out.line(" Wave-to-Flow Coupling:");
    out.line("   Temporal Extrapolation: ");
    out.line("     Water Level: ");
    // A method outside the listed cases prints nothing under its heading; the same holds for the
    // two switches below.
    switch (run.wavewlmethod) {
      case 0: out.line("       wse(wave_time,wave_grid) = 0.0"); break;
      case 1: out.line("       wse(wave_time,wave_grid) = wse(flow_time,flow_grid)"); break;
      case 2: out.line("       wse(wave_time,wave_grid) = tide(wave_time,flow_grid)"); break;
      case 3:
        out.line("       wse(wave_time,wave_grid) = wse(flow_time,flow_grid) ");
        out.line("              + tide(wave_time) - tide(flow_time)");
        break;
      default: break;
    }
    out.line("     Current Velocities:");
    switch (run.wavevelmethod) {
      case 0: out.line("       vel(wave_time,wave_grid) = 0.0"); break;
      case 1: out.line("       vel(wave_time,wave_grid) = vel(flow_time,flow_grid)"); break;
      default: break;
    }
    out.line("     Bed Elevation: ");
    switch (run.wavezbmethod) {
      case 0: out.line("       zb(wave_grid) = zb(wave_grid)"); break;
      case 1: out.line("       zb(wave_time,wave_grid) = zb(flow_time,flow_grid)"); break;
      case 2:
        out.line("       zb(wave_time,wave_grid) = zb(start_time,wave_grid) ");
        out.line("            + zb(flow_time,flow_grid) - zb(start_time,flow_grid)");
        break;
      default: break;
    }
  }
  if (run.runmode == 4) {
    out.line("");
    out.line(summary("Forcing with Single Wave Condition:", run.wavdatafile));
    // A dataset in another file than the last card's names its file.
    auto dataset = [&](const std::string& file, const std::string& path) {
      // With wavdatafile "b.h5", a path "Hs" from "a.h5" reads "- Hs (a.h5)"; from "b.h5", or with
      // no file recorded, it reads just "- Hs".
      return "- " + path + (file.empty() || file == run.wavdatafile ? std::string() : " (" + file + ")");
    };
    out.line(summary("  Wave Height Dataset:", dataset(run.wavedsetfile_height, run.wavedsetpath_height)));
    out.line(summary("  Wave Period Dataset:", dataset(run.wavedsetfile_period, run.wavedsetpath_period)));
    out.line(summary("  Wave Direction Dataset:", dataset(run.wavedsetfile_dir, run.wavedsetpath_dir)));
    out.line(summary("  Wave Dissipation Dataset:", dataset(run.wavedsetfile_diss, run.wavedsetpath_diss)));
    out.line(summary("  Radiation Stress Dataset:", dataset(run.wavedsetfile_rstress, run.wavedsetpath_rstress)));
  }
}

}  // namespace zeb
