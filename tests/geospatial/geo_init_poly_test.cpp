// Polygonal cell geometry: the worked polygons, mirrored dummy cells, face
// ownership, the extended stencil and the geometry file.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/model.h"
#include "geospatial/geo_lib.h"
#include "geospatial/geo_mesh.h"
#include "stop_capture.h"
#include "support/grids.h"
#include "support/run_program.h"

namespace zeb {
namespace {

using testgrids::MeshKind;
using testgrids::MeshSpec;

// Results of POLYVAR for one polygon, one array entry per face. fnx and fny are the outward unit
// normal, ds the face length, and dsx and dsy the normal times that length. rx and ry run from the
// centroid to the face centre and split into a part along the normal (rnx, rny) and a remainder
// (rpx, rpy). The arrays have no initial values, so a test of a triangle must not rely on the
// fourth entry.
struct Poly {
  float area = 0, xc = 0, yc = 0;
  float fnx[4], fny[4], ds[4], dsx[4], dsy[4], rx[4], ry[4], rnx[4], rny[4], rpx[4], rpy[4];
};

// The vertices are taken by value because the shift is added in place. The leading 4 is the size
// of the face arrays, while the vertex count comes from x. Face k runs from vertex k to the next
// one, and the last face closes the polygon.
Poly polyvar(std::vector<float> x, std::vector<float> y, float dx = 0.0f, float dy = 0.0f) {
  Poly p;
  for (auto& v : x) v += dx;
  for (auto& v : y) v += dy;
  POLYVAR(4, static_cast<int>(x.size()), x.data(), y.data(), p.area, p.xc, p.yc, p.fnx, p.fny, p.ds, p.dsx, p.dsy,
          p.rx, p.ry, p.rnx, p.rny, p.rpx, p.rpy);
  return p;
}

constexpr float kTol = 1e-5f;
// Size of each component of a unit normal at 45 degrees to the axes.
const float kHalfRoot2 = std::sqrt(0.5f);

TEST(Polyvar, UnitSquareInEitherOrientation) {
  const Poly p = polyvar({0, 1, 1, 0}, {0, 0, 1, 1});
  EXPECT_NEAR(p.area, 1.0f, kTol);
  EXPECT_NEAR(p.xc, 0.5f, kTol);
  EXPECT_NEAR(p.yc, 0.5f, kTol);
  // Outward normals in face order: bottom, right, top, left.
  const float nx[4] = {0, 1, 0, -1}, ny[4] = {-1, 0, 1, 0};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(p.ds[k], 1.0f, kTol);
    EXPECT_NEAR(p.fnx[k], nx[k], kTol) << k;
    EXPECT_NEAR(p.fny[k], ny[k], kTol) << k;
  }
  // Face 0 has its centre at (0.5, 0) and the centroid is (0.5, 0.5), so the vector is (0, -0.5).
  // It lies along the normal, which leaves nothing for the remainder.
  EXPECT_NEAR(p.rx[0], 0.0f, kTol);
  EXPECT_NEAR(p.ry[0], -0.5f, kTol);
  EXPECT_NEAR(p.rnx[0], 0.0f, kTol);
  EXPECT_NEAR(p.rny[0], -0.5f, kTol);
  EXPECT_NEAR(p.rpx[0], 0.0f, kTol);
  EXPECT_NEAR(p.rpy[0], 0.0f, kTol);
  EXPECT_NEAR(p.dsx[0], 0.0f, kTol);
  EXPECT_NEAR(p.dsy[0], -1.0f, kTol);

