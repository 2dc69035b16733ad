// Deferred corrections of the velocity pair on simple grids, and the choice
// of the momentum and scalar corrections by scheme index and grid.
#include "schemes/defcor_engine.h"
#include "schemes/defcor_lib.h"

namespace zeb {

using defcor::HighOrder;

// Velocity corrections for simple grids are set up here as two fields sharing one face pass, and a
// scheme index is mapped to the correction that fits the grid. DEFCOR_VELOCITY ties this together:
// it tests the grid, gets the kind and runs the matching routine on the flow arrays. The
// corrections are subtracted from su and sv, so those must already hold the explicit source.
void DEFCORHLPAVEC(Model& m, const Array<float>& u, const Array<float>& v, Array<float>& su, Array<float>& sv) {
  std::array<defcor::Field, 2> f;
  f[0].phi = &u;
  f[0].src = &su;
  f[1].phi = &v;
  f[1].src = &sv;
  defcor::simple_grid(m, HighOrder::hlpa, true, nullptr, f);
}

void DEFCORGAMMAVEC(Model& m, FaceFunctionArg psi, const Array<float>& u, const Array<float>& v, Array<float>& su,
                    Array<float>& sv) {
  // The gradient pointers stay null because the simple-grid pass takes its far-upwind value from a
  // cell and never reads them.
  std::array<defcor::Field, 2> f;
  f[0].phi = &u;
  f[0].src = &su;
  f[1].phi = &v;
  f[1].src = &sv;
  defcor::simple_grid(m, HighOrder::face_function, false, psi, f);
}

bool defcor_simple_grid(const Model& m) { return m.geo.ncellsimple == m.geo.ncells; }

DefcorKind defcor_velocity_kind(int advscheme, bool simple_grid) {
  if (advscheme == 0) return DefcorKind::none;  // no advection in the momentum equations
  if (advscheme == 5) return simple_grid ? DefcorKind::hlpa : DefcorKind::hlpa_grad;
  if (advscheme >= 6 && advscheme <= 9) return simple_grid ? DefcorKind::gamma : DefcorKind::gamma_grad;
  // 1..4 and the limiter names 10..18: low-order coefficients, offset term only.
  return simple_grid ? DefcorKind::none : DefcorKind::skew;
}

// Unlike the momentum choice, index 0 has no case of its own: on a grid that is not simple it
// yields skew when skewcor is set. The switch does not affect schemes 5 to 9, whose gradient kinds
// include the offset term.
DefcorKind defcor_scalar_kind(int advscheme, bool simple_grid, bool skewcor) {
  if (advscheme == 5) return simple_grid ? DefcorKind::hlpa : DefcorKind::hlpa_grad;
  if (advscheme >= 6 && advscheme <= 9) return simple_grid ? DefcorKind::gamma : DefcorKind::gamma_grad;
  return simple_grid || !skewcor ? DefcorKind::none : DefcorKind::skew;
}

// Each call subtracts again, so a second call on the same source would apply the correction twice.
// The gamma kinds call psi without a null test.
DefcorKind DEFCOR_VELOCITY(Model& m, FaceFunctionArg psi) {
  auto& f = m.flow;
  const DefcorKind kind = defcor_velocity_kind(m.com.advscheme, defcor_simple_grid(m));
  switch (kind) {
    case DefcorKind::none: break;
    case DefcorKind::hlpa: DEFCORHLPAVEC(m, f.u, f.v, f.su, f.sv); break;
    case DefcorKind::gamma: DEFCORGAMMAVEC(m, psi, f.u, f.v, f.su, f.sv); break;
    case DefcorKind::hlpa_grad: DEFCORHLPAGRADVEC(m, f.u, f.v, f.dux, f.duy, f.dvx, f.dvy, f.su, f.sv); break;
    case DefcorKind::gamma_grad:
      DEFCORGAMMAGRADVEC(m, psi, f.u, f.v, f.dux, f.duy, f.dvx, f.dvy, f.su, f.sv);
      break;
    case DefcorKind::skew: DEFCORPARAGRADVEC(m, f.dux, f.duy, f.dvx, f.dvy, f.su, f.sv); break;
  }
  return kind;
}

}  // namespace zeb
