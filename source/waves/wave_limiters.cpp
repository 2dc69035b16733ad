// Empirical limits of the energy of a new column, applied to whole row
// spectra (ee(r, f, k) of every bin scaled by one factor, the row total erow
// set to match), and the smoothing of the per-row height limits hsrow that
// the first column's cap reads.  H = hcoef sqrt(erow) is a row's height, Hp
// the height of the row in the previous column.
//
//   lateral growth  (second half-plane pass, wind of 3 m/s and more) a row
//                   holds at most g = 1.02 + 0.001 U |sin(wind)| times the
//                   energy of its neighbour on the side its peak comes from;
//   dry edge        (with it) behind a dry cell H <= 0.1 hcoef d;
//   column caps     (single-column steps) with wind a jump beyond H / Hp =
//                   1.5 (Hp / H <= 0.85) goes back to sqrt(2) Hp, over a dry
//                   cell Hp counts 0.5 m, below 1.2 cm it stops nothing; the
//                   first column is held to 1.2 hsrow (to hsrow when above);
//                   without wind a jump of 15 % between heights of 0.5 m and
//                   more goes back to sqrt(1.32) Hp;
//   first row       the first row takes the second's spectrum and wave
//                   numbers when the two rows' wave numbers differ by more
//                   than 5 % on average.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/model.h"
#include "waves/wave_march.h"

