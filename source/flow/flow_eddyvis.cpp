// Horizontal eddy viscosity of the cells (vis) and faces (visk) [m^2/s].
//
// With nu0 the base value, cb, ch, cw, cbr the bottom, horizontal, wave and
// breaking coefficients, per cell
//   S = sqrt(2 ux^2 + 2 vy^2 + (uy + vx)^2)          strain rate [1/s]
//   B = cb u* h                                      bottom shear [m^2/s]
//   W = cw Hs Uorb                                   wave mixing
//   R = cbr h (max(D, 1e-15) / rho)^0.33333          wave breaking
// and by turbulence model (iturb)
//   0 CONSTANT       nu0
//   1 FALCONER       cb cd |U| h + nu0
//   2 PARABOLIC      B + nu0
//   3 SUBGRID-WU     sqrt((ch^2 A)^4 S^2 + B^2) + nu0          (wet cells)
//   4 MIXING-LENGTH  sqrt(l^4 S^2 + B^2) + nu0, l = 0.41 min(dwall, ch h)  (wet)
//   5 SUBGRID        nu0 + B + ch^2 A S                        (wet)
// with A the mean cell area; dry cells of models 3-5 take 1e-6.  Models 1-5
// add W + R when waves force the flow and are capped at vismax.  Cells
// beside dry cells and walls then take their values from their neighbours
// (Falconer, Wu), and the face values are interpolated between wet cells.
#include <algorithm>
#include <cmath>

#include "boundaries/bnd_flow.h"
#include "core/model.h"
#include "structures/struct_hooks.h"
#include "interpolation/interp_lib.h"
#include "main/subsystems.h"
#include "core/omp_grain.h"

