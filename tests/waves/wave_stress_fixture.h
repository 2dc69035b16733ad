// A bare wave grid in memory for the stress, flux, dissipation and forcing
// routines: ni x nj cells of dx x dy in the local frame of a half-plane pass
// (orientation 0), the depth a function of the cell, every cell breaking
// (no damping of the forcing), the march state sized for the grid with one
// frequency bin.  Fields are then set by hand.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>

#include "core/model.h"
#include "waves/wave_march.h"
#include "waves/wave_orient.h"
#include "waves/wave_sim_file.h"

namespace zeb::test {

inline void stress_grid(Model& m, int ni, int nj, float dx, float dy, const std::function<float(int, int)>& depth) {
  auto& w = m.waveglobal;
  wave_allocate_grid(w, ni, nj);
  std::fill(w.dxw.begin(), w.dxw.end(), dx);
  std::fill(w.dyw.begin(), w.dyw.end(), dy);
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) w.dtot(i, j) = depth(i, j);
  w.wlev = 0.0f;
  w.ipass = 0;
  wave_local_grid(w, 0);
  w.nicor = ni + 1;
  w.njcor = nj + 1;
  w.nic = ni;
  w.njc = nj;
  w.ibrw.fill(1);
  w.ibk = 0;
  w.iroll = 0;
  w.irs = 1;
  w.hs0 = 1.0f;
  w.nfw = 1;
  w.fw[0] = 0.1f;
  w.ipkf = 1;
  if (!w.march) w.march = std::make_shared<WaveMarch>();
  wave_march_allocate(m, *w.march);
  w.march->ibackpass = 0;
}

inline const char* copy_name(WaveCopy c) { return c == WaveCopy::standalone ? "stand-alone" : "inline"; }

}  // namespace zeb::test
