// Not-a-number tests, moving averages, amplitude-direction means, vector
// rotation, the normalised convolution and the principal axes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "utilities/smoothing.h"

namespace zeb {
namespace {

constexpr float kPi = 3.14159265f;

TEST(NotANumber, OnlyNaNIsNotANumber) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(ISNANKIND(nan));
  EXPECT_TRUE(ISNANSINGLE(nan));
  EXPECT_TRUE(ISNANDOUBLE(std::numeric_limits<double>::quiet_NaN()));
  for (float v : {0.0f, -1.5f, inf, -inf, std::numeric_limits<float>::max()}) {
    EXPECT_FALSE(ISNANKIND(v)) << v;
    EXPECT_FALSE(ISNANSINGLE(v)) << v;
    EXPECT_FALSE(ISNANDOUBLE(v)) << v;
  }
}

TEST(MovingAverage, WindowShrinksSymmetricallyAtTheEnds) {
  std::vector<float> x = {0, 0, 10, 0, 0};
  int nwin = 5;
  MOVING_AVERAGE(1, nwin, 5, x.data());
  const std::vector<float> expected = {0, 10.0f / 3, 2, 10.0f / 3, 0};
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(x[i], expected[i]) << i;

  // An even width counts as the next odd one and is handed back.
  std::vector<float> a = {1, 4, 2, 8, 5, 7}, b = a;
  int even = 4, odd = 5;
  MOVING_AVERAGE(2, even, 6, a.data());
  MOVING_AVERAGE(2, odd, 6, b.data());
  EXPECT_EQ(even, 5);
  EXPECT_EQ(a, b);
}

TEST(MovingAverage, NothingChangesWithUnitWidthOrNoPass) {
  const std::vector<float> x0 = {3, 1, 4, 1, 5, 9, 2};
  for (auto [niter, nwin] : {std::pair{3, 1}, std::pair{0, 7}, std::pair{-1, 3}}) {
    std::vector<float> x = x0;
    MOVING_AVERAGE(niter, nwin, 7, x.data());
    EXPECT_EQ(x, x0) << niter << " " << nwin;
  }
}

TEST(MovingAverage, PassesRepeatOnTheirOwnResultAndKeepTheEnds) {
  // A window wider than the series: half-widths 0, 1, 2, 1, 0 only.
  std::vector<float> x = {0, 0, 10, 0, 0};
  int nwin = 21;
  MOVING_AVERAGE(2, nwin, 5, x.data());
  // Second pass on (0, 10/3, 2, 10/3, 0).
  EXPECT_FLOAT_EQ(x[0], 0.0f);
  EXPECT_FLOAT_EQ(x[1], (10.0f / 3 + 2) / 3);
  EXPECT_FLOAT_EQ(x[2], (20.0f / 3 + 2) / 5);
  EXPECT_FLOAT_EQ(x[4], 0.0f);
}

TEST(SmoothAmpDir, SmoothsComponentsAndReturnsDirectionsInMinusPiToPi) {
  std::vector<float> amp = {1, 2, 3, 4, 5}, dir(5, 1.5f * kPi);
  int nwin = 3;
  SMOOTHAMPDIR(1, nwin, 5, amp.data(), dir.data());
  const std::vector<float> expected = {1, 2, 3, 4, 5};  // a straight line is kept by a centred average
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(amp[i], expected[i], 1e-5f);
    EXPECT_NEAR(dir[i], -0.5f * kPi, 1e-5f);
  }
  // Opposite directions cancel.
  std::vector<float> a2 = {1, 1, 1}, d2 = {0, kPi, 0};
  nwin = 2;
  SMOOTHAMPDIR(1, nwin, 3, a2.data(), d2.data());
  EXPECT_EQ(nwin, 3);
  EXPECT_NEAR(a2[1], 1.0f / 3, 1e-6f);
  EXPECT_NEAR(d2[1], 0.0f, 1e-6f);
}

