// Bucket grids over cell centres for the nearest-edge searches of the wall
// distances: the cells of a list sorted into square buckets, with the
// extent of the occupied buckets per row so that a search skips empty land.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "explicit/exp_state.h"

namespace zeb::wall {

// Sorts the cells in bk.pick into a bucket grid over their centres.
inline void bucket_build(EXP_BUCKETS& bk, const float* x, const float* y, const float* dx, const float* dy) {
  const int n = static_cast<int>(bk.pick.size());
  bk.nbx = bk.nby = 0;
  bk.hmax = 0.0f;
  if (n == 0) return;
  float xmin = x[bk.pick[0]], xmax = xmin, ymin = y[bk.pick[0]], ymax = ymin;
  for (int c : bk.pick) {
    xmin = std::min(xmin, x[c]);
    xmax = std::max(xmax, x[c]);
    ymin = std::min(ymin, y[c]);
    ymax = std::max(ymax, y[c]);
    bk.hmax = std::max(bk.hmax, 0.5f * std::min(dx[c], dy[c]));
  }
  const double w = static_cast<double>(xmax) - xmin, h = static_cast<double>(ymax) - ymin;
  // About one point per bucket, never more buckets than 4n + 16.
  double bs = std::max({std::sqrt(w * h / n), std::max(w, h) / n, 1e-3});
  auto count = [&](double s, int& nx, int& ny) {
    nx = static_cast<int>(w / s) + 1;
    ny = static_cast<int>(h / s) + 1;
    return static_cast<double>(nx) * ny;
  };
  int nx = 0, ny = 0;
  while (count(bs, nx, ny) > 4.0 * n + 16.0) bs *= 1.5;
  bk.nbx = nx;
  bk.nby = ny;
  bk.bs = static_cast<float>(bs);
  bk.x0 = xmin;
  bk.y0 = ymin;
  bk.first.assign(static_cast<std::size_t>(nx) * ny + 1, 0);
  bk.rowlo.assign(static_cast<std::size_t>(ny), nx);
  bk.rowhi.assign(static_cast<std::size_t>(ny), -1);
  bk.slot.resize(static_cast<std::size_t>(n));
  auto index = [&](float v, float v0, int nb) {
    const float t = (v - v0) / bk.bs;
    return t <= 0.0f ? 0 : t >= static_cast<float>(nb - 1) ? nb - 1 : static_cast<int>(t);
  };
  // Counting sort, stable: bucket b holds entries first[b] .. first[b+1]-1.
  for (int k = 0; k < n; ++k) {
    const int c = bk.pick[static_cast<std::size_t>(k)];
    const int a = index(x[c], bk.x0, nx), r = index(y[c], bk.y0, ny);
    const int b = a + nx * r;
    bk.rowlo[static_cast<std::size_t>(r)] = std::min(bk.rowlo[static_cast<std::size_t>(r)], a);
    bk.rowhi[static_cast<std::size_t>(r)] = std::max(bk.rowhi[static_cast<std::size_t>(r)], a);
    bk.slot[static_cast<std::size_t>(k)] = b;
    bk.first[static_cast<std::size_t>(b)] += 1;
  }
  for (std::size_t b = 1; b < bk.first.size(); ++b) bk.first[b] += bk.first[b - 1];
  const auto nyz = static_cast<std::size_t>(ny);
  bk.uplo.assign(nyz, nx);
  bk.uphi.assign(nyz, -1);
  bk.dnlo.assign(nyz, nx);
  bk.dnhi.assign(nyz, -1);
  for (std::size_t r = 0; r < nyz; ++r) {
    bk.dnlo[r] = std::min(bk.rowlo[r], r > 0 ? bk.dnlo[r - 1] : nx);
    bk.dnhi[r] = std::max(bk.rowhi[r], r > 0 ? bk.dnhi[r - 1] : -1);
    const std::size_t q = nyz - 1 - r;
    bk.uplo[q] = std::min(bk.rowlo[q], q + 1 < nyz ? bk.uplo[q + 1] : nx);
    bk.uphi[q] = std::max(bk.rowhi[q], q + 1 < nyz ? bk.uphi[q + 1] : -1);
  }
  bk.cell.resize(static_cast<std::size_t>(n));
  bk.px.resize(static_cast<std::size_t>(n));
  bk.py.resize(static_cast<std::size_t>(n));
  bk.half.resize(static_cast<std::size_t>(n));
  for (int k = n - 1; k >= 0; --k) {
    const int c = bk.pick[static_cast<std::size_t>(k)];
    const auto e = static_cast<std::size_t>(--bk.first[static_cast<std::size_t>(bk.slot[static_cast<std::size_t>(k)])]);
    bk.cell[e] = c;
    bk.px[e] = x[c];
    bk.py[e] = y[c];
    bk.half[e] = 0.5f * std::min(dx[c], dy[c]);
  }
}

// The least edge distance from (px, py) to the points of bk other than cell
// `self`, or `best` when that is smaller.  `hint` is the entry that was
// nearest to the previous point (-1 for none): measured first, it bounds the
// walk from the start; it is one of the candidates, so the least value is
// the same with or without it.  On return it holds the nearest entry, and
// `found` the cell whose edge gave a value below `best` as passed (-1 when
// none did).  With kLiveOnly, points whose cell is wet now (iwet, 1-based)
// are passed over.  Rows of buckets are taken from the point's own row
// outwards, and in each row the buckets from the point's column outwards;
// the distance to a bucket grows along both walks, so a walk ends at the
// first bucket that cannot hold an edge nearer than `best`.
template <bool kLiveOnly = false>
float bucket_nearest(const EXP_BUCKETS& bk, float px, float py, int self, float best, int& hint, int& found,
                     const int* iwet = nullptr) {
  found = -1;
  if (bk.nbx == 0) return best;
  const int nx = bk.nbx, ny = bk.nby;
  const double bs = bk.bs, x0 = bk.x0, y0 = bk.y0;
  auto index = [&](float v, float v0, int nb) {
    const float t = (v - v0) / bk.bs;
    return t <= 0.0f ? 0 : t >= static_cast<float>(nb - 1) ? nb - 1 : static_cast<int>(t);
  };
  const int ci = index(px, bk.x0, nx), cj = index(py, bk.y0, ny);
  // Bucket bounds are formed in single precision: allow for their rounding.
  const double reach = bk.hmax + 1e-3 * bs + 1e-5 * (std::fabs(px) + std::fabs(py) + std::fabs(x0) + std::fabs(y0));
  // Distance from the point to the band [v0 + k bs, v0 + (k + 1) bs].
  auto band = [bs](double p, double v0, int k) {
    const double lo = v0 + k * bs, hi = lo + bs;
    return p < lo ? lo - p : p > hi ? p - hi : 0.0;
  };
  // The entry arrays and the nearest entry are held locally: the stores of
  // the search then cannot make the compiler reload them.
  const int* cell = bk.cell.data();
  const float* epx = bk.px.data();
  const float* epy = bk.py.data();
  const float* ehalf = bk.half.data();
  const int* first = bk.first.data();
  int nearest = hint, got = -1;
  auto measure = [&](int e) {
    if (cell[e] == self) return;
    if constexpr (kLiveOnly)
      if (iwet[cell[e]] != 0) return;
    const float ddx = px - epx[e];
    const float ddy = py - epy[e];
    const float d = std::sqrt(ddx * ddx + ddy * ddy) - ehalf[e];
    if (d < best) best = d, nearest = got = e;
  };
  auto visit = [&](int a, int b) {
    const std::size_t k = static_cast<std::size_t>(a) + static_cast<std::size_t>(nx) * b;
    const int end = first[k + 1];
    for (int e = first[k]; e < end; ++e) measure(e);
  };
  if (nearest >= 0) measure(nearest);
  // No edge in a bucket at distance sqrt(ex^2 + ey^2) can be nearer than best.
  auto far = [&](double ex, double ey) {
    const double r = static_cast<double>(best) + reach;
    return ex * ex + ey * ey > r * r;
  };
  // One row: from the point's column (or the nearest column holding points)
  // leftwards, then rightwards, over the columns that hold points.
  auto row = [&](int b) {
    const double ey = band(py, y0, b);
    if (far(0.0, ey)) return false;
    const int lo = bk.rowlo[static_cast<std::size_t>(b)], hi = bk.rowhi[static_cast<std::size_t>(b)];
    if (lo > hi) return true;
    const int c = std::clamp(ci, lo, hi);
    for (int a = c; a >= lo && !far(band(px, x0, a), ey); --a) visit(a, b);
    for (int a = c + 1; a <= hi && !far(band(px, x0, a), ey); ++a) visit(a, b);
    return true;
  };
  // Rows a..b whose points lie in columns lo..hi: none can be near.
  auto rows_far = [&](int a, int b, int lo, int hi) {
    if (lo > hi) return true;
    const double ylo = y0 + a * bs, yhi = y0 + (b + 1) * bs;
    const double xlo = x0 + lo * bs, xhi = x0 + (hi + 1) * bs;
    const double ex = px < xlo ? xlo - px : px > xhi ? px - xhi : 0.0;
    const double ey = py < ylo ? ylo - py : py > yhi ? py - yhi : 0.0;
    return far(ex, ey);
  };
  row(cj);
  bool down = true, up = true;
  for (int r = 1; down || up; ++r) {
    if (down) {
      const int b = cj - r;
      down = b >= 0 && !rows_far(0, b, bk.dnlo[static_cast<std::size_t>(b)], bk.dnhi[static_cast<std::size_t>(b)]) &&
             row(b);
    }
    if (up) {
      const int b = cj + r;
      up = b < ny && !rows_far(b, ny - 1, bk.uplo[static_cast<std::size_t>(b)], bk.uphi[static_cast<std::size_t>(b)]) &&
           row(b);
    }
  }
  hint = nearest;
  found = got >= 0 ? cell[got] : -1;
  return best;
}

}  // namespace zeb::wall
