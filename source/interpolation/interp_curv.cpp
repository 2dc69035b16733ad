// Curvilinear node grids to points: the quad that holds each point, its four
// area-ratio weights, and the appliers that skip unusable node values.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/model.h"
#include "core/omp_grain.h"
#include "interpolation/interp_lib.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

// The absolute value makes the area independent of corner order, so the containment test works for
// either winding of the grid. Arguments are double because projected coordinates are large: with x
// near 500000 m and y differences near 100 m each product is about 5e7, where a float resolves
// steps of 4.
double tri_area(double x1, double y1, double x2, double y2, double x3, double y3) {
  return 0.5 * std::fabs(x1 * (y2 - y3) + x2 * (y3 - y1) + x3 * (y1 - y2));
}

// The grid, its quad areas and the containment test.
struct CurvGrid {
  // The node arrays are held by reference and must outlive this object; the areas are computed
  // once here, so later changes to the nodes would leave them stale.
  int ni, nj;
  const Array<float, 2>& xg;
  const Array<float, 2>& yg;
  std::vector<double> area;  // (ni-1) x (nj-1), i fastest
  bool tel;                  // the |sum - A| < 0.001 A test

  CurvGrid(int ni_, int nj_, const Array<float, 2>& x, const Array<float, 2>& y, bool tel_)
      : ni(ni_), nj(nj_), xg(x), yg(y), tel(tel_) {
    // Each quad is split along the diagonal from (i, j) to (i+1, j+1), and the two triangle areas
    // are added.
    area.resize(static_cast<std::size_t>(ni - 1) * (nj - 1));
    for (int j = 1; j < nj; ++j)
      for (int i = 1; i < ni; ++i)
        area[idx(i, j)] = tri_area(xg(i, j), yg(i, j), xg(i + 1, j), yg(i + 1, j), xg(i + 1, j + 1), yg(i + 1, j + 1)) +
                          tri_area(xg(i, j), yg(i, j), xg(i + 1, j + 1), yg(i + 1, j + 1), xg(i, j + 1), yg(i, j + 1));
  }
  // Zero-based position of the one-based quad (i, j): with ni = 4 there are 3 quads per row, so
  // quad (2, 3) sits at 2 * 3 + 1 = 7.
  std::size_t idx(int i, int j) const { return static_cast<std::size_t>(j - 1) * (ni - 1) + (i - 1); }

  // Whether quad (i, j) holds (px, py); the weights when it does.
  bool test(int i, int j, double px, double py, float* w) const {
    // Unit square, point (0.25, 0.5): s = n = 0.25, wq = 0.125 and e = 0.375 add up to 1, so the
    // point is inside. Then eta = 0.5 and xi = 0.25, giving the weights 0.375, 0.125, 0.375,
    // 0.125.
    const double x1 = xg(i, j), y1 = yg(i, j), x2 = xg(i + 1, j), y2 = yg(i + 1, j);
    const double x3 = xg(i + 1, j + 1), y3 = yg(i + 1, j + 1), x4 = xg(i, j + 1), y4 = yg(i, j + 1);
    const double s = tri_area(px, py, x1, y1, x2, y2);
    const double e = tri_area(px, py, x2, y2, x3, y3);
    const double n = tri_area(px, py, x3, y3, x4, y4);
    const double wq = tri_area(px, py, x4, y4, x1, y1);
    const double a = area[idx(i, j)];
    const double sum = s + e + n + wq;
    // The tolerance is relative to the quad's area, so a point slightly outside still passes: on a
    // unit square, 0.0005 beyond one edge gives a sum of 1.0005. A quad of zero area holds no
    // point in either form, because both comparisons are strict.
    const bool in = tel ? std::fabs(sum - a) < 0.001 * a : sum < 1.001 * a;
    if (!in) return false;
    const double eta = s + n > 0.0 ? s / (s + n) : 0.0;
    const double xi = wq + e > 0.0 ? wq / (wq + e) : 0.0;
    w[0] = static_cast<float>((1.0 - xi) * (1.0 - eta));
    w[1] = static_cast<float>(xi * (1.0 - eta));
    w[2] = static_cast<float>((1.0 - xi) * eta);
    w[3] = static_cast<float>(xi * eta);
    return true;
  }
};

