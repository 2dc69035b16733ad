// Face weights fintp for gradient tests, by the documented rule, until the
// interpolation library's cell-to-face coefficients are available to tests:
//   simple cells    fintp(k,i) = size(i) / (size(i) + size(nb)), the size
//                   across the face (dy for faces 1 and 3, dx for 2 and 4);
//   joint cells     the same by the direction of each face;
//   mesh cells      a / (a + b), a and b the normal distances of the two
//                   centres from the face (set for both sides of an owned face).
#pragma once

#include "core/model.h"

namespace zeb::testgrids {

void fill_face_weights(Model& m);

}  // namespace zeb::testgrids
