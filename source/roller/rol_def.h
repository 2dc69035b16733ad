// Surface roller.
#pragma once

#include <string>

namespace zeb {

struct ROL_DEF {
  // Filled in when the subsystem is built.
};

}  // namespace zeb
