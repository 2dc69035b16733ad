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

  // ---- Read by the output writers (filled when the sediment model is built) ----
  int isedmodel = 0;            // transport model; 3: no capacity output
  int iadapttot = 0;            // total-load adaptation method
  Array<float> Ct;              // total-load concentration, all classes [kg/m^3] (ncellsD)
  Array<float> Ctstar;          // total-load capacity [kg/m^3]
  Array<float> qtx, qty;        // total sediment transport, local axes [m^2/s]
  Array<float> rs;              // fraction in suspension [-]
  Array<float> alphat;          // total-load adaptation coefficient [-]
  Array<float> vLsus, vLtot;    // suspended- and total-load adaptation lengths [m]
  Array<float, 2> btk, bsk;     // total- and suspended-load correction factors (ncellsD, nsed) [-]

  // ---- Read by the observation cells (filled when the sediment model is built) ----
  int nsed = 0;                 // number of grain classes
  Array<float, 3> pbk;          // bed fraction per cell, class and layer, layer 1 on top (ncellsD, nsed, nlay) [-]
};

}  // namespace zeb
