// Double-precision tanh-sinh quadrature on (0, 1): its nodes crowd towards
// both ends doubly exponentially, so integrands with logarithmic end-point
// singularities (the log layers of the profiles) integrate to round-off.
#pragma once

#include <cmath>
#include <vector>

namespace zeb::test {

struct Quadrature {
  std::vector<double> x, w;  // increasing nodes inside (0, 1) and their weights
};

// Nodes at t = k step, |t| <= 3: the outermost nodes lie about 2e-14 from
// the ends, where no node rounds to 0 or 1.
inline Quadrature tanh_sinh(double step = 1.0 / 32.0) {
  Quadrature q;
  const double half_pi = 1.5707963267948966;
  const int n = static_cast<int>(3.0 / step);
  for (int k = -n; k <= n; ++k) {
    const double t = k * step;
    const double u = half_pi * std::sinh(t);
    const double c = std::cosh(u);
    q.x.push_back(1.0 / (1.0 + std::exp(-2.0 * u)));
    q.w.push_back(step * 0.5 * half_pi * std::cosh(t) / (c * c));
  }
  return q;
}

// Sum of f(x_k) w_k.
template <class F>
double integrate(const Quadrature& q, F f) {
  double s = 0.0;
  for (std::size_t k = 0; k < q.x.size(); ++k) s += q.w[k] * f(k);
  return s;
}

}  // namespace zeb::test
