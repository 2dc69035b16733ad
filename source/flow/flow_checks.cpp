// Convergence test of the outer iterations and the statistics of a step.
//
// CHECK_CONV reads the normalised residuals rsnorm(1..3) of the last
// pressure-correction, U and V solves and decides, in a fixed order, whether
// the step fails (solvstat 0), goes on (1), has converged (2) or ends at its
// last iteration asking for a smaller next step (3).  The residuals of the
// second iteration are the step's reference for the ratios.
//
// The least residuals (resminp, resminv) are absolute.  The state is single
// precision: p = g eta is held to half a unit in the last place, about
// 6e-8 |p|, and no iteration brings the residuals below what that rounding
// leaves.  On a level of a few decimetres that floor is above resminp, and
// the velocity residual, which sees the rounding of p through the pressure
// gradient over a time step, sits above resminv.  A step that has converged
// as far as single precision allows would then wait for the stagnation test,
// which starts only at half the outer-iteration limit (60 iterations on a
// million cells) and restarts at every rise of a residual at rounding level.
// So the convergence test takes, where it is larger, the floor that rounding
// leaves (flow_residual_floor): per wet cell half an ulp of p for the
// pressure correction, and for the velocities the velocity correction that a
// pressure change of that size over the cell's width makes; root mean square
// over the active cells, as the residual norms themselves.
//
// FLOW_STEP_STAT finds over the wet cells the p, u and v of largest magnitude
// and the largest Courant number.  Equal magnitudes go to the lowest cell
// number, so the result does not depend on the thread count or timing.
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/fixed_sum.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "flow/flow_lib.h"
#include "utilities/diag_lib.h"
#include "core/omp_grain.h"

