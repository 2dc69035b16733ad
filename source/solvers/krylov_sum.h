// The single-precision sum of the Krylov solvers' reductions, shared by the
// plain kernels and the fused passes that fill a vector and sum over it.
//
// Sum over i of term(i), i = 0..n-1, in blocks fixed by n (core/fixed_sum.h).
// Within a block, eight partial sums, one per lane of a group of eight
// consecutive elements, let the loop vectorise; the lanes are then added in
// order, and the elements past the last whole group last.  Any pass that
// sums through these gives the bits of any other over the same terms.
#pragma once

#include "core/fixed_sum.h"

namespace zeb::krylov {

inline constexpr int kLanes = 8;

// The partial of one block, i0..i1-1.
template <class Term>
inline float lane_block_sum(int i0, int i1, Term& term) {
  static_assert(kSumBlock % kLanes == 0, "a block holds whole groups");
  const int groups = (i1 - i0) / kLanes;
  const int tail = i0 + groups * kLanes;
  float part[kLanes] = {};
  for (int g = 0; g < groups; ++g) {
    const int j0 = i0 + g * kLanes;
#pragma omp simd
    for (int l = 0; l < kLanes; ++l) part[l] += term(j0 + l);
  }
  float s = 0.0f;
  for (int l = 0; l < kLanes; ++l) s += part[l];
  for (int i = tail; i < i1; ++i) s += term(i);
  return s;
}

// term(i) may store per-element results: every element is visited once.
template <class Term>
float lane_sum(int n, Term term) {
  return fixed_sum<float>(0, n, [&term](int i0, int i1) { return lane_block_sum(i0, i1, term); });
}

// fill(i0, i1) writes a block of a vector, then the block's terms (which read
// it while it is still in cache) are summed as lane_sum sums them.
template <class Fill, class Term>
float filled_lane_sum(int n, Fill fill, Term term) {
  return fixed_sum<float>(0, n, [&fill, &term](int i0, int i1) {
    fill(i0, i1);
    return lane_block_sum(i0, i1, term);
  });
}

}  // namespace zeb::krylov
