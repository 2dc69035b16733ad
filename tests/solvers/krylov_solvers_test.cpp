// Restarted GMRES and BiCGSTAB on manufactured systems whose exact solution
// phi* is known: a symmetric Poisson system and a non-symmetric upwind
// convection-diffusion system with a divergence-free flux.
#include <cmath>

#include "krylov_fixtures.h"

namespace zeb::krylovtest {
namespace {

enum class Solver { gmres, bicgstab };
enum class System { poisson, convection_diffusion };
void PrintTo(Solver s, std::ostream* os) { *os << (s == Solver::gmres ? "GMRES" : "BiCGSTAB"); }
void PrintTo(System s, std::ostream* os) { *os << (s == System::poisson ? "Poisson" : "convection-diffusion"); }

using SolveFn = void (*)(Model&, int, const FaceCoef&, const CellField&, const CellField&, CellField&);
SolveFn solver_fn(Solver s) { return s == Solver::gmres ? &PGMRES : &PBICGSTAB; }
// The fill limit SOLV_INIT sets for the solver index.
int fill_for(Solver s) { return s == Solver::gmres ? 8 : 35; }

testsys::LinearSystem make_system(const Model& m, System k) {
  if (k == System::poisson) return testsys::poisson_system(m, smooth_field(m));
  return testsys::convection_diffusion_system(m, smooth_field(m), vortex(m, 1.0), 0.5);
}

// Sum of |r| over the active cells, in double precision.
double residual_abs_sum(const Model& m, const testsys::LinearSystem& s, const Array<float>& phi) {
  double sum = 0.0;
  for (int i = 1; i <= m.geo.ncells; ++i) {
    double r = static_cast<double>(s.su(i)) - static_cast<double>(s.ap(i)) * phi(i);
    for (int k = 1; k <= m.geo.ncface(i); ++k) r += static_cast<double>(s.acoef(k, i)) * phi(m.geo.cell2cell(k, i));
    sum += std::fabs(r);
  }
  return sum;
}

using Params = std::tuple<Grid, System, Solver, int>;
std::string case_name(const Params& p) {
  const auto [g, k, s, n] = p;
  return std::string(grid_name(g)) + (k == System::poisson ? "_poisson_" : "_convdiff_") +
         (s == Solver::gmres ? "gmres_" : "bicgstab_") + std::to_string(n) + "threads";
}
class KrylovManufacturedSolve : public ::testing::TestWithParam<Params> {};

// One solve with room to converge meets the solver's own stopping rule
// (GMRES: Euclidean residual norm down by 1e-3; BiCGSTAB: sum of absolute
// residuals down by 1e-3, allowing for the round-off between the recurred
// and the true residual); repeated solves at the default iteration counts
// reach phi* to single-precision accuracy; dummy values are never written.
TEST_P(KrylovManufacturedSolve, MeetsItsStoppingRuleAndReachesTheExactSolution) {
  const auto [grid, kind, solver, threads] = GetParam();
  Threads t(threads);
  auto mp = make_model(grid);
  Model& m = *mp;
  krylov_storage(m, fill_for(solver));
  const auto sys = make_system(m, kind);
  const auto solve = solver_fn(solver);

  Array<float> phi = testsys::start_field(m, sys);
  const double r2 = testsys::residual_norm(m, sys, phi), r1 = residual_abs_sum(m, sys, phi);
  solve(m, 1000, sys.acoef, sys.ap, sys.su, phi);
  if (solver == Solver::gmres) {
    EXPECT_LE(testsys::residual_norm(m, sys, phi), 1.2e-3 * r2);
  } else {
    EXPECT_LT(residual_abs_sum(m, sys, phi), 1.2e-3 * r1);
  }

  // Repeated solves with the pressure-correction count (20 GMRES cycles,
  // 15 BiCGSTAB iterations), as the outer iterations of a step make them.
  phi = testsys::start_field(m, sys);
  const int maxit = solver == Solver::gmres ? 20 : 15;
  for (int rep = 0; rep < 10; ++rep) solve(m, maxit, sys.acoef, sys.ap, sys.su, phi);
  EXPECT_LT(testsys::max_relative_error(m, sys, phi), 1e-5);
  for (int d = m.geo.ncells + 1; d <= m.geo.ncellsD; ++d) ASSERT_EQ(phi(d), sys.exact(d)) << "dummy " << d;
}

INSTANTIATE_TEST_SUITE_P(
    Krylov, KrylovManufacturedSolve,
    ::testing::Combine(::testing::Values(Grid::cart16, Grid::telescoping, Grid::mesh),
                       ::testing::Values(System::poisson, System::convection_diffusion),
                       ::testing::Values(Solver::gmres, Solver::bicgstab), ::testing::Values(1, 4)),
    [](const auto& info) { return case_name(info.param); });

class EdgeCases : public ::testing::TestWithParam<Solver> {};

// maxit = 0 builds the factors and returns phi unchanged; a solve that starts
// from the exact solution stays there.
TEST_P(EdgeCases, NoIterationsAndExactStart) {
  Threads t(1);
  auto mp = make_model(Grid::telescoping);
  Model& m = *mp;
  krylov_storage(m, fill_for(GetParam()));
  const auto sys = make_system(m, System::convection_diffusion);
  Array<float> phi = testsys::start_field(m, sys, 1.0f);
  const Array<float> before = phi;
  solver_fn(GetParam())(m, 0, sys.acoef, sys.ap, sys.su, phi);
  for (int i = 1; i <= m.geo.ncellsD; ++i) ASSERT_EQ(phi(i), before(i));
  EXPECT_GT(m.solv.luidx(m.geo.ncells + 1), m.geo.ncells + 2);  // factors built

  phi = sys.exact;
  solver_fn(GetParam())(m, 5, sys.acoef, sys.ap, sys.su, phi);
  EXPECT_LT(testsys::max_relative_error(m, sys, phi), 2e-6);
}

// A single active cell with only dummy neighbours is solved exactly by one
// call; a cell with a zero row (no coefficient at all, source 0 or not) and
// a zero row inside a grid leave no NaN in the solution.
TEST_P(EdgeCases, SingleCellAndZeroRows) {
  Threads t(1);
  auto mp = std::make_unique<Model>();
  Model& m = *mp;
  testgrids::build_mesh(m, testgrids::lattice_mesh_spec(1, 1, 10.0f, testgrids::MeshKind::quadrilaterals));
  ASSERT_EQ(m.geo.ncells, 1);
  krylov_storage(m, fill_for(GetParam()));
  auto sys = testsys::poisson_system(m, [](double x, double y) { return 1.0 + 0.01 * x + 0.02 * y; });
  Array<float> phi = testsys::start_field(m, sys);
  solver_fn(GetParam())(m, 1, sys.acoef, sys.ap, sys.su, phi);
  EXPECT_NEAR(phi(1), sys.exact(1), 1e-6 * std::fabs(sys.exact(1)));

  for (float source : {0.0f, 1.0f}) {
    sys.ap(1) = 0.0f;
    sys.su(1) = source;
    for (int k = 1; k <= m.geo.ncface(1); ++k) sys.acoef(k, 1) = 0.0f;
    phi(1) = 0.5f;
    solver_fn(GetParam())(m, 5, sys.acoef, sys.ap, sys.su, phi);
    EXPECT_TRUE(std::isfinite(phi(1))) << "source " << source;
  }

  auto gp = make_model(Grid::cart16);
  Model& g = *gp;
  krylov_storage(g, fill_for(GetParam()));
  auto big = testsys::poisson_system(g, smooth_field(g));
  big.ap(77) = 0.0f;
  big.su(77) = 0.0f;
  for (int k = 1; k <= g.geo.ncface(77); ++k) big.acoef(k, 77) = 0.0f;
  Array<float> p2 = testsys::start_field(g, big);
  solver_fn(GetParam())(g, 20, big.acoef, big.ap, big.su, p2);
  for (int i = 1; i <= g.geo.ncells; ++i) ASSERT_TRUE(std::isfinite(p2(i))) << "cell " << i;
}

INSTANTIATE_TEST_SUITE_P(Krylov, EdgeCases, ::testing::Values(Solver::gmres, Solver::bicgstab),
                         [](const auto& info) { return info.param == Solver::gmres ? "gmres" : "bicgstab"; });

}  // namespace
}  // namespace zeb::krylovtest
