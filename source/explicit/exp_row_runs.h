// Neighbours of Cartesian cells for the cell passes, by row pattern or by
// table.  Along a run of EXP_ROW_RUNS (m.exp.mom_runs) the east and west
// neighbours of cell c are c + 1 and c - 1, the north one c + north(r), the
// south one c - south(r) and its west neighbour c - south(r) - 1, so a pass
// reads its neighbours as contiguous streams; elsewhere (north(r) = 0) they
// come from cell2cell.  Both name the same cells, so a pass gives the same
// values either way.
#pragma once

#include <algorithm>

#include "explicit/exp_state.h"

namespace zeb {

// Neighbours of cell i: north, east, south, west and the south cell's west.
struct Nbrs {
  int n, e, s, w, sw;
};

// Neighbours read from cell2cell; the south-west cell may be missing (0).
struct TableNbrs {
  static constexpr bool kFour = false;
  const int* c2c;
  int nf;
  Nbrs operator()(int i) const {
    const int* c = c2c + nf * (i - 1);
    const int s = c[2];
    return {c[0], c[1], s, c[3], s >= 1 ? c2c[nf * (s - 1) + 3] : 0};
  }
};

// Neighbours of a run of cells along a row: east i + 1, west i - 1, north
// i + sn, south i - ss and its west neighbour i - ss - 1.
struct RowNbrs {
  static constexpr bool kFour = true;
  int sn, ss;
  Nbrs operator()(int i) const { return {i + sn, i + 1, i - ss, i - 1, i - ss - 1}; }
};

// Calls range(a, b, nb) over the runs of cells lo..hi, nb a RowNbrs where the
// run follows the row pattern and `table` elsewhere.
template <class Range>
void exp_by_runs(const EXP_ROW_RUNS& runs, int lo, int hi, const TableNbrs& table, Range&& range) {
  if (lo > hi) return;
  const int* first = runs.first.data() - 1;
  const int* north = runs.north.data() - 1;
  const int* south = runs.south.data() - 1;
  int r = static_cast<int>(std::upper_bound(first + 1, first + runs.n + 2, lo) - first) - 1;
  for (int a = lo; a <= hi; ++r) {
    const int b = std::min(hi, first[r + 1] - 1);
    if (north[r] != 0) range(a, b, RowNbrs{north[r], south[r]});
    else range(a, b, table);
    a = b + 1;
  }
}

}  // namespace zeb
