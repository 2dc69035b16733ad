// Wall faces of the grid, and the wall and dry-cell rows of the momentum and
// pressure-correction systems.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "boundaries/bnd_flow.h"
#include "core/model.h"
#include "core/run_stopped.h"
#include "friction/fric_lib.h"
#include "main/subsystems.h"
#include "support/grids.h"
#include "support/run_program.h"

using namespace zeb;

namespace {

struct WallCase {
  const char* name;
  std::function<void(Model&)> grid;
  int walls;  // counted by hand from the grid's outline and its land cells
};

// The face of cell c in direction d (1 N, 2 E, 3 S, 4 W).
int face_toward(const Model& m, int c, int d) {
  for (int k = 1; k <= m.geo.ncface(c); ++k)
    if (m.geo.idirface(k, c) == d) return k;
  return 0;
}

BNDSTR_TYPE string_of(const std::vector<std::pair<int, int>>& cells_faces, int type = 1) {
  BNDSTR_TYPE s;
  s.bndtype = type;
  s.ncells = static_cast<int>(cells_faces.size());
  s.cells.allocate(s.ncells);
  s.faces.allocate(s.ncells);
  for (int j = 1; j <= s.ncells; ++j) {
    s.cells(j) = cells_faces[static_cast<std::size_t>(j - 1)].first;
    s.faces(j) = cells_faces[static_cast<std::size_t>(j - 1)].second;
  }
  return s;
}

void square(Model& m, int ni, int nj) {
  testgrids::build_cartesian(m, std::vector<float>(static_cast<std::size_t>(ni), 10.0f),
                             std::vector<float>(static_cast<std::size_t>(nj), 10.0f),
                             std::vector<float>(static_cast<std::size_t>(ni * nj), 2.0f));
}

}  // namespace

class WallFaces : public ::testing::TestWithParam<WallCase> {};

// Without boundary strings every face toward a dummy cell is a wall, listed
// once, in cell order and face order within a cell; and each dummy cell
// stands behind exactly one boundary face.
TEST_P(WallFaces, EveryFaceTowardADummyCellIsAWallWithoutBoundaryStrings) {
  Model m;
  GetParam().grid(m);
  bnd_wall_faces(m);
  const auto& b = m.bnd;
  const auto& geo = m.geo;
  EXPECT_EQ(b.nbnd_wall, GetParam().walls);
  EXPECT_EQ(b.nbnd_wall, geo.ncellsD - geo.ncells);
  std::set<int> behind;
  for (int j = 1; j <= b.nbnd_wall; ++j) {
    const int c = b.bnd_wall_cell(j), k = b.bnd_wall_face(j);
    ASSERT_GE(c, 1);
    ASSERT_LE(c, geo.ncells);
    ASSERT_GT(geo.cell2cell(k, c), geo.ncells);
    behind.insert(geo.cell2cell(k, c));
    if (j > 1) {
      const int pc = b.bnd_wall_cell(j - 1), pk = b.bnd_wall_face(j - 1);
      EXPECT_TRUE(pc < c || (pc == c && pk < k)) << j;
    }
  }
  EXPECT_EQ(static_cast<int>(behind.size()), b.nbnd_wall);
}

INSTANTIATE_TEST_SUITE_P(
    Grids, WallFaces,
    ::testing::Values(
        // 5 x 4 outline 18 faces; the inner land cell adds 4; the corner land
        // cell takes 2 from the outline and adds 2.
        WallCase{"CartesianBlock", [](Model& m) { testgrids::cartesian_block(m); }, 22},
        // 4 x 3 outline 14; the corner land cell (4,1) takes 2 and adds 2.
        WallCase{"Rectilinear", [](Model& m) { testgrids::rectilinear(m); }, 14},
        // 4 x 4 outline of 40 m cells 16, the corner land cell takes 2 and
        // adds 2; the inner 20 m land cell has 4 faces toward it.
        WallCase{"Telescoping", [](Model& m) { testgrids::telescoping(m); }, 20},
        // 30 x 20 m on a 10 m lattice: 3 + 2 + 3 + 2 edges.
        WallCase{"MixedMesh", [](Model& m) { testgrids::mixed_mesh(m); }, 10},
        WallCase{"TriangleMesh",
                 [](Model& m) {
                   testgrids::build_mesh(m, testgrids::lattice_mesh_spec(4, 3, 10.0f, testgrids::MeshKind::triangles));
                 },
                 14}),
    [](const auto& info) { return std::string(info.param.name); });

