// One implicit flow step: set-up, the outer iterations of the pressure-
// correction scheme, and the end-of-step quantities.
//
//   A  forcing and wet/dry state of the step
//   B  progress message
//   C  terms fixed for the step
//   D  outer iterations: momentum (U, V), pressure correction, corrections,
//      gradients, face values and depths, friction, eddy viscosity, test
//   J  end of the step: water level and face quantities, friction,
//      structure discharges, statistics, water balance
//
// A step whose solve or convergence test fails is either recomputed from the
// old time level with a halved step (variable time step on, FLOW_RECALCULATE)
// or stops the run.
// The recomputation is a loop around one attempt of the step, never a call
// of the step from inside itself, so any number of halvings uses no stack.
#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "boundaries/bnd_flow.h"
#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "derivatives/der_lib.h"
#include "derivatives/slope_limiters.h"
#include "flow/flow_lib.h"
#include "flow/flow_wetdry.h"
#include "interpolation/interp_lib.h"
#include "main/subsystems.h"
#include "schemes/defcor_lib.h"
#include "solvers/solv_lib.h"
#include "utilities/diag_lib.h"
#include "core/omp_grain.h"

namespace zeb {

int NUMBER_WET_CELLS(const Model& m) {
  const auto& iwet = m.flow.iwet;
  const int ncd = m.geo.ncellsD;
  int n = 0;
#pragma omp parallel for schedule(static) reduction(+ : n) if (ncd > kParallelMinItems)
  for (int i = 1; i <= ncd; ++i) n += iwet(i) == 1 ? 1 : 0;
  return n;
}

std::string flow_progress_text(const Model& m) {
  const auto& com = m.com;
  return "ntime=" + fmt_i(com.ntime, 8) + ",  dt=" + fmt_f(com.dt, 8, 3) + ", time=" + fmt_pe(com.ctime, 12, 5) +
         ", Active Cells=" + std::to_string(NUMBER_WET_CELLS(m));
}

// Green-Gauss gradient of p from its face values, and the face depths.
//
// At a wall the level is not the cell's own: under a sloping surface (wind
// set-up, a tide against a closed end) the wall carries the slope of the
// cell.  Taking the cell value there halves the wall cell's gradient, and the
// wall cell then balances wind and friction with a velocity the face fluxes
// never see, an odd-even pattern that does not decay.  The wall value is the
// cell value carried to the face with the cell's gradient; over the outer
// iterations the gradient converges to the slope of a linear surface.
//
// The face of a flux string likewise: its ghost holds the cell's level, so
// the interpolated face level would be the cell's own, the inflow cell would
// feel half the surface slope, run slow and stand high (about 0.4 S dx above
// the uniform profile on a slope S with cells dx long).  There the carried
// level moves at most half the cell's depth away from the cell's, so the
// inflow face keeps a depth for its velocity q / hk.
namespace {

// The levels of the wall and flux-string faces of wet cells, carried from
// the cell with grad(e, i), the gradient of cell i of entry e (the walls'
// entries, then the strings' in order) as it was before this evaluation.
template <class Grad>
void boundary_face_levels(Model& m, Grad grad) {
  const auto& geo = m.geo;
  const auto& bnd = m.bnd;
  auto& flow = m.flow;
  auto carried = [&](int k, int i, const std::array<float, 2>& g) { return geo.rx(k, i) * g[0] + geo.ry(k, i) * g[1]; };
  int e = 0;
  for (int w = 1; w <= bnd.nbnd_wall; ++w, ++e) {
    const int i = bnd.bnd_wall_cell(w);
    if (flow.iwet(i) != 1) continue;
    const int k = bnd.bnd_wall_face(w);
    flow.pk(k, i) = flow.p(i) + carried(k, i, grad(e, i));
  }
  for (const auto& b : bnd.bnd_q) {
    for (int j = 1; j <= b.ncells; ++j, ++e) {
      const int i = b.cells(j);
      if (flow.iwet(i) != 1) continue;
      const int k = b.faces(j);
      const float most = 0.5f * flow.grav * flow.h(i);
      flow.pk(k, i) = flow.p(i) + std::clamp(carried(k, i, grad(e, i)), -most, most);
    }
  }
}

// The level of face k of wet cell i towards a dry active neighbour.  The
// face carries no flux, and the dry side's level says nothing of the water
// surface: taking the cell's own level there, as at a wall, halves the
// shoreline cell's gradient, so the set-up slope no longer balances the wave
// forcing and the last wet cell keeps a shoreward current (0.10 m/s on
// examples/coupled_beach) that no face flux carries.  The level is the
// cell's carried to the face with the slope towards its wet neighbours on
// the opposite side, (p_i - p_n) / |x_i - x_n| times the distance to the
// face (their mean where there are two), at most half the cell's depth
// away: the one-sided gradient, formed from the present levels alone.
// Without a wet neighbour opposite (both sides dry, or a wall) the cell's
// own level stands.
inline float dry_face_level(const Model& m, int k, int i) {
  const auto& geo = m.geo;
  const auto& flow = m.flow;
  if (geo.ncellpoly > 0 || !geo.idirface.allocated()) return flow.p(i);  // sides only on Cartesian cells
  const int d = geo.idirface(k, i);
  if (d < 1 || d > 4) return flow.p(i);
  const int opposite = d <= 2 ? d + 2 : d - 2;
  float slope = 0.0f;
  int nw = 0;
  for (int f = 1; f <= geo.ncface(i); ++f) {
    const int n = geo.cell2cell(f, i);
    if (geo.idirface(f, i) != opposite || flow.iwet(n) != 1) continue;
    const float dist = std::hypot(geo.x(i) - geo.x(n), geo.y(i) - geo.y(n));
    if (!(dist > 0.0f)) continue;
    slope += (flow.p(i) - flow.p(n)) / dist;
    ++nw;
  }
  if (nw == 0) return flow.p(i);
  const float most = 0.5f * flow.grav * flow.h(i);
  const float carry = slope / static_cast<float>(nw) * std::hypot(geo.rx(k, i), geo.ry(k, i));
  return flow.p(i) + std::clamp(carry, -most, most);
}

// True when face k of cell i leads from a wet cell to a dry active one.
inline bool wet_to_dry_face(const Model& m, int k, int i) {
  const int n = m.geo.cell2cell(k, i);
  return m.flow.iwet(i) == 1 && n <= m.geo.ncells && m.flow.iwet(n) != 1;
}

// Each wall and flux-string entry's cell, in the order of boundary_face_levels.
template <class F>
void each_boundary_face_cell(const Model& m, F f) {
  const auto& bnd = m.bnd;
  int e = 0;
  for (int w = 1; w <= bnd.nbnd_wall; ++w) f(e++, bnd.bnd_wall_cell(w));
  for (const auto& b : bnd.bnd_q)
    for (int j = 1; j <= b.ncells; ++j) f(e++, b.cells(j));
}

// Gradient and face depths of cell i from its face levels: face(k) gives
// the level of face k, and its store in pk when it forms it.
template <class Face>
inline void depth_gradient_of_cell(Model& m, int i, Face face) {
  const auto& geo = m.geo;
  auto& flow = m.flow;
  const float gravinv = flow.gravinv, hmin = flow.hmin;
  float sx = 0.0f, sy = 0.0f;
  for (int k = 1; k <= geo.ncface(i); ++k) {
    const float pk = face(k);
    sx += geo.dsx(k, i) * pk;
    sy += geo.dsy(k, i) * pk;
    const float d = pk * gravinv - geo.zbk(k, i);
    flow.hk(k, i) = d > hmin ? d : hmin;
  }
  flow.dpx(i) = sx / geo.areap(i);
  flow.dpy(i) = sy / geo.areap(i);
}

// The same from the face levels already in pk.
inline void depth_gradient_of_cell(Model& m, int i) {
  depth_gradient_of_cell(m, i, [&m, i](int k) { return m.flow.pk(k, i); });
}

// The same, the faces towards dry active cells first given their carried
// level.
inline void depth_gradient_of_cell_wetdry(Model& m, int i) {
  auto& flow = m.flow;
  depth_gradient_of_cell(m, i, [&m, &flow, i](int k) {
    if (wet_to_dry_face(m, k, i)) flow.pk(k, i) = dry_face_level(m, k, i);
    return flow.pk(k, i);
  });
}

// True when every face between two active cells is owned by the lower-
// numbered one, every face toward a dummy cell by its active cell, and the
// two sides of each face name each other: then a cell can form the face
// value of its faces owned by its neighbours as the owner does.  Looked at
// once per grid.
bool faces_owned_low(Model& m) {
  auto& flag = m.flow.faces_owned_low;
  if (flag >= 0) return flag == 1;
  const auto& geo = m.geo;
  const int nc = geo.ncells;
  bool ok = true;
  for (int i = 1; i <= nc && ok; ++i) {
    for (int k = 1; k <= geo.ncface(i) && ok; ++k) {
      const int n = geo.cell2cell(k, i);
      if (n < 1 || n == i) {
        ok = false;
        break;
      }
      bool owned = false;
      for (int j = 1; j <= geo.nxyface(i); ++j) owned = owned || geo.kxyface(j, i) == k;
      const int kk = geo.kkface(k, i);
      ok = owned == (n > i) && (n > nc || (geo.cell2cell(kk, n) == i && geo.kkface(kk, n) == k));
    }
  }
  flag = ok ? 1 : 0;
  return ok;
}

}  // namespace

void flow_face_depth_gradient(Model& m) {
  const auto& flow = m.flow;
  const int nc = m.geo.ncells;
  boundary_face_levels(m, [&](int, int i) { return std::array<float, 2>{flow.dpx(i), flow.dpy(i)}; });
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) depth_gradient_of_cell_wetdry(m, i);
}

