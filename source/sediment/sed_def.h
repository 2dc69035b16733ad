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

  // ---- Read by the solver-failure dump (DIAG_PRINT_VAR) ------------------------
  // (alphat and btk are in the block above)
  int nsed = 1;                 // number of size classes
  Array<float> wsfall;          // fall velocity per class [m/s] (nsed)
  Array<float> dzb;             // bed change of the current step [m]
  Array<float, 2> varsigma;     // hiding and exposure factor (cell, class) [-]
  Array<float, 2> Sb;           // extra exchange term of the bed change (cell, class)
  Array<float, 2> btk1;         // total-load correction factor of the previous step (cell, class) [-]
  Array<float, 2> CtstarP;      // potential equilibrium concentration (cell, class) [kg/m^3]
  Array<float, 2> Ctkstar;      // fractional equilibrium concentration (cell, class) [kg/m^3]
  Array<float, 2> Ctk, Ctk1;    // concentration now and before (cell, class) [kg/m^3]
  Array<float, 2> dzbk;         // bed change per class (cell, class) [m]
  Array<float, 2> rsk;          // suspended fraction of the load (cell, class) [-]
  Array<float, 2> pbk1;         // mixing-layer fraction of the previous level (cell, class) [-]
  Array<float, 3> pbk;          // bed fraction (cell, class, layer); layer 1 the mixing layer [-]
  Array<float, 2> db, db1;      // bed-layer thickness now and before (cell, layer) [m]

  // ---- Read by the statistics (filled when the sediment model is built) --------
  Array<float> rsct;            // normalised residual per cell of the concentration solve [-] (ncellsD)
};

}  // namespace zeb
