// The boundaries as the implicit flow step sees them: the wall faces, the
// copy of cell values into the dummy cells of the boundary strings, and the
// boundary and dry-cell rows of the momentum and pressure-correction systems.
//
// A face of an active cell toward a dummy cell is either on a boundary string
// (an open boundary) or a wall.  The dummy cell behind a wall is always dry,
// so a wall carries no flux, no mixing and, for the pressure correction, no
// coefficient: the wall is impermeable.  Along walls the momentum equations
// are free-slip, unless wall friction is on: then the log-law wall stress
//   tau_w / rho = cw |u_t| u_t,   cw = (kappa / ln(d / z0))^2
// brakes the tangential component (d the distance from the cell centre to
// the wall, z0 the roughness length times the wall factor).
#pragma once

#include "core/array.h"
#include "flow/flow_def.h"

namespace zeb {

struct Model;
struct Q_TYPE;
struct TH_TYPE;

// The wall lists nbnd_wall, bnd_wall_cell, bnd_wall_face from bnd_list and
// the grid.  A boundary-string face with no cell behind it stops the run.
void bnd_wall_faces(Model& m);

// phi(dummy) = phi(cell) for every cell of every boundary string.
void BNDCOPY2GHOST(Model& m, Array<float>& phi);

// Momentum boundary and dry-cell treatment: between the momentum assembly and
// the U and V solves.  Forms spu and spv from sp.
void BOUND_UV(Model& m);

// Pressure-correction boundary and dry-cell treatment: between the
// pressure-correction assembly and its solve.
void BOUND_PP(Model& m);

// ---- Open boundaries ----------------------------------------------------------
// The depth-scaled copy of a cell value phi into ghost g of boundary cell c:
// iwet(c) phi h(c) / h(g), carrying the unit discharge across the face; zero
// when the ghost has no depth.
inline float bnd_depth_scaled(const FLOW_DEF& flow, float phi, int c, int g) {
  const float hg = flow.h(g);
  return hg > 0.0f ? static_cast<float>(flow.iwet(c)) * phi * flow.h(c) / hg : 0.0f;
}

// Forcing evaluation (BND_EVAL): the target discharge of a flux string before
// the ramp, and the tidal or harmonic level of cell j of a string before the
// offset curve, gradient increment and ramp (t hours since the run start, T
// hours since the start of the start year).
float bnd_flux_target(Model& m, Q_TYPE& r);
float bnd_tidal_target(const TH_TYPE& r, int j, float t, float T);

// Face fluxes of n boundary faces from the ghost velocities:
//   flux(f, j) = iwet(j) ds hk (nx u(g) + ny v(g)),  flux(kk, g) = -flux(f, j).
void FLUXBND(Model& m, int n, const Array<int>& cells, const Array<int>& faces);

// Extrapolation into the ghosts of n boundary faces: the level (depth at least
// hmin over the ghost's bed), and the velocities as depth-scaled copies.
void BNDPRESDEPXTRAP(Model& m, int n, const Array<int>& cells, const Array<int>& faces);
void BNDVELXTRAP(Model& m, int n, const Array<int>& cells, const Array<int>& faces);

// Imposed levels wse(n) [m] of one string in the pressure-correction system:
// pp(g) = g wse - p(g), the face's coefficient moved to the diagonal and
// its share of pp(g) to the source.
void BND_PP(Model& m, int n, const Array<int>& cells, const Array<int>& faces, const Array<float>& wse);
// The older form for an equation in p itself (no caller in the step).
void BOUND_P(Model& m);
void BND_P(Model& m, int n, const Array<int>& cells, const Array<int>& faces, const Array<float>& wse);
// The ghost cells take the imposed level, depth and a flux-consistent velocity
// directly (no caller in the step).
void BOUND_WSE(Model& m);
void BND_WSE(Model& m, int n, const Array<int>& cells, const Array<int>& faces, const Array<float>& wse);

// Along-boundary forcing of cell i (kinematic, m^2/s^2): waves, wind stress,
// minus the atmospheric pressure gradient times depth over water density.
float FORCEX(Model& m, int i);
float FORCEY(Model& m, int i);
// The trapezoidal steps of g h d(eta)/dx = F between cells i1 and i2.
float WSESETUPX(Model& m, int i1, int i2);
float WSESETUPY(Model& m, int i1, int i2);
// wseout = wsein plus the set-up accumulated along the string from its
// reference position n/2.
void BND_WSE_ADJUST(Model& m, int n, const Array<int>& cells, const Array<int>& faces, const Array<float>& wsein,
                    Array<float>& wseout);
// Levels of the cross-shore strings from the first cell's level.
void XSHORE_WSE(Model& m);
// Velocities of the cross-shore strings from the along-string balance.
void XSHORE_UV(Model& m);
// Their old time level: the new values become it at the move to the next
// step; a recomputed step takes them back from it.
void bnd_cross_shore_new_level(Model& m);
void bnd_cross_shore_old_level(Model& m);

// Momentum face routines of one string (flux; water level; single water
// level with optional damping; water level and velocity).
void BND_VEL_FLUX(Model& m, int n, const Array<int>& cells, const Array<int>& faces);
void BND_VEL_OPENWSE(Model& m, int n, const Array<int>& cells, const Array<int>& faces);
void BND_VEL_OPENWSE_TEST(Model& m, int n, const Array<int>& cells, const Array<int>& faces);
void BND_VEL_OPENWSEVEL(Model& m, int n, const Array<int>& cells, const Array<int>& faces, const Array<float>& ubnd,
                        const Array<float>& vbnd);

}  // namespace zeb
