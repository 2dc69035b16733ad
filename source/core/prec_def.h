// Real kinds of the model.  Fields, settings and most times are single
// precision, as the model documents; the clock (timesec), the steps dtime and
// dtime0, reference dates and clock times are double precision.
#pragma once

namespace zeb {
using real4 = float;
using real8 = double;
}  // namespace zeb
