// The storage behind zeb::Array: a std::vector whose new elements are zero
// (T{}) by every ordinary route (resize(n), resize(n, v), emplace_back(), a
// copy of a std::vector), plus one route that leaves them unwritten:
// resize_for_overwrite(n), for a caller that writes every element before any
// is read (a parallel loop placing each page in the memory of the thread that
// works on it).
//
// Large blocks (2 MiB and more) start a little after a 2 MiB boundary and
// are offered to the operating system as huge pages: mapping a million-cell
// field then takes a few page faults instead of a thousand.
//
// In builds with assertions, storage made for overwrite is filled with the
// byte 0xFF (NaN for reals, -1 for integers), so a read before the write
// shows in the results.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace zeb {

inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
// The step of the leads of large blocks: a page and a cache line.
inline constexpr std::size_t kHugeLeadStep = 4096 + 64;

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

// The bytes between a large block's huge-page boundary and its first
// element: 1 to 32 times a page and a cache line, in turn.  Fields that all
// began on a boundary would share their address bits below it, and a loop
// over a dozen of them would evict its own lines from the few ways of one
// cache set (measured three times slower than streaming them); successive
// leads differ by one cache line modulo a page, which spreads the fields over
// 32 sets.  The lead also keeps the allocation's address, just before the
// first element.
inline std::size_t huge_block_lead() {
  static std::atomic<unsigned> count{0};
  return (1 + count.fetch_add(1, std::memory_order_relaxed) % 32) * (kHugeLeadStep);
}

// Allocator of the storage: an element made without a value is
// default-initialised (nothing written for a trivial type); blocks of 2 MiB
// and more are aligned to 2 MiB and advised as huge pages.
template <class T>
struct ArrayAllocator {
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
    const std::size_t lead = huge_block_lead();
    void* base = ::operator new(lead + n * sizeof(T), std::align_val_t{kHugePageBytes});
    advise_huge_pages(base, lead + n * sizeof(T));
    void* p = static_cast<char*>(base) + lead;
    std::memcpy(static_cast<char*>(p) - sizeof(void*), &base, sizeof(void*));
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (!huge(n)) {
      ::operator delete(p, std::align_val_t{alignof(T)});
      return;
    }
    void* base;
    std::memcpy(&base, reinterpret_cast<char*>(p) - sizeof(void*), sizeof(void*));
    ::operator delete(base, std::align_val_t{kHugePageBytes});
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

  // New elements are T{}.
  void resize(size_type n) { Base::resize(n, T{}); }
  void resize(size_type n, const T& value) { Base::resize(n, value); }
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
