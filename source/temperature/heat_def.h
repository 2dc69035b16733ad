// Water temperature transport state.
//
// The depth-averaged water temperature T [deg C] is the second instance of
// the scalar-transport design (salinity/scalar_transport.h):
//   d(h T)/dt + div(q T) = div(h K grad T) + Qnet / (rho cp),   K = visktr / Sc
// with Qnet the net heat flux through the surface [W/m^2] (heat_exchange.cpp):
// short-wave sun, atmospheric long-wave radiation, the water's back
// radiation, evaporation and conduction, from the heat data of the
// model-parameter file and the wind.
//
// Defaults: HEAT_DEFAULT; cards: HEAT_CARDS; fields and initial condition:
// HEAT_INIT; the step: HEAT_IMP; open boundaries: HEAT_BC_INIT, BNDHEATEVAL,
// BOUND_HEAT.
#pragma once

#include <string>
#include <vector>

#include "core/array.h"
#include "salinity/sal_def.h"

namespace zeb {

using HEAT_DRIVER = SCALAR_DRIVER;

// The group of the model-parameter file that holds the heat data.
inline constexpr const char* kHeatDataGroup = "PROPERTIES/Model Params/TemperatureParameters";

struct HEAT_DEF {
  bool heattrans = false;     // temperature transport on
  int nheatscat = 0;          // scatter points of the initial condition
  int maxitheat = 30;         // outer iterations of one step at most
  int heaticopt = 1;          // initial condition: 1 constant, 2 dataset, 3 scatter set
  float heatic = 10.0f;       // constant initial temperature [deg C] (also set by WATER_TEMPERATURE)
  float tolheat = 1.0e-5f;    // tolerance on the normalised residual [-]
  float schmidtheat = 1.0f;   // Schmidt number: diffusivity = eddy viscosity / Sc [-]
  std::string heatscatfile;   // scatter-set file of the initial condition
  std::string heaticfile;     // dataset file of the initial condition
  std::string heaticpath;     // dataset path in that file
  // HEAT_OUT_TIMES_LIST was read: the temperature output keeps the list it
  // named instead of list 1.
  bool heatoutlist_card = false;
  // Where a dataset or scatter-set card stood that a later CALC_HEAT set
  // back to the constant initial condition ("" when none).
  std::string heaticwhere;

  // ---- Boundary drivers: nheatstr is always heat_str's size -----------------
  int nheatstr = 0;
  std::vector<HEAT_DRIVER> heat_str;     // nheatstr drivers, numbered from 1
  std::vector<std::string> heatstrname;  // cell-string names of the CELLSTRING cards
  std::vector<std::string> heatblockwhere;  // never filled: blocks append no driver

  Array<float, 2> heatscat;  // (nheatscat, 4) scatter points: x, y, value, cell

  // ---- Fields (ncellsD: active cells, then dummy cells) ---------------------
  Array<float> heat;           // water temperature, new level [deg C]
  Array<float> heat1, heat2;   // previous and second previous level [deg C]
  Array<float> dheatx, dheaty; // gradient [deg C/m]
  Array<float> suheat;         // explicit source of the step [deg C m^3/s]
  // Normalised residual per cell of the temperature solve.  SOLVE tells a
  // temperature solve from a salinity solve (both slot 5) by it.
  Array<float> rsheat;
  Array<float> heatwork;       // the field after the boundary terms (held by dry cells)

  // ---- Meteorological heat data (model-parameter file) ----------------------
  int nheatdat = 0;              // records
  Array<float> heatdat_time;     // (nheatdat) record times [h], increasing
  Array<float> heatdat_airtemp;  // air temperature [deg C]
  Array<float> heatdat_dewpt;    // dew-point temperature [deg C]
  Array<float> heatdat_cloud;    // cloud cover [fraction of the sky, 0..1]
  Array<float> heatdat_solar;    // short-wave solar radiation [W/m^2]
  float airtemp = 0.0f, dewpt = 0.0f, cloudcov = 0.0f, solarrad = 0.0f;  // at the current time
  // The wind of the exchange is calm: the wind file holds stresses only.
  bool heat_wind_calm = false;
};

}  // namespace zeb
