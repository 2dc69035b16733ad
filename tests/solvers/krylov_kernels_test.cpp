// The vector kernels of the Krylov solvers against plain loops.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "krylov_fixtures.h"
#include "solvers/krylov_ops.h"

namespace zeb::krylovtest {
namespace {

std::vector<float> random_vector(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u(-2.0f, 2.0f);
  std::vector<float> v(static_cast<std::size_t>(n));
  for (auto& x : v) x = u(gen);
  return v;
}

class VectorKernels : public ::testing::TestWithParam<std::tuple<int, int>> {};

// Reductions agree with a double-precision sum to single-precision round-off;
// element-wise kernels agree exactly with the plain loop.
TEST_P(VectorKernels, AgreeWithPlainLoops) {
  const auto [n, threads] = GetParam();
  Threads t(threads);
  const auto a = random_vector(n, 1), b = random_vector(n, 2);
  double dot = 0.0, sq = 0.0, ab = 0.0, scale = 0.0;
  for (int i = 0; i < n; ++i) {
    const double x = a[static_cast<std::size_t>(i)], y = b[static_cast<std::size_t>(i)];
    dot += x * y, sq += x * x, ab += std::fabs(x), scale += std::fabs(x * y);
  }
  const double tol = 1e-6 * (1.0 + std::sqrt(static_cast<double>(n)));
  EXPECT_NEAR(ADBK(n, a.data(), b.data()), dot, tol * (1.0 + scale));
  EXPECT_NEAR(ADAK(n, a.data()), sq, tol * (1.0 + sq));
  EXPECT_NEAR(SUMABSK(n, a.data()), ab, tol * (1.0 + ab));

  const float s = 0.75f;
  auto check = [&](const char* name, auto kernel, auto plain) {
    std::vector<float> got = a, want = a;
    kernel(got);
    for (int i = 0; i < n; ++i) plain(want, i);
    EXPECT_EQ(got, want) << name;
  };
  const auto& B = b;
  check("AESMBPAK", [&](auto& x) { AESMBPAK(n, s, B.data(), x.data()); },
        [&](auto& x, int i) { x[static_cast<std::size_t>(i)] += s * B[static_cast<std::size_t>(i)]; });
  check("AEAPBK", [&](auto& x) { AEAPBK(n, x.data(), B.data()); },
        [&](auto& x, int i) { x[static_cast<std::size_t>(i)] += B[static_cast<std::size_t>(i)]; });
  check("AESMAK", [&](auto& x) { AESMAK(n, s, x.data()); },
        [&](auto& x, int i) { x[static_cast<std::size_t>(i)] *= s; });
  check("AESMBK", [&](auto& x) { AESMBK(n, s, B.data(), x.data()); },
        [&](auto& x, int i) { x[static_cast<std::size_t>(i)] = s * B[static_cast<std::size_t>(i)]; });
  check("AEAMBK", [&](auto& x) { AEAMBK(n, x.data(), B.data()); },
        [&](auto& x, int i) { x[static_cast<std::size_t>(i)] *= B[static_cast<std::size_t>(i)]; });
  check("CEAMBK", [&](auto& x) { CEAMBK(n, a.data(), B.data(), x.data()); },
        [&](auto& x, int i) { x[static_cast<std::size_t>(i)] = a[static_cast<std::size_t>(i)] * B[static_cast<std::size_t>(i)]; });

  // The fused update and dot product: the vector and the sum bit for bit
  // those of the two calls, for another vector, for the vector itself, and
  // for a zero scale (no update).
  const auto c3 = random_vector(n, 4);
  for (float scale : {s, 0.0f}) {
    for (bool self : {false, true}) {
      std::vector<float> got = a, want = a;
      const float* other = self ? got.data() : c3.data();
      const float d = aesmbpak_adbk(n, scale, B.data(), got.data(), other);
      AESMBPAK(n, scale, B.data(), want.data());
      const float e = self ? ADAK(n, want.data()) : ADBK(n, want.data(), c3.data());
      EXPECT_EQ(got, want) << "aesmbpak_adbk vector, scale " << scale << ", self " << self;
      EXPECT_EQ(std::bit_cast<std::uint32_t>(d), std::bit_cast<std::uint32_t>(e))
          << "aesmbpak_adbk sum, scale " << scale << ", self " << self << ": measured " << d << " expected " << e;
    }
  }

  // Three columns with coefficients (0, 2, -0.5): the first column is skipped.
  std::vector<float> cols = a;
  const auto c2 = random_vector(n, 3);
  cols.insert(cols.end(), b.begin(), b.end());
  cols.insert(cols.end(), c2.begin(), c2.end());
  const float c[3] = {0.0f, 2.0f, -0.5f};
  std::vector<float> got(static_cast<std::size_t>(n), 9.0f);
  AESUMBMCK(n, 3, cols.data(), c, got.data());
  for (int i = 0; i < n; ++i) {
    float want = 0.0f;
    want += 2.0f * b[static_cast<std::size_t>(i)];
    want += -0.5f * c2[static_cast<std::size_t>(i)];
    EXPECT_EQ(got[static_cast<std::size_t>(i)], want) << i;
  }
}

// The cell passes fused with their sums (the residual with its norm, the
// product with a dot product) against the plain cell loop followed by the
// separate reduction, bit for bit, on a system of n cells with 3 to 5 faces
// (the quadrilateral's own path and the general loop), neighbours anywhere
// among the n cells and 7 dummy cells.
TEST_P(VectorKernels, FusedCellPassesAreThePlainLoopThenTheSum) {
  const auto [n, threads] = GetParam();
  Threads t(threads);
  constexpr int nmf = 5, dummies = 7;
  std::mt19937 gen(11);
  std::vector<int> ncface(static_cast<std::size_t>(n)), c2c(static_cast<std::size_t>(n) * nmf, 1);
  for (int c = 0; c < n; ++c) {
    ncface[static_cast<std::size_t>(c)] = 3 + static_cast<int>(gen() % 5 == 0) + static_cast<int>(gen() % 3 != 0);
    for (int k = 0; k < nmf; ++k) c2c[static_cast<std::size_t>(c) * nmf + k] = 1 + static_cast<int>(gen() % (n + dummies));
  }
  const auto acoef = random_vector(n * nmf, 5), ap = random_vector(n, 6);
  const auto x = random_vector(n + dummies, 7), su = random_vector(n, 8), v = random_vector(n, 9);
  krylov::CellSystem sys;
  sys.ncells = n;
  sys.nmf = nmf;
  sys.ncface = ncface.data();
  sys.c2c = c2c.data();
  sys.acoef = acoef.data();
  sys.ap = ap.data();

  std::vector<float> got(static_cast<std::size_t>(n)), want(static_cast<std::size_t>(n));
  auto same_bits = [](float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); };
  const float rr = krylov::residual_norm2(sys, su.data(), x.data(), got.data());
  for (int c = 0; c < n; ++c) want[static_cast<std::size_t>(c)] = sys.residual(c, su.data(), x.data());
  const float rr_want = ADAK(n, want.data());
  EXPECT_EQ(got, want) << "residual_norm2 vector";
  EXPECT_TRUE(same_bits(rr, rr_want)) << "residual_norm2 sum: measured " << rr << " expected " << rr_want;

