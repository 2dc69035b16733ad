// Hot-start output during an implicit run: a single file at one chosen time
// and a recurring file rewritten after every multiple of an interval.
//
// When: the single hot start at the first step that reaches its time (once);
// the recurring one at every step that crosses a multiple of the interval
// (t_prev < j*interval <= t, counted on the run's own clock, so a run
// continued at 10 h with an interval of 4 h writes at 12, 16, 20 h).  A step
// that does not land on the time exactly still writes, at its own time.
// Nothing is written at the start time itself: the first call comes after
// the first step.
//
// How: the KOVA file is written under a temporary name beside it and renamed
// over the old file once complete; a write that fails stops the run and the
// old file stays.  So a run killed or stopped at any moment leaves the last
// complete hot start, its own or an earlier run's.  With DEK ASCII output
// on, the ASCII form is written instead (WRITE_HOTSTART_SUP).
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/fortran_format.h"
#include "core/model.h"
#include "core/output_files.h"
#include "hot_start/hot_lib.h"
#include "input/series_checks.h"
#include "main/subsystems.h"
#include "output/out_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

namespace fs = std::filesystem;

// Times closer than this count as equal [h] (a few milliseconds: the clock's
// single-precision copies of a time differ by less).
constexpr double kSameTime = 1.0e-6;

// The temporary name a hot-start file is written under.
std::string temporary_name(const std::string& file) { return file + ".writing"; }

void remove_if_there(Model& m, const std::string& file) {
  std::string problem;
  if (!remove_regular_file(file, problem)) DIAG_PRINT_ERROR(m, "Could not delete the file: " + file, "  " + problem);
}

}  // namespace

HotDue hot_write_due(Model& m) {
  auto& hot = m.hot;
  const auto& com = m.com;
  HotDue due;
  const double t = com.timesec / 3600.0;
  const double tprev = (com.timesec - com.dtime) / 3600.0;
  if (hot.hotsingle && !hot.hotsingledone) {
    const double ts = hot.hotsingletime;
    if (t + kSameTime >= ts && tprev + kSameTime < ts) due.single = true;
  }
  if (hot.hotrecur && hot.hotinterval > 0.0f) {
    const double dt = hot.hotinterval;
    const double now = std::floor((t + kSameTime) / dt);
    const double before = std::floor((tprev + kSameTime) / dt);
    due.recurring = now > before;
  }
  return due;
}

void HOT_WRITE_KOVA(Model& m, const std::string& file, const std::string& path) {
  const auto& flow = m.flow;
  const std::string target(rtrim(file));
  const std::string temp = temporary_name(target);
  remove_if_there(m, temp);
  // A write that fails stops the run inside the writers: the part written is
  // removed and the last complete hot start stays under its name.
  struct DropUnfinished {
    const std::string& name;
    bool done = false;
    ~DropUnfinished() {
      if (done) return;
      std::string problem;
      remove_regular_file(name, problem);
    }
  } unfinished{temp};
  const float t = m.com.timehrs;
  WRITESCALH5(m, temp, path, "Water_Pressure", flow.p, "m^2/s^2", t, 1);
  WRITESCALH5(m, temp, path, "Water_Elevation", flow.eta, "m", t, 1);
  WRITEVECH5(m, temp, path, "Current_Velocity", flow.u, flow.v, "m/s", t, 1);
  hot_write_kova_sediment(m, temp, path, t);
  if (m.sal.saltrans) WRITESCALH5(m, temp, path, "Salinity", m.sal.sal, "ppt", t, 1);
  if (m.heat.heattrans) WRITESCALH5(m, temp, path, "Heat", m.heat.heat, "c", t, 1);
  hot_write_kova_carried(m, temp, path, t);
  std::error_code ec;
  fs::rename(temp, target, ec);
  if (ec) {
    DIAG_PRINT_ERROR(m, "Could not write the hot-start file: " + target,
                     "  Renaming " + temp + " failed: " + ec.message());
  }
  unfinished.done = true;
}

void hot_remove_unwritten(Model& m) {
  const auto& hot = m.hot;
  // Only a cold start with KOVA hot starts removes an earlier run's file: a
  // continued run leaves the files it started from.
  const bool remove = hot.coldstart && !m.out.write_sup;
  const std::string run_end = "  The run ended at " + in_number_text(m.com.timehrs) + " hrs.";
  auto drop = [&](bool asked, bool written, const std::string& file, const std::string& which,
                  const std::string& asked_for) {
    if (!asked || written) return;
    const std::string name(rtrim(file));
    const std::string unwritten = "This run wrote no " + which + " hot start: its time was not reached.";
    std::error_code ec;
    if (!remove || !fs::is_regular_file(name, ec)) {
      DIAG_PRINT_WARNING(m, unwritten, asked_for, run_end);
      return;
    }
    std::string problem;
    if (!remove_regular_file(name, problem)) {
      DIAG_PRINT_WARNING(m, "The " + which + " hot-start file of an earlier run could not be removed: " + name,
                         "  " + problem, "  " + unwritten);
      return;
    }
    DIAG_PRINT_WARNING(m, unwritten, "  The file of an earlier run is removed: " + name);
  };
  // The recurring file is written at every step that crosses a multiple of
  // the interval: one was written when the run crossed one.
  const double dt = hot.hotinterval;
  const bool recurred = dt > 0.0 && std::floor((m.com.timesec / 3600.0 + kSameTime) / dt) >
                                        std::floor((static_cast<double>(m.com.tstart) / 3600.0 + kSameTime) / dt);
  drop(hot.hotsingle, hot.hotsingledone, hot.hotsinglefile, "single",
       "  HOT_START_TIME: " + in_number_text(hot.hotsingletime) + " hrs");
  drop(hot.hotrecur, recurred, hot.hotrecurfile, "recurring",
       "  Recurring interval: " + in_number_text(hot.hotinterval) + " hrs");
}

void HOT_WRITE(Model& m) {
  auto& hot = m.hot;
  const HotDue due = hot_write_due(m);
  if (!due.single && !due.recurring) return;
  const std::string when = fmt_f(m.com.timehrs, 13, 4) + " hrs";
  if (due.single) hot.hotsingledone = true;
  if (m.out.write_sup) {
    if (due.single) {
      DIAG_PRINT_MESSAGE(m, "", "Writing Single Hotstart File at:    " + when);
      WRITE_HOTSTART_SUP(m, "ASCII_HotStart/" + hot.hotsinglestem);
    }
    if (due.recurring) {
      DIAG_PRINT_MESSAGE(m, "", "Writing Recurring Hotstart File at: " + when);
      WRITE_HOTSTART_SUP(m, "ASCII_HotStart/" + hot.hotrecurstem);
    }
    return;
  }
  if (due.single) {
    DIAG_PRINT_MESSAGE(m, "", "Writing Single Hotstart File at:    " + when);
    HOT_WRITE_KOVA(m, hot.hotsinglefile, hot.hotsinglepath);
  }
  if (due.recurring) {
    DIAG_PRINT_MESSAGE(m, "", "Writing Recurring Hotstart File at: " + when);
    HOT_WRITE_KOVA(m, hot.hotrecurfile, hot.hotrecurpath);
  }
}

}  // namespace zeb
