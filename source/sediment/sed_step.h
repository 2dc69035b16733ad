// The pieces of the sediment step of the implicit solver: the concentration
// equation of one class, the boundary state behind the open faces, the step
// totals and extremes, the budget and the variable dump of one cell.
//
// Concentration equation of class k in active cell i (area A [m^2]):
//   A (h C/b - h1 C1/b1)/dt + sum_f F_f C_f - sum_f D_f (C_nb - C)
//       = A alpha ws (C* - C)                                      [kg/s]
// C total-load concentration [kg/m^3], b the total-load correction factor
// (btk) [-], F_f the face volume flux [m^3/s] (positive out), D_f the face
// conductance (suspended part r visk, bed-load part (1 - r) bedloaddisp u* d)
// hk ds/dn [m^3/s], alpha the adaptation coefficient [-], ws the fall
// velocity [m/s], C* = CtstarP pbk the class capacity [kg/m^3], limited so
// that one step cannot erode more than the bed holds above the hard bottom
// (or dzbmax):
//   CtstarP <= (C + rhosed (1 - porosity) pbk E / (max(morfac, 1) alpha ws dt)
//               + Sb/(alpha ws)) / max(pbk, 1e-6),  E = min(zb - hardzb, dzbmax).
// The time term is assembled so that discrete continuity makes its diagonal
// A h/(b dt) (two-level) and the equation conserves the load h C/b.
#pragma once

#include <string>

#include "core/array.h"
#include "schemes/comp_lib.h"
#include "sediment/sed_bndzb.h"

namespace zeb {

struct Model;

// ---- Concentration equation (sed_conc.cpp) ---------------------------------------
// Assembles class ks (1..nsed) into acoef, su, sp of the flow state, limits
// CtstarP(:,ks) and sets Ctkstar(:,ks).  Dry cells take the mean of their wet
// neighbours (or the dsxy-weighted mean of their active ones); a dry cell
// without any active neighbour holds its value (identity row).  The dry
// neighbours of wet cells start the solve from the value of their
// lowest-numbered wet neighbour.
// The rows' part that does not depend on the concentrations (face
// coefficients, sp, the source of the earlier levels) is kept in acoeft,
// spt, sut for the later outer iterations of the step.
void COEFFSOURCESINK_C(Model& m, CoefFunction coef, int ks);
// A later outer iteration's rows of class ks: the kept part back into acoef,
// sp and su, the exchange source and erosion limit at the current
// concentration, the dry cells' start values: the rows COEFFSOURCESINK_C
// would assemble now, bit for bit, as long as the flow, depths, correction
// factors, capacity shares (rsk) and adaptation of the step stand.
void sed_class_rows(Model& m, int ks);
// Whether the face coefficients and sp of a class stand through the outer
// iterations once BOUND_C has closed its open faces: one class and no gate,
// weir or culvert (whose terms STRUCT_CTK puts on the rows).
bool sed_matrix_stands(const Model& m);
// A later outer iteration's rows of class ks when sed_matrix_stands and
// acoef and sp still hold the last iteration's system of the class: su, the
// erosion limit and the dry cells' start values renewed, the open faces'
// coefficients and their cells' sp put back as the assembly left them; after
// BOUND_C the rows are those of sed_class_rows and BOUND_C, bit for bit.
void sed_class_sources(Model& m, int ks);
// The open-boundary faces of class ks: inflow imposes pbk CtstarP of the
// dummy cell, outflow is zero gradient; then the structure hook STRUCT_CTK.
void BOUND_C(Model& m, int ks);
// SOLVE of class ks: the class column goes through work (ncellsD cells, sized
// by the caller at set-up), the signed per-cell residual to rscell and the
// residual norm to rsnorm(4).  With clip the solution of a solve that did
// not fail goes back held to [0, capmax].
void sed_solve_class(Model& m, int ks, Array<float>& work, bool clip = false);
// The structure hooks of the sediment step: exchange across the structures and the bed held under them.
void STRUCT_CTK(Model& m, int ks);
void STRUCT_DZB(Model& m);

// The vertical mixing coefficient epsvk of every active cell and class: the
// depth-mean vertical eddy viscosity over the Schmidt number (sed_imp.cpp).
void sed_vertical_mixing(Model& m);

// ---- Boundaries (sed_bnd_eval.cpp) ----------------------------------------------------
// Inflow capacities in the dummy cells of every boundary string, then the
// rates of the flux drivers on their strings.
void SEDBND_EVAL(Model& m);
// BNDZB, the bed of every boundary cell copied to its dummy cell: sed_bndzb.h.

// ---- Totals, extremes, budget and dump (sed_total.cpp, sed_balance.cpp) --------------
void SED_TOTAL(Model& m);
// The extremes of the step over the wet cells (full-grid cell numbers).
struct SedStepExtremes {
  float ctmax = 0.0f, dzbmax = 0.0f, dpbkmax = 0.0f;
  int ictmax = 1, idzbmax = 1, idpbkmax = 1;
};
SedStepExtremes sed_step_extremes(Model& m);
// "   Ct(", I6, ")=", F9.5, ", dzb(", ..., ", dpbk(", ...
std::string sed_step_stat_line(const SedStepExtremes& e);
// The extremes; with several classes their line goes to the screen and the log.
void SED_STEP_STAT(Model& m);
void SED_BALANCE(Model& m);
void PRINT_SEDVAR(Model& m, int i, int ks);

// ---- Step lines (sed_balance.cpp) --------------------------------------------------------
// The banner and progress lines of the outer iterations.
std::string sed_iter_banner(bool two);
std::string sed_iter_line(int iter, float rsctk, bool two, float rspbk = 0.0f);

// ---- Hot start (sed_hot.cpp) --------------------------------------------------------------
// After a hot start the first step's correction factor is every level's: the
// file keeps no factor.  Call after the factor of the step is computed; it
// acts only in a continued run's first step (the step that starts at the
// hot-start time, recomputations with a halved step included).
bool sed_first_step_after_hot_start(const Model& m);
void sed_hot_start_btk(Model& m);
// HOT_INIT's equilibrium start: the friction of the restored flow, then the
// hiding factors and the capacity, Ctkstar = CtstarP pbk, Ctk = Ctk1 = Ctkstar.
void sed_hot_equilibrium(Model& m);

}  // namespace zeb
