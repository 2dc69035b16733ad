// Wave grid to flow cells: the appliers of the per-cell wave-node records,
// checked against fields whose interpolants are known exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/array.h"
#include "interpolation/interp_lib.h"

namespace zeb {
namespace {

// A 4 x 3 wave grid carrying gx = 3 i + 7 j (linear) and gy = 100 - i j
// (bilinear): the bilinear weights of a box reproduce both at any point of it.
// Node (4, 1) is masked out.  Every cell starts at 5.  Records, one per cell:
//   1 box (2,1), a = 0.25, b = 0.5        the fields at (2.25, 1.5)
//   2 node (3,2)                          the node's value
//   3 node (4,3) of the last column/row   the node's value (i+1, j+1 clamped)
//   4 box (3,1), equal weights            the mean of the three usable nodes
//   5 node (4,1), masked                  fill
//   6 outside, nearest (4,1), masked      fill for mode > 0, else unchanged
//   7 outside, nearest (1,3), taper 0.4   mode 1: 0.4 g, 2: 0.6*5 + 0.4 g, 3: g, other: unchanged
//   8 one index positive, one not         unchanged
TEST(WaveToFlow, AppliersFollowTheRecordTheMaskAndTheOutsideRule) {
  constexpr int nwi = 4, nwj = 3, n = 8;
  constexpr float fill = -999.0f, start = 5.0f;
  auto gx = [](double i, double j) { return 3.0 * i + 7.0 * j; };
  auto gy = [](double i, double j) { return 100.0 - i * j; };
  Array<float, 2> phixw(nwi, nwj), phiyw(nwi, nwj);
  Array<int, 2> mask(nwi, nwj);
  for (int i = 1; i <= nwi; ++i)
    for (int j = 1; j <= nwj; ++j) {
      phixw(i, j) = static_cast<float>(gx(i, j));
      phiyw(i, j) = static_cast<float>(gy(i, j));
      mask(i, j) = (i == 4 && j == 1) ? 0 : 1;
    }
  const int rec[n][2] = {{2, 1}, {3, 2}, {4, 3}, {3, 1}, {4, 1}, {-4, -1}, {-1, -3}, {2, -1}};
  const float wts[n][4] = {{0.375f, 0.125f, 0.125f, 0.375f}, {1, 0, 0, 0}, {1, 0, 0, 0}, {0.25f, 0.25f, 0.25f, 0.25f},
                           {1, 0, 0, 0}, {0.7f, 0, 0, 0}, {0.4f, 0, 0, 0}, {1, 0, 0, 0}};
  Array<int, 2> cells(2, n);
  Array<float, 2> weights(4, n);
  for (int c = 1; c <= n; ++c) {
    cells(1, c) = rec[c - 1][0];
    cells(2, c) = rec[c - 1][1];
    for (int k = 1; k <= 4; ++k) weights(k, c) = wts[c - 1][k - 1];
  }
  auto expected = [&](auto g, int mode) {
    const double outside = g(1, 3);
    const double seven = mode == 1 ? 0.4 * outside : mode == 2 ? 0.6 * start + 0.4 * outside
                                                   : mode == 3 ? outside : start;
    return std::vector<double>{g(2.25, 1.5),
                               g(3, 2),
                               g(4, 3),
                               (g(3, 1) + g(4, 2) + g(3, 2)) / 3.0,
                               fill,
                               mode > 0 ? fill : start,
                               seven,
                               start};
  };
  for (int mode = 0; mode <= 4; ++mode) {
    Array<float> s(n), vx(n), vy(n);
    s.fill(start);
    vx.fill(start);
    vy.fill(start);
    INTERP_SCAL_CART2TEL(nwi, nwj, phixw, mask, cells, weights, n, n, s, fill, mode);
    INTERP_VEC_CART2TEL(nwi, nwj, phixw, phiyw, mask, cells, weights, n, n, vx, vy, fill, mode);
    const auto ex = expected(gx, mode), ey = expected(gy, mode);
    for (int c = 1; c <= n; ++c) {
      SCOPED_TRACE("mode " + std::to_string(mode) + ", cell " + std::to_string(c));
      EXPECT_NEAR(s(c), ex[c - 1], 1e-4) << "scalar: measured " << s(c) << ", expected " << ex[c - 1];
      EXPECT_NEAR(vx(c), ex[c - 1], 1e-4) << "x: measured " << vx(c) << ", expected " << ex[c - 1];
      EXPECT_NEAR(vy(c), ey[c - 1], 1e-4) << "y: measured " << vy(c) << ", expected " << ey[c - 1];
    }
  }
}

}  // namespace
}  // namespace zeb
