// The gradient library: settings and cards, the gradient coefficient sets and
// their builders, and the services that evaluate cell gradients with them.
//
// A coefficient set holds, per cell i, two short stencils:
//   d(phi)/dx(i) = sum_j cx(j,i) phi(idx(j,i)),   d(phi)/dy(i) = sum_j cy(j,i) phi(idy(j,i))   [1/m]
// built by one of four methods:
//   1 CBGG     cell-based Green-Gauss:  grad phi = (1/A) sum_faces phi_f (dsx, dsy),
//              phi_f = fintp phi(nb) + (1 - fintp) phi(i)
//   2 CBGGCR   Green-Gauss with cell reconstruction: each side's value is first
//              moved along the face by its cell gradient (the previous evaluation),
//              phi_f = f (phi(nb) + rp(nb).grad phi(nb)) + (1 - f)(phi(i) + rp(i).grad phi(i))
//   6 CBWLSFS  weighted least squares over the face neighbours (and on meshes
//              the extended stencil), weights 1/d^p
//   8 CBFD     three-point finite differences on grids of simple cells
// gcoef_all uses every neighbour; gcoef_wet only wet ones and is rebuilt where
// the wet/dry state changes.  Gradient arrays are real32 over ncellsD; the
// services write the active cells 1..ncells only.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/array.h"
#include "derivatives/der_def.h"

namespace zeb {

struct Model;
struct CardStream;

// ---- Settings and cards ------------------------------------------------------
void DER_DEFAULT(Model& m);
bool DER_CARDS(Model& m, CardStream& cs, std::string_view card);
// The two lines of the hydrodynamic summary that name the slope limiter and
// the derivative method in force ("    Slope Limiter:", "    Spatial Derivative
// Scheme:"), each a blank, the label and the name from column 40.
std::vector<std::string> der_summary_lines(const Model& m);

// ---- Coefficient sets ----------------------------------------------------------
void DER_GRAD_ALLOC(Model& m, GRADCOEF_TYPE& set);
void DER_ALLOC(Model& m);
void DER_LIM_ALLOC(Model& m);
// The storage step: candidates 0..mm (wx, wy, ix, iy indexed from 0) whose
// weight exceeds 1e-8 in magnitude are appended, in candidate order, to the
// x and y stencil columns of one cell (idxout, cxout, idyout, cyout, each of
// nsten entries).  A stencil that would overflow nsten stops the run.
void SCREEN_WEIGHTS(Model& m, int mm, std::span<const float> wx, std::span<const float> wy,
                    std::span<const int> ix, std::span<const int> iy, int nsten, int& nxout, int& nyout,
                    std::span<int> idxout, std::span<int> idyout, std::span<float> cxout, std::span<float> cyout);
// Stencil weights in free format, for the messages of the builders.
std::string der_weights_text(const std::vector<float>& w);

// The storage step for cell i of a set from candidates 0..mm that share
// their ids between x and y, followed by the removal of each stencil's mean.
void der_store_cell(Model& m, GRADCOEF_TYPE& set, int i, int mm, std::span<const float> wx,
                    std::span<const float> wy, std::span<const int> ids);

// Builders, common calling form: the cells list(1..count) (list holds n ids)
// get new stencils in set; every other cell keeps its own.
void DER_GRAD_CBGG(Model& m, GRADCOEF_TYPE& set, int n, int count, const Array<int>& list);
void DER_GRAD_CBGGCR(Model& m, GRADCOEF_TYPE& set, int n, int count, const Array<int>& list);
void DER_GRAD_CBWLSFS(Model& m, GRADCOEF_TYPE& set, int n, int count, const Array<int>& list);
void DER_GRAD_CBFD(Model& m, GRADCOEF_TYPE& set, int n, int count, const Array<int>& list);

// Set-up of both sets, and the per-step rebuild of gcoef_wet where iwet changed.
void DER_INIT(Model& m);
void DER_UPDATE(Model& m);

// ---- Evaluation ------------------------------------------------------------------
// Gradient of phi with a set; then, for limiter 1..8, the slope limiter of
// that index.  dphix, dphiy hold on entry the previous gradients of the same
// field (read by a reconstruction set) and on return the new ones at the
// active cells; dummy-cell entries are never written.
void DER_GRAD_EVAL(Model& m, const GRADCOEF_TYPE& set, int limiter, const Array<float>& phi, Array<float>& dphix,
                   Array<float>& dphiy);
// Re-evaluation from the gradient already held: on Cartesian and telescoping
// grids only the joint cells, unlimited; on meshes as DER_GRAD_EVAL.
void DER_GRAD_EVAL_RECON(Model& m, const GRADCOEF_TYPE& set, int limiter, const Array<float>& phi,
                         Array<float>& dphix, Array<float>& dphiy);
// The scalar limiter of an index 1..8, applied after an evaluation.
void der_apply_limiter(Model& m, int limiter, const Array<float>& phi, Array<float>& dphix, Array<float>& dphiy);

// ---- Vector gradients and point derivatives ---------------------------------------
void DER_GRADVEC_EVAL(Model& m, const GRADCOEF_TYPE& set, int limiter, const Array<float>& u,
                      const Array<float>& v, Array<float>& dux, Array<float>& duy, Array<float>& dvx,
                      Array<float>& dvy);
void DER_GRADVEC_EVAL_RECON(Model& m, const GRADCOEF_TYPE& set, int limiter, const Array<float>& u,
                            const Array<float>& v, Array<float>& dux, Array<float>& duy, Array<float>& dvx,
                            Array<float>& dvy);
// The vector limiter of an index 1..8 (7 and 8: LCDLIMVEC, as the scalar services).
void der_apply_vector_limiter(Model& m, int limiter, const Array<float>& u, const Array<float>& v,
                              Array<float>& dux, Array<float>& duy, Array<float>& dvx, Array<float>& dvy);

// Single-cell derivatives: they only read, so callers may use them inside
// their own parallel loops.
void DX2D(const GRADCOEF_TYPE& set, int i, const Array<float>& f, float& r);
void DY2D(const GRADCOEF_TYPE& set, int i, const Array<float>& f, float& r);
void DXY2D(const GRADCOEF_TYPE& set, int i, const Array<float>& f, float& rx, float& ry);
void D2XY2D(const GRADCOEF_TYPE& set, int i, const Array<float>& fx, const Array<float>& fy, float& rx,
            float& ry);
// Over all active cells: outx = x stencil applied to fx, outy = y stencil to fy.
void CURVXY(Model& m, const GRADCOEF_TYPE& set, const Array<float>& fx, const Array<float>& fy, Array<float>& outx,
            Array<float>& outy);
// Derivative of f normal to face k of cell i, the two sides first moved to the
// face line by their gradients (fx, fy) except across a boundary face.
float DK2D(const Model& m, int i, int k, const Array<float>& f, const Array<float>& fx, const Array<float>& fy);


}  // namespace zeb
