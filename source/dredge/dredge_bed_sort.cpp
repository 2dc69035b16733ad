// The bed layers of dredged and receiving cells (several grain classes).
//
// Layer l of cell c has thickness db(c,l) [m] and class fractions pbk(c,k,l);
// layer 1 is the top (mixing) layer, layer nlay the bottom.
//
// A cut of d from a cell takes layers from the top: the whole of each layer
// above depth d and the part r of the layer it ends in; the dredged
// composition weighs every cut by its volume,
//   frac(k) = sum_i a_i sum_l r_il pbk(c_i,k,l) / sum_i a_i sum_l r_il,
// so that each class is conserved from removal to placement.  What is left
// of the cut layer becomes the top layer and the layers below move up, the
// bottom one repeated below them.
//
// Placement mixes t of composition frac into the top layer,
//   pbk(c,k,1) <- (pbk(c,k,1) db(c,1) + frac(k) t) / (db(c,1) + t).
//
// A layer thicker than dbmax is split in two of its composition, the upper
// one min(D/2, dbmax) thick, the layers below it moving down one place and
// the two bottom ones merging: the stack keeps its thickness and its content
// of every class.  A merge or a mix of zero total thickness keeps the
// receiving layer's fractions.
#include <algorithm>
#include <vector>

#include "core/model.h"
#include "dredge/dredge_lib.h"
#include "dredge/dredge_op.h"

namespace zeb {

namespace {

struct Stack {
  SED_DEF& sed;
  int c;
  float& db(int l) { return sed.db(c, l); }
  float& pbk(int k, int l) { return sed.pbk(c, k, l); }

  // Layer a merged into layer b.
  void merge(int a, int b) {
    const float sum = db(b) + db(a);
    if (sum > 0.0f)
      for (int k = 1; k <= sed.nsed; ++k) pbk(k, b) = (pbk(k, b) * db(b) + pbk(k, a) * db(a)) / sum;
    db(b) = sum;
  }
  // Layer `to` takes the thickness and composition of layer `from`.
  void copy(int from, int to) {
    db(to) = db(from);
    for (int k = 1; k <= sed.nsed; ++k) pbk(k, to) = pbk(k, from);
  }
  // Layers p..q one place up (step -1) or down (step +1), read before written.
  void move(int p, int q, int step) {
    if (p > q) return;
    if (step < 0)
      for (int l = p; l <= q; ++l) copy(l, l - 1);
    else
      for (int l = q; l >= p; --l) copy(l, l + 1);
  }
  // An over-thick layer a split in two of its composition.
  void split(int a) {
    const int nlay = sed.nlay;
    merge(nlay - 1, nlay);
    move(a + 1, nlay - 2, +1);
    const float D = db(a);
    db(a) = std::min(0.5f * D, sed.dbmax);
    db(a + 1) = D - db(a);
    for (int k = 1; k <= sed.nsed; ++k) pbk(k, a + 1) = pbk(k, a);
  }
};

}  // namespace

void DREDGE_BED_SORT(Model& m, int n, const Array<int>& cells, const Array<float>& dz, Array<float>& frac) {
  auto& sed = m.sed;
  const int nsed = sed.nsed, nlay = sed.nlay;
  std::vector<double> R(static_cast<std::size_t>(nsed) + 1, 0.0);
  auto take = [&](Stack& s, double vol, int l) {
    for (int k = 1; k <= nsed; ++k) R[static_cast<std::size_t>(k)] += vol * s.pbk(k, l);
  };
  for (int i = 1; i <= n; ++i) {
    Stack s{sed, cells(i)};
    const float d = dz(i);
    const double a = dredge_cell_area(m, s.c);
    if (d <= s.db(1)) {
      take(s, a * d, 1);
      s.db(1) -= d;
      continue;
    }
    // Deep cut: layer 1 whole, then down to the layer the cut ends in.
    take(s, a * s.db(1), 1);
    double S = s.db(1);
    int L = nlay;
    bool ends = false;
    for (int l = 2; l <= nlay; ++l) {
      if (S + s.db(l) >= d) {
        take(s, a * (d - S), l);
        L = l;
        S += s.db(l);
        ends = true;
        break;
      }
      take(s, a * s.db(l), l);
      S += s.db(l);
    }
    if (!ends) L = nlay;
    if (L == nlay) {
      for (int l = 1; l < nlay; ++l)
        for (int k = 1; k <= nsed; ++k) s.pbk(k, l) = s.pbk(k, nlay);
    } else {
      s.db(1) = static_cast<float>(S - d);
      for (int k = 1; k <= nsed; ++k) s.pbk(k, 1) = s.pbk(k, L);
      for (int j = 1; j <= nlay - 1; ++j) s.copy(std::min(L + j, nlay), 1 + j);
    }
    // Layer 2 back within the thickness bounds.
    if (s.db(2) < sed.dbmin) {
      s.merge(3, 2);
      if (s.db(nlay) < sed.dbmax) {
        s.move(4, nlay, -1);
      } else {
        s.move(4, nlay - 1, -1);
        s.db(nlay) *= 0.5f;
        s.db(nlay - 1) = s.db(nlay);
        for (int k = 1; k <= nsed; ++k) s.pbk(k, nlay - 1) = s.pbk(k, nlay);
      }
    } else if (s.db(2) > sed.dbmax) {
      s.split(2);
    }
  }
  double T = 0.0;
  for (int k = 1; k <= nsed; ++k) T += R[static_cast<std::size_t>(k)];
  if (T != 0.0) {
    if (!frac.allocated()) frac.allocate(nsed);
    for (int k = 1; k <= nsed; ++k) frac(k) = static_cast<float>(R[static_cast<std::size_t>(k)] / T);
  }
}

void PLACE_BED_SORT(Model& m, int n, const Array<int>& cells, const Array<float>& dz, const Array<float>& frac) {
  auto& sed = m.sed;
  const int nsed = sed.nsed;
  for (int i = 1; i <= n; ++i) {
    Stack s{sed, cells(i)};
    const float t = dz(i);
    double M = 0.0;
    std::vector<double> mk(static_cast<std::size_t>(nsed) + 1, 0.0);
    for (int k = 1; k <= nsed; ++k) {
      const double f = frac.allocated() ? frac(k) : 0.0;
      mk[static_cast<std::size_t>(k)] = static_cast<double>(s.pbk(k, 1)) * s.db(1) + f * t;
      M += mk[static_cast<std::size_t>(k)];
    }
    if (M > 0.0)
      for (int k = 1; k <= nsed; ++k) s.pbk(k, 1) = static_cast<float>(mk[static_cast<std::size_t>(k)] / M);
    s.db(1) += t;
    if (s.db(1) > sed.dbmax) s.split(1);
    if (s.db(2) > sed.dbmax) s.split(2);
  }
}

}  // namespace zeb
