/*
 * Evaluates lognormal, error, exponential-integral, log-gamma and beta functions, and adds a small
 * sort and a mean. Several public functions are thin shells: they widen single-precision
 * arguments, call the private double-precision helpers erfinv_approx, gammln or e1, and round the
 * result on return. LOGNINV calls the double helper directly and not ERFINV, which would round
 * once more in between. No state is kept between calls, and the caller has to keep arguments
 * inside each function's domain.
 */
#include "utilities/special_functions.h"

#include <cmath>
#include <complex>
#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace zeb {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSqrtPi = 1.77245385090551602730;
constexpr double kSqrt2 = 1.41421356237309504880;
constexpr double kSqrt2Pi = 2.50662827463100050242;
constexpr double kEuler = 0.57721566490153286061;  // Euler's constant

// Winitzki's closed form of the inverse error function, a = 0.140012.
double erfinv_approx(double x) {
  constexpr double a = 0.140012;
  const double l = std::log(1.0 - x * x);
  const double d = 2.0 / (kPi * a) + 0.5 * l;
  // The root below gives only a magnitude, so the sign is put back here. At x = 0 the root cancels
  // to 0; at x = 1 or -1 the logarithm is minus infinity and the result is infinite with the sign
  // of x.
  const double sign = x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0);
  return sign * std::sqrt(std::sqrt(d * d - l / a) - d);
}

// ln Gamma(x), x > 0: the six-term Lanczos series with shift 5.5.
double gammln(double x) {
  static constexpr double c[6] = {76.18009172947146,  -86.50532032941677,    24.01409824083091,
                                  -1.231739572450155, 0.1208650973866179e-2, -0.5395239384953e-5};
  double s = 1.000000000190015;
  for (int j = 0; j < 6; ++j) s += c[j] / (x + j + 1.0);
  // The series stands for Gamma(x + 1); dividing by x inside the last logarithm brings it down to
  // Gamma(x).
  return (x + 0.5) * std::log(x + 5.5) - (x + 5.5) + std::log(kSqrt2Pi * s / x);
}

// E1(z): power series for |z| <= 10 (or Re z < 0 and |z| < 20), otherwise the
// continued fraction E1(z) = e^-z / (z + 1/(1 + 1/(z + 2/(1 + 2/(z + ...))))).
// On the negative real axis the principal value is taken, Im E1 = -pi.
std::complex<double> e1(std::complex<double> z) {
  using C = std::complex<double>;
  const double a0 = std::abs(z);
  if (a0 == 0.0) return {1.0e30, 0.0};
  if (a0 <= 10.0 || (z.real() < 0.0 && a0 < 20.0)) {
    C s(1.0), r(1.0);
    for (int k = 1; k <= 150; ++k) {
      // r is (-z)^k / ((k+1) (k+1)!), built from the term before so that no large factorial is
      // ever formed.
      r = -r * static_cast<double>(k) * z / static_cast<double>((k + 1) * (k + 1));
      s += r;
      if (std::abs(r) <= std::abs(s) * 1.0e-15) break;
    }
    return -kEuler - std::log(z) + z * s;
  }
  C t(0.0);
  // Evaluated from the innermost level outwards with a zero tail, so the loop has to count down.
  for (int k = 120; k >= 1; --k) t = static_cast<double>(k) / (1.0 + static_cast<double>(k) / (z + t));
  C result = std::exp(-z) / (z + t);
  // The fraction is real on the negative axis, so the imaginary part that the series gets from
  // log(z) is put in by hand.
  if (z.real() <= 0.0 && z.imag() == 0.0) result -= C(0.0, kPi);
  return result;
}

}  // namespace

float LOGNPDF(float x, float mu, float sigma) {
  const double u = (std::log(static_cast<double>(x)) - mu) / sigma;
  return static_cast<float>(std::exp(-0.5 * u * u) / (static_cast<double>(x) * sigma * kSqrt2Pi));
}

float ERFINV(float x) { return static_cast<float>(erfinv_approx(x)); }

