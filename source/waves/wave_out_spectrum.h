// A cell spectrum stored by the march (sptout), brought back onto the
// frequencies and direction bins of the input spectrum file, and its block
// of records.
#pragma once

#include <vector>

#include "waves/wave_global_def.h"

namespace zeb {

struct WaveMarch;
class WaveOutput;

struct WaveCellSpectrum {
  int nf = 0, nd = 0;
  std::vector<float> e;  // density per input frequency f and direction d, d fastest
  float m0 = 0.0f, m1 = 0.0f;  // sum(E df) and sum(E f df), E = sum over the directions
  float& at(int f, int d) { return e[static_cast<std::size_t>(f - 1) * nd + (d - 1)]; }
  // The height of the spectrum over a half plane of nd + 1 direction intervals.
  float hm(float pi) const;
};

// Spectrum of output cell c with nd directions: the fast-mode bins unmerged
// to the input bins, then interpolated to the input frequencies (zero below
// the solver's range, tapered to zero above it).  fill: empty low frequencies
// under a non-empty one are filled from above (0.3 down, 0.7 kept) and the
// moments m0, m1 formed over the input bin widths.
void wave_cell_spectrum(const GLOBAL_INLINE& w, const WaveMarch& mr, int c, int nd, bool fill, WaveCellSpectrum& s);

// The scale that brings the spectrum's height hm to href: (href/hm)^2, or 1
// when hm is at most 1 mm.
float wave_spectrum_scale(float href, float hm);

// One record per input frequency, the nd values times scale written
// "(17(1X,F8.3))": 17 values to a line.
void wave_write_spectrum(WaveOutput& out, WaveCellSpectrum& s, float scale);

}  // namespace zeb
