// Runs of the lists of a telescoping grid (EXP_TEL_RUNS): building them from
// the tables, and walking a list by them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>

#include "core/model.h"

namespace zeb {

// Fields of the runs of the simple-cell list: the faces of cell c in slots 1
// (north), 3 (east), 5 (south) and 7 (west), as offsets from c.
enum TelCellRunField { kCellNorth, kCellEast, kCellSouth, kCellWest, kTelCellRunFields };

// Runs of the list entries list[1..n] with nfield fields: offsets(i, o) writes
// the table entries of item i as offsets from i into o[0..nfield-1], false
// for an item the pattern loops do not take.
void exp_tel_list_runs(EXP_TEL_RUNS& runs, const int* list, int n, int nfield,
                       const std::function<bool(int, int*)>& offsets);

// Builds the runs of the regular-face lists and of the simple-cell list
// (after the face and cell classes are set).
void exp_tel_build_runs(Model& m);

// Calls table(a, b) or pattern(ia, ib, off) over the entries lo..hi of the
// list (entry k at list[k]), split at its runs: `table` takes list entries
// a..b whose table entries are read from the tables, `pattern` the
// consecutive items ia..ib of a run whose entries lie at the offsets off[k]
// from the item.  Without runs the tables serve all.
template <class Table, class Pattern>
void tel_by_runs(const EXP_TEL_RUNS* runs, const int* list, int lo, int hi, Table&& table, Pattern&& pattern) {
  if (lo > hi) return;
  if (runs == nullptr || runs->n == 0) {
    table(lo, hi);
    return;
  }
  const int* first = runs->first.data() - 1;
  const int* pat = runs->pattern.data() - 1;
  int r = static_cast<int>(std::upper_bound(first + 1, first + runs->n + 2, lo) - first) - 1;
  for (int a = lo; a <= hi; ++r) {
    const int b = std::min(hi, first[r + 1] - 1);
    if (pat[r] != 0) {
      const int ia = list[a];
      pattern(ia, ia + (b - a), runs->off.data() + static_cast<std::size_t>(runs->nfield) * (r - 1));
    } else {
      table(a, b);
    }
    a = b + 1;
  }
}

}  // namespace zeb
