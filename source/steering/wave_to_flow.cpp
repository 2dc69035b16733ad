// Fields between the flow cells and the wave grid through the coefficients
// of the coupling: wave-grid fields on the flow cells (the solution output
// and the wave-to-flow transfer) and flow fields on the wave grid.
#include "core/model.h"
#include "interpolation/interp_lib.h"
#include "steering/steering.h"

namespace zeb {

namespace {

constexpr float kMissing = -999.0f;

// Every wave node is usable: the appliers read an unallocated mask so.
const Array<int, 2> kAllNodes;

}  // namespace

void INTERP_SCAL_WAVFL(Model& m, const Array<float, 2>& phiw, Array<float>& phi) {
  const auto& wg = m.wavegrid;
  const int n = m.geo.ncellsD;
  INTERP_SCAL_CART2TEL(wg.nwi, wg.nwj, phiw, kAllNodes, wg.intpcell_wavfl, wg.intpcoef_wavfl, n, n, phi,
                       kMissing, 1);
}

void INTERP_VEC_WAVFL(Model& m, const Array<float, 2>& wx, const Array<float, 2>& wy, Array<float>& fx,
                      Array<float>& fy) {
  const auto& wg = m.wavegrid;
  const int n = m.geo.ncellsD;
  INTERP_VEC_CART2TEL(wg.nwi, wg.nwj, wx, wy, kAllNodes, wg.intpcell_wavfl, wg.intpcoef_wavfl, n, n, fx, fy,
                      kMissing, 1);
}

void INTERP_SCAL_FLWAV(Model& m, const Array<float>& phi, Array<float, 2>& phiw, int method) {
  const auto& fw = m.flowwavegrid;
  const auto& wg = m.wavegrid;
  INTERP_SCAL_TEL2CART(m.geo.ncellsD, phi, m.flow.iwet, wg.nwi, wg.nwj, fw.intpcell_flwav, fw.intpcoef_flwav, phiw,
                       kMissing, method);
}

void INTERP_VEC_FLWAV(Model& m, const Array<float>& ux, const Array<float>& uy, Array<float, 2>& wx,
                      Array<float, 2>& wy, int method) {
  const auto& fw = m.flowwavegrid;
  const auto& wg = m.wavegrid;
  INTERP_VEC_TEL2CART(m.geo.ncellsD, ux, uy, m.flow.iwet, wg.nwi, wg.nwj, fw.intpcell_flwav, fw.intpcoef_flwav, wx, wy,
                      kMissing, method);
}

}  // namespace zeb
