// Work arrays of the deferred corrections: the correction of every face of
// one or two fields (nmaxfaces, ncellsD), kept between calls so that a
// correction pass allocates nothing.  Sized on first use and whenever the
// grid's extents change.
#pragma once

#include <array>

#include "core/array.h"

namespace zeb {

struct DEFCOR_DEF {
  std::array<Array<float, 2>, 2> c;  // face corrections [field units m^3/s]
};

}  // namespace zeb