  // Clockwise: face k of the clockwise square is face 4-k (0-based 3-k) of
  // the anticlockwise one, k = 0..3, listed from (0,0) to (0,1) first.
  const Poly q = polyvar({0, 0, 1, 1}, {0, 1, 1, 0});
  EXPECT_NEAR(q.area, 1.0f, kTol);
  EXPECT_NEAR(q.xc, 0.5f, kTol);
  // Reversing the vertices renumbers the faces but must not turn the normals inward, so the values
  // are compared without a change of sign.
  for (int k = 0; k < 4; ++k) {
    const int g = 3 - k;
    EXPECT_NEAR(q.fnx[k], p.fnx[g], kTol);
    EXPECT_NEAR(q.fny[k], p.fny[g], kTol);
    EXPECT_NEAR(q.rnx[k], p.rnx[g], kTol);
    EXPECT_NEAR(q.rny[k], p.rny[g], kTol);
    EXPECT_NEAR(q.rpx[k], p.rpx[g], kTol);
    EXPECT_NEAR(q.rpy[k], p.rpy[g], kTol);
  }
}

TEST(Polyvar, RightTriangle) {
  const Poly p = polyvar({0, 2, 0}, {0, 0, 2});
  EXPECT_NEAR(p.area, 2.0f, kTol);
  EXPECT_NEAR(p.xc, 2.0f / 3, kTol);
  EXPECT_NEAR(p.yc, 2.0f / 3, kTol);
  // Face 1 is the hypotenuse with its centre at (1, 1). The vector from the centroid is (1/3,
  // 1/3), parallel to the normal, so its remainder is zero.
  EXPECT_NEAR(p.fnx[1], kHalfRoot2, kTol);
  EXPECT_NEAR(p.fny[1], kHalfRoot2, kTol);
  EXPECT_NEAR(p.rpx[1], 0.0f, kTol);
  EXPECT_NEAR(p.rpy[1], 0.0f, kTol);
  // Face 0 has its centre at (1, 0), so the vector is (1/3, -2/3). The normal (0, -1) takes the y
  // part and leaves (1/3, 0).
  EXPECT_NEAR(p.rpx[0], 1.0f / 3, kTol);
  EXPECT_NEAR(p.rpy[0], 0.0f, kTol);
  EXPECT_NEAR(p.ds[1], 2.0f * std::sqrt(2.0f), kTol);
}

// The concave quadrilateral (0,0), (4,1), (0,2), (1,1): on faces 3 and 4 the
// normal line from the face centre leaves the cell through faces 2 and 1.
// The same holds far from the origin, as in projected coordinates.
TEST(Polyvar, ConcaveQuadrilateralShortensTheNormalPart) {
  for (const auto& shift : {std::pair<float, float>{0, 0}, {500000, 4200000}}) {
    SCOPED_TRACE(shift.first);
    const Poly p = polyvar({0, 4, 0, 1}, {0, 1, 2, 1}, shift.first, shift.second);
    EXPECT_NEAR(p.area, 3.0f, kTol);
    // Floats near 500000 are 1/32 apart and near 4200000 they are 0.5 apart, so the centroid can
    // be no closer than these tolerances. The face vectors below keep the tight tolerance, so they
    // must not be formed from the rounded centroid.
    EXPECT_NEAR(p.xc - shift.first, 5.0f / 3, 0.05f);  // coordinates of 32-bit reals
    EXPECT_NEAR(p.yc - shift.second, 1.0f, 0.5f);
    EXPECT_NEAR(p.fnx[2], -kHalfRoot2, kTol);
    EXPECT_NEAR(p.fny[2], -kHalfRoot2, kTol);
    // The face centre is (0.5, 1.5) and the vector from the centroid is (-7/6, 0.5). Its plain
    // projection on the normal is (-1/3, -1/3), but the line inward from the face centre meets
    // face 2 after a step of 0.3 in x and y, so the normal part is cut to that. The remainder
    // takes the difference: -7/6 + 0.3 = -13/15 and 0.5 + 0.3 = 0.8.
    EXPECT_NEAR(p.rnx[2], -0.3f, kTol);
    EXPECT_NEAR(p.rny[2], -0.3f, kTol);
    EXPECT_NEAR(p.rpx[2], -13.0f / 15, kTol);
    EXPECT_NEAR(p.rpy[2], 0.8f, kTol);
    EXPECT_NEAR(p.rnx[3], -0.3f, kTol);
    EXPECT_NEAR(p.rny[3], 0.3f, kTol);
    EXPECT_NEAR(p.rpx[3], -13.0f / 15, kTol);
    EXPECT_NEAR(p.rpy[3], -0.8f, kTol);
    // The split always adds up to the centroid-to-face vector.
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(p.rnx[k] + p.rpx[k], p.rx[k], kTol);
      EXPECT_NEAR(p.rny[k] + p.rpy[k], p.ry[k], kTol);
    }
  }
}

