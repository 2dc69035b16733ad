// The local frame of a wave pass.
//
// The solver marches from column 1 (where the incident spectrum enters)
// towards the last column, so every pass lays the grid out with its origin at
// one corner of the input grid (the orientation of the depth file).  Four
// cases, all proper rotations (NI, NJ: columns and rows of the input grid):
//
//   case  origin (input)  local counts  local (i', j') holds input   (u', v')   theta'
//    0    (1, 1)          NI x NJ       (i', j')                     ( u,  v)   theta
//    1    (NI, 1)         NJ x NI       (NI + 1 - j', i')            ( v, -u)   theta - 90
//    2    (NI, NJ)        NI x NJ       (NI + 1 - i', NJ + 1 - j')   (-u, -v)   theta - 180
//    3    (1, NJ)         NJ x NI       (j', NJ + 1 - i')            (-v,  u)   theta + 90
//
// (theta in degrees, counter-clockwise from +x.)  niw and njw always hold the
// input grid's counts; the local counts of a pass are those of its
// orientation value, WaveOrient{imod, niw, njw}.
#pragma once

#include "waves/wave_global_def.h"

namespace zeb {

struct Model;

struct WaveOrient {
  int imod = 0;
  int NI = 0, NJ = 0;  // input grid: columns, rows
  int ni = 0, nj = 0;  // local grid of the pass: columns, rows

  WaveOrient() = default;
  WaveOrient(int imod_, int ni_input, int nj_input)
      : imod(imod_), NI(ni_input), NJ(nj_input), ni(odd() ? nj_input : ni_input), nj(odd() ? ni_input : nj_input) {}
  bool odd() const { return imod == 1 || imod == 3; }

  // The input cell held by local cell (il, jl).
  WaveCell input(int il, int jl) const {
    switch (imod) {
      case 1: return {NI + 1 - jl, il};
      case 2: return {NI + 1 - il, NJ + 1 - jl};
      case 3: return {jl, NJ + 1 - il};
      default: return {il, jl};
    }
  }
  // The local cell that holds input cell (i, j).
  WaveCell local(int i, int j) const {
    switch (imod) {
      case 1: return {j, NI + 1 - i};
      case 2: return {NI + 1 - i, NJ + 1 - j};
      case 3: return {NJ + 1 - j, i};
      default: return {i, j};
    }
  }
  // Local components of a vector given in the input orientation.
  void vector(float u, float v, float& ul, float& vl) const {
    switch (imod) {
      case 1: ul = v, vl = -u; break;
      case 2: ul = -u, vl = -v; break;
      case 3: ul = -v, vl = u; break;
      default: ul = u, vl = v;
    }
  }
  // A direction [deg] of the input orientation in the local frame.
  float direction(float theta) const {
    static constexpr float turn[4] = {0.0f, -90.0f, -180.0f, 90.0f};
    return theta + turn[imod & 3];
  }
  // Width of local column il and height of local row jl, from the input
  // column widths dxw and row heights dyw (0-based vectors).
  float dx_local(const std::vector<float>& dxw, const std::vector<float>& dyw, int il) const {
    switch (imod) {
      case 1: return dyw[il - 1];
      case 2: return dxw[NI - il];
      case 3: return dyw[NJ - il];
      default: return dxw[il - 1];
    }
  }
  float dy_local(const std::vector<float>& dxw, const std::vector<float>& dyw, int jl) const {
    switch (imod) {
      case 1: return dxw[NI - jl];
      case 2: return dyw[NJ - jl];
      case 3: return dxw[jl - 1];
      default: return dyw[jl - 1];
    }
  }
};

// The orientation of the pass that stands in the storage.
inline WaveOrient wave_orient(const GLOBAL_INLINE& w) { return WaveOrient(w.imod, w.niw, w.njw); }

// Chooses the orientation case of the pass (after the spectrum preparation):
// the first half-plane pass keeps case 0, the second takes case 2; a pass of
// the half-plane mode is turned by the wind when the wind steers it (iprp 2,
// or wind and no waves), the spectrum turned with it.  Then builds the
// working grid (wave_local_grid).
void wave_choose_orientation(Model& m);

// Sets the case, shapes the local planes for it and builds the working grid
// of the pass: dloc = dtot of the held input cell + wlev, kcell = 1, the
// local column widths and row heights.
void wave_local_grid(GLOBAL_INLINE& w, int imod);

// The local-frame planes given the shape of the pass's grid with its corner
// points, (ni + 1) x (nj + 1): the storage is kept, no allocation.
void wave_shape_local_planes(GLOBAL_INLINE& w, const WaveOrient& o);

// The turn of the spectrum by a quarter: down (theta - 90) or up (theta + 90),
// each moved entry scaled by a; energy that would leave the half plane is
// dropped.
void wave_turn_spectrum(GLOBAL_INLINE& w, bool down, float a);

}  // namespace zeb
