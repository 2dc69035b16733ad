// Shell sort of a key list carrying an integer list along, with the gap
// sequence h = 3h + 1 (1, 4, 13, 40, ...).  The comparison is strict, so
// within one pass an entry never passes an equal key; across passes equal
// keys may change order, and callers rely on the order this exact sequence
// of moves gives.
#include "core/array.h"
#include "dredge/dredge_lib.h"

namespace zeb {

namespace {

template <class K>
void shell_sort(Array<K>& keys, Array<int>& items, int n) {
  int h = 1;
  while (h <= n) h = 3 * h + 1;
  do {
    h /= 3;
    for (int i = h + 1; i <= n; ++i) {
      const K v = keys(i);
      const int w = items(i);
      int j = i;
      while (keys(j - h) > v) {
        keys(j) = keys(j - h);
        items(j) = items(j - h);
        j -= h;
        if (j <= h) break;
      }
      keys(j) = v;
      items(j) = w;
    }
  } while (h > 1);
}

}  // namespace

void SORT2(Array<float>& keys, Array<int>& items, int n) { shell_sort(keys, items, n); }
void SORT2DP(Array<double>& keys, Array<int>& items, int n) { shell_sort(keys, items, n); }

}  // namespace zeb
