// Geometry of one polygon: area, centroid and the face vectors of a
// cell-centred finite-volume cell.
//
//   A  = 1/2 sum_k c_k,  c_k = x_k y_k+1 - x_k+1 y_k
//   xc = sum_k (x_k + x_k+1) c_k / (6 A),  yc likewise
// on coordinates shifted by the smallest vertex x and y, so that large
// projected coordinates keep their digits in single precision.
//
// The vector r from the centroid to a face centre F splits into a normal part
// rn = (r.n) n and a tangential part rp = r - rn.  On a concave or strongly
// skewed cell the point P = C + rp may lie outside the polygon; the normal
// part then ends
// where the segment from P to F first crosses another edge, at I:
// rp = I - C and rn = F - I, so that the normal part stays inside the cell.
// That search runs on the shifted coordinates as well.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geospatial/geo_lib.h"
#include "utilities/special_functions.h"

namespace zeb {

namespace {

bool strictly_between(float v, float a, float b) { return std::min(a, b) < v && v < std::max(a, b); }

// Crossing-number test of a point against a polygon whose vertices are given
// in order of bearing around their mean: an edge counts when the point's y
// lies in [ya, yb) and the edge passes to the right of the point.
bool inside_by_crossings(float px, float py, int n, const float* x, const float* y) {
  bool inside = false;
  for (int a = 0; a < n; ++a) {
    const int b = (a + 1) % n;
    if ((py >= y[a] && y[b] > py) || (py >= y[b] && y[a] > py)) {
      const float xint = x[a] + (x[b] - x[a]) * (py - y[a]) / (y[b] - y[a]);
      if (px < xint) inside = !inside;
    }
  }
  return inside;
}

}  // namespace

void POLYVAR(int nmax, int n, const float* xv, const float* yv, float& area, float& xc, float& yc, float* fnx,
             float* fny, float* ds, float* dsx, float* dsy, float* rx, float* ry, float* rnx, float* rny, float* rpx,
             float* rpy) {
  (void)nmax;  // the arrays hold nmax values; the first n are used
  area = xc = yc = 0.0f;
  if (n < 1) return;
  const float xmin = *std::min_element(xv, xv + n), ymin = *std::min_element(yv, yv + n);

  // Work space: the shifted vertices, and the same vertices in order of
  // bearing around their mean for the point-in-polygon test.
  constexpr int kOnStack = 16;
  float stack[5][kOnStack];
  int stack_index[kOnStack];
  std::vector<float> heap;
  std::vector<int> heap_index;
  float *xs = stack[0], *ys = stack[1], *xb = stack[2], *yb = stack[3], *bearing = stack[4];
  int* index = stack_index;
  if (n > kOnStack) {
    heap.resize(static_cast<std::size_t>(5 * n));
    heap_index.resize(static_cast<std::size_t>(n));
    xs = heap.data(), ys = xs + n, xb = ys + n, yb = xb + n, bearing = yb + n;
    index = heap_index.data();
  }
  float xm = 0.0f, ym = 0.0f;
  for (int k = 0; k < n; ++k) {
    xs[k] = xv[k] - xmin;
    ys[k] = yv[k] - ymin;
    xm += xs[k];
    ym += ys[k];
  }
  xm /= static_cast<float>(n);
  ym /= static_cast<float>(n);
  for (int k = 0; k < n; ++k) bearing[k] = std::atan2(xs[k] - xm, ys[k] - ym);
  SORTUP(n, bearing, index);
  for (int k = 0; k < n; ++k) {
    xb[k] = xs[index[k] - 1];
    yb[k] = ys[index[k] - 1];
  }
  auto X = [xs](int k) { return xs[k]; };
  auto Y = [ys](int k) { return ys[k]; };

  // Area and centroid; (xcs, ycs) is the centroid in shifted coordinates.
  float a2 = 0.0f, sx = 0.0f, sy = 0.0f;
  for (int k = 0; k < n; ++k) {
    const int j = (k + 1) % n;
    const float c = X(k) * Y(j) - X(j) * Y(k);
    a2 += c;
    sx += 0.5f * (X(k) + X(j)) * c;
    sy += 0.5f * (Y(k) + Y(j)) * c;
  }
  const float a = 0.5f * a2;
  const float xcs = sx / a / 3.0f, ycs = sy / a / 3.0f;
  xc = xcs + xmin;
  yc = ycs + ymin;
  area = std::fabs(a);

  for (int k = 0; k < n; ++k) {
    const int j = (k + 1) % n;
    // Face centre (shifted), length and the centroid-to-centre vector.
    const float fx = 0.5f * (X(k) + X(j)), fy = 0.5f * (Y(k) + Y(j));
    const float dx = xv[j] - xv[k], dy = yv[j] - yv[k];
    ds[k] = std::sqrt(dx * dx + dy * dy);
    rx[k] = fx - xcs;
    ry[k] = fy - ycs;

    // Normal away from the centroid.
    fnx[k] = -dy / ds[k];
    fny[k] = dx / ds[k];
    if (rx[k] * fnx[k] + ry[k] * fny[k] < 1e-7f) {
      fnx[k] = -fnx[k];
      fny[k] = -fny[k];
    }

    // Normal and tangential parts.
    const float rn = fnx[k] * rx[k] + fny[k] * ry[k];
    rnx[k] = rn * fnx[k];
    rny[k] = rn * fny[k];
    rpx[k] = rx[k] - rnx[k];
    rpy[k] = ry[k] - rny[k];
    dsx[k] = ds[k] * fnx[k];
    dsy[k] = ds[k] * fny[k];

    // Where the normal line through the face centre leaves the cell.
    const float px = xcs + rpx[k], py = ycs + rpy[k];
    if (inside_by_crossings(px, py, n, xb, yb)) continue;
    for (int e = 0; e < n; ++e) {
      if (e == k) continue;
      const int f = (e + 1) % n;
      const float xa = X(e), ya = Y(e), xb = X(f), yb = Y(f);
      const float d = (fx - px) * (yb - ya) - (fy - py) * (xb - xa);
      if (std::fabs(d) < 1e-10f) continue;
      const float alpha = py * fx - px * fy, beta = xb * ya - yb * xa;
      const float ix = ((xb - xa) * alpha - (fx - px) * beta) / d;
      const float iy = (alpha * (yb - ya) - (fy - py) * beta) / d;
      if (strictly_between(ix, px, fx) && strictly_between(iy, py, fy) && strictly_between(ix, xa, xb) &&
          strictly_between(iy, ya, yb)) {
        rpx[k] = ix - xcs;
        rpy[k] = iy - ycs;
        rnx[k] = fx - ix;
        rny[k] = fy - iy;
        break;
      }
    }
  }
}

}  // namespace zeb
