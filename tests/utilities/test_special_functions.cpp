// Special functions against the C++17 special mathematical functions and the
// standard error function.
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "utilities/special_functions.h"

namespace zeb {
namespace {

constexpr double kPi = std::numbers::pi;

// Lognormal cumulative distribution.
double logn_cdf(double x, double mu, double sigma) {
  return 0.5 * (1.0 + std::erf((std::log(x) - mu) / (sigma * std::numbers::sqrt2)));
}

TEST(SpecialFunctions, ErrorFunctionWithinItsSeriesTolerance) {
  for (double x = -4.0; x <= 4.0; x += 0.05) {
    const float e = ERF(static_cast<float>(x));
    EXPECT_NEAR(e, std::erf(static_cast<float>(x)), 1.0e-4) << x;
    EXPECT_LE(std::fabs(e), 1.0f) << x;
  }
  EXPECT_EQ(ERF(0.0f), 0.0f);
  EXPECT_EQ(ERF(3.5f), 1.0f);
  EXPECT_EQ(ERF(-3.5f), -1.0f);  // odd, also beyond the series range
  EXPECT_NEAR(ERF(1.0f), 0.8427008f, 1.0e-4);
}

TEST(SpecialFunctions, InverseErrorFunctionAndLognormalQuantile) {
  EXPECT_EQ(ERFINV(0.0f), 0.0f);
  for (double y = -0.999; y < 0.9995; y += 0.001) {
    const float x = ERFINV(static_cast<float>(y));
    EXPECT_NEAR(std::erf(static_cast<double>(x)), y, 5.0e-4) << y;
    EXPECT_EQ(ERFINV(static_cast<float>(-y)), -x) << y;
  }
  const float mu = 0.3f, sigma = 0.6f;
  EXPECT_FLOAT_EQ(LOGNINV(0.5f, mu, sigma), std::exp(mu));
  for (float p : {0.01f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 0.99f})
    EXPECT_NEAR(logn_cdf(LOGNINV(p, mu, sigma), mu, sigma), p, 5.0e-4) << p;
}

TEST(SpecialFunctions, LognormalDensityIsTheSlopeOfItsDistribution) {
  const double mu = -0.5, sigma = 0.8, h = 1.0e-5;
  for (double x : {0.05, 0.3, 0.6, 1.0, 2.0, 5.0}) {
    const double slope = (logn_cdf(x + h, mu, sigma) - logn_cdf(x - h, mu, sigma)) / (2.0 * h);
    EXPECT_NEAR(LOGNPDF(static_cast<float>(x), static_cast<float>(mu), static_cast<float>(sigma)), slope,
                1.0e-5 + 1.0e-6 * slope)
        << x;
  }
}

TEST(SpecialFunctions, ExponentialIntegralEi) {
  EXPECT_EQ(EI(0.0f), -1.0e25f);
  EXPECT_NEAR(EI(1.0f), 1.8951178f, 1.0e-6);
  // Series below 40, asymptotic series above; negative arguments through E1.
  for (float x : {-30.0f, -5.0f, -1.0f, -0.1f, 0.01f, 0.5f, 1.0f, 5.0f, 10.0f, 25.0f, 39.9f, 40.1f, 50.0f, 80.0f}) {
    const double ref = std::expint(static_cast<double>(x));
    EXPECT_NEAR(EI(x), ref, 3.0e-7 * std::fabs(ref)) << x;
  }
}

TEST(SpecialFunctions, ExponentialIntegralE1OfARealArgument) {
  const auto zero = E1X(0.0f);
  EXPECT_EQ(zero.real(), 1.0e30f);
  EXPECT_EQ(zero.imag(), 0.0f);
  EXPECT_NEAR(E1X(1.0f).real(), 0.2193839f, 1.0e-7);
  // E1(x) = -Ei(-x); on the negative axis the principal value has Im = -pi.
  // 10 and 15 either side of the series' limit, -19.9 and -25 either side of
  // the limit for negative arguments.
  for (float x : {0.001f, 0.5f, 1.0f, 5.0f, 9.99f, 10.01f, 15.0f, 40.0f, -0.5f, -1.0f, -15.0f, -19.9f, -20.1f, -25.0f}) {
    const auto e = E1X(x);
    const double ref = -std::expint(-static_cast<double>(x));
    EXPECT_NEAR(e.real(), ref, 1.0e-6 * std::fabs(ref)) << x;  // the fraction of 120 terms near -20
    EXPECT_FLOAT_EQ(e.imag(), x < 0 ? static_cast<float>(-kPi) : 0.0f) << x;
  }
}

TEST(SpecialFunctions, ExponentialIntegralE1OfAComplexArgument) {
  using C = std::complex<float>;
  C r;
  // E1(i) = -Ci(1) + i (Si(1) - pi/2), Ci(1) = 0.3374039229, Si(1) = 0.9460830704.
  E1Z(C(0.0f, 1.0f), r);
  EXPECT_NEAR(r.real(), -0.3374039229, 1e-6);
  EXPECT_NEAR(r.imag(), 0.9460830704 - kPi / 2.0, 1e-6);
  // On the real axis it is E1X; off it, E1(conj z) = conj E1(z) and
  // dE1/dz = -exp(-z)/z, on both sides of |z| = 10.
  for (float x : {2.0f, -3.0f, 12.0f}) {
    E1Z(C(x, 0.0f), r);
    EXPECT_EQ(r, E1X(x)) << x;
  }
  for (C z : {C(1.0f, 0.5f), C(-2.0f, 3.0f), C(3.0f, -9.0f), C(8.0f, 8.0f), C(-12.0f, 5.0f), C(20.0f, -6.0f)}) {
    C a, b, conj_r;
    E1Z(z, r);
    E1Z(std::conj(z), conj_r);
    EXPECT_NEAR(std::abs(conj_r - std::conj(r)), 0.0, 1e-6 * std::abs(r)) << z;
    const float h = 1.0e-2f;
    E1Z(z + C(h, 0.0f), a);
    E1Z(z - C(h, 0.0f), b);
    const std::complex<double> zd(z.real(), z.imag());
    const std::complex<double> slope = -std::exp(-zd) / zd;
    const std::complex<double> fd((a.real() - b.real()) / (2.0 * h), (a.imag() - b.imag()) / (2.0 * h));
    EXPECT_NEAR(std::abs(fd - slope), 0.0, 2e-4 * std::abs(slope) + 1e-5 * std::abs(r) / h) << z;
  }
  E1Z(C(0.0f, 0.0f), r);
  EXPECT_EQ(r, C(1.0e30f, 0.0f));
}

TEST(SpecialFunctions, LogGammaAndBeta) {
  for (float x : {0.1f, 0.5f, 1.0f, 1.5f, 2.0f, 3.7f, 10.0f, 50.0f, 170.0f}) {
    const double ref = std::lgamma(static_cast<double>(x));
    EXPECT_NEAR(GAMMLN(x), ref, 2.0e-6 * std::max(1.0, std::fabs(ref))) << x;
  }
  struct Case {
    float a, b;
  };
  for (auto c : {Case{1, 1}, Case{2, 3}, Case{0.5f, 0.5f}, Case{2.5f, 4.2f}, Case{10, 0.3f}, Case{30, 40}}) {
    const double ref = std::beta(static_cast<double>(c.a), static_cast<double>(c.b));
    EXPECT_NEAR(BETA(c.a, c.b), ref, 2.0e-6 * ref) << c.a << " " << c.b;
  }
  EXPECT_NEAR(BETA(2.0f, 3.0f), 1.0f / 12.0f, 1e-7);
}

TEST(SpecialFunctions, SortUpKeepsThePermutation) {
  struct Case {
    std::vector<float> in, out;
    std::vector<int> index;
  };
  const Case cases[] = {
      {{3, 1, 2}, {1, 2, 3}, {2, 3, 1}},
      {{1, 3, 1, 0}, {0, 1, 1, 3}, {4, 3, 1, 2}},  // not stable: the second 1 comes first
      {{7}, {7}, {1}},
  };
  for (const auto& c : cases) {
    auto v = c.in;
    std::vector<int> idx(v.size(), -9);
    SORTUP(static_cast<int>(v.size()), v.data(), idx.data());
    EXPECT_EQ(v, c.out);
    EXPECT_EQ(idx, c.index);
  }
  // A random array: ascending, and each place names where its value came from.
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> dist(-100.0f, 100.0f);
  std::vector<float> in(200);
  for (auto& x : in) x = dist(gen);
  auto v = in;
  std::vector<int> idx(in.size());
  SORTUP(static_cast<int>(v.size()), v.data(), idx.data());
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i > 0) {
      EXPECT_LE(v[i - 1], v[i]);
    }
    EXPECT_EQ(v[i], in[static_cast<std::size_t>(idx[i] - 1)]);
  }
  // Values that are not numbers are never chosen as a minimum.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> w{2.0f, nan, 1.0f};
  SORTUP(3, w.data());
  EXPECT_EQ(w[0], 1.0f);
  EXPECT_EQ(w[1], 2.0f);
  EXPECT_TRUE(std::isnan(w[2]));
  // Nothing to sort.
  std::vector<int> untouched{-5};
  SORTUP(0, w.data(), untouched.data());
  EXPECT_EQ(untouched[0], -5);
}

TEST(SpecialFunctions, MeanAddsInIndexOrderInSinglePrecision) {
  const float a[] = {1, 2, 3, 4};
  EXPECT_EQ(AVGVAL(4, a), 2.5f);
  const float b[] = {1.0e8f, 1.0f, -1.0e8f, 1.0f};  // the first 1 is lost against 1e8
  EXPECT_EQ(AVGVAL(4, b), 0.25f);
}

}  // namespace
}  // namespace zeb
