// Quasi-3D mode: the vertical structure of the current under the depth mean.
//
// From vertical profiles of the horizontal velocity (q3d_lib.h) the mode forms
// per cell the dispersion terms
//   Dxx = h int_0^1 u'u' dsigma,  Dxy = h int_0^1 u'v' dsigma,  Dyy = h int_0^1 v'v' dsigma  [m^3/s^2]
// (u' the deviation of the velocity from its depth mean, sigma = z/h the
// relative height above the bed), which the boundary forcing subtracts as a
// momentum-flux divergence when q3dmode and q3dtoflow are both on.
//
// The set-up sequence never runs Q3D_DEFAULT or Q3D_INIT and offers no card to
// Q3D_CARDS, so the settings keep the initial values below (all zero, the mode
// off) and no array is allocated.  The surface stress and the depth-mean
// vertical eddy viscosity that the sediment step reads every step are computed
// with these zero settings: the eddy viscosity is 0 and the surface stress is
// the wind stress alone.  Q3D_DEFAULT would give the values in the comments.
#pragma once

#include "core/array.h"

namespace zeb {

struct Q3D_DEF {
  // ---- Switches (Q3D_DEFAULT value in brackets) -------------------------------------
  bool q3dmode = false;        // quasi-3D mode on [false]
  bool q3dtoflow = false;      // dispersion terms fed to the depth-averaged flow [true]
  bool q3dwavcur = false;      // wave-current correction of the dispersion terms [false]
  float q3dwavcurfac = 0.0f;   // factor of that correction [-] [0.5]
  int q3dwaveffvel = 0;        // current seen by the waves, 0..3 (stored only) [1 MEAN]
  int q3dstreamprof = 0;       // streamwise profile outside the surf zone: 0 NONE, 1 LOG, 2 POWER [1]
  int q3dtransprof = 0;        // transverse profile: 0 NONE, 1 LINEAR [0]
  int q3dsurfprof = 0;         // surf-zone profile: 1 QUAD, anything else LOG [0]

  // ---- Vertical eddy viscosity ----------------------------------------------------------
  float evbase = 0.0f;         // background value [m^2/s] [1e-4]
  float evcel = 0.0f;          // celerity coefficient [-] [0]
  float evshear = 0.0f;        // shear coefficient [-] [0.067]
  float eveff = 0.0f;          // surface stress factor of breaking waves and roller [-] [0.5]
  float evslopebase = 0.0f;    // base value of the slope of the linear eddy viscosity [m/s] [0.05]
  float evslopecoef = 0.0f;    // coefficient of that slope [-] [0.0085]

  // ---- Vertical points ---------------------------------------------------------------------
  int nq3dlay = 0;             // points of an output profile [50]
  int nvertlay = 0;            // computation layers of the layer velocities [3]
  bool q3dlayers = false;      // layer velocities wanted [false]

  // ---- Arrays (Q3D_INIT) -----------------------------------------------------------------
  Array<float> q3ddxx, q3ddxy, q3ddyy;  // (ncellsD) dispersion terms [m^3/s^2]
  Array<float> q3dudsx, q3dudsy;        // (ncellsD) surface velocity minus depth mean [m/s]
  Array<float, 2> q3dsedx, q3dsedy;     // (ncellsD, nsed) concentration-weighted deviation [kg/m^2/s]
  Array<float> q3dsig;                  // (nq3dlay) relative heights k/(nq3dlay+1) [-]
  Array<float> q3duprof, q3dvprof;      // (nq3dlay) profile of one cell for the output [m/s]
  Array<float> vertsig;                 // (nvertlay) relative heights of the layers [-]
  Array<float, 2> q3dulay, q3dvlay;     // (nvertlay, ncellsD) layer velocities [m/s]
};

// Name tables of the profile cards (the setting holds the 0-based position).
inline constexpr const char* kQ3dSurfNames[] = {"NONE", "QUAD", "LOG"};
inline constexpr const char* kQ3dTransNames[] = {"NONE", "LINEAR"};
inline constexpr const char* kQ3dStreamNames[] = {"NONE", "LOG", "POWER"};
inline constexpr const char* kQ3dWavEffNames[] = {"NONE", "MEAN", "SURFACE", "WEIGHTED"};

}  // namespace zeb
