// Statistics.
#pragma once

#include <string>

namespace zeb {

struct STAT_DEF {
  // Filled in when the subsystem is built.
};

}  // namespace zeb
