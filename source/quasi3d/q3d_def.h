// Quasi-3D velocity profiles: the settings and dispersion terms the flow and
// boundary forcing read.  Off by default; no card switches the mode on yet.
#pragma once

#include "core/array.h"

namespace zeb {

struct Q3D_DEF {
  bool q3dmode = false;    // quasi-3D mode
  bool q3dtoflow = true;   // dispersion terms fed back into the flow
  int nq3dlay = 50;        // layers of the velocity profiles
  Array<float> q3ddxx, q3ddxy, q3ddyy;  // (ncellsD) depth-integrated dispersion terms [m^3/s^2]
};

}  // namespace zeb