// A water-level string on the west side of a 5 x 5 grid and a flux string on
// the south face of its corner cell: those faces are open, the other 14 of
// the outline are walls, the corner cell's west face is open and south face
// too, its other faces are interior.
TEST(WallFacesWithStrings, FacesOfTheBoundaryStringsAreNoWalls) {
  Model m;
  square(m, 5, 5);
  std::vector<std::pair<int, int>> west;
  for (int j = 1; j <= 5; ++j) west.emplace_back(5 * (j - 1) + 1, face_toward(m, 5 * (j - 1) + 1, 4));
  m.bnd.bnd_list.push_back(string_of(west, 3));
  m.bnd.bnd_list.push_back(string_of({{1, face_toward(m, 1, 3)}}, 1));
  m.bnd.bnd_list.push_back(string_of({}, 2));  // a string without cells changes nothing
  m.bnd.nbnd_list = 3;
  bnd_wall_faces(m);
  EXPECT_EQ(m.bnd.nbnd_wall, 14);
  for (int j = 1; j <= m.bnd.nbnd_wall; ++j) {
    const int c = m.bnd.bnd_wall_cell(j), k = m.bnd.bnd_wall_face(j);
    EXPECT_NE(m.geo.idirface(k, c), 4);
    EXPECT_FALSE(c == 1 && m.geo.idirface(k, c) == 3);
  }
}

TEST(WallFacesWithStrings, AStringFaceWithNoCellBehindItStopsTheRun) {
  Model m;
  square(m, 3, 3);
  m.run.dgfile = zeb::test::fresh_dir("bnd_walls") + "/ZEB_DIAG.txt";
  m.bnd.bnd_list.push_back(string_of({{2, face_toward(m, 2, 3)}, {0, 1}}, 1));
  m.bnd.nbnd_list = 1;
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(bnd_wall_faces(m), RunStopped);
  const std::string screen = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(screen.find("Problem at boundary cell:"), std::string::npos) << screen;
}

// ---- Momentum rows ------------------------------------------------------------

namespace {

// 5 x 5 cells of 10 m, 2 m deep everywhere, all active cells wet, the dummy
// cells behind the walls dry; u = 0.5, v = 0.25 m/s; a system with known
// sources.
void momentum_fixture(Model& m, int n = 5) {
  square(m, n, n);
  bnd_wall_faces(m);
  FLOW_DEFAULT(m);
  m.com.dt = 60.0f;
  m.flow.ponding = true;
  FLOW_INIT(m);
  auto& f = m.flow;
  for (int i = 1; i <= m.geo.ncellsD; ++i) {
    f.u(i) = 0.5f;
    f.v(i) = 0.25f;
    f.su(i) = 1.5f;
    f.sv(i) = -0.5f;
    f.sp(i) = -0.125f;
    for (int k = 1; k <= m.geo.ncface(i); ++k) f.hk(k, i) = 2.0f;
  }
}

}  // namespace

TEST(BoundUV, DryCellsAreResetAndWetCellsKeepTheirRowsWithoutWallFriction) {
  Model m;
  momentum_fixture(m);
  auto& f = m.flow;
  m.fric.wallfric = false;
  f.iwet(13) = 0;
  BOUND_UV(m);
  for (int i = 1; i <= m.geo.ncells; ++i) {
    if (i == 13) {
      EXPECT_EQ(f.u(i), 0.0f);
      EXPECT_EQ(f.v(i), 0.0f);
      EXPECT_EQ(f.su(i), 0.0f);
      EXPECT_EQ(f.sv(i), 0.0f);
      EXPECT_EQ(f.sp(i), -1.0f);
      EXPECT_EQ(f.spu(i), -1.0f);
      EXPECT_EQ(f.spv(i), -1.0f);
    } else {
      EXPECT_EQ(f.u(i), 0.5f);
      EXPECT_EQ(f.su(i), 1.5f);
      EXPECT_EQ(f.sv(i), -0.5f);
      EXPECT_EQ(f.spu(i), -0.125f);  // free slip along walls and dry cells
      EXPECT_EQ(f.spv(i), -0.125f);
    }
  }
}

