// Momentum face routines of the open boundary strings.
//
// For boundary cell c with open face k and ghost g:
//   D  = visk hk ds/dn                 diffusive conductance of the face
//   A  = D + max(0, -flux)             upwind coefficient (inflow adds |flux|)
//   qn = flux / (ds hk)                normal velocity of the face flux
// Imposing a ghost value phi_g: source += A phi_g, diagonal source -= A,
// acoef = 0.  Closing a face: acoef = 0 alone (zero gradient).  Every routine
// takes the face out of the stencil; they differ in what the ghost holds.
//   flux strings         both components at the discharge-distribution ghost velocities
//   level strings        normal component from the face flux, tangential zero
//   level and velocity   inflow: both at the imposed velocities; else closed
// A face depth or ghost depth that is not positive gives zero velocity.
#include <cmath>

#include "boundaries/bnd_flow.h"
#include "core/model.h"
#include "derivatives/der_lib.h"
#include "schemes/comp_lib.h"

namespace zeb {

namespace {

float face_coef(const Model& m, int k, int c) {
  const auto& flow = m.flow;
  return UPWINDCOEF(flow.visk(k, c) * flow.hk(k, c) * m.geo.dsxy(k, c), flow.flux(k, c));
}

float face_velocity(const Model& m, int k, int c) {
  const float dh = m.geo.ds(k, c) * m.flow.hk(k, c);
  return dh > 0.0f ? m.flow.flux(k, c) / dh : 0.0f;
}

enum class Face { north_south, east_west, oblique };

Face classify(const Model& m, int k, int c) {
  if (std::fabs(m.geo.fny(k, c)) > 0.9999f) return Face::north_south;
  if (std::fabs(m.geo.fnx(k, c)) > 0.9999f) return Face::east_west;
  return Face::oblique;
}

float at(const Array<float>& a, int i) { return a.allocated() ? a(i) : 0.0f; }

// The normal ghost velocity of a damped local momentum balance at cell c
// (inflow through a single water-level face with damping on).
float damped_v(Model& m, int c) {
  const auto& flow = m.flow;
  float vxx = 0.0f;
  DX2D(m.der.gcoef_wet, c, flow.dvx, vxx);
  const float num = FORCEY(m, c) + flow.h(c) * (-flow.dpy(c) - at(flow.fcor, c) * flow.u(c) - flow.vis(c) * vxx);
  const float den = std::max(at(m.fric.cfrict, c) * flow.uv(c) + m.bnd.bnd_veldamp, 1.0e-6f);
  return num / den + at(flow.vs, c);
}

float damped_u(Model& m, int c) {
  const auto& flow = m.flow;
  float uxy = 0.0f;
  DY2D(m.der.gcoef_wet, c, flow.dux, uxy);
  const float num = FORCEX(m, c) + flow.h(c) * (at(flow.fcor, c) * flow.v(c) - flow.dpx(c) - flow.vis(c) * uxy);
  const float den = std::max(at(m.fric.cfrict, c) * flow.uv(c) + m.bnd.bnd_veldamp, 1.0e-6f);
  return num / den + at(flow.us, c);
}

// The water-level rule; `damped` selects the single water-level variant.
void openwse(Model& m, int n, const Array<int>& cells, const Array<int>& faces, bool variant) {
  auto& flow = m.flow;
  const auto& geo = m.geo;
  const bool polygonal = variant && geo.ncellpoly != 0;
  const bool damping = variant && m.bnd.bnd_veldamp >= 1.0e-6f;
  for (int j = 1; j <= n; ++j) {
    const int c = cells(j), k = faces(j);
    const int g = geo.cell2cell(k, c);
    const float a = face_coef(m, k, c);
    const float qn = face_velocity(m, k, c);
    const Face kind = polygonal ? Face::oblique : classify(m, k, c);
    const bool balance = damping && flow.flux(k, c) <= 0.0f;
    switch (kind) {
      case Face::north_south:
        flow.u(g) = bnd_depth_scaled(flow, flow.u(c), c, g);
        flow.v(g) = balance ? damped_v(m, c) : geo.fny(k, c) * qn;
        flow.sv(c) += a * flow.v(g);
        break;
      case Face::east_west:
        flow.u(g) = balance ? damped_u(m, c) : geo.fnx(k, c) * qn;
        flow.v(g) = bnd_depth_scaled(flow, flow.v(c), c, g);
        flow.su(c) += a * flow.u(g);
        break;
      case Face::oblique:
        flow.u(g) = geo.fnx(k, c) * qn;
        flow.v(g) = geo.fny(k, c) * qn;
        flow.su(c) += a * flow.u(g);
        flow.sv(c) += a * flow.v(g);
        break;
    }
    flow.sp(c) -= a;
    flow.acoef(k, c) = 0.0f;
  }
}

}  // namespace

void BND_VEL_FLUX(Model& m, int n, const Array<int>& cells, const Array<int>& faces) {
  auto& flow = m.flow;
  const auto& geo = m.geo;
  for (int j = 1; j <= n; ++j) {
    const int c = cells(j), k = faces(j);
    const int g = geo.cell2cell(k, c);
    const float a = face_coef(m, k, c);
    flow.su(c) += a * flow.u(g);
    flow.sv(c) += a * flow.v(g);
    flow.sp(c) -= a;
    flow.acoef(k, c) = 0.0f;
  }
}

void BND_VEL_OPENWSE(Model& m, int n, const Array<int>& cells, const Array<int>& faces) {
  openwse(m, n, cells, faces, false);
}

void BND_VEL_OPENWSE_TEST(Model& m, int n, const Array<int>& cells, const Array<int>& faces) {
  openwse(m, n, cells, faces, true);
}

void BND_VEL_OPENWSEVEL(Model& m, int n, const Array<int>& cells, const Array<int>& faces, const Array<float>& ubnd,
                        const Array<float>& vbnd) {
  auto& flow = m.flow;
  const auto& geo = m.geo;
  for (int j = 1; j <= n; ++j) {
    const int c = cells(j), k = faces(j);
    const int g = geo.cell2cell(k, c);
    if (flow.flux(k, c) < 0.0f) {
      const float a = face_coef(m, k, c);
      const float w = static_cast<float>(flow.iwet(c));
      flow.u(g) = w * ubnd(j);
      flow.v(g) = w * vbnd(j);
      flow.su(c) += a * flow.u(g);
      flow.sv(c) += a * flow.v(g);
      flow.sp(c) -= a;
    } else {
      flow.u(g) = bnd_depth_scaled(flow, flow.u(c), c, g);
      flow.v(g) = bnd_depth_scaled(flow, flow.v(c), c, g);
    }
    flow.acoef(k, c) = 0.0f;
  }
}

}  // namespace zeb