// Inclusive ranges of quad indices, which end at ni - 1 and nj - 1, one less than the node counts.
struct Window {
  int imin, imax, jmin, jmax;
  bool whole(int ni, int nj) const { return imin == 1 && imax == ni - 1 && jmin == 1 && jmax == nj - 1; }
};

// Searches the quads of w that are not in the inner window (all of w when
// inner is null), i outermost, j inside.
bool search(const CurvGrid& g, const Window& w, const Window* inner, double px, double py, int& hi, int& hj,
            float* wt) {
  for (int i = w.imin; i <= w.imax; ++i)
    for (int j = w.jmin; j <= w.jmax; ++j) {
      // Quads of the inner window have already failed for this point; widening from 3 x 3 to 5 x 5
      // leaves 16 to test.
      if (inner && i >= inner->imin && i <= inner->imax && j >= inner->jmin && j <= inner->jmax) continue;
      // A point on a shared edge passes in both quads, so the scan order decides which one is
      // recorded. The outputs are written only on a hit.
      if (g.test(i, j, px, py, wt)) {
        hi = i;
        hj = j;
        return true;
      }
    }
  return false;
}

// Grows the window by one ring, clipped at the grid's edge. Repeated calls therefore end at the
// whole grid, which is what stops the widening loop in INTERP_COEF_CURV2TEL.
Window widen(const Window& w, int ni, int nj) {
  return {std::max(w.imin - 1, 1), std::min(w.imax + 1, ni - 1), std::max(w.jmin - 1, 1), std::min(w.jmax + 1, nj - 1)};
}

// A uniform bucket index of the quads' bounding boxes: the whole-grid search
// visits only the quads whose box covers the point's bucket, in i-outer,
// j-inner order.
struct QuadBuckets {
  double x0 = 0, y0 = 0, hx = 1, hy = 1;
  int nbx = 1, nby = 1;
  // The quads of bucket b are quads[start[b]] up to but not including quads[start[b + 1]]; the
  // extra last entry closes the final bucket.
  std::vector<int> start;                 // nbx*nby + 1
  std::vector<std::pair<int, int>> quads;  // (i, j)

