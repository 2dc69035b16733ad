// Wave set-up and run-up of a finished column j (wave_march.h).
//
// Set-up: across the column the mean level follows the cross-shore momentum
// balance of the waves' radiation stresses (divided by the density),
//     eta_j = eta_{j-1} - (Sxx(j) - Sxx(j-1) + (Sxy(r+1) - Sxy(r-1)) dx / (2 dy)) / (g h),
// h the total depth between the two columns (still depth and set-up), the
// step held within a mean-level slope of 1:20; the steps are smoothed across
// the wet rows.  Nothing else enters: the level is the integral of the
// balance, whatever the column width.
//
// Run-up: where the cell ahead is shallower than half the wave height, the
// listed run-up cells ahead are flooded to the set-up, as long as it stays
// below the run-up height R = 2.3 H/sqrt(Qp) (longer for periods above 3 s,
// between the smoothed heights) times a coefficient of the beach slope s,
// 34 s^2.8 + 0.299; the flood spreads over the dry cells of equal depth
// behind it (at most 30).  Bottom-mound crests ahead take a depth from the
// wave height (0.89 H or 0.73 H over a dry crest) and overtop the dry cells
// behind them.
#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "waves/wave_march.h"
#include "waves/wave_orient.h"

namespace zeb {

namespace {

constexpr float kWet = 0.001f;        // depth above which a cell is wet [m]
constexpr float kLandLevel = -2.0002f;  // depth of land that is never flooded [m]
constexpr float kFloor = 0.01f;       // depth of a dry crest, least depth of a flooded cell [m]
constexpr float kLevelSlope = 0.05f;  // steepest slope of the mean level between two columns

struct Column {
  GLOBAL_INLINE& w;
  WaveMarch& mr;
  int j;

  float d(int c, int r) const { return w.dloc(c, r); }
  float& eta(int r) { return mr.setup(j, r); }
  float eta0(int r) const { return mr.setup(j - 1, r); }

