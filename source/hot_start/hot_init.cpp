// The start state of a continued run (HOT_INIT): the clock at the stored
// time, depths and wet/dry flags from the restored levels, the boundary dummy
// cells, the previous time level, and the restored levels as the start values
// of the boundary ramps.
//
// Per cell (dummy cells included):
//   h = p/g - zb;  dry when h < hmin + 1e-5: iwet 0, u = v = 0, eta = -999,
//   h = hmin and, unless a pressure was read, p = (hmin + zb - 1e-4) g
//   (the surface 1e-4 m below the minimum depth); else iwet 1, eta = p/g.
#include <algorithm>
#include <cmath>

#include "core/fortran_format.h"
#include "core/model.h"
#include "hot_start/hot_lib.h"
#include "dredge/dredge_lib.h"
#include "boundaries/bnd_flow.h"
#include "input/series_checks.h"
#include "output/out_lib.h"
#include "main/subsystems.h"
#include "salinity/sal_lib.h"
#include "temperature/heat_lib.h"
#include "statistics/stat_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

// Every record of a water-level boundary kind ramps from the restored level
// of its cells (and the kinds with velocity from the restored velocity).
template <class R>
void start_levels(std::vector<R>& recs, const Model& m) {
  for (auto& r : recs)
    for (int k = 1; k <= r.ncells && r.wse0.allocated() && k <= static_cast<int>(r.wse0.size()); ++k)
      r.wse0(k) = m.flow.eta(r.cells(k));
}
template <class R>
void start_velocities(std::vector<R>& recs, const Model& m) {
  for (auto& r : recs) {
    for (int k = 1; k <= r.ncells; ++k) {
      if (r.ubnd0.allocated() && k <= static_cast<int>(r.ubnd0.size())) r.ubnd0(k) = m.flow.u(r.cells(k));
      if (r.vbnd0.allocated() && k <= static_cast<int>(r.vbnd0.size())) r.vbnd0(k) = m.flow.v(r.cells(k));
    }
  }
}

// The output time lists resume at the continued run's start: the times
// before it are passed over (the run holds no state of theirs, and the
// earlier run's records of them are kept).  The records the output files
// hold from the start on are replaced by the run's (out_prepare.cpp), so a
// time at the start is written again.
void resume_output_times(Model& m) {
  const double start = m.com.timehrs;
  const double near = out_same_time(start);
  for (auto& g : m.out.outgrp) {
    if (!g.active) continue;
    while (g.nextidx <= g.ntimes && g.times[g.nextidx - 1] + near < start) g.nextidx += 1;
  }
}

}  // namespace

float hot_start_hours(const Model& m) {
  const auto& hot = m.hot;
  if (hot.ictime > -1.0e-20f) return hot.ictime;
  if (hot.hstarttime > -1.0e-20f) return hot.hstarttime;
  return 0.0f;
}