// Each node is x, y and depth, and elements list nodes counted from 1. The depths 1 to 4 average
// 2.5, which gives the bed level of -2.5 in the next test.
MeshSpec unit_square() { return {{{0, 0, 1}, {1, 0, 2}, {1, 1, 3}, {0, 1, 4}}, {{1, 2, 3, 4}}, {}}; }

TEST(GeoInitPoly, DummyCellMirrorsItsOwnerAcrossTheFace) {
  Model m;
  testgrids::build_mesh(m, unit_square());
  const auto& g = m.geo;
  ASSERT_EQ(g.ncellsD, 5);
  EXPECT_NEAR(g.zb(1), -2.5f, kTol) << "mean of the node elevations";
  // Dummy cells are numbered after the active ones, so the first face of the single cell leads to
  // cell 2. That face lies on y = 0, which mirrors the centre (0.5, 0.5) to (0.5, -0.5).
  const int d = g.cell2cell(1, 1);
  EXPECT_EQ(d, 2);
  EXPECT_NEAR(g.x(d), 0.5f, kTol);
  EXPECT_NEAR(g.y(d), -0.5f, kTol);
  EXPECT_NEAR(g.fnx(1, d), 0.0f, kTol);
  EXPECT_NEAR(g.fny(1, d), 1.0f, kTol);
  EXPECT_NEAR(g.rx(1, d), 0.0f, kTol);
  EXPECT_NEAR(g.ry(1, d), 0.5f, kTol);
  EXPECT_NEAR(g.rnx(1, d), 0.0f, kTol);
  EXPECT_NEAR(g.rny(1, d), 0.5f, kTol);
  // The two centres are 0.5 on either side of the face, so they are 1 apart, and dsxy is the face
  // length over that distance.
  EXPECT_NEAR(g.dn(1, 1), 1.0f, kTol);
  EXPECT_NEAR(g.dc(1, 1), 1.0f, kTol);
  EXPECT_NEAR(g.dsxy(1, 1), 1.0f, kTol);
  EXPECT_NEAR(g.dn(1, d), 1.0f, kTol);
  // Exact comparison: the dummy must carry the very values of its owner, not ones computed again.
  EXPECT_EQ(g.areap(d), g.areap(1));
  EXPECT_EQ(g.zb(d), g.zb(1));
  EXPECT_EQ(g.ds(1, d), g.ds(1, 1));
  EXPECT_EQ(g.ncellpoly, 1);
  EXPECT_EQ(g.nxyface(1), 4);
  EXPECT_EQ(g.nmaxext, 12);
}

