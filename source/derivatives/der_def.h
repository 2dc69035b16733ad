// Gradient scheme and limiter.
#pragma once

#include <string>

namespace zeb {

struct DER_DEF {
  // Filled in when the subsystem is built.
};

}  // namespace zeb