namespace zeb {

namespace {

inline int opposite_direction(int d) { return d <= 2 ? d + 2 : d - 2; }

// Step 1: the cell values of the active cells by model, with the wave terms
// and the cap.
void eddyvis_cells(Model& m) {
  auto& flow = m.flow;
  const auto& geo = m.geo;
  const auto& fric = m.fric;
  const auto& wave = m.wave;
  const int ncells = geo.ncells;
  const float nu0 = flow.visconst;
  const float cb = flow.visbotcoef;
  const float cw = flow.viswavcoef;
  const float cbr = flow.visbrkcoef;
  const float numax = flow.vismax;
  const float cs2area = flow.cs2area;
  const float cs2area2 = flow.cs2area2;
  const float chor = flow.vishorcoef;
  const int iturb = flow.iturb;
  // Waves force the flow in run modes 3 to 5, once their fields exist.
  const bool waves = m.run.runmode >= 3 && wave.Whgt.allocated() && wave.Worb.allocated() &&
                     wave.wavediss.allocated();
  const bool hasfric = fric.ustar.allocated() && fric.cfrict.allocated();
  const float rhow = flow.rhow;

  auto& vis = flow.vis;
  const auto& h = flow.h;
  const auto& iwet = flow.iwet;

  auto strain = [&flow](int i) {
    const float exy = 0.5f * (flow.duy(i) + flow.dvx(i));
    return std::sqrt(2.0f * (flow.dux(i) * flow.dux(i) + 2.0f * exy * exy + flow.dvy(i) * flow.dvy(i)));
  };
  auto ustar = [&](int i) { return hasfric ? fric.ustar(i) : 0.0f; };
  auto finish = [&](int i, float nu) {
    if (waves) {
      float s = nu + cw * wave.Whgt(i) * wave.Worb(i);
      s += cbr * h(i) * std::pow(std::max(wave.wavediss(i), 1.0e-15f) / rhow, 0.33333f);
      return std::min(s, numax);
    }
    return std::min(nu, numax);
  };
  // Models 3 and 4 on a wet cell, sqrt(l^4 S^2 + B^2) + nu0 with l4 the
  // fourth power of the length scale; dry cells of models 3-5 take kDryVis.
  auto mixing = [&](int i, float l4) {
    const float s = strain(i);
    const float b = cb * ustar(i) * h(i);
    return finish(i, std::sqrt(l4 * s * s + b * b) + nu0);
  };
  constexpr float kDryVis = 1.0e-6f;

  switch (iturb) {
    case 0:
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
      for (int i = 1; i <= ncells; ++i) vis(i) = nu0;
      break;
    case 1:
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
      for (int i = 1; i <= ncells; ++i) {
        const float cd = hasfric ? fric.cfrict(i) : 0.0f;
        vis(i) = finish(i, cb * cd * flow.uv(i) * h(i) + nu0);
      }
      break;
    case 2:
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
      for (int i = 1; i <= ncells; ++i) vis(i) = finish(i, cb * ustar(i) * h(i) + nu0);
      break;
    case 3:
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
      for (int i = 1; i <= ncells; ++i) vis(i) = iwet(i) == 1 ? mixing(i, cs2area2) : kDryVis;
      break;
    case 4:
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
      for (int i = 1; i <= ncells; ++i) {
        if (iwet(i) != 1) {
          vis(i) = kDryVis;
          continue;
        }
        const float l = 0.41f * std::min(flow.dwall(i), chor * h(i));
        const float l2 = l * l;
        vis(i) = mixing(i, l2 * l2);
      }
      break;
    case 5:
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
      for (int i = 1; i <= ncells; ++i)
        vis(i) = iwet(i) == 1 ? finish(i, nu0 + cb * ustar(i) * h(i) + cs2area * strain(i)) : kDryVis;
      break;
    default:
      break;
  }
}

// Step 3: wet cells beside dry cells and ghost cells.  In place and in
// increasing cell order, so that a cell reads the values its predecessors
// have just written (serial: the order is part of the result).
void eddyvis_dry_neighbours(Model& m) {
  auto& flow = m.flow;
  const auto& geo = m.geo;
  const int ncells = geo.ncells;
  const float nu0 = flow.visconst;
  auto& vis = flow.vis;
  const auto& iwet = flow.iwet;

  if (geo.ncellpoly == 0) {
    for (int i = 1; i <= ncells; ++i) {
      if (iwet(i) != 1) continue;
      const int nf = geo.ncface(i);
      for (int k = 1; k <= nf; ++k) {
        const int nb = geo.cell2cell(k, i);
        if (nb <= 0 || (iwet(nb) != 0 && nb <= ncells)) continue;
        const int dopp = opposite_direction(geo.idirface(k, i));
        float sum = 0.0f;
        float count = 0.0f;
        for (int j = 1; j <= nf; ++j) {
          if (geo.idirface(j, i) != dopp) continue;
          sum += vis(geo.cell2cell(j, i)) - nu0;
          count += 1.0f;
        }
        const float val = sum / (count + 1.0e-15f) + nu0;
        vis(i) = val;
        vis(nb) = val;
      }
    }
  } else {
    for (int i = 1; i <= ncells; ++i) {
      if (iwet(i) != 1) continue;
      for (int k = 1; k <= geo.ncface(i); ++k) {
        const int nb = geo.cell2cell(k, i);
        if (nb <= 0 || (iwet(nb) != 0 && nb <= ncells)) continue;
        vis(nb) = vis(i);
      }
    }
  }
}

// Step 4: wet cells with two or more dry neighbours take the mean of their
// wet neighbours (nu0 when none is wet).  In place, increasing cell order.
void eddyvis_two_dry(Model& m) {
  auto& flow = m.flow;
  const auto& geo = m.geo;
  if (geo.ncellpoly != 0 || !flow.idry2nbr.allocated()) return;
  const float nu0 = flow.visconst;
  auto& vis = flow.vis;
  const auto& iwet = flow.iwet;
  for (int i = 1; i <= geo.ncells; ++i) {
    if (flow.idry2nbr(i) != 1) continue;
    float sum = 0.0f;
    float count = 0.0f;
    for (int k = 1; k <= geo.ncface(i); ++k) {
      const int nb = geo.cell2cell(k, i);
      if (nb <= 0) continue;
      const float w = static_cast<float>(iwet(nb));
      sum += w * (vis(nb) - nu0);
      count += w;
    }
    vis(i) = sum / (count + 1.0e-15f) + nu0;
  }
}

}  // namespace

void FLOW_EDDYVIS(Model& m) {
  eddyvis_cells(m);
  BNDCOPY2GHOST(m, m.flow.vis);
  eddyvis_dry_neighbours(m);
  eddyvis_two_dry(m);
  INTERP_SCAL_CELL2FACE(m, m.flow.vis, 3, m.flow.visk);
  // Rubble mounds close their faces to mixing.
  STRUCT_VIS(m);
}

}  // namespace zeb
