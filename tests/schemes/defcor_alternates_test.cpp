// The alternate velocity corrections and the grid's far-cell table.
//
// The table is checked against a search by position: U is the far cell of
// face k of cell i exactly when an active cell has its centre at
// 2 c(i) - c(nb), one cell further along the line from nb through i.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "defcor_fixtures.h"
#include "geospatial/geo_setup.h"
#include "support/grids.h"

namespace zeb {
namespace {

using defcortest::Grid;

// The active cell centred within 1 mm of (x, y), 0 if none.
int cell_at(const Model& m, double x, double y) {
  for (int c = 1; c <= m.geo.ncells; ++c)
    if (std::hypot(m.geo.x(c) - x, m.geo.y(c) - y) < 1.0e-3) return c;
  return 0;
}

struct TableCase {
  std::string name;
  std::function<void(Model&)> grid;
  int entries;  // far cells named by the table, counted by hand (-1: some)
};

class FarCells : public ::testing::TestWithParam<TableCase> {};

TEST_P(FarCells, NameTheNextCellAlongTheLineOfCentres) {
  Model m;
  GetParam().grid(m);
  geo_far_cells(m);
  const auto& g = m.geo;
  int found = 0;
  for (int i = 1; i <= g.ncells; ++i)
    for (int k = 1; k <= g.ncface(i); ++k) {
      const int nb = g.cell2cell(k, i);
      const int expected = nb <= g.ncells ? cell_at(m, 2.0 * g.x(i) - g.x(nb), 2.0 * g.y(i) - g.y(nb)) : 0;
      EXPECT_EQ(g.cell2far(k, i), expected) << "cell " << i << " face " << k;
      found += g.cell2far(k, i) != 0;
    }
  for (int i = g.ncells + 1; i <= g.ncellsD; ++i)
    for (int k = 1; k <= g.nmaxfaces; ++k) EXPECT_EQ(g.cell2far(k, i), 0);
  if (GetParam().entries >= 0) EXPECT_EQ(found, GetParam().entries);
  else EXPECT_GT(found, 0);
}

// Counts: a run of n cells along a row or column gives its n - 2 inner cells
// two entries each, so an nx x ny block of squares has 2 (ny (nx - 2) +
// nx (ny - 2)).  The 5 x 4 block: rows of 5, 2 + 2 (land at column 3), 5 and
// 4 cells give 2 (3 + 0 + 3 + 2) = 16 x entries; columns of 4, 4, 1 + 2 (land
// in row 2), 4 and 3 give 2 (2 + 2 + 0 + 2 + 1) = 14 y entries.
INSTANTIATE_TEST_SUITE_P(
    Grids, FarCells,
    ::testing::Values(
        TableCase{"square8x7", [](Model& m) { defcortest::make_grid(m, Grid::square); }, 2 * (7 * 6 + 8 * 5)},
        TableCase{"block", [](Model& m) { testgrids::cartesian_block(m); }, 30},
        TableCase{"quad_lattice",
                  [](Model& m) {
                    testgrids::build_mesh(m, testgrids::lattice_mesh_spec(6, 5, 10.0f,
                                                                          testgrids::MeshKind::quadrilaterals));
                  },
                  2 * (5 * 4 + 6 * 3)},
        TableCase{"telescoping", [](Model& m) { testgrids::telescoping(m); }, -1},
        TableCase{"jittered_mesh", [](Model& m) { defcortest::make_grid(m, Grid::jittered_mesh); }, 0}),
    [](const auto& info) { return info.param.name; });

// HLPA from the far cell on a uniform grid: u = x^2 carried east at F = 7
// m^3/s through 10 m faces (v0 = 0: the north and south faces carry nothing).
// For a face with upwind centre xc the normalised value is
//   x = (xc^2 - (xc - 10)^2) / ((xc + 10)^2 - (xc - 10)^2),
// and a cell loses F [x_e (u_E - u_P) - x_w (u_P - u_W)].  Cell centre 25 m:
// x_e = 400/1000, x_w = 200/600, so su falls by 7 (0.4 * 600 - 400/3) = 746.67.
TEST(DefcorAlternates, HlpaFromTheFarCellOnAUniformGrid) {
  auto m = defcortest::make_model(Grid::square, 0.7f, 0.0f);
  ASSERT_EQ(m->geo.cell2far.size(), 0u);  // built by the first call
  const Array<float> u = defcortest::field(*m, [](double x, double) { return x * x; });
  const Array<float> v = defcortest::field(*m, [](double x, double) { return -2.0 * x * x; });
  Array<float> zero(m->geo.ncellsD);
  Array<float> su(m->geo.ncellsD), sv(m->geo.ncellsD);
  DEFCORHLPAGRADVECNEW(*m, u, v, zero, zero, zero, zero, su, sv);
  ASSERT_GT(m->geo.cell2far.size(), 0u);

  auto x_of = [](double xc) { return (xc * xc - (xc - 10) * (xc - 10)) / ((xc + 10) * (xc + 10) - (xc - 10) * (xc - 10)); };
  int checked = 0;
  for (int i = 1; i <= m->geo.ncells; ++i) {
    const double xp = m->geo.x(i);
    if (xp < 20.0 || xp > 70.0) continue;  // far cell of the west face active, east face inside
    const double xe = x_of(xp), xw = x_of(xp - 10.0);
    const double uP = xp * xp, uE = (xp + 10) * (xp + 10), uW = (xp - 10) * (xp - 10);
    const double expected = -7.0 * (xe * (uE - uP) - xw * (uP - uW));
    EXPECT_NEAR(su(i), expected, 1.0e-5 * std::abs(expected)) << "cell at x = " << xp;
    EXPECT_NEAR(sv(i), -2.0 * expected, 2.0e-5 * std::abs(expected)) << "cell at x = " << xp;
    ++checked;
  }
  EXPECT_EQ(checked, 5 * 7);
  const int c25 = cell_at(*m, 25.0, 35.0);
  EXPECT_NEAR(su(c25), -746.6667f, 0.01f);
}

// Where the table names no cell (a mesh whose nodes are moved off the
// lattice) every face is a mesh face of the gradient form: the same sources
// as DEFCORHLPAGRADVEC, to the last bit.  The gamma pair that nothing
// selects repeats DEFCORGAMMAGRADVEC on a telescoping grid, also to the bit.
TEST(DefcorAlternates, WithoutFarCellsTheyRepeatTheCalledForms) {
  auto check = [](Grid grid, bool hlpa) {
    auto m = defcortest::make_model(grid, 0.7f, 0.4f);
    const Array<float> u = defcortest::field(*m, [](double x, double y) { return std::sin(0.05 * x) + 0.01 * x * y; });
    const Array<float> v = defcortest::field(*m, [](double x, double y) { return std::cos(0.07 * y) - 0.02 * x; });
    const auto gu = defcortest::gradient(*m, u);
    const auto gv = defcortest::gradient(*m, v);
    Array<float> su1(m->geo.ncellsD), sv1(m->geo.ncellsD), su2(m->geo.ncellsD), sv2(m->geo.ncellsD);
    if (hlpa) {
      DEFCORHLPAGRADVEC(*m, u, v, gu.x, gu.y, gv.x, gv.y, su1, sv1);
      DEFCORHLPAGRADVECNEW(*m, u, v, gu.x, gu.y, gv.x, gv.y, su2, sv2);
    } else {
      DEFCORGAMMAGRADVEC(*m, defcortest::gamma_face, u, v, gu.x, gu.y, gv.x, gv.y, su1, sv1);
      DEFCORGAMMAGRADVECOLD(*m, defcortest::gamma_face, u, v, gu.x, gu.y, gv.x, gv.y, su2, sv2);
    }
    EXPECT_GT(defcortest::active_abs_sum(*m, su1), 1.0e-3);
    for (int i = 1; i <= m->geo.ncellsD; ++i) {
      EXPECT_EQ(su1(i), su2(i)) << defcortest::grid_name(grid) << " cell " << i;
      EXPECT_EQ(sv1(i), sv2(i)) << defcortest::grid_name(grid) << " cell " << i;
    }
  };
  check(Grid::jittered_mesh, true);
  check(Grid::telescoping, false);
}

}  // namespace
}  // namespace zeb
