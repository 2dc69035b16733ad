// Deferred corrections of the velocity pair on telescoping and mesh grids:
// each component is corrected as a scalar with its own gradient, in one pass
// over the faces that shares the neighbour test, flux, coefficient, upwind
// choice and offset side between u and v.
#include "schemes/defcor_engine.h"
#include "schemes/defcor_lib.h"

namespace zeb {

using defcor::HighOrder;

void DEFCORHLPAGRADVEC(Model& m, const Array<float>& u, const Array<float>& v, const Array<float>& dux,
                       const Array<float>& duy, const Array<float>& dvx, const Array<float>& dvy, Array<float>& su,
                       Array<float>& sv) {
  std::array<defcor::Field, 2> f;
  f[0] = {&u, &dux, &duy, &su, {}};
  f[1] = {&v, &dvx, &dvy, &sv, {}};
  defcor::gradient_grid(m, HighOrder::hlpa, nullptr, f, false);
}

void DEFCORGAMMAGRADVEC(Model& m, FaceFunctionArg psi, const Array<float>& u, const Array<float>& v,
                        const Array<float>& dux, const Array<float>& duy, const Array<float>& dvx,
                        const Array<float>& dvy, Array<float>& su, Array<float>& sv) {
  std::array<defcor::Field, 2> f;
  f[0] = {&u, &dux, &duy, &su, {}};
  f[1] = {&v, &dvx, &dvy, &sv, {}};
  defcor::gradient_grid(m, HighOrder::face_function, psi, f, false);
}

}  // namespace zeb
