// Work sharing of the explicit solver's cell loops.
//
// exp_block: the share of thread t of a team of nt in a loop over the items
// first .. first + n - 1: contiguous blocks in thread order, the first n % nt
// threads taking one item more (the split of a static schedule).  The per-step
// cell pass and the set-up's fills of the arrays it uses split the cells the
// same way, so a thread fills first the cells it works on at every step.
//
// exp_list_by_blocks: a list built cell by cell, cells ascending, by a team.
// The cells 1 .. n are cut into blocks of kExpListBlock cells (fixed by the
// grid, never by the thread count); count(c) is the number of entries cell c
// adds, a serial pass over the block counts gives each block its first entry,
// alloc(total) sizes the list, and put(c, at) writes the entries of cell c
// from entry `at` (1-based) on, for every cell with entries.  The list is the
// one a serial scan writes, whatever the thread count.
#pragma once

#include <omp.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "core/omp_grain.h"

namespace zeb {

inline constexpr int kExpListBlock = 4096;

// Items [lo, hi] of thread t of nt over first .. first + n - 1 (empty: lo > hi).
inline std::pair<int, int> exp_block(int first, int n, int t, int nt) {
  const int base = n / nt, extra = n % nt;
  const int lo = first + t * base + (t < extra ? t : extra);
  return {lo, lo + base + (t < extra ? 1 : 0) - 1};
}

// The share of the calling thread in the current team.
inline std::pair<int, int> exp_my_block(int first, int n) {
  return exp_block(first, n, omp_get_thread_num(), omp_get_num_threads());
}

template <class Count, class Alloc, class Put>
int exp_list_by_blocks(int n, Count&& count, Alloc&& alloc, Put&& put) {
  const int nb = (n + kExpListBlock - 1) / kExpListBlock;
  std::vector<int> first(static_cast<std::size_t>(nb) + 1, 0);
  auto cells_of = [n](int b) { return std::pair<int, int>{b * kExpListBlock + 1, std::min(n, (b + 1) * kExpListBlock)}; };
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int b = 0; b < nb; ++b) {
    const auto [lo, hi] = cells_of(b);
    int s = 0;
    for (int c = lo; c <= hi; ++c) s += count(c);
    first[static_cast<std::size_t>(b) + 1] = s;
  }
  for (int b = 0; b < nb; ++b) first[static_cast<std::size_t>(b) + 1] += first[static_cast<std::size_t>(b)];
  const int total = first[static_cast<std::size_t>(nb)];
  alloc(total);
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int b = 0; b < nb; ++b) {
    const auto [lo, hi] = cells_of(b);
    int at = first[static_cast<std::size_t>(b)] + 1;
    for (int c = lo; c <= hi; ++c) {
      const int k = count(c);
      if (k > 0) put(c, at);
      at += k;
    }
  }
  return total;
}

}  // namespace zeb
