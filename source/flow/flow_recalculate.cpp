// Recomputation of a failed implicit step with a halved time step.
//
// The step in force is always the set step over a power of two,
//   dtime = dtime0 / 2^ndtreduce,
// never the last single-precision step halved, so the halvings stay exact
// and the time loop can double the step back by lowering the same count.
// The clock goes back to the start of the failed step (never before the start
// of the run) and forward by the new step; the new level is restored from the
// old one, and what the first outer iteration reads is derived again.  The
// recomputed step uses the two-level time scheme.  When the new step would be
// 1/256 of the set step or less, the run stops as divergent.
#include <algorithm>
#include <cmath>

#include "core/omp_grain.h"
#include "boundaries/bnd_flow.h"
#include "core/console.h"
#include "core/model.h"
#include "derivatives/der_lib.h"
#include "flow/flow_lib.h"
#include "flow/flow_wetdry.h"
#include "interpolation/interp_lib.h"
#include "main/subsystems.h"
#include "utilities/diag_lib.h"

namespace zeb {

void FLOW_RECALCULATE(Model& m) {
  auto& com = m.com;
  auto& flow = m.flow;
  const auto& geo = m.geo;
  const auto& der = m.der;

  // 1-3. One more halving, the two-level scheme, the clock of the new step.
  const double dtold = com.dtime;
  com.ndtreduce += 1;
  com.ntsch = 1;
  com.nstepsame = 1;
  com.dtime = com.dtime0 / std::ldexp(1.0, com.ndtreduce);
  com.timesec = std::max(static_cast<double>(com.tstart), com.timesec - dtold) + com.dtime;
  com.ctime = static_cast<float>(com.timesec);
  com.dt = static_cast<float>(com.dtime);
  com.timehrs = com.ctime / 3600.0f;

  // 4. The bound: a step of 1/256 of the set step or less.
  if (com.dtime0 * 0.00390625 >= static_cast<double>(com.dt)) {
    WRITE_DEBUG(m);
    DIAG_PRINT_ERROR(m, "Model is divergent", "  Please check model setup and restart run");
  }

  // 5. Screen only.
  console_line("");
  console_line(" Time Step Reduced. Recalculating ...");

  // 6. The old level back, dummy cells included.
  const int n = geo.ncellsD;
  const int nf = geo.nmaxfaces;
  const bool corr = flow.pp.allocated();
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) {
    flow.u(i) = flow.u1(i);
    flow.v(i) = flow.v1(i);
    flow.p(i) = flow.p1(i);
    flow.h(i) = flow.h1(i);
    flow.iwet(i) = flow.iwet1(i);
    for (int k = 1; k <= nf; ++k) flow.flux(k, i) = flow.flux1(k, i);
    if (corr) {
      flow.pp(i) = 0.0f;
      flow.dppx(i) = 0.0f;
      flow.dppy(i) = 0.0f;
    }
  }
  // The cross-shore strings' balance velocities too: the step's acceleration
  // starts from them.
  bnd_cross_shore_old_level(m);
  auto& sal = m.sal;
  if (sal.saltrans && sal.sal1.allocated()) {
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (int i = 1; i <= n; ++i) sal.sal(i) = sal.sal1(i);
  }
  auto& heat = m.heat;
  if (heat.heattrans && heat.heat1.allocated()) {
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (int i = 1; i <= n; ++i) heat.heat(i) = heat.heat1(i);
  }
  auto& sed = m.sed;
  if (sed.sedtrans && sed.Ctk1.allocated() && sed.zb1.allocated()) {
    auto& zb = m.geo.zb;
    const int nsed = sed.nsed;
    const bool btk = sed.ibtk > 0 && sed.btk1.allocated();
    const bool graded = !sed.singlesize && sed.pbk1.allocated();
    const bool db = !sed.singlesize && sed.db1.allocated() && sed.db.allocated();
    const int nlay = db ? sed.db.size(2) : 0;
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (int i = 1; i <= n; ++i) {
      zb(i) = sed.zb1(i);
      for (int k = 1; k <= nsed; ++k) {
        sed.Ctk(i, k) = sed.Ctk1(i, k);
        if (btk) sed.btk(i, k) = sed.btk1(i, k);
        if (graded) sed.pbk(i, k, 1) = sed.pbk1(i, k);
      }
      for (int l = 1; l <= nlay; ++l) sed.db(i, l) = sed.db1(i, l);
    }
  }

  // 7. What the set-up of the step and its first iteration read.
  flow_wetdry_step(m);
  BNDFLUX(m);
  DER_GRADVEC_EVAL(m, der.gcoef_wet, der.ilimiter, flow.u, flow.v, flow.dux, flow.duy, flow.dvx, flow.dvy);
  INTERP_SCAL_CELL2FACE(m, flow.p, 1, flow.pk);
  flow_face_depth_gradient(m);
  FRIC_EVAL(m);
  FLOW_EDDYVIS(m);
}

}  // namespace zeb
