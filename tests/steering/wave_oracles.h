// Independent references for the wave-formula tests, in double precision.
#pragma once

#include <cmath>
#include <numbers>

namespace zeb::wavetest {

constexpr double kPi = std::numbers::pi;

// The smallest positive root of g k tanh(k h) = (om - k U)^2 (U the current
// along the waves): a geometric scan up to the first change of sign, then
// bisection.  0 when there is none below 1e3 (blocked waves).
inline double dispersion_root(double g, double om, double h, double U = 0.0) {
  const auto f = [&](double k) { return g * k * std::tanh(k * h) - (om - k * U) * (om - k * U); };
  double a = 1.0e-7, fa = f(a);
  double b = a;
  while (true) {
    b = a * 1.01;
    if (b > 1.0e3) return 0.0;
    if ((f(b) > 0.0) != (fa > 0.0)) break;
    a = b;
    fa = f(a);
  }
  for (int it = 0; it < 200; ++it) {
    const double c = 0.5 * (a + b);
    if ((f(c) > 0.0) == (fa > 0.0)) {
      a = c;
      fa = f(c);
    } else {
      b = c;
    }
  }
  return 0.5 * (a + b);
}

// Group velocity relative to the current, d sigma / dk of sigma = sqrt(g k tanh(k h)),
// by a central difference.
inline double group_speed(double g, double k, double h) {
  const auto sigma = [&](double kk) { return std::sqrt(g * kk * std::tanh(kk * h)); };
  const double dk = 1.0e-6 * k;
  return (sigma(k + dk) - sigma(k - dk)) / (2.0 * dk);
}

}  // namespace zeb::wavetest