TEST(GeoInitPoly, FacesOwnedEqualTheDistinctEdgesOfTheMesh) {
  Model m;
  const MeshSpec spec = testgrids::lattice_mesh_spec(30, 20, 5.0f, MeshKind::mixed, 0.2f, true);
  testgrids::build_mesh(m, spec);
  std::set<std::pair<int, int>> edges;
  for (const auto& e : spec.elements)
    for (std::size_t k = 0; k < e.size(); ++k) {
      const int a = e[k], b = e[(k + 1) % e.size()];
      // Two neighbours list their common edge in opposite directions. Putting the smaller node
      // first makes both entries equal, so the set holds the edge once.
      edges.insert({std::min(a, b), std::max(a, b)});
    }
  int owned = 0;
  // An edge between two cells must be owned by one of them, and a boundary edge by its active
  // cell, so the sum over active cells is the number of edges.
  for (int i = 1; i <= m.geo.ncells; ++i) owned += m.geo.nxyface(i);
  EXPECT_EQ(owned, static_cast<int>(edges.size()));
  // The cells fill the whole 30 by 20 lattice of 25 m2 squares, so the mean depends on the cell
  // count and not on how the squares are divided.
  EXPECT_NEAR(m.geo.areaavg, 30 * 20 * 25.0f / m.geo.ncells, 1e-3f);
  EXPECT_LE(m.geo.areamin, m.geo.areaavg);
  EXPECT_GE(m.geo.areamax, m.geo.areaavg);
}

// Cells of the extended stencil of cell i, with the nodes they share with i.
void expect_node_neighbours_only(const GEO_DEF& g, int i) {
  for (int s = 1; s <= g.ncellext(i); ++s) {
    const int v = g.cellext(s, i);
    for (int k = 1; k <= g.ncface(i); ++k) EXPECT_NE(g.cell2cell(k, i), v) << "a face neighbour in the stencil";
    int shared = 0;
    for (int a = 1; a <= g.ncface(i); ++a)
      for (int b = 1; b <= (v <= g.ncells ? g.ncface(v) : 2); ++b) shared += g.cell2node(a, i) == g.cell2node(b, v);
    EXPECT_EQ(shared, 1) << "cell " << i << " stencil cell " << v;
  }
}

TEST(GeoInitPoly, ExtendedStencilOfInteriorAndBoundaryCells) {
  Model tri, quad;
  testgrids::build_mesh(tri, testgrids::lattice_mesh_spec(6, 6, 1.0f, MeshKind::triangles));
  testgrids::build_mesh(quad, testgrids::lattice_mesh_spec(6, 6, 1.0f, MeshKind::quadrilaterals));
  // Square (3, 3) of the lattice: triangles 2*(6*3+3)+1 and +2; quadrilateral 6*3+3+1.
  for (int i : {43, 44}) {
    // Six triangles meet at each corner, which gives 3 x 5 = 15 entries besides the cell itself.
    // The three face neighbours appear at two corners each, and removing those 6 leaves 9.
    EXPECT_EQ(tri.geo.ncellext(i), 9) << i;
    expect_node_neighbours_only(tri.geo, i);
  }
  const int q = 22;
  // This has to be a fatal check, because the range below reads four entries through a pointer.
  ASSERT_EQ(quad.geo.ncellext(q), 4);
  // Rows are 6 cells long, so the face neighbours are q - 6, q - 1, q + 1 and q + 6, and the
  // diagonal cells are one off from the row above or below.
  const std::set<int> diagonal = {q - 7, q - 5, q + 5, q + 7};
  EXPECT_EQ(std::set<int>(&quad.geo.cellext(1, q), &quad.geo.cellext(1, q) + 4), diagonal);
  // The south-west corner quadrilateral: the other corner-touching cell is the
  // diagonal one; the dummies of the neighbours' boundary faces touch it too.
  const auto& g = quad.geo;
  std::set<int> corner(&g.cellext(1, 1), &g.cellext(1, 1) + g.ncellext(1));
  EXPECT_TRUE(corner.count(8));
  int dummies = 0;
  for (int v : corner) dummies += v > g.ncells;
  EXPECT_EQ(dummies, 2) << "south face of cell 2, west face of cell 7";
  expect_node_neighbours_only(g, 1);
}

