// Wave forcing, dissipation and breaking from wave height, period and
// direction by linear wave theory, on the coupling's wave grid or on the
// flow cells.
//
//   E = rhow g H^2 / 16,  n = 0.5 + k h / sinh(2 k h),
//   Sxx = E (n (1 + wx^2) - 0.5),  Syy = E (n (1 + wy^2) - 0.5),  Sxy = E n wx wy,
//   F_x = -(dSxx/dx + dSxy/dy) / rhow,  F_y = -(dSxy/dx + dSyy/dy) / rhow  [m^2/s^2]
//
// (wx, wy) the unit vector of the wave direction.  On the wave grid the
// wave number comes from WCCG with the node's current, the differences are
// central over dxcw, dycw of the roller geometry (m.rol), one-sided at the
// edges; nodes shallower than 0.01 m carry no stress.
//
// Wave mass flux: U = E / (rhow h c) along the wave direction; its momentum
// h U U is taken off the wave forcing (STOKES_STRESS).
// Energy flux F = E (n) L / T; its divergence estimates the breaking
// dissipation where the breaking field is set (WAVE_DISSIPATION).
#pragma once

#include "core/array.h"

namespace zeb {

struct Model;

// Wave grid (m.wavegrid, m.flowwavegrid): corrects wavestrx_wav, wavestry_wav
// at interior nodes for the divergence of the mass-flux momentum h U U.
void STOKES_STRESS(Model& m);
// Wave grid: replaces wavestrx_wav, wavestry_wav at every node by the
// divergence of the radiation stresses over rhow.
void WAVE_RAD_STRESS(Model& m);
// Wave grid: wdiss_wav = max(wdiss_wav, |div F|) * wbrk_wav.
void WAVE_DISSIPATION(Model& m);
// Flow cells 1..ncells: breaking fraction qb and decay rate [1/s] of
// Battjes and Janssen (1978) for height H [m] (ramped: divided by
// sqrt(max(ramp, 1e-5)) sqrt(2) to give Hrms), period T [s], direction dir
// [rad], depth h [m], current u, v [m/s].
void WAVEBREAKING(Model& m, const Array<float>& H, const Array<float>& T, const Array<float>& dir,
                  const Array<float>& h, const Array<float>& u, const Array<float>& v, Array<float>& qb,
                  Array<float>& rate);
// Flow cells: the radiation-stress forcing per unit density from Whgt,
// Wlen, wunitx, wunity and the depth, with the cell derivatives over
// gcoef_wet, into wavstrx, wavstry (ncellsD; active cells written).  Cells
// whose forcing is not a number, or larger than 10 m^2/s^2, are listed in
// one warning after the loop.
void WAVE_RAD_STRESS_FL(Model& m, Array<float>& wavstrx, Array<float>& wavstry);

}  // namespace zeb
