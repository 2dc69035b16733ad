// What a solver reports (its status, a NaN left in phi, a residual that grew)
// reaches the caller of SOLVE.  (Which solver SOLVE chooses for each index
// and slot is tested through solv_choose.)
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "krylov_fixtures.h"
#include "solvers/solv_settings.h"
#include "solve_setup.h"
#include "support/run_program.h"

using namespace zeb;
using zeb::testsolve::prepare;
using zeb::testsolve::system_for;

namespace {

// A 3 x 3 block with a diagonal of 1 (no neighbour coefficients, sp = -1),
// phi = 0: the residual of every cell is its su, so su sets rsnorm.
struct Block {
  Model m;
  zeb::testsolve::System s;
  explicit Block(int isolver) {
    testgrids::build_cartesian(m, {10, 10, 10}, {10, 10, 10});
    prepare(m, "dispatch");
    m.com.isolver = isolver;
    solv_default_iterations(m);
    s = system_for(m);
  }
  // One solve of slot ivar whose residual norm is `norm`.
  void solve(int ivar, float norm) {
    s.sp.fill(-1.0f);
    s.phi.fill(0.0f);
    s.su.fill(0.0f);
    for (int i = 1; i <= m.geo.ncells; ++i) s.su(i) = norm;
    SOLVE(m, s.acoef, s.su, s.sp, s.rs, s.phi, ivar);
  }
};

}  // namespace

// The status after a solve: 1, unless the solver reported a divergence (0),
// which reaches the caller.  SIP on a system whose sources overflow single
// precision reports the divergence itself.
TEST(SolveDispatch, SolverStatusReachesTheCaller) {
  for (int diverge = 0; diverge <= 1; ++diverge) {
    Block b(6);
    b.m.solv.solvstat = 2;
    b.solve(1, diverge ? 3.0e38f : 1.0f);
    EXPECT_EQ(b.m.solv.solvstat, diverge ? 0 : 1);
  }
}

// In debug mode the first cell left NaN by the solver is reported with the
// equation that failed; in and out of debug mode the status becomes 0, and
// out of it nothing is written.
TEST(SolveDispatch, NaNCheckInDebugMode) {
  struct Case {
    int ivar;
    int rsarray;  // 0 the caller's own, 1 salinity's, 2 temperature's
    bool debug;
    const char* heading;
  };
  const Case cases[] = {
      {2, 0, true, "ERROR in solving the U-momentum equation"},
      {1, 0, true, "ERROR in solving the pressure equation"},
      {5, 1, true, "ERROR in solving the salinity transport equation"},
      {5, 2, true, "ERROR in solving the temperature transfer equation"},
      {2, 0, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "ivar " << c.ivar << " rs " << c.rsarray);
    Block b(0);  // no solver runs: the NaN values below stay as a solver would leave them
    b.m.diag.debug_mode = c.debug;
    b.m.sal.rssal.allocate(b.m.geo.ncellsD);
    b.m.heat.rsheat.allocate(b.m.geo.ncellsD);
    CellField& rs = c.rsarray == 1 ? b.m.sal.rssal : c.rsarray == 2 ? b.m.heat.rsheat : b.s.rs;
    b.s.phi(7) = std::numeric_limits<float>::quiet_NaN();
    b.s.phi(9) = std::numeric_limits<float>::quiet_NaN();
    b.s.sp.fill(-1.0f);
    ::testing::internal::CaptureStdout();
    SOLVE(b.m, b.s.acoef, b.s.su, b.s.sp, rs, b.s.phi, c.ivar);
    const std::string screen = ::testing::internal::GetCapturedStdout();
    const auto log = zeb::test::read_lines(b.m.run.dgfile);
    EXPECT_EQ(b.m.solv.solvstat, 0);
    if (!c.heading) {
      EXPECT_EQ(screen, "");
      continue;
    }
    EXPECT_NE(screen.find(" isnan(phi(i))\n"), std::string::npos);
    const int at = zeb::test::find_line(log, c.heading);
    ASSERT_NE(at, -1) << screen;
    EXPECT_NE(screen.find(c.heading), std::string::npos);
    // Cell 7 only; a 3 x 3 block numbers its cells as the full grid does.
    std::vector<std::string> ids;
    for (int l = zeb::test::find_line(log, "Cell ID:", at); l != -1; l = zeb::test::find_line(log, "Cell ID:", l + 1))
      ids.push_back(log[static_cast<std::size_t>(l)].substr(log[static_cast<std::size_t>(l)].find_last_of(' ') + 1));
    EXPECT_EQ(ids, std::vector<std::string>{"7"}) << screen;
    EXPECT_EQ(zeb::test::find_line(log, "ERROR in solving", at + 1), -1);
  }
}

