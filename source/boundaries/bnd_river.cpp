// Discharge of the flux (river) strings and the volume fluxes of the boundary
// faces.
//
// A flux string carries one total discharge Q [m^3/s].  It is spread over the
// string's cells in proportion to a conveyance of each face,
//   w_j = iwet_j iwet_g hk_j^c / n_j        (c the conveyance coefficient,
//                                            n the Manning coefficient)
// as a ghost velocity along the inflow direction theta, u_g = F w cos(theta),
// v_g = F w sin(theta), with F chosen so that the face fluxes
//   q_j = ds_j hk_j (u_g nx + v_g ny)       (positive out of the domain)
// add up to -Q: a direction into the domain gives inflow.  The ghost-side
// flux of every boundary face is the negative of the active side's.
#include <cmath>
#include <string>

#include "boundaries/bnd_flow.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "main/subsystems.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

// The face-flux rule of one boundary face; wetg is the ghost's factor (1
// outside the discharge distribution).
float face_flux(Model& m, int j, int f, float wetg) {
  const auto& geo = m.geo;
  auto& flow = m.flow;
  const int g = geo.cell2cell(f, j);
  const float q = static_cast<float>(flow.iwet(j)) * wetg * geo.ds(f, j) * flow.hk(f, j) *
                  (geo.fnx(f, j) * flow.u(g) + geo.fny(f, j) * flow.v(g));
  flow.flux(f, j) = q;
  flow.flux(geo.kkface(f, j), g) = -q;
  return q;
}

}  // namespace

void BNDRIVER_VEL(Model& m) {
  const auto& geo = m.geo;
  auto& flow = m.flow;
  const auto& coefman = m.fric.coefman;
  for (const auto& b : m.bnd.bnd_q) {
    const float theta = b.angle * 0.017453292f;
    const float c = std::cos(theta), s = std::sin(theta);
    float sum = 0.0f;
    for (int k = 1; k <= b.ncells; ++k) {
      const int j = b.cells(k), f = b.faces(k);
      const int g = geo.cell2cell(f, j);
      const float hk = flow.hk(f, j);
      const float n = coefman.allocated() ? coefman(j) : 0.0f;
      const float w = static_cast<float>(flow.iwet(j) * flow.iwet(g)) * std::pow(hk, b.conveyance) /
                      std::max(n, 1.0e-5f);
      flow.u(g) = c * w;
      flow.v(g) = s * w;
      sum += geo.ds(f, j) * hk * (flow.u(g) * geo.fnx(f, j) + flow.v(g) * geo.fny(f, j));
    }
    const float scale = b.fluxnow / std::max(std::fabs(sum), 1.0e-6f);
    float total = 0.0f;
    for (int k = 1; k <= b.ncells; ++k) {
      const int j = b.cells(k), f = b.faces(k);
      const int g = geo.cell2cell(f, j);
      flow.u(g) *= scale;
      flow.v(g) *= scale;
      total -= face_flux(m, j, f, static_cast<float>(flow.iwet(g)));
    }
    if (b.fluxnow != 0.0f && std::fabs((total - b.fluxnow) / b.fluxnow) > 0.001f) {
      DIAG_PRINT_WARNING(m, "Problem distributing flow at flux boundary ",
                         "  Flux Boundary:   " + list_directed(b.idnum),
                         "  Specified Flux:  " + list_directed(b.fluxnow) + " m^3/s",
                         "  Calculated Flux: " + list_directed(total) + " m^3/s");
    }
  }
}

void FLUXBND(Model& m, int n, const Array<int>& cells, const Array<int>& faces) {
  for (int k = 1; k <= n; ++k) face_flux(m, cells(k), faces(k), 1.0f);
}

void BNDFLUX(Model& m) {
  for (const auto& b : m.bnd.bnd_q) FLUXBND(m, b.ncells, b.cells, b.faces);
  for (const auto& b : m.bnd.bnd_cs) FLUXBND(m, b.ncells, b.cells, b.faces);
  STRUCT_FLUX(m);
}

}  // namespace zeb
