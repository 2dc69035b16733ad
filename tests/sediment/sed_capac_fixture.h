// Capacity and hiding tests: the sediment state set up from cards through
// SED_INIT on a small Cartesian block, the model water (rho_w 1025,
// rho_s 2650, nu 1.1812e-6, g 9.81), and the flow, friction and wave fields
// of the cells filled by the test.
#pragma once

#include <string>
#include <vector>

#include "friction/fric_lib.h"
#include "sediment/sed_bed_fixture.h"
#include "sediment/sed_capac.h"

namespace zeb::test {

struct CapacSetup : SedSetup {
  CapacSetup(const std::string& name, const std::vector<std::string>& cards, int ni = 3, int nj = 1)
      : SedSetup(name) {
    init(cards, ni, nj);
    const int n = m.geo.ncellsD;
    auto& flow = m.flow;
    auto& wave = m.wave;
    for (auto* a : {&flow.h, &flow.uv, &flow.u, &flow.v, &flow.us, &flow.vs, &m.fric.taub, &m.fric.cfrict,
                    &m.fric.coefman})
      a->allocate(n), *a = 0.0f;
    flow.iwet.allocate(n);
    flow.iwet = 1;
    flow.hmin = 0.01f;
    for (auto* a : {&wave.Worb, &wave.Worbrep, &wave.Wper, &wave.Wang, &wave.Wlen, &wave.Whgt, &wave.Whgt2,
                    &wave.wavediss})
      a->allocate(n), *a = 0.0f;
  }

  // Current along x of speed U over depth h in every cell; the bed shear of
  // a Manning coefficient n unless taub is given.
  void current(float h, float U, float taub = -1.0f, float n = 0.02f) {
    for (int i = 1; i <= m.geo.ncellsD; ++i) {
      m.flow.h(i) = h;
      m.flow.uv(i) = m.flow.u(i) = U;
      m.flow.v(i) = 0.0f;
      m.fric.coefman(i) = n;
      m.fric.cfrict(i) = FRIC_CONV_MAN2DRAG(m.flow.grav, n, h, 1.0e6f);
      m.fric.taub(i) = taub >= 0.0f ? taub : m.flow.rhow * m.fric.cfrict(i) * U * U;
    }
  }
  // Waves along the current: orbital velocity uw (both forms), period T, no breaking.
  void waves(float uw, float T) {
    m.run.runmode = 3;
    for (int i = 1; i <= m.geo.ncellsD; ++i) {
      m.wave.Worb(i) = m.wave.Worbrep(i) = uw;
      m.wave.Wper(i) = T;
      m.wave.Wang(i) = 0.0f;
    }
  }
  // The hiding, then the capacity, as the sediment step calls them.
  void run() {
    sed_hiding(m);
    sed_capacity(m);
  }
  float C(int i = 1, int k = 1) const { return m.sed.CtstarP(i, k); }
  float rsk(int i = 1, int k = 1) const { return m.sed.rsk(i, k); }
};

// Cards of one class of 0.2 mm (or d mm) with the capacity formula word and hiding off.
inline std::vector<std::string> one_class(const std::string& formula, const std::string& d = "0.2") {
  return {"CALC_SEDIMENT_TRANSPORT ON", "CONSTANT_GRAIN_SIZE " + d + " mm", "TRANSPORT_FORMULA " + formula,
          "HIDING_EXPOSURE_FORMULA NONE"};
}

}  // namespace zeb::test
