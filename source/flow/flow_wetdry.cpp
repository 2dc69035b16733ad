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
// A river string that brings water onto dry ground is wet with the dummy
// cells behind it (after the channel and ponding rules), so that its
// discharge enters: a face with a dry side carries nothing, and a string
// whose every face has one would deliver none of it.  Its cells then fill
// from the water they hold, and the dry land around them joins the wet area
// as the level reaches it.  A string with a wet face keeps its discharge on
// its wet faces, and one that draws water out of the grid stays as it is.
//
// Before the ponding test, cells that cannot carry flow are dried, pass after
// pass until a pass dries none: a wet cell with fewer than two wet neighbours
// (any depth), a cell of a one-cell-wide channel shallower than hdry1cell and
// the cells of a two-cell-wide strip shallower than hdry2cell.  With the
// narrow-channel option (always on meshes) only a cell without any wet
// neighbour is dried.
//
// A cell that has just become wet starts from its neighbours' state,
//   u = sum_nb u(nb) / (n_wet + 1e-15) / 1.25,  likewise v,
//   vis = sum_nb vis(nb) / (n_wet + 1e-15),
// in five passes that carry values from the wet area into a band of newly wet
// cells.  idry2nbr flags wet cells with two or more dry neighbours (for the
// eddy viscosity), and the mixing-length model gets each cell's distance to
// the nearest dry cell,
//   dwall(i) = min_j [ |x_i - x_j| - sqrt(A_j)/2 ]  over dry cells j != i.
#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "structures/struct_hooks.h"
#include "flow/flow_wetdry.h"
#include "core/omp_grain.h"

