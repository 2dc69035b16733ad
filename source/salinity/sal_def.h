// Salinity transport state.
#pragma once

#include <string>

#include "core/array.h"

namespace zeb {

struct SAL_DEF {
  bool saltrans = false;
  Array<float> rssal;  // normalised residual per cell of the salinity solve (ncellsD)
};

}  // namespace zeb
