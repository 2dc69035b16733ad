// Wet/dry update: the total depth and wet/dry flag of every cell from the
// water level,
//   h = p/g - zb;   dry (iwet = 0) when h < hdry, and then h = max(h, hmin),
// and the dummy cell behind every wall face is dry.
//
// Then, unless water may pond, every wet area that no boundary string and no
// structure reaches is dried (FLOW_POND), and every face with a dry cell on
// either side is closed: no flux, no mixing.  A face whose two cells have
// just become wet starts with the flux of the interpolated velocity,
//   Q = ds hk [w U(nb) + (1 - w) U(i)] . n,   visk = w vis(nb) + (1 - w) vis(i).
//
// The channel rules (cells with fewer than two wet neighbours, one- and
// two-cell-wide channels), the dry-neighbour flags idry2nbr, the start values
// of newly wet cells and the wall distance of the mixing-length model come
// later; their places are marked below.
#include "core/model.h"
#include "flow/flow_wetdry.h"
#include "core/omp_grain.h"

namespace zeb {

namespace {

// Step 9: faces with a dry side are closed; faces just become wet start
// from the interpolated velocity.  Each face once, by its owning cell.
void wetdry_faces(Model& m) {
  auto& flow = m.flow;
  const auto& geo = m.geo;
  const auto& fintp = m.interp.fintp;
  const int ncells = geo.ncells;
  const bool newfaces = fintp.allocated();
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    for (int kk = 1; kk <= geo.nxyface(i); ++kk) {
      const int k = geo.kxyface(kk, i);
      const int nb = geo.cell2cell(k, i);
      const int knb = geo.kkface(k, i);
      if (flow.iwet(i) * flow.iwet(nb) == 0) {
        flow.flux(k, i) = 0.0f;
        flow.visk(k, i) = 0.0f;
        flow.flux(knb, nb) = 0.0f;
        flow.visk(knb, nb) = 0.0f;
      } else if (newfaces && flow.iwet1(i) * flow.iwet1(nb) == 0) {
        const float w = fintp(k, i);
        const float fnx = geo.fnx(k, i);
        const float fny = geo.fny(k, i);
        const float uni = fnx * flow.u(i) + fny * flow.v(i);
        const float unb = fnx * flow.u(nb) + fny * flow.v(nb);
        const float q = geo.ds(k, i) * flow.hk(k, i) * (w * unb + (1.0f - w) * uni);
        flow.flux(k, i) = q;
        flow.flux(knb, nb) = -q;
        const float vk = w * flow.vis(nb) + (1.0f - w) * flow.vis(i);
        flow.visk(k, i) = vk;
        flow.visk(knb, nb) = vk;
      }
    }
  }
}

}  // namespace

void FLOW_POND(Model& m) {
  auto& flow = m.flow;
  const auto& geo = m.geo;
  const int ncells = geo.ncells;
  const int n = geo.ncellsD;
  auto& reach = flow.ireach;
  if (reach.size() != static_cast<std::size_t>(n)) reach.allocate(n);

  // 1-2. Seeds: the boundary cells of every string and the dummy cells
  // behind them, where wet.
  reach.fill(0);
  for (const auto& s : m.bnd.bnd_list) {
    for (int j = 1; j <= s.ncells; ++j) {
      const int c = s.cells(j);
      const int g = geo.cell2cell(s.faces(j), c);
      reach(c) = flow.iwet(c);
      reach(g) = flow.iwet(g);
    }
  }
  // 3. Tide gates, weirs and culverts seed their cells (STRUCT_POND) once the
  //    structures are built.

  // 4. Flood fill through wet cells: forward and backward sweeps, in place,
  //    until a pair of sweeps reaches no new cell.
  auto spread = [&](int i) {
    int added = 0;
    if (reach(i) != 1) return 0;
    for (int k = 1; k <= geo.ncface(i); ++k) {
      const int nb = geo.cell2cell(k, i);
      if (reach(nb) == 0 && flow.iwet(nb) == 1) ++added;
      reach(nb) = flow.iwet(nb);
    }
    return added;
  };
  int added = 1;
  while (added > 0) {
    added = 0;
    for (int i = 1; i <= ncells; ++i) added += spread(i);
    for (int i = ncells; i >= 1; --i) added += spread(i);
  }

  // 5. Wet cells that the fill did not reach are dried.
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i)
    if (flow.iwet(i) == 1 && reach(i) == 0) flow.iwet(i) = 0;
}

void FLOW_WETDRY(Model& m, int mode) {
  auto& flow = m.flow;
  const auto& geo = m.geo;
  const auto& bnd = m.bnd;
  const int n = geo.ncellsD;

  // 1. Depth and flag of every cell, dummy cells included.  Mode 1 keeps the
  // flag of a cell deep enough to be wet; other modes skip this step.
  if (mode == 0 || mode == 1) {
    const float gravinv = flow.gravinv, hdry = flow.hdry, hmin = flow.hmin;
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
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

  // 3. Tide gates and weirs set their own flags (STRUCT_WETDRY) once the
  //    structures are built.
  // 4. Channel rules (a wet cell with fewer than two wet neighbours, one- and
  //    two-cell-wide channels, the narrow-channel variant): to come.

  // 5. Ponding.
  if (!flow.ponding) FLOW_POND(m);

  // 6. Dry-neighbour flags idry2nbr: to come (they stay 0).
  // 7. Start velocity and viscosity of newly wet cells: to come.
  // 8. Wall distance of the mixing-length model (DISTANCE2WALL): to come.

  // 9. Faces.
  if (flow.flux.allocated() && geo.nxyface.allocated()) wetdry_faces(m);
}

}  // namespace zeb
