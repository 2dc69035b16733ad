// Runs of the lists of a telescoping grid (EXP_TEL_RUNS): building them from
// the tables, and walking a list by them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>

#include "core/model.h"
#include "explicit/exp_wide.h"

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
//
// The pattern loops read no table, so the table rows of the items between
// two runs are not in cache when their turn comes, and an item's rows name
// the places of its values: each miss waits for the one before.  Before a
// run, ahead(a, b) is called for the list entries a..b of the table segment
// that follows it, to fetch their rows while the run works; the list entries
// of the segment after that are fetched too.
template <class Table, class Pattern, class Ahead>
void tel_by_runs(const EXP_TEL_RUNS* runs, const int* list, int lo, int hi, Table&& table, Pattern&& pattern,
                 Ahead&& ahead) {
  if (lo > hi) return;
  if (runs == nullptr || runs->n == 0) {
    table(lo, hi);
    return;
  }
  const int* first = runs->first.data() - 1;
  const int* pat = runs->pattern.data() - 1;
  const int n = runs->n;
  int r = static_cast<int>(std::upper_bound(first + 1, first + n + 2, lo) - first) - 1;
  for (int a = lo; a <= hi; ++r) {
    const int b = std::min(hi, first[r + 1] - 1);
    if (pat[r] != 0) {
      if (r + 1 <= n && pat[r + 1] == 0 && first[r + 1] <= hi) ahead(first[r + 1], std::min(hi, first[r + 2] - 1));
      if (r + 3 <= n && first[r + 3] <= hi) __builtin_prefetch(list + first[r + 3]);
      const int ia = list[a];
      pattern(ia, ia + (b - a), runs->off.data() + static_cast<std::size_t>(runs->nfield) * (r - 1));
    } else {
      table(a, b);
    }
    a = b + 1;
  }
}

template <class Table, class Pattern>
void tel_by_runs(const EXP_TEL_RUNS* runs, const int* list, int lo, int hi, Table&& table, Pattern&& pattern) {
  tel_by_runs(runs, list, lo, hi, table, pattern, [](int, int) {});
}

// The most items of a table segment whose rows are fetched ahead.
inline constexpr int kTelAheadItems = 16;

// Calls one(c, east, west, north, south) for the simple cells of entries
// lo..hi of the simple-cell list, with the face numbers of their four sides:
// from the face table, or at the run's offsets from the cell.  The cells of a
// run take in_run instead, in a vector loop (wide where the processor has
// it): in_run, an EXP_INLINE function, must touch no other cell's values.
template <class One, class InRun>
void tel_simple_cells(const EXP_TELESCOPING& t, int lo, int hi, One&& one, InRun&& in_run) {
  const int* simple = t.simple_tel.data() - 1;
  const int* cf = t.tel_cellface.data();  // slot s of cell c at cf[8 (c - 1) + s - 1]
  tel_by_runs(
      &t.simple_runs_tel, simple, lo, hi,
      [&](int a, int b) {
        for (int k = a; k <= b; ++k) {
          const int c = simple[k];
          const int* f = cf + 8 * (c - 1);
          one(c, f[2], f[6], f[0], f[4]);
        }
      },
      [&](int ca, int cb, const int* o) {
        const int oe = o[kCellEast], ow = o[kCellWest], on = o[kCellNorth], os = o[kCellSouth];
        exp_vectors(exp_wide_vectors(), [&]() EXP_INLINE {
#pragma omp simd
          for (int c = ca; c <= cb; ++c) in_run(c, c + oe, c + ow, c + on, c + os);
        });
      },
      [&](int a, int b) {
        for (int k = a; k <= std::min(b, a + kTelAheadItems - 1); ++k) __builtin_prefetch(cf + 8 * (simple[k] - 1));
      });
}

// The same with `one` for all cells.
template <class One>
void tel_simple_cells(const EXP_TELESCOPING& t, int lo, int hi, One&& one) {
  tel_simple_cells(t, lo, hi, one, one);
}

}  // namespace zeb
