// A graded bed in the explicit sediment step (several size classes), and the
// step's sediment efflux for the budget (exp_sed_budget.cpp).
//
// The bed change with sorting solves the class balance of the mixing layer
// with the capacity acting on the new fraction p_k,
//   rhos s dzb_k = f (a_k (C_k - P_k p_k) + Sb_k),   f = morfac T,
// while the explicit class update exchanged a_k (P_k p0_k - C_k) A T b with
// the water, p0 the fractions on entry (C the updated concentration, P_k the
// capacity per unit fraction [kg/m^3], a_k = alphat ws_k [m/s], s = 1 -
// porosity, b the correction factor).  The water is then given the bed's
// exchange, a_k (P_k p_k - C_k) = Sb_k - rhos s dzb_k / f:
//   C_k += T b A (Sb_k - rhos s dzb_k / f - a_k (P_k p0_k - C_k)) / V_new
// so that each class leaves the water as it enters the bed (b = 1).
#pragma once

namespace zeb {

struct Model;

// The previous level of a graded bed before an interval: pbk1 = pbk(:,:,1),
// db1 = db (the sorting and the layer update start from them).
void exp_sed_keep_layers(Model& m);
// After the bed change with sorting over the interval T: the concentrations
// of the wet updated cells take the class exchange the bed took.
void exp_sed_sorted_exchange(Model& m, float T);

// The sediment budget of the interval: the efflux per class is cleared at its
// start; before the balance of class k (on a Cartesian grid after its face
// fluxes) the sediment its boundary faces carry out over T is added.
// tel: telescoping grid.
void exp_sed_efflux_start(Model& m);
void exp_sed_efflux_class(Model& m, int k, float T, bool tel);

}  // namespace zeb
