#include "waves/wave_kinematics.h"

#include <algorithm>
#include <cmath>

#include "waves/wave_wccg.h"

namespace zeb {

namespace {
constexpr float kTwoPi = 6.28318531f;
constexpr float kMinDepth = 0.01f;  // the kinematics never see a depth below 1 cm
constexpr int kRowsParallel = 32;   // segments of fewer rows stay on the calling thread
}  // namespace

void ColumnKinematics::allocate(int rows) {
  constexpr int nb = GLOBAL_INLINE::kMaxDir, nf = GLOBAL_INLINE::kMaxFreq;
  sigc.allocate(rows, nb);
  sigp.allocate(rows, nb);
  wkn.allocate(rows + 1, nf, nb);
  ccn.allocate(rows + 1, 2, nb);
  cgn.allocate(rows + 1, 2, nb);
  for (std::vector<float>* v : {&dcel, &wlen, &ccel, &scel, &dhds}) v->assign(static_cast<std::size_t>(rows), 0.0f);
}

void SGMA(const GLOBAL_INLINE& w, ColumnKinematics& kin, int i, int j1, int j2, int f) {
  const float om = kTwoPi * w.fw[f - 1];
  // Rows are independent: each is computed whole by one thread, so the
  // values do not depend on the team.
#pragma omp parallel for schedule(static) if (j2 - j1 >= kRowsParallel)
  for (int j = j1; j <= j2; ++j) {
    float cw, cg, sg, wk;
    const float d = std::max(kMinDepth, w.dloc(i, j)), u = w.ucur(i, j), v = w.vcur(i, j);
    for (int k = w.idir1; k <= w.ndw; ++k) {
      WCCG(w.thb[k - 1], d, u, v, om, cw, cg, sg, wk);
      kin.sigc(j, k) = sg;
      kin.wkn(j, f, k) = wk;
    }
  }
  // The previous column's intrinsic frequencies; the first column has none
  // and takes its own.
#pragma omp parallel for schedule(static) if (j2 - j1 >= kRowsParallel)
  for (int j = j1; j <= j2; ++j) {
    float cw, cg, sg, wk;
    if (i == 1) {
      for (int k = w.idir1; k <= w.ndw; ++k) kin.sigp(j, k) = kin.sigc(j, k);
      continue;
    }
    const float d = std::max(kMinDepth, w.dloc(i - 1, j)), u = w.ucur(i - 1, j), v = w.vcur(i - 1, j);
    for (int k = w.idir1; k <= w.ndw; ++k) {
      WCCG(w.thb[k - 1], d, u, v, om, cw, cg, sg, wk);
      kin.sigp(j, k) = sg;
    }
  }
}

namespace {

// Phase and group speeds of every bin at the two corner points (i, jc) and
// (i+1, jc), stored at corner position m.
void corner_row(const GLOBAL_INLINE& w, ColumnKinematics& kin, int i, int jc, int m, float om) {
  float cw, cg, sg, wk;
  for (int s = 1; s <= 2; ++s) {
    const int ic = i + s - 1;
    const float d = std::max(kMinDepth, w.dcorn(ic, jc)), u = w.ucorn(ic, jc), v = w.vcorn(ic, jc);
    for (int k = w.idir1; k <= w.ndw; ++k) {
      WCCG(w.thb[k - 1], d, u, v, om, cw, cg, sg, wk);
      kin.ccn(m, s, k) = cw;
      kin.cgn(m, s, k) = cg;
    }
  }
}

}  // namespace

void VELOC(const GLOBAL_INLINE& w, ColumnKinematics& kin, const MarchRowState& rows, int i, int j1, int j2, float fr) {
  const float om = kTwoPi * fr;
  const int n = j2 - j1 + 1;
  corner_row(w, kin, i, j1, 1, om);
#pragma omp parallel for schedule(static) if (n > kRowsParallel)
  for (int t = 1; t <= n; ++t) {
    corner_row(w, kin, i, j1 + t, t + 1, om);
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