namespace zeb {

namespace {

// A candidate extreme: the magnitude that ranks it, its signed value and cell.
struct Extreme {
  float mag = 0.0f;
  float val = 0.0f;
  int cell = 0;  // 0: no candidate yet
};

// Larger magnitude wins; equal magnitudes go to the lower cell number.  A
// total order, so the merge of per-thread candidates is the same whatever
// order the threads come in.
// A zero magnitude never becomes a candidate: with no other, the extreme
// is 0 at cell 1.
inline bool beats(const Extreme& a, const Extreme& b) {
  if (a.cell == 0 || !(a.mag > 0.0f)) return false;
  if (b.cell == 0) return true;
  if (a.mag != b.mag) return a.mag > b.mag;
  return a.cell < b.cell;
}

struct StepExtremes {
  Extreme p, u, v, cr;
};

inline void merge_into(StepExtremes& out, const StepExtremes& in) {
  if (beats(in.p, out.p)) out.p = in.p;
  if (beats(in.u, out.u)) out.u = in.u;
  if (beats(in.v, out.v)) out.v = in.v;
  if (beats(in.cr, out.cr)) out.cr = in.cr;
}

inline void consider(Extreme& e, float mag, float val, int cell) {
  const Extreme c{mag, val, cell};
  if (beats(c, e)) e = c;
}

void conv_message(Model& m, int code, std::initializer_list<float> values) {
  if (!m.diag.debug_mode) return;
  DIAG_PRINT_MESSAGE(m, check_conv_line(code, m.com.niter, values));
}

}  // namespace

#pragma omp declare reduction(step_extremes:StepExtremes : merge_into(omp_out, omp_in)) \
    initializer(omp_priv = StepExtremes{})

std::string check_conv_line(int code, int niter, std::initializer_list<float> values) {
  std::string s = fmt_i(code, 3) + " " + fmt_i(niter, 5);
  for (float v : values) s += "   " + fmt_pe(v, 12, 5);
  return s;
}

std::string flow_iteration_line(int niter, const std::array<float, 5>& rsnorm) {
  std::string s = " " + fmt_i(niter, 8);
  for (int k = 0; k < 3; ++k) s += "   " + fmt_pe(rsnorm[static_cast<std::size_t>(k)], 12, 4);
  return s;
}

std::string flow_step_stat_line(const Model& m) {
  const auto& flow = m.flow;
  std::string s = "  WSE(" + fmt_i(flow.ipmaxstep, 6) + ")=" + fmt_f(flow.pmaxstep * flow.gravinv, 9, 4) + ", U(" +
                  fmt_i(flow.iumaxstep, 6) + ")=" + fmt_f(flow.umaxstep, 7, 3) + ", V(" +
                  fmt_i(flow.ivmaxstep, 6) + ")=" + fmt_f(flow.vmaxstep, 7, 3);
  if (m.com.nfsch != 0) s += ", CR(" + fmt_i(flow.icrmaxstep, 6) + ")=" + fmt_f(flow.crmaxstep, 6, 3);
  return s;
}

FlowResidualFloor flow_residual_floor(const Model& m) {
  const auto& geo = m.geo;
  const auto& flow = m.flow;
  const int nc = geo.ncells;
  if (nc <= 0) return {};
  constexpr float half_eps = 0.5f * std::numeric_limits<float>::epsilon();
  const SumPair<double> sq = fixed_sum<SumPair<double>>(1, nc + 1, [&](int i0, int i1) {
    SumPair<double> q;  // a: pressure, b: velocity
    for (int i = i0; i < i1; ++i) {
      if (flow.iwet(i) != 1) continue;
      const double ep = half_eps * std::fabs(flow.p(i));
      const double c = flow.h(i) * flow.dcoef(i) / simplec_denominator(flow.anbratio(i));
      const double eu = c * ep / std::sqrt(static_cast<double>(geo.areap(i)));
      q.a += ep * ep;
      q.b += eu * eu;
    }
    return q;
  });
  return {static_cast<float>(std::sqrt(sq.a / nc)), static_cast<float>(std::sqrt(sq.b / nc))};
}

void CHECK_CONV(Model& m) {
  auto& com = m.com;
  auto& flow = m.flow;
  auto& solvstat = m.solv.solvstat;
  const auto& rs = com.rsnorm;
  auto& rs0 = com.rsnorm0;
  const int niter = com.niter;
  const bool last = niter == com.maxiter;
  const bool varstep = com.vartimestep;
  const float rsmax = std::max({rs[0], rs[1], rs[2]});
  const float rsuv = std::max(rs[1], rs[2]);

  // 1. The second iteration's residuals are the reference of the step.
  if (niter <= 2) {
    for (int k = 0; k < 3; ++k) rs0[static_cast<std::size_t>(k)] = std::max(rs[static_cast<std::size_t>(k)], 1.0e-15f);
    flow.rsnormlast = rs0;
  }
  // 2-3. Blow-up at any iteration; no decision in the first five.
  if (rsmax > 5.0f) {
    solvstat = 0;
    return;
  }
  if (niter <= 5) {
    solvstat = 1;
    return;
  }
  // 4. Debug limits.
  if (m.diag.debug_mode && (rsmax > 0.1f || std::fabs(flow.umaxstep) > com.velmax ||
                            std::fabs(flow.vmaxstep) > com.velmax || std::fabs(flow.pmaxstep) > com.wsemax)) {
    solvstat = 0;
    return;
  }
  // 5. Residual ratios against the reference.
  flow.rsratp = rs[0] / rs0[0];
  flow.rsratuv = std::max(rs[1] / rs0[1], rs[2] / rs0[2]);
  const float rp = flow.rsratp, ruv = flow.rsratuv;
  // 6. Growth.
  if ((rp >= 10.0f * com.rsratiop || ruv >= 10.0f * com.rsratiov) && rs[0] > com.restargetp) {
    solvstat = 0;
    conv_message(m, 2, {rp, ruv, rs[0]});
    return;
  }
  // 7. Last iteration with poor ratios.
  if (last) {
    if ((rp >= com.rsratiop || ruv >= com.rsratiov) && rs[0] > com.resmaxp) {
      solvstat = 0;
      conv_message(m, 4, {rp, ruv, rs[0]});
      return;
    }
    if ((rp >= com.rsratiop / 5.0f || ruv >= com.rsratiov / 5.0f) && rs[0] > com.restargetp) {
      solvstat = varstep ? 3 : 0;
      conv_message(m, 12, {rp, ruv, rs[0]});
      return;
    }
  }
  // 8. Converged: at or below the least residuals, or below what rounding
  // the state to single precision leaves when that is larger.
  const bool least = rs[0] <= com.resminp && rsuv <= com.resminv;
  const FlowResidualFloor fl = least ? FlowResidualFloor{} : flow_residual_floor(m);
  // A least residual set at or below 0 asks for no convergence by size: it keeps no floor.
  auto least_or_floor = [](float least, float floor) { return least > 0.0f ? std::max(least, floor) : least; };
  if (rs[0] <= least_or_floor(com.resminp, fl.p) && rsuv <= least_or_floor(com.resminv, fl.uv)) {
    solvstat = 2;
    conv_message(m, 5, {rs[0], rsuv});
    return;
  }
  // 9. Last iteration with large residuals.
  if (last) {
    if (rs[0] > com.resmaxp || rsuv > com.resmaxv) {
      solvstat = 0;
      conv_message(m, 8, {rs[0], rsuv});
      return;
    }
    if (rs[0] > com.restargetp || rsuv > com.restargetv) {
      solvstat = varstep ? 3 : 0;
      conv_message(m, 13, {rp, ruv, rs[0], rsuv});
      return;
    }
  }
  // 10. Stagnation, tested on even iterations of the second half.
  if (!(niter > com.maxiter / 2 && niter % 2 == 0)) {
    solvstat = 1;
    return;
  }
  // 11. A residual that rose since the last check: go on, keep the old values.
  flow.rsdropp = flow.rsnormlast[0] - rs[0];
  flow.rsdropuv = std::max(flow.rsnormlast[1], flow.rsnormlast[2]) - rsuv;
  if (flow.rsdropp < 0.0f || flow.rsdropuv < 0.0f) {
    solvstat = 1;
    return;
  }
  // 12. No more progress.
  if (flow.rsdropp <= com.resminp && flow.rsdropuv <= com.resminv) {
    solvstat = 2;
    conv_message(m, 9, {flow.rsdropp, flow.rsdropuv, rs[0], rsuv});
    return;
  }
  // 13. Progress: the residuals become the new reference of the check.
  solvstat = 1;
  flow.rsnormlast = rs;
}

void FLOW_STEP_STAT(Model& m, int iprt) {
  const auto& geo = m.geo;
  auto& flow = m.flow;
  const int nc = geo.ncells;
  const float dt = m.com.dt;
  const bool simple = geo.ncellsimple >= 1;

  StepExtremes ext{};
#pragma omp parallel for schedule(static) reduction(step_extremes : ext) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) {
    if (flow.iwet(i) != 1) continue;
    consider(ext.p, std::fabs(flow.p(i)), flow.p(i), i);
    consider(ext.u, std::fabs(flow.u(i)), flow.u(i), i);
    consider(ext.v, std::fabs(flow.v(i)), flow.v(i), i);
    const float c = std::sqrt(flow.grav * flow.h(i));
    const float au = std::fabs(flow.u(i)) + c, av = std::fabs(flow.v(i)) + c;
    const float cr = simple ? dt * std::max(au / geo.dx(i), av / geo.dy(i))
                            : dt * std::max(au, av) / std::sqrt(geo.areap(i));
    consider(ext.cr, cr, cr, i);
  }

  auto take = [&](const Extreme& e, float& val, int& cell) {
    val = e.cell == 0 ? 0.0f : e.val;
    cell = e.cell == 0 ? 1 : e.cell;
    if (geo.mapact2full.allocated()) cell = geo.mapact2full(cell);
  };
  take(ext.p, flow.pmaxstep, flow.ipmaxstep);
  take(ext.u, flow.umaxstep, flow.iumaxstep);
  take(ext.v, flow.vmaxstep, flow.ivmaxstep);
  take(ext.cr, flow.crmaxstep, flow.icrmaxstep);

  if (iprt != 0) DIAG_PRINT_MESSAGE(m, flow_step_stat_line(m));
}

}  // namespace zeb
