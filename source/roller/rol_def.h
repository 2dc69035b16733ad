// Surface roller.
#pragma once

#include <string>

namespace zeb {

struct ROL_DEF {
  // Filled in when the subsystem is built.
  bool rollflux = false;  // roller mass flux added to the wave mass flux (card ROLLER_MASS_FLUX)
  float roldcoef = 0.1f;  // roller dissipation coefficient beta [-] (read by the quasi-3D surface stress)
  float roleff = 1.0f;    // share of the wave dissipation fed to the roller [-]
};

}  // namespace zeb
