// Surface roller.
#pragma once

#include <string>

namespace zeb {

struct ROL_DEF {
  // Filled in when the subsystem is built.
  bool rollflux = false;  // roller mass flux added to the wave mass flux (card ROLLER_MASS_FLUX)
};

}  // namespace zeb
