// One design for the depth-averaged transported scalars (salinity and water
// temperature): the driver list and its boundary terms, the implicit step and
// its statistics, written once as templates over a traits record; the
// initial field (constant, dataset or scatter set) is in scalar_initial.h and
// the cards' helpers and summary in scalar_cards.h.  A traits record T
// (salinity: sal_lib.h, temperature: temperature/heat_lib.h) names the
// instance's state and fields, its messages and KOVA property names, and its
// hooks:
//
//   State, state(m), on(s)                       the record and its switch
//   c, c1, c2, dcx, dcy, src, rs, work           fields (ncellsD cells)
//   drivers, nstr, blocks, maxit, tol, schmidt,
//   ic, icopt, icfile, icpath, scatfile, nscat, scat   settings
//   times_prop, values_prop, curve_infix, text_bid   boundary series
//   missing_msg, count_msg, ic_dataset_msg,
//   scat_missing_msg, scat_card_msg, outside_msg messages
//   heading, stat_line(...), init_header1/2      log lines
//   switch_label, ic_label, maxit_label          summary labels
//   after_eval(m), source_hook(m), structure_hook(m) per-step hooks
//
// The equation of one step, for every active cell i of area A [m^2]:
//   A (h c - h1 c1) / dt + sum_k F_k c_k = sum_k D_k (c_nb - c_i),
//   D_k = visktr hk ds/dn / Sc   [m^3/s]
// with F_k the volume flux through face k (positive out of i) and c_k its
// upwind value.  The time term is assembled with the old depth only: the
// diagonal holds A h1/dt + sum_k (D_k + max(0, -F_k)), which discrete
// continuity, A (h - h1)/dt + sum_k F_k = 0, makes equal to the conservative
// A h/dt + sum_k (D_k + max(0, F_k)), so salt is conserved and a uniform field
// stays uniform.  The three-level form uses ctsch1 h1 c1 - ctsch2 h2 c2 alike.
// Higher-order advection enters by deferred correction (schemes/defcor_lib.h);
// the solved field is never clipped.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "boundaries/bnd_def.h"
#include "boundaries/bnd_flow.h"
#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "core/omp_grain.h"
#include "derivatives/der_lib.h"
#include "flow/flow_lib.h"
#include "input/in_kova_lib.h"
#include "input/in_lib.h"
#include "input/kova_input.h"
#include "kova/kova.h"
#include "main/subsystems.h"
#include "salinity/sal_def.h"
#include "schemes/comp_lib.h"
#include "schemes/defcor_lib.h"
#include "solvers/solv_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/short_number.h"
#include "utilities/text_tools.h"

