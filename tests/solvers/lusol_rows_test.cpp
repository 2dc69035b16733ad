// The rows of a LUSOL sweep from a laid-out copy of the factors: rows of the
// common counts run written out entry by entry, the others by a loop, and
// every row must give the bits of the plain recursion (its right-hand side
// less each product, one subtraction at a time in entry order, then the
// pivot).  Factors with every count from 0 to 12, values and right-hand
// sides holding +0, -0 and negative values: -0 - (+0) is -0 but -0 - (-0)
// is +0, so a row that started its sum anywhere but at its right-hand side,
// or took a term out of order, shows in the signs of its zeros.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "solvers/lusol_rows.h"

namespace zeb {
namespace {

// A triangle of rows 1..n: row i's entries (ascending columns) read rows
// below i (lower) or above it (upper), at most 300 rows away.
struct Triangle {
  std::vector<int> start, col;  // start[i-1]..start[i]-1: row i's entries
  std::vector<float> val;
};

constexpr float kValues[] = {0.3f, -0.0f, -1.7f, 0.0f, 2.5f, -0.45f, 1.0f, -3.0f, 0.0f, 0.8f, -0.0f};

Triangle triangle(int n, bool lower) {
  Triangle t;
  t.start.push_back(0);
  for (int i = 1; i <= n; ++i) {
    const int count = (i * 7) % 13;  // 0..12, every count along the rows
    int j = lower ? i - std::min(i - 1, 300) : i + 1;
    for (int e = 0; e < count; ++e) {
      const int step = 1 + (i + 3 * e) % 5;
      if (lower ? j >= i : j > n) break;
      t.col.push_back(j);
      t.val.push_back(kValues[(i + e) % std::size(kValues)]);
      j += step;
    }
    t.start.push_back(static_cast<int>(t.col.size()));
  }
  return t;
}

// Right-hand sides with zeros of both signs (a row with no entries or only
// zero products keeps them) and negative values.
std::vector<float> right_hand_side(int n) {
  std::vector<float> y(static_cast<std::size_t>(n) + 1, 0.0f);  // one-based
  for (int i = 1; i <= n; ++i)
    y[static_cast<std::size_t>(i)] = i % 3 == 0 ? -0.0f : i % 3 == 1 ? 0.0f : std::sin(0.7f * static_cast<float>(i)) - 0.3f;
  return y;
}

enum class Sweep { forward, backward_by_position, backward_by_row };

struct Case {
  Sweep sweep;
  bool offsets;  // columns as 16-bit offsets from the row, else as they stand
};

TEST(LusolRows, EveryCountAndSignOfZeroMatchesTheRowOrderRecursion) {
  const int n = 4000;
  for (const Case c : {Case{Sweep::forward, true}, Case{Sweep::forward, false}, Case{Sweep::backward_by_position, true},
                       Case{Sweep::backward_by_position, false}, Case{Sweep::backward_by_row, true},
                       Case{Sweep::backward_by_row, false}}) {
    const bool forward = c.sweep == Sweep::forward;
    SCOPED_TRACE(testing::Message() << "sweep " << static_cast<int>(c.sweep) << ", offsets " << c.offsets);
    const Triangle t = triangle(n, forward);
    const std::vector<float> y = right_hand_side(n);
    std::vector<float> piv_of_row(static_cast<std::size_t>(n) + 1);
    for (int i = 1; i <= n; ++i) piv_of_row[static_cast<std::size_t>(i)] = i % 4 == 0 ? -0.5f : 1.25f;
    // The reference: the rows in the sweep's order, each from its own
    // entries in the triangle.
    std::vector<float> ref = y;
    for (int k = 0; k < n; ++k) {
      const int i = forward ? k + 1 : n - k;
      float s = ref[static_cast<std::size_t>(i)];
      for (int q = t.start[static_cast<std::size_t>(i - 1)]; q < t.start[static_cast<std::size_t>(i)]; ++q)
        s -= t.val[static_cast<std::size_t>(q)] * ref[static_cast<std::size_t>(t.col[static_cast<std::size_t>(q)])];
      ref[static_cast<std::size_t>(i)] = forward ? s : piv_of_row[static_cast<std::size_t>(i)] * s;
    }
    // The layout: the rows in the sweep's order with their entries.
    std::vector<int> order, col;
    std::vector<std::int16_t> off;
    std::vector<std::uint8_t> count;
    std::vector<float> val, piv_by_position;
    for (int k = 0; k < n; ++k) {
      const int i = forward ? k + 1 : n - k;
      order.push_back(i);
      piv_by_position.push_back(piv_of_row[static_cast<std::size_t>(i)]);
      const int q0 = t.start[static_cast<std::size_t>(i - 1)], q1 = t.start[static_cast<std::size_t>(i)];
      count.push_back(static_cast<std::uint8_t>(q1 - q0));
      for (int q = q0; q < q1; ++q) {
        const int j = t.col[static_cast<std::size_t>(q)];
        val.push_back(t.val[static_cast<std::size_t>(q)]);
        col.push_back(j);
        off.push_back(static_cast<std::int16_t>(j - i));
      }
    }
    const float* piv = c.sweep == Sweep::backward_by_row ? piv_of_row.data() : piv_by_position.data();
    // Backward in place (the values are the forward sweep's results); in
    // runs of 37 rows, each taking up the entries where the last left off.
    std::vector<float> x = y;
    const float* src = forward ? y.data() : x.data();
    long q = 0;
    for (int k0 = 0; k0 < n; k0 += 37) {
      const int k1 = std::min(n, k0 + 37);
      auto run = [&](const auto& l) {
        switch (c.sweep) {
          case Sweep::forward: return lusol_rows<LuPivot::none>(l, k0, k1, q, src, x.data());
          case Sweep::backward_by_position: return lusol_rows<LuPivot::by_position>(l, k0, k1, q, src, x.data());
          case Sweep::backward_by_row: return lusol_rows<LuPivot::by_row>(l, k0, k1, q, src, x.data());
        }
        return 0L;
      };
      q = c.offsets ? run(LuSweepLayout<std::int16_t>{order.data(), count.data(), val.data(), off.data(), piv})
                    : run(LuSweepLayout<int>{order.data(), count.data(), val.data(), col.data(), piv});
    }
    EXPECT_EQ(q, static_cast<long>(val.size())) << "entries run";
    int differ = 0, first = -1, negative_zeros = 0, positive_zeros = 0;
    for (int i = 1; i <= n; ++i) {
      const float a = x[static_cast<std::size_t>(i)], b = ref[static_cast<std::size_t>(i)];
      if (std::memcmp(&a, &b, sizeof a) != 0 && differ++ == 0) first = i;
      if (b == 0.0f) ++(std::signbit(b) ? negative_zeros : positive_zeros);
    }
    EXPECT_EQ(differ, 0) << "first at row " << first << ": measured "
                         << (first > 0 ? x[static_cast<std::size_t>(first)] : 0.0f) << " expected "
                         << (first > 0 ? ref[static_cast<std::size_t>(first)] : 0.0f);
    // The case holds results of both signs of zero.
    EXPECT_GT(negative_zeros, 0);
    EXPECT_GT(positive_zeros, 0);
  }
}

}  // namespace
}  // namespace zeb
