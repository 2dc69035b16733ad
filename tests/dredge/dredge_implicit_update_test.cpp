// The flow state after a bed change: depths from the level and the new bed,
// concentrations keeping h C, bed slopes and face bed levels, the step's bed
// change cleared.  3 x 3 cells of 10 m, 3 m deep, water level 1 m.
#include <gtest/gtest.h>

#include <vector>

#include "core/model.h"
#include "derivatives/der_lib.h"
#include "dredge/dredge_op.h"
#include "interpolation/interp_lib.h"
#include "support/grids.h"

using namespace zeb;

TEST(DredgeImplicitUpdate, DepthsAndConcentrationsFollowTheBed) {
  Model m;
  testgrids::build_cartesian(m, {10, 10, 10}, {10, 10, 10}, std::vector<float>(9, 3.0f));
  auto& geo = m.geo;
  auto& flow = m.flow;
  auto& sed = m.sed;
  flow.iwet.allocate(geo.ncellsD);
  flow.iwet1.allocate(geo.ncellsD);
  flow.iwet.fill(1);
  flow.iwet1.fill(1);
  DER_DEFAULT(m);
  INTERP_COEF_CELL2FACE(m);
  DER_INIT(m);
  flow.grav = 9.81f;
  flow.hmin = 0.05f;
  flow.p.allocate(geo.ncellsD);
  flow.h.allocate(geo.ncellsD);
  flow.p.fill(flow.grav * 1.0f);
  flow.h.fill(4.0f);
  sed.nsed = 1;
  sed.Ctk.allocate(geo.ncellsD, 1);
  sed.Ctk.fill(0.3f);
  sed.dzb.allocate(geo.ncellsD);
  sed.dzb.fill(0.1f);

  const int centre = 5, dry = 1, shallow = 9;
  geo.zb(centre) = -2.0f;             // placement raised the bed by 1 m
  flow.p(dry) = flow.grav * -4.0f;    // level below the bed
  flow.h(shallow) = 0.08f;            // old depth not above 2 hmin
  DREDGE_IMPLICIT_UPDATE(m);

  EXPECT_NEAR(flow.h(centre), 3.0f, 1e-5);
  EXPECT_NEAR(sed.Ctk(centre, 1), 0.4f, 1e-6) << "0.3 kg/m^3 over 4 m is 0.4 over 3 m";
  EXPECT_FLOAT_EQ(flow.h(dry), 0.05f);
  EXPECT_FLOAT_EQ(sed.Ctk(dry, 1), 0.3f);
  EXPECT_NEAR(flow.h(shallow), 4.0f, 1e-5);
  EXPECT_FLOAT_EQ(sed.Ctk(shallow, 1), 0.3f) << "old depth at most 2 hmin: concentration kept";
  EXPECT_NEAR(sed.Ctk(2, 1), 0.3f, 1e-6);
  for (int i = 1; i <= geo.ncells; ++i) EXPECT_FLOAT_EQ(sed.dzb(i), 0.0f);
  // Face bed levels of the raised cell halfway to its neighbours; the bed
  // rises toward it from the west.
  for (int k = 1; k <= geo.ncface(centre); ++k) EXPECT_NEAR(geo.zbk(k, centre), -2.5f, 1e-5) << "face " << k;
  EXPECT_GT(geo.dzbx(4), 0.0f);
  EXPECT_LT(geo.dzbx(6), 0.0f);
}
