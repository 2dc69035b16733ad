// The incident spectrum of a pass after its grid is laid out: summary and
// generated wind sea, frequency tails and grouping, and the energy per bin
// handed to the solver.
//
// Wind sea (no incident sea under wind): with fc = min(0.33, 3 fseed/2pi),
//   E(f, d) = dsw(d) g 2000 / A(f),  A = (2pi f)^5 exp(0.74 min((fc/f)^4, 10)) / (dth df),
//   dsw(d) = (0.0002 g 1.333/pi) cos^4((thb - wdir)/2).
// Trimming folds a tail bin k into the peak with the weight dfw(k)/dfw(ipk),
// which keeps sum E dfw; grouping by three takes the width-weighted mean of
// three bins, which on uniform frequencies keeps the energy once the new
// widths (three old ones) are applied.
// Energy per bin: E(k, d) dth dfw(k) [m2]; Hs = 4 sqrt(sum E).  The height a
// wind of speed U raises over the grid is taken as
//   Hw = U^1.5 / sqrt(g fp) / 17.8 cos^4(wdir - thm) |sin wdir|   [m],
// at most twice the incident height; a higher Hw inflates the spectrum.
#pragma once

#include "waves/wave_prep_spectrum.h"

namespace zeb {

struct Model;

// Seed, one-dimensional spectrum and peak, report, breaking switch, wind
// direction to radians, wind sea; then the tails (no wind) or grouping and
// extension bins (wind).
void wave_spectrum_summary(Model& m, WavePassSpec& ps);
// Under wind (wspd, wdir [rad]): the angular frequency of a fully grown
// wind sea, fseed = min(2 pi, 0.9 g / wspd) [rad/s], and the directional
// weights dsw of the wind sea.
void wave_wind_weights(GLOBAL_INLINE& w);
// The stages of the frequency list, each on its own.
void wave_trim_tails(Model& m, WavePassSpec& ps);
bool wave_group_by_three(Model& m, WavePassSpec& ps);  // false when the list is not grouped
void wave_extension_bins(Model& m, WavePassSpec& ps);
// Energy per bin, mean direction, height, wind-wave check and inflation,
// height coefficient and the incident height of every boundary row.
void wave_incident_energy(Model& m, WavePassSpec& ps);

}  // namespace zeb
