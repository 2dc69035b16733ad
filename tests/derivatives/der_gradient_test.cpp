// Gradients evaluated with the coefficient sets of every method on every grid
// kind: exact for a linear field, zero for a constant one, second order for a
// smooth one, and stencils whose weights sum to zero.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "derivatives/der_setup.h"

using namespace zeb;
using namespace zeb::dertest;

namespace {

struct Combo {
  Grid grid;
  int method;
};
// The methods each grid kind admits (CBFD only where every cell is simple).
const Combo kCombos[] = {
    {Grid::uniform, 1},       {Grid::uniform, 6},        {Grid::uniform, 8},     {Grid::stretched, 1},
    {Grid::stretched, 6},     {Grid::stretched, 8},      {Grid::telescoping, 1}, {Grid::telescoping, 2},
    {Grid::telescoping, 6},   {Grid::mixed_mesh, 1},     {Grid::mixed_mesh, 2},  {Grid::mixed_mesh, 6},
    {Grid::jittered_mesh, 1}, {Grid::jittered_mesh, 2}, {Grid::jittered_mesh, 6},
};

std::string label(const Combo& c) {
  return std::string(grid_name(c.grid)) + ", " + DER_DEF::dernames[static_cast<std::size_t>(c.method)];
}

// Some cells dry (every third active cell and every other dummy), as wet-only
// stencils see them.
void some_dry(Model& m) {
  all_wet(m);
  for (int i = 1; i <= m.geo.ncellsD; ++i)
    if ((i <= m.geo.ncells && i % 3 == 0) || (i > m.geo.ncells && i % 2 == 0)) m.flow.iwet(i) = m.flow.iwet1(i) = 0;
}

constexpr double kA = 0.3, kB = -0.7;  // gradient of the linear field
double linear(double x, double y) { return 5.0 + kA * (x - 40.0) + kB * (y - 40.0); }

// Evaluates twice, keeping the gradient arrays (the reconstruction of a
// method-2 set lags one evaluation), starting from zero at the active cells.
void evaluate(Model& m, const GRADCOEF_TYPE& set, const Array<float>& phi, Array<float>& gx, Array<float>& gy) {
  for (int i = 1; i <= m.geo.ncells; ++i) gx(i) = gy(i) = 0.0f;
  DER_GRAD_EVAL(m, set, 0, phi, gx, gy);
  DER_GRAD_EVAL(m, set, 0, phi, gx, gy);
}

using DerGradient = OneThread;

}  // namespace

// Every method that fits a linear field exactly does so at every active cell,
// values on the dummy cells included; dummy entries are never written.
TEST_F(DerGradient, LinearFieldIsExact) {
  const Combo exact[] = {{Grid::uniform, 1},   {Grid::uniform, 6},     {Grid::uniform, 8},
                         {Grid::stretched, 1}, {Grid::stretched, 6},   {Grid::stretched, 8},
                         {Grid::telescoping, 6}, {Grid::mixed_mesh, 6}, {Grid::jittered_mesh, 6}};
  for (const auto& c : exact) {
    SCOPED_TRACE(label(c));
    Model m;
    make_grid(m, c.grid);
    prepare(m, c.method);
    const auto phi = field(m, linear);
    for (const GRADCOEF_TYPE* set : {&m.der.gcoef_all, &m.der.gcoef_wet}) {
      auto gx = marked(m), gy = marked(m);
      evaluate(m, *set, phi, gx, gy);
      for (int i = 1; i <= m.geo.ncells; ++i) {
        ASSERT_NEAR(gx(i), kA, 2e-6) << "cell " << i;
        ASSERT_NEAR(gy(i), kB, 2e-6) << "cell " << i;
      }
      for (int i = m.geo.ncells + 1; i <= m.geo.ncellsD; ++i) {
        ASSERT_EQ(gx(i), kUntouched) << "dummy " << i;
        ASSERT_EQ(gy(i), kUntouched) << "dummy " << i;
      }
    }
  }
}

