// Preparation of a wave pass: the input spectrum becomes the incident
// spectrum of the pass, and the grid fields are laid out in the pass's local
// frame, before the solver runs.
#pragma once

#include "waves/wave_driver.h"

namespace zeb {

struct Model;

// The whole chain of a pass (the driver's prepare hook): spectrum and
// nesting, then the grid fields in the local frame, then the spectrum
// summary, trimming and incident energy, then the pass head values the solver
// reads.  seed: a second pass without its own spectrum.
WavePrep wave_prepare_pass(Model& m, bool seed);
// The same for either driver copy (the stand-alone copy differs in its
// minimum wind, its reports and its height coefficient).
WavePrep wave_prepare_pass(Model& m, bool seed, WaveCopy copy);

// Orientation of the pass and every grid field in its local frame: working
// depth, friction and mud, currents, wind, structures, corner fields, cell
// codes and reflection lists (the copy matters to the working depth).
void wave_prepare_grid(Model& m, WaveCopy copy = WaveCopy::inline_copy);

}  // namespace zeb
