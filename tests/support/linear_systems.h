// Manufactured linear systems for the solver tests, on any grid of a Model
// whose geometry is built (GEO_INIT_CART or GEO_INIT_POLY).
//
// Each system has the form SOLVE hands to its solvers, for active cells i:
//   ap(i)*phi(i) = sum_k acoef(k,i)*phi(cell2cell(k,i)) + su(i),
//   ap(i)        = sum_k acoef(k,i) - sp(i)   (SOLVE's diagonal at relaxation 1)
// and su is chosen so that a given field phi* is its exact solution: the
// dummy cells carry phi* (taken at the centre of their boundary face) as fixed
// boundary values.
//
//   poisson_system           acoef(k,i) = ds/dn of the face (the 5-point
//                            Laplacian on Cartesian grids), equal from both
//                            sides, so the matrix is symmetric; sp = 0.
//   convection_diffusion_system
//                            first-order upwind, diffusivity D [m^2/s], face
//                            fluxes F(k,i) = psi(end) - psi(start) of a stream
//                            function psi [m^2/s] (positive out of cell i):
//                            acoef(k,i) = D ds/dn + max(-F(k,i), 0); the net
//                            outflow, zero up to round-off, goes into
//                            sp(i) = -sum_k F(k,i).  Not symmetric.
#pragma once

#include <functional>

#include "core/model.h"

namespace zeb::testsys {

using Field = std::function<double(double x, double y)>;  // of the local cell coordinates [m]

struct LinearSystem {
  Array<float, 2> acoef;  // (nmaxfaces, ncellsD); 0 on the faces of dummy cells
  Array<float> sp, su;    // (ncellsD)
  Array<float> ap;        // (ncellsD), active cells only
  Array<float> exact;     // phi* (ncellsD), dummy cells included
};

LinearSystem poisson_system(const Model& m, const Field& phistar);
LinearSystem convection_diffusion_system(const Model& m, const Field& phistar, const Field& psi, double diffusivity);

// phi* in the dummy cells and `value` in the active ones: a starting guess.
Array<float> start_field(const Model& m, const LinearSystem& s, float value = 0.0f);
// Euclidean norm of su + sum_k acoef phi(nb) - ap phi over the active cells,
// evaluated in double precision.
double residual_norm(const Model& m, const LinearSystem& s, const Array<float>& phi);
// max |phi - phi*| over the active cells divided by max |phi*|.
double max_relative_error(const Model& m, const LinearSystem& s, const Array<float>& phi);

}  // namespace zeb::testsys
