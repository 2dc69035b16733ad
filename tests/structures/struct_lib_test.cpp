// Forchheimer coefficients against the published relations, worked by hand:
//   Sidiropoulou et al.  a = 0.00333 d^-1.5 n^0.06,  b = 0.194 d^-1.265 n^-1.14
//   Kadlec and Knight    a = 255 nu (1-n) / (g n^3.7 d^2),  b = 2 (1-n) / (g n^3 d)
//   fixed                a = 360 nu / (g d^2),  b = 10.44 / (g d)
// with nu = 1.1812e-6 m^2/s and g = 9.81 m/s^2.
#include <gtest/gtest.h>

#include <cmath>

#include "structures/struct_lib.h"

namespace zeb {
namespace {

struct Row {
  float d, n;
  double a[3], b[3];  // methods 1, 2, 3
};

TEST(StructLib, ForchheimerCoefficientsMatchThePublishedRelations) {
  const Row rows[] = {
      {1.0f, 0.4f, {3.15187e-3, 5.46668e-4, 4.33468e-5}, {0.551383, 1.911315, 1.064220}},
      {0.5f, 0.45f, {8.97805e-3, 1.29638e-3, 1.73387e-4}, {1.158624, 2.461026, 2.128440}},
  };
  for (const Row& r : rows) {
    for (int method = 1; method <= 3; ++method) {
      float a = -1, b = -1;
      ASSERT_TRUE(rubble_forchheimer(method, 1.1812e-6f, 9.81f, r.d, r.n, a, b));
      const double ea = r.a[method - 1], eb = r.b[method - 1];
      EXPECT_NEAR(a, ea, 1e-5 * ea) << "d " << r.d << " n " << r.n << " method " << method << ": a " << a
                                    << " expected " << ea;
      EXPECT_NEAR(b, eb, 1e-5 * eb) << "d " << r.d << " n " << r.n << " method " << method << ": b " << b
                                    << " expected " << eb;
    }
  }
  // The named routines give the same numbers.
  float a1, b1, a2, b2;
  RUBBLE_SIDIROPOULOU(1.0f, 0.4f, a1, b1);
  RUBBLE_KADLEC(1.1812e-6f, 9.81f, 1.0f, 0.4f, a2, b2);
  EXPECT_FLOAT_EQ(a1, 0.00333f * std::pow(0.4f, 0.06f));
  EXPECT_FLOAT_EQ(b1, 0.194f * std::pow(0.4f, -1.14f));
  EXPECT_NEAR(b2, 1.911315, 2e-5);
  float a = 7, b = 7;
  EXPECT_FALSE(rubble_forchheimer(0, 1e-6f, 9.81f, 1, 0.4f, a, b));
  EXPECT_EQ(a, 7);
}

}  // namespace
}  // namespace zeb
