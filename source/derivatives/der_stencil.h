// One stencil sum, the inner loop of every gradient service: from 0, adding
// c(j) * f(id(j)) in stencil order.  The short stencils of structured grids
// (up to three entries) are written out, which gives the same sum (a zero
// sum may differ in its sign only) and lets
// the compiler overlap the loads of a cell's entries.  f[c - 1] is cell c.
#pragma once

namespace zeb {

inline float stencil_sum(int n, const float* __restrict c, const int* __restrict id, const float* __restrict f) {
  switch (n) {
    case 0: return 0.0f;
    case 1: return c[0] * f[id[0] - 1];
    case 2: return c[0] * f[id[0] - 1] + c[1] * f[id[1] - 1];
    case 3: return c[0] * f[id[0] - 1] + c[1] * f[id[1] - 1] + c[2] * f[id[2] - 1];
    default: {
      float s = 0.0f;
      for (int j = 0; j < n; ++j) s += c[j] * f[id[j] - 1];
      return s;
    }
  }
}

}  // namespace zeb
