// Wave grid to flow cells: the appliers of the per-cell records (i, j) and
// weights w1..w4 of the nodes (i,j), (i+1,j), (i+1,j+1), (i,j+1) that the
// wave-to-flow coefficients hold for every flow cell.
#include <algorithm>

#include "core/model.h"
#include "core/omp_grain.h"
#include "interpolation/interp_lib.h"

namespace zeb {

namespace {

// One applier for a scalar (ncomp 1) and a vector (ncomp 2): one weight sum
// and one mask test serve both components.
void cart2tel(int nwi, int nwj, const Array<float, 2>* const phiw[2], const Array<int, 2>& mask,
              const Array<int, 2>& cells, const Array<float, 2>& weights, int n, Array<float>* const phi[2], int ncomp,
              float fill, int mode) {
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int c = 1; c <= n; ++c) {
    const int i = cells(1, c), j = cells(2, c);
    if (i >= 1 && j >= 1) {
      const int i1 = std::min(i + 1, nwi), j1 = std::min(j + 1, nwj);
      const int ii[4] = {i, i1, i1, i};
      const int jj[4] = {j, j, j1, j1};
      float s = 0.0f, v[2] = {0.0f, 0.0f};
      for (int k = 0; k < 4; ++k) {
        if (mask(ii[k], jj[k]) != 1) continue;
        const float w = weights(k + 1, c);
        s += w;
        for (int d = 0; d < ncomp; ++d) v[d] += w * (*phiw[d])(ii[k], jj[k]);
      }
      for (int d = 0; d < ncomp; ++d) (*phi[d])(c) = s > 1e-6f ? v[d] / s : fill;
    } else if (i <= 0 && j <= 0 && mode > 0) {
      // Outside the wave grid: the nearest perimeter node with the taper t.
      const int in = -i, jn = -j;
      const float t = weights(1, c);
      for (int d = 0; d < ncomp; ++d) {
        float& out = (*phi[d])(c);
        if (mask(in, jn) != 1) {
          out = fill;
          continue;
        }
        const float g = (*phiw[d])(in, jn);
        if (mode == 1) out = g * t;
        else if (mode == 2) out = (1.0f - t) * out + t * g;
        else if (mode == 3) out = g;
      }
    }
    // One index positive and the other not: the cell keeps its value.
  }
}

}  // namespace

void INTERP_SCAL_CART2TEL(int nwi, int nwj, const Array<float, 2>& phiw, const Array<int, 2>& mask,
                          const Array<int, 2>& cells, const Array<float, 2>& weights, int n, int /*nD*/,
                          Array<float>& phi, float fill, int mode) {
  const Array<float, 2>* const src[2] = {&phiw, nullptr};
  Array<float>* const dst[2] = {&phi, nullptr};
  cart2tel(nwi, nwj, src, mask, cells, weights, n, dst, 1, fill, mode);
}

void INTERP_VEC_CART2TEL(int nwi, int nwj, const Array<float, 2>& phixw, const Array<float, 2>& phiyw,
                         const Array<int, 2>& mask, const Array<int, 2>& cells, const Array<float, 2>& weights, int n,
                         int /*nD*/, Array<float>& phix, Array<float>& phiy, float fill, int mode) {
  const Array<float, 2>* const src[2] = {&phixw, &phiyw};
  Array<float>* const dst[2] = {&phix, &phiy};
  cart2tel(nwi, nwj, src, mask, cells, weights, n, dst, 2, fill, mode);
}

}  // namespace zeb
