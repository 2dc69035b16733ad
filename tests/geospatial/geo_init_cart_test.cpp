// Face geometry of Cartesian grids: values on uniform and stretched grids, the
// joint-cell threshold, projected centres and the projection texts.
#include <gtest/gtest.h>

#include <memory>

#include "core/model.h"
#include "geospatial/geo_setup.h"
#include "stop_capture.h"
#include "support/grids.h"

namespace zeb {
namespace {

using testing_support::stop_output;

TEST(GeoInitCart, UniformGridHasNoJointCellsAndInLineFaces) {
  auto m = std::make_unique<Model>();
  testgrids::build_cartesian(*m, {10, 10, 10}, {4, 4});
  const auto& g = m->geo;
  EXPECT_EQ(g.ncelljoint, 0);
  ASSERT_EQ(g.ncellsimple, 6);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(g.idcellsimple(i), i);
    for (int k = 1; k <= 4; ++k) {
      EXPECT_FLOAT_EQ(g.rpx(k, i), 0.0f);
      EXPECT_FLOAT_EQ(g.rpy(k, i), 0.0f);
    }
    EXPECT_FLOAT_EQ(g.dn(2, i), 10.0f);  // x faces: dx apart
    EXPECT_FLOAT_EQ(g.dn(1, i), 4.0f);   // y faces: dy apart
    EXPECT_FLOAT_EQ(g.dsxy(2, i), 0.4f); // dy/dx
    EXPECT_FLOAT_EQ(g.rnx(4, i), -5.0f);
    EXPECT_FLOAT_EQ(g.dsy(3, i), -10.0f);
  }
  EXPECT_FLOAT_EQ(g.areaavg, 40.0f);
  EXPECT_FLOAT_EQ(g.areamin, 40.0f);
  EXPECT_FLOAT_EQ(g.areamax, 40.0f);
  // A face to a dummy: kkface is the opposite side, the active cell owns it.
  EXPECT_EQ(g.kkface(3, 1), 1);
  EXPECT_EQ(g.kkface(4, 1), 2);
  EXPECT_EQ(g.nxyface(1), 4);  // cell 1 owns all four of its faces
  EXPECT_EQ(g.nxyface(5), 2);  // cell 5 (2,2): only its north and east faces
  EXPECT_EQ(g.kxyface(1, 5), 1);
  EXPECT_EQ(g.kxyface(2, 5), 2);
  EXPECT_EQ(g.kxface(1, 5), 2);
  EXPECT_EQ(g.kyface(1, 5), 1);
  EXPECT_FLOAT_EQ(g.areap(g.ncellsD), 40.0f);  // dummies have areas too
}

TEST(GeoInitCart, StretchedGridHasNoJointCells) {
  auto m = std::make_unique<Model>();
  testgrids::rectilinear(*m);
  EXPECT_EQ(m->geo.ncelljoint, 0);
  // Column 1 (10 m) beside column 2 (20 m): the east face is dx apart by the centres.
  EXPECT_FLOAT_EQ(m->geo.dn(2, 1), 15.0f);
  EXPECT_FLOAT_EQ(m->geo.rx(2, 1), 5.0f);
}

// Two telescoping cells side by side, heights h1 and h2 [m]: the joint cells.
int joint_cells(float h1, float h2) {
  auto m = std::make_unique<Model>();
  GEO_DEFAULT(*m);
  std::vector<TelRecord> r(2);
  r[0] = {1, 5, 5, 10, h1, {0, 0, 2, 0, 0, 0, 0, 0}, 1};
  r[1] = {2, 15, 5, 10, h2, {0, 0, 0, 0, 0, 0, 1, 0}, 1};
  m->geo.igridtype = 1;
  geo_tel_build(*m, r, "ratio.tel");
  GEO_INIT_CART(*m);
  return m->geo.ncelljoint;
}

TEST(GeoInitCart, JointThresholdIsStrictlyBeyondTwentyPercent) {
  EXPECT_EQ(joint_cells(12.0f, 10.0f), 0);  // 1.2 one way, 0.83 the other
  EXPECT_EQ(joint_cells(10.0f, 12.0f), 0);
  EXPECT_EQ(joint_cells(12.5f, 10.0f), 2);  // 1.25 flags both cells
  EXPECT_EQ(joint_cells(10.0f, 12.5f), 2);  // 0.8 one way is 1.25 the other
}

TEST(GeoInitCart, ProjectedCentresRotateAboutTheOrigin) {
  auto m = std::make_unique<Model>();
  testgrids::build_cartesian(*m, {10, 10}, {10, 10}, {}, {}, false);
  auto& g = m->geo;
  g.azimuth = 90.0f;  // GRID_ANGLE 270
  g.xorigin = 1000.0f;
  g.yorigin = 2000.0f;
  GEO_INIT_CART(*m);
  for (int c = 1; c <= g.ncellsD; ++c) {
    EXPECT_NEAR(g.xglob(c), 1000.0f - g.y(c), 1e-3f);
    EXPECT_NEAR(g.yglob(c), 2000.0f + g.x(c), 1e-3f);
  }
}

TEST(GeoInitCart, ProjectionTextsOfTheDefaultRecord) {
  auto m = std::make_unique<Model>();
  testgrids::cartesian_block(*m);
  EXPECT_EQ(m->geo.projhtext, "\"LOCAL, LOCAL, ZONE    0, METERS\"");
  EXPECT_EQ(m->geo.projvtext, "\"LOCAL, METERS\"");
  EXPECT_TRUE(m->geo.dzbx.allocated());
  EXPECT_EQ(m->geo.dzbx.size(), static_cast<std::size_t>(m->geo.ncellsD));
}

TEST(GeoInitCart, HorizontalUnitsOtherThanMetresAreRefused) {
  auto m = std::make_unique<Model>();
  testgrids::cartesian_block(*m, false);
  m->geo.proj_grid.hunits = 1;  // feet
  const std::string out = stop_output([&] { GEO_INIT_CART(*m); });
  EXPECT_NE(out.find(" ERROR: Input horizontal units must be meters"), std::string::npos) << out;
  EXPECT_FALSE(m->geo.areap.allocated());
}

TEST(GeoInitCart, OneSidedNeighbourTableIsRefused) {
  auto m = std::make_unique<Model>();
  GEO_DEFAULT(*m);
  std::vector<TelRecord> r(3);
  r[0] = {1, 5, 5, 10, 10, {0, 0, 2, 0, 0, 0, 0, 0}, 1};
  r[1] = {2, 15, 5, 10, 10, {0, 0, 3, 0, 0, 0, 1, 0}, 1};
  r[2] = {3, 25, 5, 10, 10, {0, 0, 0, 0, 0, 0, 2, 0}, 1};
  m->geo.igridtype = 1;
  geo_tel_build(*m, r, "oneway.tel");
  // The reader refuses such a table; here it is damaged after reading: cell 2
  // no longer lists cell 1 back.
  auto& g = m->geo;
  for (int k = 1; k <= g.ncface(2); ++k)
    if (g.cell2cell(k, 2) == 1) g.cell2cell(k, 2) = 3;
  const std::string out = stop_output([&] { GEO_INIT_CART(*m); });
  EXPECT_NE(out.find(" ERROR: Problem in calculating backwards cell to cell connectivity"), std::string::npos) << out;
}

TEST(GeoInitCart, ZeroFaceLengthNamesADummyNeighbourAsADummy) {
  auto m = std::make_unique<Model>();
  testgrids::build_cartesian(*m, {10, 10}, {10, 10}, {}, {}, false);
  auto& g = m->geo;
  const int d = g.cell2cell(3, 1);  // south dummy of cell 1
  g.dx(d) = 0.0f;
  const std::string out = stop_output([&] { GEO_INIT_CART(*m); });
  EXPECT_NE(out.find(" ERROR: Problem in calculating cell face length at:"), std::string::npos) << out;
  EXPECT_NE(out.find("  Neighbor: " + std::string(12 - std::to_string(d).size(), ' ') + std::to_string(d) +
                     " (dummy cell)"),
            std::string::npos)
      << out;
}

}  // namespace
}  // namespace zeb