namespace zeb::scalar {

// ---- Driver series ------------------------------------------------------------

// The value of a driver series at time t [h].  The bracket search moves inc
// forward only; outside the series the end values hold, and a single point is
// a constant.  Before the bracket found (a step repeated with a smaller dt)
// the bracket's line continues, within the series' range.
inline float series_value(SCALAR_DRIVER& d, float t) {
  const int n = d.ntimes;
  if (n == 1) return d.vals(1);
  while (d.inc < n - 1 && d.times(d.inc + 1) <= t + 1e-20f) ++d.inc;
  if (t <= d.times(1)) return d.vals(1);
  if (t >= d.times(n)) return d.vals(n);
  const int k = d.inc;
  const float span = d.times(k + 1) - d.times(k);
  const float w = span > 0.0f ? (t - d.times(k)) / span : 1.0f;
  return (1.0f - w) * d.vals(k) + w * d.vals(k + 1);
}

// Every driver with a series takes its value at the current time.
template <class T>
void bnd_eval(Model& m) {
  auto& s = T::state(m);
  for (auto& d : T::drivers(s))
    if (d.ntimes > 0) d.val = series_value(d, m.com.timehrs);
}

// ---- Values with a lower bound ------------------------------------------------------

template <class T>
constexpr float highest_of() {
  if constexpr (requires { T::highest; }) return T::highest;
  else return 0.0f;
}

// An instance whose traits give `lowest` (salinity) refuses values below it,
// and above `highest` when the traits give one: the run stops naming where
// the value came from (lines of `where`), which value it was and the value
// itself.  Other instances take any value.
template <class T>
void check_lowest(Model& m, int n, const float* v, const std::string& where1, const std::string& where2,
                  const char* item) {
  if constexpr (requires { T::lowest; }) {
    for (int k = 0; k < n; ++k) {
      bool high = false;
      if constexpr (requires { T::highest; }) high = v[k] > T::highest;
      if (v[k] >= T::lowest && !high) continue;
      DIAG_PRINT_ERROR(m, std::string("Invalid ") + T::quantity + ": " + short_number(v[k]), where1, where2,
                       std::string("  ") + item + " " + std::to_string(k + 1) + " of " + std::to_string(n),
                       std::string("  A ") + T::quantity + " cannot be " +
                           (high ? "above " + short_number(highest_of<T>()) : "below " + short_number(T::lowest)));
    }
  }
}

// ---- Driver list ------------------------------------------------------------------

// Appends one fresh driver; the count follows the list.
template <class T>
void str_resize(Model& m) {
  auto& s = T::state(m);
  T::drivers(s).emplace_back();
  T::nstr(s) = static_cast<int>(T::drivers(s).size());
}

// The series of one boundary string into the next driver (count, in and out).
template <class T>
void bnd_chk(Model& m, const std::string& file, const std::string& path, int ncell, const Array<int>& cellids,
             const Array<int>& faceids, int& count) {
  auto& list = T::drivers(T::state(m));
  const std::string ext = FILEEXT(rtrim(file));
  if (ext == "h5" || !T::text_bid) {
    KovaInput in{std::string(rtrim(file))};
    int n = -1, err = -1;
    if (in.open_file() >= 0 && in.open_group(std::string(rtrim(path))) >= 0)
      KV_GET_PROPERTY_NUMBER(in.group_id(), T::times_prop, n, err);
    if (err < 0 || n < 0) {
      DIAG_PRINT_ERROR(m, T::missing_msg, "  File: " + std::string(rtrim(file)),
                       "  Path: " + std::string(rtrim(path)), std::string("  Property: ") + T::times_prop);
    }
    int nv = -1, errv = -1;
    KV_GET_PROPERTY_NUMBER(in.group_id(), T::values_prop, nv, errv);
    if (errv < 0 || nv != n) {
      DIAG_PRINT_ERROR(m, T::missing_msg, "  File: " + std::string(rtrim(file)),
                       "  Path: " + std::string(rtrim(path)),
                       std::string("  Property ") + T::values_prop + " holds " + std::to_string(errv < 0 ? 0 : nv) +
                           " values, " + T::times_prop + " " + std::to_string(n));
    }
    ++count;
    auto& d = list[static_cast<std::size_t>(count - 1)];
    d.strfile = rtrim(file);
    d.strpath = rtrim(path);
    d.ntimes = n;
    d.times.allocate(n);
    d.vals.allocate(n);
    if (n > 0) {
      KV_READ_PROPERTY_FLOAT(in.group_id(), T::times_prop, n, d.times.data(), err);
      KV_READ_PROPERTY_FLOAT(in.group_id(), T::values_prop, n, d.vals.data(), errv);
      if (err < 0 || errv < 0) {
        DIAG_PRINT_ERROR(m, T::missing_msg, "  File: " + std::string(rtrim(file)),
                         "  Path: " + std::string(rtrim(path)));
      }
      check_lowest<T>(m, n, d.vals.data(), "  File: " + std::string(rtrim(file)),
                      "  Path: " + std::string(rtrim(path)) + ", property " + T::values_prop, "Value");
    }
  } else if (ext == "bid") {
    ++count;
    std::string dir, name, e;
    FILEPARTS(rtrim(file), dir, name, e);
    const std::string curve = dir + name + T::curve_infix + std::to_string(count) + ".xys";
    auto& d = list[static_cast<std::size_t>(count - 1)];
    d.strfile = curve;  // the driver's number in type order names the curve, not the string's in the file
    d.strpath.clear();
    int n = 0;
    READ_XYS(m, curve, n, d.times, d.vals);
    d.ntimes = n;
    check_lowest<T>(m, n, d.vals.data(), "  Curve file: " + curve,
                    "  The boundary string " + std::to_string(count) + " of " + std::string(rtrim(file)), "Value");
  } else {
    return;  // no driver: the count check names the failure
  }
  auto& d = list[static_cast<std::size_t>(count - 1)];
  d.ncellstr = ncell;
  d.icells.allocate(ncell);
  d.kfaces.allocate(ncell);
  for (int j = 1; j <= ncell; ++j) {
    d.icells(j) = cellids(j);
    d.kfaces(j) = faceids(j);
  }
}

// The driver list: one driver per boundary string, in the order of the
// boundary types (flux, tidal, water level, multiple water levels, with
// velocities, cross-shore, nested, nested with velocities, tidal database,
// tidal database with velocities).  Drivers given by card blocks carry no
// cells: they are replaced, with a warning naming each block.
template <class T>
void bc_init(Model& m) {
  auto& s = T::state(m);
  auto& bnd = m.bnd;
  for (const auto& where : T::blocks(s))
    DIAG_PRINT_WARNING(m, std::string(T::block_word) + " boundary block replaced by the boundary strings' drivers",
                       where, std::string("  Give the series with the boundary strings (") + T::values_prop +
                                  " and " + T::times_prop + ", or the " + T::curve_infix + "n.xys curves).");
  T::blocks(s).clear();
  std::size_t total = bnd.bnd_q.size() + bnd.bnd_th.size() + bnd.bnd_h.size() + bnd.bnd_mh.size() +
                      bnd.bnd_mhv.size() + bnd.bnd_cs.size() + bnd.bnd_nh.size() + bnd.bnd_nhv.size() +
                      bnd.bnd_nth.size() + bnd.bnd_nthv.size();
  T::drivers(s).assign(total, SCALAR_DRIVER{});
  T::nstr(s) = static_cast<int>(total);
  int count = 0;
  auto visit = [&](const auto& records) {
    for (const auto& r : records) bnd_chk<T>(m, r.bidfile, r.bidpath, r.ncells, r.cells, r.faces, count);
  };
  visit(bnd.bnd_q);
  visit(bnd.bnd_th);
  visit(bnd.bnd_h);
  visit(bnd.bnd_mh);
  visit(bnd.bnd_mhv);
  visit(bnd.bnd_cs);
  visit(bnd.bnd_nh);
  visit(bnd.bnd_nhv);
  visit(bnd.bnd_nth);
  visit(bnd.bnd_nthv);
  if (count != T::nstr(s)) {
    DIAG_PRINT_ERROR(m, T::count_msg,
                     "  " + std::to_string(count) + " of " + std::to_string(T::nstr(s)) +
                         " boundary strings have a KOVA (.h5) or .bid boundary file.");
  }
}

// ---- Boundary terms of the step -----------------------------------------------------

// Wet/dry rows, then the driver faces (inflow: fixed value, outflow: zero
// gradient), then the instance's structure hook.
template <class T>
void bound(Model& m) {
  auto& s = T::state(m);
  const auto& geo = m.geo;
  auto& flow = m.flow;
  auto& c = T::c(s);
  auto& S = T::src(s);
  const int nc = geo.ncells;
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) {
    const int nf = geo.ncface(i);
    if (flow.iwet(i) == 1) {
      for (int k = 1; k <= nf; ++k) flow.acoef(k, i) *= static_cast<float>(flow.iwet(geo.cell2cell(k, i)));
      continue;
    }
    int nwet = 0;
    for (int k = 1; k <= nf; ++k) {
      const int j = geo.cell2cell(k, i);
      if (j <= nc) nwet += flow.iwet(j);
    }
    S(i) = 0.0f;
    float asum = 0.0f;
    for (int k = 1; k <= nf; ++k) {
      const int j = geo.cell2cell(k, i);
      const float a = j > nc ? 0.0f : (nwet > 0 ? static_cast<float>(flow.iwet(j)) : geo.dsxy(k, i));
      flow.acoef(k, i) = a;
      asum += a;
    }
    flow.sp(i) = 0.0f;
    if (asum == 0.0f) {  // no active neighbour: the cell holds its value
      flow.sp(i) = -1.0f;
      S(i) = c(i);
    }
  }

