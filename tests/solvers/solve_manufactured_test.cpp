// Every solver index, through SOLVE and the set-up that sizes its storage,
// on manufactured systems whose exact solution phi* is known: a symmetric
// 5-point Poisson system and a non-symmetric upwind convection-diffusion
// system with a divergence-free flux.  The Poisson system is solved as the
// pressure correction (slot 1, relaxation 1), the convection-diffusion system
// as a momentum component (slot 2, under-relaxed 0.8, which leaves its
// solution unchanged), as the flow step does; repeated solves reach phi* to
// single-precision accuracy.  The flow is a vortex of 0.1 m/s over 10 m cells
// with a diffusivity of 0.5 m^2/s: a cell Peclet number of about 2.  The four-face solvers (SIP,
// ICCG, ICCGSTAB) run as themselves on Cartesian grids and give way to GMRES
// on the telescoping grid and the mesh.
#include <gtest/gtest.h>
#include <omp.h>

#include <string>

#include "krylov_fixtures.h"
#include "solvers/solv_settings.h"
#include "solve_setup.h"

namespace zeb {
namespace {

using krylovtest::Grid;

struct Case {
  Grid grid;
  int n;        // cells a side for the square grids (0: the grid's own)
  bool poisson;
  int isolver;
  int threads;
  int calls;    // SOLVE calls allowed
};

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  const Case& c = info.param;
  std::string g = c.n > 0 ? "cart" + std::to_string(c.n) : krylovtest::grid_name(c.grid);
  std::string name = g + (c.poisson ? "_poisson_" : "_convdiff_") + SOLV_DEF::solvnames[c.isolver] + "_" +
                     std::to_string(c.threads) + "threads";
  for (auto& ch : name)
    if (ch == '-') ch = '_';
  return name;
}

std::vector<Case> cases() {
  std::vector<Case> out;
  for (int threads : {1, 4})
    for (bool poisson : {true, false}) {
      // 16 x 16, the telescoping grid and the mesh: every solver.
      for (int s = 1; s <= 8; ++s) {
        out.push_back({Grid::cart16, 16, poisson, s, threads, 3000});
        out.push_back({Grid::telescoping, 0, poisson, s, threads, 3000});
        out.push_back({Grid::mesh, 0, poisson, s, threads, 3000});
      }
      // 256 x 256: the Krylov solvers, and the four-face solvers on the
      // pressure correction.  Gauss-Seidel sweeps would need tens of
      // thousands of calls here (their iterations grow with the square of
      // the grid size), and SIP on the momentum slot some thousands.
      if (threads == 4)
        for (int s : poisson ? std::vector<int>{3, 4, 6, 7, 8} : std::vector<int>{3, 4})
          out.push_back({Grid::cart16, 256, poisson, s, threads, 400});
    }
  return out;
}

class SolveManufactured : public ::testing::TestWithParam<Case> {};

TEST_P(SolveManufactured, RepeatedSolvesReachTheExactSolution) {
  const Case c = GetParam();
  auto m = std::make_unique<Model>();
  if (c.n > 0) krylovtest::square_grid(*m, c.n);
  else m = krylovtest::make_model(c.grid);
  testsolve::prepare(*m, "manufactured");
  m->com.isolver = c.isolver;
  ::testing::internal::CaptureStdout();
  SOLV_INIT(*m);  // settles the grid fall-back, then sizes the storage
  ::testing::internal::GetCapturedStdout();
  solv_default_iterations(*m);
  omp_set_num_threads(c.threads);

  const auto sys = c.poisson ? testsys::poisson_system(*m, krylovtest::smooth_field(*m))
                             : testsys::convection_diffusion_system(*m, krylovtest::smooth_field(*m),
                                                                    krylovtest::vortex(*m, 0.1), 0.5);
  Array<float> phi = testsys::start_field(*m, sys, 0.0f);
  Array<float> su(m->geo.ncellsD), rs(m->geo.ncellsD);
  const double r0 = testsys::residual_norm(*m, sys, phi);
  double err = 1.0;
  int calls = 0;
  const int ivar = c.poisson || c.n == 256 ? 1 : 2;
  while (calls < c.calls && err >= 1e-5) {
    su = sys.su;  // SOLVE adds its relaxation term to the source it is given
    SOLVE(*m, sys.acoef, su, sys.sp, rs, phi, ivar);
    ASSERT_NE(m->solv.solvstat, 0) << "the solver reported a divergence after " << calls << " solves";
    err = testsys::max_relative_error(*m, sys, phi);
    ++calls;
  }
  omp_set_num_threads(1);
  const double r1 = testsys::residual_norm(*m, sys, phi);
  EXPECT_LT(err, 1e-5) << "relative error " << err << " after " << calls << " solves (expected below 1e-5)";
  EXPECT_LT(r1, r0 * 1e-3) << "residual " << r1 << " from " << r0;
  for (int i = m->geo.ncells + 1; i <= m->geo.ncellsD; ++i) ASSERT_EQ(phi(i), sys.exact(i)) << "dummy " << i;
}

INSTANTIATE_TEST_SUITE_P(EverySolver, SolveManufactured, ::testing::ValuesIn(cases()), case_name);

}  // namespace
}  // namespace zeb
