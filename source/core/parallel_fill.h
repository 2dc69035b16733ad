// Filling large blocks of memory on the team of threads.
//
// A million-cell run allocates well over a gigabyte of fields before its
// first step.  The kernel clears each new page in the thread that first
// writes it, so fields zeroed by one thread keep the others idle for
// seconds, and every page ends up in the memory nearest that thread.
// fill_span writes blocks of kParallelFillBytes and more in equal
// consecutive parts, part t by thread t of the team (the parts of the
// static schedule of the cell loops), and smaller blocks on the calling
// thread.  Inside a parallel region it writes on the calling thread alone.
// Every element receives the same value whatever the team: only the thread
// that writes it changes.
#pragma once

#include <algorithm>
#include <cstddef>

namespace zeb {

inline constexpr std::size_t kParallelFillBytes = std::size_t{1} << 20;

// Calls body(ctx, begin, end) for consecutive parts of 0..n, one part per
// thread of a team of omp_get_max_threads() threads (one part, on the
// calling thread, inside a parallel region).
void for_parts(std::size_t n, void (*body)(void* ctx, std::size_t begin, std::size_t end), void* ctx);

template <class T>
void fill_span(T* p, std::size_t n, const T& value) {
  if (n * sizeof(T) < kParallelFillBytes) {
    std::fill(p, p + n, value);
    return;
  }
  struct Job {
    T* p;
    T value;  // a copy: value may be an element of the span
  } job{p, value};
  for_parts(
      n,
      [](void* ctx, std::size_t b, std::size_t e) {
        auto* j = static_cast<Job*>(ctx);
        std::fill(j->p + b, j->p + e, j->value);
      },
      &job);
}

}  // namespace zeb
