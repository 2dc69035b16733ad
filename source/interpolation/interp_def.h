// Interpolation weights.
#pragma once

#include <string>

namespace zeb {

struct INTERP_DEF {
  // Filled in when the subsystem is built.
};

}  // namespace zeb
