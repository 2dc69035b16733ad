// Meteorological forcing.
#pragma once

#include <string>

namespace zeb {

struct MET_DEF {
  // Filled in when the subsystem is built.
};

}  // namespace zeb
