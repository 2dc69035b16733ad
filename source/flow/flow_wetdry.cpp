// Wet/dry update: the total depth and wet/dry flag of every cell from the
// water level,
//   h = p/g - zb;   dry (iwet = 0) when h < hdry, and then h = max(h, hmin),
// and the dummy cell behind every wall face is dry.
//
// So far these first steps, which the hydrodynamic initialisation needs; the
// channel rules, ponding, the start values of newly wet cells, the wall
// distance and the closing of faces beside dry cells come with the implicit
// flow step.
#include "core/model.h"
#include "flow/flow_wetdry.h"

namespace zeb {

void FLOW_WETDRY(Model& m, int mode) {
  auto& flow = m.flow;
  const auto& geo = m.geo;
  const auto& bnd = m.bnd;
  const int n = geo.ncellsD;

  // 1. Depth and flag of every cell, dummy cells included.  Mode 1 keeps the
  // flag of a cell deep enough to be wet; other modes skip this step.
  if (mode == 0 || mode == 1) {
    const float gravinv = flow.gravinv, hdry = flow.hdry, hmin = flow.hmin;
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= n; ++i) {
      float h = flow.p(i) * gravinv - geo.zb(i);
      if (h < hdry) {
        flow.iwet(i) = 0;
        h = h > hmin ? h : hmin;
      } else if (mode == 0) {
        flow.iwet(i) = 1;
      }
      flow.h(i) = h;
    }
  }

  // 2. The dummy cell behind every wall face is dry.
  for (int j = 1; j <= bnd.nbnd_wall; ++j) {
    const int i = bnd.bnd_wall_cell(j);
    flow.iwet(geo.cell2cell(bnd.bnd_wall_face(j), i)) = 0;
  }
}

}  // namespace zeb
