// Momentum boundary treatment: the open boundaries, the dry cells, the walls,
// the cross-shore strings and the structures.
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
#include "main/subsystems.h"
#include "schemes/comp_lib.h"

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

// Step 4: the cross-shore faces.  At inflow the normal component is imposed
// at the string's balance velocity; the tangential equation, and both at
// outflow, see the face closed.
void uv_cross_shore_faces(Model& m) {
  auto& flow = m.flow;
  const auto& geo = m.geo;
  for (const auto& r : m.bnd.bnd_cs) {
    for (int j = 1; j <= r.ncells; ++j) {
      const int c = r.cells(j), k = r.faces(j);
      if (flow.iwet(c) == 0) continue;
      const int g = geo.cell2cell(k, c);
      const float a = UPWINDCOEF(flow.visk(k, c) * flow.hk(k, c) * geo.dsxy(k, c), flow.flux(k, c));
      const int d = geo.idirface(k, c);
      const bool inflow = flow.flux(k, c) < 0.0f;
      if (d == 2 || d == 4) {
        flow.u(g) = r.xsu(j);
        if (inflow) {
          flow.su(c) += a * r.xsu(j);
          flow.spu(c) -= a;
          flow.v(g) = bnd_depth_scaled(flow, flow.v(c), c, g);
        } else {
          flow.u(g) = bnd_depth_scaled(flow, flow.u(c), c, g);
          flow.v(g) = bnd_depth_scaled(flow, flow.v(c), c, g);
        }
      } else {
        flow.v(g) = r.xsv(j);
        if (inflow) {
          flow.sv(c) += a * r.xsv(j);
          flow.spv(c) -= a;
          flow.u(g) = bnd_depth_scaled(flow, flow.u(c), c, g);
        } else {
          flow.u(g) = bnd_depth_scaled(flow, flow.u(c), c, g);
          flow.v(g) = bnd_depth_scaled(flow, flow.v(c), c, g);
        }
      }
      flow.acoef(k, c) = 0.0f;
    }
  }
}

}  // namespace

void BOUND_UV(Model& m) {
  // 1. Open boundaries, type by type.  The face routines edit sp, which step
  //    2 hands to both components.
  auto& bnd = m.bnd;
  for (const auto& r : bnd.bnd_q) BND_VEL_FLUX(m, r.ncells, r.cells, r.faces);
  for (const auto& r : bnd.bnd_th) BND_VEL_OPENWSE(m, r.ncells, r.cells, r.faces);
  for (const auto& r : bnd.bnd_h) BND_VEL_OPENWSE_TEST(m, r.ncells, r.cells, r.faces);
  for (const auto& r : bnd.bnd_mh) BND_VEL_OPENWSE(m, r.ncells, r.cells, r.faces);
  for (const auto& r : bnd.bnd_mhv) BND_VEL_OPENWSEVEL(m, r.ncells, r.cells, r.faces, r.ubnd, r.vbnd);
  for (const auto& r : bnd.bnd_nh) BND_VEL_OPENWSE(m, r.ncells, r.cells, r.faces);
  for (const auto& r : bnd.bnd_nhv) BND_VEL_OPENWSEVEL(m, r.ncells, r.cells, r.faces, r.ubnd, r.vbnd);
  for (const auto& r : bnd.bnd_nth) BND_VEL_OPENWSE(m, r.ncells, r.cells, r.faces);
  for (const auto& r : bnd.bnd_nthv) BND_VEL_OPENWSEVEL(m, r.ncells, r.cells, r.faces, r.ubnd, r.vbnd);

  // 2. Dry cells, and the walls.
  if (m.fric.wallfric && m.fric.rough.allocated()) {
    uv_dry_cells_wall_friction(m);
  } else {
    uv_dry_cells_free_slip(m);
  }

  // 3-4. Cross-shore strings: their balance velocities, then their faces.
  if (bnd.nbnd_cs > 0) {
    XSHORE_UV(m);
    uv_cross_shore_faces(m);
  }

  // 5. Structures.
  STRUCT_UV(m);
}

}  // namespace zeb
