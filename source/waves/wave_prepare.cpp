/*
 * Chains the preparation stages of a pass around one WavePassSpec that lives only for the call; a
 * calm time returns before the grid and pass head stages run.
 */
#include "waves/wave_prepare.h"

#include "waves/wave_pass_head.h"
#include "waves/wave_prep_incident.h"
#include "waves/wave_prep_spectrum.h"

namespace zeb {

WavePrep wave_prepare_pass(Model& m, bool seed, WaveCopy copy) {
  WavePassSpec ps;
  ps.copy = copy;
  if (wave_prepare_spectrum(m, seed, ps) == WavePrep::calm_time) return WavePrep::calm_time;
  wave_prepare_grid(m, copy);
  wave_spectrum_summary(m, ps);
  wave_incident_energy(m, ps);
  return wave_pass_head(m);
}

WavePrep wave_prepare_pass(Model& m, bool seed) { return wave_prepare_pass(m, seed, WaveCopy::inline_copy); }

}  // namespace zeb
