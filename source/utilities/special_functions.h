// Special functions of the physical processes (MATH_LIB), single-precision
// arguments and results:
//   lognormal density   f(x) = exp(-((ln x - mu)/sigma)^2 / 2) / (x sigma sqrt(2 pi))
//   lognormal quantile  Q(p) = exp(mu + sqrt(2) sigma erfinv(2p - 1))
//   error function      erf(x) = 2/sqrt(pi) sum_n (-1)^n x^(2n+1) / (n! (2n+1))
//   exponential integrals  Ei(x) = -PV int_{-x}^inf e^-t/t dt,  E1(z) = int_z^inf e^-t/t dt
//   log-gamma (six-term Lanczos series, shift 5.5) and B(a, b) = G(a) G(b) / G(a + b)
// The series and continued fractions are summed in double precision and the
// result rounded once, so that alternating series keep their digits.
// Grain-size distributions, wave breaking, total-load correction factors and
// the quasi-3D profiles use them.
#pragma once

#include <complex>

namespace zeb {

float LOGNPDF(float x, float mu, float sigma);
float ERFINV(float x);                   // -1 < x < 1; Winitzki's closed form, a = 0.140012
float LOGNINV(float p, float mu, float sigma);
float ERF(float x);                      // series to 1e-4 relative; 1 beyond x = 3; odd
float EI(float x);                       // Ei(0) = -1e25; Ei(x < 0) = -E1(-x)
float GAMMLN(float x);                   // ln Gamma(x), x > 0
float BETA(float a, float b);
std::complex<float> E1X(float x);        // E1 of a real argument; imaginary part -pi for x < 0
void E1Z(std::complex<float> z, std::complex<float>& result);

// Selection sort of values[0..n-1], ascending; when index is given, index[i]
// receives the 1-based position that the value now at place i had before.
// Ties keep their first position; values that are not numbers are never
// taken as a minimum.  Not stable.
void SORTUP(int n, float* values, int* index = nullptr);
// Arithmetic mean of values[0..n-1], summed in index order in single
// precision; n >= 1.
float AVGVAL(int n, const float* values);

}  // namespace zeb
