// A dredge update and the depth change of the implicit loop after it
// (DREDGE_EVAL, then SED_CONCDEPTHCHANGE), on a strip of three cells of
// 1 m^2, 3 m deep, under a level of 1 m: cell 1 is cut 1 m, cell 3 raised
// 1 m by the placement.  The suspended load h C of each cell stays, so a
// concentration of 0.3 kg/m^3 becomes 0.3 * 4/5 = 0.24 over the cut and
// 0.3 * 4/3 = 0.4 over the placement; the face bed levels follow the bed.
#include <gtest/gtest.h>

#include "dredge/dredge_op_fixture.h"
#include "main/subsystems.h"

using zeb::test::Strip;

TEST(DredgeDepthChange, LoadKeptAndFacesFollowTheBed) {
  Strip s({3, 3, 3});
  auto& op = s.add_op({1}, {4}, 1, 1.0f);
  op.trigger_depth = 4.0f;
  s.add_area({3}, 1, 2.0f);
  s.ready();
  auto& m = s.m;
  auto& flow = m.flow;
  auto& sed = m.sed;
  const int n = m.geo.ncellsD;
  flow.grav = 9.81f;
  flow.gravinv = 1.0f / flow.grav;
  flow.hdry = 0.05f;
  flow.p.allocate(n);
  flow.h.allocate(n);
  flow.p.fill(flow.grav * 1.0f);
  flow.h.fill(4.0f);
  sed.nsed = 1;
  sed.Ctk.allocate(n, 1);
  sed.Ctk.fill(0.3f);
  m.com.dt = 60.0f;
  DREDGE_EVAL(m);
  SED_CONCDEPTHCHANGE(m);

  EXPECT_NEAR(op.tot_dredged, 1.0f, 1e-6);
  EXPECT_NEAR(op.tot_placed, 1.0f, 1e-6);
  EXPECT_NEAR(flow.h(1), 5.0f, 1e-5);
  EXPECT_NEAR(flow.h(3), 3.0f, 1e-5);
  EXPECT_NEAR(sed.Ctk(1, 1), 0.24f, 1e-6) << "0.3 kg/m^3 over 4 m is 0.24 over 5 m";
  EXPECT_NEAR(sed.Ctk(3, 1), 0.4f, 1e-6) << "0.3 kg/m^3 over 4 m is 0.4 over 3 m";
  EXPECT_FLOAT_EQ(sed.Ctk(2, 1), 0.3f);
  EXPECT_NEAR(m.geo.zbk(2, 2), -2.5f, 1e-5) << "face between the 3 m and the raised 2 m cell";
  EXPECT_NEAR(m.geo.zbk(4, 2), -3.5f, 1e-5) << "face between the 3 m and the cut 4 m cell";
}
