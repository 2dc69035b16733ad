// Bed-slope effects on the transport.
//
// Downslope diffusion of bed load (BEDSLOPE), an extra exchange term per cell
// and class:
//   Sb(i,k) = eps / A_i  sum_f  q_f (ds/dn)_f (zb1(n_f) - zb1(i))       [kg/m^2/s]
// with eps = bedslopecoef, q_f the weighted harmonic mean of the bed-load
// rates qbk = h U (1 - rsk) Ctk [kg/m/s] of the two cells of the face.  Added
// to the bed change  dzb = morfac dt / (solidfrac rhosed) (E + Sb)  it makes
// the bed diffuse with  K = morfac eps q / (solidfrac rhosed)  [m^2/s].
// Faces of open-boundary strings, faces to dry cells and faces by which an
// exposed hard bottom would lose material carry nothing.
//
// Dey's factor on the critical shear stress of a sloping bed, Ss the slope
// along the current (positive where the bed rises), Sn the slope across it:
//   F = (1 + Ss / tan phi)^0.75 (1 - |Sn| / tan phi)^0.37,
// each base held at 0 or above, so F is 0 at and beyond the repose slope.
//
// Bailard's energetics correction of the capacity for the streamwise slope K:
//   bed load  (1 - rsk) C  times  max(1 - cb K, 0),
//   suspended load  rsk C  times  max(1 - cs uelwc K / ws, 0),
// C' their sum, rsk' the suspended share; C' >= 0 and rsk' in [0, 1].
#pragma once

#include "core/array.h"

namespace zeb {

struct Model;

float CRITSLPCOR_DEY(float ss, float sn, float tanphi);

// Sb and qbk of every active cell and class (the face coefficients in aslope):
// sed_bedslope_prepare, then sed_bedslope_terms.
void BEDSLOPE(Model& m);
// The factors of the term that stand while the flow, the depths, the wet
// cells and the suspended shares do (SED_DEF::slopequ, slopefirst, ...).
void sed_bedslope_prepare(Model& m);
// Sb, qbk and aslope from the concentrations, on the factors prepared.
void sed_bedslope_terms(Model& m);
// varsigma times Dey's factor in every active cell with a current above 1e-4 m/s.
void BEDSLOPECOR_DEY(Model& m);
// CtstarP and rsk corrected in every active cell with a current above 1e-4 m/s.
void BEDSLOPECOR_BAILARD(Model& m);

// Zeroes both sides of the face coefficients a (nmaxfaces, ncellsD) of every
// face by which an exposed hard bottom (hardzb >= zb) meets a lower or also
// exposed neighbour: nothing leaves it there, nothing enters from there.
void sed_cut_exposed_hard_bottom(const Model& m, Array<float, 2>& a);

}  // namespace zeb
