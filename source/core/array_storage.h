// The storage behind zeb::Array: a std::vector whose new elements are zero
// (T{}) by every ordinary route (resize(n), resize(n, v), emplace_back(), a
// copy of a std::vector), plus one route that leaves them unwritten:
// resize_for_overwrite(n), for a caller that writes every element before any
// is read (a parallel loop placing each page in the memory of the thread that
// works on it).
//
// Large blocks (2 MiB and more) lie on 2 MiB boundaries and are offered to
// the operating system as huge pages: mapping a million-cell field then takes
// a few page faults instead of a thousand.  Each starts a little past its
// boundary (a multiple of 64 bytes below 64 KiB, drawn from the boundary's
// address): fields that all began on a boundary would put element i of every
// field in the same set of the caches, and a loop that streams twenty or
// thirty fields at once would evict its own lines before using them (a
// million-cell momentum step ran at half speed).
//
// In builds with assertions, storage made for overwrite is filled with the
// byte 0xFF (NaN for reals, -1 for integers), so a read before the write
// shows in the results.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/parallel_fill.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace zeb {

inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// Advises the kernel to back [p, p + bytes) with huge pages (a no-op where
// the system has none).
inline void advise_huge_pages(void* p, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const std::size_t whole = bytes / kHugePageBytes * kHugePageBytes;
  if (whole > 0) madvise(p, whole, MADV_HUGEPAGE);
#else
  (void)p;
  (void)bytes;
#endif
}

// Room past the boundary for the start of a large block, and the start's
// offset for a block at `boundary`: 17 cache lines more for each 2 MiB of
// address, modulo 1024 lines.  Blocks a few 2 MiB apart then start in
// different sets of the first- and second-level caches.
inline constexpr std::size_t kArrayStaggerBytes = std::size_t{64} << 10;
inline std::size_t array_stagger(const void* boundary) {
  return reinterpret_cast<std::uintptr_t>(boundary) / kHugePageBytes * 17 % 1024 * 64;
}

// Allocator of the storage: an element made without a value is
// default-initialised (nothing written for a trivial type); blocks of 2 MiB
// and more lie on huge pages, starting less than kArrayStaggerBytes past a 2 MiB
// boundary.
template <class T>
struct ArrayAllocator {
  static_assert(alignof(T) <= 64, "staggered blocks are aligned to 64 bytes");
  using value_type = T;
  template <class U>
  struct rebind {
    using other = ArrayAllocator<U>;
  };
  ArrayAllocator() noexcept = default;
  template <class U>
  ArrayAllocator(const ArrayAllocator<U>&) noexcept {}  // NOLINT: rebinding copy

  static bool huge(std::size_t n) { return n * sizeof(T) >= kHugePageBytes; }

  T* allocate(std::size_t n) {
    if (!huge(n)) return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t{alignof(T)}));
    const std::size_t bytes = n * sizeof(T);  // n is at most the vector's max_size()
    if (bytes > PTRDIFF_MAX - kArrayStaggerBytes) throw std::bad_array_new_length();
    void* p = ::operator new(bytes + kArrayStaggerBytes, std::align_val_t{kHugePageBytes});
    advise_huge_pages(p, bytes + kArrayStaggerBytes);
    return reinterpret_cast<T*>(static_cast<char*>(p) + array_stagger(p));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (!huge(n)) {
      ::operator delete(p, std::align_val_t{alignof(T)});
      return;
    }
    // The block's start: the boundary below (the stagger is under 2 MiB).
    const auto at = reinterpret_cast<std::uintptr_t>(p) / kHugePageBytes * kHugePageBytes;
    ::operator delete(reinterpret_cast<void*>(at), std::align_val_t{kHugePageBytes});
  }

  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }

  friend bool operator==(const ArrayAllocator&, const ArrayAllocator&) noexcept { return true; }
};

template <class T>
class ArrayStorage : public std::vector<T, ArrayAllocator<T>> {
  using Base = std::vector<T, ArrayAllocator<T>>;

 public:
  using size_type = typename Base::size_type;

  ArrayStorage() = default;
  ArrayStorage(std::initializer_list<T> values) : Base(values) {}
  ArrayStorage(const std::vector<T>& v) : Base(v.begin(), v.end()) {}  // NOLINT: a std::vector converts
  ArrayStorage& operator=(const std::vector<T>& v) {
    Base::assign(v.begin(), v.end());
    return *this;
  }
  operator std::vector<T>() const { return std::vector<T>(this->begin(), this->end()); }  // NOLINT

  // New elements are T{} (value); a large growth of a trivial type is
  // written on the team of threads (fill_span).
  void resize(size_type n) { resize(n, T{}); }
  void resize(size_type n, const T& value) {
    if constexpr (std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>) {
      const size_type old = this->size();
      if (n > old && (n - old) * sizeof(T) >= kParallelFillBytes) {
        const T v = value;  // value may lie in the storage that moves
        Base::resize(n);
        fill_span(this->data() + old, n - old, v);
        return;
      }
    }
    Base::resize(n, value);
  }
  template <class... A>
  T& emplace_back(A&&... a) {
    if constexpr (sizeof...(A) == 0) return Base::emplace_back(T{});
    else return Base::emplace_back(std::forward<A>(a)...);
  }

  // n elements; those beyond the present size are not written (a trivial T).
  void resize_for_overwrite(size_type n) {
    static_assert(std::is_trivially_default_constructible_v<T>, "only trivial elements may stay unwritten");
    const size_type old = this->size();
    Base::resize(n);
#ifndef NDEBUG
    if (n > old) std::memset(static_cast<void*>(this->data() + old), 0xFF, (n - old) * sizeof(T));
#else
    (void)old;
#endif
  }

  friend bool operator==(const ArrayStorage& a, const ArrayStorage& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator==(const ArrayStorage& a, const std::vector<T>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
};

}  // namespace zeb
