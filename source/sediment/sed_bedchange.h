// Bed change of one size class and the hard-bottom limiter.
//
// The exchange with the bed, E = alphat ws (Ctk - Ctkstar) + Sb  [kg/m^2/s]
// (positive: deposition), moves the bed over a step by
//   dzb = morfac dt / (solidfrac rhosed) E                        [m]
// solidfrac = 1 - porosity.  Where the new bed zb1 + dzb would lie below the
// hard bottom, the potential capacity of every class is multiplied by 0.7 in
// each outer iteration of the step (0.7, 0.49, 0.343, ...), until the
// capacities are recomputed at the next step.
#pragma once

namespace zeb {

struct Model;

// dzb of every active cell of a run with one size class.
void BEDCHANGE(Model& m);
// CtstarP times 0.7 in every hard-bottom cell whose new bed cuts the hard bottom.
void CHECK_HARDBOTTOM(Model& m);

// The work arrays of the exchange with the bed, created once at set-up: the
// cell fall velocities of the adaptation and the face coefficients of the
// bed-slope and wave-related terms (when those are on).
void sed_exchange_alloc(Model& m);

}  // namespace zeb
