// Wave fields on the flow grid and the constant-wave settings.
#pragma once

#include <string>

#include "core/array.h"

namespace zeb {

struct WAVE_FLOWGRID_DEF {
  bool waveconst = false;       // constant waves on
  float whgtconst = 0.0f;       // significant wave height [m]
  float wperconst = 0.0f;       // peak wave period [s]
  float wdirconst = 0.0f;       // mean wave direction [deg]
  bool ignore_brkrestr = false;

  // ---- Wave quantities on the flow cells (ncellsD), read by friction ---------
  Array<float> Worb;            // bottom orbital velocity by linear theory [m/s]
  Array<float> Worbrep;         // representative bottom orbital velocity [m/s]
  Array<float> Wper;            // wave period [s]
  Array<float> Wang;            // wave direction [rad from the grid x axis]
  Array<float> Wlen;            // wave length [m]

  // ---- Read by the eddy viscosity and the output writers (filled when the
  // coupling is built); wave-breaking dissipation: surf zone above 0.001
  Array<float> Whgt;            // significant wave height [m]
  Array<float> Whgt2;           // significant wave height of the next wave time [m]
  Array<float> wunitx, wunity;  // unit vector of the wave direction, local axes [-]
  Array<float> wavestrx, wavestry;  // wave forcing per cell, ramped, over water density [m^2/s^2]
  Array<float> wavediss;        // wave dissipation [W/m^2]
  Array<float> wavebrk;         // wave breaking index [-]
  Array<float> rolener_fl;      // roller energy on the flow cells [J/m^2] (run mode 3 with the roller)

  // ---- Workspace of the flow-grid vector smoothing (ncellsD, sized on first use)
  Array<float> smooth_x, smooth_y;
};

}  // namespace zeb
