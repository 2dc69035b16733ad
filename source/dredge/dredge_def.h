// Dredging operations.
#pragma once

#include <string>

namespace zeb {

struct DREDGE_DEF {
  bool dredging = false;
};

}  // namespace zeb
