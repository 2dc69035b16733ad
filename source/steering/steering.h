// Run mode and the coupling (steering) settings between the flow model and
// the wave model, with the constant-wave settings.
#pragma once

#include <string_view>

#include "core/array.h"
#include "steering/wave_smooth.h"

namespace zeb {

struct Model;
struct CardStream;

void STEERING_DEFAULT(Model& m);
// Reads a coupling card again from the stream when the name is one; ignores
// every other name (there is no claim).
void STEERING_CARDS(Model& m, CardStream& cs, std::string_view card);

void WAVE_DEFAULT(Model& m);
bool WAVE_CARDS(Model& m, CardStream& cs, std::string_view card);
void WAVE_PRINT(Model& m);

// Wave fields of the run mode at the start (constant waves, or the first two
// dataset records), and their evaluation at every flow step.
void WAVE_INIT(Model& m);
void WAVE_EVAL(Model& m);
// Constant waves: fields from the cards (run mode 5); the wave length and
// orbital velocities follow the depth at every implicit step.
void WAVE_CONST_INIT(Model& m);
void WAVE_CONST_UPDATE(Model& m);
// Depth-limited height, wave length, orbital velocities and mass flux after
// the depth and wet/dry changes of a step.
void WAVE_WETDRY(Model& m);

// A wave-grid field (nwi, nwj) on the flow cells 1..ncellsD through the
// wave-to-flow coefficients, every wave node usable, -999 where no weight
// reaches a cell, a cell outside the wave grid taking the nearest perimeter
// node's value times its taper.  A vector keeps the wave grid's orientation.
void INTERP_SCAL_WAVFL(Model& m, const Array<float, 2>& phiw, Array<float>& phi);
void INTERP_VEC_WAVFL(Model& m, const Array<float, 2>& wx, const Array<float, 2>& wy, Array<float>& fx,
                      Array<float>& fy);

}  // namespace zeb
