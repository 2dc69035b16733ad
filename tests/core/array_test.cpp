// zeb::Array storage: every ordinary route makes zeros, even over storage
// that held other values; the allocation for overwrite has the bounds of the
// ordinary one; the storage trades values with std::vector both ways; a large
// field starts on a huge-page boundary.
#include <gtest/gtest.h>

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

// A large field lies in huge pages from a boundary on, its first element at
// most 32 leads after it; fields made one after another start in different
// cache sets (their addresses differ modulo a page), so that a loop over
// many fields does not evict its own lines.
TEST(ArrayStorage, LargeFieldsStartNearAHugePageBoundaryInDifferentCacheSets) {
  Array<float> plain(1 << 20);
  Array<float> over;
  over.allocate(for_overwrite, 1 << 20);
  for (const auto* a : {&plain, &over}) {
    const auto at = reinterpret_cast<std::uintptr_t>(a->data());
    EXPECT_LE(at % kHugePageBytes, 32 * kHugeLeadStep) << "address " << at;
    EXPECT_EQ(at % 64, 0u) << "address " << at;
  }
  std::vector<Array<float>> more;
  more.reserve(32);
  std::vector<std::uintptr_t> offsets;
  for (int k = 0; k < 32; ++k) {
    more.emplace_back(1 << 20);
    offsets.push_back(reinterpret_cast<std::uintptr_t>(more.back().data()) % 4096);
  }
  std::sort(offsets.begin(), offsets.end());
  EXPECT_EQ(std::unique(offsets.begin(), offsets.end()) - offsets.begin(), 32)
      << "distinct offsets within a page of 32 fields made in turn";
  more.clear();  // the blocks go back through the allocation addresses kept in their leads
}

}  // namespace
}  // namespace zeb
