// A wave model prepared for one pass in memory: a grid of uniform depth and
// a spectrum on uniform frequencies, with the screen captured.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/model.h"
#include "waves/wave_global_def.h"

namespace zeb::test {

inline void prep_grid(GLOBAL_INLINE& w, int ni, int nj, float depth) {
  wave_allocate_grid(w, ni, nj);
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) w.depw(i, j) = w.dtot(i, j) = w.dloc(i, j) = depth;
  for (int i = 0; i < ni; ++i) w.dxw[i] = w.dxl[i] = 10.0f;
  for (int j = 0; j < nj; ++j) w.dyw[j] = w.dyl[j] = 10.0f;
  w.hcap = 100.0f;  // no depth limit unless a test sets one
  std::fill(w.efac.begin(), w.efac.end(), 1.0f);
}

// nf frequencies f0, f0 + df, ... and nd direction bins, all energies 0.
inline void prep_spectrum(GLOBAL_INLINE& w, int nf, float f0, float df, int nd) {
  w.nfin = w.nfw = nf;
  w.ndin = w.ndw = nd;
  for (int k = 0; k < nf; ++k) w.fin[k] = w.fw[k] = f0 + df * static_cast<float>(k);
  w.ein.fill(0.0f);
  w.idir1 = 1;
  w.ifast = 0;
  w.ipass = 0;
  w.fpin = 0.1f;
  w.wspd = 0.0f;
  w.wdir = 0.0f;
}

// sum_d sum_k E(k, d) over the working bins (energy per bin after the
// incident-energy stage).
inline double ein_sum(const GLOBAL_INLINE& w) {
  double s = 0.0;
  for (int d = w.idir1; d <= w.ndw; ++d)
    for (int k = 1; k <= w.nfw; ++k) s += w.ein(k, d);
  return s;
}

// The value after the text `label` on a screen line, or NaN.
inline double value_after(const std::string& screen, const std::string& label) {
  const auto p = screen.find(label);
  if (p == std::string::npos) return std::nan("");
  return std::stod(screen.substr(p + label.size()));
}

}  // namespace zeb::test
