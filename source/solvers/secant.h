// Secant root finder: x with f(a, x) = target, a held fixed, from two
// starting values.  Each step draws the line through the last two points
// (x1, r1), (x2, r2) of the residual r = target - f(a, x) and takes its zero:
//   x3 = x2 - (x1 - x2)*r2/(r1 - r2).
// Single precision throughout.
#pragma once

#include <array>
#include <functional>

namespace zeb {

using SecantFunction = std::function<float(float a, float x)>;

// x[0], x[1]: the starting values in, the last two iterates out; x[2]: the
// newest estimate.  r: the residuals of the last two iterates.  xtol in: the
// step tolerance, out: the size of the last step (0 when none was made).
// ftol in: the residual tolerance, out: the last residual r[1], with its sign.
// iter in: the maximum number of iterations, out: the iteration in which a
// test stopped the search, the maximum + 1 when none did, 1 when the maximum
// is below 1.  Both tests are strict (a value equal to its tolerance goes
// on).  Two equal residuals give no new line to follow: the search stops
// there with x[2] = x[1].
void SECANT(const SecantFunction& f, float target, float a, std::array<float, 3>& x, std::array<float, 2>& r,
            float& xtol, float& ftol, int& iter);

}  // namespace zeb
