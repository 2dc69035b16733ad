// The column solvers' edge cases, each on a small system whose outcome is
// worked by hand.  The chains x(i) = b(i) + x(i+1) (slot 3, coefficient -1,
// the last variable uncoupled) carry information one link per sweep of the
// increasing-order relaxation: after sweep n, x(i) = b(i) + .. + b(i+n), so
// with b = 1 sweep n changes x(1) by 1 from n, a relative change of exactly
// 1/n, and the chain of N variables is exact after N - 1 sweeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/run_stopped.h"
#include "wave_colsolve_fixture.h"

using namespace zeb;
using namespace zeb::coltest;

namespace {

// The model's limits (1e-6, 10000 sweeps, 5000 iterations), and looser ones
// that show the counting rules on shorter chains.
const ColumnLimits kModel = column_limits();
constexpr ColumnLimits kLoose{1e-3f, 1000, 500};

struct Edge {
  const char* name;
  int nrows, nk;
  ColumnLimits lim;
  std::function<void(Column&)> build;
  Solver solver;
  int ierr;
  std::string line;             // the screen text before the numbers; "" for none
  std::vector<double> numbers;  // ic, then count and err (err < 0: only checked to exceed the tolerance)
  std::vector<float> ecol;      // rows, bins in the numbering order; empty: untouched
  std::vector<float> xsol;      // empty: not checked
};

// N variables: x(i) = b(i) + x(i+1), b = 1 but b(1) = b1.
std::function<void(Column&)> chain(int n, float b1) {
  return [n, b1](Column& c) {
    for (int i = 1; i <= n; ++i) {
      c.plain(i, 1.0f, i == 1 ? b1 : 1.0f);
      c.couple(i, 3, -1.0f, i + 1);  // i + 1 > neq for the last one: no coupling
    }
  };
}
std::vector<float> chain_solution(int n) {
  std::vector<float> x(n);
  for (int i = 1; i <= n; ++i) x[i - 1] = static_cast<float>(n - i + 1);
  return x;
}

// Start values 0, -3 and 1e-21, none above 1e-20.  A sweep of GSR or GSM
// would fail at x1's wrong slot 1, and an ADI iteration would move x1 to
// -1.5 through its coupling (-0.5, next bin) to x2 = -3: neither happens.
void zero_rhs(Column& c) {
  c.plain(1, 1.0f, 0.0f);
  c.cs.jcol(1, 1) = 2;
  c.couple(1, 5, -0.5f, 3);
  c.plain(2, 1.0f, -3.0f);
  c.plain(3, 1.0f, 1e-21f);
}
// x1 + 1 x2 + 1 x3 + 1 x4 = 6 with x2..x4 = 10, 120, 5.
void sum_restart(Column& c) {
  c.plain(1, 1.0f, 6.0f);
  for (int q = 2; q <= 4; ++q) c.couple(1, q, 1.0f, q);
  c.plain(2, 1.0f, 10.0f);
  c.plain(3, 1.0f, 120.0f);
  c.plain(4, 1.0f, 5.0f);
}
void beyond_cut(Column& c) {
  c.plain(1, 1.0f, 6000.0f);
  c.plain(2, 1.0f, -7000.0f);
}
// x1 = 2 + x2 with x2's diagonal 5e-5 (and a wrong slot 1 that nobody reads).
void tiny_diagonal(Column& c) {
  c.plain(1, 1.0f, 2.0f);
  c.couple(1, 5, -1.0f, 2);
  c.plain(2, 5e-5f, 1.0f);
  c.cs.jcol(1, 2) = 7;
}
// An infinite right-hand side: its start value sets the threshold of the
// relative changes to infinity, its own change inf - inf is not a number, and
// the value is cut at the store.
void infinite_rhs(Column& c) {
  c.plain(1, 1.0f, std::numeric_limits<float>::infinity());
  c.plain(2, 1.0f, 1.0f);
}
// x1 = 1 + x2, x2 = 5e-4 + x3, x3 = 5e-4: x2 starts below a thousandth of
// the largest start value, so its change does not count; the first sweep
// changes x1 by 5e-4 relative, the second again (x2 has grown to 1e-3).
void small_start(Column& c) {
  c.plain(1, 1.0f, 1.0f);
  c.couple(1, 3, -1.0f, 2);
  c.plain(2, 1.0f, 5e-4f);
  c.couple(2, 3, -1.0f, 3);
  c.plain(3, 1.0f, 5e-4f);
}
// x1 = 10 + 0.5 x2, x2 = 10 + 0.5 x1 with slot 1 of x2 naming x1.
void wrong_last_slot(Column& c) {
  c.plain(1, 1.0f, 10.0f);
  c.couple(1, 5, -0.5f, 2);
  c.plain(2, 1.0f, 10.0f);
  c.couple(2, 4, -0.5f, 1);
  c.cs.jcol(1, 2) = 1;
}
// Couplings twice the diagonal: the line solves run away, the cut sends
// them back to 0, and they never settle.
void runaway(Column& c) {
  for (int n = 1; n <= 4; ++n) {
    c.plain(n, 1.0f, 1.0f);
    for (int q = 2; q <= 5; ++q) c.couple(n, q, 2.0f, 0);
  }
}

std::vector<Edge> edges() {
  const float inf_cut = 0.0f;
  const auto a = chain_solution(1001);
  const std::vector<Edge> t = {
      {"right-hand side of zeros", 1, 3, kLoose, zero_rhs, Solver::gsr1, 0, "", {}, {0.0f, -3.0f, 1e-21f}, {}},
      {"right-hand side of zeros", 1, 3, kLoose, zero_rhs, Solver::gsm, 0, "", {}, {0.0f, -3.0f, 1e-21f}, {}},
      {"right-hand side of zeros", 1, 3, kLoose, zero_rhs, Solver::adi, 0, "", {}, {0.0f, -3.0f, 1e-21f}, {}},
      {"coupling sum restarts beyond 100", 1, 4, kLoose, sum_restart, Solver::gsr1, 0, "", {},
       {1.0f, 10.0f, 120.0f, 5.0f}, {}},
      {"coupling sum restarts beyond 100", 1, 4, kLoose, sum_restart, Solver::gsm, 0, "", {},
       {1.0f, 10.0f, 120.0f, 5.0f}, {}},
      {"6000 stored as 0, -7000 kept", 1, 2, kLoose, beyond_cut, Solver::gsr1, 0, "", {}, {0.0f, -7000.0f},
       {0.0f, -7000.0f}},
      {"6000 stored as 0, -7000 kept", 1, 2, kLoose, beyond_cut, Solver::gsm, 0, "", {}, {0.0f, -7000.0f},
       {0.0f, -7000.0f}},
      {"both cut in the row lines", 1, 2, kLoose, beyond_cut, Solver::adi, 0, "", {}, {0.0f, 0.0f}, {}},
      {"tiny diagonal passed over", 1, 2, kLoose, tiny_diagonal, Solver::gsr1, 0, "", {}, {2.0f, 0.0f}, {}},
      {"tiny diagonal passed over", 1, 2, kLoose, tiny_diagonal, Solver::gsm, 0, "", {}, {2.0f, 0.0f}, {}},
      {"tiny diagonal blown up and cut", 1, 2, kLoose, tiny_diagonal, Solver::adi, 0, "", {}, {0.0f, 0.0f}, {}},
      {"infinite right-hand side", 1, 2, kLoose, infinite_rhs, Solver::gsr1, 0, "", {}, {inf_cut, 1.0f}, {}},
      {"infinite right-hand side", 1, 2, kLoose, infinite_rhs, Solver::gsm, 0, "", {}, {inf_cut, 1.0f}, {}},
      {"tolerance 1e-3", 3, 1, kLoose, small_start, Solver::gsr1, 0, "", {}, {1.0005f, 1e-3f, 5e-4f}, {}},
      {"tolerance 1e-3", 3, 1, kLoose, small_start, Solver::gsm, 0, "", {}, {1.0005f, 1e-3f, 5e-4f}, {}},
      {"the model's tolerance 1e-6", 3, 1, kModel, small_start, Solver::gsr1, 0, "", {}, {1.001f, 1e-3f, 5e-4f}, {}},
      {"the model's tolerance 1e-6", 3, 1, kModel, small_start, Solver::gsm, 0, "", {}, {1.001f, 1e-3f, 5e-4f}, {}},
      {"1000th sweep meets 1e-3", 1001, 1, kLoose, chain(1001, 1.0f), Solver::gsr1, 2, "GSR TYPE 2:",
       {7, 1000, 1e-3}, {}, {}},
      {"1000th sweep meets 1e-3", 1001, 1, kLoose, chain(1001, 1.0f), Solver::gsr_inline, 2, "", {}, {}, {}},
      {"1000th sweep meets 1e-3", 1001, 1, kLoose, chain(1001, 1.0f), Solver::gsm, 0, "", {}, a, {}},
      {"the model's 10000 sweeps", 1001, 1, kModel, chain(1001, 1.0f), Solver::gsr1, 0, "", {}, a, {}},
      {"sweep 1001 meets 1e-3", 1002, 1, kLoose, chain(1002, 0.5f), Solver::gsr1, 2, "GSR TYPE 2:",
       {7, 1000, 1.0 / 999.5}, {}, {}},
      {"sweep 1001 meets 1e-3", 1002, 1, kLoose, chain(1002, 0.5f), Solver::gsm, 2, "GSM TYPE 2:",
       {7, 1001, 1.0 / 1000.5}, {}, {}},
      {"wrong slot 1 in the last equation", 1, 2, kLoose, wrong_last_slot, Solver::gsr1, 1, "GSR TYPE 1:", {7}, {},
       {15.0f, 17.5f}},
      {"wrong slot 1 in the last equation", 1, 2, kLoose, wrong_last_slot, Solver::gsr_inline, 1, "", {}, {},
       {15.0f, 17.5f}},
      {"wrong slot 1 in the last equation", 1, 2, kLoose, wrong_last_slot, Solver::gsm, 1, "GSM TYPE 1:", {7}, {},
       {15.0f, 10.0f}},
      {"no convergence in 500 iterations", 2, 2, kLoose, runaway, Solver::adi, 2, "ADI TYPE 2", {7, 500, -1}, {}, {}},
      {"the model's 5000 iterations", 2, 2, kModel, runaway, Solver::adi, 2, "ADI TYPE 2", {7, 5000, -1}, {}, {}},
  };
  return t;
}

// The numbers after the text of a screen line.
std::vector<double> numbers_after(const std::string& screen, const std::string& text) {
  std::istringstream in(screen.substr(text.size()));
  std::vector<double> v;
  double x;
  while (in >> x) v.push_back(x);
  return v;
}

}  // namespace

