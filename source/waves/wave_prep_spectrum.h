// The input spectrum of a pass made ready for the solver.
//
// E(f, d) is an energy density [m2/(Hz rad)] on the working frequencies fw
// [Hz] and the direction bins thb(d) = d dth - pi/2 (half plane, dth =
// pi/(ndin + 1)) or d dth - pi/2 - dth/2 (full plane, dth = pi/ndin).  The
// frequency widths are the half distances to the neighbours,
//   dfw(k) = (fw(k+1) - fw(k-1)) / 2,  dfw(1) = dfw(2),  dfw(nfw) = dfw(nfw-1),
// and the significant height is Hs = 4 sqrt(dth sum_d sum_k E(f, d) dfw(k)).
#pragma once

#include "waves/wave_driver.h"
#include "waves/wave_global_def.h"

namespace zeb {

struct Model;

// Working values of one pass's spectrum that pass from stage to stage.
struct WavePassSpec {
  WaveCopy copy = WaveCopy::inline_copy;
  int ipk = 1;          // peak frequency index of the one-dimensional spectrum
  float e1max = 0.0f;   // e1d(ipk)
  float hsor = 0.0f;    // the height before the seed, the wind sea and the trimming [m]
  float wsmag = 0.0f;   // the record's wind speed (stand-alone report) [m/s]
};

// dfw over fw(1..nfw).  Two frequencies: their spacing serves as both
// widths.  One frequency: a width of 1 Hz, so that the density given is the
// energy of the bin per radian.
void wave_bin_widths(GLOBAL_INLINE& w);
// The same rule for any n increasing frequencies f, widths into df.
void wave_bin_widths(const float* f, int n, float* df);
// dth sum_{d=d1..d2} sum_{k=1..nfw} E(k, d) dfw(k)  [m2]
float wave_spectrum_energy(const GLOBAL_INLINE& w, int d1, int d2);
// The wide bins of the FAST MODE: consecutive groups of 35/ndw input bins
// summed into one, the densities scaled by dth_in/dth_new so that the energy
// of the spectrum is kept.  e(k, d) gives the density of frequency k, bin d.
template <class E>
void wave_fast_merge(E&& e, int nfw, int ndin, int ndw, float ratio) {
  const int g = ndin / ndw;
  for (int n = 1; n <= ndin; ++n) {
    const int mbin = (n - 1) / g + 1;
    for (int k = 1; k <= nfw; ++k) e(k, mbin) = (n - 1) % g == 0 ? e(k, n) : e(k, mbin) + e(k, n);
  }
  for (int d = 1; d <= ndw; ++d)
    for (int k = 1; k <= nfw; ++k) e(k, d) *= ratio;
}
// dth_in / dth_new of the FAST MODE for ndw wide bins.
float wave_fast_ratio(const GLOBAL_INLINE& w);

// Bins, widths, height, seed, FAST MODE, nesting, peak direction, height cap
// and the calm-time test of a pass.  Returns WavePrep::calm_time for a calm
// time (its results are set and its columns reported), else solve.
// seed: a second pass without its own spectrum (from the frequency widths on).
WavePrep wave_prepare_spectrum(Model& m, bool seed, WavePassSpec& ps);

}  // namespace zeb
