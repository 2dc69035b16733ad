// Temperature transport state.
#pragma once

#include <string>

#include "core/array.h"

namespace zeb {

struct HEAT_DEF {
  bool heattrans = false;
  float heatic = 0.0f;  // initial water temperature [deg C] (also set by WATER_TEMPERATURE)
  // Normalised residual per cell of the temperature solve (ncellsD).  SOLVE
  // tells a temperature solve from a salinity solve (both slot 5) by it.
  Array<float> rsheat;
  Array<float> heat;   // depth-averaged water temperature [deg C] (ncellsD; filled when built)
};

}  // namespace zeb
