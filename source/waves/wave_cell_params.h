// The wave parameters of a finished column j of the march, from the energy
// per bin ee(r, f, k) of its rows (wave_march.h):
//
//   height      H = hcoef sqrt(E), E the row's total energy, capped where
//               the waves must break (the row's spectrum scaled by (u/H)^2);
//   stand-alone cap  the depth limit b d, b = 0.2 tanh H + 0.6, or
//               (0.5 tanh((s/0.05)^2) + 0.6) d on a bottom slope s >= 0.04
//               along the waves, and the Miche-type limits
//               a pi / k tanh(k d) (a = b - 0.3) with k the wave number of
//               the row's direction and previous period;
//   inline cap  sqrt(2) Hmax, Hmax = (0.88/k) tanh(gamma k d / 0.88) of the
//               coupling's breaking formula, k at the spectrum's peak
//               frequency; no cap in the first column;
//   breaking    a capped row, or one within reach of a dry cell;
//   period      1 / the peak frequency (bins from 0.04 Hz up);
//   direction   atan2(sum E_k sin th_k, sum E_k cos th_k) [deg];
//   sea/swell   the spectrum split near 0.09-0.11 Hz into a swell part
//               (lower bins) and a sea part: height hcoef sqrt(E), mean
//               period sum E / sum E f, mean direction; a second half-plane
//               pass adds its energy to the first pass's (turned by 180 deg).
#pragma once

#include "waves/wave_march.h"

namespace zeb {

// The wave number [rad/m] of row r of column j for direction q [rad]: the
// bin of q and the frequency bin nearest to the previous column's period
// (the spectrum's in the first column), from the column's wave numbers.
float wave_row_number(const GLOBAL_INLINE& w, const WaveMarch& mr, int j, int r, float q);

// Spectral densities ee / (dfw dth) of the selected cells and then the nest
// cells that lie in column j, into sptout (cells in the input orientation).
void wave_output_spectra(const GLOBAL_INLINE& w, WaveMarch& mr, int j);

// Breaking cap, breaking flag and height of every wet row of column j
// (hwp, hrow, ibrw, wkcel); returns the column's average height over the
// rows above 5 mm (0 when there is none).
float wave_column_heights(GLOBAL_INLINE& w, WaveMarch& mr, WaveCopy copy, int j);

// Peak period, peak and mean direction, the sea and swell parts (when
// iwetopt < 0), the smoothed heights of the run-up (irs >= 2) and the
// incident spectra of the backward-reflection cells of column j.
void wave_column_parameters(GLOBAL_INLINE& w, WaveMarch& mr, WaveCopy copy, int j);

// The last swell bin of a row whose spectrum peaks in bin kp at frequency
// fp: with a peak above 0.09 Hz the first bin above 0.09 Hz (0, no swell,
// when that is the first bin); else the peak bin, or the next one when it
// lies at 0.11 Hz or below and is not the last bin.
int wave_swell_bins(const GLOBAL_INLINE& w, float fp, int kp);

}  // namespace zeb
