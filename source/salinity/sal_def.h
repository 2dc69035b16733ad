// Salinity transport state.
//
// Salinity c [ppt] is a depth-averaged scalar carried by the current and mixed
// by the eddy viscosity:
//   d(h c)/dt + div(q c) = div(h K grad c),   K = visktr / Sc  [m^2/s]
// with q the unit discharge [m^2/s] and Sc the Schmidt number.  Water
// temperature is the second instance of the same transport design
// (scalar_transport.h); its record has this layout under its own names.
//
// Defaults: SAL_DEFAULT; cards: SAL_CARDS; fields and initial condition:
// SAL_INIT; the step: SAL_IMP; open boundaries: SAL_BC_INIT, BNDSALEVAL,
// BOUND_SAL.
#pragma once

#include <string>
#include <vector>

#include "core/array.h"

namespace zeb {

// One boundary driver of a transported scalar: one boundary value on the
// cells of one boundary string.  Salinity and temperature share the layout.
struct SCALAR_DRIVER {
  int ncellstr = 0;         // cells of the driver's string
  Array<int> icells;        // (ncellstr) the string's active cells (0: skipped)
  Array<int> kfaces;        // (ncellstr) each cell's face on the open boundary
  std::string strfile, strpath;  // the file (and KOVA path) the series was read from, for the summary
  int ntimes = 0;           // points of the series; 0: the constant val
  int inc = 1;              // series interval found last (never moves back)
  float val = 0.0f;         // current boundary value [ppt or deg C]
  Array<float> times;       // (ntimes) [h]
  Array<float> vals;        // (ntimes) [ppt or deg C]
  Array<float> bndval;      // (ncellstr) start value of each driver cell, the ramp's origin
  std::string curvefile, curvepath;
};
using SAL_DRIVER = SCALAR_DRIVER;

struct SAL_DEF {
  bool saltrans = false;     // salinity transport on
  int nsalscat = 0;          // scatter points of the initial condition
  int maxitsal = 30;         // outer iterations of one step at most
  int salicopt = 1;          // initial condition: 1 constant, 2 dataset, 3 scatter set
  float salic = 35.0f;       // constant initial salinity [ppt]
  float tolsal = 1.0e-5f;    // tolerance on the normalised residual [-]
  float schmidtsal = 1.0f;   // Schmidt number: diffusivity = eddy viscosity / Sc [-]
  std::string salscatfile;   // scatter-set file of the initial condition
  std::string salicfile;     // dataset file of the initial condition
  std::string salicpath;     // dataset path in that file

  // ---- Boundary drivers: nsalstr is always sal_str's size -------------------
  int nsalstr = 0;
  std::vector<SAL_DRIVER> sal_str;       // nsalstr drivers, numbered from 1
  std::vector<std::string> salstrname;   // cell-string names of the CELLSTRING cards
  // Where each card-block driver was given ("file, line n"), for the warning
  // that replaces them by the boundary strings' drivers at set-up.
  std::vector<std::string> salblockwhere;

  Array<float, 2> salscat;   // (nsalscat, 4) scatter points: x, y, value, cell

  // ---- Fields (ncellsD: active cells, then dummy cells) ---------------------
  Array<float> sal;          // salinity, new level [ppt]
  Array<float> sal1, sal2;   // previous and second previous level [ppt]
  Array<float> dsalx, dsaly; // gradient [ppt/m]
  Array<float> susal;        // explicit source of the step [ppt m^3/s]
  Array<float> rssal;        // normalised residual per cell of the last solve
  Array<float> salwork;      // the field after the boundary terms (held by dry cells)
};

}  // namespace zeb