  const float ramp = m.com.ramp;
  for (auto& d : T::drivers(s)) {
    for (int j = 1; j <= d.ncellstr; ++j) {
      const int i = d.icells(j);
      if (i == 0) continue;
      const int k = d.kfaces(j);
      const int g = geo.cell2cell(k, i);
      const float a = flow.acoef(k, i);
      if (flow.flux(k, i) < 0.0f) {
        const float b = ramp * d.val + (1.0f - ramp) * d.bndval(j);
        c(g) = b;
        S(i) += a * b;
        flow.sp(i) -= a;
      } else {
        c(g) = c(i);
      }
      flow.acoef(k, i) = 0.0f;
    }
  }
  T::structure_hook(m);
}

// ---- Assembly -----------------------------------------------------------------------

// The Laplace coefficients with unit conductance (the initial spreading's set).
template <class T>
void coeffinit(Model& m) {
  const auto& geo = m.geo;
  auto& flow = m.flow;
  for (int i = 1; i <= geo.ncells; ++i) {
    for (int k = 1; k <= geo.ncface(i); ++k) flow.acoef(k, i) = geo.dsxy(k, i);
    flow.su(i) = 0.0f;
    flow.sp(i) = 0.0f;
  }
}

// Time term, diffusion and the scheme's coefficient function: acoef, sp and
// the instance's source over the active cells.  The loop is instantiated
// for each coefficient function of the scheme library, so the call per face
// is inlined; any other function is called through its pointer.
template <class T, class Coef>
void coeff_source_sink_with(Model& m, Coef coef) {
  auto& s = T::state(m);
  const auto& geo = m.geo;
  const auto& com = m.com;
  auto& flow = m.flow;
  auto& S = T::src(s);
  const auto& c1 = T::c1(s);
  const float rt = 1.0f / com.dt;
  const float rs = 1.0f / T::schmidt(s);
  const int nc = geo.ncells;
  // Face arrays (nmaxfaces, ncellsD) walked through their columns: cell i's
  // faces sit side by side from (i - 1) * nmaxfaces.
  const std::size_t nf = static_cast<std::size_t>(geo.nmaxfaces);
  const float* __restrict visk = flow.visktr.data();
  const float* __restrict hk = flow.hk.data();
  const float* __restrict dsxy = geo.dsxy.data();
  const float* __restrict flux = flow.flux.data();
  float* __restrict acoef = flow.acoef.data();
  auto faces = [=, &geo](int i) {
    const std::size_t o = static_cast<std::size_t>(i - 1) * nf;
    const int n = geo.ncface(i);
    for (int k = 0; k < n; ++k) acoef[o + k] = coef(visk[o + k] * hk[o + k] * dsxy[o + k] * rs, flux[o + k]);
  };
  if (com.ntsch == 1) {
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
    for (int i = 1; i <= nc; ++i) {
      const float w = geo.areap(i) * flow.h1(i) * rt;
      flow.sp(i) = -w;
      S(i) = w * c1(i);
      faces(i);
    }
  } else {
    const auto& c2 = T::c2(s);
    const float t1 = com.ctsch1, t2 = com.ctsch2;
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
    for (int i = 1; i <= nc; ++i) {
      const float w1 = t1 * flow.h1(i) * geo.areap(i) * rt;
      const float w2 = t2 * flow.h2(i) * geo.areap(i) * rt;
      flow.sp(i) = w2 - w1;
      S(i) = w1 * c1(i) - w2 * c2(i);
      faces(i);
    }
  }
}

