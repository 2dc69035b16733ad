// Meteorological forcing.
#pragma once

#include <string>

#include "core/array.h"

namespace zeb {

struct MET_DEF {
  // ---- Wind curve (filled by the meteorological set-up; empty until then) ----
  std::string wind_file;          // file of the wind curve; blank: no curve
  std::string wind_path;          // dataset path in it
  int nwind_curve = 0;            // points of the curve
  Array<float> wind_curve_time;   // (nwind_curve) [h from the start]
  Array<float> wind_curve_speed;  // (nwind_curve) speeds as read [m/s]; kept for the input echo only
  Array<float> wind_curve_dir;    // (nwind_curve) directions as read [deg]; kept for the input echo only
};

}  // namespace zeb
