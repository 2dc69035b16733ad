// Linear waves, for the references of the wave tests: the wave number of
// angular frequency om at depth h (the dispersion relation om^2 = g k tanh kh
// by fixed-point iteration), and the ratio n of group to phase speed.
#pragma once

#include <cmath>

namespace zeb::test {

inline double linear_wave_number(double om, double h, double g = 9.806) {
  double k = om * om / g;
  for (int it = 0; it < 200; ++it) k = om * om / (g * std::tanh(k * h));
  return k;
}

inline double linear_n_ratio(double om, double h, double g = 9.806) {
  const double kh = linear_wave_number(om, h, g) * h;
  return 0.5 * (1.0 + 2.0 * kh / std::sinh(2.0 * kh));
}

}  // namespace zeb::test
