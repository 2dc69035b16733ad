// A small wave grid laid out in memory for the output steps: the input grid
// of NI x NJ cells held in the local frame of an orientation case, with
// result fields given as functions of the input cell.
#pragma once

#include <functional>
#include <memory>

#include "core/model.h"
#include "waves/wave_march.h"
#include "waves/wave_orient.h"

namespace zeb::test {

// Sizes the storage for an input grid of NI x NJ cells of dx x dy metres and
// lays out the local frame of case imod.
inline void wave_out_grid(Model& m, int NI, int NJ, int imod, float dx = 10.0f, float dy = 20.0f) {
  auto& w = m.waveglobal;
  wave_allocate_grid(w, NI, NJ);
  for (int i = 0; i < NI; ++i) w.dxw[i] = dx;
  for (int j = 0; j < NJ; ++j) w.dyw[j] = dy;
  w.imod = imod;
  const WaveOrient o(imod, NI, NJ);
  wave_shape_local_planes(w, o);
  w.nic = o.ni;
  w.njc = o.nj;
  if (!w.march) w.march = std::make_shared<WaveMarch>();
  auto& mr = *w.march;
  mr.sptout.allocate(20, GLOBAL_INLINE::kMaxFreq, 2 * GLOBAL_INLINE::kMaxDir);
  for (WPlane* p : {&mr.hback, &mr.tback, &mr.dback}) p->allocate(NI + 1, NJ + 1);
}

// Sets a local plane from a function of the input cell.
inline void wave_out_set(const GLOBAL_INLINE& w, WPlane& p, const std::function<float(int, int)>& f) {
  const WaveOrient o = wave_orient(w);
  for (int jl = 1; jl <= o.nj; ++jl)
    for (int il = 1; il <= o.ni; ++il) {
      const WaveCell c = o.input(il, jl);
      p(il, jl) = f(c.i, c.j);
    }
}

}  // namespace zeb::test
