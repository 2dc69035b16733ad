// Skewness corrections: on telescoping grids and meshes a face centre is
// generally off the line through a cell centre normal to the face, while the
// implicit face flux (a + F) phi(i) - a phi(nb) treats both centre values as
// if it were on it.  The correction adds the change of that outflow when the
// centre values are moved tangentially onto the face's normal line with
// their cell gradients.
#include "derivatives/der_lib.h"
#include "schemes/defcor_engine.h"
#include "schemes/defcor_lib.h"

namespace zeb {

using defcor::HighOrder;

void DEFCORPARAGRAD(Model& m, const Array<float>& dphix, const Array<float>& dphiy, Array<float>& su) {
  std::array<defcor::Field, 1> f;
  f[0] = {nullptr, &dphix, &dphiy, &su, {}};
  defcor::gradient_grid(m, HighOrder::none, nullptr, f, false);
}

void DEFCORPARAGRADVEC(Model& m, const Array<float>& dux, const Array<float>& duy, const Array<float>& dvx,
                       const Array<float>& dvy, Array<float>& su, Array<float>& sv) {
  std::array<defcor::Field, 2> f;
  f[0] = {nullptr, &dux, &duy, &su, {}};
  f[1] = {nullptr, &dvx, &dvy, &sv, {}};
  defcor::gradient_grid(m, HighOrder::none, nullptr, f, true);
}

void DEFCORPARA(Model& m, const Array<float>& phi, Array<float>& su) {
  Array<float> dphix(m.geo.ncellsD), dphiy(m.geo.ncellsD);
  DER_GRAD_EVAL_RECON(m, m.der.gcoef_wet, m.der.ilimiter, phi, dphix, dphiy);
  DEFCORPARAGRAD(m, dphix, dphiy, su);
}

}  // namespace zeb
