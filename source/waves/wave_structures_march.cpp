// Block cells and breakwaters in the march: the row copies beside blocked
// cells after each new column, and the energy that breakwater cells let
// through in each finished column (wave_march.h).
#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "waves/wave_cell_params.h"
#include "waves/wave_march.h"
#include "waves/wave_orient.h"

namespace zeb {

namespace {

// Row r of the column takes the spectrum and total of row s.
void copy_row(const GLOBAL_INLINE& w, WaveMarch& mr, int r, int s) {
  for (int k = w.idir1; k <= w.ndw; ++k)
    for (int f = 1; f <= w.nfw; ++f) mr.ee(r, f, k) = mr.ee(s, f, k);
  mr.erow[r - 1] = mr.erow[s - 1];
}

// Divides the energy of row r by tau.
void cut_row(const GLOBAL_INLINE& w, WaveMarch& mr, int r, float tau) {
  mr.erow[r - 1] /= tau;
  const float q = 1.0f / tau;
  for (int k = w.idir1; k <= w.ndw; ++k)
    for (int f = 1; f <= w.nfw; ++f) mr.ee(r, f, k) *= q;
}

}  // namespace

void block_cell_copy(Model& m, WaveMarch& mr, int i) {
  const auto& w = m.waveglobal;
  if (w.blockfound != 1 || w.njc <= 8) return;
  for (int r = 5; r <= w.njc - 4; ++r) {
    if (w.kcell(i, r) != 2) continue;
    if (w.kcell(i, r + 1) == 0) copy_row(w, mr, r, r - 1);
    if (w.kcell(i, r - 1) == 0) copy_row(w, mr, r, r + 1);
  }
}

void structure_transmission(Model& m, WaveMarch& mr, int j) {
  const auto& w = m.waveglobal;
  const WaveOrient o = wave_orient(w);
  for (const WaveBreakwaterCell& s : w.nstr367) {
    const WaveCell c = o.local(s.i, s.j);
    if (c.i != j || c.j < 1 || c.j > w.njc) continue;
    const int r = c.j;
    const float b = w.dxl[j - 1];  // the cell's width along the march
    float tau;
    if (s.type < 6) {
      // A floating breakwater of draft p over the depth d.
      mr.istmet = 1;
      const float kw = wave_row_number(w, mr, j, r, mr.dirrow[r - 1]);
      const float d = w.dloc(j, r);
      const float a = kw * b * std::sinh(std::min(d * kw, 10.0f)) / std::cosh(std::min(std::fabs(d - s.value) * kw, 10.0f));
      tau = 1.0f + a * a;
    } else {
      // Porous and permeable breakwaters: the transmission of the incident
      // height (the previous column's; the spectrum's in the first column)
      // by the crest's submergence oldw.
      const float hq = j > 1 ? w.hwp(j - 1, r) : w.hs0;
      const float kt = std::clamp(0.64f * std::pow(hq / b, 0.31f) + 0.4f * std::max(s.oldw, 0.0f) / (hq + 0.01f),
                                  0.01f, 0.99f);
      tau = 1.0f / (kt * kt);
      const float hr = w.hcoef * std::sqrt(mr.erow[r - 1]) / (hq + 0.01f);
      if (s.type == 6 && hr > 0.9f) tau = 1.25f * hr * hr;
      if (s.type == 7 && hr > 1.01f) tau = 1.5f * hr * hr;
    }
    cut_row(w, mr, r, tau);
  }
}

}  // namespace zeb
