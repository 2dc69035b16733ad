// Wave formulas of the flow side of the coupling (WAVE_LIB): pure functions
// of their arguments, single precision, safe inside parallel cell loops.
//
//   Fraction of breaking waves of a Rayleigh height distribution truncated at
//   the depth-limited height (Battjes and Janssen 1978 with the Miche-type
//   limit):  Hmax = (0.88/k) tanh(gamma k h / 0.88),  k = 2 pi / L,
//            Qb = exp(-(Hmax/H)^2), in [0, 1].
#pragma once

namespace zeb {

// Depth h [m], wave height H [m], wave length L [m], breaker index gamma [-].
void BRKWAVRATIO(float h, float H, float L, float gamma, float& qb);

}  // namespace zeb