TEST(AvgAmpDir, VectorMeanWithTheDirectionIn0To2Pi) {
  float amp = 0, dir = 0;
  const float a1[2] = {1, 1}, d1[2] = {0, 0.5f * kPi};
  AVGAMPDIR(2, a1, d1, amp, dir);
  EXPECT_NEAR(amp, std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(dir, 0.25f * kPi, 1e-6f);
  const float a2[2] = {1, 1}, d2[2] = {kPi, kPi};
  AVGAMPDIR(2, a2, d2, amp, dir);
  EXPECT_NEAR(amp, 1.0f, 1e-6f);
  EXPECT_NEAR(dir, kPi, 1e-6f);
  const float a3[1] = {2}, d3[1] = {-0.5f * kPi};
  AVGAMPDIR(1, a3, d3, amp, dir);
  EXPECT_NEAR(dir, 1.5f * kPi, 1e-5f) << "a negative direction is turned into 0..2 pi";
}

TEST(RotateVector, NinetyDegreesAndTheDeadBand) {
  std::vector<float> vx = {1, 0, 3}, vy = {0, 1, 4};
  ROTATE_VECTOR(3, 3, 90.0f, vx.data(), vy.data());
  EXPECT_NEAR(vx[0], 0.0f, 1e-6f);
  EXPECT_NEAR(vy[0], -1.0f, 1e-6f);
  EXPECT_NEAR(vx[1], 1.0f, 1e-6f);
  EXPECT_NEAR(vy[1], 0.0f, 1e-6f);
  EXPECT_NEAR(std::hypot(vx[2], vy[2]), 5.0f, 1e-5f) << "lengths are kept";
  std::vector<float> ux = {1}, uy = {0};
  ROTATE_VECTOR(1, 1, 0.00005f, ux.data(), uy.data());
  EXPECT_EQ(ux[0], 1.0f);
  EXPECT_EQ(uy[0], 0.0f);
  // Only the first n of ndim vectors turn.
  std::vector<float> wx = {1, 1}, wy = {0, 0};
  ROTATE_VECTOR(2, 1, 180.0f, wx.data(), wy.data());
  EXPECT_NEAR(wx[0], -1.0f, 1e-6f);
  EXPECT_EQ(wx[1], 1.0f);
}

TEST(Conv1d, NormalisedByTheWeightsInUse) {
  // Odd box of three: interior values are means of three, ends of two.
  std::vector<float> x = {3, 6, 9, 0};
  const float w3[3] = {1, 1, 1};
  CONV1D(3, w3, 4, x.data());
  const std::vector<float> e3 = {4.5f, 6, 5, 4.5f};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(x[i], e3[i]) << i;
  // Even width two: each value with the one ahead of it, the last alone.
  std::vector<float> y = {2, 4, 8};
  const float w2[2] = {1, 1};
  CONV1D(2, w2, 3, y.data());
  const std::vector<float> e2 = {3, 6, 8};
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(y[i], e2[i]) << i;
  // A single weight changes nothing, whatever its size.
  std::vector<float> z = {1, 2, 3};
  const float w1[1] = {7};
  CONV1D(1, w1, 3, z.data());
  EXPECT_EQ(z, (std::vector<float>{1, 2, 3}));
}

// Expects the values within a relative 1e-5 of their largest (the box
// weights 1/nwin are not exact in single precision).
void expect_values(const std::vector<float>& got, const std::vector<float>& want) {
  ASSERT_EQ(got.size(), want.size());
  float scale = 0.0f;
  for (float v : want) scale = std::max(scale, std::fabs(v));
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1.0e-5f * scale) << "value " << i + 1;
}

