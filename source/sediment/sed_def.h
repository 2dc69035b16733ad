// Sediment transport state.
#pragma once

#include <string>

namespace zeb {

struct SED_DEF {
  bool sedtrans = false;
  float morfac = 1.0f;          // morphologic acceleration factor in force
  float morfac0 = 0.0f;         // morphologic acceleration factor of the cards
  float morfacramp = 0.0f;
  float morfacrampdur = 0.0f;   // ramp duration of the acceleration [h]
  bool writemorfacramp = false;
  std::string morfacrampfile;
};

}  // namespace zeb