namespace zeb {

namespace {

// Step 9: faces with a dry side are closed; faces just become wet start
// from the interpolated velocity.  Each face once, by its owning cell.
// changed_only: only the faces whose state differs from the last step's.
void wetdry_faces(Model& m, bool changed_only) {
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
      if (changed_only && flow.iwet(i) * flow.iwet(nb) == flow.iwet1(i) * flow.iwet1(nb)) continue;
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

int nbr_wet(const Model& m, int i) {
  const auto& geo = m.geo;
  int s = 0;
  for (int k = 1; k <= geo.ncface(i); ++k) s += m.flow.iwet(geo.cell2cell(k, i));
  return s;
}

int faces_of(const Model& m, int c) {
  const auto& ncface = m.geo.ncface;
  return c >= 1 && static_cast<std::size_t>(c) <= ncface.size() ? ncface(c) : 0;
}

// Wet neighbours of cell i across its faces of side dir (1 north, 2 east,
// 3 south, 4 west).
int side_wet(const Model& m, int i, int dir) {
  const auto& geo = m.geo;
  int s = 0;
  for (int k = 1; k <= faces_of(m, i); ++k)
    if (geo.idirface(k, i) == dir) s += m.flow.iwet(geo.cell2cell(k, i));
  return s;
}

// Wet cells two steps away from cell i toward side dir: across the faces of
// side dir of each neighbour on that side.
int side2_wet(const Model& m, int i, int dir) {
  const auto& geo = m.geo;
  int s = 0;
  for (int k = 1; k <= faces_of(m, i); ++k)
    if (geo.idirface(k, i) == dir) s += side_wet(m, geo.cell2cell(k, i), dir);
  return s;
}

// The channel rules on Cartesian and telescoping grids: would wet cell i be
// dried on the flags as they stand?
bool channel_dries_cartesian(const Model& m, int i, float h1c, float h2c) {
  const float h = m.flow.h(i);
  if (m.geo.ncface(i) < 1 || nbr_wet(m, i) <= 1) return true;                                // a
  const int n = side_wet(m, i, 1), e = side_wet(m, i, 2), s = side_wet(m, i, 3), w = side_wet(m, i, 4);
  if ((n + s == 0 || e + w == 0) && h < h1c) return true;                                   // b
  if (h >= h2c) return false;
  return (n == 0 && side2_wet(m, i, 3) == 0)                                                // c
         || (e == 0 && side2_wet(m, i, 4) == 0)                                             // d
         || (w == 0 && side2_wet(m, i, 2) == 0);                                            // e
}

// One pass of the channel rules on Cartesian and telescoping grids, in
// increasing cell order with the flags changed in place.  Returns the cells
// dried.  A pass only clears flags, and up to its first drying every cell
// sees the flags the pass starts from; so when no wet cell would be dried on
// those flags the pass dries none, and that is decided first, on the team.
int channel_pass_cartesian(Model& m) {
  auto& flow = m.flow;
  const int ncells = m.geo.ncells;
  const float h1c = flow.hdry1cell, h2c = flow.hdry2cell;
  bool any = false;
#pragma omp parallel for schedule(static) reduction(|| : any) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i)
    if (flow.iwet(i) == 1 && channel_dries_cartesian(m, i, h1c, h2c)) any = true;
  if (!any) return 0;
  int ndried = 0;
  for (int i = 1; i <= ncells; ++i) {
    if (flow.iwet(i) != 1 || !channel_dries_cartesian(m, i, h1c, h2c)) continue;
    flow.iwet(i) = 0;
    ++ndried;
  }
  return ndried;
}

// One pass of the narrow-channel rule: a wet cell without faces or without a
// wet neighbour is dried.  The decisions of a pass are taken on the flags it
// starts from and applied after; the rule only removes cells, so the passes
// end on the same flags as in-place updates in any order.
int channel_pass_narrow(Model& m) {
  auto& flow = m.flow;
  const int ncells = m.geo.ncells;
  auto& drop = flow.idrop;
  if (drop.size() != static_cast<std::size_t>(ncells)) drop.allocate(std::max(ncells, 1));
  int ndried = 0;
#pragma omp parallel for schedule(static) reduction(+ : ndried) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    drop(i) = flow.iwet(i) == 1 && (m.geo.ncface(i) < 1 || nbr_wet(m, i) == 0) ? 1 : 0;
    ndried += drop(i);
  }
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i)
    if (drop(i) == 1) flow.iwet(i) = 0;
  return ndried;
}

// Newly wet cells (wet now, dry at the end of the last step) take their
// velocity and eddy viscosity from their neighbours: five passes in
// increasing cell order, values updated in place.
void newly_wet_cells(Model& m) {
  auto& flow = m.flow;
  const auto& geo = m.geo;
  const int ncells = geo.ncells;
  const bool vis = flow.vis.allocated();
  for (int pass = 1; pass <= 5; ++pass) {
    for (int i = 1; i <= ncells; ++i) {
      if (flow.iwet(i) != 1 || flow.iwet1(i) != 0) continue;
      float su = 0.0f, sv = 0.0f, svis = 0.0f, n = 0.0f;
      for (int k = 1; k <= geo.ncface(i); ++k) {
        const int nb = geo.cell2cell(k, i);
        su += flow.u(nb);
        sv += flow.v(nb);
        if (vis) svis += flow.vis(nb);
        n += static_cast<float>(flow.iwet(nb));
      }
      const float d = n + 1.0e-15f;
      flow.u(i) = su / d / 1.25f;
      flow.v(i) = sv / d / 1.25f;
      if (vis) flow.vis(i) = svis / d;
    }
  }
}

// Flux strings whose discharge enters the grid and whose every face has a
// dry cell on one side or the other: their cells and dummy cells are wet.
// The inflow direction theta is that of the discharge distribution
// (BNDRIVER_VEL): Q sum_k ds (cos theta nx + sin theta ny) < 0 brings water
// in through the outward normals n.
void river_strings_wet(Model& m) {
  auto& flow = m.flow;
  const auto& geo = m.geo;
  for (const auto& b : m.bnd.bnd_q) {
    if (b.ncells < 1 || b.fluxnow == 0.0f) continue;
    const float theta = b.angle * 0.017453292f;
    const float c = std::cos(theta), s = std::sin(theta);
    float inward = 0.0f;
    bool wet_face = false;
    for (int k = 1; k <= b.ncells; ++k) {
      const int j = b.cells(k), f = b.faces(k);
      inward += geo.ds(f, j) * (c * geo.fnx(f, j) + s * geo.fny(f, j));
      if (flow.iwet(j) * flow.iwet(geo.cell2cell(f, j)) == 1) wet_face = true;
    }
    if (wet_face || !(b.fluxnow * inward < 0.0f)) continue;
    for (int k = 1; k <= b.ncells; ++k) {
      const int j = b.cells(k);
      flow.iwet(j) = 1;
      flow.iwet(geo.cell2cell(b.faces(k), j)) = 1;
    }
  }
}

}  // namespace

void flow_wetdry_neighbours(Model& m) {
  auto& flow = m.flow;
  const auto& geo = m.geo;
  if (geo.ncellpoly == 0 && flow.idry2nbr.allocated()) {
    const int ncells = geo.ncells;
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
    for (int i = 1; i <= ncells; ++i) {
      const int nf = geo.ncface(i);
      flow.idry2nbr(i) = flow.iwet(i) == 1 && nf >= 1 && nf - nbr_wet(m, i) >= 2 ? 1 : 0;
    }
  }
  if (flow.iturb == 4 && flow.dwall.allocated()) DISTANCE2WALL(m, flow.dwall);
}

