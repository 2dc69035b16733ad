// Wet/dry rules, continuity and the end-of-step copy of the explicit step,
// and the check that stops a run whose levels blow up.
//
// A cell is dry when its depth eta - zb is at most hdry.  On every west and
// south face of an active cell the new flux is zeroed between two dry cells,
// and where it would draw water out of a dry cell into a wet one; such a
// face still passes up to the rate at which the step's current fluxes carry
// water into the dry cell (a stream that thins to the drying depth passes on
// what it receives through each such face, and the dry cell is not drained
// below its floor, which would add water); water may always flow into a dry
// cell, and the face of a river string that carries water in keeps the
// string's flux whatever the wetness of its cells.
//
// Continuity on the staggered grid, for every cell whose level is not imposed:
//   etan = eta + ((qx_w - qx_e) dy + (qy_s - qy_n) dx) dt / (dx dy)
// (a rubble-mound cell divides the change by its porosity).  A new depth at
// or below hdry/10 is raised to hdry/10; the wet flag uses the depth before.
//
// Blow-up check, before the momentum update and again before anything of the
// step is written: a level that is not finite or outside the range the case
// allows stops the run.  Where every forcing bounds the levels (water-level
// boundaries with known tides or series, flux strings, no wind, pressure,
// waves, rain or nesting), the range follows the case:
//   top = max(highest start level, highest boundary level) + V / A + margin
//   low = min(lowest start level, lowest boundary level) - margin
//   margin = max(1 m, 3 (wet start range + boundary range + V / A))
// with V the largest discharge of the flux strings over the run's length and
// A the active area; a bed that rises (morphology) carries the top along, at
// its highest bed plus the margin.  A blow-up then stops within a few times
// the case's own level range, not at 100 m: records of 25-34 m were written
// before.  Other runs keep the wide range: 100 m above both the datum and the
// highest bed, 100 m below both the datum and the lowest start level.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/fortran_format.h"
#include "core/model.h"
#include "core/omp_grain.h"
#include "explicit/exp_face_terms.h"
#include "explicit/exp_lib.h"
#include "utilities/diag_lib.h"

namespace zeb {

void UPDATE_WETDRY(Model& m) {
  auto& g = m.exp.g;
  const auto& c2c = m.geo.cell2cell;
  const int ncells = m.geo.ncells;
  const float* eta = m.flow.eta.data() - 1;
  const float* zb = m.geo.zb.data() - 1;
  float* qxn = g.qxn_exp.data() - 1;
  float* qyn = g.qyn_exp.data() - 1;
  const float* qx = g.qx_exp.data() - 1;
  const float* qy = g.qy_exp.data() - 1;
  const float* dx = m.geo.dx.data() - 1;
  const float* dy = m.geo.dy.data() - 1;
  const float hdry = g.hdry_exp;
  // The rate [m^3/s] at which the step's current fluxes carry water into
  // active cell c (0 for a ghost cell).
  auto inflow = [&](int c) {
    if (c < 1 || c > ncells) return 0.0f;
    return (std::max(qx[c], 0.0f) + std::max(-qx[c2c(2, c)], 0.0f)) * dy[c] +
           (std::max(qy[c], 0.0f) + std::max(-qy[c2c(1, c)], 0.0f)) * dx[c];
  };
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    const bool dry = eta[i] - zb[i] <= hdry;
    const int w = c2c(4, i);
    const int s = c2c(3, i);
    qxn[i] = exp_wetdry_face_fed(qxn[i], w, i, eta[w] - zb[w] <= hdry, dry, dy[i], inflow);
    qyn[i] = exp_wetdry_face_fed(qyn[i], s, i, eta[s] - zb[s] <= hdry, dry, dx[i], inflow);
  }
  exp_flux_strings_inflow(m, g.qx_exp, g.qxn_exp, g.qy_exp, g.qyn_exp);
}

void UPDATE_WSE(Model& m) {
  auto& g = m.exp.g;
  auto& str = m.exp.str;
  const auto& c2c = m.geo.cell2cell;
  const int ncells = m.geo.ncells;
  const int nd = m.geo.ncellsD;
  const float* eta = m.flow.eta.data() - 1;
  const float* zb = m.geo.zb.data() - 1;
  const float* dx = m.geo.dx.data() - 1;
  const float* dy = m.geo.dy.data() - 1;
  const float* qxn = g.qxn_exp.data() - 1;
  const float* qyn = g.qyn_exp.data() - 1;
  float* etan = g.etan_exp.data() - 1;
  int* iwet = m.flow.iwet.data() - 1;
  const auto& act = g.activity_exp;
  const float dt = g.dtexp;
  const float hdry = g.hdry_exp;
  auto divergence = [&](int i) {
    return (qxn[i] - qxn[c2c(2, i)]) * dy[i] + (qyn[i] - qyn[c2c(1, i)]) * dx[i];
  };
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    if (act(i, 3) != 0) etan[i] = eta[i] + divergence(i) * dt / (dx[i] * dy[i]);
    exp_floor_and_flag(i, etan, zb, iwet, hdry);
  }
  if (str.struct_exp && str.rm_on) {
    for (int j = 1; j <= str.nrm_exp; ++j) {
      const int c = str.rm_cell(j);
      if (act(c, 3) == 0) continue;
      etan[c] = eta[c] + (1.0f / str.rm_por(j)) * divergence(c) * dt / (dx[c] * dy[c]);
      exp_floor_and_flag(c, etan, zb, iwet, hdry);
    }
  }
  const int* src = g.ghost_src_exp.data() - 1;
  const int nghost = static_cast<int>(g.ghost_src_exp.size());
  for (int k = 1; k <= nd - ncells && k <= nghost; ++k) etan[ncells + k] = etan[src[k]];
}

