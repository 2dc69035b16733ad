// Smoothing of wave fields before they reach the flow, and the NaN scan of
// wave-grid fields.  Every pass is a Jacobi sweep: all new values from the
// field before the pass.
//
// Wave grid (nwi x nwj nodes, neighbours clamped to the grid, so a missing
// neighbour counts as the node itself):
//   unmasked  f'(i,j) = (2 f(i,j) + f(i+1,j) + f(i-1,j) + f(i,j+1) + f(i,j-1)) / 6
//             (the weights form a symmetric matrix whose rows sum to 1: the
//             grid sum is kept);
//   masked    at wet nodes (h_wav > hdry) f'(i,j) = f(i,j)/3 + sum_nb g/6,
//             g the neighbour's value when it is wet, else f(i,j); dry
//             nodes keep theirs.
// Flow cells: a wet active cell takes the plain mean of itself and its wet
// active face neighbours; dry and dummy cells keep their values.
#pragma once

#include <string_view>

#include "core/array.h"

namespace zeb {

struct Model;

// method 0 unmasked, 1 masked by the wet nodes of m.flowwavegrid.h_wav;
// any other method, or passes < 1, leaves the field as it is.
void SMOOTH_WAVEGRID_SCAL(Model& m, Array<float, 2>& f, int passes, int method);
// Both components with the unmasked stencil.
void SMOOTH_WAVEGRID_VEC(Model& m, Array<float, 2>& fx, Array<float, 2>& fy, int passes);
// Wet active cells of the flow grid (iwet), in place.
void SMOOTH_FLOWGRID_SCAL(Model& m, Array<float>& f, int passes);
void SMOOTH_FLOWGRID_VEC(Model& m, Array<float>& vx, Array<float>& vy, int passes);
// Replaces every NaN of f(1..ni, 1..nj) by 0, reporting each on the screen
// and in the diagnostic log as  name(    i    j)=    value;  ierr -1 when
// one was found, else 0.
void CHECK_WAVE_VAR(Model& m, int ni, int nj, Array<float, 2>& f, std::string_view name, int& ierr);

}  // namespace zeb
