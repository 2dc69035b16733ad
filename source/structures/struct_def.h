// Hydraulic structures.
#pragma once

#include <string>

namespace zeb {

struct STRUCT_DEF {
  // Filled in when the subsystem is built.
};

}  // namespace zeb
