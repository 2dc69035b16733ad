// Water volume ledger of the implicit step.
//
// Continuity per active cell i over a step, in m^3:
//   dV_i + dt sum_k F(k,i) - iwet_i A_i ramp (R - E) dt/3600 = residual_i
// with the outward face fluxes F, and rain R and evaporation E on the wet
// cells, which take them (flow_rain.cpp).  The rain on a dry cell raises only
// its level, which follows its wet neighbours: it brings no water, and the
// ledger reports it on a line of its own as rain not applied.  dV_i is the
// change of the water the cell holds, w A_i:
//   wet cell      w = p/g - zb, the depth below its level.  This is h except
//                 where h is held at hmin: a cell that drains below hmin in a
//                 step is lifted there by the depth floor, which adds no
//                 water; the step owes it and the cell keeps the debt.
//   dry cell      w = hheld, the film it held when it dried (nothing for a
//                 cell dry from the start).  Its level follows its wet
//                 neighbours through the pressure correction, but no water
//                 flows in with it.
// So dV_i = (p - p1)/g A_i over a step the cell is wet at both ends
// ((ctsch p - ctsch1 p1 + ctsch2 p2)/g A_i in the three-level scheme),
// ctsch (p/g - zb - hheld) A_i when it joins the wet area (the step starts
// it from its film, flow_momentum.cpp), and nothing while it is dry.  Over
// a closed basin that wets and dries, sum_i dV_i is then zero up to the
// single precision of the levels.
//
// FLOW_VOLRES gives the residual of each cell; FLOW_BALANCE sums the terms
// over the active cells, for the step and since the start, and reports them:
//   balance = storage + outflow - precipitation - evaporation  (E <= 0),
// with the outflow counted either through all faces of the active grid or
// through the boundary strings only.  The percent errors give the boundary
// string balance as a share of the water: of the volume the active cells
// hold, sum_i h A_i, plus the volumes moved in the step (P - E + |S| + |Ebnd|);
// cumulatively, of the largest volume held so far plus the largest |volstore|,
// |voleffbnd|, volprecip and -volevap.  A closed basin at rest then reads
// round-off, not the +-100 % of its balance over its own storage change.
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

// Change of the water cell i holds over the step [m^3].
inline double storage_change(const Model& m, int i) {
  const auto& com = m.com;
  const auto& flow = m.flow;
  const double a = m.geo.areap(i);
  const double gi = flow.gravinv;
  if (flow.iwet(i) == 0) return 0.0;
  if (flow.iwet1(i) == 0) {
    const double c = com.ntsch == 1 ? 1.0 : com.ctsch;
    return c * (static_cast<double>(flow.p(i)) * gi - m.geo.zb(i) - flow.hheld(i)) * a;
  }
  if (com.ntsch == 1) return (static_cast<double>(flow.p(i)) - flow.p1(i)) * gi * a;
  return (static_cast<double>(com.ctsch) * flow.p(i) - static_cast<double>(com.ctsch1) * flow.p1(i) +
          static_cast<double>(com.ctsch2) * flow.p2(i)) *
         gi * a;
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
    res(i) = static_cast<float>(outflow(m, i) + storage_change(m, i) - wet * geo.areap(i) * (rain - evap));
  }
}

void FLOW_BALANCE(Model& m) {
  const auto& geo = m.geo;
  const auto& met = m.met;
  auto& flow = m.flow;
  const int nc = geo.ncells;

  // 1-2, 4. Storage, outflow through all faces, precipitation, evaporation,
  // and the water held; summed in cell order on the control thread.
  const double rain = met.rainevap_on ? step_depth(m, met.rain_rate) : 0.0;
  const double evap = met.rainevap_on ? step_depth(m, met.evap_rate) : 0.0;
  double s = 0.0, eall = 0.0, p = 0.0, pdry = 0.0, e = 0.0, water = 0.0;
  for (int i = 1; i <= nc; ++i) {
    const double a = geo.areap(i);
    s += storage_change(m, i);
    eall += outflow(m, i);
    if (flow.iwet(i) == 1) {
      p += a * rain;
      e -= a * evap;
    } else {
      pdry += a * rain;
    }
    water += a * flow.h(i);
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
    flow.volprecipdry += static_cast<float>(pdry);
    flow.volevap += static_cast<float>(e);
  }
  flow.volstoremax = std::max(flow.volstoremax, std::fabs(flow.volstore));
  flow.voleffbndmax = std::max(flow.voleffbndmax, std::fabs(flow.voleffbnd));
  flow.volwatermax = std::max(flow.volwatermax, static_cast<float>(water));

  // 6-7. Balances and percent errors.
  const double bbnd = s + ebnd - p - e;
  const double ball = s + eall - p - e;
  const double cbnd = static_cast<double>(flow.volstore) + flow.voleffbnd - flow.volprecip - flow.volevap;
  const double call = static_cast<double>(flow.volstore) + flow.volefffaces - flow.volprecip - flow.volevap;
  const double cur_scale = water + p - e + std::fabs(s) + std::fabs(ebnd);
  const double cum_scale = static_cast<double>(flow.volwatermax) + flow.volstoremax + flow.voleffbndmax +
                           flow.volprecip - flow.volevap;
  const double pcur = 100.0 * bbnd / std::max(cur_scale, 1.0e-10);
  const double pcum = 100.0 * cbnd / std::max(cum_scale, 1.0e-10);

  // 8. The report: seven lines, and with rain or evaporation on, the rain
  // that fell on dry cells, for the step and since the start.
  auto v = [](double x) { return fmt_pe(x, 10, 3); };
  auto row = [&](const char* label, double a, double b, double c, double d, double f) {
    return std::string(label) + " " + v(a) + "  " + v(b) + "  " + v(c) + "    " + v(d) + "  " + v(f);
  };
  const std::string lines[] = {
      " ", "              Storage, Net Efflux, Evaporation, Precipitation, Balance    ",
      row(" Current   ", s, eall, e, p, ball),
      row(" Cumulative", flow.volstore, flow.voleffbnd, flow.volevap, flow.volprecip, cbnd),
      row(" Cumulative", flow.volstore, flow.volefffaces, flow.volevap, flow.volprecip, call),
      " Current Water Percent Mass Error:  " + v(pcur), " Cumulative Water Percent Mass Error:  " + v(pcum)};
  if (met.rainevap_on)
    DIAG_PRINT_MESSAGE(m, lines[0], lines[1], lines[2], lines[3], lines[4], lines[5], lines[6],
                       " Rain on Dry Cells, Not Applied: Current " + v(pdry) + "  Cumulative " + v(flow.volprecipdry));
  else
    DIAG_PRINT_MESSAGE(m, lines[0], lines[1], lines[2], lines[3], lines[4], lines[5], lines[6]);
}

}  // namespace zeb