// One solve of an upwind convection-diffusion system (a vortex of 0.1 m/s
// over 10 m cells, solved as a momentum component): from phi = 0, from the
// exact solution as single precision holds it, or with everything zero.
// The status says whether the solve diverged.  Measured independently here,
// in double precision on the system without its relaxation: at a cell Peclet
// number of 2 every solver reduces the residual; at 20 BiCGSTAB with the
// incomplete-Cholesky diagonal (ICCGSTAB) multiplies it by 25 on 16 x 16
// cells and by 4 x 10^4 on 65 x 65 in one solve and reports failure, while the
// others still reduce it.  From the exact solution every solver moves phi by
// round-off only, and an all-zero system (where BiCGSTAB still offsets its
// residual by 1e-15) is left alone: no failure.
TEST(SolveDispatch, ResidualGrowthIsAFailedSolve) {
  enum class Start { zero, exact, all_zero };
  const char* const start_names[] = {"phi = 0", "exact", "all zero"};
  struct Case {
    int n;            // cells a side
    int threads;
    double peclet;    // 0.1 m/s * 10 m / diffusivity
    Start start;
    int isolver;
    int solvstat;     // expected
  };
  std::vector<Case> cases;
  for (int s = 1; s <= 8; ++s) {
    cases.push_back({16, 1, 2.0, Start::zero, s, 1});
    cases.push_back({16, 1, 20.0, Start::zero, s, s == 8 ? 0 : 1});
    cases.push_back({16, 1, 2.0, Start::exact, s, 1});
    cases.push_back({16, 1, 20.0, Start::all_zero, s, 1});
  }
  // Above the size at which the loops take a team of threads.
  cases.push_back({65, 4, 20.0, Start::zero, 4, 1});
  cases.push_back({65, 4, 20.0, Start::zero, 8, 0});
  cases.push_back({65, 4, 20.0, Start::exact, 3, 1});

  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << "x" << c.n << ", " << c.threads << " threads, Peclet " << c.peclet
                                    << ", start " << start_names[static_cast<int>(c.start)] << ", "
                                    << SOLV_DEF::solvnames[c.isolver]);
    Model m;
    krylovtest::square_grid(m, c.n);
    prepare(m, "growth");
    m.com.isolver = c.isolver;
    ::testing::internal::CaptureStdout();
    SOLV_INIT(m);
    ::testing::internal::GetCapturedStdout();
    solv_default_iterations(m);
    krylovtest::Threads threads(c.threads);

    const testsys::Field exact =
        c.start == Start::all_zero ? testsys::Field([](double, double) { return 0.0; }) : krylovtest::smooth_field(m);
    const auto sys =
        testsys::convection_diffusion_system(m, exact, krylovtest::vortex(m, 0.1), 0.1 * 10.0 / c.peclet);
    Array<float> phi = c.start == Start::zero ? testsys::start_field(m, sys, 0.0f) : sys.exact;
    Array<float> su = sys.su, rs(m.geo.ncellsD);
    const double r0 = testsys::residual_norm(m, sys, phi);
    SOLVE(m, sys.acoef, su, sys.sp, rs, phi, 2);
    const double r1 = testsys::residual_norm(m, sys, phi);
    EXPECT_EQ(m.solv.solvstat, c.solvstat) << "residual " << r1 << " from " << r0;
    if (c.start == Start::zero && c.solvstat == 1) { EXPECT_LT(r1, r0) << "residual did not fall"; }
    if (c.solvstat == 0) { EXPECT_GT(r1, 10.0 * r0) << "residual did not grow tenfold"; }
  }
}

// The set-up builds the stored-matrix pattern only for the Krylov solvers
// that will run, after the grid fall-back.
TEST(SolveDispatch, InitBuildsThePatternForTheSolverThatRuns) {
  struct Case {
    bool telescoping;
    int requested;
    int indexm_calls;
  };
  const Case cases[] = {{false, 6, 0}, {true, 6, 1}, {true, 7, 1}, {false, 4, 1},
                        {false, 3, 1}, {true, 5, 1}, {false, 1, 0}, {false, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.telescoping << " " << c.requested);
    Model m;
    if (c.telescoping) testgrids::telescoping(m);
    else testgrids::cartesian_block(m);
    prepare(m, "initpattern");
    m.com.isolver = c.requested;
    ::testing::internal::CaptureStdout();
    SOLV_INIT(m);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(m.solv.iacsr.allocated(), c.indexm_calls == 1);
  }
}
