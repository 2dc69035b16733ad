// The rows of a LUSOL sweep from its laid-out copy of the factors.
//
// A row's value is a chain of dependent subtractions, one rounded product
// per entry, and the rows taken in turn from a few lanes let the core
// overlap the chains of neighbouring rows.  How many rows it overlaps is set
// by how many instructions a row takes: a loop over the entries spends as
// many on counting and branching as on the arithmetic.  On a grid nearly
// every row holds the same few counts of entries (8 L and 7 U entries with
// the default fill on a Cartesian grid), so rows of those counts run
// written out entry by entry: per entry a column, a value read, a product
// and a subtraction.  The other rows run the loop.  Both compute the same
// products and subtract them in entry order, each rounded on its own; the
// file is built without contraction of a product into a subtraction.
#include "solvers/lusol_rows.h"

#include <utility>

namespace zeb {

namespace {

template <class Col>
constexpr bool kOffsets = sizeof(Col) == 2;

// s less val[j] times xb[c[j]] for j = 0..M-1, in that order.
template <int M, class Col>
inline float subtract_entries(float s, const float* val, const Col* c, const float* xb) {
  [&]<int... J>(std::integer_sequence<int, J...>) {
    ((s -= val[J] * xb[c[J]]), ...);
  }(std::make_integer_sequence<int, M>{});
  return s;
}

}  // namespace

template <LuPivot Piv, class Col>
long lusol_rows(const LuSweepLayout<Col>& l, int k0, int k1, long q, const float* src, float* xv) {
  for (int k = k0; k < k1; ++k) {
    const int i = l.order[k];
    const float* xb = kOffsets<Col> ? xv + i : xv;
    const int m = l.count[k];
    const float* val = l.val + q;
    const Col* c = l.col + q;
    float s = src[i];
    if (m == 8)
      s = subtract_entries<8>(s, val, c, xb);
    else if (m == 7)
      s = subtract_entries<7>(s, val, c, xb);
    else
      for (int j = 0; j < m; ++j) s -= val[j] * xb[c[j]];
    q += m;
    if constexpr (Piv == LuPivot::by_position)
      s = l.piv[k] * s;
    else if constexpr (Piv == LuPivot::by_row)
      s = l.piv[i] * s;
    xv[i] = s;
  }
  return q;
}

#define ZEB_LUSOL_ROWS(PIV, COL) \
  template long lusol_rows<PIV, COL>(const LuSweepLayout<COL>&, int, int, long, const float*, float*);
ZEB_LUSOL_ROWS(LuPivot::none, std::int16_t)
ZEB_LUSOL_ROWS(LuPivot::none, int)
ZEB_LUSOL_ROWS(LuPivot::by_position, std::int16_t)
ZEB_LUSOL_ROWS(LuPivot::by_position, int)
ZEB_LUSOL_ROWS(LuPivot::by_row, std::int16_t)
ZEB_LUSOL_ROWS(LuPivot::by_row, int)
#undef ZEB_LUSOL_ROWS

}  // namespace zeb
