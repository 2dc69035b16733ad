/*
 * Smooths, averages, rotates and analyses plain float series, with no state kept between calls.
 * The smoothers overwrite the caller's array, but collect each pass in a scratch vector so that
 * sums read only values from before that pass. Amplitude and direction pairs go through their
 * cosine and sine components, because angles cannot be averaged across the wrap.
 */
#include "utilities/smoothing.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include "core/omp_grain.h"

namespace zeb {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDegToRad = 0.017453292f;

// One pass of the centred moving average with half-width half.
void moving_average_pass(int half, int n, float* x, std::vector<float>& y) {
  for (int i = 1; i <= n; ++i) {
    // The window shrinks evenly near the ends and stays centred: with n = 5 and half = 2, point 2
    // averages points 1 to 3 and point 1 keeps its value.
    const int k = std::min({half, i - 1, n - i});
    float s = 0.0f;
    for (int j = i - k; j <= i + k; ++j) s += x[j - 1];
    y[static_cast<std::size_t>(i - 1)] = s / static_cast<float>(2 * k + 1);
  }
  std::copy(y.begin(), y.begin() + n, x);
}

void moving_average(int niter, int nwin, int n, float* x) {
  if (n < 1) return;
  // A window of 5 gives 2 points each side; zero or negative windows give 0, which leaves the
  // series unchanged.
  const int half = std::max(0, (nwin - 1) / 2);
  std::vector<float> y(static_cast<std::size_t>(n));
  for (int it = 0; it < niter; ++it) moving_average_pass(half, n, x, y);
}

}  // namespace

// Only NaN differs from itself, so this relies on IEEE comparisons and breaks under compiler
// options that assume no NaN.
bool ISNANKIND(float x) { return x != x; }
bool ISNANSINGLE(float x) { return x != x; }
bool ISNANDOUBLE(double x) { return x != x; }

void MOVING_AVERAGE(int niter, int& nwin, int n, float* x) {
  // An even window is raised in the caller's variable too: 4 comes back as 5.
  if (nwin % 2 == 0) ++nwin;
  moving_average(niter, nwin, n, x);
}

void SMOOTHAMPDIR(int niter, int& nwin, int n, float* amp, float* dir) {
  std::vector<float> c(static_cast<std::size_t>(std::max(n, 0))), s(c.size());
  for (int i = 0; i < n; ++i) {
    c[static_cast<std::size_t>(i)] = amp[i] * std::cos(dir[i]);
    s[static_cast<std::size_t>(i)] = amp[i] * std::sin(dir[i]);
  }
  if (nwin % 2 == 0) ++nwin;
  moving_average(niter, nwin, n, c.data());
  moving_average(niter, nwin, n, s.data());
  for (int i = 0; i < n; ++i) {
    const float ci = c[static_cast<std::size_t>(i)], si = s[static_cast<std::size_t>(i)];
    amp[i] = std::sqrt(ci * ci + si * si);
    // Directions are in radians and return within -pi to pi, whatever range they came in.
    dir[i] = std::atan2(si, ci);
  }
}

// Needs n of at least 1, since the sums are divided by it.
void AVGAMPDIR(int n, const float* amp, const float* dir, float& ampmean, float& dirmean) {
  float c = 0.0f, s = 0.0f;
  for (int i = 0; i < n; ++i) {
    c += amp[i] * std::cos(dir[i]);
    s += amp[i] * std::sin(dir[i]);
  }
  c /= static_cast<float>(n);
  s /= static_cast<float>(n);
  ampmean = std::sqrt(c * c + s * s);
  dirmean = std::atan2(s, c);
  const float twopi = kPi + kPi;
  // Moves the atan2 result to 0 to 2 pi: -pi/2 becomes 3 pi/2.
  if (dirmean < 0.0f) dirmean += twopi;
  else if (dirmean > twopi) dirmean -= twopi;
}

void ROTATE_VECTOR(int /*ndim*/, int n, float angle, float* vx, float* vy) {
  if (std::fabs(angle) < 1.0e-4f) return;
  const float a = angle * kDegToRad;
  const float c = std::cos(a), s = std::sin(a);
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 0; i < n; ++i) {
    // Both components are copied first because each result needs both. The angle is in degrees and
    // turns the axes: (1, 0) at 90 becomes (0, -1).
    const float x = vx[i], y = vy[i];
    vx[i] = c * x + s * y;
    vy[i] = c * y - s * x;
  }
}

void CONV1D(int nk, const float* w, int n, float* x) {
  if (n < 1 || nk < 1) return;
  const int nt = n + nk - 1;
  std::vector<float> y(static_cast<std::size_t>(nt));
  for (int t = 1; t <= nt; ++t) {
    float sum = 0.0f, wsum = 0.0f;
    // Weights j whose data index t - j + 1 lies in 1..n.
    for (int j = std::max(1, t - n + 1); j <= std::min(nk, t); ++j) {
      sum += w[j - 1] * x[t - j];
      wsum += w[j - 1];
    }
    // Dividing by the weights actually used keeps a constant series constant at the ends, so their
    // sum must not be zero.
    y[static_cast<std::size_t>(t - 1)] = sum / wsum;
  }
  // Cuts the n central values from the full convolution. An even kernel leans forward: nk = 4
  // covers one point before and two after.
  const int o = nk % 2 == 1 ? (nk - 1) / 2 : nk / 2;
  std::copy(y.begin() + o, y.begin() + o + n, x);
}

void SMOOTH1D(int niter, int nwin, int n, float* x) {
  if (nwin < 1) return;
  const std::vector<float> w(static_cast<std::size_t>(nwin), 1.0f / static_cast<float>(nwin));
  for (int it = 0; it < niter; ++it) CONV1D(nwin, w.data(), n, x);
}

void PCA(int /*unused*/, int n, const float* x, const float* y, float& theta1, float& theta2, float& lambda1,
         float& lambda2, float& r) {
  float mx = 0.0f, my = 0.0f;
  for (int i = 0; i < n; ++i) mx += x[i], my += y[i];
  mx /= static_cast<float>(n);
  my /= static_cast<float>(n);
  float sxx = 0.0f, syy = 0.0f, sxy = 0.0f;
  for (int i = 0; i < n; ++i) {
    sxx += (x[i] - mx) * (x[i] - mx);
    syy += (y[i] - my) * (y[i] - my);
    sxy += (x[i] - mx) * (y[i] - my);
  }
  const float dof = static_cast<float>(n - 1);
  sxx /= dof;
  syy /= dof;
  sxy /= dof;
  // Closed-form axes of the 2 by 2 covariance matrix, which needs n of at least 2. Variances 2 and
  // 2 with covariance 1 give theta1 = pi/4, h = 2, lambda1 = 3, lambda2 = 1 and r = 0.5.
  theta1 = 0.5f * std::atan2(2.0f * sxy, sxx - syy);
  theta2 = theta1 + kPi;
  const float h = std::sqrt((sxx - syy) * (sxx - syy) + 4.0f * sxy * sxy);
  lambda1 = 0.5f * (sxx + syy + h);
  lambda2 = 0.5f * (sxx + syy - h);
  r = sxy / (std::sqrt(sxx) * std::sqrt(syy));
}

}  // namespace zeb