float LOGNINV(float p, float mu, float sigma) {
  // erfinv is odd, so 1 - 2p with a minus sign in the exponent equals the usual form. p = 0.5
  // gives q = 0 and the median exp(mu).
  const double q = 1.0 - 2.0 * static_cast<double>(p);
  return static_cast<float>(std::exp(mu - kSqrt2 * sigma * erfinv_approx(q)));
}

float ERF(float xf) {
  // Odd function: the series is summed for |x|, where it converges fast.
  const double x = std::fabs(static_cast<double>(xf));
  if (x == 0.0) return 0.0f;
  if (x > 3.0) return std::copysign(1.0f, xf);
  const double b = 2.0 * x / kSqrtPi;
  const double tol = 1.0e-4 / b;  // stops at an absolute error of about 1e-4
  double sum = 1.0, term = 1.0;
  for (int n = 1; n <= 40; ++n) {
    term = -term * (2 * n - 1) * x * x / ((2 * n + 1) * n);
    // The first term within the tolerance is left out. For x = 0.01, tol is about 0.0089 and the
    // first term 3.3e-5, so the result is just b, about 0.0113.
    if (std::fabs(term) <= tol) break;
    sum += term;
  }
  // The shortened sum could land slightly above 1, hence the cap.
  return std::copysign(static_cast<float>(std::min(1.0, b * sum)), xf);
}

float EI(float xf) {
  const double x = xf;
  if (x == 0.0) return -1.0e25f;
  if (x < 0.0) return static_cast<float>(-e1(std::complex<double>(-x, 0.0)).real());
  if (x <= 40.0) {
    double sum = 1.0, r = 1.0;
    for (int k = 1; k <= 100; ++k) {
      // For x = 1 the sum 1 + 1/4 + 1/18 + ... is about 1.318, and with Euler's constant and ln 1
      // = 0 Ei(1) is about 1.895.
      r = r * k * x / ((k + 1.0) * (k + 1.0));
      sum += r;
      if (std::fabs(r / sum) <= 1.0e-15) break;
    }
    return static_cast<float>(kEuler + std::log(x) + x * sum);
  }
  double sum = 1.0, r = 1.0;  // asymptotic series
  for (int k = 1; k <= 20; ++k) {
    // The term is k!/x^k. With x above 40 and k up to 20 the factor k/x stays below one half, so
    // the terms still shrink where this divergent series is cut.
    r = r * k / x;
    sum += r;
  }
  return static_cast<float>(std::exp(x) / x * sum);
}

float GAMMLN(float x) { return static_cast<float>(gammln(x)); }

float BETA(float a, float b) {
  // Logarithms keep large gamma values from overflowing before they cancel. B(2, 3) = exp(0 + ln 2
  // - ln 24) = 1/12.
  return static_cast<float>(std::exp(gammln(a) + gammln(b) - gammln(static_cast<double>(a) + b)));
}

std::complex<float> E1X(float x) {
  const auto r = e1(std::complex<double>(x, 0.0));
  return {static_cast<float>(r.real()), static_cast<float>(r.imag())};
}

void E1Z(std::complex<float> z, std::complex<float>& result) {
  const auto r = e1(std::complex<double>(z.real(), z.imag()));
  result = {static_cast<float>(r.real()), static_cast<float>(r.imag())};
}

void SORTUP(int n, float* values, int* index) {
  // Also keeps a negative n from turning into a huge unsigned size below.
  if (n < 1) return;
  std::vector<int> work(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) work[i] = i + 1;
  for (int i = 0; i < n - 1; ++i) {
    // The first strictly smallest value of values[i..n-1]; NaN never compares smaller.
    float vmin = std::numeric_limits<float>::infinity();
    int p = i;
    for (int k = i; k < n; ++k) {
      if (values[k] < vmin) {
        vmin = values[k];
        p = k;
      }
    }
    if (p != i) {
      std::swap(values[i], values[p]);
      // The positions move with their values: 3, 1, 2 becomes 1, 2, 3 with index 2, 3, 1.
      std::swap(work[i], work[p]);
    }
  }
  if (index)
    for (int i = 0; i < n; ++i) index[i] = work[i];
}

float AVGVAL(int n, const float* values) {
  float sum = 0.0f;
  for (int i = 0; i < n; ++i) sum += values[i];
  return sum / static_cast<float>(n);
}

}  // namespace zeb
