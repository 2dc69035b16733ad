// The steady channel flows over a bump that the explicit whole-run cases
// check against: Bernoulli's levels of subcritical flow, and transcritical
// flow with a hydraulic jump on the lee where the momentum balance puts it.
#pragma once

#include <cmath>

namespace zeb::expcase {

// The bump: bed 0.2 - 0.05 (x - 10)^2 m above the datum for 8 < x < 12 in a
// channel 25 m long.
inline double bump(double x) { return x > 8.0 && x < 12.0 ? 0.2 - 0.05 * (x - 10.0) * (x - 10.0) : 0.0; }

// Bernoulli's level over the bump for unit discharge q and downstream depth
// hd on a flat bed (subcritical branch): q^2/(2 g h^2) + h + b = E.
inline double bernoulli_level(double x, double q, double hd, double g) {
  const double e = q * q / (2.0 * g * hd * hd) + hd, b = bump(x);
  double h = hd - b;
  for (int k = 0; k < 200; ++k) {  // Newton on f(h) = q^2/(2 g h^2) + h + b - E
    const double f = q * q / (2.0 * g * h * h) + h + b - e;
    h -= f / (1.0 - q * q / (g * h * h * h));
  }
  return h + b;
}

// The flow over the bump with a hydraulic jump on its lee: critical depth at
// the crest, the supercritical branch of the crest's energy beyond it, and
// the jump where that stream and the subcritical one held by the downstream
// depth hd have equal momentum flux q^2/h + g h^2/2.  Levels of the two
// branches at x, and the jump's position.
struct JumpFlow {
  double q, hd, g, e_crest;
  JumpFlow(double q_, double hd_, double g_) : q(q_), hd(hd_), g(g_) {
    const double hc = std::cbrt(q * q / g);
    e_crest = 1.5 * hc + bump(10.0);
  }
  // Depth on the branch of energy e at x: supercritical (h below critical) or not.
  double depth(double x, double e, bool super) const {
    const double hc = std::cbrt(q * q / g), b = bump(x);
    double lo = super ? 1e-4 : hc, hi = super ? hc : 10.0;
    for (int k = 0; k < 200; ++k) {  // q^2/(2 g h^2) + h + b - e changes sign once on each branch
      const double mid = 0.5 * (lo + hi);
      const double f = q * q / (2.0 * g * mid * mid) + mid + b - e;
      ((f > 0.0) == super ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
  }
  double e_down() const { return q * q / (2.0 * g * hd * hd) + hd; }
  double momentum(double h) const { return q * q / h + 0.5 * g * h * h; }
  double jump() const {
    // From where the downstream energy first holds a subcritical stream over
    // the bump (b <= E - 1.5 h_c) to the bump's end, the supercritical
    // stream's momentum falls through the subcritical one's: the jump stands
    // where they are equal.
    const double hc = std::cbrt(q * q / g);
    double lo = 10.0 + std::sqrt((bump(10.0) - (e_down() - 1.5 * hc)) / 0.05) + 1e-9, hi = 12.0;
    for (int k = 0; k < 200; ++k) {
      const double mid = 0.5 * (lo + hi);
      const bool before = momentum(depth(mid, e_crest, true)) > momentum(depth(mid, e_down(), false));
      (before ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
  }
};

}  // namespace zeb::expcase
