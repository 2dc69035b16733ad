// zeb::Array: the one array type of the model's fields.
//
// Column-major (the first index varies fastest), contiguous storage, lower
// bound 1 on every dimension unless set otherwise at allocation.  Indexing is
// a(i), a(k, i), a(i, j, k); in Debug builds every index is checked against its
// bounds.  Logical fields use an integer element type (iwet is 0 or 1).
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace zeb {

using Index = long;

// One dimension's bounds, inclusive: lower..upper.
struct Bounds {
  Index lower = 1;
  Index upper = 0;
  Bounds() = default;
  Bounds(Index n) : lower(1), upper(n) {}  // NOLINT: an extent means 1..n
  Bounds(Index lo, Index hi) : lower(lo), upper(hi) {}
  Index extent() const { return upper >= lower ? upper - lower + 1 : 0; }
};

template <class T, int Rank = 1>
class Array {
  static_assert(Rank >= 1 && Rank <= 4, "Array rank 1 to 4");
  static_assert(!std::is_same_v<T, bool>, "use an integer element type for logical fields");

 public:
  using value_type = T;

  Array() = default;

  template <class... B>
    requires(sizeof...(B) == Rank)
  explicit Array(B... bounds) {
    allocate(bounds...);
  }

  // Allocates (or reallocates) with the given bounds; every element is T{}.
  template <class... B>
    requires(sizeof...(B) == Rank)
  void allocate(B... bounds) {
    reshape(bounds...);
    std::fill(data_.begin(), data_.end(), T{});
  }

  // New bounds over the storage as it stands: no allocation when the
  // element count is unchanged (a plane of ni x nj read as nj x ni).  The
  // elements keep their storage order; only their indices change.
  template <class... B>
    requires(sizeof...(B) == Rank)
  void reshape(B... bounds) {
    std::array<Bounds, Rank> b{Bounds(bounds)...};
    std::size_t total = 1;
    for (int d = 0; d < Rank; ++d) {
      lower_[d] = b[d].lower;
      extent_[d] = b[d].extent();
      total *= static_cast<std::size_t>(extent_[d]);
    }
    stride_[0] = 1;
    for (int d = 1; d < Rank; ++d) stride_[d] = stride_[d - 1] * extent_[d - 1];
    offset_ = 0;
    for (int d = 0; d < Rank; ++d) offset_ += lower_[d] * stride_[d];
    data_.resize(total, T{});
  }

  void deallocate() {
    data_.clear();
    data_.shrink_to_fit();
    extent_.fill(0);
  }

  bool allocated() const { return !data_.empty(); }
  std::size_t size() const { return data_.size(); }
  Index size(int dim) const { return extent_[dim - 1]; }    // dim counts from 1
  Index lbound(int dim) const { return lower_[dim - 1]; }
  Index ubound(int dim) const { return lower_[dim - 1] + extent_[dim - 1] - 1; }

  template <class... I>
    requires(sizeof...(I) == Rank)
  T& operator()(I... idx) {
    return data_[linear(static_cast<Index>(idx)...)];
  }
  template <class... I>
    requires(sizeof...(I) == Rank)
  const T& operator()(I... idx) const {
    return data_[linear(static_cast<Index>(idx)...)];
  }

  void fill(const T& v) { std::fill(data_.begin(), data_.end(), v); }
  Array& operator=(const T& v) {
    fill(v);
    return *this;
  }

  T* data() { return data_.data(); }
  const T* data() const { return data_.data(); }
  auto begin() { return data_.begin(); }
  auto end() { return data_.end(); }
  auto begin() const { return data_.begin(); }
  auto end() const { return data_.end(); }
  std::vector<T>& storage() { return data_; }
  const std::vector<T>& storage() const { return data_; }

 private:
  template <class... I>
  std::size_t linear(I... idx) const {
    const std::array<Index, Rank> ix{idx...};
    Index pos = -offset_;
    for (int d = 0; d < Rank; ++d) {
      assert(ix[d] >= lower_[d] && ix[d] < lower_[d] + extent_[d] && "Array index out of bounds");
      pos += ix[d] * stride_[d];
    }
    return static_cast<std::size_t>(pos);
  }

  std::vector<T> data_;
  std::array<Index, Rank> lower_{};
  std::array<Index, Rank> extent_{};
  std::array<Index, Rank> stride_{};
  Index offset_ = 0;
};

}  // namespace zeb