// On the telescoping grid plain Green-Gauss is exact at every simple cell and
// at the coarse joint cells; the refined cells beside a coarse one carry the
// offset of the coarse centre along the shared face.  With cell
// reconstruction only the simple cells stay exact: the reconstruction visits
// owned faces only, and the coarse (lower-numbered) cell owns them, so the
// refined cells keep that error and pass it, through their gradients, to the
// reconstruction terms of the coarse cells.
TEST_F(DerGradient, TelescopingGreenGaussIsExactAwayFromRefinedJointCells) {
  for (int method : {1, 2}) {
    SCOPED_TRACE(DER_DEF::dernames[static_cast<std::size_t>(method)]);
    Model m;
    make_grid(m, Grid::telescoping);
    prepare(m, method);
    ASSERT_EQ(m.der.gcoef_all.imethod, method);
    const auto& g = m.geo;
    const auto phi = field(m, linear);
    auto gx = marked(m), gy = marked(m);
    evaluate(m, m.der.gcoef_all, phi, gx, gy);
    int checked = 0;
    for (int i = 1; i <= g.ncells; ++i) {
      bool beside_coarser = false;
      for (int k = 1; k <= g.ncface(i); ++k) beside_coarser = beside_coarser || g.dx(g.cell2cell(k, i)) > 1.2f * g.dx(i);
      const bool simple = std::find(g.idcellsimple.begin(), g.idcellsimple.end(), i) != g.idcellsimple.end();
      if (!simple && (method == 2 || beside_coarser)) continue;
      ++checked;
      EXPECT_NEAR(gx(i), kA, 2e-6) << "cell " << i;
      EXPECT_NEAR(gy(i), kB, 2e-6) << "cell " << i;
    }
    EXPECT_EQ(checked > g.ncellsimple, method == 1);  // coarse joint cells checked too
  }
}

TEST_F(DerGradient, ConstantFieldHasZeroGradient) {
  for (const auto& c : kCombos) {
    for (bool dry : {false, true}) {
      SCOPED_TRACE(label(c) + (dry ? ", some cells dry" : ""));
      Model m;
      make_grid(m, c.grid);
      if (dry) some_dry(m);
      // (isolated wet cells make the least-squares warning; it is not looked at here)
      ::testing::internal::CaptureStdout();
      prepare(m, c.method);
      ::testing::internal::GetCapturedStdout();
      const auto phi = field(m, [](double, double) { return 7.25; });
      for (const GRADCOEF_TYPE* set : {&m.der.gcoef_all, &m.der.gcoef_wet}) {
        auto gx = marked(m), gy = marked(m);
        evaluate(m, *set, phi, gx, gy);
        for (int i = 1; i <= m.geo.ncells; ++i) {
          ASSERT_NEAR(gx(i), 0.0f, 1e-6) << "cell " << i;
          ASSERT_NEAR(gy(i), 0.0f, 1e-6) << "cell " << i;
        }
      }
    }
  }
}

TEST_F(DerGradient, StencilWeightsOfEveryNonEmptyStencilSumToZero) {
  for (const auto& c : kCombos) {
    for (bool dry : {false, true}) {
      SCOPED_TRACE(label(c) + (dry ? ", some cells dry" : ""));
      Model m;
      make_grid(m, c.grid);
      if (dry) some_dry(m);
      // (isolated wet cells make the least-squares warning; it is not looked at here)
      ::testing::internal::CaptureStdout();
      prepare(m, c.method);
      ::testing::internal::GetCapturedStdout();
      int nonempty = 0;
      for (const GRADCOEF_TYPE* set : {&m.der.gcoef_all, &m.der.gcoef_wet}) {
        for (int i = 1; i <= m.geo.ncellsD; ++i) {
          for (int axis = 0; axis < 2; ++axis) {
            const int n = axis == 0 ? set->nx(i) : set->ny(i);
            const auto& w = axis == 0 ? set->cx : set->cy;
            ASSERT_LE(n, set->nsten);
            if (i > m.geo.ncells) {
              ASSERT_EQ(n, 0) << "dummy " << i;
            }
            if (n == 0) continue;
            ++nonempty;
            double s = 0.0, big = 0.0;
            for (int j = 1; j <= n; ++j) s += w(j, i), big = std::max(big, std::fabs(double(w(j, i))));
            ASSERT_LE(std::fabs(s), 1e-6 * big) << "cell " << i << (axis == 0 ? " x" : " y");
          }
        }
      }
      EXPECT_GT(nonempty, m.geo.ncells);
    }
  }
}

