// Surface roller: settings, spacing arrays of the wave grid and the roller
// fields.  The roller is the turbulent front that a breaking wave carries;
// its energy E [J/m^2] obeys the steady balance on the wave grid
//   d(cx E)/dx + d(cy E)/dy = eta_b D_w - D_r,   D_r = g beta E / c
// with c = sqrt(g h) the long-wave celerity, (cx, cy) = c (ex, ey) + (u, v)
// the roller celerity, D_w the wave-breaking dissipation [W/m^2], eta_b the
// share of it fed to the roller and beta the roller dissipation coefficient
// (Svendsen 1984; Stive & De Vriend 1994; Reniers et al. 2004).
// Wave-grid fields are single precision, (nwi, nwj) with i fastest.
#pragma once

#include "core/array.h"

namespace zeb {

struct ROL_DEF {
  // ---- Settings (ROL_DEFAULT, ROL_CARDS) ------------------------------------------
  bool roller = false;     // surface roller on
  bool rollflux = false;   // roller mass flux added to the wave mass flux (card ROLLER_MASS_FLUX)
  float roldcoef = 0.1f;   // roller dissipation coefficient beta [-]
  float roleff = 1.0f;     // wave-breaking efficiency eta_b, share of D_w fed to the roller [-]
  float roltol = 0.001f;   // tolerance of the RMS energy change per sweep [J/m^2]
  int rolscheme = 1;       // 1 first-order upwind, 2 Lax-Wendroff, 3 second-order upwind
  float rolcour = 0.5f;    // Courant number of the pseudo time step [-]

  // ---- Wave-grid spacings (ROL_INIT) [m] ------------------------------------------------
  Array<float> dxcw, dycw;  // x(i+1) - x(i-1) inside, one-sided at the ends (nwi), (nwj)
  Array<float> dxcf, dycf;  // x(i+1) - x(i), the last repeating the one before (nwi), (nwj)

  // ---- Roller fields (nwi, nwj), allocated when the roller is on --------------------------
  Array<float, 2> rolener;           // roller energy E [J/m^2]
  Array<float, 2> roldiss;           // roller dissipation D_r [W/m^2]
  Array<float, 2> rolstrx, rolstry;  // roller stress over water density [m^2/s^2]

  // ---- Workspace of a solve (nwi, nwj), sized on the first solve ----------------------------
  Array<float, 2> celer;              // long-wave celerity c [m/s]
  Array<float, 2> kdiss;              // roller dissipation rate g beta / c [1/s]
  Array<float> rdxcf, rdxcw, rdycf, rdycw;  // reciprocals of the spacings [1/m]
  Array<float, 2> celx, cely;         // roller celerity components [m/s]
  Array<int, 2> wetw;                 // 1 where the roller is solved
  Array<float, 2> rxx, rxy, ryy;      // roller stress tensor E ex ex, E ex ey, E ey ey [J/m^2]
  Array<float, 2> ener0, diss0;       // energy and dissipation at the start of the solve
  float roldtau = 0.0f;               // pseudo time step of the solve [s]

  // ---- Outcome of the last solve ----------------------------------------------------------------
  int nsweep = 0;          // sweeps made
  float rolres = 0.0f;     // RMS energy change of the last sweep [J/m^2]
  bool diverged = false;   // the solve diverged and was undone
};

}  // namespace zeb
