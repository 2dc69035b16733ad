// Level-1 vector operations of the Krylov solvers on single-precision cell
// vectors: three reductions (a.b, a.a, sum |a|) and element-wise updates.
// Each is one parallel loop with a static schedule, called from the control
// thread.  The element-wise kernels give the same result for any thread
// count, and so do the reductions, which add fixed blocks in block order.
#include <algorithm>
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

namespace {

// Cells c0..c1-1 of sys: regular(run, a, b) over the parts a..b-1 that lie in
// a run, plain(a, b) over the stretches between.
template <class Plain, class Regular>
void walk_runs(const CellSystem& sys, int c0, int c1, Plain plain, Regular regular) {
  const CellRun* r = sys.runs;
  const CellRun* const end = r + sys.nruns;
  r = std::partition_point(r, end, [c0](const CellRun& q) { return q.c1 <= c0; });
  int c = c0;
  for (; r != end && r->c0 < c1; ++r) {
    const int a = std::max(c, r->c0), b = std::min(c1, r->c1);
    if (c < a) plain(c, a);
    regular(*r, a, b);
    c = b;
  }
  if (c < c1) plain(c, c1);
}

// The neighbour sum of cell c of a run, faces in order from a +0 start as in
// neighbour_sum; S is the stride of acoef (0: sys.nmf).
template <int S>
struct RunSum {
  const float* __restrict acoef;
  int nmf;
  int d0, d1, d2, d3;
  RunSum(const CellSystem& sys, const CellRun& run)
      : acoef(sys.acoef), nmf(S > 0 ? S : sys.nmf), d0(run.d[0]), d1(run.d[1]), d2(run.d[2]), d3(run.d[3]) {}
  float operator()(int c, const float* __restrict x) const {
    const float* a = acoef + static_cast<long>(c) * (S > 0 ? S : nmf);
    float s = 0.0f;
    s += a[0] * x[c + d0];
    s += a[1] * x[c + d1];
    s += a[2] * x[c + d2];
    s += a[3] * x[c + d3];
    return s;
  }
};

template <int S>
void run_products(const CellSystem& sys, const CellRun& run, int c0, int c1, const float* __restrict x,
                  float* __restrict y) {
  const RunSum<S> nsum(sys, run);
  const float* __restrict ap = sys.ap;
  for (int c = c0; c < c1; ++c) y[c] = ap[c] * x[c] - nsum(c, x);
}

template <int S>
void run_residuals(const CellSystem& sys, const CellRun& run, int c0, int c1, const float* __restrict su,
                   const float* __restrict phi, float* __restrict r) {
  const RunSum<S> nsum(sys, run);
  const float* __restrict ap = sys.ap;
  for (int c = c0; c < c1; ++c) r[c] = su[c] + nsum(c, phi) - ap[c] * phi[c];
}

}  // namespace

void CellSystem::products(int c0, int c1, const float* x, float* y) const {
  walk_runs(
      *this, c0, c1,
      [this, x, y](int a, int b) {
        for (int c = a; c < b; ++c) y[c] = product(c, x);
      },
      [this, x, y](const CellRun& run, int a, int b) {
        if (nmf == 4) run_products<4>(*this, run, a, b, x, y);
        else run_products<0>(*this, run, a, b, x, y);
      });
}

void CellSystem::residuals(int c0, int c1, const float* su, const float* phi, float* r) const {
  walk_runs(
      *this, c0, c1,
      [this, su, phi, r](int a, int b) {
        for (int c = a; c < b; ++c) r[c] = residual(c, su, phi);
      },
      [this, su, phi, r](const CellRun& run, int a, int b) {
        if (nmf == 4) run_residuals<4>(*this, run, a, b, su, phi, r);
        else run_residuals<0>(*this, run, a, b, su, phi, r);
      });
}

float residual_norm2(const CellSystem& sys, const float* su, const float* phi, float* r) {
  return filled_lane_sum(
      sys.ncells, [&sys, su, phi, r](int c0, int c1) { sys.residuals(c0, c1, su, phi, r); },
      [r](int c) { return r[c] * r[c]; });
}

float product_dot(const CellSystem& sys, const float* x, float* y, const float* v) {
  return filled_lane_sum(
      sys.ncells, [&sys, x, y](int c0, int c1) { sys.products(c0, c1, x, y); },
      [v, y](int c) { return v[c] * y[c]; });
}

}  // namespace krylov

}  // namespace zeb
