// Deferred corrections of the advection schemes.
//
// The implicit equations are assembled with low-order (upwind-type) face
// coefficients, which keep the matrix diagonally dominant.  A higher-order
// scheme, and the face-offset (skewness) term of non-orthogonal faces, are
// applied by deferred correction: once per iteration, from the current
// iterate, the difference between the wanted and the assembled outflow of
// each face is computed and subtracted from the explicit source; the matrix
// is never touched.
//
// Notation for a face k of its owner cell i, nb = cell2cell(k,i),
// kk = kkface(k,i), F = flux(k,i) (positive out of i), a = acoef(k,i):
//   C  upwind cell, D downwind cell, U the cell behind C (far upwind);
//   x  normalised upwind value (phi(C) - phi(U)) / (phi(D) - phi(U));
//      on grids that are not simple phi(U) is replaced by phi(D) - 2 g,
//      g the upwind cell's gradient along the centre-to-centre step:
//      x = 1 - 0.5 (phi(D) - phi(C)) / g;
//   HLPA part       F x (phi(D) - phi(C))          (face value x(2 - x) normalised)
//   face-function   F psi(x) (w phi(nb) + (1 - w) phi(i) - phi(C)),  w = fintp(k,i)
//   offset term     t = (a + F) s_i - a s_nb, s = rp . grad phi the tangential
//                   step of a centre value onto the face's normal line.
// The correction c of a face is stored as an outflow of i, c(kk,nb) = -c(k,i),
// and each active cell's source loses the sum of its faces' c, in face order.
// Only faces between two active wet cells are corrected, so the sum of the
// sources over the active cells is unchanged.
//
// Every routine is called from the control thread, outside any parallel
// region, and opens one parallel region; the face function psi is called on
// the worker threads and must be pure.
//
// Read from the model: the grid (ncells, ncellsD, nmaxfaces, ncface,
// cell2cell, kkface, the owned-face lists, the cell-kind lists, dnx, dny,
// rpx, rpy), flow.iwet, flow.flux, flow.acoef (the coefficients just
// assembled for the equation corrected; the routines with gradients only)
// and interp.fintp (face-function routines only).
#pragma once

#include "core/array.h"

#include "schemes/comp_lib.h"

