// Wave grid to flow cells: the appliers of the per-cell records (i, j) and
// weights w1..w4 of the nodes (i,j), (i+1,j), (i+1,j+1), (i,j+1) that the
// wave-to-flow coefficients hold for every flow cell.
#include <algorithm>

#include "core/model.h"
#include "core/omp_grain.h"
#include "interpolation/interp_lib.h"
#include "interpolation/interp_search.h"

namespace zeb {

namespace {

// One applier for a scalar (NC 1) and a vector (NC 2): one weight sum and
// one mask test serve both components.  Node (i, j) is element
// (j - 1) nwi + i - 1 of a field; an unallocated mask makes every node usable.
template <int NC>
void cart2tel(int nwi, int nwj, const Array<float, 2>* const phiw[2], const Array<int, 2>& mask,
              const Array<int, 2>& cells, const Array<float, 2>& weights, int n, Array<float>* const phi[2],
              float fill, int mode) {
  const int* pm = mask.allocated() ? mask.data() : nullptr;
  const int* pc = cells.data();
  const float* pw = weights.data();
  const float* src[2] = {phiw[0]->data(), NC > 1 ? phiw[1]->data() : nullptr};
  float* dst[2] = {phi[0]->data() - phi[0]->lbound(1), NC > 1 ? phi[1]->data() - phi[1]->lbound(1) : nullptr};
  auto usable = [pm](long node) { return pm == nullptr || pm[node] == 1; };
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int c = 1; c <= n; ++c) {
    const int i = pc[2 * (c - 1)], j = pc[2 * (c - 1) + 1];
    const float* w = pw + 4 * static_cast<long>(c - 1);
    if (i >= 1 && j >= 1) {
      const int i1 = std::min(i + 1, nwi), j1 = std::min(j + 1, nwj);
      const long node[4] = {static_cast<long>(j - 1) * nwi + (i - 1), static_cast<long>(j - 1) * nwi + (i1 - 1),
                            static_cast<long>(j1 - 1) * nwi + (i1 - 1), static_cast<long>(j1 - 1) * nwi + (i - 1)};
      float s = 0.0f, v[2] = {0.0f, 0.0f};
      for (int k = 0; k < 4; ++k) {
        if (!usable(node[k])) continue;
        s += w[k];
        for (int d = 0; d < NC; ++d) v[d] += w[k] * src[d][node[k]];
      }
      for (int d = 0; d < NC; ++d) dst[d][c] = s > 1e-6f ? v[d] / s : fill;
    } else if (i <= 0 && j <= 0 && mode > 0) {
      // Outside the wave grid: the nearest perimeter node with the taper t.
      const long node = static_cast<long>(-j - 1) * nwi + (-i - 1);
      const float t = w[0];
      for (int d = 0; d < NC; ++d) {
        float& out = dst[d][c];
        if (!usable(node)) {
          out = fill;
          continue;
        }
        interp_outside_rule(out, src[d][node], t, mode);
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
  cart2tel<1>(nwi, nwj, src, mask, cells, weights, n, dst, fill, mode);
}

void INTERP_VEC_CART2TEL(int nwi, int nwj, const Array<float, 2>& phixw, const Array<float, 2>& phiyw,
                         const Array<int, 2>& mask, const Array<int, 2>& cells, const Array<float, 2>& weights, int n,
                         int /*nD*/, Array<float>& phix, Array<float>& phiy, float fill, int mode) {
  const Array<float, 2>* const src[2] = {&phixw, &phiyw};
  Array<float>* const dst[2] = {&phix, &phiy};
  cart2tel<2>(nwi, nwj, src, mask, cells, weights, n, dst, fill, mode);
}

}  // namespace zeb
