// Linear-solver settings and the iteration state of the implicit step.
#pragma once

#include <string>

namespace zeb {

struct SOLV_DEF {
  // 0 failed, 1 continue, 2 converged, 3 recompute with a smaller step
  int solvstat = 0;
};

}  // namespace zeb
