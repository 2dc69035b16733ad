// One-dimensional interpolation and Lagrange weights (interp_1d.h).
//
// Arithmetic is single precision, as the series are stored.
#include "interpolation/interp_1d.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/fortran_format.h"
#include "core/model.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

// Window start of degree p holding xi, for an xi inside the table
// (x(1) <= xi <= x(n)): forward from the previous start, then backward from
// it, then by bisection.  `who` names the routine in the warnings.
int plagr_locate(Model& m, int n, const Array<float>& x, float xi, int p, int i0, const char* who) {
  auto holds = [&](int j) { return j >= 1 && j <= n - p && x(j) <= xi && xi <= x(j + p); };
  const std::string problem = std::string("Problem calculating starting location in ") + who;

  if (i0 >= 1) {
    int j = i0;
    while (j <= n - p && x(j + p) < xi) ++j;
    if (holds(j)) return j;
    // Backward, from a start that lies in this table (one beyond its end
    // belongs to another series: it is not searched from).
    if (i0 <= n) {
      j = std::min(i0, n - p);
      while (j > 0 && xi < x(j)) --j;
      if (holds(j)) return j;
    }
    DIAG_PRINT_WARNING(m, problem, "  Using Bisection search");
  }

  int lower = 1, upper = n - p + 1;
  while (upper - lower > 1) {
    const int mid = (lower + upper) / 2;
    if (x(mid) > xi) upper = mid;
    else lower = mid;
  }
  int j = lower;
  if (n - p + 1 <= 2) j = 1;
  if (!holds(j)) DIAG_PRINT_WARNING(m, problem);
  return j;
}

// The abscissae of the window x(i0) .. x(i0+p) are all different (they
// ascend, so equal ones stand side by side).
bool window_distinct(const Array<float>& x, int p, int i0) {
  for (int k = 0; k < p; ++k)
    if (!(x(i0 + k) < x(i0 + k + 1))) return false;
  return true;
}

}  // namespace

void PLAGR_FIT(Model& m, int n, const Array<float>& x, float xi, int nw, Array<float>& w, int order, int& p,
               int& i0) {
  p = std::max(0, std::min({n - 1, nw - 1, order}));
  for (int k = 1; k <= nw; ++k) w(k) = 0.0f;

  if (x(1) > xi) {  // before the table: the first ordinate
    w(1) = 1.0f;
    i0 = 1;
    return;
  }
  if (xi > x(n)) {  // after the table: the last ordinate
    w(p + 1) = 1.0f;
    i0 = n - p;
    return;
  }

  // A window over equal abscissae (a series with a repeated time) has no
  // Lagrange polynomial: lower the degree until the window's points differ.
  for (;;) {
    i0 = plagr_locate(m, n, x, xi, p, i0, "plagr_fit");
    if (p == 0 || window_distinct(x, p, i0)) break;
    --p;
  }

  float sum = 0.0f;
  for (int k = 0; k <= p; ++k) {
    float wk = 1.0f;
    for (int j = 0; j <= p; ++j)
      if (j != k) wk *= (xi - x(i0 + j)) / (x(i0 + k) - x(i0 + j));
    w(k + 1) = wk;
    sum += wk;
  }
  for (int k = 1; k <= nw; ++k) w(k) /= sum;
}

float PLAGR_EVAL(int /*n*/, const Array<float>& y, int /*nw*/, const Array<float>& w, int p, int i0) {
  float s = 0.0f;
  for (int k = 0; k <= p; ++k) s += w(k + 1) * y(i0 + k);
  return s;
}

float INTERP1DLIN(const Array<float>& x, const Array<float>& y, float xi) {
  float t;
  if (x(2) == x(1)) t = xi >= x(1) ? 1.0f : 0.0f;
  else t = std::clamp((xi - x(1)) / (x(2) - x(1)), 0.0f, 1.0f);
  return (1.0f - t) * y(1) + t * y(2);
}

float INTERP1DQUAD(const Array<float>& x, const Array<float>& y, float xi) {
  if (x(1) >= xi) return y(1);
  if (xi >= x(3)) return y(3);
  const float d1 = (y(2) - y(1)) / (x(2) - x(1));
  return y(1) + d1 * (xi - x(1)) + ((y(3) - y(2)) / (x(3) - x(2)) - d1) / (x(3) - x(1)) * (xi - x(1)) * (xi - x(2));
}

void INTERP_LINEAR_FIT(Model& m, int n, const Array<float>& x, float xi, int& i, float& w1, float& w2) {
  if (x(1) > xi) {
    i = 1;
    w1 = 1.0f;
    w2 = 0.0f;
    return;
  }
  if (xi > x(n)) {
    i = n - 1;
    w1 = 0.0f;
    w2 = 1.0f;
    return;
  }
  i = plagr_locate(m, n, x, xi, 1, std::max(i, 1), "interp_linear_fit");
  float t;
  if (x(i + 1) == x(i)) t = 1.0f;  // xi sits on a repeated abscissa: either value is the value there
  else t = std::clamp((xi - x(i)) / (x(i + 1) - x(i)), 0.0f, 1.0f);
  w2 = t;
  w1 = 1.0f - t;
}

