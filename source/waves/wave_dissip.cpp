// The wave energy flux of each finished column and, after the march, the
// breaking dissipation field: the stand-alone copy's as the divergence of
// that flux, the inline copy's as the energy the march removes from each
// cell (what breaking takes from the solved column, and what the height
// cap cuts off).
#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "waves/wave_march.h"
#include "waves/wave_stress.h"

namespace zeb {

void wave_spectral_flux(const GLOBAL_INLINE& w, const WaveMarch& mr, int j, float h, float scale, float& sx,
                        float& sy) {
  sx = sy = 0.0f;
  const auto& wkn = mr.kin.wkn;
  const float var = wave_variance_factor(w);
  for (int k = w.idir1; k <= w.ndw; ++k)
    for (int f = 1; f <= w.nfw; ++f) {
      const float kw = wkn(j, f, k);
      if (!(kw > 1.0e-10f)) continue;
      const float n = 0.5f * (1.0f + 2.0f * kw * h / std::sinh(std::min(2.0f * kw * h, 10.0f)));
      float c = n * var * mr.ee(j, f, k) * w.pi2 * w.fw[f - 1] / kw;
      if (scale != 1.0f) c *= scale;
      sx += w.cthb[k - 1] * c;
      sy += w.sthb[k - 1] * c;
    }
}

void wave_march_loss(GLOBAL_INLINE& w, const WaveMarch& mr, int j) {
  const float g = w.gacc, var = wave_variance_factor(w);
  for (int r = 1; r <= w.njc; ++r) {
    float e = 0.0f;
    for (int f = 1; f <= w.nfw; ++f) e += mr.ebrk(r, f);
    float loss = g * var * e;
    // The cap kept u of the energy: the rest would have been carried on
    // through the cell at the flux of what it kept, over 1/u of it.
    const float u = mr.ufac[r - 1];
    if (u < 1.0f && u > 0.0f) {
      float sx, sy;
      wave_spectral_flux(w, mr, r, std::max(w.dloc(j, r), 0.01f), g, sx, sy);
      loss += std::max(0.0f, sx) * (1.0f - u) / u / w.dxl[j - 1];
    }
    w.dissw(j, r) = -loss;
  }
}

namespace {

enum class FluxEstimate { spectral, bulk };

// Flux (sx, sy) of row j of column ic at the depth h: the spectral sum of
// E cg over the bins (times g when scaled), or the bulk (H^2/16) cg of the
// cell's height, period and the wave number of the peak frequency in the
// row's mean direction.
void row_flux(const GLOBAL_INLINE& w, const WaveMarch& mr, FluxEstimate est, bool scaled, int ic, int j, float h,
              float& sx, float& sy) {
  if (est == FluxEstimate::spectral) {
    wave_spectral_flux(w, mr, j, h, scaled ? w.gacc : 1.0f, sx, sy);
    return;
  }
  sx = sy = 0.0f;
  const auto& wkn = mr.kin.wkn;
  const float H = w.hwp(ic, j), T = w.tpw(ic, j), th = mr.dirrow[j - 1];
  const int kb = static_cast<int>((th + w.pio2 - w.dth) / w.dth + 1.5f);
  const int k = std::min(w.ndw, std::max(w.idir1, kb));
  const float kw = wkn(j, w.ipkf, k);
  if (!(kw > 1.0e-10f)) return;  // no wave of the peak frequency: no flux
  const float e = (H * H * w.pio2 / T / kw) * (0.25f * kw * h / std::sinh(std::min(2.0f * kw * h, 10.0f)) + 0.125f);
  sx = std::cos(th) * e;
  sy = std::sin(th) * e;
}

// Rows 2..njc-1 of plane p of column ic averaged over three rows (the end
// rows taking their inner neighbours' values first), then rows 1 and njc
// copying rows 2 and njc-1.
void smooth_column(WPlane& p, int ic, int njc) {
  float am = p(ic, 2), a0 = p(ic, 2);
  for (int j = 2; j <= njc - 1; ++j) {
    const float ap = j + 1 <= njc - 1 ? p(ic, j + 1) : a0;
    p(ic, j) = (am + a0 + ap) / 3.0f;
    am = a0;
    a0 = ap;
  }
  p(ic, 1) = p(ic, 2);
  p(ic, njc) = p(ic, njc - 1);
}

void column_flux(GLOBAL_INLINE& w, const WaveMarch& mr, WaveCopy copy, FluxEstimate est, int ic) {
  const int njc = w.njc;
  const bool inl = copy == WaveCopy::inline_copy;
  for (int j = 2; j <= njc - 1; ++j) {
    const float d = w.dloc(ic, j);
    float sx = 0.0f, sy = 0.0f;
    if (d > 0.001f) {
      float h = (w.dloc(ic, j - 1) + d + w.dloc(ic, j + 1)) / 3.0f;
      if (!(h > 0.001f)) h = d;
      row_flux(w, mr, est, inl, ic, j, h, sx, sy);
    }
    if (w.ipass <= 1) {
      w.efx(ic, j) = sx;
      w.efy(ic, j) = sy;
    } else {
      w.efx(ic, j) += sx;
      w.efy(ic, j) += sy;
    }
  }
  if (inl) return;
  smooth_column(w.efx, ic, njc);
  smooth_column(w.efy, ic, njc);
}

}  // namespace

void DISSIP1(GLOBAL_INLINE& w, const WaveMarch& mr, WaveCopy copy, int ic) {
  column_flux(w, mr, copy, FluxEstimate::spectral, ic);
}

void DISSIP(GLOBAL_INLINE& w, const WaveMarch& mr, int ic) {
  column_flux(w, mr, WaveCopy::standalone, FluxEstimate::bulk, ic);
}

// The energy flux of finished column j of the forward march: DISSIP1 when
// ibk is 2, DISSIP when it is 3 (the inline copy: DISSIP1_INLINE for 2 only).
void dissipation(Model& m, WaveMarch& mr, WaveCopy copy, int j) {
  auto& w = m.waveglobal;
  if (w.ibk == 2)
    DISSIP1(w, mr, copy, j);
  else if (w.ibk == 3 && copy == WaveCopy::standalone)
    DISSIP(w, mr, j);
}

void DFDS(GLOBAL_INLINE& w, WaveCopy copy) {
  const int nic = w.nic, njc = w.njc;
  auto& diss = w.dissw;
  if (copy == WaveCopy::standalone) {
    WPlane& gdx = w.work[0];
    WPlane& gdy = w.work[1];
    wave_ddx(w, w.efx, gdx);
    wave_ddy(w, w.efy, gdy, true);
    for (int j = 2; j <= njc - 1; ++j)
      for (int i = 1; i <= nic; ++i) {
        float v = (gdx(i, j - 1) + gdy(i, j - 1) + gdx(i, j) + gdy(i, j) + gdx(i, j + 1) + gdy(i, j + 1)) / 3.0f;
        if (std::isnan(v)) v = 0.0f;
        diss(i, j) = std::min(0.0f, v);
      }
  } else {
    // The march's losses (wave_march_loss): a gain becomes 0, a loss (or a
    // value that is not a number) stays.
    for (int j = 2; j <= njc - 1; ++j)
      for (int i = 1; i <= nic; ++i)
        if (diss(i, j) > 0.0f) diss(i, j) = 0.0f;
  }
  wave_copy_edge_rows(w, diss);
  if (copy == WaveCopy::standalone)
    for (int j = 1; j <= njc; ++j)
      for (int i = 1; i <= nic; ++i) diss(i, j) *= w.gacc;
  if (w.ipass == 1) {
    wave_turn_plane(w.efx, nic, njc, -1.0f);
    wave_turn_plane(w.efy, nic, njc, -1.0f);
  }
}

}  // namespace zeb
