// The stored matrix of the Krylov solvers and its incomplete LU factors.
#include <cmath>
#include <random>
#include <set>

#include "krylov_fixtures.h"
#include "solvers/solv_lib.h"

namespace zeb::krylovtest {
namespace {

// ---- Compressed sparse row pattern

class CsrPattern : public ::testing::TestWithParam<Grid> {};

// The pattern holds exactly the active neighbours of each cell, rows in
// ascending column order with the diagonal between the lower and the upper
// neighbours, the position map and the diagonal pointers agree with it, and
// the pattern is symmetric.
TEST_P(CsrPattern, RowsHoldTheActiveNeighboursInOrderAndAreSymmetric) {
  Threads one(1);
  auto mp = make_model(GetParam());
  Model& m = *mp;
  krylov_storage(m, 8);
  const auto& geo = m.geo;
  const auto& s = m.solv;
  const int n = geo.ncells;
  ASSERT_EQ(s.iacsr(1), 1);
  std::set<std::pair<int, int>> entries;
  for (int i = 1; i <= n; ++i) {
    std::set<int> expected{i};
    for (int k = 1; k <= geo.ncface(i); ++k) {
      if (geo.cell2cell(k, i) <= n) expected.insert(geo.cell2cell(k, i));
    }
    std::vector<int> row;
    for (int p = s.iacsr(i); p < s.iacsr(i + 1); ++p) row.push_back(s.jacsr(p));
    EXPECT_EQ(row, std::vector<int>(expected.begin(), expected.end())) << "row " << i;
    EXPECT_EQ(s.idiagcsr(i), s.iacsr(i) + s.nlowcsr(i)) << "row " << i;
    EXPECT_EQ(s.jacsr(s.idiagcsr(i)), i);
    EXPECT_EQ(s.poscsr(i, 0), s.idiagcsr(i));
    EXPECT_EQ(s.nlowcsr(i) + s.nuppcsr(i) + 1, s.iacsr(i + 1) - s.iacsr(i));
    for (int k = 1; k <= geo.ncface(i); ++k) {
      const int j = geo.cell2cell(k, i);
      if (j <= n) {
        EXPECT_EQ(s.jacsr(s.poscsr(i, k)), j) << "face " << k << " of cell " << i;
      }
    }
    for (int q = 1; q <= s.nlowcsr(i); ++q)
      EXPECT_EQ(s.poscsr(i, s.klowcsr(i, q)), s.iacsr(i) + q - 1);
    for (int q = 1; q <= s.nuppcsr(i); ++q)
      EXPECT_EQ(s.poscsr(i, s.kuppcsr(i, q)), s.idiagcsr(i) + q);
    for (int j : row) entries.insert({i, j});
  }
  for (auto [i, j] : entries) EXPECT_TRUE(entries.count({j, i})) << "entry (" << i << ", " << j << ")";
  EXPECT_LE(s.iacsr(n + 1) - 1, (geo.nmaxfaces + 1) * n);
}

INSTANTIATE_TEST_SUITE_P(Grids, CsrPattern, ::testing::Values(Grid::cart16, Grid::block, Grid::telescoping, Grid::mesh),
                         [](const auto& info) { return std::string(grid_name(info.param)); });

TEST(CsrPattern, ThreeByThreeBlockCentreRow) {
  auto m = std::make_unique<Model>();
  square_grid(*m, 3);
  krylov_storage(*m, 8);
  const auto& s = m->solv;
  std::vector<int> row;
  for (int p = s.iacsr(5); p < s.iacsr(6); ++p) row.push_back(s.jacsr(p));
  EXPECT_EQ(row, (std::vector<int>{2, 4, 5, 6, 8}));
  EXPECT_EQ(s.idiagcsr(5), s.iacsr(5) + 2);
  // Cell 9 is the last active cell and the last upper neighbour of cells 6 and 8.
  EXPECT_EQ(s.jacsr(s.iacsr(7) - 1), 9);
  EXPECT_EQ(s.jacsr(s.iacsr(9) - 1), 9);
}

// A cell whose neighbours are all dummy cells has a row holding its diagonal
// only: a mesh of two quadrilaterals and, apart from them, one triangle.
TEST(CsrPattern, CellWithOnlyDummyNeighboursHasADiagonalRow) {
  auto mp = std::make_unique<Model>();
  Model& m = *mp;
  testgrids::MeshSpec spec;
  spec.nodes = {{0, 0, 2}, {10, 0, 2}, {20, 0, 2}, {0, 10, 2}, {10, 10, 2}, {20, 10, 2},
                {40, 0, 2}, {50, 0, 2}, {40, 10, 2}};
  spec.elements = {{1, 2, 5, 4}, {2, 3, 6, 5}, {7, 8, 9}};
  testgrids::build_mesh(m, spec);
  krylov_storage(m, 8);
  const auto& s = m.solv;
  const int n = m.geo.ncells;
  ASSERT_EQ(n, 3);
  int lonely = 0;
  for (int i = 1; i <= n; ++i) {
    bool all_dummy = true;
    for (int k = 1; k <= m.geo.ncface(i); ++k) all_dummy = all_dummy && m.geo.cell2cell(k, i) > n;
    if (all_dummy) lonely = i;
  }
  ASSERT_GT(lonely, 0);
  EXPECT_EQ(s.iacsr(lonely + 1) - s.iacsr(lonely), 1);
  EXPECT_EQ(s.idiagcsr(lonely), s.iacsr(lonely));
  EXPECT_EQ(s.jacsr(s.idiagcsr(lonely)), lonely);
  EXPECT_EQ(s.nlowcsr(lonely) + s.nuppcsr(lonely), 0);
}

// COEF2CSR and ILU_CR store the same values; the recomputed position map and
// diagonal pointers equal those of INDEXM; the stored matrix times x equals
// the operator of the cell system applied with dummy values 0.
TEST(CsrPattern, FillingRoutinesAgreeAndTheStoredMatrixIsTheOperator) {
  Threads four(4);
  auto mp = make_model(Grid::telescoping);
  Model& m = *mp;
  krylov_storage(m, 8);
  auto sys = testsys::convection_diffusion_system(m, smooth_field(m), vortex(m, 1.0), 0.5);
  auto& s = m.solv;
  const int n = m.geo.ncells;
  COEF2CSR(m, sys.acoef, sys.ap);
  const Array<float> first = s.acsr;
  s.acsr.fill(-7.0f);
  ILU_CR(m, sys.acoef, sys.ap);
  for (int p = 1; p < s.iacsr(n + 1); ++p) EXPECT_EQ(s.acsr(p), first(p)) << "entry " << p;

  const Array<int, 2> pos = s.poscsr;
  const Array<int> diag = s.idiagcsr;
  s.poscsr.fill(0);
  s.idiagcsr.fill(0);
  MATRIX_POINTER_CR(m);
  DIAGONAL_POINTER_CR(m);
  for (int i = 1; i <= n; ++i) {
    EXPECT_EQ(s.idiagcsr(i), diag(i));
    for (int k = 0; k <= m.geo.ncface(i); ++k) {
      if (k == 0 || m.geo.cell2cell(k, i) <= n) {
        EXPECT_EQ(s.poscsr(i, k), pos(i, k));
      }
    }
  }

  Array<float> x(m.geo.ncellsD), y(n);
  for (int i = 1; i <= n; ++i) x(i) = std::sin(0.37f * static_cast<float>(i));
  CEAAMBK(n, s.acsr, s.jacsr, s.iacsr, x, y);
  for (int i = 1; i <= n; ++i) {
    double ax = static_cast<double>(sys.ap(i)) * x(i);
    for (int k = 1; k <= m.geo.ncface(i); ++k) ax -= static_cast<double>(sys.acoef(k, i)) * x(m.geo.cell2cell(k, i));
    EXPECT_NEAR(y(i), ax, 1e-5 * (1.0 + std::fabs(ax))) << "row " << i;
  }
}

// ---- Incomplete LU factors

// y = A x with the stored matrix, in double precision.
std::vector<double> stored_product(const Model& m, const std::vector<float>& x) {
  const auto& s = m.solv;
  std::vector<double> y(x.size(), 0.0);
  for (int i = 1; i <= m.geo.ncells; ++i)
    for (int p = s.iacsr(i); p < s.iacsr(i + 1); ++p)
      y[static_cast<std::size_t>(i - 1)] += static_cast<double>(s.acsr(p)) * x[static_cast<std::size_t>(s.jacsr(p) - 1)];
  return y;
}

// Factorises the stored matrix with no dropping and room for complete fill,
// then checks LUSOL(A x) = x.  Returns whether a column was pivoted.
bool exact_lu_round_trip(Model& m, float tol) {
  const int n = m.geo.ncells;
  int ierr = -1;
  ILUTP(m, n, ierr);
  EXPECT_EQ(ierr, 0);
  std::vector<float> x(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = 1.0f + 0.5f * std::sin(1.7f * static_cast<float>(i));
  const std::vector<double> ax = stored_product(m, x);
  std::vector<float> y(ax.begin(), ax.end()), z(static_cast<std::size_t>(n));
  LUSOL(m, n, y.data(), z.data());
  for (int i = 0; i < n; ++i) EXPECT_NEAR(z[static_cast<std::size_t>(i)], x[static_cast<std::size_t>(i)], tol) << "cell " << i + 1;
  return m.solv.lupivoted;
}

TEST(Ilutp, CompleteFillGivesTheExactLu) {
  Threads one(1);
  auto mp = make_model(Grid::block);
  Model& m = *mp;
  krylov_storage(m, m.geo.ncells + 1);
  m.solv.iludrop = 0.0f;
  auto sys = testsys::convection_diffusion_system(m, smooth_field(m), vortex(m, 1.0), 0.5);
  ILU_CR(m, sys.acoef, sys.ap);
  EXPECT_FALSE(exact_lu_round_trip(m, 2e-5f));
}

// Weak diagonals force column exchanges; the result is still the exact
// inverse (the permutation is undone), a second factorisation starts again
// from the matrix's own column numbers, and jacsr is never renumbered.
TEST(Ilutp, PivotedFactorsAreExactAndRepeatable) {
  Threads one(1);
  auto mp = make_model(Grid::block);
  Model& m = *mp;
  krylov_storage(m, m.geo.ncells + 1);
  m.solv.iludrop = 0.0f;
  auto sys = testsys::convection_diffusion_system(m, smooth_field(m), vortex(m, 1.0), 0.5);
  for (int i = 1; i <= m.geo.ncells; i += 3) sys.ap(i) = 0.05f * sys.ap(i);
  COEF2CSR(m, sys.acoef, sys.ap);
  const Array<int> columns = m.solv.jacsr;
  EXPECT_TRUE(exact_lu_round_trip(m, 5e-4f));
  for (int p = 1; p < m.solv.iacsr(m.geo.ncells + 1); ++p) ASSERT_EQ(m.solv.jacsr(p), columns(p));
  EXPECT_TRUE(exact_lu_round_trip(m, 5e-4f));
}

// The -1, 2, -1 chain: nothing is dropped with the default settings and no
// pivot moves, so the factors are exact; ILU0 (no fill needed) agrees.
TEST(Ilutp, TridiagonalChainIsSolvedExactly) {
  Threads one(1);
  auto mp = std::make_unique<Model>();
  Model& m = *mp;
  testgrids::build_cartesian(m, std::vector<float>(12, 1.0f), {1.0f});
  krylov_storage(m, 8);
  const int n = m.geo.ncells;
  Array<float, 2> acoef(m.geo.nmaxfaces, m.geo.ncellsD);
  Array<float> ap(m.geo.ncellsD);
  for (int i = 1; i <= n; ++i) {
    ap(i) = 2.0f;
    for (int k = 1; k <= m.geo.ncface(i); ++k) acoef(k, i) = m.geo.cell2cell(k, i) <= n ? 1.0f : 0.0f;
  }
  COEF2CSR(m, acoef, ap);
  EXPECT_FALSE(exact_lu_round_trip(m, 2e-5f));
  ILU0(m, n);
  std::vector<float> x(static_cast<std::size_t>(n), 1.0f), z(x.size());
  const auto ax = stored_product(m, x);
  std::vector<float> y(ax.begin(), ax.end());
  LUSOL(m, n, y.data(), z.data());
  for (float v : z) EXPECT_NEAR(v, 1.0f, 2e-5f);
}

// A row with no nonzero entry gets a unit pivot: the factors and LUSOL stay
// finite, and the rows beside it are solved as before.
TEST(Ilutp, ZeroRowGetsAUnitPivot) {
  Threads one(1);
  auto mp = make_model(Grid::cart16);
  Model& m = *mp;
  krylov_storage(m, 8);
  auto sys = testsys::poisson_system(m, smooth_field(m));
  const int zero = 100;
  sys.ap(zero) = 0.0f;
  for (int k = 1; k <= m.geo.ncface(zero); ++k) sys.acoef(k, zero) = 0.0f;
  COEF2CSR(m, sys.acoef, sys.ap);
  int ierr = 0;
  ILUTP(m, m.geo.ncells, ierr);
  EXPECT_EQ(m.solv.luval(zero), 1.0f);
  ILU0(m, m.geo.ncells);
  EXPECT_EQ(m.solv.luval(zero), 1.0f);
  ILUTP(m, m.geo.ncells, ierr);
  std::vector<float> y(static_cast<std::size_t>(m.geo.ncells), 1.0f), z(y.size());
  LUSOL(m, m.geo.ncells, y.data(), z.data());
  for (float v : z) EXPECT_TRUE(std::isfinite(v));
}

// Whatever the fill limit, the factors stay within their arrays (which grow
// when a larger limit than the set-up's is in force); with a limit of n the
// factorisation of the Poisson matrix with no dropping is exact.
TEST(Ilutp, LargeFillLimitsStayWithinTheStorage) {
  Threads one(1);
  for (int fill : {1, 8, 35, 300}) {
    auto mp = make_model(Grid::cart16);
    Model& m = *mp;
    krylov_storage(m, 8);
    const int n = m.geo.ncells;
    // Factor arrays as small as the set-up of fill limit 1 could make them.
    m.solv.luval.allocate(ilu_capacity(n, 1));
    m.solv.luidx.allocate(ilu_capacity(n, 1));
    m.solv.ilufill = fill;
    m.solv.iludrop = 0.0f;
    auto sys = testsys::poisson_system(m, smooth_field(m));
    COEF2CSR(m, sys.acoef, sys.ap);
    int ierr = 0;
    ILUTP(m, n, ierr);
    const long used = m.solv.luidx(n + 1) - 1;
    EXPECT_LE(used, static_cast<long>(m.solv.luval.size())) << "fill " << fill;
    EXPECT_LE(used, ilu_capacity(n, fill)) << "fill " << fill;
    for (int i = 1; i <= n; ++i) {
      EXPECT_LE(m.solv.luupp(i) - m.solv.luidx(i), fill);
      EXPECT_LE(m.solv.luidx(i + 1) - m.solv.luupp(i), fill - 1);
    }
    if (fill > 1) {
      EXPECT_GT(used, ilu_capacity(n, 1));  // more than the arrays held at first
    }
    if (fill == 300) exact_lu_round_trip(m, 2e-4f);
  }
}

// The factor storage SOLV_INIT makes is the storage its solver needs: with
// nothing dropped (the largest fill the limit allows) ILUTP, and ILU0 in the
// matrix's own pattern, write their factors in place without the arrays
// growing (no allocation in a step).
TEST(KrylovStorage, SetUpHoldsTheFactorsOfItsSolverInPlace) {
  Threads one(1);
  for (Grid g : {Grid::cart16, Grid::telescoping, Grid::mesh}) {
    for (int solver : {4, 3}) {
      SCOPED_TRACE(testing::Message() << grid_name(g) << ", solver " << solver);
      auto mp = make_model(g);
      Model& m = *mp;
      m.com.isolver = solver;
      SOLV_INIT(m);
      m.solv.iludrop = 0.0f;
      const int n = m.geo.ncells;
      const float* val = m.solv.luval.data();
      const int* idx = m.solv.luidx.data();
      auto sys = testsys::poisson_system(m, smooth_field(m));
      COEF2CSR(m, sys.acoef, sys.ap);
      int ierr = 0;
      ILUTP(m, n, ierr);
      EXPECT_EQ(m.solv.luval.data(), val);
      EXPECT_EQ(m.solv.luidx.data(), idx);
      EXPECT_LE(m.solv.luidx(n + 1) - 1L, static_cast<long>(m.solv.luval.size()));
      ILU0(m, n);
      EXPECT_EQ(m.solv.luval.data(), val);
      EXPECT_EQ(m.solv.luidx.data(), idx);
      // Only the solver's own vectors; the other solver sizes its own.
      EXPECT_EQ(m.solv.kbasis.allocated(), solver == 4);
      EXPECT_EQ(m.solv.kt.allocated(), solver == 3);
      Array<float> phi = testsys::start_field(m, sys);
      (solver == 4 ? PBICGSTAB : PGMRES)(m, 20, sys.acoef, sys.ap, sys.su, phi);
      EXPECT_LT(testsys::residual_norm(m, sys, phi), testsys::residual_norm(m, sys, testsys::start_field(m, sys)) * 1e-2);
    }
  }
}

// The set-up keeps the pattern and the face of each entry, and releases the
// maps that only build them; MATRIX_POINTER_CR makes them again, equal to
// those of storage that kept them.
TEST(KrylovStorage, SetUpReleasesThePatternMaps) {
  Threads one(1);
  for (Grid g : {Grid::telescoping, Grid::mesh}) {
    SCOPED_TRACE(grid_name(g));
    auto kept = make_model(g);
    krylov_storage(*kept, 8);
    auto mp = make_model(g);
    Model& m = *mp;
    m.com.isolver = 4;
    SOLV_INIT(m);
    EXPECT_FALSE(m.solv.klowcsr.allocated() || m.solv.kuppcsr.allocated() || m.solv.poscsr.allocated() ||
                 m.solv.nlowcsr.allocated() || m.solv.nuppcsr.allocated());
    const int n = m.geo.ncells;
    for (int i = 1; i <= n + 1; ++i) ASSERT_EQ(m.solv.iacsr(i), kept->solv.iacsr(i)) << "row " << i;
    for (int p = 1; p < m.solv.iacsr(n + 1); ++p) {
      ASSERT_EQ(m.solv.jacsr(p), kept->solv.jacsr(p)) << "entry " << p;
      ASSERT_EQ(m.solv.facecsr(p), kept->solv.facecsr(p)) << "entry " << p;
    }
    MATRIX_POINTER_CR(m);
    for (int i = 1; i <= n; ++i)
      for (int k = 0; k <= m.geo.ncface(i); ++k) ASSERT_EQ(m.solv.poscsr(i, k), kept->solv.poscsr(i, k)) << i << " " << k;
  }
}

// ILU0 makes room for the matrix's pattern when the factor arrays were sized
// for a smaller fill: its factors then equal those made in ample storage.
TEST(Ilu0, GrowsTooSmallFactorArrays) {
  Threads one(1);
  auto mp = make_model(Grid::cart16);
  Model& m = *mp;
  krylov_storage(m, 8);
  const int n = m.geo.ncells;
  auto sys = testsys::poisson_system(m, smooth_field(m));
  COEF2CSR(m, sys.acoef, sys.ap);
  ILU0(m, n);
  const long used = m.solv.luidx(n + 1);
  const std::vector<float> val(m.solv.luval.data(), m.solv.luval.data() + used);
  const std::vector<int> idx(m.solv.luidx.data(), m.solv.luidx.data() + used);
  m.solv.luval.allocate(ilu_capacity(n, 1));
  m.solv.luidx.allocate(ilu_capacity(n, 1));
  ASSERT_LT(static_cast<long>(m.solv.luval.size()), used);
  ILU0(m, n);
  ASSERT_GE(static_cast<long>(m.solv.luval.size()), used);
  EXPECT_EQ(std::vector<float>(m.solv.luval.data(), m.solv.luval.data() + used), val);
  EXPECT_EQ(std::vector<int>(m.solv.luidx.data(), m.solv.luidx.data() + used), idx);
}

// QSPLIT moves the ncut largest magnitudes to the front, with their indices
// alongside; ncut outside 1..m changes nothing.
TEST(Qsplit, PartitionsByMagnitude) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> u(-10.0f, 10.0f);
  for (int mlen : {1, 2, 5, 17, 64}) {
    std::vector<float> a0(static_cast<std::size_t>(mlen));
    for (auto& v : a0) v = u(gen);
    a0[0] = -a0[static_cast<std::size_t>(mlen - 1)];  // a tie in magnitude
    for (int ncut = -1; ncut <= mlen + 1; ++ncut) {
      std::vector<float> a = a0;
      std::vector<int> ind(a.size());
      for (int i = 0; i < mlen; ++i) ind[static_cast<std::size_t>(i)] = i;
      QSPLIT(a.data(), ind.data(), mlen, ncut);
      for (int i = 0; i < mlen; ++i) EXPECT_EQ(a[static_cast<std::size_t>(i)], a0[static_cast<std::size_t>(ind[static_cast<std::size_t>(i)])]);
      if (ncut < 1 || ncut > mlen) {
        EXPECT_EQ(a, a0);
        continue;
      }
      const float cut = std::fabs(a[static_cast<std::size_t>(ncut - 1)]);
      for (int i = 0; i < mlen; ++i) {
        if (i < ncut - 1) {
          EXPECT_GE(std::fabs(a[static_cast<std::size_t>(i)]), cut);
        } else if (i > ncut - 1) {
          EXPECT_LE(std::fabs(a[static_cast<std::size_t>(i)]), cut);
        }
      }
    }
  }
}

}  // namespace
}  // namespace zeb::krylovtest