// A triangle whose three corners each carry a fan of three more triangles
// touching it only at that corner: every corner has eight cells (the
// triangle, the fan, four dummy cells), giving 15 stencil cells.
MeshSpec three_fans() {
  MeshSpec s;
  s.nodes = {{0, 0, 1}, {10, 0, 1}, {5, 8, 1}};
  s.elements = {{1, 2, 3}};
  const float cx[3] = {0, 10, 5}, cy[3] = {0, 0, 8};
  const float away[3] = {3.93f, 5.50f, 1.57f};  // direction away from the triangle [rad]
  for (int c = 0; c < 3; ++c) {
    // Number of the first of the four nodes about to be added. For the first corner these are
    // nodes 4 to 7, giving elements 1-4-5, 1-5-6 and 1-6-7.
    const int first = static_cast<int>(s.nodes.size()) + 1;
    for (int r = 0; r < 4; ++r) {
      // The offsets are -0.6, -0.2, 0.2 and 0.6 rad, so the fan stays on the far side of the
      // corner and its nodes run anticlockwise.
      const float a = away[c] + 0.4f * static_cast<float>(r - 1.5f);
      s.nodes.push_back({cx[c] + 2 * std::cos(a), cy[c] + 2 * std::sin(a), 1});
    }
    for (int r = 0; r < 3; ++r) s.elements.push_back({c + 1, first + r, first + r + 1});
  }
  return s;
}

TEST(GeoInitPoly, StencilStopsAtTwelveWithAWarning) {
  Model m;
  testing::internal::CaptureStdout();
  testgrids::build_mesh(m, three_fans());
  const std::string out = testing::internal::GetCapturedStdout();
  for (int c = 1; c <= 3; ++c) ASSERT_EQ(m.geo.nncell(c), 8);
  // Each corner offers 8 cells less the triangle and its two dummies there, so 5, and three
  // corners offer 15. The last three find no room.
  EXPECT_EQ(m.geo.ncellext(1), 12);
  const std::string warning = "\n WARNING: Reached limit for extended stencil\n";
  const auto at = out.find(warning);
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(out.find(warning, at + 1), std::string::npos) << "one cell overflows";
}

TEST(GeoInitPoly, DegenerateElementStopsTheRun) {
  Model m;
  // Nodes 1, 3 and 4 lie on the line y = x, so the second element has no area while the first is
  // sound.
  const MeshSpec s = {{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {2, 2, 1}}, {{1, 2, 3}, {1, 3, 4}}, {}};
  const std::string out = testing_support::stop_output([&] { testgrids::build_mesh(m, s); });
  EXPECT_NE(out.find(" ERROR: Degenerate mesh element\n   Element: 2\n"), std::string::npos) << out;
}

TEST(GeoInitPoly, GeometryFileListsCellsAndFaces) {
  Model m;
  const std::string dir = test::fresh_dir("geo");
  m.run.flowpath = dir + "/";
  m.run.casename = "sq";
  // This must be set before the mesh is built, since the geometry file is written during the
  // build.
  m.out.out_geometry = true;
  testgrids::build_mesh(m, unit_square());
  const auto lines = test::read_lines(dir + "/sq_geo.txt");
  // After the first line each cell takes a heading, its values, a face heading and a line per
  // face: 7 lines for the square and 4 for each dummy.
  ASSERT_EQ(lines.size(), 1u + 3 + 4 + 4 * 4);  // 1 element with 4 faces, 4 dummies with 1
  EXPECT_EQ(lines[0], "           5           4");
  EXPECT_EQ(lines[1], "     i,       x,          y,        areap,   ncface");
  EXPECT_EQ(lines[2], "     1  5.0000E-01  5.0000E-01  1.0000E+00   4");
  EXPECT_EQ(lines[3].substr(0, 30), "         k, cell2cell,   fnx, ");
  EXPECT_NE(lines[3].find("dsy,         rx,"), std::string::npos);
  EXPECT_EQ(lines[4].substr(0, 38), "         1       2     0.00000  -1.000");
  EXPECT_EQ(lines[9], "     2  5.0000E-01 -5.0000E-01  1.0000E+00   1");
}

}  // namespace
}  // namespace zeb
