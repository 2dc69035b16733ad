// Salinity transport state.
#pragma once

#include <string>
#include <vector>

#include "core/array.h"

namespace zeb {

// One salinity boundary driver: one boundary value on the cells of one
// string.  Filled by the salinity cards and set-up; empty until then.
struct SAL_DRIVER {
  int ncellstr = 0;         // cells of the driver's string
  Array<int> icells;        // (ncellstr) the string's active cells
  Array<int> kfaces;        // (ncellstr) each cell's face on the open boundary
  std::string strfile, strpath;
  int ntimes = 0;           // points of the series; 0: the constant val
  int inc = 1;              // series interval found last
  float val = 0.0f;         // current boundary value [ppt]
  Array<float> times;       // (ntimes) [h]
  Array<float> vals;        // (ntimes) [ppt]
  Array<float> bndval;      // (ncellstr) start value of each driver cell [ppt]
  std::string curvefile, curvepath;
};

struct SAL_DEF {
  bool saltrans = false;
  Array<float> rssal;  // normalised residual per cell of the salinity solve (ncellsD)
  Array<float> sal;    // depth-averaged salinity [ppt] (ncellsD; filled when salinity is built)

  // ---- Boundary drivers ----------------------------------------------------
  int nsalstr = 0;
  std::vector<SAL_DRIVER> sal_str;  // nsalstr drivers
};

}  // namespace zeb
