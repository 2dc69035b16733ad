// Level-1 vector operations of the Krylov solvers on single-precision cell
// vectors: three reductions (a.b, a.a, sum |a|) and element-wise updates.
// Each is one parallel loop with a static schedule, called from the control
// thread.  The element-wise kernels give the same result for any thread
// count, and so do the reductions, which add fixed blocks in block order.
#include <cmath>

#include "core/omp_grain.h"
#include "solvers/krylov_lib.h"
#include "solvers/krylov_ops.h"
#include "solvers/krylov_sum.h"

namespace zeb {

using krylov::lane_sum;

float ADBK(int n, const float* a, const float* b) {
  return lane_sum(n, [=](int i) { return a[i] * b[i]; });
}

float ADAK(int n, const float* a) {
  return lane_sum(n, [=](int i) { return a[i] * a[i]; });
}

float SUMABSK(int n, const float* a) {
  return lane_sum(n, [=](int i) { return std::fabs(a[i]); });
}

float aesmbpak_adbk(int n, float s, const float* b, float* a, const float* c) {
  if (s == 0.0f || n < 1) return c == a ? ADAK(n, a) : ADBK(n, a, c);
  if (c == a)
    return lane_sum(n, [=](int i) {
      a[i] += s * b[i];
      return a[i] * a[i];
    });
  return lane_sum(n, [=](int i) {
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

namespace krylov {

float residual_norm2(const CellSystem& sys, const float* su, const float* phi, float* r) {
  return filled_lane_sum(
      sys.ncells,
      [&sys, su, phi, r](int c0, int c1) {
        for (int c = c0; c < c1; ++c) r[c] = sys.residual(c, su, phi);
      },
      [r](int c) { return r[c] * r[c]; });
}

float product_dot(const CellSystem& sys, const float* x, float* y, const float* v) {
  return filled_lane_sum(
      sys.ncells,
      [&sys, x, y](int c0, int c1) {
        for (int c = c0; c < c1; ++c) y[c] = sys.product(c, x);
      },
      [v, y](int c) { return v[c] * y[c]; });
}

}  // namespace krylov

}  // namespace zeb
