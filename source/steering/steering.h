// Run mode and the coupling (steering) settings between the flow model and
// the wave model, with the constant-wave settings.
#pragma once

#include <string>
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
// What is wrong with a steering interval [s] (from a card or the command
// line), or empty: it lies within 0 (a wave run at every flow step) and a
// year.
std::string steering_interval_problem(float seconds);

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

// Flow cells to the wave grid with the flow-to-wave coefficients, the cells'
// wet flags, -999 where no wet cell reaches a node and the extrapolation
// method of the nodes off the grid beside an open boundary (0 none, 1 the
// tapered value, 2 a blend with the node's value, 3 the value).  A vector
// keeps the flow grid's orientation.
void INTERP_SCAL_FLWAV(Model& m, const Array<float>& phi, Array<float, 2>& phiw, int method);
void INTERP_VEC_FLWAV(Model& m, const Array<float>& ux, const Array<float>& uy, Array<float, 2>& wx,
                      Array<float, 2>& wy, int method);

// The interpolation coefficients of the coupled run, on a model whose wave
// grid is set (nwi, nwj, origin, azimuth, dx_wav, dy_wav): read from the
// cache file (flwavfile, wavflfile; "Intpcoef_flwav.bin" and
// "Intpcoef_wavfl.bin" in the working folder when unset) when it matches the
// grids, built and saved otherwise.  Automatic distances (mode 2): twice the
// side of the mean cell, and twice the largest wave cell side.
void INTERP_COEF_FLWAV(Model& m);
void INTERP_COEF_WAVFL(Model& m);
// The wave-cell centres xc_wav, yc_wav from the widths, unless already set.
void wave_grid_centres(Model& m);

// The coupled run (mode 3).  STEER_INIT sets up the coupling grids after the
// first wave run: cache paths, flow-cell fields, wave-grid fields sized from
// the wave model's grid, its depth, spacing, origin and angle; the bed method
// falls to 0 when the bed cannot change.
void STEER_INIT(Model& m);
// Stops the run when no flow cell lies on the wave grid or within the
// distance the wave fields reach beyond its edge, saying how far apart the
// grids are.
void wave_check_grid_overlap(Model& m);
void WAVE_WAVEGRID_INIT(Model& m);
void FLOW_WAVEGRID_INIT(Model& m);
// Flow level, current and depth to the wave model's input planes.
void SETWAVE(Model& m);
// The wave model's results to the next-time fields of the flow cells.
void GETWAVE(Model& m);
// The wave-grid forcing weighted by the smoothed breaking field, and the
// contour-parallel part of what the weighting takes off carried along the
// normal of the depth contours (the cross-shore transect, whatever the
// grid's frame) to the nodes ahead where the waves break, shared among them
// in proportion to their weighted forcing: the alongshore force the flow
// takes is the one the wave field gives up, whatever the mask.
void wave_forcing_where_breaking(Model& m);
// One call of the inline wave model with the diagnostic log held open
// (m.wave.inline_run when set, else ZEB_WAVE_INLINE).
void steer_wave_run(Model& m);
// The coupled start: first wave run, grids, coefficients, roller, first
// field (ramped) at the start time.
void steer_start(Model& m);
// The steering cycle at a flow step past the next wave time.
void steer_cycle(Model& m);

// The mean boundary water level at time t [s] over the water-level
// boundaries (each at the middle cell of its string, ramped from its base
// level); 0 without such boundaries.
float TIDEVALUE(Model& m, float t);

}  // namespace zeb