// Wall friction with z0 = 1 mm: a wall 5 m from the centre has
// cw = (0.4 / ln(5 / 0.001))^2 = 0.0022056; the stress on a 10 m face of 2 m
// depth adds 10 x 2 x cw x |u| to the diagonal of the tangential component.
TEST(BoundUV, WallFrictionBrakesOnlyTheComponentAlongTheWall) {
  Model m;
  momentum_fixture(m);
  auto& f = m.flow;
  m.fric.wallfric = true;
  m.fric.wallfac = 1.0f;
  m.fric.rough.allocate(m.geo.ncellsD);
  m.fric.rough.fill(0.001f);
  EXPECT_NEAR(WALL_COEF(5.0f, 0.001f), 0.0022056012f, 1e-9f);
  f.iwet(13) = 0;
  BOUND_UV(m);
  const float du = 0.022056012f;  // 10 x 2 x cw x 0.5
  const float dv = 0.011028006f;  // 10 x 2 x cw x 0.25
  // South wall: U only.  West wall: V only.  The corner: both.
  EXPECT_NEAR(f.spu(3), -0.125f - du, 1e-7f);
  EXPECT_EQ(f.spv(3), -0.125f);
  EXPECT_EQ(f.spu(11), -0.125f);
  EXPECT_NEAR(f.spv(11), -0.125f - dv, 1e-7f);
  EXPECT_NEAR(f.spu(1), -0.125f - du, 1e-7f);
  EXPECT_NEAR(f.spv(1), -0.125f - dv, 1e-7f);
  // A face toward a dry cell brakes like a wall; a cell with no dry
  // neighbour gets the same row as without wall friction.
  EXPECT_NEAR(f.spu(8), -0.125f - du, 1e-7f);  // the dry cell 13 to its north
  EXPECT_EQ(f.spv(8), -0.125f);
  EXPECT_EQ(f.spu(7), -0.125f);
  EXPECT_EQ(f.spv(7), -0.125f);
  EXPECT_EQ(f.sp(13), -1.0f);
  EXPECT_EQ(f.spu(13), -1.0f);
  EXPECT_EQ(f.u(13), 0.0f);
}

// A triangle (0,0), (10,0), (10,10) beside a dry triangle across the
// diagonal: the wall lies 5 sqrt(2)/3 m from the centroid, the tangential
// speed of (0.5, 0) along it is sqrt(0.125), and the face is 10 sqrt(2) m
// long: both diagonals lose 10 sqrt(2) x 2 x cw x sqrt(0.125) = 0.026535.
TEST(BoundUV, AnObliqueWallBrakesBothComponentsWithTheTangentialSpeed) {
  Model m;
  testgrids::build_mesh(m, testgrids::lattice_mesh_spec(2, 2, 10.0f, testgrids::MeshKind::triangles));
  bnd_wall_faces(m);
  FLOW_DEFAULT(m);
  m.com.dt = 60.0f;
  m.flow.ponding = true;
  FLOW_INIT(m);
  auto& f = m.flow;
  const auto& geo = m.geo;
  int c = 0;
  for (int i = 1; i <= geo.ncells; ++i)
    if (std::fabs(geo.x(i) - 20.0f / 3.0f) < 1e-3f && std::fabs(geo.y(i) - 10.0f / 3.0f) < 1e-3f) c = i;
  ASSERT_GT(c, 0);
  int kdiag = 0;
  for (int k = 1; k <= geo.ncface(c); ++k)
    if (std::fabs(std::fabs(geo.fnx(k, c)) - std::sqrt(0.5f)) < 1e-4f) kdiag = k;
  ASSERT_GT(kdiag, 0);
  for (int i = 1; i <= geo.ncellsD; ++i) {
    f.u(i) = 0.5f;
    f.v(i) = 0.0f;
    f.sp(i) = 0.0f;
    for (int k = 1; k <= geo.ncface(i); ++k) f.hk(k, i) = 2.0f;
  }
  // The cell's outline faces are walls: their share is taken first, then
  // the diagonal neighbour is dried.
  m.fric.wallfric = true;
  m.fric.wallfac = 1.0f;
  m.fric.rough.allocate(geo.ncellsD);
  m.fric.rough.fill(0.001f);
  BOUND_UV(m);
  const float spu_walls = f.spu(c), spv_walls = f.spv(c);
  f.iwet(geo.cell2cell(kdiag, c)) = 0;
  f.sp(c) = 0.0f;
  BOUND_UV(m);
  EXPECT_NEAR(f.spu(c) - spu_walls, -0.026535f, 2e-6f);
  EXPECT_NEAR(f.spv(c) - spv_walls, -0.026535f, 2e-6f);
}

// ---- Pressure-correction rows ---------------------------------------------------

