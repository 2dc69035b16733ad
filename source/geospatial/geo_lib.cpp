/*
 * Decides whether a point lies in a triangle, quadrilateral or polygon, measures areas, orders
 * vertices and intersects lines, all in single precision. The areas come from one shoelace sum, on
 * which three of the tests rest: the triangles a point forms with the sides of a convex shape add
 * up to its area when the point is inside and to more when it is outside. INPOLY counts crossed
 * sides instead, after putting a copy of the vertices in the order that POLY_SORT applies to the
 * caller's own arrays. Nothing is kept between calls.
 */
#include "geospatial/geo_lib.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace zeb {

namespace {

// Half the absolute shoelace sum of n vertices, on coordinates shifted by the
// smallest x and y of the vertices.
float shifted_area(int n, const float* x, const float* y) {
  if (n < 1) return 0.0f;
  // The shift keeps the float products small: at x = y = 500000 an unshifted product is 2.5e11,
  // where neighbouring floats lie 16384 apart, and the area of a 10 m cell would be lost in the
  // rounding.
  const float xmin = *std::min_element(x, x + n), ymin = *std::min_element(y, y + n);
  float s = 0.0f;
  for (int k = 0; k < n; ++k) {
    const int j = (k + 1) % n;
    s += (x[k] - xmin) * (y[j] - ymin) - (x[j] - xmin) * (y[k] - ymin);
  }
  return 0.5f * std::fabs(s);
}

float tri_area(float x1, float y1, float x2, float y2, float x3, float y3) {
  const float x[3] = {x1, x2, x3}, y[3] = {y1, y2, y3};
  return TRIANGLE_AREA(x, y);
}

// Ascending selection sort of v with its permutation: ties keep the first
// position, a value that is not a number is never taken as the smallest.
void sort_up(std::vector<float>& v, std::vector<int>& index) {
  const int n = static_cast<int>(v.size());
  index.resize(v.size());
  for (int i = 0; i < n; ++i) index[static_cast<std::size_t>(i)] = i;
  for (int i = 0; i + 1 < n; ++i) {
    int p = i;
    float vmin = std::numeric_limits<float>::infinity();
    for (int j = i; j < n; ++j)
      if (v[static_cast<std::size_t>(j)] < vmin) {
        vmin = v[static_cast<std::size_t>(j)];
        p = j;
      }
    if (p != i) {
      std::swap(v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(p)]);
      std::swap(index[static_cast<std::size_t>(i)], index[static_cast<std::size_t>(p)]);
    }
  }
}

// The first n vertices in order of bearing atan2(x - xc, y - yc) around their mean.
void order_by_bearing(int n, float* x, float* y) {
  if (n < 1) return;
  float xc = 0.0f, yc = 0.0f;
  for (int k = 0; k < n; ++k) xc += x[k], yc += y[k];
  xc /= static_cast<float>(n);
  yc /= static_cast<float>(n);
  std::vector<float> bearing(static_cast<std::size_t>(n));
  // With x as the first argument the angle is measured from the +y axis towards +x, so ascending
  // order runs clockwise. The corners (0,0), (1,0), (1,1), (0,1) have bearings -135, 135, 45 and
  // -45 degrees and come out as (0,0), (0,1), (1,1), (1,0).
  for (int k = 0; k < n; ++k) bearing[static_cast<std::size_t>(k)] = std::atan2(x[k] - xc, y[k] - yc);
  std::vector<int> index;
  sort_up(bearing, index);
  const std::vector<float> x0(x, x + n), y0(y, y + n);
  for (int k = 0; k < n; ++k) {
    x[k] = x0[static_cast<std::size_t>(index[static_cast<std::size_t>(k)])];
    y[k] = y0[static_cast<std::size_t>(index[static_cast<std::size_t>(k)])];
  }
}

}  // namespace

float TRIANGLE_AREA(const float* x, const float* y) { return shifted_area(3, x, y); }
float QUAD_AREA(const float* x, const float* y) { return shifted_area(4, x, y); }
float POLY_AREA(int n, const float* x, const float* y) { return n < 1 ? 0.0f : shifted_area(n, x, y); }

