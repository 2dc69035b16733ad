// zeb::Array: the one array type of the model's fields.
//
// Column-major (the first index varies fastest), contiguous storage, lower
// bound 1 on every dimension unless set otherwise at allocation.  Indexing is
// a(i), a(k, i), a(i, j, k); in Debug builds every index is checked against its
// bounds.  Logical fields use an integer element type (iwet is 0 or 1).
//
// allocate(bounds) makes every element T{}.  allocate(for_overwrite, bounds)
// writes nothing: the caller writes every element before any is read, usually
// in a parallel loop with the schedule of the loops that use the array, so
// that each page is first touched by the thread that works on it.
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

#include "core/array_storage.h"

namespace zeb {

using Index = long;

// Tag of the allocation that leaves the elements unwritten.
struct ForOverwrite {};
inline constexpr ForOverwrite for_overwrite{};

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
    const std::size_t total = set_bounds(bounds...);
    if (total != data_.size()) {
      deallocate_storage();
      data_.resize(total);  // every element T{}
    } else {
      fill(T{});
    }
  }

  // Allocates (or reallocates) with the given bounds, writing nothing: the
  // elements' values are unspecified until the caller writes them.
  template <class... B>
    requires(sizeof...(B) == Rank)
  void allocate(ForOverwrite, B... bounds) {
    const std::size_t total = set_bounds(bounds...);
    if (total != data_.size()) {
      deallocate_storage();
      data_.resize_for_overwrite(total);
    }
  }

  // New bounds over the storage as it stands: no allocation when the
  // element count is unchanged (a plane of ni x nj read as nj x ni).  The
  // elements keep their storage order; only their indices change.
  template <class... B>
    requires(sizeof...(B) == Rank)
  void reshape(B... bounds) {
    data_.resize(set_bounds(bounds...), T{});
  }

  void deallocate() {
    deallocate_storage();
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

  void fill(const T& v) {
    if constexpr (std::is_trivially_copyable_v<T>) fill_span(data_.data(), data_.size(), v);
    else std::fill(data_.begin(), data_.end(), v);
  }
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
  ArrayStorage<T>& storage() { return data_; }
  const ArrayStorage<T>& storage() const { return data_; }

 private:
  // Sets the bounds, strides and offset; returns the element count.
  template <class... B>
  std::size_t set_bounds(B... bounds) {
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
    return total;
  }

  void deallocate_storage() {
    data_.clear();
    data_.shrink_to_fit();
  }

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

  ArrayStorage<T> data_;
  std::array<Index, Rank> lower_{};
  std::array<Index, Rank> extent_{};
  std::array<Index, Rank> stride_{};
  Index offset_ = 0;
};

}  // namespace zeb
