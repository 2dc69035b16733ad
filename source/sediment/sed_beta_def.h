// The suspended-load correction table of the total-load correction.
//
// An entry bs(i, j) is the factor beta_s by which the concentration-weighted
// mean velocity of the suspended load differs from the depth-mean velocity,
// for a logarithmic velocity profile u ~ ln(z/z0) and one concentration
// profile, at the normalised apparent roughness x = z0/h (point i) and the
// profile number y (point j):
//   exponential profile  c ~ exp(-y z/h),   y = ws h / eps   (Peclet-type number)
//   Rouse profile        c ~ ((h - z)/z a/(h - a))^y,  y = ws / (kappa u*)
// The table is built once at set-up for the profile of the run (ibtk) and is
// read-only afterwards: the look-ups read it from any number of threads.
//
// Axes (single precision, as the model keeps them):
//   x_i = bs_x0 + bs_dx (i - 1)          0.0001 .. 0.012, 120 points
//   y_j = y0 + dy (j - 1)                exponential 0.01 .. 100.0 (step 1.01),
//                                        Rouse 0.001 .. 4.951 (step 0.05); 100 points
// Only the y scalars of the profile built are set; the others stay 0.
#pragma once

#include "core/array.h"

namespace zeb {

struct BETA_DEF {
  Array<float, 2> bs;        // correction factor (bs_nx, ny) [-]; empty until built
  int bs_nx = 0;             // x points
  float bs_dx = 0.0f;        // x spacing [-]
  float bs_x0 = 0.0f;        // first x point [-]
  int bs_ny_exp = 0;         // y points, exponential profile
  float bs_dy_exp = 0.0f;    // y spacing, exponential profile [-]
  float bs_y0_exp = 0.0f;    // first y point, exponential profile [-]
  int bs_ny_rouse = 0;       // y points, Rouse profile
  float bs_dy_rouse = 0.0f;  // y spacing, Rouse profile [-]
  float bs_y0_rouse = 0.0f;  // first y point, Rouse profile [-]
};

}  // namespace zeb
