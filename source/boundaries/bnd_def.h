// Boundary records.
#pragma once

#include <string>
#include <vector>

#include "core/array.h"

namespace zeb {

// One node string of a 2DM mesh: its nodes in file order.  Segment s
// (s = 1 .. nnodes-1) joins nodes(s) and nodes(s+1).
struct NODESTR_TYPE {
  int nnodes = 0;     // number of nodes, at least 2
  Array<int> nodes;   // node ids (1..nnodes), the closing one made positive
};

struct BND_DEF {
  int nnodestr_2dm = 0;                  // node strings read from a 2DM mesh
  std::vector<NODESTR_TYPE> nodestr_2dm; // those node strings, in file order
};

}  // namespace zeb
