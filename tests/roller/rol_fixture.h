// A wave grid for the roller tests: ni x nj cells of side dx, depth h, waves
// along +x with height 1 m and dissipation dw everywhere, no current.
#pragma once

#include <string>

#include "core/model.h"
#include "main/subsystems.h"
#include "roller/rol_lib.h"
#include "support/run_program.h"

namespace zeb::test {

inline void roller_grid(Model& m, int ni, int nj, float dx, float h, float dw, int scheme = 1) {
  m.run.dgfile = test_dir() + "/ZEB_DIAG.txt";
  m.run.runmode = 3;
  m.flow.grav = 9.81f;
  m.flow.rhow = 1025.0f;
  m.flow.hdry = 0.01f;
  auto& wg = m.wavegrid;
  auto& fw = m.flowwavegrid;
  wg.nwi = ni;
  wg.nwj = nj;
  wg.nwij = ni * nj;
  wg.xc_wav.allocate(ni);
  wg.yc_wav.allocate(nj);
  for (int i = 1; i <= ni; ++i) wg.xc_wav(i) = (static_cast<float>(i) - 0.5f) * dx;
  for (int j = 1; j <= nj; ++j) wg.yc_wav(j) = (static_cast<float>(j) - 0.5f) * dx;
  for (auto* a : {&wg.whgt_wav, &wg.wper_wav, &wg.wunitx_wav, &wg.wunity_wav, &wg.wbrk_wav, &wg.wdiss_wav,
                  &wg.wavestrx_wav, &wg.wavestry_wav, &fw.h_wav, &fw.u_wav, &fw.v_wav}) {
    a->allocate(ni, nj);
    a->fill(0.0f);
  }
  wg.whgt_wav.fill(1.0f);
  wg.wper_wav.fill(8.0f);
  wg.wunitx_wav.fill(1.0f);
  wg.wdiss_wav.fill(dw);
  fw.h_wav.fill(h);
  ROL_DEFAULT(m);
  m.rol.roller = true;
  m.rol.rolscheme = scheme;
  ROL_INIT(m);
}

}  // namespace zeb::test
