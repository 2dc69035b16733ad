// Graded beds: the bed change with sorting of the mixing layer, the update of
// the bed layers beneath it, avalanching of slopes steeper than repose and the
// erosion of dry banks.
//
// Sorting (one cell, class k; m, m1 mixing-layer thickness new and old [m],
// p_k its fractions, X_k the composition crossing its bottom, f = morfac dt,
// rho_s sediment density, s = 1 - porosity):
//   m p_k - m1 p1_k = dzb_k + X_k ((m - m1) - dzb),   dzb = sum_k dzb_k
//   dzb_k = f/(rho_s s) (a_k (C_k - P_k p_k) + Sb_k),  a_k = alphat ws_k,
// P_k the capacity per unit fraction [kg/m^3].  The pair is solved exactly for
// dzb, then dzb_k; the new fractions are relaxed 0.5/0.5 with those of the
// previous outer iteration and normalised (a negative fraction is clipped at 0
// first).  The composition residual rspbk is raised to the largest change.
//
// Layer update: layer 2 receives U = dzb - (m - m1) of composition X; it is
// split above dbmax, and merged with layer 3 below dbmin (the deeper layers
// shift; the bottom layer is halved when at least dbmax thick, else repeated:
// the material below the known stack continues like the bottom layer).
//
// Avalanching: a face steeper than the repose slope S = tan(phi) moves
// sediment from the higher to the lower cell, a fraction avalrelax of what
// brings it back to S in each iteration, until no face is steeper than
// S + 1e-4 or navalmax iterations have run.  Volume sum(A dz) is kept.
#pragma once

namespace zeb {

struct Model;

// The set-up work arrays of a graded bed (sortwork, layshift) for the
// thread count of the run; called by the sediment initialisation.
void sed_graded_work_alloc(Model& m);
// Regrows them when a call's team (par: the loop runs in parallel) is larger.
void sed_graded_work_ensure(Model& m, bool par);
// The work arrays of avalanching (zbaval, eaval).
void sed_aval_work_alloc(Model& m);

// Every outer iteration with several classes: dzb, dzbk, pbk(:,:,1), pbkint
// of the active cells, and rspbk = max(rspbk, largest fraction change).
void BEDCHANGESORT(Model& m);
// The same with the new fractions weighted wnew against those on entry
// (BEDCHANGESORT: 0.5).  A single pass without outer iterations takes them
// whole (1): relaxing there would drop part of every class's change.
void sed_bedchangesort(Model& m, float wnew);
// Once per step after the outer iterations: layers 2..nlay of every active
// cell (all layers of a dry cell) from db1, dzb, db(:,1) and pbkint.
void BEDGRAD(Model& m);
// Once per step after zb = zb1 + dzb: relaxes the too-steep faces; adds the
// change to zb, dzb and (several classes) dzbk.
void AVALANCHE(Model& m);
// Moves part of the erosion of wet cells to higher dry neighbours; no step
// calls it.
void SED_DRY(Model& m);

}  // namespace zeb
