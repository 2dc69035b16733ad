// Meteorological forcing.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "core/array.h"

namespace zeb {

struct MET_DEF {
  // Filled in when the subsystem is built.

  // ---- Forcing read by the implicit flow step ----------------------------------
  int wind_frame = 0;          // wind stress frame: 0 Eulerian, 1 Lagrangian (relative to the current)
  bool wind_curve_on = false;  // uniform wind from a curve
  bool wind_field_on = false;  // gridded wind files
  bool wind_sta_on = false;    // wind from stations
  bool pres_curve_on = false;  // uniform atmospheric pressure from a curve
  bool pres_field_on = false;  // gridded pressure files
  bool pres_sta_on = false;    // pressure from stations
  bool rainevap_on = false;    // rainfall or evaporation given
  int wind_format = 0;         // field file format; 7 writes no wind velocity
  float windx0 = 0.0f, windy0 = 0.0f;        // uniform wind [m/s]
  float tauwindx0 = 0.0f, tauwindy0 = 0.0f;  // uniform kinematic wind stress [m^2/s^2]
  // Per cell (ncellsD), allocated by the forcing that fills them.
  Array<float> windx, windy;              // wind [m/s]
  Array<float> tauwindx, tauwindy;        // kinematic wind stress [m^2/s^2]
  Array<float> windcoef;                  // Lagrangian wind coefficient [m^3/s]
  Array<float> pressatmdx, pressatmdy;    // atmospheric pressure gradient [Pa/m]
  Array<float> pressatm;                  // atmospheric pressure [Pa]
  // ---- Wind curve (filled by the meteorological set-up; empty until then) ----
  std::string wind_file;          // file of the wind curve; blank: no curve
  std::string wind_path;          // dataset path in it
  int nwind_curve = 0;            // points of the curve
  Array<float> wind_curve_time;   // (nwind_curve) [h from the start]
  Array<float> wind_curve_speed;  // (nwind_curve) speeds as read [m/s]; kept for the input echo only
  Array<float> wind_curve_dir;    // (nwind_curve) directions as read [deg]; kept for the input echo only

  // ---- Precipitation and evaporation (met_rain.cpp) -----------------------------
  std::string rainevap_file;         // hourly rain and evaporation records; blank: constant rates
  std::string rain_file, evap_file;  // names of the refused rain-only and evaporation-only cards
  float rain_rate = 0.0f, evap_rate = 0.0f;  // rates in force [m/hr]
  float rainevap_clock = 0.0f;       // seconds since the last record
  // The records of rainevap_file (rain, evaporation) [m/hr], read whole at
  // set-up, and the index of the next one to take.
  std::vector<std::array<float, 2>> rainevap_records;
  std::size_t rainevap_next = 0;
  bool rainevap_ended = false;       // the series ran out (warned once; the last rates kept)
};

}  // namespace zeb
