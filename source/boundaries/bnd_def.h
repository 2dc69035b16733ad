// Boundary records.
#pragma once

#include <string>

namespace zeb {

struct BND_DEF {
  int nnodestr_2dm = 0;
};

}  // namespace zeb