  const float pv = krylov::product_dot(sys, x.data(), got.data(), v.data());
  for (int c = 0; c < n; ++c) want[static_cast<std::size_t>(c)] = sys.product(c, x.data());
  const float pv_want = ADBK(n, v.data(), want.data());
  EXPECT_EQ(got, want) << "product_dot vector";
  EXPECT_TRUE(same_bits(pv, pv_want)) << "product_dot sum: measured " << pv << " expected " << pv_want;

  // The quadrilateral's path gives what the loop over the faces gives: the
  // product of a cell recomputed here face by face.
  for (int c = 0; c < std::min(n, 50); ++c) {
    float s = 0.0f;
    for (int k = 0; k < ncface[static_cast<std::size_t>(c)]; ++k) {
      const std::size_t f = static_cast<std::size_t>(c) * nmf + k;
      s += acoef[f] * x[static_cast<std::size_t>(c2c[f] - 1)];
    }
    const float p = ap[static_cast<std::size_t>(c)] * x[static_cast<std::size_t>(c)] - s;
    EXPECT_TRUE(same_bits(want[static_cast<std::size_t>(c)], p))
        << "cell " << c << " faces " << ncface[static_cast<std::size_t>(c)] << ": measured " << want[static_cast<std::size_t>(c)]
        << " expected " << p;
  }
}

INSTANTIATE_TEST_SUITE_P(SizesAndThreads, VectorKernels,
                         ::testing::Combine(::testing::Values(0, 1, 7, 13, 1000, 4095, 4096, 4097, 8200, 100003), ::testing::Values(1, 4)),
                         [](const auto& info) {
                           return "n" + std::to_string(std::get<0>(info.param)) + "_threads" +
                                  std::to_string(std::get<1>(info.param));
                         });

// A scale of exactly 0: AESMAK and AESMBK write exact zeros even over NaN
// and infinity; AESMBPAK leaves a as it is even where b holds NaN.  A NaN
// scale is not zero and is multiplied in.
TEST(VectorKernels, ZeroScaleSpecialCases) {
  Threads t(4);
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const int n = 37;
  std::vector<float> bad(static_cast<std::size_t>(n), nan);
  bad[3] = inf;
  std::vector<float> a = bad;
  AESMAK(n, 0.0f, a.data());
  for (float v : a) EXPECT_EQ(v, 0.0f);
  a.assign(static_cast<std::size_t>(n), 5.0f);
  AESMBK(n, 0.0f, bad.data(), a.data());
  for (float v : a) EXPECT_EQ(v, 0.0f);
  a.assign(static_cast<std::size_t>(n), 5.0f);
  AESMBPAK(n, 0.0f, bad.data(), a.data());
  for (float v : a) EXPECT_EQ(v, 5.0f);
  AESMAK(n, nan, a.data());
  for (float v : a) EXPECT_TRUE(std::isnan(v));
  // Coefficient 0 on a NaN column of AESUMBMCK: that column does not count.
  std::vector<float> cols = bad;
  cols.insert(cols.end(), static_cast<std::size_t>(n), 1.5f);
  const float c[2] = {0.0f, 2.0f};
  AESUMBMCK(n, 2, cols.data(), c, a.data());
  for (float v : a) EXPECT_EQ(v, 3.0f);
  // Nothing to do for n = 0.
  EXPECT_EQ(ADBK(0, a.data(), a.data()), 0.0f);
  EXPECT_EQ(SUMABSK(-3, a.data()), 0.0f);
}

}  // namespace
}  // namespace zeb::krylovtest
