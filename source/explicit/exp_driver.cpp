// The explicit flow solver's entry, Cartesian driver and time loop.
//
// A step, in order: clock; waves; update cycle (every 20th step, the first
// included, refreshes the slow terms); water-level and flux boundaries; face
// velocities; open-boundary extrapolation; in one pass over the cells the
// depth h = eta - zb, the cell-centre velocities u = (uf_w + uf_e)/2,
// v = (vf_s + vf_n)/2 and their ghost copies (exp_cell_pass.cpp);
// on update steps the meteorological forcing; bed friction at every step;
// on update steps the velocity gradients, wall distance and eddy viscosity;
// the blow-up check; momentum, wet/dry, continuity, along-boundary fluxes;
// sediment, salinity, rainfall; the new level and fluxes become current;
// culverts; the blow-up check again, so that no record of a blown-up state
// is written; output; dredging; progress line.
//
// The observation cells and save points are written once per output time by
// WRITE_OUTPUT, with the end-of-step state.
#include <omp.h>

#include <algorithm>
#include <cmath>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "core/omp_grain.h"
#include "dredge/dredge_op.h"
#include "explicit/exp_family.h"
#include "explicit/exp_lib.h"
#include "main/drivers.h"
#include "main/reports.h"
#include "main/subsystems.h"
#include "meteorological/met_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/time_lib.h"

