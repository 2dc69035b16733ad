// Cell-node interpolation on meshes: the three weight builders, the mends
// for nodes without active cells and point sets without extent, the appliers
// with wet/dry cells, and what a cell-node-cell round trip reproduces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "interp_fixtures.h"

namespace zeb {
namespace {

using interptest::fill_linear;
using interptest::Linear;
using interptest::mesh_grids;
using interptest::model_on;

// One node and the cells around it, by hand: ncells active cells, the rest dummies.
struct NodeFixture {
  int ncells, ncellsD;
  std::vector<int> cells;          // node2cell of node 1
  std::vector<float> area, x, y;   // per cell 1..ncellsD
  float xn = 0.0f, yn = 0.0f;
};

enum class Scheme { invarea, invdist, lstsqrs };

Array<float, 2> weights(const NodeFixture& f, Scheme s, float power = 1.0f) {
  Model m;
  const int nmax = 8;
  Array<int> nncell(1);
  nncell(1) = static_cast<int>(f.cells.size());
  Array<int, 2> node2cell(nmax, 1);
  for (std::size_t j = 0; j < f.cells.size(); ++j) node2cell(static_cast<int>(j) + 1, 1) = f.cells[j];
  Array<float> area(f.ncellsD), x(f.ncellsD), y(f.ncellsD), xn(1), yn(1);
  for (int c = 1; c <= f.ncellsD; ++c) {
    const auto u = static_cast<std::size_t>(c - 1);
    area(c) = f.area.empty() ? 1.0f : f.area[u];
    x(c) = f.x.empty() ? 0.0f : f.x[u];
    y(c) = f.y.empty() ? 0.0f : f.y[u];
  }
  xn(1) = f.xn, yn(1) = f.yn;
  Array<float, 2> coef(nmax, 1);
  coef.fill(-7.0f);
  switch (s) {
    case Scheme::invarea:
      INTERP_COEF_CELL2NODE_INVAREA(m, 1, nncell, nmax, node2cell, f.ncells, f.ncellsD, area, coef);
      break;
    case Scheme::invdist:
      INTERP_COEF_CELL2NODE_INVDIST(m, 1, nncell, nmax, node2cell, xn, yn, f.ncells, f.ncellsD, x, y, power, coef);
      break;
    case Scheme::lstsqrs:
      INTERP_COEF_CELL2NODE_LSTSQRS(m, 1, nncell, nmax, node2cell, xn, yn, f.ncells, f.ncellsD, x, y, coef);
      break;
  }
  return coef;
}

TEST(CellToNodeWeights, InverseAreaGivesAreasOneAndThreeThreeQuartersAndAQuarter) {
  const NodeFixture f{2, 3, {1, 2, 3}, {1, 3, 5}, {}, {}};  // cell 3 is a dummy: weight 0
  const auto c = weights(f, Scheme::invarea);
  EXPECT_FLOAT_EQ(c(1, 1), 0.75f);
  EXPECT_FLOAT_EQ(c(2, 1), 0.25f);
  EXPECT_EQ(c(3, 1), 0.0f);
  for (int j = 4; j <= 8; ++j) EXPECT_EQ(c(j, 1), 0.0f);
}

TEST(CellToNodeWeights, InverseDistanceFollowsThePower) {
  // Centres at distances 1 and 3 from the node.
  struct Case {
    float power, w1, w2;
  };
  for (const Case& cs : {Case{0, 0.5f, 0.5f}, Case{1, 0.75f, 0.25f}, Case{2, 0.9f, 0.1f}}) {
    const NodeFixture f{2, 2, {1, 2}, {}, {1, 0}, {0, 3}};
    const auto c = weights(f, Scheme::invdist, cs.power);
    EXPECT_FLOAT_EQ(c(1, 1), cs.w1);
    EXPECT_FLOAT_EQ(c(2, 1), cs.w2);
  }
  // A centre on the node takes the whole weight instead of dividing by zero.
  const auto c = weights(NodeFixture{2, 2, {1, 2}, {}, {0, 2}, {0, 0}}, Scheme::invdist, 1.0f);
  EXPECT_EQ(c(1, 1), 1.0f);
  EXPECT_EQ(c(2, 1), 0.0f);
}

TEST(CellToNodeWeights, NodeTouchingOnlyDummyCellsGetsZeroWeights) {
  // Cells 3 and 4 are dummies (ncells = 2): without active cells the raw
  // weights sum to 0 and each scheme leaves all weights at 0, never NaN.
  const NodeFixture f{2, 4, {3, 4}, {1, 1, 2, 4}, {0, 0, 1, -1}, {0, 0, 2, 1}};
  for (Scheme s : {Scheme::invarea, Scheme::invdist, Scheme::lstsqrs}) {
    const auto c = weights(f, s);
    for (int j = 1; j <= 8; ++j) EXPECT_EQ(c(j, 1), 0.0f) << "scheme " << static_cast<int>(s) << " j " << j;
  }
}

TEST(CellToNodeWeights, LeastSquaresGivesEqualWeightsToCentresWithoutExtent) {
  struct Case {
    const char* name;
    std::vector<float> x, y;
  };
  const Case cases[] = {
      {"coincident", {2, 2, 2}, {1, 1, 1}},
      {"collinear", {1, 2, 4}, {1, 2, 4}},
      {"one cell", {3}, {-1}},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    const int n = static_cast<int>(cs.x.size());
    std::vector<int> ids;
    for (int c = 1; c <= n; ++c) ids.push_back(c);
    const auto c = weights(NodeFixture{n, n, ids, {}, cs.x, cs.y}, Scheme::lstsqrs);
    for (int j = 1; j <= n; ++j) EXPECT_FLOAT_EQ(c(j, 1), 1.0f / static_cast<float>(n));
  }
}

TEST(CellToNodeWeights, LeastSquaresReproducesALinearFieldAtEveryNodeWithTwoDimensionalNeighbours) {
  for (const auto& g : mesh_grids()) {
    SCOPED_TRACE(g.name);
    auto m = model_on(g);
    const auto& geo = m->geo;
    INTERP_COEF_CELL2NODE_LSTSQRS(*m, geo.nnodes, geo.nncell, geo.nmaxcellnode, geo.node2cell, geo.xnode, geo.ynode,
                                  geo.ncells, geo.ncellsD, geo.x, geo.y, m->interp.cell2nodecoef);
    const Linear f;
    Array<float> phi, gx, gy, node(geo.nnodes);
    fill_linear(*m, f, phi, gx, gy);
    INTERP_SCAL_CELL2NODE(*m, phi, node, 1);
    int tested = 0;
    for (int n = 1; n <= geo.nnodes; ++n) {
      int active = 0;
      for (int j = 1; j <= geo.nncell(n); ++j) active += geo.node2cell(j, n) <= geo.ncells;
      if (active < 3) continue;  // one or two centres do not span the plane
      EXPECT_NEAR(node(n), f.at(geo.xnode(n), geo.ynode(n)), 1e-4) << "node " << n;
      ++tested;
    }
    EXPECT_GT(tested, 3);
  }
}

TEST(CellToNode, AppliersWithWetAndDryCells) {
  // Hand-set weights on the mixed mesh: node 7 is shared by six cells.
  auto m = model_on(mesh_grids()[0]);
  const auto& geo = m->geo;
  const int n7 = 7;
  ASSERT_GE(geo.nncell(n7), 4);
  Array<float> phi(geo.ncellsD), u(geo.ncellsD), v(geo.ncellsD), node(geo.nnodes);
  for (int c = 1; c <= geo.ncellsD; ++c) phi(c) = 10.0f * static_cast<float>(c), u(c) = phi(c), v(c) = -phi(c);
  Array<float, 2> vec(2, geo.nnodes);
  auto& iwet = m->flow.iwet;

  // Option 1: dry cells count with their full weight.
  iwet.fill(0);
  INTERP_SCAL_CELL2NODE(*m, phi, node, 1);
  double want = 0.0;
  for (int j = 1; j <= geo.nncell(n7); ++j) want += m->interp.cell2nodecoef(j, n7) * phi(geo.node2cell(j, n7));
  EXPECT_NEAR(node(n7), want, 1e-4);

  // Other options: all dry gives the no-value flag, one wet cell its value exactly.
  INTERP_SCAL_CELL2NODE(*m, phi, node, 2);
  INTERP_VEC_CELL2NODE(*m, u, v, vec, 2);
  for (int n = 1; n <= geo.nnodes; ++n) {
    EXPECT_EQ(node(n), -999.0f);
    EXPECT_EQ(vec(1, n), -999.0f);
    EXPECT_EQ(vec(2, n), -999.0f);
  }
  const int wet = geo.node2cell(2, n7);
  iwet(wet) = 1;
  INTERP_SCAL_CELL2NODE(*m, phi, node, 0);
  INTERP_VEC_CELL2NODE(*m, u, v, vec, 0);
  EXPECT_EQ(node(n7), phi(wet));
  EXPECT_EQ(vec(1, n7), u(wet));
  EXPECT_EQ(vec(2, n7), v(wet));

  // All wet: option 1 and 2 agree wherever the node touches only active cells.
  iwet.fill(1);
  Array<float> node1(geo.nnodes);
  INTERP_SCAL_CELL2NODE(*m, phi, node, 2);
  INTERP_SCAL_CELL2NODE(*m, phi, node1, 1);
  INTERP_VEC_CELL2NODE(*m, u, v, vec, 1);
  for (int n = 1; n <= geo.nnodes; ++n) {
    EXPECT_NEAR(node(n), node1(n), 1e-4f * std::fabs(node1(n)));
    EXPECT_EQ(vec(1, n), node1(n));
    EXPECT_EQ(vec(2, n), -node1(n));
  }
}

TEST(NodeToCell, EachCellReadsTheMeanOfItsNodes) {
  auto m = model_on(mesh_grids()[0]);  // the mixed mesh: elements as listed in its spec
  const auto spec = testgrids::mixed_mesh_spec();
  const auto& geo = m->geo;
  Array<float> node(geo.nnodes), cell(geo.ncellsD), u(geo.ncellsD), v(geo.ncellsD);
  Array<float, 2> vec(2, geo.nnodes);
  for (int n = 1; n <= geo.nnodes; ++n) node(n) = static_cast<float>(n * n), vec(1, n) = node(n), vec(2, n) = 2.0f * n;
  cell.fill(55.0f);
  INTERP_SCAL_NODE2CELL(*m, node, cell);
  INTERP_VEC_NODE2CELL(*m, vec, u, v);
  for (int i = 1; i <= geo.ncells; ++i) {
    const auto& e = spec.elements[static_cast<std::size_t>(i - 1)];
    double s = 0.0, t = 0.0;
    for (int id : e) s += id * id, t += 2.0 * id;
    EXPECT_FLOAT_EQ(cell(i), static_cast<float>(s / static_cast<double>(e.size())));  // 3 or 4 nodes
    EXPECT_FLOAT_EQ(u(i), cell(i));
    EXPECT_FLOAT_EQ(v(i), static_cast<float>(t / static_cast<double>(e.size())));
  }
  for (int d = geo.ncells + 1; d <= geo.ncellsD; ++d) EXPECT_EQ(cell(d), 55.0f);  // dummies untouched

  // Node to face: the mean of the face's two end nodes.
  Array<float, 2> face(geo.nmaxfaces, geo.ncellsD);
  INTERP_SCAL_NODE2FACE(*m, node, face);
  for (int i = 1; i <= geo.ncells; ++i) {
    const auto& e = spec.elements[static_cast<std::size_t>(i - 1)];
    for (std::size_t k = 0; k < e.size(); ++k) {
      const int a = e[k], b = e[(k + 1) % e.size()];
      EXPECT_FLOAT_EQ(face(static_cast<int>(k) + 1, i), 0.5f * static_cast<float>(a * a + b * b));
    }
  }
}

TEST(CellNodeRoundTrip, WhatTheInverseAreaWeightsReproduce) {
  // Inverse-area weights are not exact for a linear field in general.  What
  // holds: every node touching an active cell has weights summing to 1, a
  // constant comes back exactly, node values lie within the range of their
  // cells and cell values within the range of their nodes.  On the regular
  // lattices the cells around an interior node are point-symmetric about it
  // with equal areas, so a linear field is exact there; off the lattice it
  // is not, but stays within a fraction of |grad phi| h.
  for (const auto& g : mesh_grids()) {
    SCOPED_TRACE(g.name);
    auto m = model_on(g);
    const auto& geo = m->geo;
    const auto& coef = m->interp.cell2nodecoef;
    for (int n = 1; n <= geo.nnodes; ++n) {
      double s = 0.0;
      for (int j = 1; j <= geo.nmaxcellnode; ++j) s += coef(j, n);
      EXPECT_NEAR(s, 1.0, 1e-6) << "node " << n;
    }

    Array<float> phi(geo.ncellsD), node(geo.nnodes), back(geo.ncellsD);
    phi.fill(4.25f);
    INTERP_SCAL_CELL2NODE(*m, phi, node, 1);
    INTERP_SCAL_NODE2CELL(*m, node, back);
    for (int n = 1; n <= geo.nnodes; ++n) EXPECT_FLOAT_EQ(node(n), 4.25f);
    for (int i = 1; i <= geo.ncells; ++i) EXPECT_FLOAT_EQ(back(i), 4.25f);

    const Linear f;
    Array<float> gx, gy;
    fill_linear(*m, f, phi, gx, gy);
    INTERP_SCAL_CELL2NODE(*m, phi, node, 1);
    INTERP_SCAL_NODE2CELL(*m, node, back);
    const double grad = std::hypot(f.b, f.c);
    double worst = 0.0;
    for (int n = 1; n <= geo.nnodes; ++n) {
      float lo = 1e30f, hi = -1e30f;
      double hmax = 0.0;
      for (int j = 1; j <= geo.nncell(n); ++j) {
        const int c = geo.node2cell(j, n);
        if (c > geo.ncells) continue;
        lo = std::min(lo, phi(c)), hi = std::max(hi, phi(c));
        hmax = std::max(hmax, static_cast<double>(std::hypot(geo.x(c) - geo.xnode(n), geo.y(c) - geo.ynode(n))));
      }
      EXPECT_GE(node(n), lo - 1e-5f);
      EXPECT_LE(node(n), hi + 1e-5f);
      const double err = std::fabs(node(n) - f.at(geo.xnode(n), geo.ynode(n)));
      EXPECT_LE(err, grad * hmax + 1e-5);
      worst = std::max(worst, err);
    }
    for (int i = 1; i <= geo.ncells; ++i) {
      float lo = 1e30f, hi = -1e30f;
      for (int k = 1; k <= geo.ncface(i); ++k) lo = std::min(lo, node(geo.cell2node(k, i))), hi = std::max(hi, node(geo.cell2node(k, i)));
      EXPECT_GE(back(i), lo - 1e-5f);
      EXPECT_LE(back(i), hi + 1e-5f);
    }
    EXPECT_GT(worst, 1e-3) << "linear fields are not reproduced at the boundary nodes";
  }
}

TEST(CellNodeRoundTrip, RegularTriangleLatticeIsExactAtInteriorNodes) {
  auto m = model_on({"lattice", [](Model& mm) {
                       testgrids::build_mesh(mm, testgrids::lattice_mesh_spec(4, 4, 10.0f, testgrids::MeshKind::triangles));
                     }});
  const auto& geo = m->geo;
  const Linear f;
  Array<float> phi, gx, gy, node(geo.nnodes);
  fill_linear(*m, f, phi, gx, gy);
  INTERP_SCAL_CELL2NODE(*m, phi, node, 1);
  int interior = 0;
  for (int n = 1; n <= geo.nnodes; ++n) {
    if (geo.nncell(n) != 6) continue;  // six triangles: an interior node
    ++interior;
    EXPECT_NEAR(node(n), f.at(geo.xnode(n), geo.ynode(n)), 1e-4) << "node " << n;
  }
  EXPECT_EQ(interior, 9);
}

TEST(CellToNodeWeights, NoWeightsOnCartesianAndTelescopingGrids) {
  for (int g : {0, 1, 2}) {
    auto m = model_on(interptest::all_grids()[static_cast<std::size_t>(g)]);
    EXPECT_FALSE(m->interp.cell2nodecoef.allocated());
    EXPECT_TRUE(m->interp.fintp.allocated());
  }
}

}  // namespace
}  // namespace zeb
