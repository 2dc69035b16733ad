// The implicit run driver and its time loop.
//
// Each step: TIMING (progress, step length, clock, ramps, time-scheme order),
// waves, the flow step, transport, dredging, hot start, output and
// statistics, then the new time level becomes the old one.
//
// Step control: a step that asked for a smaller step (solvstat 3) is followed
// by a halving, dtime = dtime0 / 2^ndtreduce, while dtime0 / dtime <= 10.  A
// quiet solution (pressure residual well under its target) doubles the step
// back, but only at a time that lies on a whole multiple of the longer step.
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "core/omp_grain.h"
#include "core/thread_wait.h"
#include "flow/flow_lib.h"
#include "hot_start/hot_lib.h"
#include "main/drivers.h"
#include "main/reports.h"
#include "main/subsystems.h"
#include "utilities/diag_lib.h"
#include "utilities/time_lib.h"

namespace zeb {

namespace {

void progress_report(Model& m) {
  auto& com = m.com;
  const double clock = TIME_JUL();
  const double since_last = clock - com.clocklast;
  com.clocklast = clock;
  // Simulated seconds per clock second; a report too soon after the last one
  // for the clock to measure shows "n/a" for the speed and a remaining time
  // of zero.
  const double simulated = static_cast<double>(com.ctime) - static_cast<double>(com.ctimelast);
  const double speed = since_last >= kSpeedClockMin ? simulated / since_last : 0.0;
  const double remaining = speed > 0.0 ? (static_cast<double>(com.stimet) - com.ctime) / speed : 0.0;
  com.ctimelast = com.ctime;
  const std::string morph = m.sed.morfac > 1.0f
                                ? "- Effective Morphologic Time:  " + TIME_SEC2STR(m, m.sed.morfac * com.timesec, false)
                                : std::string();
  DIAG_PRINT_MESSAGE(m, "", "Elapsed Simulation Time:       " + TIME_SEC2STR(m, com.timesec, false), morph);
  DIAG_PRINT_MESSAGE(m, "Elapsed Clock Time:            " + TIME_SEC2STR(m, clock - com.clockstart, false));
  DIAG_PRINT_MESSAGE(m, "Computational Speed:           " + computational_speed_text(simulated, since_last, 0, 3));
  DIAG_PRINT_MESSAGE(m, "Remaining Clock Time:          " + TIME_SEC2STR(m, remaining, false));
}

// Salinity and temperature of the step; false when a solve diverged and
// the step is to be computed again (the variable time step, no sediment:
// scalar_transport.h).
bool scalar_steps(Model& m) {
  auto& com = m.com;
  com.scalardiverged = false;
  if (m.sal.saltrans) SAL_IMP(m);
  if (!com.scalardiverged && m.heat.heattrans) HEAT_IMP(m);
  return !com.scalardiverged;
}

// The flow step once more with half the time step, the old level restored,
// counted as the same step in the work of the run.
void step_again(Model& m) {
  FLOW_RECALCULATE(m);
  auto& w = m.flow.stepwork;
  const long steps = w.steps, threads = w.threads;
  FLOW_IMP(m);
  w.steps = steps;
  w.threads = threads;
}

}  // namespace

void TIMING(Model& m) {
  auto& com = m.com;
  auto& sed = m.sed;

  com.ntime += 1;

  if (com.elapsedint > 0.0f && com.timesec > 0.0 && (com.ntime == 10 || com.ntime % com.nprt == 0)) {
    progress_report(m);
  }

  bool changed = false;
  if (m.solv.solvstat == 3 && com.dtime0 / com.dtime <= 10.0) {
    console_line("Time Step Reduced");
    DIAG_PRINT_MESSAGE(m, "Time Step Reduced");
    com.ndtreduce += 1;
    com.dtime = com.dtime0 / std::ldexp(1.0, com.ndtreduce);
    com.dt = static_cast<float>(com.dtime);
    changed = true;
  } else if (com.ndtreduce > 0 && com.nstepsame >= 2 &&
             (com.rsnorm[0] < com.restargetp / 100.0f ||
              (com.nstepsame >= 4 && com.rsnorm[0] < com.restargetp / 10.0f))) {
    const double candidate = com.dtime0 / std::ldexp(1.0, com.ndtreduce - 1);
    const double r = std::fmod(com.timesec + candidate, candidate);
    if (r < 0.01 || std::fabs(r) / candidate < 0.01) {
      com.dtime = candidate;
      com.dt = static_cast<float>(candidate);
      com.ndtreduce -= 1;
      changed = true;
    }
  }
  com.nstepsame = changed ? 1 : com.nstepsame + 1;

  com.timesec += com.dtime;
  com.ctime = static_cast<float>(com.timesec);
  com.timehrs = com.ctime / 3600.0f;
  com.ramp = RAMP_FUNC(com.timehrs, com.rampdur);

  if (sed.morfacrampdur > 0.0f) {
    sed.morfacramp = RAMP_FUNC(com.timehrs, sed.morfacrampdur);
    if (sed.morfac0 > 0.0f) {
      sed.morfac = std::max(1.0f, sed.morfac0 * sed.morfacramp);
      if (sed.sedtrans && sed.writemorfacramp && std::fmod(com.timehrs, 2.0f) == 0.0f && sed.morfac > 1.0f &&
          sed.morfac < sed.morfac0) {
        std::ofstream f(sed.morfacrampfile, std::ios::app);
        f << "  " << fmt_f(sed.morfac, 8, 4) << "      " << fmt_f(com.timehrs, 10, 5) << '\n';
      }
    }
  }

  com.ntsch = (com.ntime > 1 && com.wtsch > 1.0e-4f && std::fabs(com.dt - com.dtlast) < 1.0e-4f) ? 2 : 1;
}

void ZEB_FLOW(Model& m) {
  auto& com = m.com;
  auto& hot = m.hot;

  PRESTART(m);
  omp_set_num_threads(grid_team(m.geo.ncells, com.nthreads));
  SIM_START_PRINT(m);
  // Every input is read and checked: the output files are taken on.
  setup_complete(m);

  // A run whose every cell is dry at the start computes nothing until water
  // reaches a cell: it says so once.
  if (NUMBER_WET_CELLS(m) == 0) {
    DIAG_PRINT_WARNING(m, "No cell is wet at the start of the run: all " + std::to_string(m.geo.ncells) +
                              " active cells are dry",
                       "  The flow computes nothing until water reaches a cell (through a boundary or rain).",
                       "  Card file: " + m.run.ctlfile);
  }
  WRITE_OUTPUT(m);
  if (com.timehrs > hot.hstarttime) STAT_UPDATE(m);

  // The team the grid's loops are worth (core/omp_grain.h).
  const int threads = grid_team(m.geo.ncells, com.nthreads);
  auto& flow = m.flow;
  if (flow.stage_hook != nullptr) flow.stage_hook(flow.stage_ctx, FlowStage::other);
  while (com.stimet > com.ctime) {
    // Each step runs on the processors other programs leave free, at most the
    // grid's team: a thread that shares its core with another program's busy
    // process holds every loop of its team up for a time slice.  The team
    // decides which thread computes a cell, never what it computes.
    omp_set_num_threads(free_team(threads));
    TIMING(m);
    if (m.run.waveon) WAVE_EVAL(m);
    if (m.wave.waveconst) WAVE_CONST_UPDATE(m);
    FLOW_IMP(m);
    if (m.sed.sedtrans) SED_IMP(m);
    while (!scalar_steps(m)) step_again(m);
    if (m.dredge.dredging) {
      DREDGE_EVAL(m);
      if (m.sed.sedtrans) SED_CONCDEPTHCHANGE(m);
    }
    if (hot.hotout) HOT_WRITE(m);
    WRITE_OUTPUT(m);
    if (com.timehrs > hot.hstarttime) STAT_UPDATE(m);
    FLOW_UPDATE(m);
  }
  if (flow.stage_hook != nullptr) flow.stage_hook(flow.stage_ctx, FlowStage::outside);

  if (m.out.out_maxwse) write_max_water_level(m);
  if (hot.hotout) hot_remove_unwritten(m);
  out_close_files(m);
  if (m.out.write_savepts) SAVE_POINT_CLOSE(m);
  SIM_END_PRINT(m);
  FLOW_CLEANUP(m);
}

}  // namespace zeb
