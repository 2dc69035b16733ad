// Bed friction.
#pragma once

#include <string>

namespace zeb {

struct FRIC_DEF {
  // Filled in when the subsystem is built.
};

}  // namespace zeb
