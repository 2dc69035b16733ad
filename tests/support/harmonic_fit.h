// The least-squares fit of a mean and one harmonic,
//   y(t) = c0 + c1 cos(w t) + c2 sin(w t) = c0 + A cos(w t - phi),
// for the whole-run tests whose answer is a tide's amplitude A and phase phi.
// Samples need not be evenly spaced nor cover whole periods.
#pragma once

#include <array>
#include <cmath>
#include <numbers>

namespace zeb::test {

class HarmonicFit {
 public:
  // w: angular speed [rad per unit of t].
  explicit HarmonicFit(double w) : w_(w) {}

  void add(double t, double y) {
    const double f[3] = {1.0, std::cos(w_ * t), std::sin(w_ * t)};
    for (int r = 0; r < 3; ++r) {
      for (int q = 0; q < 3; ++q) a_[r][q] += f[r] * f[q];
      a_[r][3] += f[r] * y;
    }
    ++n_;
  }

  int samples() const { return n_; }

  // c0, c1, c2: Gauss-Jordan elimination on the 3 x 3 normal equations.
  std::array<double, 3> coefficients() const {
    double a[3][4];
    for (int r = 0; r < 3; ++r)
      for (int q = 0; q < 4; ++q) a[r][q] = a_[r][q];
    for (int r = 0; r < 3; ++r)
      for (int q = 0; q < 3; ++q) {
        if (q == r) continue;
        const double g = a[q][r] / a[r][r];
        for (int j = 0; j < 4; ++j) a[q][j] -= g * a[r][j];
      }
    return {a[0][3] / a[0][0], a[1][3] / a[1][1], a[2][3] / a[2][2]};
  }

  double mean() const { return coefficients()[0]; }
  double amplitude() const {
    const auto c = coefficients();
    return std::hypot(c[1], c[2]);
  }
  // phi [deg]: the lag of the harmonic's crest behind t = 0.
  double phase_deg() const {
    const auto c = coefficients();
    return std::atan2(c[2], c[1]) * 180.0 / std::numbers::pi;
  }

 private:
  double w_;
  double a_[3][4] = {};
  int n_ = 0;
};

}  // namespace zeb::test
