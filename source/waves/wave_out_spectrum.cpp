/*
 * Rebuilds a cell's spectrum on the input file's frequencies and directions from the bins the
 * march stored, and writes it. wave_cell_spectrum spreads the directions at the solver frequencies
 * around each input frequency and interpolates between them; with fill set it then forms the
 * moments. The height and the scale rest on m0, which stays 0 without fill, so the scale is then
 * 1.
 */
#include "waves/wave_out_spectrum.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "core/fortran_format.h"
#include "waves/wave_march.h"
#include "waves/wave_prep_spectrum.h"
#include "waves/wave_units.h"

namespace zeb {

namespace {

// Direction values of solver frequency bin m of cell c on nd output
// directions.  In fast mode the solver ran on ndw merged bins: each output
// direction takes the two merged bins it falls between, weighted linearly,
// times the ratio of the bin widths.  Bins the store does not hold count 0.
void direction_values(const GLOBAL_INLINE& w, const WaveMarch& mr, int c, int m, int nd, float* S) {
  const int nstored = mr.sptout.size(3);
  auto sp = [&](int d) { return d >= 1 && d <= nstored ? mr.sptout(c, m, d) : 0.0f; };
  if (w.ifast < 2 || w.ndw < 2) {
    for (int d = 1; d <= nd; ++d) S[d - 1] = sp(d);
    return;
  }
  // Input intervals per merged interval: ndin = 35 and ndw = 18 give r = 2. Direction 4 has d0 =
  // 3, so n = 2 and wt = 0.5, half each of bins 2 and 3.
  const float r = static_cast<float>(w.ndin - 1) / static_cast<float>(w.ndw - 1);
  const float e = static_cast<float>(w.ndin + 1) / static_cast<float>(w.ndw + 1);
  for (int d = 1; d <= nd; ++d) {
    const float d0 = static_cast<float>(d - 1);
    const int n = static_cast<int>(d0 / r) + 1;
    const float wt = (static_cast<float>(n) * r - d0) / r;
    // At the last direction n can reach ndw; the min keeps the second bin in range.
    S[d - 1] = e * (wt * sp(n) + (1.0f - wt) * sp(std::min(n + 1, w.ndw)));
  }
}

}  // namespace

float WaveCellSpectrum::hm(float pi) const { return 4.0f * std::sqrt(pi * m0 / static_cast<float>(nd + 1)); }

void wave_cell_spectrum(const GLOBAL_INLINE& w, const WaveMarch& mr, int c, int nd, bool fill, WaveCellSpectrum& s) {
  s.nf = w.nfin;
  s.nd = nd;
  s.e.assign(static_cast<std::size_t>(std::max(0, s.nf)) * std::max(0, nd), 0.0f);
  s.m0 = s.m1 = 0.0f;
  const int nf = w.nfw;
  // The early return leaves e sized and zero, so the writer still puts out a full block.
  if (nf < 1 || nd < 1 || s.nf < 1 || c < 1 || c > mr.sptout.size(1)) return;
  const auto& frq = w.fw;
  std::vector<float> lo(nd), hi(nd);
  for (int f = 1; f <= s.nf; ++f) {
    const float F = w.fin[f - 1];
    if (F < frq[0]) continue;
    if (F == frq[0]) {
      direction_values(w, mr, c, 1, nd, lo.data());
      for (int d = 1; d <= nd; ++d) s.at(f, d) = lo[d - 1];
    } else if (F > frq[nf - 1]) {
      direction_values(w, mr, c, nf, nd, lo.data());
      // With a solver limit of 0.4 Hz and a last input frequency of 0.5 Hz, 0.45 Hz keeps half.
      const float t = (w.fin[s.nf - 1] - F) / (w.fin[s.nf - 1] - frq[nf - 1]);
      for (int d = 1; d <= nd; ++d) s.at(f, d) = lo[d - 1] * t;
    } else {
      for (int m = 1; m < nf; ++m) {
        if (!(frq[m - 1] < F && F <= frq[m])) continue;
        direction_values(w, mr, c, m, nd, lo.data());
        direction_values(w, mr, c, m + 1, nd, hi.data());
        const float span = frq[m] - frq[m - 1];
        const float a = (frq[m] - F) / span, b = (F - frq[m - 1]) / span;
        for (int d = 1; d <= nd; ++d) s.at(f, d) = lo[d - 1] * a + hi[d - 1] * b;
        break;
      }
    }
  }
  if (!fill) return;

  std::array<float, GLOBAL_INLINE::kMaxFreq> df{};
  wave_bin_widths(w.fin.data(), s.nf, df.data());
  auto total = [&](int f) {
    float t = 0.0f;
    for (int d = 1; d <= nd; ++d) t += s.at(f, d);
    return t;
  };
  float E = total(s.nf);
  // Runs downwards so that a filled bin can feed the next empty one: 1 above two empty bins
  // becomes 0.7, 0.21 and 0.09. A bin enters the moments only after giving its share.
  for (int f = s.nf; f >= 2; --f) {
    float Ep = total(f - 1);
    if (Ep == 0.0f && E > 0.0f) {
      for (int d = 1; d <= nd; ++d) {
        s.at(f - 1, d) = 0.3f * s.at(f, d);
        s.at(f, d) = 0.7f * s.at(f, d);
      }
      Ep = 0.3f * E;
      E = 0.7f * E;
    }
    s.m0 += E * df[f - 1];
    s.m1 += E * df[f - 1] * w.fin[f - 1];
    E = Ep;
  }
  // The lowest frequency has no bin below it to fill, so it is added after the loop.
  s.m0 += E * df[0];
  s.m1 += E * df[0] * w.fin[0];
}

float wave_spectrum_scale(float href, float hm) {
  if (!(hm > 0.001f)) return 1.0f;
  const float q = href / hm;
  // Squared because density goes with height squared: doubling the height takes a factor of 4.
  return q * q;
}

void wave_write_spectrum(WaveOutput& out, WaveCellSpectrum& s, float scale) {
  for (int f = 1; f <= s.nf; ++f) {
    std::string line;
    for (int d = 1; d <= s.nd; ++d) {
      line += ' ';
      line += fmt_f(scale * s.at(f, d), 8, 3);
      // The second test avoids an empty line when nd is a multiple of 17.
      if (d % 17 == 0 && d < s.nd) {
        out.line(line);
        line.clear();
      }
    }
    out.line(line);
  }
}

}  // namespace zeb
