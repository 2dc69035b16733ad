// Pressure-correction boundary treatment: the dry cells (and, to come with
// their records, the open boundaries and the structures).
//
// The system is  ap pp(i) = sum_k acoef(k,i) pp(nb) + su(i),
// ap = sum_k acoef(k,i) - sp(i).  A dry cell gets the row
//   sum_k w_k ((p + pp)(nb) - (p + pp)(i)) = 0
// so its new surface is the mean of the new surfaces of its wet neighbours
// (w = 1 for a wet neighbour, dummy cells flagged wet included), or, with no
// wet active neighbour, the ds/dn-weighted mean over its active neighbours.
// A cell left with no weight at all (no active neighbour, or no faces) keeps
// its level: pp(i) = 0 from the row 1 * pp = 0.
//
// Walls need no rule of their own: the dummy cell behind a wall is dry and
// the face carries no flux, so the assembly gives the face no coefficient.
#include "boundaries/bnd_flow.h"
#include "core/model.h"
#include "core/omp_grain.h"

namespace zeb {

void BOUND_PP(Model& m) {
  auto& flow = m.flow;
  const auto& geo = m.geo;
  const int ncells = geo.ncells;

  // 1. Dry-cell rows.
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    if (flow.iwet(i) != 0) continue;
    const int nf = geo.ncface(i);
    int nwet = 0;
    for (int k = 1; k <= nf; ++k) {
      const int nb = geo.cell2cell(k, i);
      if (nb <= ncells) nwet += flow.iwet(nb);
    }
    float wsum = 0.0f;
    float su = 0.0f;
    for (int k = 1; k <= nf; ++k) {
      const int nb = geo.cell2cell(k, i);
      float w;
      if (nwet > 0) {
        w = static_cast<float>(flow.iwet(nb));
      } else {
        w = nb <= ncells ? geo.dsxy(k, i) : 0.0f;
      }
      flow.acoef(k, i) = w;
      wsum += w;
      su += w * (flow.p(nb) - flow.p(i));
    }
    flow.su(i) = su;
    // No weight: fix the correction at 0 instead of leaving a zero diagonal.
    flow.sp(i) = wsum > 0.0f ? 0.0f : -1.0f;
  }

  // 2. Flux boundary faces are closed to the correction; 3-7. imposed water
  //    levels (tidal, single and multiple series, cross-shore, nested, tidal
  //    database) through BND_PP; 8. structure discharges (STRUCT_PP): these
  //    come with the boundary records and the structures.
}

}  // namespace zeb
