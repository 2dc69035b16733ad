// Full-grid and active-cell mapping on a 3 x 2 grid whose full cell 2 is land.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/model.h"
#include "geospatial/geo_map.h"
#include "stop_capture.h"
#include "support/grids.h"

namespace zeb {
namespace {

using testing_support::stop_output;

// Checks how scalars, vectors and cell numbers move between the full grid and the active cells.
// SetUp builds the grid so that active cells 1 to 5 stand for full cells 1, 3, 4, 5 and 6, and
// sizes the active arrays to ncellsD so that they also hold the dummies after them. GoogleTest
// builds a new fixture for each test, so drying a cell or refilling active in one test does not
// reach another.
class GeoMap : public ::testing::Test {
 protected:
  void SetUp() override {
    m = std::make_unique<Model>();
    testgrids::build_cartesian(*m, {1, 1, 1}, {1, 1}, {}, {1, 0, 1, 1, 1, 1}, false);
    active.allocate(m->geo.ncellsD);
    iwet.allocate(m->geo.ncellsD);
    iwet.fill(1);
  }
  std::vector<float> full_of(const Array<float>& a) { return a.storage(); }
  std::unique_ptr<Model> m;
  Array<float> active;
  Array<int> iwet;
};

TEST_F(GeoMap, ScalarToFullGridFillsLand) {
  const float v[5] = {10, 30, 40, 50, 60};
  for (int i = 1; i <= 5; ++i) active(i) = v[i - 1];
  Array<float> full(6);
  // With all cells wet, only land cell 2 gets -999, and active cell 2 lands in full cell 3.
  MAP_SCAL_ACTIVE2FULL(*m, active, full, 1, iwet);
  EXPECT_EQ(full.storage(), (std::vector<float>{10, -999, 30, 40, 50, 60}));
  iwet(3) = 0;  // active cell 3 (full cell 4) dry
  MAP_SCAL_ACTIVE2FULL(*m, active, full, 0, iwet);
  EXPECT_EQ(full.storage(), (std::vector<float>{10, -999, 30, -999, 50, 60}));
}

TEST_F(GeoMap, FullToActiveLeavesDummiesAlone) {
  Array<float> full(6);
  for (int id = 1; id <= 6; ++id) full(id) = static_cast<float>(id);
  active.fill(-1.0f);
  MAP_SCAL_FULL2ACTIVE(*m, full, active);
  // Each full cell holds its own number, so an active cell must hold the number it maps to:
  // active(2) is 3.
  for (int i = 1; i <= 5; ++i) EXPECT_FLOAT_EQ(active(i), static_cast<float>(m->geo.mapact2full(i)));
  for (int d = 6; d <= m->geo.ncellsD; ++d) EXPECT_FLOAT_EQ(active(d), -1.0f);
}

TEST_F(GeoMap, VectorRoundTripAndLandInBothComponents) {
  Array<float> ax(m->geo.ncellsD), ay(m->geo.ncellsD), bx(m->geo.ncellsD), by(m->geo.ncellsD);
  // The y values are the negated x values, so swapped components would show.
  for (int i = 1; i <= 5; ++i) ax(i) = static_cast<float>(i), ay(i) = -static_cast<float>(i);
  Array<float, 2> full(2, 6);
  MAP_VEC_ACTIVE2FULL(*m, ax, ay, full, 1, iwet);
  EXPECT_FLOAT_EQ(full(1, 2), -999.0f);
  EXPECT_FLOAT_EQ(full(2, 2), -999.0f);
  EXPECT_FLOAT_EQ(full(1, 3), 2.0f);
  EXPECT_FLOAT_EQ(full(2, 3), -2.0f);
  MAP_VEC_FULL2ACTIVE(*m, full, bx, by);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_FLOAT_EQ(bx(i), ax(i));
    EXPECT_FLOAT_EQ(by(i), ay(i));
  }
}

TEST_F(GeoMap, CellListsMapAndLandStops) {
  Array<int> ids(3);
  ids(1) = 1, ids(2) = 3, ids(3) = 4;
  MAP_CELL_FULL2ACTIVE(*m, 3, ids);
  EXPECT_EQ(ids.storage(), (std::vector<int>{1, 2, 3}));
  // Cell 2 is land; 0 and 7 lie just outside the range 1 to 6.
  for (int bad : {2, 0, 7}) {
    Array<int> list(2);
    list(1) = 1, list(2) = bad;
    const std::string out = stop_output([&] { MAP_CELL_FULL2ACTIVE(*m, 2, list); });
    // The bad ids have one digit, so eleven blanks before them make a field of twelve columns.
    EXPECT_NE(out.find(" ERROR: Problem mapping cell from full grid to active\n   Cell: " +
                       std::string(11, ' ') + std::to_string(bad) + "\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(list(1), 1);  // converted before the failure
  }
}

}  // namespace
}  // namespace zeb