namespace zeb {

namespace {

constexpr float kWet = 0.01f;   // a cell of less depth is dry [m]
constexpr float kWind = 0.1f;   // wind speed from which the wind caps apply [m/s]

// Row r's spectrum times a; its total set to e.
void scale_row(const GLOBAL_INLINE& w, WaveMarch& mr, int r, float a, float e) {
  for (int k = w.idir1; k <= w.ndw; ++k)
    for (int f = 1; f <= w.nfw; ++f) mr.ee(r, f, k) *= a;
  mr.erow[r - 1] = e;
}

// Row r takes over row q's spectrum times a.
void take_over(const GLOBAL_INLINE& w, WaveMarch& mr, int r, int q, float a) {
  for (int k = w.idir1; k <= w.ndw; ++k)
    for (int f = 1; f <= w.nfw; ++f) mr.ee(r, f, k) = a * mr.ee(q, f, k);
  mr.erow[r - 1] = a * mr.erow[q - 1];
}

// Lateral growth between neighbouring rows (upward, then downward sweep)
// and the cap of rows behind a dry cell.
void lateral_growth(const GLOBAL_INLINE& w, WaveMarch& mr, int i) {
  const float g = 1.02f + 0.001f * w.wspd * std::fabs(std::sin(w.wdir));
  const auto& e = mr.erow;
  for (int r = 1; r <= w.njc - 1; ++r)
    if (std::sin(mr.pkdir[r]) > 0.0f && e[r] >= 0.001f && w.dloc(i, r) >= 1.0f && e[r - 1] >= 0.01f &&
        e[r] / e[r - 1] > g)
      take_over(w, mr, r + 1, r, g);
  for (int r = w.njc - 1; r >= 1; --r)
    if (std::sin(mr.pkdir[r - 1]) < 0.0f && e[r - 1] >= 0.001f && w.dloc(i, r + 1) >= 1.0f && e[r] >= 0.01f &&
        e[r - 1] / e[r] > g)
      take_over(w, mr, r, r + 1, g);
  for (int r = 1; r <= w.njc; ++r) {
    const float d = w.dloc(i, r);
    if (!(w.dloc(i - 1, r) < kWet) || !(d >= 0.1f)) continue;
    const float q = std::sqrt(mr.erow[r - 1]) / d;
    if (q > 0.1f) scale_row(w, mr, r, 0.01f / (q * q), 0.01f * d * d);
  }
}

// The caps of a single-column step.
void column_caps(const GLOBAL_INLINE& w, WaveMarch& mr, int i) {
  const float hf = w.hcoef;
  for (int r = 1; r <= w.njc; ++r) {
    const float d = w.dloc(i, r), e = mr.erow[r - 1];
    if (!(d >= kWet)) continue;
    if (w.wspd >= kWind && i == 1) {
      if (w.ibnd != 0) continue;
      const float cap = w.hsrow[r - 1];
      const float q = hf * std::sqrt(std::max(e, 1.0e-15f)) / cap;
      if (q >= 1.2f) scale_row(w, mr, r, 1.0f / (q * q), (cap / hf) * (cap / hf));
      continue;
    }
    if (i == 1) continue;
    const float H = hf * std::sqrt(e);
    float hp = w.hwp(i - 1, r);
    if (w.wspd >= kWind) {
      if (!(e >= 1.0e-5f) || hp / H > 0.85f) continue;
      if (w.dloc(i - 1, r) >= kWet) {
        if (hp < 0.012f && d >= 0.1f) hp = 0.012f;
        if (hp < 0.012f) continue;
      } else {
        hp = 0.5f;
      }
      const float x = H / hp;
      if (x >= 1.5f) scale_row(w, mr, r, 2.0f / (x * x), 2.0f * (hp / hf) * (hp / hf));
    } else if (H >= 0.5f && hp >= 0.5f && H / hp >= 1.15f) {
      const float x = H / hp;
      scale_row(w, mr, r, 1.32f / (x * x), 1.32f * (hp / hf) * (hp / hf));
    }
  }
}

// The first row against the second: their wave numbers summed over every
// frequency and direction bin.  A second row without wave numbers (a sum of
// 0 or less) gives no ratio, and nothing is copied.
void first_row(const GLOBAL_INLINE& w, WaveMarch& mr) {
  if (w.njc < 2) return;
  auto& wkn = mr.kin.wkn;
  float s1 = 0.0f, s2 = 0.0f;
  for (int k = w.idir1; k <= w.ndw; ++k)
    for (int f = 1; f <= w.nfw; ++f) s1 += wkn(1, f, k), s2 += wkn(2, f, k);
  if (!(s2 > 0.0f) || !(std::fabs(s1 / s2 - 1.0f) > 0.05f)) return;
  for (int k = w.idir1; k <= w.ndw; ++k)
    for (int f = 1; f <= w.nfw; ++f) wkn(1, f, k) = wkn(2, f, k);
  take_over(w, mr, 1, 2, 1.0f);
}

}  // namespace

void limit_new_column(Model& m, WaveMarch& mr, int i, int step) {
  auto& w = m.waveglobal;
  if (w.ipass > 1 && i > 1 && w.wspd >= 3.0f) lateral_growth(w, mr, i);
  if (step == 1) column_caps(w, mr, i);
  block_cell_copy(m, mr, i);
  first_row(w, mr);
}

// The limit of each row relaxed in shallow water (divided by c = 5 / (d +
// 2.5) up to 2.5 m, taken from the neighbours that are not dry), then
// averaged over three rows.
void update_row_height_limits(Model& m, WaveMarch& mr, int j) {
  auto& w = m.waveglobal;
  const int n = w.njc;
  if (n < 2) return;
  std::vector<float>& hc = w.hsrow;
  std::vector<float>& b = mr.hsbuf;
  auto d = [&](int r) { return w.dloc(j, r); };
  for (int r = 1; r <= n; ++r) {
    float& x = b[r - 1];
    if (d(r) > 2.5f) {
      x = hc[r - 1];
      continue;
    }
    const float c = 5.0f / (std::max(d(r), kWet) + 2.5f);
    if (r == 1) {
      x = hc[1] / c;
    } else if (r == n) {
      x = hc[n - 2] / c;
    } else {
      const float dm = d(r - 1), dp = d(r + 1);
      if (dm < 0.5f && dp < 0.5f)
        x = 0.0f;
      else if (dm < 2.5f && dp < 2.5f)
        x = (hc[r - 2] + hc[r - 1] + hc[r]) / 3.0f / c;
      else if (dm < 2.5f)
        x = (hc[r - 1] + hc[r - 2]) / 2.0f / c;
      else if (dp < 2.5f)
        x = (hc[r - 1] + hc[r]) / 2.0f / c;
      else
        x = hc[r - 1];
    }
  }
  for (int r = 2; r <= n - 1; ++r) hc[r - 1] = (b[r - 2] + b[r - 1] + b[r]) / 3.0f;
  hc[0] = (b[0] + b[1]) / 2.0f;
  hc[n - 1] = (b[n - 2] + b[n - 1]) / 2.0f;
}

}  // namespace zeb