namespace {

// Columns 10, 20, 15, 5, 8 m and rows 8, 12, 30, 6 m; the cell (3,2) is 15 x 12 m.
void pressure_fixture(Model& m) {
  testgrids::build_cartesian(m, {10.0f, 20.0f, 15.0f, 5.0f, 8.0f}, {8.0f, 12.0f, 30.0f, 6.0f},
                             std::vector<float>(20, 2.0f));
  bnd_wall_faces(m);
  FLOW_DEFAULT(m);
  m.com.dt = 60.0f;
  m.flow.ponding = true;
  FLOW_INIT(m);
  for (int i = 1; i <= m.geo.ncellsD; ++i) m.flow.p(i) = 0.5f * static_cast<float>(i);
}

// The level the row of cell i gives when its neighbours' corrections are 0:
// p(i) + pp(i), pp(i) = su / (sum acoef - sp).
float row_level(const Model& m, int i) {
  float a = 0.0f;
  for (int k = 1; k <= m.geo.ncface(i); ++k) a += m.flow.acoef(k, i);
  return m.flow.p(i) + m.flow.su(i) / (a - m.flow.sp(i));
}

}  // namespace

TEST(BoundPP, ADryCellTakesTheMeanLevelOfItsWetNeighboursWhateverTheFaceLengths) {
  Model m;
  pressure_fixture(m);
  auto& f = m.flow;
  const int c = 5 * 1 + 3;  // (3,2)
  f.iwet.fill(0);
  f.iwet(c - 1) = 1;  // (2,2)
  f.iwet(c + 1) = 1;  // (4,2)
  BOUND_PP(m);
  EXPECT_NEAR(row_level(m, c), 0.5f * (f.p(c - 1) + f.p(c + 1)), 1e-5f);
  EXPECT_EQ(f.acoef(face_toward(m, c, 1), c), 0.0f);
}

TEST(BoundPP, WithoutWetNeighboursTheFaceLengthOverDistanceWeightsTheActiveOnes) {
  Model m;
  pressure_fixture(m);
  auto& f = m.flow;
  const int c = 8;
  f.iwet.fill(0);
  BOUND_PP(m);
  // East 12/10, west 12/17.5, north 15/21, south 12/... the south row is 8 m: 15/10.
  const double we = 1.2, ww = 12.0 / 17.5, wn = 15.0 / 21.0, ws = 1.5;
  const double expected = (we * f.p(9) + ww * f.p(7) + wn * f.p(13) + ws * f.p(3)) / (we + ww + wn + ws);
  EXPECT_NEAR(row_level(m, c), expected, 1e-4);
  // A corner cell: its dummy neighbours have no weight, even flagged wet.
  f.iwet(m.geo.cell2cell(face_toward(m, 1, 3), 1)) = 1;
  BOUND_PP(m);
  EXPECT_EQ(f.acoef(face_toward(m, 1, 3), 1), 0.0f);
  EXPECT_EQ(f.acoef(face_toward(m, 1, 4), 1), 0.0f);
}

TEST(BoundPP, NoCorrectionPassesAWallFromADryCell) {
  Model m;
  pressure_fixture(m);
  auto& f = m.flow;
  f.iwet.fill(1);
  for (int j = 1; j <= m.bnd.nbnd_wall; ++j) {
    const int c = m.bnd.bnd_wall_cell(j);
    f.iwet(m.geo.cell2cell(m.bnd.bnd_wall_face(j), c)) = 0;
  }
  f.iwet(1) = 0;
  f.iwet(4) = 0;
  BOUND_PP(m);
  for (int c : {1, 4})
    for (int k = 1; k <= m.geo.ncface(c); ++k)
      if (m.geo.cell2cell(k, c) > m.geo.ncells) {
        EXPECT_EQ(f.acoef(k, c), 0.0f) << c << " " << k;
      }
}

// A dry cell with no active neighbour (a mesh of one triangle) keeps its
// level: the row 1 x pp = 0, never a zero diagonal.
TEST(BoundPP, ACellWithoutActiveNeighboursGetsAWellPosedRow) {
  Model m;
  testgrids::MeshSpec one;
  one.nodes = {{0.0f, 0.0f, 2.0f}, {10.0f, 0.0f, 2.0f}, {0.0f, 10.0f, 2.0f}};
  one.elements = {{1, 2, 3}};
  testgrids::build_mesh(m, one);
  bnd_wall_faces(m);
  FLOW_DEFAULT(m);
  m.com.dt = 60.0f;
  FLOW_INIT(m);
  auto& f = m.flow;
  f.iwet(1) = 0;
  f.p(1) = 3.0f;
  BOUND_PP(m);
  float a = 0.0f;
  for (int k = 1; k <= m.geo.ncface(1); ++k) a += f.acoef(k, 1);
  EXPECT_GT(a - f.sp(1), 0.0f);
  EXPECT_EQ(f.su(1), 0.0f);
  EXPECT_EQ(row_level(m, 1), 3.0f);
}
