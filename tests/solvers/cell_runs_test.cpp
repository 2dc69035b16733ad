// The regular-cell runs of the Krylov cell passes: the table describes the
// connectivity truly, and the passes that use it give every value and every
// sum bit for bit as the per-cell loop does, on a Cartesian grid with land,
// dry cells and boundaries, a telescoping grid and unstructured meshes, each
// above the size at which the sums split into blocks.
#include <bit>
#include <cstdint>
#include <random>

#include "core/fixed_sum.h"
#include "geospatial/geo_setup.h"
#include "geospatial/geo_tel.h"
#include "krylov_fixtures.h"
#include "solvers/krylov_ops.h"

namespace zeb::krylovtest {
namespace {

enum class RunGrid { cartesian, telescoping, quad_mesh, mixed_mesh };

const char* run_grid_name(RunGrid g) {
  switch (g) {
    case RunGrid::cartesian: return "cartesian";
    case RunGrid::telescoping: return "telescoping";
    case RunGrid::quad_mesh: return "quad_mesh";
    case RunGrid::mixed_mesh: return "mixed_mesh";
  }
  return "";
}

// 90 x 60 cells of 10 m; land: an island of 11 x 11 cells, a strip along part
// of the north edge and a few single cells.
void cartesian_with_land(Model& m) {
  const int ni = 90, nj = 60;
  std::vector<int> type(static_cast<std::size_t>(ni * nj), 1);
  auto land = [&](int i, int j) { type[static_cast<std::size_t>(ni * (j - 1) + i - 1)] = 0; };
  for (int j = 20; j <= 30; ++j)
    for (int i = 30; i <= 40; ++i) land(i, j);
  for (int i = 50; i <= 90; ++i) land(i, nj);
  land(7, 3), land(8, 3), land(70, 45), land(1, 1), land(90, 12);
  testgrids::build_cartesian(m, std::vector<float>(ni, 10.0f), std::vector<float>(nj, 10.0f), {}, type);
}

// 60 x 60 cells of 20 m with the central 20 x 20 refined to 10 m; one coarse
// land cell.
void large_telescoping(Model& m) {
  std::vector<testgrids::TelCell> cells;
  for (int j = 0; j < 60; ++j)
    for (int i = 0; i < 60; ++i) {
      if (i >= 20 && i < 40 && j >= 20 && j < 40) continue;
      const bool land = i == 5 && j == 50;
      cells.push_back({20.0f * static_cast<float>(i), 20.0f * static_cast<float>(j), 20.0f, land ? -999.0f : 4.0f});
    }
  for (int j = 0; j < 40; ++j)
    for (int i = 0; i < 40; ++i)
      cells.push_back({400.0f + 10.0f * static_cast<float>(i), 400.0f + 10.0f * static_cast<float>(j), 10.0f, 4.0f});
  GEO_DEFAULT(m);
  m.geo.igridtype = 1;
  geo_tel_build(m, testgrids::tel_records(cells), "telescoping test grid");
  GEO_INIT_CART(m);
}

std::unique_ptr<Model> make_run_grid(RunGrid g) {
  auto m = std::make_unique<Model>();
  switch (g) {
    case RunGrid::cartesian: cartesian_with_land(*m); break;
    case RunGrid::telescoping: large_telescoping(*m); break;
    case RunGrid::quad_mesh:
      testgrids::build_mesh(*m, testgrids::lattice_mesh_spec(70, 70, 10.0f, testgrids::MeshKind::quadrilaterals));
      break;
    case RunGrid::mixed_mesh:
      testgrids::build_mesh(*m, testgrids::lattice_mesh_spec(60, 60, 10.0f, testgrids::MeshKind::mixed, 0.2f));
      break;
  }
  return m;
}

std::vector<float> uniform(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u(-2.0f, 2.0f);
  std::vector<float> v(n);
  for (auto& x : v) x = u(gen);
  return v;
}

bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// The first cell whose bits differ, with both values.
::testing::AssertionResult same_vector(const std::vector<float>& got, const std::vector<float>& want) {
  for (std::size_t c = 0; c < want.size(); ++c)
    if (!same_bits(got[c], want[c]))
      return ::testing::AssertionFailure() << "cell " << c << ": measured " << got[c] << " expected " << want[c];
  return ::testing::AssertionSuccess();
}

class CellRunPasses : public ::testing::TestWithParam<std::tuple<RunGrid, int>> {};

TEST_P(CellRunPasses, RunsAreTrueAndPassesKeepEveryBit) {
  const auto [grid, threads] = GetParam();
  Threads t(threads);
  const auto mp = make_run_grid(grid);
  Model& m = *mp;
  const auto& geo = m.geo;
  const int n = geo.ncells, nD = geo.ncellsD, nmf = geo.nmaxfaces;
  ASSERT_GT(n, kSumBlock) << "the sums must split into blocks";

  m.solv.cellruns.prepare(m);
  ASSERT_TRUE(m.solv.cellruns.current(m));
  const auto& runs = m.solv.cellruns.runs();

  // Every run read back from the grid's own connectivity.
  int covered = 0, prev_end = 0;
  for (const auto& r : runs) {
    ASSERT_GE(r.c0, prev_end) << "runs in order and disjoint";
    ASSERT_GE(r.c1 - r.c0, krylov::kMinRun);
    ASSERT_LE(r.c1, n);
    for (int c = r.c0; c < r.c1; ++c) {
      ASSERT_EQ(geo.ncface(c + 1), 4) << "cell " << c + 1;
      for (int k = 0; k < 4; ++k)
        ASSERT_EQ(geo.cell2cell(k + 1, c + 1), c + 1 + r.d[k]) << "cell " << c + 1 << " face " << k + 1;
    }
    covered += r.c1 - r.c0;
    prev_end = r.c1;
  }
  // On the Cartesian grid every row of water longer than a run holds one, so
  // most cells lie in runs; the refined block of the telescoping grid too.
  const double share = static_cast<double>(covered) / n;
  if (grid == RunGrid::cartesian) {
    EXPECT_GT(share, 0.9) << "cells in runs: " << covered << " of " << n;
  } else if (grid == RunGrid::telescoping) {
    EXPECT_GT(share, 0.5) << "cells in runs: " << covered << " of " << n;
  }

  // Coefficients of both signs; a dry patch whose faces carry nothing and
  // whose diagonal is 1, as the assembly leaves a dry cell.
  FaceCoef acoef;
  CellField ap;
  acoef.allocate(nmf, nD);
  ap.allocate(nD);
  const auto a0 = uniform(static_cast<std::size_t>(nmf) * nD, 21), p0 = uniform(static_cast<std::size_t>(nD), 22);
  std::copy(a0.begin(), a0.end(), acoef.data());
  std::copy(p0.begin(), p0.end(), ap.data());
  for (int i = n / 3; i < n / 3 + 200; ++i) {
    for (int k = 1; k <= geo.ncface(i); ++k) {
      acoef(k, i) = 0.0f;
      const int nb = geo.cell2cell(k, i);
      if (nb <= n)
        for (int kk = 1; kk <= geo.ncface(nb); ++kk)
          if (geo.cell2cell(kk, nb) == i) acoef(kk, nb) = 0.0f;
    }
    ap(i) = 1.0f;
  }
  const auto x = uniform(static_cast<std::size_t>(nD), 23), su = uniform(static_cast<std::size_t>(n), 24),
             v = uniform(static_cast<std::size_t>(n), 25);

  const krylov::CellSystem fast(m, acoef, ap);
  ASSERT_EQ(fast.nruns, static_cast<int>(runs.size()));
  krylov::CellSystem plain = fast;
  plain.runs = nullptr;
  plain.nruns = 0;

  // The per-cell loop, then the separate reduction.
  std::vector<float> want(static_cast<std::size_t>(n)), got(static_cast<std::size_t>(n));
  for (int c = 0; c < n; ++c) want[static_cast<std::size_t>(c)] = plain.residual(c, su.data(), x.data());
  const float rr_want = ADAK(n, want.data());
  const float rr = krylov::residual_norm2(fast, su.data(), x.data(), got.data());
  EXPECT_TRUE(same_vector(got, want)) << "residual vector";
  EXPECT_TRUE(same_bits(rr, rr_want)) << "residual norm: measured " << rr << " expected " << rr_want;

  for (int c = 0; c < n; ++c) want[static_cast<std::size_t>(c)] = plain.product(c, x.data());
  const float pv_want = ADBK(n, v.data(), want.data());
  const float pv = krylov::product_dot(fast, x.data(), got.data(), v.data());
  EXPECT_TRUE(same_vector(got, want)) << "product vector";
  EXPECT_TRUE(same_bits(pv, pv_want)) << "product dot: measured " << pv << " expected " << pv_want;

  // Block passes over ranges that start and end inside runs and between them.
  for (const auto& [c0, c1] : {std::pair{0, n}, std::pair{1, n - 1}, std::pair{n / 2 - 7, n / 2 + 50},
                              std::pair{n - 3, n}, std::pair{17, 17}}) {
    std::fill(got.begin(), got.end(), 7.0f);
    fast.products(c0, c1, x.data(), got.data());
    for (int c = 0; c < n; ++c) {
      const float w = c >= c0 && c < c1 ? plain.product(c, x.data()) : 7.0f;
      ASSERT_TRUE(same_bits(got[static_cast<std::size_t>(c)], w))
          << "products over " << c0 << ".." << c1 << ", cell " << c << ": measured " << got[static_cast<std::size_t>(c)]
          << " expected " << w;
    }
    std::fill(got.begin(), got.end(), 7.0f);
    fast.residuals(c0, c1, su.data(), x.data(), got.data());
    for (int c = 0; c < n; ++c) {
      const float w = c >= c0 && c < c1 ? plain.residual(c, su.data(), x.data()) : 7.0f;
      ASSERT_TRUE(same_bits(got[static_cast<std::size_t>(c)], w))
          << "residuals over " << c0 << ".." << c1 << ", cell " << c << ": measured " << got[static_cast<std::size_t>(c)]
          << " expected " << w;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Grids, CellRunPasses,
                         ::testing::Combine(::testing::Values(RunGrid::cartesian, RunGrid::telescoping,
                                                              RunGrid::quad_mesh, RunGrid::mixed_mesh),
                                            ::testing::Values(1, 4)),
                         [](const auto& info) {
                           return std::string(run_grid_name(std::get<0>(info.param))) + "_threads" +
                                  std::to_string(std::get<1>(info.param));
                         });

// The table follows the grid: a model whose grid was rebuilt with other
// connectivity is not served the old runs.
TEST(CellRuns, RebuiltForAnotherGrid) {
  Model m;
  square_grid(m, 40);
  m.solv.cellruns.prepare(m);
  const auto first = m.solv.cellruns.runs().size();
  EXPECT_GT(first, 0u);
  Model other;
  square_grid(other, 30);
  EXPECT_FALSE(m.solv.cellruns.current(other));
  FaceCoef a;
  CellField ap;
  a.allocate(other.geo.nmaxfaces, other.geo.ncellsD);
  ap.allocate(other.geo.ncellsD);
  other.solv.cellruns = m.solv.cellruns;  // a stale table carried over
  const krylov::CellSystem sys(other, a, ap);
  EXPECT_EQ(sys.nruns, 0) << "a stale table is not used";
}

}  // namespace
}  // namespace zeb::krylovtest