// One pass: each cell forms the value of every one of its faces itself, by
// the owner's rule and weight (the same bits as the owner's), the dummy
// side of its boundary faces too, and at once its gradient and face depths.
// The cells of wall and flux-string faces are then done again after their
// boundary levels, from the gradients they had before the pass.
void flow_face_levels(Model& m) {
  const auto& geo = m.geo;
  const auto& fintp = m.interp.fintp;
  auto& flow = m.flow;
  const int nc = geo.ncells;
  const bool skew = m.com.skewcor && (geo.ncelljoint > 0 || geo.ncellpoly > 0);
  if (skew || !faces_owned_low(m)) {
    INTERP_SCAL_CELL2FACE(m, flow.p, 1, flow.pk, &flow.dpx, &flow.dpy);
    flow_face_depth_gradient(m);
    return;
  }
  auto& saved = flow.bndgrad;
  int entries = 0;
  each_boundary_face_cell(m, [&](int, int) { ++entries; });
  saved.resize(2 * static_cast<std::size_t>(entries));
  each_boundary_face_cell(m, [&](int e, int i) {
    saved[2 * static_cast<std::size_t>(e)] = flow.dpx(i);
    saved[2 * static_cast<std::size_t>(e) + 1] = flow.dpy(i);
  });
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) {
    const bool wi = flow.iwet(i) == 1;
    depth_gradient_of_cell(m, i, [&](int k) {
      const int n = geo.cell2cell(k, i);
      const bool wn = flow.iwet(n) == 1;
      float f;
      if (wi && !wn && n <= nc) {
        f = dry_face_level(m, k, i);
      } else if (n > i) {
        f = face_value_wet_linear(fintp(k, i), flow.p(n), flow.p(i), wi, wn);
        if (n > nc) flow.pk(geo.kkface(k, i), n) = f;
      } else {
        f = face_value_wet_linear(fintp(geo.kkface(k, i), n), flow.p(i), flow.p(n), wn, wi);
      }
      flow.pk(k, i) = f;
      return f;
    });
  }
  boundary_face_levels(m, [&](int e, int) {
    return std::array<float, 2>{saved[2 * static_cast<std::size_t>(e)], saved[2 * static_cast<std::size_t>(e) + 1]};
  });
  each_boundary_face_cell(m, [&](int, int i) { depth_gradient_of_cell(m, i); });
}

