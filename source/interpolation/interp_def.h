// Interpolation weights built once at start-up.
//
// Face value of a cell field at face k of cell i, nb its neighbour across it:
//   phi_f = fintp(k,i) * phi(nb) + (1 - fintp(k,i)) * phi(i)
// and for a face between two active cells fintp(k,i) + fintp(kkface(k,i), nb) = 1.
#pragma once

#include <string>

#include "core/array.h"

namespace zeb {

struct INTERP_DEF {
  Array<float, 2> fintp;          // (nmaxfaces, ncellsD) weight of the neighbour's value on each face [-]
  Array<float, 2> cell2nodecoef;  // (nmaxcellnode, nnodes) weights of the cells around each mesh node [-]
};

}  // namespace zeb
