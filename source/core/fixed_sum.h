// Sums whose every bit is independent of the thread count.
//
// A parallel reduction adds the partial sums of the threads, so its last bits
// move with the number of threads and with how the items fall to them.  Here
// the items lo..hi-1 are cut into blocks of kSumBlock consecutive items fixed
// by the range alone; each block is summed in item order by the caller's body,
//   body(i0, i1) -> partial over i0..i1-1,
// the blocks are shared among the threads, and their partials are added in
// block order onto a zero total.  The block is kParallelMinItems long, so a
// range at or below the threshold is one block: 0 + its serial sum, which is
// the serial sum itself.
//
// The partial may be any value type with +=, or a struct combined by the
// caller's combine(total, partial) (several sums at once, sums with maxima).
// The body may also write per-item results (a residual vector, say): every
// item is visited exactly once.
//
//   fixed_sum       called by one thread; opens its own team above the threshold.
//   team_fixed_sum  called by every thread of an enclosing parallel region (or
//                   outside one); all threads return the total.
#pragma once

#include <omp.h>

#include <algorithm>
#include <vector>

#include "core/omp_grain.h"

namespace zeb {

inline constexpr int kSumBlock = kParallelMinItems;

inline int sum_block_count(int lo, int hi) { return hi > lo ? (hi - lo - 1) / kSumBlock + 1 : 0; }

namespace fixed_sum_detail {

struct Plus {
  template <class T>
  void operator()(T& total, const T& part) const {
    total += part;
  }
};

// Block partials of the calling thread's standalone sums (grows, never shrinks).
template <class T>
std::vector<T>& own_partials() {
  thread_local std::vector<T> v;
  return v;
}

// Block partials of team sums: one enclosing team at a time uses them.
template <class T>
std::vector<T>& team_partials() {
  static std::vector<T> v;
  return v;
}

template <class T, class Body>
inline void block_partials(int lo, int hi, int nb, T* part, Body& body) {
#pragma omp for schedule(static)
  for (int b = 0; b < nb; ++b) {
    const int i0 = lo + b * kSumBlock;
    part[b] = body(i0, std::min(hi, i0 + kSumBlock));
  }
}

template <class T, class Combine>
inline T combine_in_order(const T* part, int nb, Combine& combine) {
  T total{};
  for (int b = 0; b < nb; ++b) combine(total, part[b]);
  return total;
}

}  // namespace fixed_sum_detail

template <class T, class Body, class Combine = fixed_sum_detail::Plus>
T fixed_sum(int lo, int hi, Body body, Combine combine = {}) {
  const int nb = sum_block_count(lo, hi);
  if (nb <= 1) {
    T total{};
    if (nb == 1) combine(total, body(lo, hi));
    return total;
  }
  auto& part = fixed_sum_detail::own_partials<T>();
  if (static_cast<int>(part.size()) < nb) part.resize(static_cast<std::size_t>(nb));
  T* p = part.data();
#pragma omp parallel
  fixed_sum_detail::block_partials(lo, hi, nb, p, body);
  return fixed_sum_detail::combine_in_order(p, nb, combine);
}

template <class T, class Body, class Combine = fixed_sum_detail::Plus>
T team_fixed_sum(int lo, int hi, Body body, Combine combine = {}) {
  const int nb = sum_block_count(lo, hi);
  auto& part = fixed_sum_detail::team_partials<T>();
#pragma omp single
  if (static_cast<int>(part.size()) < nb) part.resize(static_cast<std::size_t>(nb));
  T* p = part.data();
  fixed_sum_detail::block_partials(lo, hi, nb, p, body);
  T total{};
#pragma omp single copyprivate(total)
  total = fixed_sum_detail::combine_in_order(p, nb, combine);
  return total;
}

// Sum of term(i), i = lo..hi-1, each block added in item order; term may also
// store per-item results.
template <class T = float, class Term>
T fixed_item_sum(int lo, int hi, Term term) {
  return fixed_sum<T>(lo, hi, [&term](int i0, int i1) {
    T s{};
    for (int i = i0; i < i1; ++i) s += term(i);
    return s;
  });
}

// Two sums formed in one pass.
template <class T>
struct SumPair {
  T a{}, b{};
  SumPair& operator+=(const SumPair& o) {
    a += o.a;
    b += o.b;
    return *this;
  }
};

}  // namespace zeb
