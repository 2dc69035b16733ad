// The meteorological terms of the momentum equations, as the flow step
// assembles them from the meteorological state: the Eulerian stress of a
// curve and of stations, the Lagrangian coefficient of stations, and the air
// pressure gradient, which only a pressure field has.
#include <gtest/gtest.h>

#include "flow/flow_step_fixture.h"
#include "meteorological/met_lib.h"
#include "schemes/comp_lib.h"

using namespace zeb;
using namespace zeb::steptest;

namespace {

// su and sp of the momentum rows of a still basin with the state set by `met`.
struct Rows {
  Array<float> su, sp;
};
Rows rows(Model& m) {
  FLOW_SRCSNK_STATIC(m);
  COEFFSOURCESINK_UV(m, UPWINDCOEF);
  return {m.flow.su, m.flow.sp};
}

}  // namespace

TEST(MetMomentum, WindAndPressureTermsOfEachInput) {
  auto mp = basin(Grid::square);
  Model& m = *mp;
  const auto& geo = m.geo;
  const int n = geo.ncellsD;
  m.flow.rhow = 1025.0f;
  const Rows still = rows(m);
  auto& met = m.met;

  // A curve in the Eulerian frame: tau0 A.
  met.wind_curve_on = true;
  met.tauwindx0 = 2.0e-4f;
  Rows r = rows(m);
  for (int i = 1; i <= geo.ncells; ++i) EXPECT_NEAR(r.su(i) - still.su(i), 2.0e-4f * geo.areap(i), 1e-6f) << i;

  // Stations in the Eulerian frame: each cell's own stress.
  met.wind_curve_on = false;
  met.wind_sta_on = true;
  met.tauwindx.allocate(n);
  met.tauwindy.allocate(n);
  for (int i = 1; i <= geo.ncells; ++i) met.tauwindx(i) = 1.0e-5f * i;
  r = rows(m);
  for (int i = 1; i <= geo.ncells; ++i) EXPECT_NEAR(r.su(i) - still.su(i), 1.0e-5f * i * geo.areap(i), 1e-6f) << i;

  // Stations in the Lagrangian frame: windcoef (W + us) on the right, windcoef on the diagonal.
  met.wind_frame = 1;
  met.windx.allocate(n);
  met.windy.allocate(n);
  met.windx.fill(8.0f);
  met.windcoef.allocate(n);
  met.windcoef.fill(0.5f);
  r = rows(m);
  for (int i = 1; i <= geo.ncells; ++i) {
    EXPECT_NEAR(r.su(i) - still.su(i), 4.0f, 1e-5f) << i;
    EXPECT_NEAR(r.sp(i) - still.sp(i), -0.5f, 1e-6f) << i;
  }

  // Station pressures are not read: no gradient enters, whatever the arrays hold.
  met.wind_sta_on = false;
  met.wind_frame = 0;
  met.pres_sta_on = true;
  met.pressatmdx.allocate(n);
  met.pressatmdy.allocate(n);
  met.pressatmdx.fill(0.01f);  // [Pa/m]
  r = rows(m);
  for (int i = 1; i <= geo.ncells; ++i) EXPECT_EQ(r.su(i), still.su(i)) << i;
  // A pressure field's gradient does: - dp/dx h A / rho_w.
  met.pres_field_on = true;
  r = rows(m);
  for (int i = 1; i <= geo.ncells; ++i)
    EXPECT_NEAR(r.su(i) - still.su(i), -0.01f * m.flow.h(i) * geo.areap(i) / m.flow.rhow, 1e-6f) << i;
}
