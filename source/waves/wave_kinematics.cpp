#include "waves/wave_kinematics.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "waves/wave_wccg.h"

namespace zeb {

namespace {
constexpr float kTwoPi = 6.28318531f;
constexpr float kMinDepth = 0.01f;  // the kinematics never see a depth below 1 cm
constexpr int kRowsParallel = 32;   // segments of fewer rows stay on the calling thread
}  // namespace

void ColumnKinematics::allocate(int rows) {
  constexpr int nb = GLOBAL_INLINE::kMaxDir;
  sigc.allocate(rows, nb);
  sigp.allocate(rows, nb);
  blk.allocate(rows, nb);
  ccn.allocate(rows + 1, 2, nb);
  cgn.allocate(rows + 1, 2, nb);
  for (std::vector<float>* v : {&dcel, &wlen, &ccel, &scel, &dhds}) v->assign(static_cast<std::size_t>(rows), 0.0f);
}

void MarchKinematics::allocate(int rows) {
  constexpr int nb = GLOBAL_INLINE::kMaxDir, nf = GLOBAL_INLINE::kMaxFreq;
  wkn.allocate(rows + 1, nf, nb);
  sigl.allocate(nb, rows + 1, nf);
  ccl.allocate(nb, rows + 1, nf);
  cgl.allocate(nb, rows + 1, nf);
  sigkey.allocate(3, rows + 1, nf);
  corkey.allocate(3, rows + 1, nf);
  binkey.allocate(3 + nb, nf);
  forget();
}

void MarchKinematics::forget() {
  constexpr float none = std::numeric_limits<float>::quiet_NaN();
  sigkey.fill(none);
  corkey.fill(none);
  binkey.fill(none);
}

namespace {

// The depth and current a row's or corner's values are computed from, and
// whether they are those of the values kept at slot (r, f) of `key`.
struct Key {
  float d, u, v;
  bool kept(const Array<float, 3>& key, int r, int f) const {
    return key(1, r, f) == d && key(2, r, f) == u && key(3, r, f) == v;
  }
  void keep(Array<float, 3>& key, int r, int f) const { key(1, r, f) = d, key(2, r, f) = u, key(3, r, f) = v; }
};

// Frequency bin f of the kept values is computed with angular frequency om
// and the bins of the storage; when either changed, nothing kept for f is
// taken over.
void bins_of(const GLOBAL_INLINE& w, MarchKinematics& mk, int f, float om) {
  auto& b = mk.binkey;
  bool same = b(1, f) == om && b(2, f) == static_cast<float>(w.idir1) && b(3, f) == static_cast<float>(w.ndw);
  for (int k = w.idir1; k <= w.ndw && same; ++k) same = b(3 + k, f) == w.thb[k - 1];
  if (same) return;
  b(1, f) = om, b(2, f) = static_cast<float>(w.idir1), b(3, f) = static_cast<float>(w.ndw);
  for (int k = w.idir1; k <= w.ndw; ++k) b(3 + k, f) = w.thb[k - 1];
  constexpr float none = std::numeric_limits<float>::quiet_NaN();
  for (int r = 1; r <= static_cast<int>(mk.sigkey.size(2)); ++r) mk.sigkey(1, r, f) = none, mk.corkey(1, r, f) = none;
}

// Rows are shared among the team only by a thread that is not itself one
// thread of a team: a loop over the bins of a column already keeps the
// threads busy, and its rows stay on their bin's thread.
bool rows_in_parallel(int n) { return n > kRowsParallel && !omp_in_parallel(); }

}  // namespace

void SGMA(const GLOBAL_INLINE& w, ColumnKinematics& kin, MarchKinematics& mk, int i, int j1, int j2, int f) {
  const float om = kTwoPi * w.fw[f - 1];
  bins_of(w, mk, f, om);
  // The previous column's intrinsic frequencies, first: the values the
  // column solved before kept for a row of the same depth and current
  // (read before this column's replace them); the first column has none and
  // takes its own.  Rows are independent: each is computed whole by one
  // thread, so the values do not depend on the team.
  if (i >= 2) {
#pragma omp parallel for schedule(static) if (rows_in_parallel(j2 - j1 + 1))
    for (int j = j1; j <= j2; ++j) {
      const Key key{std::max(kMinDepth, w.dloc(i - 1, j)), w.ucur(i - 1, j), w.vcur(i - 1, j)};
      if (key.kept(mk.sigkey, j, f)) {
        for (int k = w.idir1; k <= w.ndw; ++k) kin.sigp(j, k) = mk.sigl(k, j, f);
        continue;
      }
      float cw, cg, sg, wk;
      for (int k = w.idir1; k <= w.ndw; ++k) {
        WCCG(w.thb[k - 1], key.d, key.u, key.v, om, cw, cg, sg, wk);
        kin.sigp(j, k) = sg;
      }
    }
  }
#pragma omp parallel for schedule(static) if (rows_in_parallel(j2 - j1 + 1))
  for (int j = j1; j <= j2; ++j) {
    float cw, cg, sg, wk;
    const Key key{std::max(kMinDepth, w.dloc(i, j)), w.ucur(i, j), w.vcur(i, j)};
    for (int k = w.idir1; k <= w.ndw; ++k) {
      kin.blk(j, k) = WCCG(w.thb[k - 1], key.d, key.u, key.v, om, cw, cg, sg, wk) ? 1 : 0;
      kin.sigc(j, k) = sg;
      mk.wkn(j, f, k) = wk;
      mk.sigl(k, j, f) = sg;
    }
    key.keep(mk.sigkey, j, f);
    if (i == 1)
      for (int k = w.idir1; k <= w.ndw; ++k) kin.sigp(j, k) = kin.sigc(j, k);
  }
}

namespace {

// Phase and group speeds of every bin at the two corner points (i, jc) and
// (i+1, jc), stored at corner position m.  The west point takes the values
// the column solved before kept for its east point when they are of the
// same depth and current (read before the east point's replace them).
void corner_row(const GLOBAL_INLINE& w, ColumnKinematics& kin, MarchKinematics& mk, int i, int jc, int m, int f,
                float om) {
  float cw, cg, sg, wk;
  for (int s = 1; s <= 2; ++s) {
    const int ic = i + s - 1;
    const Key key{std::max(kMinDepth, w.dcorn(ic, jc)), w.ucorn(ic, jc), w.vcorn(ic, jc)};
    if (s == 1 && key.kept(mk.corkey, jc, f)) {
      for (int k = w.idir1; k <= w.ndw; ++k) kin.ccn(m, s, k) = mk.ccl(k, jc, f), kin.cgn(m, s, k) = mk.cgl(k, jc, f);
      continue;
    }
    for (int k = w.idir1; k <= w.ndw; ++k) {
      WCCG(w.thb[k - 1], key.d, key.u, key.v, om, cw, cg, sg, wk);
      kin.ccn(m, s, k) = cw;
      kin.cgn(m, s, k) = cg;
    }
  }
  for (int k = w.idir1; k <= w.ndw; ++k) mk.ccl(k, jc, f) = kin.ccn(m, 2, k), mk.cgl(k, jc, f) = kin.cgn(m, 2, k);
  const Key east{std::max(kMinDepth, w.dcorn(i + 1, jc)), w.ucorn(i + 1, jc), w.vcorn(i + 1, jc)};
  east.keep(mk.corkey, jc, f);
}

}  // namespace

void VELOC(const GLOBAL_INLINE& w, ColumnKinematics& kin, MarchKinematics& mk, const MarchRowState& rows, int i,
           int j1, int j2, int f) {
  const float om = kTwoPi * w.fw[f - 1];
  bins_of(w, mk, f, om);
  const int n = j2 - j1 + 1;
  corner_row(w, kin, mk, i, j1, 1, f, om);
#pragma omp parallel for schedule(static) if (rows_in_parallel(n))
  for (int t = 1; t <= n; ++t) {
    corner_row(w, kin, mk, i, j1 + t, t + 1, f, om);
    const int j = j1 + t - 1;
    // The representative wave of the cell: the period the row had in the
    // previous column (the spectrum's at the first column; 1 s on a grid
    // that is dry everywhere) along the row's mean direction.
    float period;
    if (i >= 2)
      period = (*rows.tpk)(i - 1, j);
    else
      period = w.dmaxw < kMinDepth ? 1.0f : w.tpk;
    const float h00 = std::max(kMinDepth, w.dcorn(i, j)), h10 = std::max(kMinDepth, w.dcorn(i + 1, j));
    const float h01 = std::max(kMinDepth, w.dcorn(i, j + 1)), h11 = std::max(kMinDepth, w.dcorn(i + 1, j + 1));
    float dm = ((h00 + h10) + (h01 + h11)) * 0.25f;
    // Next to a reflecting cell, or on the last wet cell before a dry one
    // when waves reflect backwards, the cell's own depth.
    if (w.ifwdr == 1 && w.kcell(i, j) >= 4) dm = w.dloc(i, j);
    if (w.ibwdr == 1 && w.dloc(i, j) > kMinDepth && w.dloc(i + 1, j) <= 0.0f) dm = w.dloc(i, j);
    dm = std::max(kMinDepth, dm);
    const float dir = (*rows.dirrow)[j - 1];
    float cw, cg, sg, wk;
    WCCG(dir, dm, w.ucur(i, j), w.vcur(i, j), kTwoPi / period, cw, cg, sg, wk);
    kin.scel[t - 1] = sg;
    kin.wlen[t - 1] = kTwoPi / wk;
    kin.ccel[t - 1] = cw;
    kin.dcel[t - 1] = dm;
    // Shoaling along the mean direction: minus the depth gradient (positive
    // where the water gets shallower); none on cells coded 6 and above.
    if (w.kcell(i, j) > 5) {
      kin.dhds[t - 1] = 0.0f;
    } else {
      const float gx = (h00 + h01 - h10 - h11) / (w.dxl[i - 1] + w.dxl[i]);
      const float gy = (h00 + h10 - h01 - h11) / (w.dyl[j - 1] + w.dyl[j]);
      kin.dhds[t - 1] = gx * std::cos(dir) + gy * std::sin(dir);
    }
  }
}

}  // namespace zeb
