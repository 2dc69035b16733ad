// zeb::Array storage: every ordinary route makes zeros, even over storage
// that held other values; the allocation for overwrite has the bounds of the
// ordinary one; the storage trades values with std::vector both ways; large
// fields lie on huge pages at staggered starts; fields large enough to be
// written by the team of threads get the same values as small ones.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/array.h"

namespace zeb {
namespace {

TEST(ArrayStorage, OrdinaryRoutesMakeZerosOverReusedStorage) {
  Array<float> a(1000);
  a.fill(7.0f);
  auto& s = a.storage();
  s.resize(0);  // the capacity, with its sevens, stays
  s.resize(1000);
  for (std::size_t i = 0; i < s.size(); ++i) ASSERT_EQ(s[i], 0.0f) << "element " << i << " after resize(n)";
  s.assign(1000, 7.0f);
  s.resize(10);
  s.emplace_back();
  EXPECT_EQ(s.back(), 0.0f) << "emplace_back()";
  s.resize(20, 3.0f);
  EXPECT_EQ(s.back(), 3.0f) << "resize(n, v)";

  Array<int, 2> b;
  b.allocate(for_overwrite, 3, 4);
  for (int& x : b) x = 9;
  b.allocate(3, 4);
  for (int x : b) ASSERT_EQ(x, 0) << "allocate after an allocation for overwrite";
}

// Sizes below, at and well above the block written by the team, on four
// threads and inside a parallel region (one thread writes all).
TEST(ArrayStorage, LargeFieldsGetTheSameValuesOnTheTeam) {
  const int saved = omp_get_max_threads();
  omp_set_num_threads(4);
  const std::size_t at = kParallelFillBytes / sizeof(float);
  for (const std::size_t n : {at - 1, at, 3 * at + 5}) {
    auto check = [&](const Array<float>& a, std::size_t prefix, float head, float tail, const char* what) {
      ASSERT_EQ(a.size(), n) << what;
      std::size_t bad = 0;
      for (std::size_t i = 0; i < n; ++i) bad += a.data()[i] != (i < prefix ? head : tail);
      EXPECT_EQ(bad, 0u) << what << ", n = " << n;
    };
    Array<float> a(static_cast<int>(n));
    check(a, 0, 0.0f, 0.0f, "new field");
    a.fill(7.0f);
    check(a, 0, 0.0f, 7.0f, "fill");
    a.allocate(static_cast<int>(n));
    check(a, 0, 0.0f, 0.0f, "allocate over sevens, same size");
    a.fill(7.0f);
    a.storage().resize(n / 3);
    a.storage().resize(n, -2.5f);
    check(a, n / 3, 7.0f, -2.5f, "resize(n, v) after a shrink");
    a.storage().resize(n / 3);
    a.storage().resize(n);
    check(a, n / 3, 7.0f, 0.0f, "resize(n) after a shrink");
#pragma omp parallel num_threads(2)
    {
#pragma omp single
      a.fill(1.5f);
    }
    check(a, 0, 0.0f, 1.5f, "fill inside a parallel region");
  }
  omp_set_num_threads(saved);
}

TEST(ArrayStorage, AllocationForOverwriteHasTheBoundsOfTheOrdinaryOne) {
  Array<double, 2> plain, over;
  plain.allocate(Bounds(0, 4), 3);
  over.allocate(for_overwrite, Bounds(0, 4), 3);
  ASSERT_EQ(over.size(), plain.size());
  for (int d = 1; d <= 2; ++d) {
    EXPECT_EQ(over.lbound(d), plain.lbound(d)) << "dimension " << d;
    EXPECT_EQ(over.ubound(d), plain.ubound(d)) << "dimension " << d;
  }
  for (int j = 1; j <= 3; ++j)
    for (int i = 0; i <= 4; ++i) over(i, j) = plain(i, j) = 10.0 * j + i;
  EXPECT_EQ(over.storage(), plain.storage());
  EXPECT_EQ(&over(4, 3) - over.data(), 14) << "column-major position of the last element";
}

TEST(ArrayStorage, TradesValuesWithStdVector) {
  const std::vector<int> v{4, 5, 6};
  Array<int> a(3);
  a.storage() = v;
  EXPECT_EQ(a(1), 4);
  EXPECT_EQ(a(3), 6);
  EXPECT_EQ(a.storage(), v);
  EXPECT_EQ(v, a.storage());
  const std::vector<int> back = a.storage();
  EXPECT_EQ(back, v);
  a(2) = 0;
  EXPECT_NE(a.storage(), v);
}

// Large fields lie on huge pages, each starting within kArrayStaggerBytes of
// a 2 MiB boundary, and fields alive together within 128 MiB of each other
// (fewer than 64 boundaries apart, the period of the stagger within a page)
// start at different offsets within a 4 KiB page, so element i of each falls
// in a different cache set.  Where the allocator puts blocks further apart
// is its own affair: two such blocks may share an offset.
TEST(ArrayStorage, LargeFieldsStartStaggeredPastHugePageBoundaries) {
  std::vector<Array<float>> fields(8);
  for (std::size_t k = 0; k < fields.size(); ++k) {
    if (k % 2 == 0) fields[k].allocate(1 << 20);
    else fields[k].allocate(for_overwrite, 1 << 20);
  }
  std::vector<std::uintptr_t> starts;
  for (auto& a : fields) {
    const auto at = reinterpret_cast<std::uintptr_t>(a.data());
    const auto past = at % kHugePageBytes;
    EXPECT_LT(past, kArrayStaggerBytes) << "address " << at;
    EXPECT_EQ(past % 64, 0u) << "address " << at;
    EXPECT_EQ(past, array_stagger(reinterpret_cast<void*>(at - past))) << "address " << at;
    starts.push_back(at);
    a(a.size(1)) = 1.0f;  // the last element is inside the block
  }
  int near_pairs = 0;
  for (std::size_t i = 0; i < starts.size(); ++i)
    for (std::size_t j = i + 1; j < starts.size(); ++j) {
      const auto bi = starts[i] / kHugePageBytes, bj = starts[j] / kHugePageBytes;
      if ((bi > bj ? bi - bj : bj - bi) % 64 == 0) continue;
      ++near_pairs;
      EXPECT_NE(starts[i] % 4096, starts[j] % 4096)
          << "fields " << i << " and " << j << " (2 MiB boundaries " << bi << ", " << bj << ") start at offset "
          << starts[i] % 4096 << " of a page";
    }
  EXPECT_GT(near_pairs, 0) << "no two fields lie within 128 MiB of each other";
  // Reallocation and release return the blocks whole (checked by the sanitizer build).
  fields[0].allocate(for_overwrite, 3 << 20);
  fields[1].deallocate();
}

}  // namespace
}  // namespace zeb
