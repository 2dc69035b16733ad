// Deferred corrections of a transported scalar: HLPA and the face-function
// schemes, on simple grids (far upwind from the cell behind) and on
// telescoping and mesh grids (far upwind from the gradient, with the offset
// term of joint and polygonal cells).
#include "schemes/defcor_engine.h"
#include "schemes/defcor_lib.h"

namespace zeb {

using defcor::HighOrder;

void DEFCORHLPA(Model& m, const Array<float>& phi, Array<float>& su) {
  std::array<defcor::Field, 1> f;
  f[0].phi = &phi;
  f[0].src = &su;
  defcor::simple_grid(m, HighOrder::hlpa, false, nullptr, f);
}

void DEFCORGAMMA(Model& m, FaceFunctionArg psi, const Array<float>& phi, Array<float>& su) {
  std::array<defcor::Field, 1> f;
  f[0].phi = &phi;
  f[0].src = &su;
  defcor::simple_grid(m, HighOrder::face_function, true, psi, f);
}

void DEFCORHLPAGRAD(Model& m, const Array<float>& phi, const Array<float>& dphix, const Array<float>& dphiy,
                    Array<float>& su) {
  std::array<defcor::Field, 1> f;
  f[0] = {&phi, &dphix, &dphiy, &su, {}};
  defcor::gradient_grid(m, HighOrder::hlpa, nullptr, f, false);
}

void DEFCORGAMMAGRAD(Model& m, FaceFunctionArg psi, const Array<float>& phi, const Array<float>& dphix,
                     const Array<float>& dphiy, Array<float>& su) {
  std::array<defcor::Field, 1> f;
  f[0] = {&phi, &dphix, &dphiy, &su, {}};
  defcor::gradient_grid(m, HighOrder::face_function, psi, f, false);
}

}  // namespace zeb