// sin(x) cos(y) on uniform grids of 16, 32 and 64 cells over 2 pi: the largest
// error falls about fourfold per halving of the cell size.
TEST_F(DerGradient, SmoothFieldConvergesAtSecondOrder) {
  for (int method : {1, 6, 8}) {
    SCOPED_TRACE(DER_DEF::dernames[static_cast<std::size_t>(method)]);
    std::vector<double> err;
    for (int n : {16, 32, 64}) {
      Model m;
      const float h = static_cast<float>(2.0 * std::numbers::pi / n);
      testgrids::build_cartesian(m, std::vector<float>(n, h), std::vector<float>(n, h));
      prepare(m, method);
      const auto phi = field(m, [](double x, double y) { return std::sin(x) * std::cos(y); });
      auto gx = marked(m), gy = marked(m);
      evaluate(m, m.der.gcoef_all, phi, gx, gy);
      double e = 0.0;
      for (int i = 1; i <= m.geo.ncells; ++i) {
        const double x = m.geo.x(i), y = m.geo.y(i);
        e = std::max({e, std::fabs(gx(i) - std::cos(x) * std::cos(y)), std::fabs(gy(i) + std::sin(x) * std::sin(y))});
      }
      err.push_back(e);
    }
    for (std::size_t k = 1; k < err.size(); ++k) {
      const double ratio = err[k - 1] / err[k];
      EXPECT_TRUE(ratio > 3.6 && ratio < 4.4)
          << "error ratio " << ratio << " (expected about 4) between errors " << err[k - 1] << " and " << err[k];
    }
  }
}