  void march();
  void edges_and_smoothing();
  bool runup();
  void runup_cell(int r, const WaveRunupCell& u);
  void flood(int r, float depth);
  void spread_laterally();
};

// The set-up from the stresses: the momentum balance between columns j - 1
// and j.  A cell behind a dry one starts from the level before it.
void Column::march() {
  const float dx = w.dxl[j - 1];
  for (int r = 2; r <= w.njc - 1; ++r) {
    const float dd = d(j, r), dp = d(j - 1, r);
    if (!(dd > kWet)) continue;
    eta(r) = eta0(r);
    if (!(dp > kWet)) continue;
    const float h = std::max(0.5f * (dd + dp) + eta0(r), kFloor);
    float D = ((w.sxx(j, r) - w.sxx(j - 1, r)) + 0.5f * (w.sxy(j, r + 1) - w.sxy(j, r - 1)) * dx / w.dyl[r - 1]) /
              (w.gacc * h);
    D = std::clamp(D, -kLevelSlope * dx, kLevelSlope * dx);
    eta(r) = eta0(r) - D;
  }
}

// Wet cells beside dry rows take their wet neighbour's level; the steps of
// the column are then smoothed over the wet rows around each, the edge rows
// copying their neighbours.
void Column::edges_and_smoothing() {
  const int njc = w.njc;
  for (int r = 2; r <= njc - 1; ++r) {
    if (!(d(j, r) > kWet)) continue;
    if (d(j, r - 1) <= kWet) eta(r) = eta(r + 1);
    if (d(j, r + 1) <= kWet) eta(r) = eta(r - 1);
  }
  auto& b = mr.bsm;
  for (int r = 2; r <= njc - 1; ++r) {
    if (!(d(j, r) > kWet)) continue;
    float sum = 0.0f;
    int n = 0;
    for (int q = r - 1; q <= r + 1; ++q)
      if (d(j, q) > kWet) sum += eta(q) - eta0(q), ++n;
    b[r] = sum / static_cast<float>(n);
  }
  for (int r = 2; r <= njc - 1; ++r)
    if (d(j, r) > kWet) eta(r) = eta0(r) + b[r];
  if (d(j, 1) > kWet) eta(1) = eta(2);
  if (d(j, njc) > kWet) eta(njc) = eta(njc - 1);
}

// The flooded cell ahead (j + 1, r) and its corners.
void Column::flood(int r, float depth) {
  const int c = j + 1, njc = w.njc;
  w.kcell(c, r) = 1;
  w.dloc(c, r) = depth;
  w.dcorn(c, r) = (depth + d(j, r) + d(j, r > 1 ? r - 1 : r)) / 3.0f;
  w.dcorn(c, r + 1) = (depth + d(j, r) + d(j, r < njc ? r + 1 : r)) / 3.0f;
}

// One listed run-up cell ahead of row r, land elevation u.elev.
void Column::runup_cell(int r, const WaveRunupCell& u) {
  const float dp = d(j - 1, r), dd = d(j, r), ahead = d(j + 1, r);
  const float a = ((dp + u.elev - w.wlev) - eta0(r)) / 5.0f;
  const float s = (dp - dd) / w.dxl[j - 1];
  float& rc = mr.rcoef[r];
  if (ahead <= kWet && rc == 1.0f) rc = s > 0.0f && s < 0.25f ? 34.0f * std::pow(s, 2.8f) + 0.299f : 0.99999f;
  eta(r) = eta0(r) + a;
  // A height that jumps by 5 % or more over the previous column's goes back
  // to 1.1 times it (no previous height: nothing to compare with).
  const float hp = w.hwp(j - 1, r);
  if (dp >= 0.01f && hp > 0.0f) {
    const float q = w.hwp(j, r) / hp;
    if (q >= 1.05f) {
      w.hwp(j, r) = 1.1f * w.hwp(j, r) / q;
      eta(r) = 1.1f * eta(r) / q;
      const float q2 = 1.0f / (q * q);
      mr.erow[r - 1] *= q2;
      for (int k = w.idir1; k <= w.ndw; ++k)
        for (int f = 1; f <= w.nfw; ++f) mr.ee(r, f, k) *= q2;
    }
  }
  if (dd >= 2.0f * dp) eta(r) = eta0(r) - a;
  float R = 2.3f * mr.qprow[r - 1];
  if (w.tpk > 3.0f) R *= 1.5f * std::tanh(w.tpk - 3.0f) + 1.0f;
  R = std::max(mr.hsm1[r - 1], std::min(R, 1.5f * mr.hsm2[r - 1]));
  if (eta(r) > R * rc) {
    eta(r) = (eta(r) + eta0(r)) / 2.0f;
    return;
  }
  const float z = 2.0f * eta(r) + w.wlev - u.elev;
  if (z <= 0.001f) return;
  const bool below = eta(r) <= u.elev - w.wlev;
  const float depth = below ? std::max(kFloor, (z + dd) / 2.0f) : std::max(kFloor, eta(r) - u.elev + w.wlev);
  flood(r, depth);
  if (below || ahead == kLandLevel) return;
  // The flood runs on over the dry cells behind of the same depth.
  bool first = true;
  for (int c = j + 2; c <= std::min(w.nic, j + 31) && d(c, r) == ahead; ++c) {
    w.kcell(c, r) = 1;
    w.dloc(c, r) = depth;
    w.dcorn(c, r) = w.dcorn(c, r + 1) = depth;
    if (first) eta(r) /= 2.0f;
    first = false;
  }
}

// The listed run-up cells ahead of the column; true when one was met.
bool Column::runup() {
  const int njc = w.njc;
  const WaveOrient o = wave_orient(w);
  // The run-up cells of column j + 1 chained per row, in list order.
  std::fill(mr.lhead.begin(), mr.lhead.begin() + njc + 1, 0);
  const int n = static_cast<int>(w.nrunup.size());
  for (int u = n; u >= 1; --u) {
    const WaveCell c = o.local(w.nrunup[u - 1].i, w.nrunup[u - 1].j);
    if (c.i != j + 1 || c.j < 1 || c.j > njc) continue;
    mr.lnext[u] = mr.lhead[c.j];
    mr.lhead[c.j] = u;
  }
  bool met = false;
  for (int r = 1; r <= njc; ++r) {
    if (!(d(j, r) > kWet) || d(j + 1, r) > 0.5f * w.hwp(j, r)) continue;
    for (int u = mr.lhead[r]; u != 0; u = mr.lnext[u]) {
      met = true;
      runup_cell(r, w.nrunup[u - 1]);
    }
  }
  return met;
}

// After a run-up: the set-up smoothed over the dry and edge rows, the
// flooded cells ahead opened and deepened to the mean of their wet lateral
// neighbours.
void Column::spread_laterally() {
  const int njc = w.njc, c = j + 1;
  auto& b = mr.bsm;
  auto& g = mr.glat;
  for (int r = 2; r <= njc - 1; ++r) {
    float m = (eta(r - 1) + eta(r) + eta(r + 1)) / 3.0f;
    if (w.kcell(c, r) > 3 && w.kcell(c, r - 1) > 0 && w.kcell(c, r + 1) > 0) w.kcell(c, r) = 1;
    if (d(j, r) <= kWet) {
      b[r] = m;
      continue;
    }
    const bool lo = d(j, r - 1) <= kWet, hi = d(j, r + 1) <= kWet;
    if (lo && hi) m = eta(r);
    if (lo) m = (eta(r) + eta(r + 1)) / 2.0f;
    b[r] = hi ? (eta(r) + eta(r - 1)) / 2.0f : m;
  }
  b[1] = b[2];
  b[njc] = b[njc - 1];
  for (int r = 2; r <= njc - 1; ++r) {
    const float p = d(c, r - 1), q = d(c, r + 1);
    g[r] = p >= 0.001f && q >= 0.001f ? (p + q) / 2.0f : p >= 0.001f ? p / 2.0f : q / 2.0f;
  }
  g[1] = g[2];
  g[njc] = g[njc - 1];
  eta(1) = d(j, 1) > kWet ? b[1] : (b[1] + b[2]) / 2.0f;
  for (int r = 2; r <= njc; ++r) {
    if (d(j, r) > kWet)
      eta(r) = b[r];
    else
      eta(r) = r == njc ? (b[njc] + b[njc - 1]) / 2.0f : (b[r - 1] + b[r] + b[r + 1]) / 3.0f;
  }
  for (int r = 1; r <= njc; ++r) {
    const bool wet_side = (r > 1 && d(c, r - 1) > kWet) || (r < njc && d(c, r + 1) > kWet);
    if (wet_side && g[r] > d(c, r)) {
      w.dloc(c, r) = g[r];
      w.dcorn(c, r) = w.dcorn(c, r + 1) = (g[r] + d(j, r)) / 2.0f;
    }
  }
}

// The bottom-mound cells ahead of column j: the depth over their crest from
// the waves in front, overtopping the dry cells behind.
void mound_runup(GLOBAL_INLINE& w, WaveMarch& mr, int j) {
  const WaveOrient o = wave_orient(w);
  const int c = j + 1;
  for (std::size_t n = 0; n < w.nstr45.size(); ++n) {
    const WaveMoundCell& s = w.nstr45[n];
    const WaveCell l = o.local(s.i, s.j);
    if (l.i != c || l.j < 1 || l.j > w.njc) continue;
    const int r = l.j;
    const bool t4 = s.type == 4;
    const float H = w.hwp(j, r);
    float& dc = w.dloc(c, r);
    if (dc != kFloor) {
      // Water over the crest: raised by up to half the height.
      const float h = H / 2.0f;
      const float f = dc > h ? h / dc : 1.0f;
      dc += f * h;
      if (dc >= w.dloc(c + 1, r) && w.imdrop[n] == 0) w.dloc(c + 1, r) = dc;
    } else {
      // A dry crest: the run-up over it.
      const float wv = w.dmound[n] + mr.setup(j, r);
      dc = (t4 ? 0.89f : 0.73f) * H + wv;
      if (dc < kFloor) {
        const float q = std::fabs(wv) / (H + 0.01f);
        dc = q > 0.5f ? H / (t4 ? 5.0f : 20.0f) / q : kFloor;
      }
    }
    const float m = (dc + w.dloc(c + 1, r)) / 2.0f;
    w.dcorn(c, r) = w.dcorn(c, r + 1) = m;
    w.dcorn(c + 1, r) = std::max(m, w.dcorn(c + 1, r));
    w.dcorn(c + 1, r + 1) = std::max(m, w.dcorn(c + 1, r + 1));
    const float top = (t4 ? 0.38f : 0.27f) * H;
    for (int k = c + 1; k <= std::min(w.nic, c + 30) && w.dloc(k, r) == kFloor; ++k) w.dloc(k, r) = std::min(dc, top);
  }
}

}  // namespace

void setup_runup(Model& m, WaveMarch& mr, WaveCopy, int j) {
  auto& w = m.waveglobal;
  if (w.irs >= 2 && j > 1 && j < w.nic) {
    Column col{w, mr, j};
    col.march();
    col.edges_and_smoothing();
    if (col.runup()) col.spread_laterally();
  } else if (w.irs >= 2 && j == w.nic) {
    for (int r = 1; r <= w.njc; ++r) {
      if (w.dloc(w.nic, r) > 1.0f) mr.setup(w.nic, r) = mr.setup(w.nic - 1, r);
      if (w.dloc(1, r) > 0.0001f) mr.setup(1, r) = mr.setup(2, r);
    }
  }
  mound_runup(w, mr, j);
}

}  // namespace zeb