void DISTANCE2WALL(Model& m, Array<float>& dist) {
  const auto& geo = m.geo;
  const auto& iwet = m.flow.iwet;
  const int ncells = geo.ncells;
  const int n = geo.ncellsD;
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    float d = 1.0e6f;
    for (int j = 1; j <= n; ++j) {
      if (iwet(j) != 0 || j == i) continue;
      const float dx = geo.x(i) - geo.x(j), dy = geo.y(i) - geo.y(j);
      const float r = std::sqrt(dx * dx + dy * dy) - 0.5f * std::sqrt(geo.areap(j));
      if (r < d) d = r;
    }
    dist(i) = d;
  }
}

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
  // 3. Tide gates, weirs and culverts seed their cells and the water next to
  //    them.
  STRUCT_POND(m, flow.iwet, reach);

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

// The wet front of a step: a cell dry at the end of the last step that its
// level now puts at least hdry above its bed stays dry unless water stands
// beside it, a neighbour wet at the end of the last step (dummy cells of
// open boundaries included) whose level is at least hdry above the cell's
// bed.  A dry cell's level is not water: it is carried from the wet cells
// around it through the pressure correction, across any width of dry land,
// so on flat ground at the level of the water beside it the whole plane
// would stand deep enough at once with nothing in it.  Wetting from the
// water beside it, a cell fills from what flows in through its faces, and the
// front advances at most one cell a step.  Reads the old flags and the
// levels, writes only the cell's own flag.
static void wet_front(Model& m) {
  auto& flow = m.flow;
  const auto& geo = m.geo;
  const int ncells = geo.ncells;
  const float gravinv = flow.gravinv, hdry = flow.hdry;
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    if (flow.iwet(i) != 1 || flow.iwet1(i) != 0) continue;
    const float lowest = geo.zb(i) + hdry;
    bool fed = false;
    for (int k = 1; k <= geo.ncface(i) && !fed; ++k) {
      const int nb = geo.cell2cell(k, i);
      fed = flow.iwet1(nb) == 1 && flow.p(nb) * gravinv >= lowest;
    }
    if (!fed) flow.iwet(i) = 0;
  }
}

// The wet/dry update; older: the older form (the flags of the boundary
// strings' cells copied to the dummy cells behind them, and only the faces
// that changed state touched).
static void wetdry_update(Model& m, int mode, bool older, bool front) {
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

  // In a step, the wet front advances from the water of the last step.
  if (front && flow.iwet1.allocated()) wet_front(m);

  // 2. The dummy cell behind every wall face is dry.
  for (int j = 1; j <= bnd.nbnd_wall; ++j) {
    const int i = bnd.bnd_wall_cell(j);
    flow.iwet(geo.cell2cell(bnd.bnd_wall_face(j), i)) = 0;
  }
  if (older) {
    for (const auto& str : bnd.bnd_list)
      for (int j = 1; j <= str.ncells; ++j) {
        const int c = str.cells(j);
        flow.iwet(geo.cell2cell(str.faces(j), c)) = flow.iwet(c);
      }
  }

  // 3. Tide gates and weirs set their own flags.
  STRUCT_WETDRY(m);
  // 4. Channel rules, pass after pass until a pass dries no cell.
  if (flow.narrowchan || geo.ncellpoly > 0) {
    while (channel_pass_narrow(m) > 0) {
    }
  } else {
    while (channel_pass_cartesian(m) > 0) {
    }
  }

  // 5. Ponding.
  if (!flow.ponding) FLOW_POND(m);
  // Rivers onto dry ground.
  if (!older) river_strings_wet(m);

  // 6. Wet cells with two or more dry neighbours (not on meshes); 8. the
  // distance to the nearest dry cell for the mixing-length model.
  flow_wetdry_neighbours(m);

  // 7. Start velocity and viscosity of newly wet cells.
  if (flow.iwet1.allocated()) newly_wet_cells(m);

  // 9. Faces.
  if (flow.flux.allocated() && geo.nxyface.allocated()) wetdry_faces(m, older && flow.iwet1.allocated());
}

void FLOW_WETDRY(Model& m, int mode) { wetdry_update(m, mode, false, false); }

void flow_wetdry_step(Model& m) { wetdry_update(m, 0, false, true); }

void FLOW_WETDRY0(Model& m) { wetdry_update(m, 0, true, false); }

void flow_held_depths(Model& m) {
  auto& flow = m.flow;
  const auto& geo = m.geo;
  for (int i = 1; i <= geo.ncellsD; ++i) flow.hheld(i) = std::max(0.0f, flow.p(i) * flow.gravinv - geo.zb(i));
}

}  // namespace zeb
