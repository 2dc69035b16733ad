// The coupling's fields on the wave grid: the wave results as the coupling
// copies them out of the wave model (WAVE_WAVEGRID_DEF) and the flow fields
// sent to the wave model (FLOW_WAVEGRID_DEF).  The wave grid is a regular
// rectangle of nwi columns and nwj rows in its own frame; every field is
// (nwi, nwj), single precision, the column index i running fastest.
// The wave-to-flow and flow-to-wave transfers fill them; until the coupling
// is built only the surface roller (and its tests) uses them.
#pragma once

#include <string>
#include <vector>

#include "core/array.h"

namespace zeb {

struct WAVE_WAVEGRID_DEF {
  int nwi = 0, nwj = 0;         // columns and rows of the wave grid
  int nwij = 0;                 // nwi x nwj
  float xorigin_wav = 0.0f, yorigin_wav = 0.0f;  // wave-grid origin, projected frame [m]
  float azimuth_wav = 0.0f;                      // wave-grid orientation [deg]
  std::string wavflfile;        // cache of the wave-to-flow coefficients
  std::string flwavfile;        // cache of the flow-to-wave coefficients
  Array<float> dx_wav, dy_wav;  // column widths (nwi), row heights (nwj) [m]
  Array<float> xc_wav, yc_wav;  // column and row centres in the wave grid's frame (nwi), (nwj) [m]
  Array<float, 2> whgt_wav;     // wave height [m]
  Array<float, 2> wper_wav;     // wave period [s]
  Array<float, 2> wunitx_wav, wunity_wav;      // unit vector of the wave direction [-]
  Array<float, 2> wbrk_wav;                    // breaking field [-]
  Array<float, 2> wdiss_wav;                   // wave-breaking dissipation D_w [W/m^2]; the roller replaces it
  Array<float, 2> wavestrx_wav, wavestry_wav;  // wave forcing over water density [m^2/s^2]; the roller adds to it
  // Scratch planes of the stress and energy-flux routines (three of nwi x nwj),
  // sized at their first call and kept, so later calls allocate nothing.
  std::vector<float> work_wav;

  // ---- Wave-to-flow coefficients, one record per flow cell (ncellsD), built
  // once by the coupling set-up: the anchoring wave node (i, j), negated for a
  // cell outside the wave grid, and the weights of the nodes (i,j), (i+1,j),
  // (i+1,j+1), (i,j+1) (the taper in weight 1 outside); see INTERP_SCAL_CART2TEL.
  Array<int, 2> intpcell_wavfl;    // (2, ncellsD)
  Array<float, 2> intpcoef_wavfl;  // (4, ncellsD)
};

struct FLOW_WAVEGRID_DEF {
  Array<float, 2> dep_wav;       // still-water depth [m]
  Array<float, 2> depw0;         // the wave model's depth at set-up, base of the bed methods [m]
  Array<float, 2> h_wav;         // total depth [m]
  Array<float, 2> eta_wav;       // water level [m]
  Array<float, 2> u_wav, v_wav;  // current in the wave grid's frame [m/s]
  // Flow-to-wave coefficients per wave node: element 0 the count of
  // contributing cells (signs mark extrapolation), then the cells; the weights.
  Array<int, 3> intpcell_flwav;    // (0:nmaxcellnode, nwi, nwj)
  Array<float, 3> intpcoef_flwav;  // (nmaxcellnode, nwi, nwj)
};

struct Model;
// Releases the one-dimensional wave-grid arrays (widths and centres), which
// serve only the set-up of the coefficients and of the roller.
void FREEMEMORY_FL_WAV(Model& m);

}  // namespace zeb
