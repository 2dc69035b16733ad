// Vegetation drag: rigid stems of diameter D and height hv, N stems per m^2,
// add to the depth-averaged momentum balance of a cell the drag
//   F = 1/2 Cd N D min(hv, h)^2 / h |U| U      [m^2/s^2 per unit area]
// (the frontal area of the stems below the surface, Cd = vegcoef1 vegcoef2;
// Nepf 1999, Water Resour. Res. 35), applied implicitly.  Nothing in the set-up
// or the momentum assembly calls it yet.
#pragma once

#include <string>

#include "core/array.h"

namespace zeb {

struct VEG_DEF {
  bool vegon = false;       // vegetation drag on (card INCLUDE_VEGETATION)
  float veghgt = 1.0f;      // vegetation height hv [m]
  float vegcoef1 = 1.0f;    // first drag factor [-]
  float vegdiam = 0.0064f;  // stem diameter D [m]
  float vegcoef2 = 0.75f;   // second drag factor [-]
  std::string vegdensfile;  // file of the stem-density dataset
  std::string vegdenspath;  // path of the dataset in that file
  Array<float> vegdens;     // stem density N of each cell (ncellsD) [1/m^2]
};

}  // namespace zeb