namespace zeb::krylovtest {
namespace {

// Storage allocated with larger extents than SOLV_INIT's (40*ncellsD factor
// positions, (nmaxfaces+1)*ncellsD rows for the face lists) and no work
// arrays: INDEXM builds the pattern, and both solvers size their work arrays
// themselves and solve.
TEST(KrylovStorage, DocumentedExtentsWithoutTheWorkspaceSetUp) {
  Threads one(1);
  for (bool gmres : {true, false}) {
    auto mp = make_model(Grid::telescoping);
    Model& m = *mp;
    auto& s = m.solv;
    const long nD = m.geo.ncellsD, n = m.geo.ncells, nmf = m.geo.nmaxfaces;
    s.ilufill = gmres ? 8 : 35;
    s.acsr.allocate((nmf + 1) * nD);
    s.luval.allocate(40 * nD);
    s.iacsr.allocate(n + 1);
    s.jacsr.allocate(40 * nD);
    s.idiagcsr.allocate(n);
    s.klowcsr.allocate((nmf + 1) * nD, nmf);
    s.kuppcsr.allocate((nmf + 1) * nD, nmf);
    s.poscsr.allocate(Bounds(1, (nmf + 1) * nD), Bounds(0, nmf));
    s.nuppcsr.allocate(n);
    s.nlowcsr.allocate(n);
    s.luidx.allocate(40 * nD);
    s.luupp.allocate(n);
    INDEXM(m);
    const auto sys = testsys::poisson_system(m, smooth_field(m));
    Array<float> phi = testsys::start_field(m, sys);
    for (int rep = 0; rep < 5; ++rep) (gmres ? PGMRES : PBICGSTAB)(m, 20, sys.acoef, sys.ap, sys.su, phi);
    EXPECT_LT(testsys::max_relative_error(m, sys, phi), 1e-5) << (gmres ? "GMRES" : "BiCGSTAB");
  }
}

}  // namespace
}  // namespace zeb::krylovtest
