// The secant root finder.
#include <gtest/gtest.h>

#include <cmath>

#include "solvers/secant.h"

using namespace zeb;

// f(a, x) = a x with a = 2, target 10, from 0 and 1: residuals 10 and 8, the
// secant through them reaches 5 exactly, where the residual is 0.
TEST(Secant, WorkedExampleStopsOnTheResidual) {
  int calls = 0;
  auto f = [&](float a, float x) {
    ++calls;
    return a * x;
  };
  std::array<float, 3> x = {0.0f, 1.0f, -1.0f};
  std::array<float, 2> r{};
  float xtol = 0.001f, ftol = 0.001f;
  int iter = 100;
  SECANT(f, 10.0f, 2.0f, x, r, xtol, ftol, iter);
  EXPECT_EQ(iter, 1);
  EXPECT_EQ(x[1], 5.0f);
  EXPECT_EQ(x[2], 5.0f);
  EXPECT_EQ(x[0], 1.0f);
  EXPECT_EQ(ftol, 0.0f);
  EXPECT_EQ(xtol, 4.0f);
  EXPECT_EQ(r[0], 8.0f);
  EXPECT_EQ(r[1], 0.0f);
  EXPECT_EQ(calls, 3);
}

TEST(Secant, NoIterationsEvaluatesTheStartOnly) {
  int calls = 0;
  auto f = [&](float a, float x) {
    ++calls;
    return a * x;
  };
  std::array<float, 3> x = {0.0f, 1.0f, -7.0f};
  std::array<float, 2> r{};
  float xtol = 0.001f, ftol = 0.001f;
  int iter = 0;
  SECANT(f, 10.0f, 2.0f, x, r, xtol, ftol, iter);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(iter, 1);
  EXPECT_EQ(xtol, 0.0f);
  EXPECT_EQ(x[2], -7.0f);  // not set
  EXPECT_EQ(r[0], 10.0f);
  EXPECT_EQ(r[1], 8.0f);
  EXPECT_EQ(ftol, 8.0f);
}

// A first step below the step tolerance stops before the iterates move.
TEST(Secant, SmallFirstStepKeepsTheStart) {
  int calls = 0;
  auto f = [&](float a, float x) {
    ++calls;
    return a * x;
  };
  std::array<float, 3> x = {4.9f, 5.0f, 0.0f};
  std::array<float, 2> r{};
  float xtol = 0.5f, ftol = 1e-6f;
  int iter = 10;
  SECANT(f, 10.1f, 2.0f, x, r, xtol, ftol, iter);  // root at 5.05
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(iter, 1);
  EXPECT_EQ(x[0], 4.9f);
  EXPECT_EQ(x[1], 5.0f);
  EXPECT_NEAR(x[2], 5.05f, 1e-5f);
  EXPECT_NEAR(xtol, 0.05f, 1e-5f);
}

// A nonlinear function converges to its root; a run out of iterations
// reports the maximum + 1.
TEST(Secant, ConvergesToTheSquareRoot) {
  auto f = [](float, float x) { return x * x; };
  std::array<float, 3> x = {1.0f, 2.0f, 0.0f};
  std::array<float, 2> r{};
  float xtol = 1e-7f, ftol = 1e-6f;
  int iter = 50;
  SECANT(f, 2.0f, 0.0f, x, r, xtol, ftol, iter);
  EXPECT_LE(iter, 10);
  EXPECT_NEAR(x[2], std::sqrt(2.0f), 1e-6f);
  EXPECT_LT(std::fabs(ftol), 1e-6f);

  std::array<float, 3> y = {1.0f, 2.0f, 0.0f};
  float xt = 0.0f, ft = 0.0f;
  int it = 2;
  SECANT(f, 2.0f, 0.0f, y, r, xt, ft, it);
  EXPECT_EQ(it, 3);
  EXPECT_GT(xt, 0.0f);
}

// Two equal residuals give a flat secant: the search stops at the newest
// iterate instead of dividing by zero.
TEST(Secant, EqualResidualsStopWithoutNaN) {
  // A constant function; and x^2 from symmetric starting values.
  auto constant = [](float, float) { return 3.0f; };
  auto square = [](float, float x) { return x * x; };
  for (int c = 0; c < 2; ++c) {
    SCOPED_TRACE(c);
    std::array<float, 3> x = {-1.0f, 1.0f, 9.0f};
    std::array<float, 2> r{};
    float xtol = 1e-3f, ftol = 1e-3f;
    int iter = 20;
    if (c == 0) SECANT(constant, 5.0f, 0.0f, x, r, xtol, ftol, iter);
    else SECANT(square, 4.0f, 0.0f, x, r, xtol, ftol, iter);
    EXPECT_EQ(iter, 1);
    EXPECT_EQ(x[2], 1.0f);
    EXPECT_EQ(x[1], 1.0f);
    EXPECT_EQ(xtol, 0.0f);
    EXPECT_TRUE(std::isfinite(ftol));
    EXPECT_EQ(ftol, r[1]);
  }
}
