#include "waves/wave_cell_params.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "steering/wave_lib.h"
#include "waves/wave_orient.h"

namespace zeb {

namespace {

// Bottom slope along direction q [rad] from the four corner depths of cell
// (j, r): positive where the water shoals.
float cell_slope(const GLOBAL_INLINE& w, int j, int r, float q) {
  const float c00 = w.dcorn(j, r), c01 = w.dcorn(j, r + 1), c10 = w.dcorn(j + 1, r), c11 = w.dcorn(j + 1, r + 1);
  return 0.5f * (c00 + c01 - c10 - c11) / w.dxl[j - 1] * std::cos(q) +
         0.5f * (c00 + c10 - c01 - c11) / w.dyl[r - 1] * std::sin(q);
}

// The direction bin of direction q [rad] (not clamped).
int direction_bin(const GLOBAL_INLINE& w, float q) {
  return static_cast<int>((q + w.pio2 - w.dth) / w.dth + 1.5f);
}

// The frequency bin nearest to fr (the first on ties); ipkf when no bin is
// within 1 Hz.
int nearest_frequency_bin(const GLOBAL_INLINE& w, float fr) {
  int kf = w.ipkf;
  float dist = 1.0f;
  for (int f = 1; f <= w.nfw; ++f)
    if (std::fabs(w.fw[f - 1] - fr) < dist) {
      dist = std::fabs(w.fw[f - 1] - fr);
      kf = f;
    }
  return kf;
}

// The stand-alone cap of wet row r (height H, depth d): the capped height
// u, with the breaking flag of cell (j, r) raised where the waves break.
float standalone_cap(GLOBAL_INLINE& w, WaveMarch& mr, int j, int r, float H, float d) {
  const float a = w.iwvbk < 5 ? 0.2f * std::tanh(H) + 0.3f : 2.0f;
  const float b = a + 0.3f;
  float hd = b * d;
  float& q = mr.dirrow[r - 1];
  if (std::fabs(q) > w.pio2) q = w.wdir;
  if (w.iwvbk == 6) return H;
  if (w.iwvbk < 5) {
    const float s = cell_slope(w, j, r, q);
    if (s >= 0.04f) hd = (0.5f * std::tanh((s / 0.05f) * (s / 0.05f)) + 0.6f) * d;
  }
  if (j > 1 && w.ibrw(j - 1, r) == 1) hd = b * d;
  const float kw = wave_row_number(w, mr, j, r, q);
  mr.wkcel(j, r) = kw;
  float hl = hd;
  if (kw != 0.0f) {  // Miche-type limits
    const float a1 = d < H ? a * H / d : a;
    const float hm = a1 * w.pi / kw * std::tanh(d * kw);
    const float a2 = d < w.hs0 ? (d + w.hs0) * a / w.hs0 / 2.0f : a1;
    const float hm2 = a2 * w.pi / kw * std::tanh(d * kw);
    if (w.irs < 2) hl = std::min(std::min(hd, hm), hm2);
    hd = std::min(hd, hm);
  }
  if ((H > hd && std::min(H, w.hs0 / 3.0f) > 1.3f * d * std::tanh(w.tpk / 8.0f)) || H > hl) w.ibrw(j, r) = 1;
  return std::min(hd, hl);
}

// The inline cap: the coupling's depth-limited height with the wave number
// of the spectrum's peak frequency (kept per cell in wkcel); none in the
// first column.
float inline_cap(GLOBAL_INLINE& w, WaveMarch& mr, int j, int r, float H, float d) {
  const float q = mr.dirrow[r - 1];
  const int kd = std::clamp(direction_bin(w, q), 1, w.ndw);
  const float kw = std::fabs(mr.kin.wkn(r, w.ipkf, kd));
  mr.wkcel(j, r) = kw;  // the peak wave's number of the cell (the surface roller's celerity)
  if (j <= 1) return H;
  const float s = cell_slope(w, j, r, q);
  float hmax = 0.0f;
  WAVE_HMAX(d, s, kw, hmax);
  const float hr = H / std::sqrt(2.0f);
  if (hr >= 1.01f * hmax) {
    w.ibrw(j, r) = 1;
    return std::sqrt(2.0f) * hmax;
  }
  return H;
}

// A cell within reach of a dry cell (not coded -1) of the next three
// columns and three rows either side: a neighbour, or one whose squared
// distance is at most 10 u^2.
bool near_shore(const GLOBAL_INLINE& w, int j, int r, float u) {
  for (int rr = std::max(r - 3, 1); rr <= std::min(r + 3, w.njc); ++rr)
    for (int c = j; c <= std::min(j + 3, w.nic); ++c) {
      if (!(w.dloc(c, rr) < 0.01f) || w.kcell(c, rr) == -1) continue;
      const int di = c - j, dj = rr - r;
      const float x = static_cast<float>(di) * w.dxl[j - 1], y = static_cast<float>(dj) * w.dyl[r - 1];
      if (di * di + dj * dj <= 2 || std::trunc(x * x + y * y) <= 10.0f * u * u)
        return true;
    }
  return false;
}

// The energy factor f of each row applied to its whole spectrum.
void scale_rows(const GLOBAL_INLINE& w, WaveMarch& mr) {
  for (int k = w.idir1; k <= w.ndw; ++k)
    for (int f = 1; f <= w.nfw; ++f)
      for (int r = 1; r <= w.njc; ++r) mr.ee(r, f, k) *= mr.ufac[r - 1];
}

// Sums over directions (efr(r, f)) and over frequencies (ecol(r, k)) of
// every row's spectrum.
void spectrum_sums(const GLOBAL_INLINE& w, WaveMarch& mr) {
  for (int f = 1; f <= w.nfw; ++f)
    for (int r = 1; r <= w.njc; ++r) mr.efr(r, f) = 0.0f;
  for (int k = w.idir1; k <= w.ndw; ++k)
    for (int r = 1; r <= w.njc; ++r) mr.ecol(r, k) = 0.0f;
  for (int k = w.idir1; k <= w.ndw; ++k)
    for (int f = 1; f <= w.nfw; ++f)
      for (int r = 1; r <= w.njc; ++r) {
        mr.efr(r, f) += mr.ee(r, f, k);
        mr.ecol(r, k) += mr.ee(r, f, k);
      }
}

// Mean direction [rad] of the bins f1..f2 of row r.
float band_direction(const GLOBAL_INLINE& w, const WaveMarch& mr, int r, int f1, int f2) {
  float ss = 0.0f, sc = 0.0f;
  for (int k = w.idir1; k <= w.ndw; ++k) {
    float e = 0.0f;
    for (int f = f1; f <= f2; ++f) e += mr.ee(r, f, k);
    ss += e * w.sthb[k - 1];
    sc += e * w.cthb[k - 1];
  }
  return std::atan2(ss, sc);
}

// Sea and swell parts of cell (j, r), the second half-plane pass adding to
// the first's stores.
void sea_and_swell(GLOBAL_INLINE& w, WaveMarch& mr, WaveCopy copy, int j, int r) {
  const int ks = wave_swell_bins(w, mr.fprow[r - 1], mr.kpeak[r - 1]);
  float esw = 0.0f, m1sw = 0.0f, ese = 0.0f, m1se = 0.0f;
  for (int f = 1; f <= w.nfw; ++f) {
    const float e = mr.efr(r, f);
    if (f <= ks) {
      esw += e;
      m1sw += e * w.fw[f - 1];
    } else {
      ese += e;
      m1se += e * w.fw[f - 1];
    }
  }
  const float hc2 = w.hcoef * w.hcoef;
  float ps = hc2 * esw, pe = hc2 * ese;
  if (copy == WaveCopy::standalone) {
    const float h = w.hwp(j, r);
    const float g = h * h / (ps + pe + 1.0e-4f);
    if (g < 0.99f) {
      ps *= g;
      pe *= g;
    }
  }
  const float tsw = esw > 1.0e-4f ? esw / m1sw : 10.0f;
  const float tse = ese > 1.0e-4f ? ese / m1se : 1.0f;
  const float ts1 = band_direction(w, mr, r, 1, ks), ts2 = band_direction(w, mr, r, ks + 1, w.nfw);
  if (w.ipass < 2) {
    w.tswl(j, r) = tsw;
    w.tsea(j, r) = tse;
    w.hswl(j, r) = std::sqrt(ps);
    w.hsea(j, r) = std::sqrt(pe);
    w.dswl(j, r) = ts1 / w.deg2rad;
    w.dsea(j, r) = ts2 / w.deg2rad;
    return;
  }
  // The first pass's parts, turned by 180 degrees.
  const float h1 = w.hswl(j, r) * w.hswl(j, r), h2 = w.hsea(j, r) * w.hsea(j, r);
  w.tswl(j, r) = (tsw * ps + w.tswl(j, r) * h1) / (ps + h1 + 0.01f);
  w.tsea(j, r) = (tse * pe + w.tsea(j, r) * h2) / (pe + h2 + 0.01f);
  w.hswl(j, r) = std::sqrt(ps + h1);
  w.hsea(j, r) = std::sqrt(pe + h2);
  const float t1 = w.dswl(j, r) * w.deg2rad + w.pi, t2 = w.dsea(j, r) * w.deg2rad + w.pi;
  w.dswl(j, r) = std::atan2(h1 * std::sin(t1) + ps * std::sin(ts1), h1 * std::cos(t1) + ps * std::cos(ts1)) / w.deg2rad;
  w.dsea(j, r) = std::atan2(h2 * std::sin(t2) + pe * std::sin(ts2), h2 * std::cos(t2) + pe * std::cos(ts2)) / w.deg2rad;
}

}  // namespace

float wave_row_number(const GLOBAL_INLINE& w, const WaveMarch& mr, int j, int r, float q) {
  const int kd = std::clamp(direction_bin(w, q), w.idir1, w.ndw);
  const float T = j <= 1 ? w.tpk : w.tpw(j - 1, r);
  const int kf = nearest_frequency_bin(w, 1.0f / T);
  return std::fabs(mr.kin.wkn(r, kf, kd));
}

void wave_output_spectra(const GLOBAL_INLINE& w, WaveMarch& mr, int j) {
  const WaveOrient o = wave_orient(w);
  auto store = [&](int n, const WaveCell& cell) {
    const WaveCell c = o.local(cell.i, cell.j);
    if (c.i != j || c.j < 1 || c.j > w.njc) return;
    for (int k = w.idir1; k <= w.ndw; ++k)
      for (int f = 1; f <= w.nfw; ++f) mr.sptout(n, f, k) = mr.ee(c.j, f, k) / (w.dfw[f - 1] * w.dth);
  };
  const int nout = std::min(std::abs(w.kout), static_cast<int>(w.koutij.size()));
  for (int n = 1; n <= nout; ++n) store(n, w.koutij[n - 1]);
  const int nnest = std::min<int>(w.inest, static_cast<int>(std::min(w.nesti.size(), w.nestj.size())));
  for (int n = 1; n <= nnest; ++n) store(std::abs(w.kout) + n, WaveCell{w.nesti[n - 1], w.nestj[n - 1]});
}

float wave_column_heights(GLOBAL_INLINE& w, WaveMarch& mr, WaveCopy copy, int j) {
  float sum = 0.0f, count = 0.0f;
  bool capped = false;
  for (int r = 1; r <= w.njc; ++r) {
    mr.ufac[r - 1] = 1.0f;
    const float d = w.dloc(j, r);
    if (!(d >= 0.01f)) continue;
    const float H = w.hcoef * std::sqrt(std::max(mr.erow[r - 1], 1.0e-15f));
    float u = copy == WaveCopy::standalone ? standalone_cap(w, mr, j, r, H, d) : inline_cap(w, mr, j, r, H, d);
    if (u < H) {
      mr.ufac[r - 1] = (u / H) * (u / H);
      capped = true;
    } else {
      u = H;
    }
    if (w.ibrw(j, r) != 1 && near_shore(w, j, r, u)) w.ibrw(j, r) = 1;
    w.hwp(j, r) = u;
    mr.hrow[r - 1] = u;
    if (u > 0.005f) {
      sum += u;
      count += 1.0f;
    }
  }
  if (capped) scale_rows(w, mr);
  return count > 0.5f ? sum / count : sum;
}

int wave_swell_bins(const GLOBAL_INLINE& w, float fp, int kp) {
  if (fp > 0.09f) {
    for (int f = 1; f <= w.nfw; ++f)
      if (w.fw[f - 1] > 0.09f) return f == 1 ? 0 : f;
    return w.nfw;
  }
  return kp + 1 < w.nfw && w.fw[kp] <= 0.11f ? kp + 1 : kp;
}

void wave_column_parameters(GLOBAL_INLINE& w, WaveMarch& mr, WaveCopy copy, int j) {
  spectrum_sums(w, mr);
  if (w.ibwdr == 1) {
    for (int n = 1; n <= w.nrfb; ++n) {
      const WaveCell& c = w.lrfb[n - 1];
      if (c.i == j && c.j >= 1 && c.j <= w.njc && mr.bref1[c.j - 1] == 0) mr.bref1[c.j - 1] = n;
    }
  }
  for (int r = 1; r <= w.njc; ++r) {
    // Peak frequency (bins from 0.04 Hz; the higher one on ties).
    float fp = w.fw[w.nfw - 1], emax = 0.0f;
    int kp = w.nfw;
    for (int f = w.nfw; f >= 1; --f)
      if (w.fw[f - 1] >= 0.04f && mr.efr(r, f) > emax) {
        emax = mr.efr(r, f);
        fp = w.fw[f - 1];
        kp = f;
      }
    mr.fprow[r - 1] = fp;
    mr.kpeak[r - 1] = kp;
    if (w.iwetopt < 0) sea_and_swell(w, mr, copy, j, r);
    const float h = w.hwp(j, r);
    if (w.irs >= 2 && w.ibrw(j, r) == 0 && h > 0.001f) {
      float q = 0.0f;  // peakedness sum
      for (int f = 1; f <= w.nfw; ++f) q += mr.efr(r, f) * mr.efr(r, f) * w.fw[f - 1] / w.dfw[f - 1];
      const float e = h / w.hcoef;
      mr.qprow[r - 1] = (h / std::sqrt(2.0f * q / (e * e * e * e)) + mr.qprow[r - 1]) / 2.0f;
      float& s1 = mr.hsm1[r - 1];
      if (std::fabs(s1 - h) < 0.05f * s1) s1 = (h + s1) / 2.0f;
      mr.hsm2[r - 1] = 0.6666f * h + 0.3333f * mr.hsm2[r - 1];
    }
    // Period, with small waves of a light sea lengthened towards sqrt(H / 0.04).
    w.tpw(j, r) = 1.0f / mr.fprow[r - 1];
    if (mr.istmet == 0 && w.hs0 < 0.3f && w.wspd > 0.1f) {
      float T = (std::sqrt(h / 0.04f) + mr.tmin) / 2.0f;
      T = std::min(std::max(T, 1.0f), 1.0f / mr.fprow[r - 1]);
      w.tpw(j, r) = T;
      mr.fprow[r - 1] = 1.0f / T;
    }
    // Peak and mean direction.
    float emx = 0.0f, ss = 0.0f, sc = 0.0f;
    mr.pkdir[r - 1] = w.wdir;
    for (int k = w.idir1; k <= w.ndw; ++k) {
      const float ed = mr.ecol(r, k);
      if (ed > emx) {
        emx = ed;
        mr.pkdir[r - 1] = w.thb[k - 1];
      }
      ss += ed * w.sthb[k - 1];
      sc += ed * w.cthb[k - 1];
    }
    mr.dirrow[r - 1] = std::atan2(ss, sc);
    w.dirw(j, r) = mr.dirrow[r - 1] / w.deg2rad;
    // Incident spectrum of a backward-reflection cell.
    if (const int n = w.ibwdr == 1 ? mr.bref1[r - 1] : 0; n > 0) {
      for (int k = w.idir1; k <= w.ndw; ++k)
        for (int f = 1; f <= w.nfw; ++f) mr.brspec(n, f, k) = mr.ee(r, f, k);
      mr.bref1[r - 1] = 0;
    }
  }
}

}  // namespace zeb