  explicit QuadBuckets(const CurvGrid& g) {
    double xmin = 1e300, xmax = -1e300, ymin = 1e300, ymax = -1e300;
    for (int j = 1; j <= g.nj; ++j)
      for (int i = 1; i <= g.ni; ++i) {
        xmin = std::min(xmin, double(g.xg(i, j)));
        xmax = std::max(xmax, double(g.xg(i, j)));
        ymin = std::min(ymin, double(g.yg(i, j)));
        ymax = std::max(ymax, double(g.yg(i, j)));
      }
    const long nq = static_cast<long>(g.ni - 1) * (g.nj - 1);
    // About one bucket per quad: 200 x 50 quads give 100 x 100 buckets.
    const int nb = std::max(1, static_cast<int>(std::sqrt(double(nq))));
    nbx = nby = nb;
    // The lower bound keeps the bucket sizes above zero when all nodes share one x or one y, since
    // they are divisors later.
    const double wx = std::max(xmax - xmin, 1e-30), wy = std::max(ymax - ymin, 1e-30);
    // A small margin so that points on the outer edges fall inside.
    x0 = xmin - 1e-6 * wx;
    y0 = ymin - 1e-6 * wy;
    hx = wx * (1.0 + 2e-6) / nbx;
    hy = wy * (1.0 + 2e-6) / nby;
    std::vector<int> count(static_cast<std::size_t>(nbx) * nby + 1, 0);
    // Calls f for each bucket that a quad's bounding box touches. It runs twice, first to count
    // and then to fill, and both passes must visit the same pairs or the offsets would not match.
    auto each = [&](auto f) {
      for (int i = 1; i < g.ni; ++i)
        for (int j = 1; j < g.nj; ++j) {
          double qx0 = 1e300, qx1 = -1e300, qy0 = 1e300, qy1 = -1e300;
          for (int di = 0; di <= 1; ++di)
            for (int dj = 0; dj <= 1; ++dj) {
              qx0 = std::min(qx0, double(g.xg(i + di, j + dj)));
              qx1 = std::max(qx1, double(g.xg(i + di, j + dj)));
              qy0 = std::min(qy0, double(g.yg(i + di, j + dj)));
              qy1 = std::max(qy1, double(g.yg(i + di, j + dj)));
            }
          const double tx = 1e-6 * (qx1 - qx0) + 1e-12 * wx, ty = 1e-6 * (qy1 - qy0) + 1e-12 * wy;
          const int bx0 = bucket(qx0 - tx, x0, hx, nbx), bx1 = bucket(qx1 + tx, x0, hx, nbx);
          const int by0 = bucket(qy0 - ty, y0, hy, nby), by1 = bucket(qy1 + ty, y0, hy, nby);
          for (int by = by0; by <= by1; ++by)
            for (int bx = bx0; bx <= bx1; ++bx) f(by * nbx + bx, i, j);
        }
    };
    // Counting one slot ahead lets the running sum produce start offsets directly: bucket counts
    // 2, 0, 3 are stored as 0, 2, 0, 3 and become 0, 2, 2, 5.
    each([&](int b, int, int) { ++count[b + 1]; });
    for (std::size_t k = 1; k < count.size(); ++k) count[k] += count[k - 1];
    start = count;
    quads.resize(static_cast<std::size_t>(count.back()));
    // A separate write cursor per bucket, so that start keeps its offsets while the lists are
    // filled.
    std::vector<int> fill(start.begin(), start.end() - 1);
    each([&](int b, int i, int j) { quads[static_cast<std::size_t>(fill[b]++)] = {i, j}; });
  }
  // A position that is not a number (a grid beyond the range of a real)
  // falls in the first bucket rather than through an integer conversion.
  static int bucket(double v, double o, double h, int n) {
    const double f = std::floor((v - o) / h);
    if (!(f > 0.0)) return 0;
    // The upper limit is compared while the value is still a double, so a huge position goes to
    // the last bucket without an overflowing conversion.
    return f >= n - 1 ? n - 1 : static_cast<int>(f);
  }
  bool find(const CurvGrid& g, double px, double py, int& hi, int& hj, float* wt) const {
    const double fx = (px - x0) / hx, fy = (py - y0) / hy;
    // Written as a negated condition so that a NaN coordinate is rejected too; past this line both
    // casts give a valid bucket.
    if (!(fx >= 0.0 && fy >= 0.0 && fx < nbx && fy < nby)) return false;
    const int b = static_cast<int>(fy) * nbx + static_cast<int>(fx);
    for (int k = start[b]; k < start[b + 1]; ++k) {
      const auto [i, j] = quads[static_cast<std::size_t>(k)];
      if (g.test(i, j, px, py, wt)) {
        hi = i;
        hj = j;
        return true;
      }
    }
    return false;
  }
};

std::string free_real(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.7g", v);
  return buf;
}

// Moves the zero-based weights into rows 1 to 4 of column p, in the node order that the appliers
// read.
void store(Array<int, 2>& cells, Array<float, 2>& weights, int p, int i, int j, const float* w) {
  cells(1, p) = i;
  cells(2, p) = j;
  for (int k = 0; k < 4; ++k) weights(k + 1, p) = w[k];
}

}  // namespace