void INTERP_COEF_QUAD(Model& m, float xi, float yi, const Array<float>& xq, const Array<float>& yq, Array<float>& w) {
  float xmin = xq(1), xmax = xq(1), ymin = yq(1), ymax = yq(1);
  for (int k = 2; k <= 4; ++k) {
    xmin = std::min(xmin, xq(k));
    xmax = std::max(xmax, xq(k));
    ymin = std::min(ymin, yq(k));
    ymax = std::max(ymax, yq(k));
  }
  // A corner set without extent along an axis is measured unscaled along it.
  const float sx = xmax > xmin ? xmax - xmin : 1.0f;
  const float sy = ymax > ymin ? ymax - ymin : 1.0f;
  const float px = (xi - xmin) / sx, py = (yi - ymin) / sy;
  float sum = 0.0f;
  for (int k = 1; k <= 4; ++k) {
    const float dx = (xq(k) - xmin) / sx - px, dy = (yq(k) - ymin) / sy - py;
    w(k) = 1.0f / std::max(std::sqrt(dx * dx + dy * dy), 1.0e-6f);
    sum += w(k);
  }
  for (int k = 1; k <= 4; ++k) w(k) /= sum;
  const float wsum = w(1) + w(2) + w(3) + w(4);
  if (!(std::fabs(wsum - 1.0f) <= 1.0e-4f)) {
    auto four = [](const Array<float>& a) {
      return list_directed(a(1)) + list_directed(a(2)) + list_directed(a(3)) + list_directed(a(4));
    };
    DIAG_PRINT_ERROR(m, "Problem calculating quadrilateral interpolation coefficients", " w(1:4) = " + four(w),
                     " wsum = " + list_directed(wsum), " xq(1:4) = " + four(xq), " yq(1:4) = " + four(yq),
                     " xi = " + list_directed(xi), " yi = " + list_directed(yi));
  }
}

void INTERP_QUAD_MAPPING(const Array<float>& xq, const Array<float>& yq, Array<float>& a, Array<float>& b) {
  a(1) = xq(1);
  a(2) = xq(2) - xq(1);
  a(3) = xq(4) - xq(1);
  a(4) = xq(1) - xq(2) + xq(3) - xq(4);
  b(1) = yq(1);
  b(2) = yq(2) - yq(1);
  b(3) = yq(4) - yq(1);
  b(4) = yq(1) - yq(2) + yq(3) - yq(4);
}

void INTERP_QUAD_BILINEAR_COEF(const Array<float>& a, const Array<float>& b, float xi, float yi, Array<float>& w) {
  // m solves A m^2 + B m + C = 0 (l eliminated between the two map equations).
  const float A = a(4) * b(3) - a(3) * b(4);
  const float B = a(4) * b(1) - a(1) * b(4) + a(2) * b(3) - a(3) * b(2) + xi * b(4) - yi * a(4);
  const float C = a(2) * b(1) - a(1) * b(2) + xi * b(2) - yi * a(2);
  float mm;
  if (std::fabs(A) <= 1.0e-6f * std::fabs(B)) {
    mm = -C / B;  // a parallelogram: the equation is linear in m
  } else {
    // The root (sqrt(B^2 - 4AC) - B) / 2A; when it lies outside [0, 1] (a
    // quadrilateral whose corners run clockwise) the other root is the
    // point's m.
    const float s = std::sqrt(B * B - 4.0f * A * C);
    mm = (s - B) / (2.0f * A);
    if (!(mm >= 0.0f && mm <= 1.0f)) mm = (-s - B) / (2.0f * A);
  }
  // l from whichever map equation depends on it more strongly.
  const float denx = a(2) + a(4) * mm, deny = b(2) + b(4) * mm;
  const float l = std::fabs(denx) >= std::fabs(deny) ? (xi - a(1) - a(3) * mm) / denx
                                                     : (yi - b(1) - b(3) * mm) / deny;
  if (l >= 0.0f && l <= 1.0f && mm >= 0.0f && mm <= 1.0f) {
    w(1) = (1.0f - l) * (1.0f - mm);
    w(2) = l * (1.0f - mm);
    w(3) = l * mm;
    w(4) = (1.0f - l) * mm;
  } else {
    w(1) = w(2) = w(3) = w(4) = 0.0f;
  }
}

float XTRAPFUNC(float d, float dmax) {
  return 0.5f * std::cos(3.14159265f * std::min(d, dmax) / dmax) + 0.5f;
}

}  // namespace zeb
