// The per-cell total-load correction factor btk: the total-load velocity over
// the current speed, for every wet active cell and size class.
//
// The load moves partly in suspension (fraction rsk, velocity ratio bsk from
// the table of the concentration profile) and partly on the bed (velocity
// ratio beta_b = ub/U), and the total-load velocity is their harmonic mix:
//   x      = FRIC_NORMAPPROUGH(uelwc, uv, cfrict)        normalised apparent roughness
//   tau'   = taub min(n'/n, 1)^1.5,  n' = d50^(1/6)/20    grain (skin) shear, Strickler
//   y      = ws h / max(eps, 1e-6)   (exponential)   or   ws / (0.4 u*)   (Rouse)
//   bsk    = table look-up (x, y)
//   ub     = BEDVEL_VANRIJN_WU(g, tau', taucr, s, d);  Rouse: held to 1e-20 .. uv
//   beta_b = max(min(ub / max(uv, 1e-6), 1), 0.2)
//   btk    = min(max(1 / (rsk/bsk + (1 - rsk)/beta_b), 0.1), 1)
// A dry cell gets btk = bsk = 1 and ubk = 0.  Each cell writes only its own
// entries: one parallel loop over the active cells, static schedule.
// The sediment step calls one of them once per step (ibtk 1 or 2), after the
// adaptation coefficients and before the concentration solve.
#pragma once

namespace zeb {

struct Model;

void BTKLOGEXP(Model& m);    // exponential concentration profile (ibtk = 1)
void BTKLOGROUSE(Model& m);  // Rouse concentration profile (ibtk = 2)

}  // namespace zeb