void INTERP_COEF_CURV2PTS(Model& m, int ni, int nj, const Array<float, 2>& xg, const Array<float, 2>& yg, int /*nD*/,
                          int n, const Array<float>& xp, const Array<float>& yp, Array<int, 2>& cells,
                          Array<float, 2>& weights) {
  // Fewer than two nodes in a direction form no quad; cells and weights are then left as the
  // caller passed them.
  if (ni < 2 || nj < 2) return;
  const CurvGrid g(ni, nj, xg, yg, false);
  const QuadBuckets buckets(g);
  // The last hit seeds the next search, so points listed in spatial order are mostly found without
  // the bucket index.
  bool have_prev = false;
  int pi = 1, pj = 1;
  for (int p = 1; p <= n; ++p) {
    const double px = xp(p), py = yp(p);
    float w[4] = {0, 0, 0, 0};
    int hi = 0, hj = 0;
    bool hit = false;
    if (have_prev) {
      // The previous quad and its neighbours, then one ring more.
      const Window w1{std::max(pi - 1, 1), std::min(pi + 1, ni - 1), std::max(pj - 1, 1), std::min(pj + 1, nj - 1)};
      hit = search(g, w1, nullptr, px, py, hi, hj, w);
      if (!hit && !w1.whole(ni, nj)) {
        const Window w2 = widen(w1, ni, nj);
        hit = search(g, w2, &w1, px, py, hi, hj, w);
      }
    }
    if (!hit) hit = buckets.find(g, px, py, hi, hj, w);
    if (hit) {
      store(cells, weights, p, hi, hj, w);
      pi = hi;
      pj = hj;
      have_prev = true;
      continue;
    }
    DIAG_PRINT_WARNING(m, "No wind grid cell found for: ",
                       "  Cell=" + std::to_string(p) + ", x=" + free_real(px) + "m, y=" + free_real(py) + "m",
                       "  Using nearest neighbor");
    // This scan visits every quad's first corner for each missed point, so many points off the
    // grid are costly. If no distance compares below the limit, as with NaN coordinates, (0, 0) is
    // stored and the appliers return fill.
    double best = 1e20;
    int bi = 0, bj = 0;
    for (int i = 1; i < ni; ++i)
      for (int j = 1; j < nj; ++j) {
        const double dx = px - xg(i, j), dy = py - yg(i, j);
        const double d = std::sqrt(dx * dx + dy * dy + 1e-20);
        if (d < best) {
          best = d;
          bi = i;
          bj = j;
        }
      }
    const float one[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    store(cells, weights, p, bi, bj, one);
    have_prev = false;  // the next point starts from the whole grid
  }
}

void INTERP_COEF_CURV2TEL(Model& m, int ni, int nj, const Array<float, 2>& xg, const Array<float, 2>& yg, int /*nD*/,
                          float xorigin, float yorigin, float azimuth, const Array<float>& x, const Array<float>& y,
                          int n, const Array<int>& ids, Array<int, 2>& cells, Array<float, 2>& weights) {
  if (ni < 2 || nj < 2) return;
  const CurvGrid g(ni, nj, xg, yg, true);
  const double a = azimuth * 0.017453292;
  const double ca = std::cos(a), sa = std::sin(a);
  // The window starts as the whole grid and carries over between cells. After a hit it shrinks to
  // that quad and its neighbours; after a miss it stays whole, so the next cell is searched
  // everywhere without widening messages.
  Window win{1, ni - 1, 1, nj - 1};
  for (int p = 1; p <= n; ++p) {
    const int id = ids(p);
    // Rotation, then shift: with azimuth 90 and origin (1000, 2000), the local point (10, 0) lands
    // at (1000, 2010).
    const double px = xorigin + x(id) * ca - y(id) * sa;
    const double py = yorigin + x(id) * sa + y(id) * ca;
    float w[4] = {0, 0, 0, 0};
    int hi = 0, hj = 0;
    bool hit = search(g, win, nullptr, px, py, hi, hj, w);
    while (!hit && !win.whole(ni, nj)) {
      const Window inner = win;
      win = widen(win, ni, nj);
      DIAG_PRINT_MESSAGE(m, "  Expanding search: " + std::to_string(win.imin) + " " + std::to_string(win.imax) + " " +
                                std::to_string(win.jmin) + " " + std::to_string(win.jmax));
      hit = search(g, win, &inner, px, py, hi, hj, w);
    }
    if (hit) {
      // The record goes under list position p, not cell number id, so output from the appliers
      // follows the list order as well.
      store(cells, weights, p, hi, hj, w);
      win = {std::max(hi - 1, 1), std::min(hi + 1, ni - 1), std::max(hj - 1, 1), std::min(hj + 1, nj - 1)};
    } else {
      DIAG_PRINT_MESSAGE(m, "  No wind grid cell found for ZEB cell i,x,y = " + std::to_string(p) + " " +
                                free_real(px) + " " + free_real(py));
    }
  }
}

namespace {

// The limits are strict, and a NaN value fails the comparisons, so it counts as unusable.
inline bool usable(float v, float undef, float lo, float hi) {
  return std::fabs(v - undef) > 0.001f && v > lo && v < hi;
}

}  // namespace

// Each iteration writes only its own phi(p), so the parallel loop needs no locking as long as phi
// does not share storage with the inputs.
void INTERP_SCAL_CURV2TEL(int /*ni*/, int /*nj*/, int /*nD*/, int n, const Array<int, 2>& cells,
                          const Array<float, 2>& weights, float undef, float lo, float hi, float fill,
                          const Array<float, 2>& phig, Array<float>& phi) {
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int p = 1; p <= n; ++p) {
    const int i = cells(1, p), j = cells(2, p);
    if (i * j == 0) {
      phi(p) = fill;
      continue;
    }
    // This offset order must match the weights set in CurvGrid::test: the fourth node is the
    // diagonal one, unlike the corner order around the quad.
    const int ii[4] = {i, i + 1, i, i + 1};
    const int jj[4] = {j, j, j + 1, j + 1};
    float s = 0.0f, v = 0.0f;
    for (int k = 0; k < 4; ++k) {
      const float w = weights(k + 1, p);
      // A node without weight is not read at all, so a nearest-node record with weights 1, 0, 0, 0
      // depends on its one node alone.
      if (w == 0.0f) continue;
      const float g = phig(ii[k], jj[k]);
      if (!usable(g, undef, lo, hi)) continue;
      s += w;
      v += w * g;
    }
    // Dividing by the usable weight keeps the mean unbiased: with weights 0.375, 0.125, 0.375,
    // 0.125, values 7, 14, 21 at nodes 1, 3, 4 and node 2 unusable, v = 10.5, s = 0.875 and the
    // result is 12.
    phi(p) = s > 1e-6f ? v / s : fill;
  }
}