namespace {

enum class Attempt { accepted, recompute };

// Tells the profiling hook, if one is set, which stage the step enters.
inline void stage(Model& m, FlowStage s) {
  if (m.flow.stage_hook != nullptr) m.flow.stage_hook(m.flow.stage_ctx, s);
}

void iteration_line(Model& m, bool screen, bool log) {
  const std::string line = flow_iteration_line(m.com.niter, m.com.rsnorm);
  if (screen) console_line(line);
  if (log && !m.run.dgfile.empty()) m.log.append(m.run.dgfile, {line});
}

[[noreturn]] void divergent(Model& m) {
  DIAG_PRINT_ERROR(m, "Model is divergent", "  Please check model setup and restart run");
}

// A linear solve reported failure (solvstat 0).
Attempt solve_failed(Model& m) {
  const auto& com = m.com;
  stage(m, FlowStage::other);
  if (com.vartimestep) return Attempt::recompute;
  if (com.niter % com.nprtiter != 0) DIAG_PRINT_MESSAGE(m, flow_iteration_line(com.niter, com.rsnorm));
  FLOW_STEP_STAT(m, 1);
  WRITE_DEBUG(m);
  divergent(m);
}

// Outer and solver iterations of the step so far (StepWork).
struct StepCount {
  int outer = 0, solver = 0;
};

Attempt flow_step_attempt(Model& m, StepCount& count) {
  auto& com = m.com;
  auto& flow = m.flow;
  const auto& met = m.met;
  const auto& der = m.der;
  const int& solvstat = m.solv.solvstat;
  const bool debug = m.diag.debug_mode;

  // A. Forcing and wet/dry state of the step.
  BND_EVAL(m);
  flow_wetdry_step(m);
  DER_UPDATE(m);
  if (m.run.waveon) WAVE_WETDRY(m);
  if (met.wind_curve_on) WINDCURVE_EVAL(m);
  if (met.pres_curve_on) PRESCURVE_EVAL(m);
  if (met.wind_field_on || met.pres_field_on) WINDPRESFIELD_EVAL(m);
  if (met.wind_sta_on || met.pres_sta_on) METSTA_EVAL(m);

  // B. Progress message.
  DIAG_PRINT_MESSAGE(m, "", flow_progress_text(m), kFlowIterationHeader);

  // C. Terms fixed for the step.
  FLOW_SRCSNK_STATIC(m);

  // D. Outer iterations.
  const CoefFunction coef = adv_coef_function(com.advscheme, AdvEquation::momentum);
  const FaceFunction psi = adv_face_function(com.advscheme);
  const int maxiter = com.maxiter;
  for (com.niter = 1; com.niter <= maxiter; ++com.niter) {
    const int niter = com.niter;
    ++count.outer;
    BNDRIVER_VEL(m);
    if (met.wind_frame == 1) WIND_LAGRANGIAN_UPDATE(m);
    stage(m, FlowStage::assembly);
    COEFFSOURCESINK_UV(m, coef);
    DEFCOR_VELOCITY(m, psi);
    BOUND_UV(m);
    stage(m, FlowStage::other);
    if (debug) CHECK_MOMENTUM(m);
    stage(m, FlowStage::momentum_solve);
    SOLVE(m, flow.acoef, flow.su, flow.spu, flow.rsu, flow.u, 2);
    count.solver += m.solv.lastiters;
    if (solvstat == 0) return solve_failed(m);
    SOLVE(m, flow.acoef, flow.sv, flow.spv, flow.rsv, flow.v, 3);
    count.solver += m.solv.lastiters;
    if (solvstat == 0) return solve_failed(m);

    stage(m, FlowStage::assembly);
    COEFSOURCESINK_PP(m);
    BOUND_PP(m);
    flow_pp_isolated_rows(m);
    // G. Debug mode: values that are not numbers in the pressure-correction
    // system are reported; the solve sets solvstat for what follows.
    if (debug) CHECK_VARIABLES(m, 1);
    stage(m, FlowStage::pressure_solve);
    SOLVE(m, flow.acoef, flow.su, flow.sp, flow.rsp, flow.pp, 1);
    count.solver += m.solv.lastiters;
    stage(m, FlowStage::other);
    if (solvstat == 0) return solve_failed(m);
    PVFC(m);

    DER_GRADVEC_EVAL(m, der.gcoef_wet, der.ilimiter, flow.u, flow.v, flow.dux, flow.duy, flow.dvx, flow.dvy);
    if (der.ilimiter > 0) SLOPELIM(m, flow.p, der.ilimiter, flow.dpx, flow.dpy);
    flow_face_levels(m);
    BNDRIVER_VEL(m);
    BNDFLUX(m);
    FRIC_EVAL(m);
    FLOW_EDDYVIS(m);
    if (debug) FLOW_STEP_STAT(m, 0);

    // H. Residual lines on the screen during the iterations.
    const bool printed = niter % com.nprtiter == 0;
    if (niter == 2) console_line(flow_iteration_line(1, com.rsnorm));
    if (printed) iteration_line(m, true, false);

    CHECK_CONV(m);

    // I. Decision.
    if (solvstat == 2) {
      iteration_line(m, !printed && !debug, true);
      break;
    }
    if (solvstat == 0) {
      iteration_line(m, !printed, true);
      FLOW_STEP_STAT(m, 1);
      WRITE_DEBUG(m);
      if (com.vartimestep) return Attempt::recompute;
      divergent(m);
    }
    if (niter == maxiter) iteration_line(m, !printed, true);
  }

  // J. End of the step.
  flow_cross_shore_fluxes(m);
  if (met.rainevap_on) FLOW_RAINEVAP(m);
  VELFACE_ETA(m);
  FRIC_EVAL(m);
  FLUXTHRUSTRUCTURE(m);
  FLOW_STEP_STAT(m, 1);
  if (flow.waterbal) FLOW_BALANCE(m);
  return Attempt::accepted;
}

}  // namespace

void FLOW_IMP(Model& m) {
  // Each failed attempt restores the old time level and halves the step;
  // the halving bound stops the run.
  StepCount count;
  while (flow_step_attempt(m, count) == Attempt::recompute) FLOW_RECALCULATE(m);
  auto& w = m.flow.stepwork;
  ++w.steps;
  w.outer += count.outer;
  w.solver += count.solver;
  w.outer_max = std::max(w.outer_max, count.outer);
  w.solver_max = std::max(w.solver_max, count.solver);
  const int team = omp_get_max_threads();
  w.threads += team;
  w.threads_min = w.steps == 1 ? team : std::min(w.threads_min, team);
}

}  // namespace zeb
