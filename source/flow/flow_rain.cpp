// Rainfall and evaporation at the end of the implicit step.
//
// Over one step of dt seconds the water level of a wet active cell rises by
//   ramp (R - E) dt / 3600     [m]   (R rain, E evaporation [m/h])
// and that of a dry one by ramp R dt / 3600 (no evaporation where there is
// no water).  A dry cell's level only follows its wet neighbours (the
// pressure correction sets it again), so the rain on it brings no water: the
// water it holds stays what it held when it dried, and the ledger reports that
// rain as not applied.  The depth follows, h = max(hmin, p/g - zb), and the velocities
// are scaled by h_old / h_new so that the momentum h u is kept.  Rain falls
// on the active cells only: a dummy cell is not water of the grid.  Those
// that mirror their cell's level (walls, flux strings) take it again; those
// of imposed levels keep theirs.
//
// An hourly series moves on by one record for every whole hour of the clock
// (rainevap_clock, seconds since the last record), the remainder carried, so
// the records keep time whatever the step.  When it runs out, the last rates
// stay in force, with one warning.
#include <cmath>
#include <string>

#include "core/omp_grain.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "flow/flow_lib.h"
#include "meteorological/met_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

void flow_rainevap_clock(Model& m) {
  auto& met = m.met;
  met.rainevap_clock += m.com.dt;
  const bool series = !met.rainevap_records.empty();
  while (met.rainevap_clock >= 3600.0f) {
    met.rainevap_clock -= 3600.0f;
    if (!series || met.rainevap_ended) continue;
    if (!met_rainevap_next(m)) {
      met.rainevap_ended = true;
      DIAG_PRINT_WARNING(m, "The rain and evaporation file has no record left: " + met.rainevap_file,
                         "  " + std::to_string(met.rainevap_records.size()) +
                             " hourly records read; the last rates stay in force for the rest of the run:",
                         "  rain " + std::string(trim(fmt_pe(met.rain_rate, 12, 4))) + " m/hr, evaporation " + std::string(trim(fmt_pe(met.evap_rate, 12, 4))) + " m/hr.");
    }
  }
}

void FLOW_RAINEVAP(Model& m) {
  const auto& geo = m.geo;
  const auto& met = m.met;
  auto& flow = m.flow;

  flow_rainevap_clock(m);

  const float scale = flow.grav * m.com.ramp * m.com.dt / 3600.0f;
  const float dpwet = scale * (met.rain_rate - met.evap_rate);
  const float dpdry = scale * met.rain_rate;
  const float gravinv = flow.gravinv, hmin = flow.hmin;
  const int n = geo.ncells;
  // The old salinity level is diluted (or concentrated) with the depth.
  auto& sal1 = m.sal.sal1;
  const bool scale_sal = m.sal.saltrans && sal1.allocated();
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) {
    flow.p(i) += flow.iwet(i) == 1 ? dpwet : dpdry;
    flow.eta(i) = flow.p(i) * gravinv;
    const float d = flow.eta(i) - geo.zb(i);
    const float hnew = d > hmin ? d : hmin;
    const float r = flow.h(i) / hnew;
    flow.u(i) *= r;
    flow.v(i) *= r;
    if (scale_sal) sal1(i) *= r;
    flow.h(i) = hnew;
  }
  flow_ghost_levels(m);
}

}  // namespace zeb
