// Sediment transport state.
#pragma once

#include <string>

#include "core/array.h"

namespace zeb {

struct SED_DEF {
  bool sedtrans = false;
  float morfac = 1.0f;          // morphologic acceleration factor in force
  float morfac0 = 0.0f;         // morphologic acceleration factor of the cards
  float morfacramp = 0.0f;
  float morfacrampdur = 0.0f;   // ramp duration of the acceleration [h]
  bool writemorfacramp = false;
  std::string morfacrampfile;

  // ---- Read by friction ------------------------------------------------------
  bool singlesize = false;      // one constant grain size given
  float d50const = 0.0f;        // that grain size [mm]
  Array<float> d50, d90;        // median and 90th-percentile grain sizes per cell [m] (ncellsD)
  bool morphramp = false;       // morphology is computed at this step
};

}  // namespace zeb
