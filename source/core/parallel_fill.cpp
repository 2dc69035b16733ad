/*
 * Splits n items into one contiguous range per thread, or makes a single call when already inside
 * a parallel region or limited to one thread.
 */
#include "core/parallel_fill.h"

#include <omp.h>

namespace zeb {

void for_parts(std::size_t n, void (*body)(void*, std::size_t, std::size_t), void* ctx) {
  if (n == 0) return;
  if (omp_in_parallel() || omp_get_max_threads() <= 1) {
    body(ctx, 0, n);
    return;
  }
#pragma omp parallel
  {
    const std::size_t t = static_cast<std::size_t>(omp_get_thread_num());
    const std::size_t nt = static_cast<std::size_t>(omp_get_num_threads());
    // The first n % nt threads take one item more: 10 items on 4 threads give 0-3, 3-6, 6-8 and
    // 8-10, ends excluded.
    const std::size_t b = n / nt * t + std::min(t, n % nt);
    const std::size_t e = b + n / nt + (t < n % nt ? 1 : 0);
    if (e > b) body(ctx, b, e);
  }
}

}  // namespace zeb
