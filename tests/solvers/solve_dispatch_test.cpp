// What a solver reports (its status, a NaN left in phi) reaches the caller of
// SOLVE.  (Which solver SOLVE chooses for each index and slot is tested
// through solv_choose.)
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
// equation that failed and the status becomes 0; out of debug mode nothing is
// checked.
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
    if (!c.heading) {
      EXPECT_EQ(b.m.solv.solvstat, 1);
      EXPECT_EQ(screen, "");
      continue;
    }
    EXPECT_EQ(b.m.solv.solvstat, 0);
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
