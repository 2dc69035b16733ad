// Wide-vector variants of the explicit solver's hottest cell loops.
//
// The program is built for the baseline x86-64 instruction set, whose vectors
// hold four floats (two doubles).  A face update does some hundred vector
// operations a cell, so on one core it is bound by the instructions it issues,
// not by memory.  The loops that matter are therefore compiled twice: once for
// the baseline and once with EXP_WIDE (AVX2: eight floats, four doubles a
// vector), and exp_wide_vectors() picks the wide one where the processor has
// it.  AVX2 alone brings no fused multiply-add (that is a separate extension,
// not enabled here), so both variants perform the same correctly rounded
// operations in the same order and give the same bits.
//
// A kernel is written once, as an always-inline function (EXP_BODY) with
// __restrict array arguments, and called from an always-inline lambda
// (EXP_INLINE after its parameter list) handed to exp_vectors, which inlines
// it into one function of each kind:
//   exp_vectors(wide, [&]() EXP_INLINE { kernel(a, b, x, y); });
#pragma once

namespace zeb {

#if defined(__GNUC__) && defined(__x86_64__)
#define EXP_WIDE __attribute__((target("avx2")))
#define EXP_BODY [[gnu::always_inline]] inline
#define EXP_INLINE __attribute__((always_inline))
// Whether this processor runs the AVX2 variants.
inline bool exp_wide_vectors() {
  static const bool on = __builtin_cpu_supports("avx2");
  return on;
}
#else
#define EXP_WIDE
#define EXP_BODY inline
#define EXP_INLINE
inline bool exp_wide_vectors() { return false; }
#endif

template <class F>
EXP_WIDE void exp_vectors_wide(const F& f) {
  f();
}
template <class F>
void exp_vectors_narrow(const F& f) {
  f();
}
// Runs f compiled for the wide vectors when `wide`, else for the baseline.
template <class F>
void exp_vectors(bool wide, const F& f) {
  if (wide) exp_vectors_wide(f);
  else exp_vectors_narrow(f);
}

}  // namespace zeb