void INTERP_VEC_CURV2TEL(int /*ni*/, int /*nj*/, int /*nD*/, int n, const Array<int, 2>& cells,
                         const Array<float, 2>& weights, float undef, float lo, float hi, float fill,
                         const Array<float, 2>& phixg, Array<float>& phix, const Array<float, 2>& phiyg,
                         Array<float>& phiy) {
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int p = 1; p <= n; ++p) {
    const int i = cells(1, p), j = cells(2, p);
    if (i * j == 0) {
      phix(p) = phiy(p) = fill;
      continue;
    }
    const int ii[4] = {i, i + 1, i, i + 1};
    const int jj[4] = {j, j, j + 1, j + 1};
    float s = 0.0f, vx = 0.0f, vy = 0.0f;
    for (int k = 0; k < 4; ++k) {
      const float w = weights(k + 1, p);
      if (w == 0.0f) continue;
      const float gx = phixg(ii[k], jj[k]), gy = phiyg(ii[k], jj[k]);
      // A node is dropped for both components if either is unusable, so the two means use the same
      // nodes and one weight sum.
      if (!usable(gx, undef, lo, hi) || !usable(gy, undef, lo, hi)) continue;
      s += w;
      vx += w * gx;
      vy += w * gy;
    }
    if (s > 1e-6f) {
      phix(p) = vx / s;
      phiy(p) = vy / s;
    } else {
      phix(p) = phiy(p) = fill;
    }
  }
}

void INTERP_CURV2PTS(int ni, int nj, int n, const Array<int, 2>& cells, const Array<float, 2>& weights, float undef,
                     float lo, float hi, float fill, const Array<float, 2>& phig1, Array<float>& phi1,
                     const Array<float, 2>* phig2, Array<float>* phi2) {
  // Both pointers are needed for the vector rule; with just one of them given, the scalar rule
  // runs and phi2 is not written.
  if (phig2 && phi2)
    INTERP_VEC_CURV2TEL(ni, nj, n, n, cells, weights, undef, lo, hi, fill, phig1, phi1, *phig2, *phi2);
  else
    INTERP_SCAL_CURV2TEL(ni, nj, n, n, cells, weights, undef, lo, hi, fill, phig1, phi1);
}

}  // namespace zeb
