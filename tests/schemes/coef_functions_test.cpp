// Face coefficients of the advection schemes: the flux identity, positivity,
// the documented limits, and the steady 1-D advection-diffusion profile.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "schemes/comp_lib.h"

using namespace zeb;

namespace {

struct NamedCoef {
  const char* name;
  CoefFunction f;
};
const std::vector<NamedCoef> kNonZero = {{"UPWINDCOEF", UPWINDCOEF},
                                         {"HYBRIDCOEF", HYBRIDCOEF},
                                         {"POWERLAWCOEF", POWERLAWCOEF},
                                         {"EXPONENTIALCOEF", EXPONENTIALCOEF}};

const std::vector<float> kD = {0.0f, 1.0e-7f, 1.0e-3f, 0.5f, 1.0f, 3.0f, 1.0e4f};
const std::vector<float> kF = {0.0f,  1.0e-12f, -1.0e-12f, 1.0e-7f, -1.0e-7f, 1.0e-4f, -1.0e-4f, 0.3f,
                               -0.3f, 1.0f,     -1.0f,     2.5f,    -2.5f,    1.0e3f,  -1.0e3f,  1.0e6f};

}  // namespace

// The two cells of a face see one flux: A(D, F) - A(D, -F) = -F, and no
// coefficient is negative.
TEST(CoefFunctions, FluxIdentityAndPositivity) {
  for (const auto& c : kNonZero) {
    for (float d : kD) {
      for (float f : kF) {
        SCOPED_TRACE(std::string(c.name) + " D=" + std::to_string(d) + " F=" + std::to_string(f));
        const float ap = c.f(d, f), am = c.f(d, -f);
        EXPECT_GE(ap, 0.0f);
        EXPECT_GE(am, 0.0f);
        const float scale = std::fabs(ap) + std::fabs(am) + std::fabs(f);
        EXPECT_NEAR(ap - am, -f, 4.0f * std::numeric_limits<float>::epsilon() * scale);
        // Outflow never gets more than the conductance; inflow adds its flux.
        if (f > 0.0f) {
          EXPECT_LE(ap, d * (1.0f + 1.0e-6f));
        }
      }
    }
  }
}

TEST(CoefFunctions, ZeroCoefIsZero) {
  for (float d : kD)
    for (float f : kF) EXPECT_EQ(ZEROCOEF(d, f), 0.0f);
}

// Stagnant face: pure diffusion, every scheme gives D (the exponential scheme
// as the limit of P/(exp(P) - 1)); a tiny flux changes it by about F/2.
TEST(CoefFunctions, StagnantFaceGivesConductance) {
  for (const auto& c : kNonZero) {
    for (float d : {1.0e-3f, 0.5f, 3.0f, 1.0e4f}) {
      SCOPED_TRACE(std::string(c.name) + " D=" + std::to_string(d));
      EXPECT_FLOAT_EQ(c.f(d, 0.0f), d);
      for (float f : {1.0e-9f, 1.0e-7f}) {
        EXPECT_NEAR(c.f(d, f), d, 0.5f * f + 1.0e-6f * d);
        EXPECT_NEAR(c.f(d, -f), d + f, 0.5f * f + 1.0e-6f * d);
      }
    }
  }
}

// Exponential coefficient against the closed form D*P/(exp(P) - 1) in double,
// across the switch to the series.
TEST(CoefFunctions, ExponentialMatchesClosedFormAcrossSeriesSwitch) {
  const float d = 2.0f;
  for (double p : {1.0e-6, 5.0e-4, 9.99e-4, 1.0e-3, 1.001e-3, 0.01, 0.3, 0.999}) {
    const float f = static_cast<float>(p * d);
    const double pf = static_cast<double>(f) / d;
    const double exact = d * pf / std::expm1(pf);
    SCOPED_TRACE("P=" + std::to_string(p));
    EXPECT_NEAR(EXPONENTIALCOEF(d, f), exact, 2.0e-7 * exact);
    EXPECT_NEAR(EXPONENTIALCOEF(d, -f), exact + f, 2.0e-7 * (exact + f));
  }
}

// |F| >= D: power law falls to pure upwind; the exponential scheme keeps its
// capped value D/(e - 1); hybrid is upwind once |F| >= 2D.
TEST(CoefFunctions, LargeFluxValues) {
  const double e1 = 1.0 / (std::exp(1.0) - 1.0);
  struct Case {
    float d, f;
  };
  for (const Case c : {Case{1.0f, 1.0f}, Case{1.0f, 1.5f}, Case{0.5f, 3.0f}, Case{2.0f, 1.0e5f}}) {
    for (float s : {1.0f, -1.0f}) {
      const float f = s * c.f;
      const float in = std::max(0.0f, -f);
      SCOPED_TRACE("D=" + std::to_string(c.d) + " F=" + std::to_string(f));
      EXPECT_FLOAT_EQ(POWERLAWCOEF(c.d, f), in);
      EXPECT_NEAR(EXPONENTIALCOEF(c.d, f), c.d * e1 + in, 1.0e-6 * (c.d + in));
      // The capped value has the bits of the quotient P/(exp(P) - 1) at P = 1.
      volatile float p = 1.0f;
      const float one = p;
      EXPECT_EQ(EXPONENTIALCOEF(c.d, f), c.d * (one / std::expm1(one)) + in);
      EXPECT_FLOAT_EQ(UPWINDCOEF(c.d, f), c.d + in);
      if (std::fabs(f) >= 2.0f * c.d) {
        EXPECT_FLOAT_EQ(HYBRIDCOEF(c.d, f), in);
      }
    }
  }
  // Below the cap: hybrid is central differencing, D - F/2 for the outflow side.
  EXPECT_FLOAT_EQ(HYBRIDCOEF(1.0f, 0.6f), 0.7f);
  EXPECT_FLOAT_EQ(HYBRIDCOEF(1.0f, -0.6f), 1.3f);
  // Power law: D*(1 - r^5) at r = 0.5.
  EXPECT_FLOAT_EQ(POWERLAWCOEF(1.0f, 0.5f), 1.0f - 1.0f / 32.0f);
}