namespace zeb {

struct Model;

// A face function: the weight psi(x) of the step from the upwind value to the
// linear (central) face value, x the normalised upwind value; 0 outside (0, 1]
// (the GAMMA family of the scheme library).
using FaceFunctionArg = FaceFunction;

// ---- Scalars, simple grids (every active cell four-faced: 1 N, 2 E, 3 S, 4 W)
// DEFCORHLPA takes phi(U) of whatever cell U is; DEFCORGAMMA skips a face
// whose far-upwind cell is a dummy or dry cell.  F = 0 takes the owner as upwind.
void DEFCORHLPA(Model& m, const Array<float>& phi, Array<float>& su);
void DEFCORGAMMA(Model& m, FaceFunctionArg psi, const Array<float>& phi, Array<float>& su);

// ---- Scalars, telescoping and mesh grids --------------------------------
// Far upwind from the upwind cell's gradient (dphix, dphiy); joint and
// polygonal cells add the offset term.  F <= 0 takes the neighbour as upwind.
void DEFCORHLPAGRAD(Model& m, const Array<float>& phi, const Array<float>& dphix, const Array<float>& dphiy,
                    Array<float>& su);
void DEFCORGAMMAGRAD(Model& m, FaceFunctionArg psi, const Array<float>& phi, const Array<float>& dphix,
                     const Array<float>& dphiy, Array<float>& su);

// ---- Skewness corrections: the offset term alone ------------------------
// Joint cells (the tangential direction of the face only) and polygonal cells.
void DEFCORPARAGRAD(Model& m, const Array<float>& dphix, const Array<float>& dphiy, Array<float>& su);
// The velocity pair: u with (dux, duy) into su, v with (dvx, dvy) into sv.  A
// polygonal cell beside a boundary (any face toward a dummy cell) is skipped whole.
void DEFCORPARAGRADVEC(Model& m, const Array<float>& dux, const Array<float>& duy, const Array<float>& dvx,
                       const Array<float>& dvy, Array<float>& su, Array<float>& sv);
// The scalar form with the gradient of phi evaluated inside (reconstruction
// gradients on gcoef_wet with the run's limiter, started from zero).
void DEFCORPARA(Model& m, const Array<float>& phi, Array<float>& su);

// ---- The velocity pair, simple grids -------------------------------------
// One upwind choice per face serves u and v; each component has its own
// guards.  DEFCORHLPAVEC skips a face whose far-upwind cell is a dummy or dry
// cell; DEFCORGAMMAVEC uses the far-upwind cell's values whatever it is.
void DEFCORHLPAVEC(Model& m, const Array<float>& u, const Array<float>& v, Array<float>& su, Array<float>& sv);
void DEFCORGAMMAVEC(Model& m, FaceFunctionArg psi, const Array<float>& u, const Array<float>& v, Array<float>& su,
                    Array<float>& sv);

// ---- The velocity pair, telescoping and mesh grids -----------------------
void DEFCORHLPAGRADVEC(Model& m, const Array<float>& u, const Array<float>& v, const Array<float>& dux,
                       const Array<float>& duy, const Array<float>& dvx, const Array<float>& dvy, Array<float>& su,
                       Array<float>& sv);
void DEFCORGAMMAGRADVEC(Model& m, FaceFunctionArg psi, const Array<float>& u, const Array<float>& v,
                        const Array<float>& dux, const Array<float>& duy, const Array<float>& dvx,
                        const Array<float>& dvy, Array<float>& su, Array<float>& sv);

// ---- Alternates of the velocity pair that no step selects -------------------
// The GAMMA-family correction of telescoping and mesh grids, the same steps
// and results as DEFCORGAMMAGRADVEC.
void DEFCORGAMMAGRADVECOLD(Model& m, FaceFunctionArg psi, const Array<float>& u, const Array<float>& v,
                           const Array<float>& dux, const Array<float>& duy, const Array<float>& dvx,
                           const Array<float>& dvy, Array<float>& su, Array<float>& sv);
// HLPA in one loop over the owned faces of all wet cells, every face treated
// as a mesh face (offsets on both sides, g from both gradient components),
// with the grid's far-cell table geo.cell2far (built here on first use, see
// geo_def.h) read two ways:
//   cell2far(k, i) != 0      face k of its owner i lies on a straight line of
//                            cells: no offset terms, plain centre values;
//   U = cell2far(kC, C)      C the upwind cell, kC the face as C lists it: U,
//                            when wet, is the far-upwind cell, and the face
//                            takes x = (phi(C) - phi(U)) / (phi(D) - phi(U))
//                            from cell values (|phi(D) - phi(U)| > 1e-20), its
//                            correction F x (phi(D) - phi(C)) alone when
//                            0 < x < 1 and the offset term otherwise.
// A face without a wet far cell is corrected as in the mesh loop of
// DEFCORHLPAGRADVEC.
void DEFCORHLPAGRADVECNEW(Model& m, const Array<float>& u, const Array<float>& v, const Array<float>& dux,
                          const Array<float>& duy, const Array<float>& dvx, const Array<float>& dvy,
                          Array<float>& su, Array<float>& sv);

// ---- Choice of the correction by scheme index and grid --------------------
// A grid is simple when every active cell is a simple cell.
bool defcor_simple_grid(const Model& m);

enum class DefcorKind {
  none,
  hlpa,            // DEFCORHLPA / DEFCORHLPAVEC
  gamma,           // DEFCORGAMMA / DEFCORGAMMAVEC with the scheme's face function
  hlpa_grad,       // DEFCORHLPAGRAD / DEFCORHLPAGRADVEC
  gamma_grad,      // DEFCORGAMMAGRAD / DEFCORGAMMAGRADVEC with the scheme's face function
  skew,            // DEFCORPARAGRAD / DEFCORPARAGRADVEC
};
// The correction of the momentum equations for a scheme index 0..18 on a
// simple or other grid.  The face function of kinds gamma and gamma_grad is
// that of the scheme index (6 GAMMA, 7 CUBISTA, 8 ALVSMART, 9 HOAB).
DefcorKind defcor_velocity_kind(int advscheme, bool simple_grid);
// The correction of a transported scalar; skewcor is the run's skewness switch.
DefcorKind defcor_scalar_kind(int advscheme, bool simple_grid, bool skewcor);

// The correction of the momentum equations in force: the kind for the run's
// scheme index (com.advscheme) and the model's grid, applied to flow.u, flow.v
// with flow.dux..dvy into flow.su, flow.sv; psi is the scheme's face function
// (read only by the gamma kinds).  Returns the kind applied.
DefcorKind DEFCOR_VELOCITY(Model& m, FaceFunctionArg psi);

}  // namespace zeb
