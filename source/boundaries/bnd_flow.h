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

namespace zeb {

struct Model;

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

}  // namespace zeb