template <class T>
void coeff_source_sink(Model& m, CoefFunction coef) {
  if (coef == UPWINDCOEF) coeff_source_sink_with<T>(m, [](float d, float f) { return UPWINDCOEF(d, f); });
  else if (coef == HYBRIDCOEF) coeff_source_sink_with<T>(m, [](float d, float f) { return HYBRIDCOEF(d, f); });
  else if (coef == POWERLAWCOEF) coeff_source_sink_with<T>(m, [](float d, float f) { return POWERLAWCOEF(d, f); });
  else if (coef == EXPONENTIALCOEF)
    coeff_source_sink_with<T>(m, [](float d, float f) { return EXPONENTIALCOEF(d, f); });
  else coeff_source_sink_with<T>(m, coef);
}

// ---- Log lines ------------------------------------------------------------------------

// Four blanks, the iteration in 10 columns, a blank, the residual as E13.4, a blank.
inline std::string iteration_line(int j, float res) { return "    " + fmt_i(j, 10) + " " + fmt_e(res, 13, 4) + " "; }

// Count, mean and extremes (full-grid cell ids) over the wet active cells.
struct StepStat {
  int n = 0;
  double mean = 0.0;
  float vmax = -1.0e6f, vmin = 1.0e6f;
  int imax = 1, imin = 1;
};

