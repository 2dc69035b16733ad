/*
 * Chooses which corner of the input grid becomes the origin of the local grid, and fills that
 * grid. The turn imod (0 to 3) comes from the pass number or the wind direction; a side turn also
 * moves the incident spectrum, and wave_local_grid then sizes the planes and sets depths and cell
 * sizes. Wind angle and spectrum are changed in place, so another choice by wind must start from
 * freshly set values.
 */
#include "waves/wave_orient.h"

#include <algorithm>
#include <cmath>

#include "core/fortran_format.h"
#include "core/model.h"
#include "waves/wave_utils.h"

namespace zeb {

namespace {

const char* const kCornerMessage[4] = {
    "*** Set Local Lower-Left Corner as Origin", "*** Set Local Lower-Right Corner as Origin",
    "*** Set Local Upper-Right Corner as Origin", "*** Set Local Upper-Left Corner as Origin"};

// Mean of the positive depths along an input column (col > 0) or row
// (row > 0); 10 m when none is positive.
float edge_mean(const GLOBAL_INLINE& w, int col, int row) {
  float sum = 0.0f;
  int n = 0;
  if (col > 0) {
    for (int j = 1; j <= w.njw; ++j)
      if (w.dtot(col, j) > 0.0f) sum += w.dtot(col, j), ++n;
  } else {
    for (int i = 1; i <= w.niw; ++i)
      if (w.dtot(i, row) > 0.0f) sum += w.dtot(i, row), ++n;
  }
  // The result is above zero in either case, which keeps the depth ratio built from it finite.
  return n > 0 ? sum / static_cast<float>(n) : 10.0f;
}

// Significant height 4 sqrt(E) of ein, with its line on the screen.
void recompute_hs0(Model& m) {
  auto& w = m.waveglobal;
  float e = 0.0f;
  for (int d = w.idir1; d <= w.ndw; ++d)
    for (int f = 1; f <= w.nfw; ++f) e += w.ein(f, d) * w.dfw[f - 1];
  w.hs0 = 4.0f * std::sqrt(w.dth * e);
  wave_say(m, "Original 4*sqrt(E) =" + list_directed(w.hs0) + " m");
}

}  // namespace

// A local plane that must follow the turn has to join this list. Each gets one row and one column
// more than the local grid.
void wave_shape_local_planes(GLOBAL_INLINE& w, const WaveOrient& o) {
  const int a = o.ni + 1, b = o.nj + 1;
  for (WPlane* p : {&w.dloc, &w.fric, &w.fmud, &w.ucur, &w.vcur, &w.uwnd, &w.vwnd, &w.dcorn, &w.ucorn, &w.vcorn,
                    &w.hsw, &w.hwp, &w.tpw, &w.dirw, &w.dissw, &w.sxw, &w.syw, &w.pst1a, &w.pst1b, &w.pst2a, &w.pst2b,
                    &w.pst3a, &w.pst3b, &w.rotw1, &w.rotw2, &w.sxx, &w.sxy, &w.syy, &w.dsxxdx, &w.dsxydx,
                    &w.dsxydy, &w.dsyydy, &w.efx, &w.efy, &w.hpass1, &w.tpass1, &w.dpass1})
    p->reshape(a, b);
  for (WPlane& p : w.work) p.reshape(a, b);
  w.kcell.reshape(a, b);
  w.ibrw.reshape(a, b);
}

// Shifts the directions of each frequency by c bins in place, scaled by a. With nd = 35, c is 18:
// down moves bins 19 to 35 onto 1 to 17, the other way does the opposite, and what stood in the
// target half is lost. Bin 18 has no partner and is cleared. With nd = 36, bins 18 and 36 form one
// more pair.
void wave_turn_spectrum(GLOBAL_INLINE& w, bool down, float a) {
  const int nd = w.ndw, c = (nd + 1) / 2;
  for (int f = 1; f <= w.nfw; ++f) {
    if (down) {
      for (int d = 1; d <= c - 1; ++d) {
        w.ein(f, d) = a * w.ein(f, d + c);
        w.ein(f, d + c) = 0.0f;
      }
      if (nd == 2 * c) {
        w.ein(f, c) = a * w.ein(f, nd);
        w.ein(f, nd) = 0.0f;
      } else {
        w.ein(f, c) = 0.0f;
      }
    } else {
      for (int d = 1; d <= c - 1; ++d) {
        w.ein(f, d + c) = a * w.ein(f, d);
        w.ein(f, d) = 0.0f;
      }
      if (nd == 2 * c) {
        w.ein(f, nd) = a * w.ein(f, c);
        w.ein(f, c) = 0.0f;
      } else {
        w.ein(f, c) = 0.0f;
      }
    }
  }
}

void wave_local_grid(GLOBAL_INLINE& w, int imod) {
  // wave_orient is handed only w, so the new turn can reach it only through the stored imod.
  w.imod = imod;
  const WaveOrient o = wave_orient(w);
  wave_shape_local_planes(w, o);
  for (int jl = 1; jl <= o.nj; ++jl)
    for (int il = 1; il <= o.ni; ++il) {
      const WaveCell c = o.input(il, jl);
      // Taken afresh from dtot, so repeated calls do not add the water level twice.
      w.dloc(il, jl) = w.dtot(c.i, c.j) + w.wlev;
      w.kcell(il, jl) = 1;
    }
  for (int il = 1; il <= o.ni; ++il) w.dxl[il - 1] = o.dx_local(w.dxw, w.dyw, il);
  for (int jl = 1; jl <= o.nj; ++jl) w.dyl[jl - 1] = o.dy_local(w.dxw, w.dyw, jl);
}

void wave_choose_orientation(Model& m) {
  auto& w = m.waveglobal;
  if (w.ipass == 1) {
    wave_local_grid(w, 0);
    return;
  }
  if (w.ipass == 2) {
    wave_blank(m);
    wave_say(m, kCornerMessage[2]);
    wave_local_grid(w, 2);
    return;
  }
  int imod = 0;
  // Lifting a tiny height to 0.02 keeps the next line from switching a run with ibnd set to iprpw
  // = 2.
  if (w.ibnd >= 1 && w.hs0 < 0.01f) w.hs0 = 0.02f;
  if (w.wspd >= 0.1f && w.hs0 < 0.01f) w.iprpw = 2;
  if (w.wspd >= 0.1f && w.iprpw == 2) {
    if (w.wdir > 180.0f) w.wdir -= 360.0f;
    if (w.wdir < -180.0f) w.wdir += 360.0f;
    const float h0 = edge_mean(w, 1, 0);
    // Sectors of 90 degrees: 100 gives imod 1 and leaves 10, -100 gives 3 and leaves -10. Exactly
    // 135 or -135 falls to imod 2.
    if (std::fabs(w.wdir) <= 45.0f) {
      imod = 0;
    } else if (std::fabs(w.wdir - 90.0f) < 45.0f) {
      imod = 1;
      w.wdir -= 90.0f;
    } else if (std::fabs(w.wdir + 90.0f) < 45.0f) {
      imod = 3;
      w.wdir += 90.0f;
    } else {
      imod = 2;
    }
    wave_say(m, kCornerMessage[imod]);
    if (imod == 1 || imod == 3) {
      // The spectrum enters through the new first column: a shallower entry
      // edge scales its energy by the ratio of the depths' square roots.
      const float h1 = edge_mean(w, 0, imod == 1 ? 1 : w.njw);
      // 2.5 m against 10 m gives 0.5; a deeper entry edge is held at 1, so the turn adds no
      // energy.
      const float a = std::min(1.0f, std::sqrt(h1 / h0));
      wave_turn_spectrum(w, imod == 1, a);
      recompute_hs0(m);
    } else if (imod == 2) {
      // Waves from the offshore side cannot enter a grid turned by 180
      // degrees: only the wind acts.
      if (w.wdir < 0.0f) w.wdir += 360.0f;
      // 170 becomes -10, and -170 goes over 190 to 10.
      w.wdir -= 180.0f;
      w.ein.fill(0.0f);
      w.hs0 = 0.0f;
      wave_say(m, "Original 4*sqrt(E) =" + list_directed(0.0f) + " m");
    }
  }
  wave_blank(m);
  wave_local_grid(w, imod);
}

}  // namespace zeb
