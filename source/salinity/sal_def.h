// Salinity transport state.
#pragma once

#include <string>

#include "core/array.h"

namespace zeb {

struct SAL_DEF {
  bool saltrans = false;
  Array<float> rssal;  // normalised residual per cell of the salinity solve (ncellsD)
  Array<float> sal;    // depth-averaged salinity [ppt] (ncellsD; filled when salinity is built)
};

}  // namespace zeb