TEST(Smooth1d, SpikeSpreadsAsTheRepeatedBoxCoefficientsAndKeepsItsSum) {
  // Away from the ends every pass of a box of width w spreads each value
  // evenly over w neighbours: a unit spike after p passes takes the
  // coefficients of (1 + z + ... + z^(w-1))^p / w^p, and the sum is kept.
  struct Case {
    int niter, nwin;
    std::vector<float> x, want;
  };
  const Case cases[] = {
      {1, 3, {0, 0, 9, 0, 0}, {0, 3, 3, 3, 0}},
      {2, 3, {0, 0, 0, 9, 0, 0, 0}, {0, 1, 2, 3, 2, 1, 0}},
      // (1 + z + z^2)^3 = 1 3 6 7 6 3 1
      {3, 3, {0, 0, 0, 0, 0, 27, 0, 0, 0, 0, 0}, {0, 0, 1, 3, 6, 7, 6, 3, 1, 0, 0}},
      // (1 + z + z^2 + z^3 + z^4)^2 = 1 2 3 4 5 4 3 2 1
      {2, 5, {0, 0, 0, 0, 0, 0, 25, 0, 0, 0, 0, 0, 0}, {0, 0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.niter << " passes of width " << c.nwin);
    std::vector<float> x = c.x;
    SMOOTH1D(c.niter, c.nwin, static_cast<int>(x.size()), x.data());
    expect_values(x, c.want);
    EXPECT_NEAR(std::accumulate(x.begin(), x.end(), 0.0f), std::accumulate(c.x.begin(), c.x.end(), 0.0f), 1.0e-4f);
  }
}

TEST(Smooth1d, WindowIsCutAtTheEndsAndAnEvenOneReachesFurtherAhead) {
  struct Case {
    int niter, nwin;
    std::vector<float> x, want;
  };
  const Case cases[] = {
      // Width 3: the mean of the values within one place, two at the ends.
      // Pass 1: 4.5 6 5 4.5; pass 2: (4.5+6)/2, (4.5+6+5)/3, (6+5+4.5)/3, (5+4.5)/2.
      {1, 3, {3, 6, 9, 0}, {4.5f, 6, 5, 4.5f}},
      {2, 3, {3, 6, 9, 0}, {5.25f, 15.5f / 3, 15.5f / 3, 4.75f}},
      // Width 4: from one place behind to two ahead, cut at the ends:
      // (4+0+8)/3, (4+0+8+0)/4, (0+8+0+4)/4, (8+0+4)/3, (0+4)/2.
      {1, 4, {4, 0, 8, 0, 4}, {4, 3, 3, 4, 2}},
      // Width 2: each value with the next; the last stays.  Pass 2 on 3 6 8.
      {2, 2, {2, 4, 8}, {4.5f, 7, 8}},
      // A constant stays constant, ends included.
      {3, 5, {4.25f, 4.25f, 4.25f, 4.25f, 4.25f, 4.25f, 4.25f}, {4.25f, 4.25f, 4.25f, 4.25f, 4.25f, 4.25f, 4.25f}},
      // No pass, or a width of one: nothing changes.
      {0, 3, {1, 5, 2}, {1, 5, 2}},
      {4, 1, {1, 5, 2}, {1, 5, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.niter << " passes of width " << c.nwin);
    std::vector<float> x = c.x;
    SMOOTH1D(c.niter, c.nwin, static_cast<int>(x.size()), x.data());
    expect_values(x, c.want);
  }
}

TEST(Pca, PointsOnALineHaveOneAxis) {
  // Points along y = x: the first axis at 45 degrees, all variance along it.
  const std::vector<float> x = {0, 1, 2, 3, 4}, y = x;
  float t1, t2, l1, l2, r;
  PCA(99, 5, x.data(), y.data(), t1, t2, l1, l2, r);
  EXPECT_NEAR(t1, 0.25f * kPi, 1e-6f);
  EXPECT_NEAR(t2, 1.25f * kPi, 1e-6f);
  EXPECT_NEAR(l1, 5.0f, 1e-5f);  // 2 x sample variance 2.5
  EXPECT_NEAR(l2, 0.0f, 1e-5f);
  EXPECT_NEAR(r, 1.0f, 1e-6f);
}

}  // namespace
}  // namespace zeb
