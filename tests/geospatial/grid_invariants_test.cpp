// Properties every grid must have, checked on the Cartesian, telescoping and
// mesh test grids: connectivity is mutual, every face is owned once, every
// boundary face leads to its own dummy cell numbered after the active cells,
// the closed-surface identity sum(ds n) = 0 holds, face lengths add up to the
// perimeter and cell areas to the active area.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/model.h"
#include "support/grids.h"

namespace zeb {
namespace {

// Runs the same four property tests over seven grids. A GridCase pairs a builder with the active
// area it should give; the fixture calls the builder in SetUp, and the tests then only read the
// finished geometry. They walk active cells by face and follow cell2cell to the neighbour and
// kkface to the face looking back, so the mutual-link test covers the tables that the ownership
// test relies on.
struct GridCase {
  // Becomes the suffix of the test name, so it must be unique and hold only letters, digits or
  // underscores.
  std::string name;
  std::function<void(Model&)> build;
  float active_area;
};
// GoogleTest finds this overload by name and prints the case name in its messages instead of the
// raw bytes of the struct.
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

// Perimeter of a mesh element from its node coordinates.
double node_perimeter(const GEO_DEF& g, int i) {
  double p = 0.0;
  const int n = g.ncface(i);
  for (int k = 1; k <= n; ++k) {
    // The modulus closes the ring: in a cell of four nodes, face 4 runs from node 4 to 4 % 4 + 1 =
    // 1.
    const int a = g.cell2node(k, i), b = g.cell2node(k % n + 1, i);
    // Widening before the subtraction keeps the difference of two large, close coordinates from
    // being rounded again in single precision.
    p += std::hypot(static_cast<double>(g.xnode(b)) - g.xnode(a), static_cast<double>(g.ynode(b)) - g.ynode(a));
  }
  return p;
}

class GridInvariants : public ::testing::TestWithParam<GridCase> {
 protected:
  void SetUp() override {
    m = std::make_unique<Model>();
    GetParam().build(*m);
  }
  std::unique_ptr<Model> m;
};

TEST_P(GridInvariants, NeighboursAndBackwardFacesAreMutual) {
  const auto& g = m->geo;
  for (int i = 1; i <= g.ncells; ++i)
    for (int k = 1; k <= g.ncface(i); ++k) {
      const int nb = g.cell2cell(k, i), kk = g.kkface(k, i);
      // The range is asserted first because nb is the index of the next lookup.
      ASSERT_GE(nb, 1);
      ASSERT_LE(nb, g.ncellsD);
      ASSERT_EQ(g.cell2cell(kk, nb), i) << "cell " << i << " face " << k;
      // The way back to i is checked for dummies too, but the equality of face numbers only
      // between two active cells.
      if (nb <= g.ncells) {
        EXPECT_EQ(g.kkface(kk, nb), k);
      }
    }
}

TEST_P(GridInvariants, EveryFaceIsOwnedOnceAndDummiesOwnNothing) {
  const auto& g = m->geo;
  // owners(k, i): how many owned lists name face k of cell i, seen from either side.
  Array<int, 2> owners(g.nmaxfaces, g.ncellsD);
  int owned_total = 0;
  for (int i = 1; i <= g.ncellsD; ++i) {
    // Dummies are visited only to show that their owned list is empty; the face between an active
    // cell and a dummy belongs to the active cell.
    if (i > g.ncells) {
      EXPECT_EQ(g.nxyface(i), 0);
      continue;
    }
    // Type 2 is a mesh, where the split of owned faces into x and y faces is not checked.
    if (g.igridtype != 2) {
      EXPECT_EQ(g.nxface(i) + g.nyface(i), g.nxyface(i));
    }
    for (int n = 1; n <= g.nxyface(i); ++n) {
      const int k = g.kxyface(n, i);
      // One owned entry marks both sides of its face. If cell 3 owns face 2 towards cell 5, whose
      // face 4 looks back, owners(2, 3) and owners(4, 5) both rise by one, so a face owned from
      // both sides would reach 2 and an unowned one stay at 0.
      ++owners(k, i);
      ++owners(g.kkface(k, i), g.cell2cell(k, i));
      ++owned_total;
    }
  }
  int faces_seen = 0;  // each face counted once: from its lower-numbered or active side
  for (int i = 1; i <= g.ncells; ++i)
    for (int k = 1; k <= g.ncface(i); ++k) {
      EXPECT_EQ(owners(k, i), 1) << "cell " << i << " face " << k;
      const int nb = g.cell2cell(k, i);
      // A face between cells 3 and 5 is counted while visiting 3, because 5 > 3, and skipped while
      // visiting 5.
      if (nb > g.ncells || nb > i) ++faces_seen;
    }
  EXPECT_EQ(owned_total, faces_seen);
}

TEST_P(GridInvariants, EachBoundaryFaceHasItsOwnDummyAfterTheActiveCells) {
  const auto& g = m->geo;
  // Cells are numbered from 1, so the vector has one extra slot and slot 0 stays unused.
  std::vector<int> uses(static_cast<std::size_t>(g.ncellsD) + 1, 0);
  for (int i = 1; i <= g.ncells; ++i)
    for (int k = 1; k <= g.ncface(i); ++k) ++uses[static_cast<std::size_t>(g.cell2cell(k, i))];
  for (int d = g.ncells + 1; d <= g.ncellsD; ++d) {
    EXPECT_EQ(uses[static_cast<std::size_t>(d)], 1) << "dummy " << d;
    // A mesh dummy has a single face, a dummy of the other grids has four, of which just one may
    // have a neighbour.
    EXPECT_EQ(g.ncface(d), g.igridtype == 2 ? 1 : 4);
    int back = 0;
    for (int k = 1; k <= g.ncface(d); ++k) back += g.cell2cell(k, d) != 0;
    EXPECT_EQ(back, 1) << "a dummy has one face, pointing back";
  }
}

TEST_P(GridInvariants, ClosedSurfacePerimeterAndArea) {
  const auto& g = m->geo;
  double area = 0.0;
  for (int i = 1; i <= g.ncells; ++i) {
    double sx = 0, sy = 0, len = 0;
    for (int k = 1; k <= g.ncface(i); ++k) {
      sx += g.dsx(k, i);
      sy += g.dsy(k, i);
      len += g.ds(k, i);
      // The x component of the face vector must be the face length times the x part of its unit
      // normal.
      EXPECT_FLOAT_EQ(g.dsx(k, i), g.ds(k, i) * g.fnx(k, i));
      EXPECT_GT(g.dn(k, i), 0.0f);
    }
    // Rectangular cells use 2 (dx + dy), which also holds where a side is split into several
    // faces, since the lengths of the parts add up to the side.
    const double perimeter = g.igridtype == 2 ? node_perimeter(g, i) : 2.0 * (g.dx(i) + g.dy(i));
    // The tolerance grows with the cell: a perimeter of 40 m allows 0.004 m.
    EXPECT_NEAR(sx, 0.0, 1e-4 * perimeter) << "cell " << i;
    EXPECT_NEAR(sy, 0.0, 1e-4 * perimeter) << "cell " << i;
    EXPECT_NEAR(len, perimeter, 1e-5 * perimeter) << "cell " << i;
    area += g.areap(i);
  }
  EXPECT_NEAR(area, GetParam().active_area, 1e-5 * GetParam().active_area);
  EXPECT_NEAR(g.areaavg, area / g.ncells, 1e-4 * g.areaavg);
}

INSTANTIATE_TEST_SUITE_P(
    Grids, GridInvariants,
    ::testing::Values(GridCase{"CartesianBlock", [](Model& m) { testgrids::cartesian_block(m); },
                               testgrids::kCartesianBlockArea},
                      GridCase{"Rectilinear", [](Model& m) { testgrids::rectilinear(m); }, testgrids::kRectilinearArea},
                      GridCase{"Telescoping", [](Model& m) { testgrids::telescoping(m); },
                               testgrids::kTelescopingArea},
                      GridCase{"MixedMesh", [](Model& m) { testgrids::mixed_mesh(m); }, testgrids::kMixedMeshArea},
                      GridCase{"TriangleMesh",
                               [](Model& m) {
                                 // 8 by 6 squares of 10 m cover 80 m by 60 m, hence 4800 square
                                 // metres.
                                 testgrids::build_mesh(m, testgrids::lattice_mesh_spec(
                                                              8, 6, 10.0f, testgrids::MeshKind::triangles, 0.2f));
                               },
                               4800.0f},
                      GridCase{"QuadrilateralMesh",
                               [](Model& m) {
                                 // 7 by 5 squares of 20 m give 35 x 400 = 14000 square metres.
                                 testgrids::build_mesh(m, testgrids::lattice_mesh_spec(
                                                              7, 5, 20.0f, testgrids::MeshKind::quadrilaterals, 0.2f));
                               },
                               14000.0f},
                      // A few thousand elements, with two boundary node strings.
                      GridCase{"GeneratedMixedMesh",
                               [](Model& m) {
                                 // 50 by 40 squares of 5 m give 2000 x 25 = 50000 square metres.
                                 testgrids::build_mesh(m, testgrids::lattice_mesh_spec(
                                                              50, 40, 5.0f, testgrids::MeshKind::mixed, 0.2f, true));
                               },
                               50000.0f}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zeb
