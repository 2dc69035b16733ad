// The two driver routines that nothing calls: CLEANUP releases the flow
// arrays; MAKEFLOW1D averages the flow across each column of a Cartesian grid.
#include <gtest/gtest.h>

#include <cmath>

#include "core/model.h"
#include "main/drivers.h"
#include "main/subsystems.h"
#include "support/grids.h"

using namespace zeb;

TEST(Cleanup, ReleasesTheFlowArraysAndAllowsANewAllocation) {
  Model m;
  zeb::testgrids::cartesian_block(m);
  FLOW_ALLOC(m);
  ASSERT_TRUE(m.flow.u.allocated());
  ASSERT_TRUE(m.flow.acoef.allocated());
  CLEANUP(m);
  for (bool allocated : {m.flow.u.allocated(), m.flow.p.allocated(), m.flow.h.allocated(), m.flow.iwet.allocated(),
                         m.flow.acoef.allocated(), m.flow.flux.allocated()})
    EXPECT_FALSE(allocated);
  FLOW_ALLOC(m);
  EXPECT_EQ(m.flow.u.size(), static_cast<std::size_t>(m.geo.ncellsD));
}

namespace {

// A 3 x 4 all-wet Cartesian grid whose u, v and p vary along both axes.
void column_grid(Model& m, const std::vector<int>& celltype = {}) {
  zeb::testgrids::build_cartesian(m, {10, 10, 10}, {5, 5, 5, 5}, {}, celltype);
  FLOW_ALLOC(m);
  for (int c = 1; c <= m.geo.ncells; ++c) {
    m.flow.u(c) = static_cast<float>(m.geo.icell(c) + 10 * m.geo.jcell(c));
    m.flow.v(c) = static_cast<float>(-m.geo.jcell(c));
    m.flow.p(c) = static_cast<float>(9.81 * (m.geo.icell(c) + 0.5 * m.geo.jcell(c)));
  }
}

}  // namespace

TEST(MakeFlow1D, ColumnsTakeTheirMeansAndKeepTheirSums) {
  Model m;
  column_grid(m);
  m.com.flow1d = true;
  std::vector<double> usum(4, 0.0), psum(4, 0.0);
  for (int c = 1; c <= m.geo.ncells; ++c) {
    usum[m.geo.icell(c)] += m.flow.u(c);
    psum[m.geo.icell(c)] += m.flow.p(c);
  }
  MAKEFLOW1D(m);
  for (int c = 1; c <= m.geo.ncells; ++c) {
    const int i = m.geo.icell(c);
    // Means over j = 1..4: u = i + 10*2.5, v = -2.5, p = 9.81 (i + 1.25).
    EXPECT_FLOAT_EQ(m.flow.u(c), static_cast<float>(i + 25));
    EXPECT_FLOAT_EQ(m.flow.v(c), -2.5f);
    EXPECT_NEAR(m.flow.p(c), 9.81 * (i + 1.25), 1e-4);
    EXPECT_FLOAT_EQ(m.flow.uv(c), std::hypot(static_cast<float>(i + 25), 2.5f));
    usum[i] -= m.flow.u(c);
    psum[i] -= m.flow.p(c);
  }
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(usum[i], 0.0, 1e-4);  // the column's total is kept
    EXPECT_NEAR(psum[i], 0.0, 1e-3);
  }
}

TEST(MakeFlow1D, DoesNothingUnlessSwitchedOnAndDividesByTheFullColumn) {
  Model m;
  column_grid(m);
  const float u5 = m.flow.u(5);
  MAKEFLOW1D(m);  // flow1d off
  EXPECT_EQ(m.flow.u(5), u5);

  // A land cell at (2, 3): column 2 still divides by its 4 cells.
  Model land;
  column_grid(land, {1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1});
  land.com.flow1d = true;
  MAKEFLOW1D(land);
  int column2 = 0;
  for (int c = 1; c <= land.geo.ncells; ++c) {
    if (land.geo.icell(c) != 2) continue;
    EXPECT_FLOAT_EQ(land.flow.u(c), (12.0f + 22.0f + 42.0f) / 4.0f);
    ++column2;
  }
  EXPECT_EQ(column2, 3);
}
