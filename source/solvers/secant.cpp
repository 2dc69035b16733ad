// The secant root finder.
#include "solvers/secant.h"

#include <cmath>

namespace zeb {

void SECANT(const SecantFunction& f, float target, float a, std::array<float, 3>& x, std::array<float, 2>& r,
            float& xtol, float& ftol, int& iter) {
  const int maxit = iter;
  const float steptol = xtol;
  const float restol = ftol;
  r[0] = target - f(a, x[0]);
  r[1] = target - f(a, x[1]);
  float step = 0.0f;
  int it = 1;
  for (; it <= maxit; ++it) {
    if (r[0] == r[1]) {
      // A flat secant has no zero: keep the newest iterate.
      x[2] = x[1];
      step = 0.0f;
      break;
    }
    // With f = x*x, target 4 and x = 1, 3, the residuals are 3 and -5, giving 3 - 10/8 = 1.75.
    x[2] = x[1] - ((x[0] - x[1]) * r[1]) / (r[0] - r[1]);
    step = std::fabs(x[1] - x[2]);
    // Leaving here skips the shift and the new evaluation, so r[1], returned through ftol, still
    // belongs to x[1] and not to x[2].
    if (steptol > step) break;
    x[0] = x[1];
    x[1] = x[2];
    r[0] = r[1];
    r[1] = target - f(a, x[1]);
    if (restol > std::fabs(r[1])) break;
  }
  iter = maxit < 1 ? 1 : it;
  xtol = step;
  ftol = r[1];
}

}  // namespace zeb