void HOT_INIT(Model& m) {
  auto& hot = m.hot;
  auto& com = m.com;
  auto& flow = m.flow;
  auto& geo = m.geo;

  // 1-3. The clock.
  com.timehrs = hot_start_hours(m);
  com.tstart = com.timehrs * 3600.0f;
  com.ctime = com.tstart;
  com.timesec = static_cast<double>(com.tstart);
  hot.hotbegintime = com.timehrs;
  // A state at or after the end of the run would leave no step to run.
  if (!(com.ctime < com.stimet)) {
    DIAG_PRINT_ERROR(m, "The hot-start state lies at or after the end of the run: " + std::string(rtrim(hot.icfile)),
                     "  Start time of the continued run: " + in_number_text(com.timehrs) + " hrs",
                     "  End of the run (DURATION_RUN, from the start date): " + in_number_text(com.durationhrs) +
                         " hrs");
  }
  DIAG_PRINT_MESSAGE(m, "", "  Hot Start Time:   " + fmt_f(com.timehrs, 10, 3) + " hours");

  // 4. The maxima of the statistics window that goes on.
  if (stat_reload_due(m)) STAT_READ(m);

  // 5. Depth and wet/dry state from the restored levels (the levels as read
  // kept aside first: the wet/dry rules mark dry cells -999).
  hot.hoteta = flow.eta;
  const float hmin = flow.hmin;
  const float grav = flow.grav;
  const float gravinv = flow.gravinv;
  for (int i = 1; i <= geo.ncellsD; ++i) {
    flow.h(i) = flow.p(i) * gravinv - geo.zb(i);
    if (flow.h(i) < hmin + 1.0e-5f) {
      flow.iwet(i) = 0;
      flow.u(i) = 0.0f;
      flow.v(i) = 0.0f;
      flow.eta(i) = -999.0f;
      flow.h(i) = hmin;
      if (!hot.hotpresread) flow.p(i) = (hmin + geo.zb(i) - 1.0e-4f) * grav;
    } else {
      flow.iwet(i) = 1;
      flow.eta(i) = flow.p(i) * gravinv;
    }
    flow.uv(i) = std::sqrt(flow.u(i) * flow.u(i) + flow.v(i) * flow.v(i));
    // Finite values of the file can still give no finite depth or speed (1e38 m/s).
    if (i <= geo.ncells && !(std::isfinite(flow.h(i)) && std::isfinite(flow.uv(i)))) {
      DIAG_PRINT_ERROR(m, "The hot-start state gives a depth or current speed that is not a finite number: " +
                              std::string(rtrim(hot.icfile)),
                       "  Cell " + std::to_string(i) + ": depth " + in_number_text(flow.h(i)) + " m, speed " +
                           in_number_text(flow.uv(i)) + " m/s (u " + in_number_text(flow.u(i)) + ", v " +
                           in_number_text(flow.v(i)) + ")");
    }
  }

  // 6. The dummy cell across each boundary face takes its cell's state.
  for (const auto& s : m.bnd.bnd_list) {
    for (int j = 1; j <= s.ncells; ++j) {
      const int c = s.cells(j);
      const int d = geo.cell2cell(s.faces(j), c);
      flow.u(d) = flow.u(c);
      flow.v(d) = flow.v(c);
      flow.p(d) = flow.p(c);
      flow.eta(d) = flow.eta(c);
      geo.zb(d) = geo.zb(c);
      flow.h(c) = flow.h(d) = std::max(hmin, flow.p(c) * gravinv - geo.zb(c));
    }
  }

  // The flags of the step the state closes: the file's, else those the
  // restored levels give.
  if (!hot.hotwetread) hot.hotwet = flow.iwet;

  // The ghost behind each wall face holds its cell's level, as the steps leave it.
  BNDPRESDEPXTRAP(m, m.bnd.nbnd_wall, m.bnd.bnd_wall_cell, m.bnd.bnd_wall_face);

  // The dummy cells as the step the state closes left them.
  hot_restore_dummy_cells(m);
  hot_restore_cross_shore(m);

  // 7. The restored state is the previous time level too.
  FLOW_UPDATE(m);

  // 8. Sediment: equilibrium concentrations when none were read, with the
  // friction of the restored flow.
  hot_init_sediment(m);

  // 9. Boundary ramps start from the restored state.
  auto& bnd = m.bnd;
  start_levels(bnd.bnd_th, m);
  start_levels(bnd.bnd_h, m);
  start_levels(bnd.bnd_mh, m);
  start_levels(bnd.bnd_mhv, m);
  start_levels(bnd.bnd_nh, m);
  start_levels(bnd.bnd_nhv, m);
  start_levels(bnd.bnd_nth, m);
  start_levels(bnd.bnd_nthv, m);
  start_velocities(bnd.bnd_mhv, m);
  start_velocities(bnd.bnd_nhv, m);
  start_velocities(bnd.bnd_nthv, m);

  // 10. Salinity and temperature drivers start from the restored fields.
  if (!m.sal.sal_str.empty() && m.sal.sal.allocated()) sal_start_values(m);
  if (!m.heat.heat_str.empty() && m.heat.heat.allocated()) heat_start_values(m);

  resume_output_times(m);
  // 11. The reports the run appends to go on from the start time.
  obs_cell_resume(m);
  save_point_resume(m);
  dredge_reports_resume(m);
  DIAG_PRINT_MESSAGE(m, "*** Hot Start Initialization Complete ***");
}

}  // namespace zeb
