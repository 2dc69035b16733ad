// The exchange with the bed on the test grids: one class of 0.2 mm set up by
// the sediment initialisation (model water: rho_w 1025, rho_s 2650,
// nu 1.1812e-6, g 9.81), the face weights, and the flow, friction and wave
// fields the routines read, filled by the test.  Active cells start wet,
// 2 m deep at 1 m/s along x; dummy cells start dry.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/model.h"
#include "flow/flow_fixture.h"
#include "interpolation/interp_fixtures.h"
#include "interpolation/interp_lib.h"
#include "main/subsystems.h"
#include "sediment/sed_lib.h"
#include "support/grids.h"

namespace zeb::test {

// The four test-support grids: Cartesian block, stretched, telescoping,
// mixed mesh.
inline std::vector<interptest::GridCase> exchange_grids() {
  auto all = interptest::all_grids();
  all.resize(4);
  return all;
}

// Uniform columns and rows of the given widths [m], all active, 1 m deep.
inline std::function<void(Model&)> uniform_grid(int ni, int nj, float dx, float dy) {
  return [=](Model& m) {
    testgrids::build_cartesian(m, std::vector<float>(static_cast<std::size_t>(ni), dx),
                               std::vector<float>(static_cast<std::size_t>(nj), dy));
  };
}

using flowtest::face_toward;

struct ExchangeModel {
  std::unique_ptr<Model> owner = std::make_unique<Model>();
  Model& m = *owner;

  explicit ExchangeModel(const std::function<void(Model&)>& grid, bool waves = false) {
    FLOW_DEFAULT(m);
    SED_DEFAULT(m);
    grid(m);
    auto& flow = m.flow;
    flow.grav = 9.81f;
    flow.gravinv = 1.0f / 9.81f;
    flow.sqrtgrav = std::sqrt(9.81f);
    flow.rhow = 1025.0f;
    flow.viscos = 1.1812e-6f;
    m.com.dt = 60.0f;
    m.com.ntsch = 1;
    auto& sed = m.sed;
    sed.sedtrans = true;
    sed.nsed = 1;
    sed.nlay = 1;
    SEDCLASS_RESIZE(m);
    BEDLAY_RESIZE(m);
    sed.sedclass[0].idiam = 1;
    sed.sedclass[0].dchar = 0.2f;
    if (waves) {
      m.run.runmode = 3;
      sed.wavesedtrans = true;
    }
    SED_INIT(m);
    INTERP_COEF_CELL2FACE(m);

    const int n = m.geo.ncellsD;
    for (auto* a : {&flow.h, &flow.uv, &flow.u, &flow.v, &m.fric.ustar, &m.fric.uelwc, &m.wave.wunitx,
                    &m.wave.wunity, &m.wave.Worb})
      a->allocate(n);
    flow.h.fill(2.0f);
    flow.uv.fill(1.0f);
    flow.u.fill(1.0f);
    flow.iwet.allocate(n);
    for (int i = 1; i <= m.geo.ncells; ++i) flow.iwet(i) = 1;
    m.geo.dzbx.allocate(n);
    m.geo.dzby.allocate(n);
  }

  int ncells() const { return m.geo.ncells; }
  // Sum over the active cells of areap * field(i, k).
  double area_sum(const Array<float, 2>& f, int k = 1) const {
    double s = 0.0;
    for (int i = 1; i <= m.geo.ncells; ++i) s += static_cast<double>(m.geo.areap(i)) * f(i, k);
    return s;
  }
  double area_abs_sum(const Array<float, 2>& f, int k = 1) const {
    double s = 0.0;
    for (int i = 1; i <= m.geo.ncells; ++i) s += std::fabs(static_cast<double>(m.geo.areap(i)) * f(i, k));
    return s;
  }
};

}  // namespace zeb::test
