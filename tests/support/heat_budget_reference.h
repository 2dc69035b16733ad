// The surface heat budget of the water written out from its published
// forms, an independent reference for the model's heat exchange.
#pragma once

#include <cmath>

namespace zeb::test {

// The surface heat budget [W/m^2] written out from its published forms, for
// comparison with the model's: Swinbank emissivity 0.938e-5 Ta^2, cloud
// factor 1 + 0.17 C^2, wind function 6.9 + 0.345 W^2, Bowen 0.62 mb/deg C,
// Tetens vapour pressure.
struct Budget {
  double lw_in, back, evap, cond, net;
};
inline double tetens(double t) { return 6.108 * std::exp(17.27 * t / (t + 237.3)); }
inline Budget budget(double tw, double ta, double td, double c, double qs, double w) {
  const double sigma = 5.669e-8, tk = ta + 273.16;
  Budget b{};
  b.lw_in = 0.97 * 0.938e-5 * tk * tk * sigma * std::pow(tk, 4) * (1.0 + 0.17 * c * c);
  b.back = 0.96 * sigma * std::pow(tw + 273.16, 4);
  const double f = 6.9 + 0.345 * w * w;
  b.evap = f * (tetens(td) - tetens(tw));
  b.cond = 0.62 * f * (ta - tw);
  b.net = qs + b.lw_in - b.back + b.evap + b.cond;
  return b;
}
// The water temperature at which the budget is zero (bisection).
inline double equilibrium(double ta, double td, double c, double qs, double w) {
  double lo = -20.0, hi = 60.0;
  for (int k = 0; k < 200; ++k) {
    const double mid = 0.5 * (lo + hi);
    (budget(mid, ta, td, c, qs, w).net > 0.0 ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

}  // namespace zeb::test
