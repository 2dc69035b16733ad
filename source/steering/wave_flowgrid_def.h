// Wave fields on the flow grid and the constant-wave settings.
#pragma once

#include <string>

namespace zeb {

struct WAVE_FLOWGRID_DEF {
  bool waveconst = false;       // constant waves on
  float whgtconst = 0.0f;       // significant wave height [m]
  float wperconst = 0.0f;       // peak wave period [s]
  float wdirconst = 0.0f;       // mean wave direction [deg]
  bool ignore_brkrestr = false;
};

}  // namespace zeb
