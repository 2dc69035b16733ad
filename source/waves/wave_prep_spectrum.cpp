#include "waves/wave_prep_spectrum.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "waves/wave_march.h"
#include "waves/wave_nest.h"
#include "waves/wave_orient.h"
#include "waves/wave_utils.h"

namespace zeb {

void wave_bin_widths(const float* f, int n, float* df) {
  if (n <= 0) return;
  if (n == 1) {
    df[0] = 1.0f;
    return;
  }
  if (n == 2) {
    df[0] = df[1] = f[1] - f[0];
    return;
  }
  for (int k = 1; k < n - 1; ++k) df[k] = (f[k + 1] - f[k - 1]) / 2.0f;
  df[0] = df[1];
  df[n - 1] = df[n - 2];
}

void wave_bin_widths(GLOBAL_INLINE& w) { wave_bin_widths(w.fw.data(), w.nfw, w.dfw.data()); }

float wave_spectrum_energy(const GLOBAL_INLINE& w, int d1, int d2) {
  float s = 0.0f;
  for (int d = d1; d <= d2; ++d)
    for (int k = 1; k <= w.nfw; ++k) s += w.ein(k, d) * w.dfw[k - 1];
  return w.dth * s;
}

float wave_fast_ratio(const GLOBAL_INLINE& w) {
  return w.iview >= 1 ? static_cast<float>(w.ndw) / static_cast<float>(w.ndin)
                      : static_cast<float>(w.ndw + 1) / static_cast<float>(w.ndin + 1);
}

namespace {

float bin_width(const GLOBAL_INLINE& w, int nd) {
  return 180.0f / static_cast<float>(w.iview >= 1 ? nd : nd + 1) * w.deg2rad;
}

float height(const GLOBAL_INLINE& w, int d1, int d2) { return 4.0f * std::sqrt(wave_spectrum_energy(w, d1, d2)); }

// Calm incident sea under wind: the working frequencies start at 0.1 Hz,
// where wind seas grow.  The densities stay where they are.
void wind_sea_frequencies(GLOBAL_INLINE& w) {
  int k1 = 1;
  for (int k = 1; k <= w.nfw; ++k)
    if (w.fw[k - 1] >= 0.1f) {
      k1 = k;
      break;
    }
  if (k1 > 1)
    for (int k = k1; k <= w.nfw; ++k) w.fw[k - k1] = w.fw[k - 1];
  w.nfw = w.nfw - k1 + 1;
  // The list holds kMaxFreq frequencies: a full list drops its last one.
  if (w.fw[0] != 0.1f) {
    const int n = std::min(w.nfw, GLOBAL_INLINE::kMaxFreq - 1);
    for (int k = n; k >= 1; --k) w.fw[k] = w.fw[k - 1];
    w.fw[0] = 0.1f;
    w.nfw = n + 1;
  }
  wave_bin_widths(w);
}

void fast_mode(Model& m) {
  auto& w = m.waveglobal;
  console_line(" ********************** ");
  console_line(" * FAST MODE SELECTED * ");
  console_line(" ********************** ");
  w.ndw = w.wspd >= 0.1f ? 7 : 5;
  wave_fast_merge([&w](int k, int d) -> float& { return w.ein(k, d); }, w.nfw, w.ndin, w.ndw, wave_fast_ratio(w));
  w.dth = bin_width(w, w.ndw);
  w.ifast = 2;
  wave_say(m, "New Total Direction Bins =" + list_directed(w.ndw));
}

void bin_angles(GLOBAL_INLINE& w) {
  for (int d = 1; d <= w.ndw; ++d) {
    float th = static_cast<float>(d) * w.dth - w.pio2;
    if (w.iview >= 1) th -= w.dth / 2.0f;
    w.thb[d - 1] = th;
    w.cthb[d - 1] = std::cos(th);
    w.sthb[d - 1] = std::sin(th);
  }
}

// A spectrum without energy gets a seed at the first frequency above
// 0.9 g / wspd taken in Hz (0.36 Hz at most), in the middle bin.  That
// frequency is this step's own: the stored fseed is the wind sea's angular
// frequency [rad/s], which the wind-sea step sets (wave_wind_weights) for
// every pass that has wind, the only passes that read it.
void seed_empty(GLOBAL_INLINE& w) {
  float s = 0.0f;
  for (int d = w.idir1; d <= w.ndw; ++d)
    for (int k = 1; k <= w.nfw; ++k) s += w.ein(k, d);
  if (s >= 0.0001f) return;
  const float fs = std::min(w.wspd > 0.0001f ? 0.9f * w.gacc / w.wspd : 0.36f, 0.36f);  // [Hz]
  int kseed = w.nfw;
  for (int k = 1; k <= w.nfw; ++k)
    if (w.fw[k - 1] > fs) {
      kseed = k;
      break;
    }
  w.ein(kseed, (w.ndw + w.idir1) / 2) = 0.0001f;
}

void peak_direction(GLOBAL_INLINE& w) {
  int best = 1;
  float emax = 0.0f;
  for (int d = w.idir1; d <= w.ndw; ++d) {
    float s = 0.0f;
    for (int k = 1; k <= w.nfw; ++k) s += w.ein(k, d);
    if (s > emax) {
      emax = s;
      best = d;
    }
  }
  w.thpk = w.thpk2 = w.thb[best - 1];
}

// The incident height held to its limit: the depth limit of the offshore
// column (or the nesting heights).  A run without a limit takes the height of
// each pass's own spectrum, so every pass is held to nothing but itself.
void height_cap(GLOBAL_INLINE& w) {
  float cap = w.hcap;
  if (cap < 0.0001f) {
    cap = w.hs0;
    if (w.ibnd != 0) w.hcap = cap;
  }
  if ((w.ibnd != 0 || w.hs0 > cap) && w.hs0 > 0.0f) {
    const float r = (cap / w.hs0) * (cap / w.hs0);
    for (int d = w.idir1; d <= w.ndw; ++d)
      for (int k = 1; k <= w.nfw; ++k) w.ein(k, d) *= r;
    w.hs0 = cap;
  }
}

// A calm time: the results of the pass are those of still water, reported
// column by column, and nothing is solved.
void calm_results(Model& m) {
  auto& w = m.waveglobal;
  w.nic = w.niw;
  w.njc = w.njw;
  w.nicor = w.niw + 1;
  w.njcor = w.njw + 1;
  // The working depth in the orientation of the input files.
  wave_local_grid(w, 0);
  // The outputs form their height from the march's and the reflected
  // waves': still water has the march's 1 cm and no reflected waves.
  w.hsw.fill(0.01f);
  w.tpw.fill(1.0f);
  w.dirw.fill(0.0f);
  w.hwp.fill(0.01f);
  if (w.march) w.march->hback.fill(0.0f);
  for (int i = 1; i <= w.niw; ++i) {
    console_line("Column " + std::to_string(i));
    console_line("Average wave height = " + fmt_f(0.01f, 10, 4));
  }
}

}  // namespace

WavePrep wave_prepare_spectrum(Model& m, bool seed, WavePassSpec& ps) {
  auto& w = m.waveglobal;
  const bool stand = ps.copy == WaveCopy::standalone;
  if (!seed) {
    w.dth = bin_width(w, w.ndin);
    if (w.wdir > 270.0f) w.wdir -= 360.0f;
    if (w.wdir < -270.0f) w.wdir += 360.0f;
    wave_bin_widths(w);
    w.hs0 = height(w, 1, w.ndin);
  }
  if (w.hs0 < 0.01f && w.fpin > w.fw[0]) w.fpin = 0.04f;
  if (w.ibnd == 0 && w.hs0 < 0.02f && w.wspd >= 0.1f) wind_sea_frequencies(w);
  if (stand && w.iview == 1 && w.ipass == 1 && (w.wspd < 2.0f || std::cos(w.wdir * w.deg2rad) > 0.3f)) w.ipass = 0;
  // A light wind is raised to a minimum over an empty sea (and always in
  // the full-plane mode): 4 m/s below 4 m/s, stand-alone 1 m/s below 1 m/s.
  if (w.hs0 < 0.01f || w.iview >= 1) {
    if (stand && std::fabs(w.wspd - 0.5f) < 0.49f) w.wspd = 1.0f;
    if (!stand && std::fabs(w.wspd - 2.0f) < 1.99f) w.wspd = 4.0f;
  }
  if (w.iprpw < 0 && w.ndin == 35) fast_mode(m);
  bin_angles(w);
  seed_empty(w);
  if (w.ibnd != 0) wave_nest_spectra(m);
  peak_direction(w);
  wave_bin_widths(w);
  w.hs0 = height(w, w.idir1, w.ndw);
  height_cap(w);

  if (w.ipass != 2) {
    const bool log = m.run.runmode == 3 && !stand;
    wave_say(m, "Original 4*sqrt(E) :" + list_directed(w.hs0) + "m", log);
    wave_say(m, "isteer,iidate =" + list_directed(w.isteer) + list_directed(w.iidate));
    ps.wsmag = w.wspd;
    if (stand) wave_say(m, "Wsmag =" + list_directed(ps.wsmag));
    if (w.lwindf == 1) w.wspd = 1.0f;
    if (w.wspd < 0.1f && w.isteer == 0 && w.hs0 < w.hcalm) {
      calm_results(m);
      return WavePrep::calm_time;
    }
  }
  return WavePrep::solve;
}

}  // namespace zeb
