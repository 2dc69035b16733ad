// Momentum boundary treatment: the open boundaries (to come with their
// records), the dry cells and the walls.
//
// A dry cell gets the row  -1 * u = 0  (u = v = 0).  A wet cell keeps its
// row; with wall friction on, each face toward a dry cell or a wall adds the
// linearised log-law stress ds hk cw |u_t| to the diagonal of the tangential
// component: a north or south face brakes U, an east or west face brakes V,
// an oblique (mesh) face both, with its tangential speed.
#include <cmath>

#include "boundaries/bnd_flow.h"
#include "core/model.h"
#include "friction/fric_lib.h"
#include "core/omp_grain.h"

namespace zeb {

namespace {

void uv_dry_cells_free_slip(Model& m) {
  auto& flow = m.flow;
  const int ncells = m.geo.ncells;
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    const float w = static_cast<float>(flow.iwet(i));
    flow.u(i) = w * flow.u(i);
    flow.v(i) = w * flow.v(i);
    flow.su(i) = w * flow.su(i);
    flow.sv(i) = w * flow.sv(i);
    flow.sp(i) = w * flow.sp(i) + static_cast<float>(flow.iwet(i) - 1);
    flow.spu(i) = flow.sp(i);
    flow.spv(i) = flow.sp(i);
  }
}

void uv_dry_cells_wall_friction(Model& m) {
  auto& flow = m.flow;
  const auto& geo = m.geo;
  const auto& fric = m.fric;
  const int ncells = geo.ncells;
  const float wallfac = fric.wallfac;
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    if (flow.iwet(i) != 1) {
      flow.u(i) = flow.v(i) = 0.0f;
      flow.su(i) = flow.sv(i) = 0.0f;
      flow.sp(i) = flow.spu(i) = flow.spv(i) = -1.0f;
      continue;
    }
    flow.spu(i) = flow.sp(i);
    flow.spv(i) = flow.sp(i);
    for (int j = 1; j <= geo.ncface(i); ++j) {
      const int n = geo.cell2cell(j, i);
      if (flow.iwet(n) != 0) continue;
      const float z0 = fric.rough(i) * wallfac;
      const float fnx = geo.fnx(j, i);
      const float fny = geo.fny(j, i);
      const float dshk = geo.ds(j, i) * flow.hk(j, i);
      if (std::fabs(fny) > 0.999f) {
        const float cw = WALL_COEF(std::fabs(geo.ry(j, i)), z0);
        flow.spu(i) -= dshk * cw * std::fabs(flow.u(i));
      } else if (std::fabs(fnx) > 0.999f) {
        const float cw = WALL_COEF(std::fabs(geo.rx(j, i)), z0);
        flow.spv(i) -= dshk * cw * std::fabs(flow.v(i));
      } else {
        const float rx = geo.rx(j, i);
        const float ry = geo.ry(j, i);
        const float cw = WALL_COEF(std::sqrt(rx * rx + ry * ry), z0);
        const float un = flow.u(i) * fnx + flow.v(i) * fny;
        const float tx = flow.u(i) - fnx * un;
        const float ty = flow.v(i) - fny * un;
        const float f = dshk * cw * std::sqrt(tx * tx + ty * ty);
        flow.spu(i) -= f;
        flow.spv(i) -= f;
      }
    }
  }
}

}  // namespace

void BOUND_UV(Model& m) {
  // 1. Open boundaries, type by type (flux, tidal, water level, velocity,
  //    nested, tidal database): their face routines come with the boundary
  //    records.  They edit sp, which step 2 hands to both components.

  // 2. Dry cells, and the walls.
  if (m.fric.wallfric && m.fric.rough.allocated()) {
    uv_dry_cells_wall_friction(m);
  } else {
    uv_dry_cells_free_slip(m);
  }

  // 3-4. Cross-shore boundaries (XSHORE_UV and their faces) and
  // 5. the structures (STRUCT_UV) come with their subsystems.
}

}  // namespace zeb