template <class T>
StepStat step_stat(Model& m) {
  auto& s = T::state(m);
  const auto& geo = m.geo;
  const auto& c = T::c(s);
  StepStat st;
  double sum = 0.0;
  int imax = 1, imin = 1;
  for (int i = 1; i <= geo.ncells; ++i) {
    if (m.flow.iwet(i) != 1) continue;
    ++st.n;
    sum += c(i);
    if (c(i) > st.vmax) {
      st.vmax = c(i);
      imax = i;
    }
    if (c(i) < st.vmin) {
      st.vmin = c(i);
      imin = i;
    }
  }
  st.mean = sum / std::max(st.n, 1);
  st.imax = geo.mapact2full.allocated() ? geo.mapact2full(imax) : imax;
  st.imin = geo.mapact2full.allocated() ? geo.mapact2full(imin) : imin;
  const std::string line = T::stat_line(st);
  console_line(line);
  if (!m.run.dgfile.empty()) m.log.append(m.run.dgfile, {line});
  return st;
}

// ---- The step ------------------------------------------------------------------------

// A solve of the step that diverged (solvstat 0: the solver said so, or its
// result is not finite or its residual grew tenfold) is handled as the flow
// step handles its own: with the variable time step the whole step is
// computed again with half the time step (the time loop does it when it
// finds scalardiverged; FLOW_RECALCULATE restores the scalars with the flow),
// otherwise the run stops as divergent.  A run with sediment transport stops
// too: the sediment step of the time step has already moved the bed.
template <class T>
void diverged(Model& m, int j) {
  auto& com = m.com;
  const std::string line = iteration_line(j, com.rsnorm[4]);
  console_line(line);
  if (!m.run.dgfile.empty()) m.log.append(m.run.dgfile, {line});
  const std::string what = std::string("  The ") + T::quantity + " solve diverged at iteration " + std::to_string(j) +
                           ", " + VSTRLZ(com.timehrs, "(f0.4)") + " hrs.";
  if (com.vartimestep && !m.sed.sedtrans) {
    DIAG_PRINT_WARNING(m, "Divergent " + std::string(T::quantity) + " solve", what,
                       "  The step is computed again with half the time step.");
    com.scalardiverged = true;
    return;
  }
  WRITE_DEBUG(m);
  DIAG_PRINT_ERROR(m, "Model is divergent", what, "  Please check model setup and restart run");
}

