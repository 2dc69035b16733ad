// Salinity transport state.
#pragma once

#include <string>

namespace zeb {

struct SAL_DEF {
  bool saltrans = false;
};

}  // namespace zeb