bool INTRIANGLE(float xp, float yp, const float* x, const float* y, const float* area) {
  const float a = area ? *area : TRIANGLE_AREA(x, y);
  if (a <= 1e-15f) return false;
  const float a1 = tri_area(xp, yp, x[1], y[1], x[2], y[2]);
  const float a2 = tri_area(xp, yp, x[0], y[0], x[2], y[2]);
  const float a3 = tri_area(xp, yp, x[0], y[0], x[1], y[1]);
  // In the triangle (0,0), (1,0), (0,1) of area 0.5 the point (1,1) forms three triangles of 0.5
  // each; the excess of 1.0 is twice the area, so the point is outside.
  return std::fabs(a1 + a2 + a3 - a) / a <= 1e-4f;
}

bool INQUAD(float xp, float yp, const float* x, const float* y, const float* area) {
  float s = 0.0f;
  for (int k = 0; k < 4; ++k) {
    const int j = (k + 1) % 4;
    s += tri_area(xp, yp, x[k], y[k], x[j], y[j]);
  }
  const float b = area ? *area : QUAD_AREA(x, y);
  // The strict comparison makes a quadrilateral of zero area contain nothing.
  return std::fabs(s - b) < 0.001f * b;
}

bool INPOLYOLD(float xp, float yp, int n, const float* x, const float* y, const float* area) {
  const float a = area ? *area : POLY_AREA(n, x, y);
  if (!(a > 0.0f)) return false;  // a degenerate polygon contains nothing
  float s = 0.0f;
  for (int k = 0; k < n; ++k) {
    const int j = (k + 1) % n;
    s += tri_area(xp, yp, x[k], y[k], x[j], y[j]);
    // No term is negative, so once the sum is 0.5 % too large the later sides cannot bring it
    // back.
    if ((s - a) / a > 0.005f) return false;
  }
  return std::fabs((s - a) / a) < 0.001f;
}

bool INPOLY(float xp, float yp, int nmax, int n, const float* x, const float* y) {
  n = std::min(n, nmax);
  if (n < 1) return false;
  std::vector<float> xs(x, x + nmax), ys(y, y + nmax);  // the arguments stay unchanged
  order_by_bearing(n, xs.data(), ys.data());
  bool inside = false;
  for (int k = 0; k < n; ++k) {
    const int j = (k + 1) % n;
    const float xk = xs[static_cast<std::size_t>(k)], yk = ys[static_cast<std::size_t>(k)];
    const float xj = xs[static_cast<std::size_t>(j)], yj = ys[static_cast<std::size_t>(j)];
    // Each side is half-open in y, so a side includes its lower end but not its upper one. A level
    // side matches neither case, which keeps yj - yk from being zero in the division below.
    if ((yp >= yk && yj > yp) || (yp >= yj && yk > yp)) {
      const float xint = (yp - yk) * (xj - xk) / (yj - yk) + xk;
      if (xint > xp) inside = !inside;
    }
  }
  return inside;
}

void POLY_SORT(int n, float* x, float* y) { order_by_bearing(n, x, y); }

void LINE_LINE_INTERCEPT(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float& xi,
                         float& yi, int& flag) {
  // For (0,0)-(2,2) and (0,2)-(2,0) den is -8, l is 0 and mm is -4, which gives the point (1,1)
  // and flag 0.
  const float den = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4);
  if (std::fabs(den) < 1e-10f) {
    xi = yi = 0.0f;
    flag = -1;
    return;
  }
  const float l = x1 * y2 - y1 * x2, mm = x3 * y4 - y3 * x4;
  xi = ((x3 - x4) * l - (x1 - x2) * mm) / den;
  yi = ((y3 - y4) * l - (y1 - y2) * mm) / den;
  auto strictly_between = [](float v, float a, float b) { return std::min(a, b) < v && v < std::max(a, b); };
  const bool inside = strictly_between(xi, x1, x2) && strictly_between(yi, y1, y2) && strictly_between(xi, x3, x4) &&
                      strictly_between(yi, y3, y4);
  flag = inside ? 0 : 1;
}

}  // namespace zeb