TEST(ColumnSolve, EdgeCases) {
  for (const Edge& e : edges()) {
    SCOPED_TRACE(testing::Message() << solver_name(e.solver) << ", " << e.name);
    Column c(e.nrows, e.nk, e.lim);
    e.build(c);
    const Outcome o = solve(c, e.solver, 1, e.nrows);
    EXPECT_EQ(o.ierr, e.ierr);
    if (e.line.empty()) {
      EXPECT_EQ(o.screen, "");
    } else {
      ASSERT_EQ(o.screen.rfind(e.line, 0), 0u) << "screen: " << o.screen;
      EXPECT_EQ(std::count(o.screen.begin(), o.screen.end(), '\n'), 1) << "screen: " << o.screen;
      const std::vector<double> got = numbers_after(o.screen, e.line);
      ASSERT_EQ(got.size(), e.numbers.size()) << "screen: " << o.screen;
      for (std::size_t i = 0; i < got.size(); ++i) {
        if (i == 2 && e.numbers[i] < 0)
          EXPECT_GE(got[i], e.lim.tol) << "err on the screen: " << o.screen;
        else if (i == 2)
          EXPECT_NEAR(got[i], e.numbers[i], 1e-6 * e.numbers[i]) << "err measured " << got[i] << " expected "
                                                                 << e.numbers[i];
        else
          EXPECT_EQ(got[i], e.numbers[i]) << "item " << i << " of " << o.screen;
      }
    }
    const int nvar = e.nrows * e.nk;
    for (int n = 1; n <= nvar; ++n) {
      const int j = (n - 1) / e.nk + 1, k = (n - 1) % e.nk + 1;
      const float want = e.ecol.empty() ? kUntouched : e.ecol[n - 1];
      EXPECT_FLOAT_EQ(c.ecol(j, k), want) << "ecol of variable " << n;
      if (!e.xsol.empty()) {
        EXPECT_FLOAT_EQ(c.cs.xsol(n), e.xsol[n - 1]) << "xsol of variable " << n;
      }
    }
  }
}

// A grid beyond 2499 rows or 50 bins stops the run with a message.
TEST(ColumnSolve, SystemBeyondTheLargestGridStops) {
  for (const auto& [rows, bins] : {std::pair{2500, 50}, std::pair{2499, 51}}) {
    Model m;
    m.run.dgfile = "/dev/null";
    ColumnSystem cs;
    testing::internal::CaptureStdout();
    EXPECT_THROW(column_system_allocate(m, cs, rows, bins), RunStopped) << rows << " x " << bins;
    const std::string screen = testing::internal::GetCapturedStdout();
    EXPECT_NE(screen.find("2499 rows of 50 bins"), std::string::npos) << screen;
  }
}