// Uniform Cartesian grid, interior cell: the stencils the builders document,
// in the all-cells set and in the wet-only set with one neighbour dry.
TEST_F(DerGradient, DocumentedStencilsOfAnInteriorCell) {
  struct Entry {
    int id;  // 0 the cell itself, 1..4 its neighbour across face k
    float w;
  };
  struct Case {
    int method;
    int dry;  // face whose neighbour is dry in the wet-only set; 0 none
    std::vector<Entry> x, y;
  };
  const float h = 10.0f;
  const Case cases[] = {
      {1, 0, {{2, 1 / (2 * h)}, {4, -1 / (2 * h)}}, {{1, 1 / (2 * h)}, {3, -1 / (2 * h)}}},
      {1, 2, {{0, 1 / (2 * h)}, {4, -1 / (2 * h)}}, {{1, 1 / (2 * h)}, {3, -1 / (2 * h)}}},
      {6, 0, {{2, 1 / (2 * h)}, {4, -1 / (2 * h)}}, {{1, 1 / (2 * h)}, {3, -1 / (2 * h)}}},
      {8, 0, {{2, 1 / (2 * h)}, {4, -1 / (2 * h)}}, {{1, 1 / (2 * h)}, {3, -1 / (2 * h)}}},
      {8, 2, {{0, 1 / h}, {4, -1 / h}}, {{1, 1 / (2 * h)}, {3, -1 / (2 * h)}}},
      {8, 4, {{0, -1 / h}, {2, 1 / h}}, {{1, 1 / (2 * h)}, {3, -1 / (2 * h)}}},
      {8, 1, {{2, 1 / (2 * h)}, {4, -1 / (2 * h)}}, {{0, 1 / h}, {3, -1 / h}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("method " + std::to_string(c.method) + ", dry face " + std::to_string(c.dry));
    Model m;
    testgrids::build_cartesian(m, std::vector<float>(5, h), std::vector<float>(5, h));
    all_wet(m);
    const int i = 13;  // the centre cell
    if (c.dry) m.flow.iwet(m.geo.cell2cell(c.dry, i)) = m.flow.iwet1(m.geo.cell2cell(c.dry, i)) = 0;
    prepare(m, c.method);
    const auto& set = c.dry ? m.der.gcoef_wet : m.der.gcoef_all;
    auto check = [&](const std::vector<Entry>& want, int n, const Array<int, 2>& id, const Array<float, 2>& w) {
      ASSERT_EQ(n, static_cast<int>(want.size()));
      for (std::size_t j = 0; j < want.size(); ++j) {
        const int cell = want[j].id == 0 ? i : m.geo.cell2cell(want[j].id, i);
        bool found = false;
        for (int q = 1; q <= n; ++q)
          if (id(q, i) == cell) {
            found = true;
            EXPECT_NEAR(w(q, i), want[j].w, 1e-7) << "entry for " << cell;
          }
        EXPECT_TRUE(found) << "no entry for cell " << cell;
      }
    };
    check(c.x, set.nx(i), set.idx, set.cx);
    check(c.y, set.ny(i), set.idy, set.cy);
  }
}

// A wet-only cell whose only wet neighbours lie east and west cannot be
// fitted in y: the least-squares builder warns and uses Green-Gauss stencils.
TEST_F(DerGradient, SingularLeastSquaresFallsBackToGreenGauss) {
  Model m;
  m.run.dgfile = "";
  testgrids::build_cartesian(m, std::vector<float>(5, 10.0f), std::vector<float>(5, 10.0f));
  all_wet(m);
  const int i = 13;
  for (int k : {1, 3}) m.flow.iwet(m.geo.cell2cell(k, i)) = m.flow.iwet1(m.geo.cell2cell(k, i)) = 0;
  ::testing::internal::CaptureStdout();
  prepare(m, 6);
  const std::string screen = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(screen.find("Problem in Cell-based weighted least-squares method"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Calculating using CBGG"), std::string::npos) << screen;
  const auto& set = m.der.gcoef_wet;
  // Green-Gauss with the north and south faces taking the cell's own value:
  // the y weights of the cell cancel, so the y stencil is empty.
  EXPECT_EQ(set.ny(i), 0);
  ASSERT_EQ(set.nx(i), 2);
  EXPECT_NEAR(set.cx(1, i), 0.05f, 1e-7);
  EXPECT_EQ(set.idx(1, i), m.geo.cell2cell(2, i));
}

TEST_F(DerGradient, DryCellGetsZeroAndLimiterNineBehavesAsNone) {
  Model m;
  make_grid(m, Grid::stretched);
  all_wet(m);
  m.flow.iwet(4) = m.flow.iwet1(4) = 0;
  prepare(m, 1);
  const auto phi = field(m, linear);
  auto gx0 = marked(m), gy0 = marked(m), gx9 = marked(m), gy9 = marked(m);
  DER_GRAD_EVAL(m, m.der.gcoef_wet, 0, phi, gx0, gy0);
  DER_GRAD_EVAL(m, m.der.gcoef_wet, 9, phi, gx9, gy9);
  EXPECT_EQ(gx0(4), 0.0f);
  EXPECT_EQ(gy0(4), 0.0f);
  for (int i = 1; i <= m.geo.ncellsD; ++i) {
    EXPECT_EQ(gx9(i), gx0(i));
    EXPECT_EQ(gy9(i), gy0(i));
  }
  // The all-cells set still gives the dry cell its gradient.
  DER_GRAD_EVAL(m, m.der.gcoef_all, 0, phi, gx0, gy0);
  EXPECT_NEAR(gx0(4), kA, 2e-6);
}

// A method-2 set on the telescoping grid: a second call with the same field
// and the arrays kept reproduces the first at every simple cell.
TEST_F(DerGradient, ReconstructionLagsOnlyAtJointCells) {
  Model m;
  make_grid(m, Grid::telescoping);
  prepare(m, 2);
  const auto phi = field(m, [](double x, double y) { return std::sin(x / 30.0) + 0.01 * x * y / 40.0; });
  auto gx = marked(m), gy = marked(m);
  for (int i = 1; i <= m.geo.ncells; ++i) gx(i) = gy(i) = 0.0f;
  DER_GRAD_EVAL(m, m.der.gcoef_all, 0, phi, gx, gy);
  auto gx1 = gx, gy1 = gy;
  DER_GRAD_EVAL(m, m.der.gcoef_all, 0, phi, gx, gy);
  for (int j = 1; j <= m.geo.ncellsimple; ++j) {
    const int i = m.geo.idcellsimple(j);
    EXPECT_EQ(gx(i), gx1(i));
    EXPECT_EQ(gy(i), gy1(i));
  }
  int changed = 0;
  for (int j = 1; j <= m.geo.ncelljoint; ++j) {
    const int i = m.geo.idcelljoint(j);
    changed += gx(i) != gx1(i) || gy(i) != gy1(i);
  }
  EXPECT_GT(changed, 0);
}

// Re-evaluation: nothing changes on a grid without joint cells; on the
// telescoping grid the simple cells keep what they held and the joint cells
// get what the full evaluation gives them, unlimited.
TEST_F(DerGradient, ReEvaluationFromHeldGradients) {
  {
    Model m;
    make_grid(m, Grid::stretched);
    prepare(m, 1);
    const auto phi = field(m, linear);
    auto gx = field(m, [](double x, double) { return x; }), gy = field(m, [](double, double y) { return y; });
    const auto gx0 = gx, gy0 = gy;
    DER_GRAD_EVAL_RECON(m, m.der.gcoef_wet, 0, phi, gx, gy);
    EXPECT_EQ(gx.storage(), gx0.storage());
    EXPECT_EQ(gy.storage(), gy0.storage());
  }
  for (int method : {1, 2}) {
    Model m;
    make_grid(m, Grid::telescoping);
    prepare(m, method);
    const auto phi = field(m, [](double x, double y) { return 0.002 * x * x - 0.001 * y * y + 0.3 * y; });
    auto ex = marked(m), ey = marked(m);
    for (int i = 1; i <= m.geo.ncells; ++i) ex(i) = ey(i) = 0.5f;
    auto rx = ex, ry = ey;
    DER_GRAD_EVAL(m, m.der.gcoef_wet, 0, phi, ex, ey);
    // Limiter 3 is passed and not applied on these grids.
    DER_GRAD_EVAL_RECON(m, m.der.gcoef_wet, 3, phi, rx, ry);
    for (int j = 1; j <= m.geo.ncellsimple; ++j) EXPECT_EQ(rx(m.geo.idcellsimple(j)), 0.5f);
    for (int j = 1; j <= m.geo.ncelljoint; ++j) {
      const int i = m.geo.idcelljoint(j);
      EXPECT_EQ(rx(i), ex(i)) << "joint cell " << i;
      EXPECT_EQ(ry(i), ey(i)) << "joint cell " << i;
    }
  }
  {
    // Mesh, method other than 2: the plain sums, whatever the arrays held.
    Model m;
    make_grid(m, Grid::jittered_mesh);
    prepare(m, 6);
    const auto phi = field(m, linear);
    auto rx = field(m, [](double x, double) { return x; }), ry = rx;
    DER_GRAD_EVAL_RECON(m, m.der.gcoef_wet, 0, phi, rx, ry);
    for (int i = 1; i <= m.geo.ncells; ++i) EXPECT_NEAR(rx(i), kA, 2e-6);
  }
}

// Per-cell sums do not depend on the number of threads.
TEST(DerGradientThreads, ResultsDoNotDependOnTheThreadCount) {
  const int saved = omp_get_max_threads();
  for (const auto& c : kCombos) {
    SCOPED_TRACE(label(c));
    Model m;
    make_grid(m, c.grid);
    prepare(m, c.method);
    const auto phi = field(m, [](double x, double y) { return std::sin(x / 17.0) * std::cos(y / 23.0); });
    auto gx1 = marked(m), gy1 = marked(m);
    omp_set_num_threads(1);
    evaluate(m, m.der.gcoef_wet, phi, gx1, gy1);
    auto gx4 = marked(m), gy4 = marked(m);
    omp_set_num_threads(4);
    evaluate(m, m.der.gcoef_wet, phi, gx4, gy4);
    EXPECT_EQ(gx1.storage(), gx4.storage());
    EXPECT_EQ(gy1.storage(), gy4.storage());
  }
  omp_set_num_threads(saved);
}
