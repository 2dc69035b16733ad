// Numbering of Cartesian grids.
#include <gtest/gtest.h>

#include <memory>

#include "core/model.h"
#include "geospatial/geo_io.h"
#include "geospatial/geo_setup.h"
#include "stop_capture.h"
#include "support/grids.h"

namespace zeb {
namespace {

using testing_support::stop_output;

TEST(GeoCart, ThreeByTwoNumbering) {
  auto m = std::make_unique<Model>();
  testgrids::build_cartesian(*m, {10, 10, 10}, {20, 20}, {}, {}, false);
  const auto& g = m->geo;
  EXPECT_EQ(g.ncells, 6);
  EXPECT_EQ(g.ncellsD, 16);
  // Cell 1: north 4, east 2, south dummy 7, west dummy 8.
  EXPECT_EQ(g.cell2cell(1, 1), 4);
  EXPECT_EQ(g.cell2cell(2, 1), 2);
  EXPECT_EQ(g.cell2cell(3, 1), 7);
  EXPECT_EQ(g.cell2cell(4, 1), 8);
  EXPECT_EQ(g.cell2cell(1, 7), 1);  // the south dummy's north face points back
  EXPECT_FLOAT_EQ(g.x(7), g.x(1));
  EXPECT_FLOAT_EQ(g.y(7), g.y(1) - 20.0f);  // one cell height below
  EXPECT_FLOAT_EQ(g.x(8), g.x(1) - 10.0f);
  EXPECT_EQ(g.cell2cell(2, 8), 1);
  EXPECT_EQ(g.cell2cell(1, 6), 15);
  EXPECT_EQ(g.cell2cell(2, 6), 16);
  EXPECT_EQ(g.cell2cell(3, 15), 6);
  EXPECT_EQ(g.cell2cell(4, 16), 6);
  for (int d = 7; d <= 16; ++d) {
    EXPECT_EQ(g.ncface(d), 4);
    EXPECT_EQ(g.idirface(1, d), 0);
  }
  EXPECT_EQ(g.idirface(3, 5), 3);
  EXPECT_EQ(g.icell(5), 2);
  EXPECT_EQ(g.jcell(5), 2);
  EXPECT_FALSE(g.celltype.allocated());
  EXPECT_FALSE(g.depthfull.allocated());
}

TEST(GeoCart, LandNeighbourGetsADummyWithTheCellsSizeAndBed) {
  auto m = std::make_unique<Model>();
  // 3 x 2, full cell 2 is land; depth 3 in cell 1.
  testgrids::build_cartesian(*m, {10, 20, 10}, {5, 5}, {3, 4, 5, 6, 7, 8}, {1, 0, 1, 1, 1, 1}, false);
  const auto& g = m->geo;
  EXPECT_EQ(g.ncells, 5);
  EXPECT_EQ(g.mapfull2act(2), 0);
  EXPECT_EQ(g.mapfull2act(3), 2);
  EXPECT_EQ(g.mapact2full(2), 3);
  EXPECT_FLOAT_EQ(g.zb(1), -3.0f);
  const int d = g.cell2cell(2, 1);  // east of cell 1 is land
  EXPECT_GT(d, g.ncells);
  EXPECT_FLOAT_EQ(g.x(d), 15.0f);  // one cell width (10 m) east of the centre at 5 m
  EXPECT_FLOAT_EQ(g.dx(d), 10.0f);
  EXPECT_FLOAT_EQ(g.zb(d), -3.0f);
  // Column centres follow the edge coordinates: 5, 20, 35.
  EXPECT_FLOAT_EQ(g.x(2), 35.0f);
  EXPECT_FLOAT_EQ(g.dx(2), 10.0f);
}

TEST(GeoCart, SingleRowGridHasDummiesAboveAndBelow) {
  auto m = std::make_unique<Model>();
  testgrids::build_cartesian(*m, {1, 1, 1}, {1});
  const auto& g = m->geo;
  EXPECT_EQ(g.ncells, 3);
  EXPECT_EQ(g.ncellsD, 3 + 8);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_GT(g.cell2cell(1, i), 3);
    EXPECT_GT(g.cell2cell(3, i), 3);
  }
}

TEST(GeoCart, CellWithoutActiveNeighbourStops) {
  auto m = std::make_unique<Model>();
  // 3 x 3 with only the centre (2,2) and the corner (1,1) active: (1,1) has land east and north.
  const std::string out = stop_output([&] {
    testgrids::build_cartesian(*m, {1, 1, 1}, {1, 1, 1}, {}, {1, 0, 0, 0, 1, 1, 0, 0, 0}, false);
  });
  EXPECT_NE(out.find(" ERROR: Invalid ocean cell at:\n i=     1 j=     1\n"), std::string::npos) << out;
}

TEST(GeoCart, GridWithoutActiveCellsStops) {
  auto m = std::make_unique<Model>();
  const std::string out =
      stop_output([&] { testgrids::build_cartesian(*m, {1, 1}, {1, 1}, {}, {0, 0, 0, 0}, false); });
  EXPECT_NE(out.find("The grid has no active cells"), std::string::npos) << out;
}

// Cell numbers are int and per-face arrays hold nmaxfaces slots a cell: the
// largest grid is bounded by the int range, checked before anything is sized.
TEST(GeoCart, CellsAndFaceSlotsMustFitTheIntNumbering) {
  auto m = std::make_unique<Model>();
  const long int_max = 2147483647L;
  EXPECT_EQ(stop_output([&] { geo_check_cell_count(*m, 1, int_max / 4, 4, "f.cart"); }), "");
  EXPECT_EQ(stop_output([&] { geo_check_cell_count(*m, 1, int_max / 6, 6, "f.tel"); }), "");
  const std::string faces = stop_output([&] { geo_check_cell_count(*m, 1, int_max / 4 + 1, 4, "f.cart"); });
  EXPECT_NE(faces.find(" ERROR: The grid has too many cells to number\n   File: f.cart\n"), std::string::npos) << faces;
  EXPECT_NE(faces.find("face slots: 536870912 x 4"), std::string::npos) << faces;
  EXPECT_NE(stop_output([&] { geo_check_cell_count(*m, 1, int_max, 1, "f.cart"); }), "");
}

}  // namespace
}  // namespace zeb