void UPDATE_VARIABLES(Model& m) {
  auto& g = m.exp.g;
  const int ncells = m.geo.ncells;
  const int nd = m.geo.ncellsD;
  float* eta = m.flow.eta.data() - 1;
  const float* etan = g.etan_exp.data() - 1;
  float* qx = g.qx_exp.data() - 1;
  float* qy = g.qy_exp.data() - 1;
  const float* qxn = g.qxn_exp.data() - 1;
  const float* qyn = g.qyn_exp.data() - 1;
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    qx[i] = qxn[i];
    qy[i] = qyn[i];
    eta[i] = etan[i];
  }
  const int* src = g.ghost_src_exp.data() - 1;
  const int nghost = static_cast<int>(g.ghost_src_exp.size());
  for (int k = 1; k <= nd - ncells && k <= nghost; ++k) eta[ncells + k] = eta[src[k]];
}

namespace {

// The range of the levels the water-level boundaries impose over the run, and
// the largest discharge the flux strings bring in [m^3/s]; false when a
// forcing does not bound the levels (nesting, cross-shore strings, wind,
// pressure, waves, rain).
struct ForcingRange {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();
  double inflow = 0.0;
  void take(double v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
};

template <class A>
void take_all(ForcingRange& r, const A& a, double offset) {
  for (auto it = a.begin(); it != a.end(); ++it) r.take(static_cast<double>(*it) + offset);
}

template <class A>
double largest_abs(const A& a) {
  double v = 0.0;
  for (auto it = a.begin(); it != a.end(); ++it) v = std::max(v, std::fabs(static_cast<double>(*it)));
  return v;
}

bool forcing_range(const Model& m, ForcingRange& r) {
  const auto& bnd = m.bnd;
  const auto& met = m.met;
  if (!bnd.bnd_nh.empty() || !bnd.bnd_nhv.empty() || !bnd.bnd_nth.empty() || !bnd.bnd_nthv.empty() ||
      !bnd.bnd_cs.empty())
    return false;
  if (met.wind_curve_on || met.wind_field_on || met.wind_sta_on || met.pres_curve_on || met.pres_field_on ||
      met.pres_sta_on)
    return false;
  if (m.run.waveon || m.exp.g.rain_on_exp) return false;
  // Offsets that add to every imposed level: the adjustment series.
  double adj_lo = 0.0, adj_hi = 0.0;
  if (m.exp.bc.modify_bc)
    for (auto v : m.exp.bc.modify_bc_val) {
      adj_lo = std::min(adj_lo, static_cast<double>(v));
      adj_hi = std::max(adj_hi, static_cast<double>(v));
    }
  ForcingRange lv;
  for (const auto& s : bnd.bnd_th) {
    double amp = 0.0;
    for (auto a : s.amp) amp += std::fabs(static_cast<double>(a)) * 1.25;  // nodal factors below 1.25
    double off_lo = s.wseoffset, off_hi = s.wseoffset;
    for (auto v : s.offsetvals) {
      off_lo = std::min(off_lo, static_cast<double>(v));
      off_hi = std::max(off_hi, static_cast<double>(v));
    }
    lv.take(off_lo - amp);
    lv.take(off_hi + amp);
  }
  for (const auto& s : bnd.bnd_h) {
    double off_lo = s.wseoffset, off_hi = s.wseoffset;
    for (auto v : s.offsetvals) {
      off_lo = std::min(off_lo, static_cast<double>(v));
      off_hi = std::max(off_hi, static_cast<double>(v));
    }
    ForcingRange c;
    if (s.ntimes > 0) take_all(c, s.wsecurve, 0.0);
    else c.take(s.wsevalue);
    if (c.lo > c.hi) continue;
    lv.take(c.lo + off_lo);
    lv.take(c.hi + off_hi);
  }
  for (const auto& s : bnd.bnd_mh) take_all(lv, s.wsecurve, s.wseoffset);
  for (const auto& s : bnd.bnd_mhv) take_all(lv, s.wsecurve, s.wseoffset);
  if (lv.lo <= lv.hi) {
    r.take(lv.lo + adj_lo);
    r.take(lv.hi + adj_hi);
  }
  // The string's whole discharge: the boundary set-up has turned a constant
  // or a series given per cell or in ft^3/s into it, and a rating curve gives
  // it as read.
  for (const auto& s : bnd.bnd_q)
    r.inflow += std::max({std::fabs(static_cast<double>(s.flux)), largest_abs(s.fluxcurve), largest_abs(s.fluxrating)});
  return true;
}

}  // namespace

void exp_level_check_start(Model& m) {
  auto& g = m.exp.g;
  const auto& geo = m.geo;
  const int n = geo.ncells;
  const float hdry = g.hdry_exp;
  double low = 0.0, top = -std::numeric_limits<double>::infinity(), bottom = std::numeric_limits<double>::infinity();
  double wet_lo = std::numeric_limits<double>::infinity(), wet_hi = -std::numeric_limits<double>::infinity();
  double area = 0.0;
  for (int i = 1; i <= n; ++i) {
    const float e = m.flow.eta(i);
    if (!std::isfinite(e)) continue;
    low = std::min(low, static_cast<double>(e));
    top = std::max(top, static_cast<double>(e));
    bottom = std::min(bottom, static_cast<double>(e));
    if (e - geo.zb(i) > hdry) {
      wet_lo = std::min(wet_lo, static_cast<double>(e));
      wet_hi = std::max(wet_hi, static_cast<double>(e));
    }
    area += static_cast<double>(geo.dx(i)) * geo.dy(i);
  }
  g.eta_low_check_exp = static_cast<float>(low - 100.0);
  g.eta_high_check_exp = 100.0f;
  g.eta_margin_check_exp = 100.0f;
  ForcingRange r;
  // Rain of the meteorological cards does not bound the levels either.
  g.eta_bound_follows_exp = n > 0 && top >= bottom && !m.met.rainevap_on && forcing_range(m, r);
  if (!g.eta_bound_follows_exp) return;
  const double rise = area > 0.0 ? r.inflow * m.com.durationhrs * 3600.0 / area : 0.0;
  const double wet_range = wet_hi >= wet_lo ? wet_hi - wet_lo : 0.0;
  const double bnd_range = r.hi >= r.lo ? r.hi - r.lo : 0.0;
  const double margin = std::max(1.0, 3.0 * (wet_range + bnd_range + rise));
  const double hi = std::max(top, r.hi);
  const double lo = std::min(bottom, r.lo);
  g.eta_high_check_exp = static_cast<float>(hi + rise + margin);
  g.eta_low_check_exp = static_cast<float>(lo - margin);
  g.eta_margin_check_exp = static_cast<float>(margin);
}

void exp_level_check(Model& m) {
  const auto& g = m.exp.g;
  const int nd = m.geo.ncellsD;
  const float* eta = m.flow.eta.data() - 1;
  const float* zb = m.geo.zb.data() - 1;
  float top = -std::numeric_limits<float>::infinity();
  float low = std::numeric_limits<float>::infinity();
  float bed = -std::numeric_limits<float>::infinity();
  int bad = 0;
#pragma omp parallel for schedule(static) reduction(max : top, bed) reduction(min : low) reduction(+ : bad) \
    if (nd > kParallelMinItems)
  for (int i = 1; i <= nd; ++i) {
    const float e = eta[i];
    if (!std::isfinite(e)) {
      ++bad;
    } else {
      top = std::max(top, e);
      low = std::min(low, e);
    }
    bed = std::max(bed, zb[i]);
  }
  const bool follows = g.eta_bound_follows_exp;
  const float high_limit = follows ? std::max(g.eta_high_check_exp, bed + g.eta_margin_check_exp)
                                   : std::max(100.0f, bed + 100.0f);
  const float low_limit = g.eta_low_check_exp;
  if (bad == 0 && top <= high_limit && low >= low_limit) return;
  // The first offending cell, for the message.
  int at = 0;
  for (int i = 1; i <= nd && at == 0; ++i)
    if (!std::isfinite(eta[i]) || eta[i] > high_limit || eta[i] < low_limit) at = i;
  const bool below = bad == 0 && top <= high_limit;
  const auto& geo = m.geo;
  const bool active = at <= geo.ncells && geo.mapact2full.allocated();
  const std::string cell = active ? "Cell " + std::to_string(geo.mapact2full(at)) : "Dummy cell " + std::to_string(at);
  const std::string where = "  " + cell + ": level " + list_directed(eta[at]) + " m after " +
                            std::to_string(m.com.ntime) + " steps (" + fmt_f(m.com.timehrs, 0, 4) + " hrs).";
  const std::string range = "  The case's levels lie within " + fmt_f(low_limit, 0, 2) + " and " +
                            fmt_f(high_limit, 0, 2) + " m: its start and boundary levels and three times their range.";
  if (below) {
    if (follows) DIAG_PRINT_ERROR(m, "ETA values below " + fmt_f(low_limit, 0, 2) + " are evident.  Reduce the timestep", where, range);
    DIAG_PRINT_ERROR(m, "ETA values below " + fmt_f(low_limit, 0, 1) + " are evident.  Reduce the timestep", where);
  }
  if (follows && bad == 0)
    DIAG_PRINT_ERROR(m, "ETA values above " + fmt_f(high_limit, 0, 2) + " are evident.  Reduce the timestep", where, range);
  DIAG_PRINT_ERROR(m, "ETA values greater than 100 are evident.  Reduce the timestep", where);
}

}  // namespace zeb
