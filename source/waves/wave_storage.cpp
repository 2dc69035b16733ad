// Sizing of the wave model's grid storage from the depth file's header.
#include <algorithm>

#include "waves/wave_global_def.h"

namespace zeb {

void wave_allocate_grid(GLOBAL_INLINE& w, int niw, int njw) {
  const int n = std::max(niw, njw) + 1;  // either orientation, with the corner points
  for (WPlane* p : {&w.depw, &w.dtot, &w.depstr, &w.etaw, &w.ucw, &w.vcw, &w.arkfld, &w.arkrfld}) p->allocate(niw, njw);
  for (WPlane* p : {&w.dloc, &w.fric, &w.fmud, &w.ucur, &w.vcur, &w.uwnd, &w.vwnd, &w.dcorn, &w.ucorn, &w.vcorn,
                    &w.etas, &w.hsw, &w.hwp, &w.tpw, &w.dirw, &w.dissw, &w.sxw, &w.syw, &w.pst1a, &w.pst1b, &w.pst2a,
                    &w.pst2b, &w.pst3a, &w.pst3b, &w.rotw1, &w.rotw2})
    p->allocate(n, n);
  for (WPlane& p : w.work) p.allocate(n, n);
  w.kcell.allocate(n, n);
  w.ibrw.allocate(n, n);
  w.dxw.assign(n, 0.0f);
  w.dyw.assign(n, 0.0f);
  for (std::vector<float>* v : {&w.dxl, &w.dyl, &w.dcolmin, &w.hsrow, &w.efac, &w.dshift, &w.thrw, &w.rfac})
    v->assign(n, 0.0f);
  w.ivary2.assign(n, 0);
  w.ivary3.assign(n, 0);
  // Reflection cells: at most one list entry per cell of the grid.
  const std::size_t cells = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
  w.krff.assign(cells, 0.5f);
  w.krfb.assign(cells, 0.3f);
  w.niw = niw;
  w.njw = njw;
}

}  // namespace zeb
