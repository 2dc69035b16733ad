// The rows of one LUSOL sweep from a copy of the factors laid out for it
// (solvers/lusol.cpp, solvers/lusol_team.cpp).
#pragma once

#include <cstdint>

namespace zeb {

// The scaling of a row's value after its subtractions: none (forward
// sweep), or the inverse pivot of the backward sweep, held by position in
// the order (piv[k]) or by row (piv[i]).
enum class LuPivot { none, by_position, by_row };

// One sweep's layout: row order[k] holds count[k] entries, their values
// val[q] and columns col[q] from the sweep's running entry on; columns are
// offsets from the row when Col is std::int16_t, else as they stand.
template <class Col>
struct LuSweepLayout {
  const int* order;
  const std::uint8_t* count;
  const float* val;
  const Col* col;
  const float* piv;  // by position or by row, see LuPivot; unused for none
};

// Rows order[k0..k1-1] from entry q on (returned: the entry after the last
// row's): row i's value is src[i] less its entries' products with the
// values xv of the rows they read, subtracted one at a time in entry order,
// then scaled by the pivot, and goes to xv[i] (src is the right-hand side
// forward, xv backward).  Each row computes exactly what the row-order
// recursion computes: every product and every subtraction rounded on its
// own, the subtractions in entry order.
template <LuPivot Piv, class Col>
long lusol_rows(const LuSweepLayout<Col>& l, int k0, int k1, long q, const float* src, float* xv);

}  // namespace zeb
