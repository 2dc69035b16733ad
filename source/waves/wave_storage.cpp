// Sizing of the wave model's grid storage from the depth file's header.
#include <algorithm>

#include "waves/wave_global_def.h"
#include "waves/wave_orient.h"

namespace zeb {

void wave_allocate_grid(GLOBAL_INLINE& w, int niw, int njw) {
  const int n = std::max(niw, njw) + 1;  // per-column and per-row lists of either orientation, with the corners
  for (WPlane* p : {&w.depw, &w.dtot, &w.depstr, &w.etaw, &w.ucw, &w.vcw, &w.arkfld, &w.arkrfld}) p->allocate(niw, njw);
  w.etas.allocate(n, n);
  // The planes of a pass's local frame hold the grid with its corner points,
  // (niw + 1) x (njw + 1) values; a pass reshapes them to its own counts.
  w.niw = niw;
  w.njw = njw;
  w.imod = 0;
  wave_shape_local_planes(w, wave_orient(w));
  for (WPlane* p : {&w.dloc, &w.fric, &w.fmud, &w.ucur, &w.vcur, &w.uwnd, &w.vwnd, &w.dcorn, &w.ucorn, &w.vcorn,
                    &w.hsw, &w.hwp, &w.tpw, &w.dirw, &w.dissw, &w.sxw, &w.syw, &w.pst1a, &w.pst1b, &w.pst2a, &w.pst2b,
                    &w.pst3a, &w.pst3b, &w.rotw1, &w.rotw2, &w.sxx, &w.sxy, &w.syy, &w.dsxxdx, &w.dsxydx,
                    &w.dsxydy, &w.dsyydy, &w.efx, &w.efy, &w.hpass1, &w.tpass1, &w.dpass1})
    p->fill(0.0f);
  for (WPlane& p : w.work) p.fill(0.0f);
  w.kcell.fill(0);
  w.ibrw.fill(0);
  w.dxw.assign(n, 0.0f);
  w.dyw.assign(n, 0.0f);
  for (std::vector<float>* v : {&w.dxl, &w.dyl, &w.dcolmin, &w.hsrow, &w.efac, &w.dshift, &w.thrw, &w.rfac})
    v->assign(n, 0.0f);
  w.ivary2.assign(n, 0);
  w.ivary3.assign(n, 0);
  // Reflection coefficients: at most one list entry per cell of the grid.
  const std::size_t cells = static_cast<std::size_t>(niw) * static_cast<std::size_t>(njw);
  w.krff.assign(cells, 0.5f);
  w.krfb.assign(cells, 0.3f);
}

}  // namespace zeb
