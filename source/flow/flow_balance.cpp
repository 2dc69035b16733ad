// Water volume ledger of the implicit step.
//
// Continuity per active cell i over a step, in m^3:
//   dV_i + dt sum_k F(k,i) - A_i ramp (R - iwet_i E) dt/3600 = residual_i
// with the storage change dV_i = (h - h1) A_i (two-level scheme) or
// (ctsch h - ctsch1 h1 + ctsch2 h2) A_i (three-level) of a wet cell, the
// outward face fluxes F, and rain R on every cell but evaporation E only on
// the wet cells, where the step applies it (flow_rain.cpp).  The storage is
// the water the cells hold: a cell that joins the wet area starts from its
// held depth hheld (the step starts it there, flow_momentum.cpp), and a dry
// cell's level, which only follows its wet neighbours, holds no water; a dry
// cell stores the rain that falls on it.  FLOW_VOLRES gives the
// residual of each cell; FLOW_BALANCE sums the terms over the grid, for the
// step and since the start, and reports them:
//   balance = storage + outflow - precipitation - evaporation  (E <= 0),
// with the outflow counted either through all faces of the active grid or
// through the boundary strings only.  The percent errors refer to the
// boundary-string balance.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/omp_grain.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "flow/flow_lib.h"
#include "main/subsystems.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

// Rain and evaporation depths of the step [m] at full effect: R dt/3600 ramp.
inline double step_depth(const Model& m, float rate) {
  return static_cast<double>(rate) * m.com.ramp * m.com.dt / 3600.0;
}

inline double storage_change(const Model& m, int i) {
  const auto& com = m.com;
  const auto& flow = m.flow;
  const double a = m.geo.areap(i);
  if (flow.iwet(i) == 0) return m.met.rainevap_on ? a * step_depth(m, m.met.rain_rate) : 0.0;
  if (flow.iwet1(i) == 0) {
    const double c = com.ntsch == 1 ? 1.0 : com.ctsch;
    return c * (static_cast<double>(flow.h(i)) - flow.hheld(i)) * a;
  }
  if (com.ntsch == 1) return (static_cast<double>(flow.h(i)) - flow.h1(i)) * a;
  return (static_cast<double>(com.ctsch) * flow.h(i) - static_cast<double>(com.ctsch1) * flow.h1(i) +
          static_cast<double>(com.ctsch2) * flow.h2(i)) *
         a;
}

inline double outflow(const Model& m, int i) {
  double s = 0.0;
  for (int k = 1; k <= m.geo.ncface(i); ++k) s += m.flow.flux(k, i);
  return s * m.com.dt;
}

}  // namespace

void FLOW_VOLRES(Model& m, Array<float>& res) {
  const auto& geo = m.geo;
  const auto& flow = m.flow;
  const auto& met = m.met;
  const int nc = geo.ncells;
  const double rain = met.rainevap_on ? step_depth(m, met.rain_rate) : 0.0;
  const double evap = met.rainevap_on ? step_depth(m, met.evap_rate) : 0.0;
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) {
    const double wet = flow.iwet(i) == 1 ? 1.0 : 0.0;
    res(i) = static_cast<float>(outflow(m, i) + storage_change(m, i) - geo.areap(i) * (rain - wet * evap));
  }
}

void FLOW_BALANCE(Model& m) {
  const auto& geo = m.geo;
  const auto& met = m.met;
  auto& flow = m.flow;
  const int nc = geo.ncells;

  // 1-2, 4. Storage, outflow through all faces, precipitation, evaporation.
  const double rain = met.rainevap_on ? step_depth(m, met.rain_rate) : 0.0;
  const double evap = met.rainevap_on ? step_depth(m, met.evap_rate) : 0.0;
  double s = 0.0, eall = 0.0, p = 0.0, e = 0.0;
#pragma omp parallel for schedule(static) reduction(+ : s, eall, p, e) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) {
    s += storage_change(m, i);
    eall += outflow(m, i);
    p += geo.areap(i) * rain;
    if (flow.iwet(i) == 1) e -= geo.areap(i) * evap;
  }
  // 3. Outflow through the boundary strings.
  double ebnd = 0.0;
  for (const auto& str : m.bnd.bnd_list)
    for (int j = 1; j <= str.ncells; ++j) ebnd += flow.flux(str.faces(j), str.cells(j));
  ebnd *= m.com.dt;

  // 5. Since the start.
  flow.volstore += static_cast<float>(s);
  flow.voleffbnd += static_cast<float>(ebnd);
  flow.volefffaces += static_cast<float>(eall);
  if (met.rainevap_on) {
    flow.volprecip += static_cast<float>(p);
    flow.volevap += static_cast<float>(e);
  }
  flow.volstoremax = std::max(flow.volstoremax, std::fabs(flow.volstore));

  // 6-7. Balances and percent errors.
  const double bbnd = s + ebnd - p - e;
  const double ball = s + eall - p - e;
  const double cbnd = static_cast<double>(flow.volstore) + flow.voleffbnd - flow.volprecip - flow.volevap;
  const double call = static_cast<double>(flow.volstore) + flow.volefffaces - flow.volprecip - flow.volevap;
  const double pcur = 100.0 * bbnd / std::max(p - e + std::fabs(s) + std::fabs(ebnd), 1.0e-10);
  const double pcum = 100.0 * cbnd / std::max(static_cast<double>(flow.volstoremax), 1.0e-10);

  // 8. The report.
  auto v = [](double x) { return fmt_pe(x, 10, 3); };
  auto row = [&](const char* label, double a, double b, double c, double d, double f, const char* what) {
    return std::string(label) + " " + v(a) + "  " + v(b) + "  " + v(c) + "    " + v(d) + "  " + v(f) + "  " + what;
  };
  DIAG_PRINT_MESSAGE(m, " ", " Water Balance Volumes, cu m",
                     "              Storage, Net Efflux, Evaporation, Precipitation, Balance    ",
                     row(" Current   ", s, eall, e, p, ball, "(all faces)"),
                     row(" Current   ", s, ebnd, e, p, bbnd, "(boundary strings)"),
                     row(" Cumulative", flow.volstore, flow.voleffbnd, flow.volevap, flow.volprecip, cbnd,
                         "(boundary strings)"),
                     row(" Cumulative", flow.volstore, flow.volefffaces, flow.volevap, flow.volprecip, call,
                         "(all faces)"));
  DIAG_PRINT_MESSAGE(m, " Current Water Percent Mass Error (boundary strings): " + v(pcur),
                     " Cumulative Water Percent Mass Error (boundary strings): " + v(pcum));
}

}  // namespace zeb
