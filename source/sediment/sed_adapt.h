// Adaptation of the transported load to the transport capacity.
//
// The exchange of class k with the bed in cell i is
//   E(i,k) = alphat(i) ws(k) (Ctk(i,k) - Ctkstar(i,k))            [kg/m^2/s]
// so the load relaxes to the capacity over the adaptation length
//   L = U h / (alphat ws),   i.e.  alphat = U h / (L ws),         [-]
// or, with an adaptation time T, alphat = h / (T ws).  ws is the fall velocity
// of the cell's median grain (Soulsby 1997 with several classes).  The
// total-load length is a constant, a dataset, a constant chosen by the sign of
// the bed change, or a combination of a bed-load and a suspended-load length:
//   max(Lbed, Lsus)  or  (1 - rs) Lbed + rs Lsus,
// each held at or above Lmin = 5 hdry.  The suspended length may come from a
// published adaptation coefficient a = ws-to-u* relation, Lsus = U h / (a ws)
// (Armanini and Di Silvio 1988; Lin 1984), or an adaptation time
// (Gallappatti 1983; XBeach: T = max(0.05 h / ws, 0.2 s)), Lsus = U T.
// "CONSTANT_TIME" lengths are U T as well.  Every length is in metres.
#pragma once

#include "core/array.h"

namespace zeb {

struct Model;

// Suspended-load adaptation coefficients [-], held in [0.1, 30].
//   Armanini-Di Silvio: rr = 33 / exp(1 + 0.4 * 18 ln(4 h / d90) / sqrt(g)),
//     a = 1 / (rr + (1 - rr) exp(-1.5 rr^(-1/6) ws / u*))
//   Lin: a = 3.25 + 0.55 ln(ws / (0.4 u*))
float ADAPTSUSP_ARMANINI_DISILVIO(float sqrtg, float h, float d90, float ws, float ustar);
float ADAPTSUSP_LIN(float ws, float ustar);
// Gallappatti's adaptation time [s], at least 0.2 s: with w = ws/u*, r = u*/U,
//   P = (1.547 - 20.12 r) w^3 + (326.832 r^2.2047 - 0.2) w^2
//       + (0.1385 ln r - 6.4061) w + 0.5467 r + 2.1963,   T = (h / u*) e^P
float ADAPTSUSP_GALLAPPATTI(float h, float u, float ws, float ustar);

// The adaptation coefficient alphat of every active cell by iadapttot (and,
// for methods 5 and 6, vLbed, vLsus and vLtot).  Dry cells get 0.
void ADAPTCOEF(Model& m);
// vLsus of every active cell by iadaptsus, from the fall velocities wscell.
void ADAPTLENSUS(Model& m, const Array<float>& wscell);
// vLbed of every active cell by iadaptbed.
void ADAPTLENBED(Model& m);

}  // namespace zeb
