// The output sequence of a spectrum and pass (wave_output.h), one code for
// both copies.
#include <memory>

#include "core/model.h"
#include "waves/wave_march.h"
#include "waves/wave_output.h"

namespace zeb {

void wave_outfile(Model& m, WaveCopy copy) {
  auto& w = m.waveglobal;
  const bool inl = copy == WaveCopy::inline_copy;
  w.gacc = 9.806f;
  if (!w.march) {  // a run whose first times are calm has not marched yet
    w.march = std::make_shared<WaveMarch>();
    wave_march_allocate(m, *w.march);
  }
  WaveOutFields f;
  if (w.ipass > 0) {
    f.hpass1 = &w.hpass1;
    f.tpass1 = &w.tpass1;
    f.dpass1 = &w.dpass1;
  }

  if (w.inest > 0) wave_out_nest_spectra(m, copy);
  wave_merge_results(w);
  if (inl) wave_merge_breaking(w);
  if (w.blockfound == 1) wave_block_rows(m);
  wave_sample_points(m, copy);
  wave_uniform_columns(w);
  wave_dissipation_records(m);
  WPlane& etamax = w.work[0];
  wave_setup_and_level(m, copy, etamax);
  f.etamax = &etamax;

  if (w.ipass == 1) {
    if (!inl) {
      wave_out_obs_spectra(m, copy, f);
      wave_out_ship_wakes(m, f);
    }
    return;
  }
  wave_field_files(m, copy, etamax);
  f.dirout = &w.work[3];
  wave_stress_records(m);
  wave_out_selected(m, copy, f);
}

void OUTFILE(Model& m) { wave_outfile(m, WaveCopy::standalone); }
void OUTFILE_INLINE(Model& m) { wave_outfile(m, WaveCopy::inline_copy); }

}  // namespace zeb