template <class T>
void imp(Model& m) {
  auto& s = T::state(m);
  const auto& geo = m.geo;
  auto& com = m.com;
  auto& flow = m.flow;
  auto& c = T::c(s);
  auto& S = T::src(s);
  auto& work = T::work(s);

  bnd_eval<T>(m);
  T::after_eval(m);

  const bool simple = defcor_simple_grid(m);
  const DefcorKind kind = defcor_scalar_kind(com.advscheme, simple, com.skewcor);
  const FaceFunction psi = adv_face_function(com.advscheme);
  coeff_source_sink<T>(m, adv_coef_function(com.advscheme, AdvEquation::scalar));
  T::source_hook(m);
  bound<T>(m);
  if (m.diag.debug_mode) CHECK_VARIABLES(m, 5);

  DIAG_PRINT_MESSAGE(m, T::heading);
  com.rsnorm[4] = 100.0f;
  const int nd = geo.ncellsD;
  const int nc = geo.ncells;
#pragma omp parallel for schedule(static) if (nd > kParallelMinItems)
  for (int i = 1; i <= nd; ++i) work(i) = c(i);

  const int maxit = T::maxit(s);
  const float tol = T::tol(s);
  int j = 1;
  for (; j <= maxit; ++j) {
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
    for (int i = 1; i <= nc; ++i) flow.su(i) = S(i);
    if (kind == DefcorKind::hlpa || kind == DefcorKind::gamma) {
      if (kind == DefcorKind::hlpa) DEFCORHLPA(m, c, flow.su);
      else DEFCORGAMMA(m, psi, c, flow.su);
    } else if (!simple) {
      DER_GRAD_EVAL(m, m.der.gcoef_wet, m.der.ilimiter, c, T::dcx(s), T::dcy(s));
      if (kind == DefcorKind::hlpa_grad) DEFCORHLPAGRAD(m, c, T::dcx(s), T::dcy(s), flow.su);
      else if (kind == DefcorKind::gamma_grad) DEFCORGAMMAGRAD(m, psi, c, T::dcx(s), T::dcy(s), flow.su);
      else if (kind == DefcorKind::skew) DEFCORPARAGRAD(m, T::dcx(s), T::dcy(s), flow.su);
    }
    SOLVE(m, flow.acoef, flow.su, flow.sp, T::rs(s), c, 5);
    if (m.solv.solvstat == 0) {
      diverged<T>(m, j);
      return;
    }
    if (j == 1 || j % 10 == 0) console_line(iteration_line(j, com.rsnorm[4]));
    if (tol > com.rsnorm[4] && j > 5) break;
  }

#pragma omp parallel for schedule(static) if (nd > kParallelMinItems)
  for (int i = 1; i <= nd; ++i)
    if (flow.iwet(i) == 0) c(i) = work(i);

  const std::string line = iteration_line(j, com.rsnorm[4]);
  if (j % 10 != 0) console_line(line);
  if (!m.run.dgfile.empty()) m.log.append(m.run.dgfile, {line});
  step_stat<T>(m);
}

// ---- Set-up -----------------------------------------------------------------------------

// Every driver cell's start value, the origin of the ramp: the field's value.
template <class T>
void start_values(Model& m) {
  auto& s = T::state(m);
  const auto& c = T::c(s);
  for (auto& d : T::drivers(s)) {
    d.bndval.allocate(d.ncellstr);
    for (int j = 1; j <= d.ncellstr; ++j) d.bndval(j) = d.icells(j) > 0 ? c(d.icells(j)) : 0.0f;
  }
}

}  // namespace zeb::scalar
