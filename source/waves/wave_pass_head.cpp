/*
 * Reports the end of the spectrum stage and derives the solver's inputs from the finished spectrum
 * and grid, writing them into the shared wave state and returning only whether to solve.
 */
#include "waves/wave_pass_head.h"

#include <algorithm>
#include <cmath>

#include "core/fortran_format.h"
#include "core/model.h"
#include "waves/wave_utils.h"

namespace zeb {

// The working frequency nearest to the peak frequency (the lower on ties).
int wave_peak_frequency_bin(const GLOBAL_INLINE& w) {
  int best = 1;
  // A bin 1 Hz or more away never wins, so with none closer the answer stays 1.
  float dist = 1.0f;
  for (int k = 1; k <= w.nfw; ++k)
    if (std::fabs(w.fw[k - 1] - w.fpin) < dist) {
      dist = std::fabs(w.fw[k - 1] - w.fpin);
      best = k;
    }
  return best;
}

// The pass head values the solver reads.
WavePrep wave_pass_head(Model& m) {
  auto& w = m.waveglobal;
  if (w.ipass <= 1 || w.l2nd == 1) {
    wave_say(m, "*** Completion of Reading Spectrum ***");
    wave_blank(m);
  }
  w.etas.fill(0.0f);
  w.tpk = 1.0f / w.fpin;
  const float ts = w.tpk / 1.05f;
  wave_say(m, "TS(=TP/1.05)" + list_directed(ts));
  wave_blank(m);
  w.wlen0 = 1.56f * ts * ts;
  // wdir is in radians by now, so 2.1 is about 120 degrees; hs0 must already be final.
  if (w.ipass == 2 && w.hs0 < 0.001f && (std::fabs(w.wdir) >= 2.1f || w.wspd < 0.1f)) {
    for (WPlane* p : {&w.hwp, &w.tpw, &w.dirw}) p->fill(0.0f);
    return WavePrep::calm_second;
  }
  w.ipkf = wave_peak_frequency_bin(w);
  w.ifwdr = w.iark >= 1 ? 1 : 0;
  w.ibwdr = w.iarkr >= 1 ? 1 : 0;
  w.nic = w.nicor - 1;
  w.njc = w.njcor - 1;
  const int rows = std::min<int>(std::max(w.njc, 0), static_cast<int>(w.thrw.size()));
  std::fill(w.thrw.begin(), w.thrw.begin() + rows, w.thpk);
  return WavePrep::solve;
}

}  // namespace zeb
