// A Cartesian basin ready for the single-grain sediment formulations: the
// explicit tables, sediment water (rho_w 1025, rho_s 2650, nu 1.1812e-6,
// g 9.81), a 0.2 mm grain, all cells wet at level 0 and the transport arrays
// of the chosen formulation.
#pragma once

#include <vector>

#include "explicit/exp_fixture.h"
#include "explicit/exp_lib.h"
#include "explicit/exp_sed.h"

namespace zeb::test {

inline void sed_basin(Model& m, const std::vector<float>& widths, const std::vector<float>& heights,
                      const std::vector<float>& depths, int isedform) {
  explicit_grid(m, widths, heights, depths);
  INITIALIZE_FLOW_ARRAYS(m);
  INITIALIZE_ACTIVITYARRAY(m);
  auto& g = m.exp.g;
  auto& flow = m.flow;
  auto& sed = m.sed;
  flow.rhow = 1025.0f;
  flow.grav = 9.81f;
  flow.viscos = 1.1812e-6f;
  sed.rhosed = 2650.0f;
  sed.poros = 0.4f;
  sed.constgrain = true;
  sed.d50const = 0.2f;
  sed.tanrepose = 0.6248694f;  // tan 32 deg
  g.isedform = isedform;
  if (isedform == 1) g.a_watanabe_exp = 1.0f;
  PRESTART_EXP(m);
  const int nd = m.geo.ncellsD;
  sed.d50.allocate(nd);
  sed.d50.fill(2e-4f);
  for (int i = 1; i <= nd; ++i) {
    flow.eta(i) = 0.0f;
    g.etan_exp(i) = 0.0f;
    flow.iwet(i) = 1;
  }
  if (!flow.vis.allocated()) flow.vis.allocate(nd);
  flow.vis.fill(0.0f);
  INITIALIZE_TRANSPORT(m);
}

}  // namespace zeb::test
