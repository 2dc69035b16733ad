// Level-1 vector operations of the Krylov solvers on single-precision cell
// vectors: three reductions (a.b, a.a, sum |a|) and element-wise updates.
// Each is one parallel loop with a static schedule, called from the control
// thread.  The element-wise kernels give the same result for any thread
// count, and so do the reductions, which add fixed blocks in block order.
#include <cmath>

#include "core/fixed_sum.h"
#include "core/omp_grain.h"
#include "solvers/krylov_lib.h"

namespace zeb {

namespace {

constexpr int kLanes = 8;

// Sum over i of term(i), i = 0..n-1, in single precision, in blocks fixed by
// n (core/fixed_sum.h).  Within a block, eight partial sums, one per lane of a
// group of eight consecutive elements, let the loop vectorise; the lanes are
// then added in order, and the elements past the last whole group last.
template <class Term>
float reduce(int n, Term term) {
  static_assert(kSumBlock % kLanes == 0, "a block holds whole groups");
  return fixed_sum<float>(0, n, [&term](int i0, int i1) {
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
  });
}

}  // namespace

float ADBK(int n, const float* a, const float* b) {
  return reduce(n, [=](int i) { return a[i] * b[i]; });
}

float ADAK(int n, const float* a) {
  return reduce(n, [=](int i) { return a[i] * a[i]; });
}

float SUMABSK(int n, const float* a) {
  return reduce(n, [=](int i) { return std::fabs(a[i]); });
}

float aesmbpak_adbk(int n, float s, const float* b, float* a, const float* c) {
  if (s == 0.0f || n < 1) return c == a ? ADAK(n, a) : ADBK(n, a, c);
  if (c == a)
    return reduce(n, [=](int i) {
      a[i] += s * b[i];
      return a[i] * a[i];
    });
  return reduce(n, [=](int i) {
    a[i] += s * b[i];
    return a[i] * c[i];
  });
}

void AESMBPAK(int n, float s, const float* b, float* a) {
  if (s == 0.0f || n < 1) return;
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 0; i < n; ++i) a[i] += s * b[i];
}

void AEAPBK(int n, float* a, const float* b) {
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 0; i < n; ++i) a[i] += b[i];
}

void AESMAK(int n, float s, float* a) {
  if (s == 0.0f) {
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (int i = 0; i < n; ++i) a[i] = 0.0f;
    return;
  }
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 0; i < n; ++i) a[i] *= s;
}

void AESMBK(int n, float s, const float* b, float* a) {
  if (s == 0.0f) {
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (int i = 0; i < n; ++i) a[i] = 0.0f;
    return;
  }
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 0; i < n; ++i) a[i] = s * b[i];
}

void AEAMBK(int n, float* a, const float* b) {
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 0; i < n; ++i) a[i] *= b[i];
}

void CEAMBK(int n, const float* a, const float* b, float* c) {
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 0; i < n; ++i) c[i] = a[i] * b[i];
}

void AESUMBMCK(int n, int m, const float* b, const float* c, float* a) {
  if (n <= 0) return;
  if (m < 1) {
    AESMBK(n, 0.0f, b, a);
    return;
  }
  // Column by column: the first sets a, the others add to it.
  AESMBK(n, c[0], b, a);
  for (int j = 1; j < m; ++j)
    if (c[j] != 0.0f) AESMBPAK(n, c[j], b + static_cast<long>(j) * n, a);
}

}  // namespace zeb
