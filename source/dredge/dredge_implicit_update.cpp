// The implicit flow state brought up to date after a dredge update changed
// the bed: bed slopes and face bed levels, depths
//   h = max(hmin, p/g - zb),
// concentrations rescaled so that the suspended mass per unit area h C
// stays, where both the old and the new depth exceed 2 hmin, the bed change
// of the step cleared and the ghost cells refreshed.  No step of the run
// calls it: the time loop follows a dredge update with the sediment step's
// own depth update instead.
#include <algorithm>

#include "core/model.h"
#include "derivatives/der_lib.h"
#include "dredge/dredge_op.h"
#include "interpolation/interp_lib.h"
#include "sediment/sed_bndzb.h"

namespace zeb {

void DREDGE_IMPLICIT_UPDATE(Model& m) {
  auto& geo = m.geo;
  auto& flow = m.flow;
  auto& sed = m.sed;
  DER_GRAD_EVAL(m, m.der.gcoef_all, 0, geo.zb, geo.dzbx, geo.dzby);
  INTERP_SCAL_CELL2FACE(m, geo.zb, 0, geo.zbk, &geo.dzbx, &geo.dzby);

  const int ncells = geo.ncells;
  const float hmin = flow.hmin, grav = flow.grav;
  const bool conc = sed.Ctk.allocated();
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= ncells; ++i) {
    const float h0 = flow.h(i);
    flow.h(i) = std::max(hmin, flow.p(i) / grav - geo.zb(i));
    if (conc && flow.h(i) > 2.0f * hmin && h0 > 2.0f * hmin)
      for (int c = 1; c <= sed.nsed; ++c) sed.Ctk(i, c) = sed.Ctk(i, c) * h0 / flow.h(i);
  }
  if (sed.dzb.allocated()) {
    const bool perclass = sed.dzbk.allocated();
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= ncells; ++i) {
      sed.dzb(i) = 0.0f;
      if (perclass)
        for (int c = 1; c <= sed.nsed; ++c) sed.dzbk(i, c) = 0.0f;
    }
  }
  BNDZB(m);
}

}  // namespace zeb
