// Hydrodynamic state and its constants.
#pragma once

#include <string>

#include "core/array.h"

namespace zeb {

struct FLOW_DEF {
  float grav = 0.0f;        // gravity [m/s^2]
  float gravinv = 0.0f;     // 1 / gravity [s^2/m]
  float rhow = 0.0f;        // water density [kg/m^3]
  float hmin = 0.0f;        // minimum water depth [m]
  float hdry = 0.0f;        // drying depth [m]
  bool ponding = false;
  float dekversion = 0.0f;  // card DEK_VERSION; -1 when not given

  // ---- Cell state (extent ncellsD) -----------------------------------------
  Array<float> h;           // total water depth [m]
  Array<float> u, v;        // depth-averaged velocity [m/s]
  Array<float> p;           // water-surface pressure head, gravity x water level [m^2/s^2]
  Array<int> iwet;          // 1 wet, 0 dry, this step
  Array<int> iwet1;         // the same at the end of the previous step

  // ---- Assembly of the momentum and transport equations ----------------------
  // Face arrays (nmaxfaces, ncellsD), entry (k, i) for face k of cell i.
  Array<float, 2> flux;     // volume flux through the face, positive out of cell i [m^3/s]
  Array<float, 2> acoef;    // neighbour coefficient of the equation being assembled [m^3/s]
  // Cell arrays (ncellsD).
  Array<float> su, sv;      // explicit sources (su: pressure correction, U, scalars; sv: V)
  Array<float> dux, duy;    // gradient of u [1/s]
  Array<float> dvx, dvy;    // gradient of v [1/s]
};

}  // namespace zeb
