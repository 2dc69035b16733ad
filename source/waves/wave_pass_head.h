// The values a pass hands to the solver once its spectrum and grid are
// prepared: peak period TP = 1/fp and TS = TP/1.05 with the deep-water
// length 1.56 TS^2 [m], the calm second pass, the
// working frequency nearest the peak, the reflection switches, the solution
// extents and the incident direction of every boundary row.
#pragma once

#include "waves/wave_driver.h"
#include "waves/wave_global_def.h"

namespace zeb {

struct Model;

// WavePrep::calm_second for a second pass with nothing to solve, else solve.
WavePrep wave_pass_head(Model& m);
int wave_peak_frequency_bin(const GLOBAL_INLINE& w);

}  // namespace zeb
