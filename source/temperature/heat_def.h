// Temperature transport state.
#pragma once

#include <string>

namespace zeb {

struct HEAT_DEF {
  bool heattrans = false;
};

}  // namespace zeb