// No conductance: the inflow part alone, every division finite.
TEST(CoefFunctions, ZeroConductanceIsPureUpwind) {
  for (const auto& c : kNonZero) {
    if (c.f == UPWINDCOEF) continue;
    for (float f : {1.0e-3f, 0.3f, 1.0f, 1.0e4f}) {
      for (float s : {1.0f, -1.0f}) {
        SCOPED_TRACE(std::string(c.name) + " F=" + std::to_string(s * f));
        EXPECT_FLOAT_EQ(c.f(0.0f, s * f), std::max(0.0f, -s * f));
      }
    }
    EXPECT_EQ(c.f(0.0f, 0.0f), 0.0f);
  }
}

// Steady 1-D advection-diffusion, u dphi/dx = k d2phi/dx2 on [0, L],
// phi(0) = 0, phi(L) = 1: phi(x) = (exp(Pe x/L) - 1)/(exp(Pe) - 1).  Nodes
// x_i = i*L/(N+1), i = 0..N+1, the two ends fixed; each interior node
// balances a_W phi_{i-1} + a_E phi_{i+1} = a_P phi_i, with the east face
// carrying the flux F > 0 out of the cell, a_E = A(D, F), a_W = A(D, -F),
// a_P = a_E + a_W.  Returns the largest nodal error.
namespace {
double chain_error(CoefFunction coef, int n, double pe) {
  const double dx = 1.0 / (n + 1);
  const float d = 1.0f;                               // k/dx per unit area
  const float f = static_cast<float>(pe * dx) * d;    // u = Pe*k/L
  const double ae = coef(d, f), aw = coef(d, -f), ap = ae + aw;
  // Thomas algorithm on -aw phi_{i-1} + ap phi_i - ae phi_{i+1} = 0:
  // phi_i = c_i phi_{i+1} + r_i, swept back from phi_{N+1} = 1.
  std::vector<double> c(static_cast<std::size_t>(n) + 1), r(static_cast<std::size_t>(n) + 1);
  std::vector<double> phi(static_cast<std::size_t>(n) + 2, 0.0);
  phi[static_cast<std::size_t>(n) + 1] = 1.0;
  for (int i = 1; i <= n; ++i) {
    const double bi = ap - (i > 1 ? aw * c[static_cast<std::size_t>(i) - 1] : 0.0);
    const double rhs = i > 1 ? aw * r[static_cast<std::size_t>(i) - 1] : 0.0;  // phi_0 = 0
    c[static_cast<std::size_t>(i)] = ae / bi;
    r[static_cast<std::size_t>(i)] = rhs / bi;
  }
  for (int i = n; i >= 1; --i)
    phi[static_cast<std::size_t>(i)] = r[static_cast<std::size_t>(i)] + c[static_cast<std::size_t>(i)] * phi[static_cast<std::size_t>(i) + 1];
  double err = 0.0;
  for (int i = 1; i <= n; ++i) {
    const double x = i * dx;
    const double exact = std::expm1(pe * x) / std::expm1(pe);
    err = std::max(err, std::fabs(phi[static_cast<std::size_t>(i)] - exact));
  }
  return err;
}
}  // namespace

TEST(CoefFunctions, ExponentialChainIsExact) {
  // Cell Peclet numbers 0.5, 0.25 and 1 (the cap); a tiny flux (nearly pure
  // diffusion, a linear profile) as well.
  struct Case {
    int n;
    double pe;
  };
  for (const Case c : {Case{19, 10.0}, Case{39, 10.0}, Case{9, 10.0}, Case{20, 1.0e-5}, Case{20, -6.0}}) {
    const double err = chain_error(EXPONENTIALCOEF, c.n, c.pe);
    EXPECT_LT(err, 2.0e-6) << "N=" << c.n << " Pe=" << c.pe << ": measured max error " << err
                           << ", expected round-off (< 2e-6)";
  }
}

// First-order schemes: the error halves when the spacing halves.  Hybrid
// (central differencing below a cell Peclet number of 2) is second order.
TEST(CoefFunctions, ChainErrorOrder) {
  struct Case {
    const char* name;
    CoefFunction f;
    double ratio;
  };
  for (const Case c : {Case{"UPWINDCOEF", UPWINDCOEF, 2.0}, Case{"HYBRIDCOEF", HYBRIDCOEF, 4.0}}) {
    const double e1 = chain_error(c.f, 39, 10.0);   // dx = 1/40
    const double e2 = chain_error(c.f, 79, 10.0);   // dx = 1/80
    const double e3 = chain_error(c.f, 159, 10.0);  // dx = 1/160
    EXPECT_NEAR(e2 / e3, c.ratio, 0.15 * c.ratio)
        << c.name << ": errors " << e1 << ", " << e2 << ", " << e3 << "; measured ratio " << e2 / e3
        << ", expected " << c.ratio;
    EXPECT_GT(e1, e2) << c.name;
  }
}
