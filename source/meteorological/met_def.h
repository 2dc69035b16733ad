// Meteorological forcing.
#pragma once

#include <string>

#include "core/array.h"

namespace zeb {

struct MET_DEF {
  // Filled in when the subsystem is built.  Read by the output writers:
  bool wind_sta_on = false;     // wind from stations
  bool wind_curve_on = false;   // uniform wind from a curve
  bool wind_field_on = false;   // wind from a field file
  bool pres_curve_on = false;   // atmospheric pressure from a curve
  bool pres_field_on = false;   // atmospheric pressure from a field file
  int wind_format = 0;          // field file format; 7 writes no wind velocity
  float tauwindx0 = 0.0f, tauwindy0 = 0.0f;  // uniform wind stress of a curve, local axes [Pa]
  Array<float> windx, windy;        // wind velocity at 10 m, local axes [m/s] (ncellsD)
  Array<float> tauwindx, tauwindy;  // wind stress, local axes [Pa]
  Array<float> pressatm;            // atmospheric pressure [Pa]
};

}  // namespace zeb
