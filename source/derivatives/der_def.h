// Spatial derivative settings and the gradient coefficient sets.
//
// Every cell gradient is a fixed linear combination of cell values:
//   d(phi)/dx(i) = sum_j cx(j,i) * phi(idx(j,i)),  d(phi)/dy(i) = sum_j cy(j,i) * phi(idy(j,i))
// with weights [1/m] that depend only on the grid and the wet/dry state.  A
// set is built once per grid (and, for the wet-only set, kept up to date with
// the wet/dry flags); any field is then evaluated with one pass over the
// stencils.  A method-2 set (Green-Gauss with cell reconstruction) adds terms
// built from the gradients of the previous evaluation.
#pragma once

#include <array>
#include <string>

#include "core/array.h"

namespace zeb {

// One gradient coefficient set.
struct GRADCOEF_TYPE {
  int iwetonly = 0;  // 0: all cells with all neighbours (gcoef_all); 1: wet cells only (gcoef_wet)
  int imethod = 0;   // method code of the set: 1, 2, 6 or 8
  int ncell = 0;     // cells the per-cell arrays cover (ncellsD)
  int nsten = 0;     // most entries one x or y stencil may hold
  int nstenr = 0;    // reconstruction stencil size, nmaxfaces + 1 (method 2 only)
  Array<int> nx, ny;            // (ncell) entries of the x and y stencils
  Array<int, 2> idx, idy;       // (nsten, ncell) cell ids of the stencils
  Array<float, 2> cx, cy;       // (nsten, ncell) stencil weights [1/m]
  Array<int> nxr, nyr;          // (ncell) method 2: entries of the reconstruction stencils
  Array<int, 2> idxr, idyr;     // (nstenr, ncell) method 2: cell ids of the reconstruction stencils
  Array<float, 2> cxy, cyx;     // (nstenr, ncell) method 2: weights on the other component's gradient [-]
  Array<float, 2> cxx, cyy;     // (nstenr, ncell) method 2 on meshes: weights on the same component [-]
};

struct DER_DEF {
  // ---- Settings (cards SPATIAL_DERIVATIVE_SCHEME, INVERSE_DISTANCE_POWER, SLOPE_LIMITER)
  int dermethod = 2;   // gradient method, an index into dernames: 1, 2, 6 or 8
  int invdistpow = 1;  // exponent p of the inverse-distance weights 1/d^p, 0 to 2
  int ilimiter = 0;    // slope limiter, an index into limnames; 0 none

  // Name tables, indexed from 0.
  static constexpr std::array<const char*, 9> dernames = {"HYBRID", "CBGG",    "CBGGCR",  "CBGGFR", "CBGGLR",
                                                          "NBGG",   "CBWLSFS", "CBWLSNS", "CBFD"};
  static constexpr std::array<const char*, 9> limnames = {"NONE", "MINMOD", "VAN_LEER", "VAN_ALBADA", "MUSCL",
                                                          "BJ",   "BJV",    "LCD",      "LCDV"};

  // ---- Gradient coefficient sets
  GRADCOEF_TYPE gcoef_all;  // all cells, all neighbours: built once (bed slopes, air pressure)
  GRADCOEF_TYPE gcoef_wet;  // wet cells only: rebuilt where the wet/dry state changes

  // ---- Work arrays of the derivative library
  Array<int> idrebuild;  // (ncellsD) cells whose gcoef_wet stencils are (re)built
  int nrebuild = 0;      // valid entries of idrebuild
  Array<float> dxratio;  // (ncellsD) (x(P)-x(W)) / (x(E)-x(P)), 1 where not computed; read by the limiters
  Array<float> dyratio;  // (ncellsD) (y(P)-y(S)) / (y(N)-y(P)), 1 where not computed

  // ---- Work storage of the gradient services, sized once (no allocation per step)
  Array<float> oldgx, oldgy;    // (ncellsD) incoming gradients of a reconstruction set (scalar, or u)
  Array<float> oldgvx, oldgvy;  // (ncellsD) the same for the second vector component
  Array<int> iselect;           // (ncellsD) cells selected for a rebuild of gcoef_wet
};

}  // namespace zeb