namespace zeb {

namespace {

// The sediment flux sums and the sediment step at its interval (row 29).
// The sums cover the active cells and the ghost cells of the flux strings,
// which own the boundary faces on the north and east edges.
void sediment_sums(Model& m) {
  auto& g = m.exp.g;
  auto& rec = m.exp.tr.sedrec;
  const int ncells = m.geo.ncells;
  const float dt = g.dtexp;
  auto add = [&](int i) {
    rec(i).sed_qx_sum += g.qxn_exp(i) * dt;
    rec(i).sed_qy_sum += g.qyn_exp(i) * dt;
  };
  auto clear = [&](int i) {
    rec(i).sed_qx_sum = 0.0f;
    rec(i).sed_qy_sum = 0.0f;
  };
  auto ghosts = [&](auto&& f) {
    for (const auto& s : m.bnd.bnd_q)
      for (int j = 1; j <= s.ncells; ++j)
        if (s.cells(j) > ncells) f(s.cells(j));
  };
  const bool records = static_cast<int>(rec.size()) >= m.geo.ncellsD;
  if (records) {
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
    for (int i = 1; i <= ncells; ++i) add(i);
    ghosts(add);
  }
  g.sedtimer_exp += dt;
  if (g.sedtimer_exp >= g.dtsed_exp) {
    exp_call(m, "SED_EXP", SED_EXP);
    if (records) {
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
      for (int i = 1; i <= ncells; ++i) clear(i);
      ghosts(clear);
    }
    g.sedtimer_exp = 0.0f;
  }
}

bool cartesian_sediment_on(const Model& m) { return m.sed.sedtrans && !m.exp.g.sed_legacy; }

const ExpFamily kCartesian = {
    {"UPDATE_Q_BC", UPDATE_Q_BC},
    {"UPDATE_UV_FROM_QXQY", UPDATE_UV_FROM_QXQY},
    {"UPDATE_Q_AND_U_EXTRAPOLATIONS", UPDATE_Q_AND_U_EXTRAPOLATIONS},
    exp_cell_pass,
    nullptr,
    {{{"UPDATE_MOMENTUM", UPDATE_MOMENTUM}}},
    1,
    {"UPDATE_WETDRY", UPDATE_WETDRY},
    {"UPDATE_WSE", UPDATE_WSE},
    {"UPDATE_SEDTRANS", UPDATE_SEDTRANS},
    cartesian_sediment_on,
    sediment_sums,
    {"UPDATE_SALINITY", UPDATE_SALINITY},
    {"UPDATE_VARIABLES", UPDATE_VARIABLES},
};

}  // namespace

int exp_total_steps(float durationhrs, float dtexp) {
  const float x = durationhrs * 3600.0f / dtexp;
  return static_cast<int>(x + 1.0f) - 1;
}

void EXP_TIMING(Model& m) {
  auto& com = m.com;
  com.ntime += 1;
  com.timesec += com.dtime;
  com.ctime = static_cast<float>(com.timesec);
  com.timehrs = com.ctime / 3600.0f;
  com.ramp = RAMP_FUNC(com.timehrs, com.rampdur);
}

void exp_progress_line(Model& m) {
  auto& g = m.exp.g;
  auto& com = m.com;
  const int k = com.ntime + 1;
  if (com.exp_print_interval < 0.0f) com.exp_print_interval = g.dtexp >= 0.25f ? 300.0f : 30.0f;
  const int p = static_cast<int>(std::lround(com.exp_print_interval / g.dtexp));
  if (p != 0 && k % p == 0) {
    DIAG_PRINT_MESSAGE(m, std::to_string(k) + " of " + std::to_string(g.nsteps_total) + " time steps");
  }
}

void exp_setup_tables_c(Model& m) {
  auto& g = m.exp.g;
  g.next_unit_exp = 10;
  READCARDFILE_EXP(m);
  PRESTART_EXP(m);
  exp_summary_print(m);
  exp_check_boundary_kinds(m);
  exp_warn_unwritten_outputs(m);
  INITIALIZE_FLOW_ARRAYS(m);
  INITIALIZE_ACTIVITYARRAY(m);
  INITIALIZE_BC(m);
  INITIALIZE_WABC(m);
  INITIALIZE_EXTRAPOLATIONS_QZT(m);
  exp_check_series(m);
  exp_courant_report(m);
  exp_call(m, "INITIALIZE_TRANSPORT", INITIALIZE_TRANSPORT);
  exp_call(m, "INITIALIZE_STRUCTURES_QZT", INITIALIZE_STRUCTURES_QZT);
  exp_rain_start(m);
}

void exp_setup_shared(Model& m) {
  auto& nup = m.exp.nup;
  nup.nupdate = 20;
  nup.nupdate_count = 20;
  nup.update_now = true;
  // The explicit solver's own cards are taken by its card reader after the
  // set-up: the unknown-card report waits for it.
  m.run.unknownwait = true;
  PRESTART(m);
  // The team of the explicit step's loops (core/omp_grain.h); the summary
  // states the same.
  omp_set_num_threads(explicit_team(m.geo.ncells, m.com.nthreads));
  SIM_START_PRINT(m);
}

void exp_setup_c(Model& m) {
  exp_setup_shared(m);
  exp_setup_tables_c(m);
}

void exp_start_c(Model& m) {
  auto& com = m.com;
  m.exp.g.nsteps_total = exp_total_steps(com.durationhrs, m.exp.g.dtexp);
  com.ramp = RAMP_FUNC(com.timehrs, com.rampdur);
  exp_level_check_start(m);
  exp_level_check(m);
  // The start's wet flags follow the rule of every step (a depth of at most
  // hdry is dry), so the first record shows the film on dry ground as dry,
  // as every later record does.
  const float hdry = m.exp.g.hdry_exp;
  for (int i = 1; i <= m.geo.ncells; ++i) m.flow.iwet(i) = m.flow.eta(i) - m.geo.zb(i) <= hdry ? 0 : 1;
  // Every input is read and checked: the output files are taken on.
  setup_complete(m);
  exp_call(m, "WRITE_OUTPUT", WRITE_OUTPUT);
}

void exp_step(Model& m, const ExpFamily& fam) {
  auto& g = m.exp.g;
  auto& nup = m.exp.nup;
  auto& met = m.met;
  auto& flow = m.flow;
  const bool tracing = m.exp.trace != nullptr;

  EXP_TIMING(m);
  if (tracing) m.exp.trace(m, "EXP_TIMING");
  if (m.run.waveon) exp_call(m, "WAVE_EVAL", WAVE_EVAL);

  if (nup.nupdate_count == nup.nupdate) {
    nup.update_now = true;
    nup.nupdate_count = 0;
  } else {
    nup.update_now = false;
  }
  nup.nupdate_count += 1;
  const bool upd = nup.update_now;

  exp_call(m, "UPDATE_WSE_BC", UPDATE_WSE_BC);
  exp_call(m, fam.q_bc);
  exp_call(m, fam.uv_from_q);
  exp_call(m, fam.extrapolations);
  fam.cell_pass(m);

  if (upd) {
    if (m.run.waveon) exp_call(m, "WAVE_WETDRY", WAVE_WETDRY);
    if (met.wind_curve_on) {
      exp_call(m, "WINDCURVE_EVAL", WINDCURVE_EVAL);
      if (met.tauwindx.allocated()) met.tauwindx.fill(met.tauwindx0);
      if (met.tauwindy.allocated()) met.tauwindy.fill(met.tauwindy0);
    }
    if (met.pres_curve_on) exp_call(m, "PRESCURVE_EVAL", PRESCURVE_EVAL);
    if (met.wind_field_on || met.pres_field_on) exp_call(m, "WINDPRESFIELD_EVAL", WINDPRESFIELD_EVAL);
    if (met.wind_sta_on || met.pres_sta_on) exp_call(m, "METSTA_EVAL", METSTA_EVAL);
  }
  // Bed friction follows the flow at every step: the drag c_f |U| of the
  // momentum update is that of the step's own depths and velocities.  (Held
  // for the update cycle, a flow starting from rest had no friction for 20
  // steps, and a thin sheet on a slope swung between 0.03 and 1.9 m/s about
  // its Manning speed of 0.25 m/s.)
  exp_call(m, "FRIC_EVAL", FRIC_EVAL);
  if (upd) {
    if (flow.iturb >= 3) exp_call(m, "DERIVATIVEEXP", DERIVATIVEEXP);
    if (flow.iturb == 4) exp_call(m, "DISWALLEXP", DISWALLEXP);
    exp_call(m, "FLOW_EDDYVIS", FLOW_EDDYVIS);
  }

  exp_level_check(m);
  if (fam.before_momentum) fam.before_momentum(m);
  for (int k = 0; k < fam.nmomentum; ++k) exp_call(m, fam.momentum[static_cast<std::size_t>(k)]);
  exp_call(m, fam.wetdry);
  exp_call(m, fam.wse);
  exp_call(m, "UPDATE_WABC", UPDATE_WABC);
  if (fam.sedtrans.fn) exp_call(m, fam.sedtrans);
  if (fam.sediment_on(m)) fam.sediment(m);
  if (m.sal.saltrans) exp_call(m, fam.salinity);
  if (g.rain_on_exp) exp_call(m, "RAIN_EVAP", RAIN_EVAP);
  if (met.rainevap_on) exp_call(m, "exp_met_rain", exp_met_rain);
  exp_call(m, fam.variables);
  exp_call(m, "UPDATE_CULVERTS", UPDATE_CULVERTS);
  // A blown-up state is never written.
  exp_level_check(m);
  exp_call(m, "WRITE_OUTPUT", WRITE_OUTPUT);

  if (m.dredge.dredging) {
    auto& dr = m.dredge;
    dr.dredge_elapsed += g.dtexp;
    if (dr.dredge_elapsed >= dr.dredge_interval) {
      exp_call(m, "DREDGE_OP", DREDGE_OP);
      dr.dredge_elapsed = 0.0f;
    }
  }
  if (g.rain_on_exp) g.rain_clock_exp += g.dtexp;
  exp_progress_line(m);
}

void exp_step_c(Model& m) { exp_step(m, kCartesian); }

void exp_finish_c(Model& m) {
  if (m.exp.trace) {
    m.exp.trace(m, "SIM_END_PRINT");
    return;
  }
  out_close_files(m);
  if (m.out.write_savepts) SAVE_POINT_CLOSE(m);
  SIM_END_PRINT(m);
}

void exp_run(Model& m, void (*step)(Model&)) {
  exp_start_c(m);
  while (m.com.stimet > m.com.ctime) step(m);
  exp_finish_c(m);
}

void exp_run_c(Model& m) { exp_run(m, exp_step_c); }

void ZEB_FLOW_EXP_C(Model& m) {
  exp_setup_c(m);
  exp_run_c(m);
}

void ZEB_FLOW_EXP_GRIDTYPE(Model& m) {
  const int type = m.geo.igridtype;
  if (type == 0) {
    ZEB_FLOW_EXP_C(m);
  } else if (type == 1) {
    ZEB_FLOW_EXP_T(m);
  } else if (type >= 2) {
    DIAG_PRINT_ERROR(m, "Grid Type not supported by the explicit solver", "Program terminated");
  }
}

}  // namespace zeb
