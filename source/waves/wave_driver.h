// The wave model's driver: one source for both copies (inline and
// stand-alone, see WaveCopy).  It reads the simulation file, the options and
// the grid inputs once, then for each input spectrum and pass reads the
// record, hands the pass to the preparation, the solver and the outputs, and
// ends at the end of the spectrum file.  In a coupled run every call after
// the first solves the next record only.
//
// The preparation of a pass, the solver and the outputs plug in through
// WaveHooks (stored with the wave model's state).
#pragma once

#include <functional>

#include "waves/wave_sim_file.h"

namespace zeb {

struct Model;

// The outcome of the preparation of a pass.
enum class WavePrep {
  solve,        // the pass is ready for the solver
  calm_second,  // a calm second pass: no solve, radiation stresses and outputs run
  calm_time,    // a calm time, or a second pass skipped for its wind: outputs only
};

struct WaveHooks {
  // Spectrum preparation and the grid fields of the pass in its local frame;
  // seed: a second pass without its own spectrum (the wind sea is seeded).
  std::function<WavePrep(Model&, bool seed)> prepare;
  std::function<void(Model&)> initl;
  std::function<void(Model&, int& lim)> setin;
  std::function<void(Model&)> dfds, rstress, outfile, kovaout;
};

// The hooks of this build: the preparation of the pass for the given copy,
// the march of the pass (INITL, then SETIN with the diffraction column
// limit of wave_lim); the inline copy's output step finishes the result
// fields (OUTFILE_INLINE) and writes no file, the stand-alone copy's does nothing.
WaveHooks wave_default_hooks(WaveCopy copy = WaveCopy::inline_copy);

// One call of the driver.
void wave_run(Model& m, WaveCopy copy, const WaveHooks& hooks);

}  // namespace zeb
