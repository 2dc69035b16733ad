// The linear-solve entry: diagonal, under-relaxation, residuals and their
// norm, the choice of solver by index and slot, the solver defaults, set-up
// and iteration counts, and the cards that set them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/card_stream.h"
#include "core/run_stopped.h"
#include "solvers/solv_settings.h"
#include "solve_setup.h"
#include "support/run_program.h"

using namespace zeb;
using zeb::testsolve::prepare;
using zeb::testsolve::system_for;

namespace {

// Three 10 m cells in a row (1 west, 2, 3 east), each with four faces; every
// neighbour coefficient 1, sp = -1 (so the unrelaxed diagonal is 5), su = 1, 2,
// 3, phi = 1 on the active cells and 0 on the dummy cells behind the
// boundary faces.
struct Row3 {
  Model m;
  zeb::testsolve::System s;
  Row3() {
    testgrids::build_cartesian(m, {10.0f, 10.0f, 10.0f}, {10.0f});
    prepare(m, "row3");
    m.com.isolver = 0;  // no solver: phi stays, the entry's own work is seen
    s = system_for(m);
    s.acoef.fill(1.0f);
    s.sp.fill(-1.0f);
    s.phi.fill(0.0f);
    for (int i = 1; i <= 3; ++i) {
      s.su(i) = static_cast<float>(i);
      s.phi(i) = 1.0f;
    }
  }
};

}  // namespace

// Worked by hand: the neighbour sums of phi are 1, 2, 1 (cell 2 sees both
// others, the end cells one).  With a = 1 the diagonal is 5 and
// rs = (nb + su - 5)/5; with a = 0.5 it is 10, su gains (1 - 0.5)*10*1 = 5 and
// rs = (nb + su + 5 - 10)/10.
TEST(Solve, DiagonalRelaxationAndResidualsOfAThreeCellRow) {
  struct Case {
    float a;
    float ap;
    std::vector<float> su, rs;
  };
  const Case cases[] = {
      {1.0f, 5.0f, {1.0f, 2.0f, 3.0f}, {-0.6f, -0.2f, -0.2f}},
      {0.5f, 10.0f, {6.0f, 7.0f, 8.0f}, {-0.3f, -0.1f, -0.1f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a);
    Row3 r;
    r.m.com.relax[1] = c.a;  // slot 2, U
    SOLVE(r.m, r.s.acoef, r.s.su, r.s.sp, r.s.rs, r.s.phi, 2);
    double sumsq = 0.0;
    for (int i = 1; i <= 3; ++i) {
      EXPECT_FLOAT_EQ(r.m.solv.ap(i), c.ap) << i;
      EXPECT_FLOAT_EQ(r.s.su(i), c.su[i - 1]) << i;
      EXPECT_NEAR(r.s.rs(i), c.rs[i - 1], 1e-6f) << i;
      EXPECT_FLOAT_EQ(r.s.phi(i), 1.0f) << i;
      sumsq += c.rs[i - 1] * c.rs[i - 1];
    }
    EXPECT_NEAR(r.m.com.rsnorm[1], std::sqrt(sumsq / 3.0), 1e-6);
    // The other slots' norms are not touched.
    EXPECT_EQ(r.m.com.rsnorm[0], 0.0f);
    // Dummy cells are neither relaxed nor given a residual.
    for (int i = 4; i <= r.m.geo.ncellsD; ++i) {
      EXPECT_EQ(r.s.su(i), 0.0f);
      EXPECT_EQ(r.s.rs(i), 0.0f);
    }
  }
}

// With no neighbour coefficients and sp = -1 the diagonal is 1 and phi = 0
// makes rs equal to su: the norm is the root mean square of the given values.
TEST(Solve, ResidualNormIsTheRootMeanSquare) {
  struct Case {
    std::vector<float> rs;
    float norm;
  };
  const Case cases[] = {{{1, 1, 1, 1}, 1.0f}, {{0, 0, 0, 2}, 1.0f}, {{3, 0, 0, 4}, 2.5f}};
  for (const auto& c : cases) {
    Model m;
    testgrids::build_cartesian(m, {10.0f, 10.0f}, {10.0f, 10.0f});
    prepare(m, "norm");
    m.com.isolver = 0;
    auto s = system_for(m);
    s.sp.fill(-1.0f);
    for (int i = 1; i <= 4; ++i) s.su(i) = c.rs[i - 1];
    SOLVE(m, s.acoef, s.su, s.sp, s.rs, s.phi, 1);
    for (int i = 1; i <= 4; ++i) EXPECT_FLOAT_EQ(s.rs(i), c.rs[i - 1]);
    EXPECT_FLOAT_EQ(m.com.rsnorm[0], c.norm);
  }
}

// Relaxation moves neither the solution nor the residual's zero: where phi
// solves the unrelaxed system, every relaxed residual vanishes too.
TEST(Solve, RelaxationKeepsTheSolutionOfTheSystem) {
  for (float a : {1.0f, 0.8f, 0.3f}) {
    SCOPED_TRACE(a);
    Model m;
    testgrids::rectilinear(m);
    prepare(m, "fixedpoint");
    m.com.isolver = 0;
    m.com.relax[3] = a;  // slot 4, sediment
    auto s = system_for(m);
    const int nc = m.geo.ncells;
    for (int i = 1; i <= m.geo.ncellsD; ++i) s.phi(i) = 0.1f * static_cast<float>(i % 7) + 0.5f;
    for (int i = 1; i <= nc; ++i) {
      double ap = 0.0, nb = 0.0;
      for (int k = 1; k <= m.geo.ncface(i); ++k) {
        s.acoef(k, i) = 0.5f + 0.25f * static_cast<float>((i + k) % 3);
        ap += s.acoef(k, i);
        nb += s.acoef(k, i) * s.phi(m.geo.cell2cell(k, i));
      }
      s.sp(i) = -0.2f;
      ap += 0.2;
      s.su(i) = static_cast<float>(ap * s.phi(i) - nb);  // phi solves the system
    }
    SOLVE(m, s.acoef, s.su, s.sp, s.rs, s.phi, 4);
    for (int i = 1; i <= nc; ++i) EXPECT_NEAR(s.rs(i), 0.0f, 2e-6f) << i;
    EXPECT_LT(m.com.rsnorm[3], 2e-6f);
  }
}

// A dry cell and a cell without a diagonal have no residual (0, not NaN), so
// the norm stays finite; a wet neighbour keeps its own residual.
TEST(Solve, DryCellsAndZeroDiagonalsHaveZeroResidual) {
  Row3 r;
  r.m.com.relax[1] = 1.0f;
  r.m.flow.iwet(1) = 0;
  for (int k = 1; k <= 4; ++k) r.s.acoef(k, 3) = 0.0f;  // cell 3: ap = 0
  r.s.sp(3) = 0.0f;
  SOLVE(r.m, r.s.acoef, r.s.su, r.s.sp, r.s.rs, r.s.phi, 2);
  EXPECT_EQ(r.s.rs(1), 0.0f);
  EXPECT_EQ(r.s.rs(3), 0.0f);
  EXPECT_NEAR(r.s.rs(2), -0.2f, 1e-6f);  // (2 + 2 - 5)/5, as in the row above
  EXPECT_TRUE(std::isfinite(r.m.com.rsnorm[1]));
  EXPECT_NEAR(r.m.com.rsnorm[1], std::sqrt(0.04f / 3.0f), 1e-6f);
  EXPECT_EQ(r.m.solv.ap(3), 0.0f);
}

// The choice of solver and count by index and slot, with base counts 20, 5,
// 5, 3, 3 (HYBRID's working counts are raised from them) and the SOR
// constant 1.8.
TEST(Solve, SolverChoiceByIndexAndSlot) {
  using K = SolverKind;
  struct Case {
    int isolver, ivar;
    float rsnorm1;
    K kind;
    int maxit;
    float omega;
  };
  const Case cases[] = {
      {0, 1, 1.0f, K::none, 0, 0.0f},
      {1, 1, 1.0f, K::gauss_seidel, 20, 0.0f},
      {1, 4, 1.0f, K::gauss_seidel, 3, 0.0f},
      {2, 1, 0.0009f, K::ssor, 20, 1.8f},
      {2, 1, 0.001f, K::sgs, 20, 0.0f},
      {2, 2, 0.0009f, K::sgs, 5, 0.0f},
      {3, 3, 1.0f, K::bicgstab, 5, 0.0f},
      {4, 1, 1.0f, K::gmres, 20, 0.0f},
      {4, 5, 1.0f, K::gmres, 3, 0.0f},
      {5, 1, 2.0e-4f, K::bicgstab, 20, 0.0f},
      {5, 1, 1.0e-4f, K::gauss_seidel_sor, 80, 1.8f},
      {5, 1, 5.0e-5f, K::gauss_seidel_sor, 80, 1.8f},
      {5, 1, 0.001f, K::bicgstab, 20, 0.0f},
      {5, 2, 1.0f, K::gauss_seidel, 20, 0.0f},
      {5, 3, 1.0e-5f, K::gauss_seidel, 20, 0.0f},
      {5, 4, 1.0f, K::gauss_seidel, 15, 0.0f},
      {5, 5, 1.0f, K::gauss_seidel, 15, 0.0f},
      {6, 1, 1.0f, K::sip, 20, 0.0f},
      {6, 2, 1.0f, K::sip, 5, 0.0f},
      {7, 1, 1.0f, K::iccg, 20, 0.0f},
      {7, 2, 1.0f, K::sip, 5, 0.0f},
      {8, 1, 1.0f, K::iccg, 20, 0.0f},
      {8, 3, 1.0f, K::iccgstab, 5, 0.0f},
      {9, 1, 1.0f, K::none, 0, 0.0f},
      {-1, 2, 1.0f, K::none, 0, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "isolver " << c.isolver << " ivar " << c.ivar << " rsnorm1 " << c.rsnorm1);
    Model m;
    m.com.isolver = c.isolver;
    m.com.maxitset = {20, 5, 5, 3, 3};
    m.com.maxitvar = m.com.maxitset;
    m.com.sorconst = 1.8f;
    m.com.rsnorm[0] = c.rsnorm1;
    const SolverChoice got = solv_choose(m, c.ivar);
    EXPECT_STREQ(solver_kind_name(got.kind), solver_kind_name(c.kind));
    EXPECT_EQ(got.maxit, c.maxit);
    EXPECT_EQ(got.omega, c.omega);
  }
}

// HYBRID: after a Gauss-Seidel solve the working counts of slots 1-3 are back
// at their base and slots 4 and 5 keep three times the base of U and V; a
// BiCGSTAB solve of the pressure correction changes nothing.
TEST(Solve, HybridWorkingCounts) {
  Model m;
  m.com.isolver = 5;
  m.com.maxitset = {20, 6, 5, 3, 3};
  m.com.maxitvar = m.com.maxitset;
  m.com.rsnorm[0] = 1.0f;
  solv_choose(m, 1);
  EXPECT_EQ(m.com.maxitvar, (std::array<int, 5>{20, 6, 5, 3, 3}));
  const SolverChoice c = solv_choose(m, 2);
  EXPECT_EQ(c.maxit, 24);
  EXPECT_EQ(m.com.maxitvar, (std::array<int, 5>{20, 6, 5, 18, 15}));
}

TEST(SolverSettings, DefaultsAndNames) {
  Model m;
  FLOW_DEFAULT(m);
  SOLV_DEFAULT(m);
  EXPECT_EQ(m.com.isolver, 4);
  EXPECT_EQ(m.solv.solvstat, 1);
  EXPECT_EQ(m.solv.ilufill, 8);
  EXPECT_FLOAT_EQ(m.solv.iludrop, 0.001f);
  EXPECT_FLOAT_EQ(m.solv.ilupivot, 0.5f);
  const float recrelax[] = {0.8f, 1.0f, 0.8f, 0.8f, 0.8f};
  for (int r = 0; r < 5; ++r) EXPECT_FLOAT_EQ(m.solv.solvrec[r].relax, recrelax[r]);
  EXPECT_EQ(m.com.relax, (std::array<float, 10>{1.0f, 0.8f, 0.8f, 0.8f, 0.8f, 0.6f, 0.6f, 1.0f, 0.6f, 0.6f}));
  EXPECT_FLOAT_EQ(m.com.sorconst, 1.8f);
  EXPECT_EQ(m.com.maxitset, (std::array<int, 5>{}));

  struct Name {
    const char* word;
    int index;
  };
  const Name names[] = {{"ADI", 0},       {"GAUSS-SEIDEL", 1}, {"GAUSS-SEIDEL-SOR", 2}, {"BICGSTAB", 3},
                        {"GMRES", 4},     {"HYBRID", 5},       {"SIP", 6},              {"ICCG", 7},
                        {"ICCGSTAB", 8},  {"GMRES   ", 4},     {"gmres", -1},           {"GAUSS", -1},
                        {" GMRES", -1},   {"", -1}};
  for (const auto& n : names) EXPECT_EQ(solv_index_of_name(n.word), n.index) << "'" << n.word << "'";
}

// The hydrodynamic cards that set the solver, its counts and its factors.
TEST(SolverSettings, Cards) {
  Model m;
  m.run.dgfile = zeb::test::fresh_dir("cards") + "/ZEB_DIAG.txt";
  FLOW_DEFAULT(m);
  SOLV_DEFAULT(m);
  auto read = [&](std::vector<std::string> lines) {
    CardStream cs;
    cs.open_lines(std::move(lines));
    std::string card;
    while (cs.next_card(card)) EXPECT_TRUE(FLOW_CARDS(m, cs, card, true)) << card;
  };
  read({"MATRIX_SOLVER SIP"});
  EXPECT_EQ(m.com.isolver, 6);
  read({"MATRIX_SOLVER gmres"});  // no such name: unchanged, no message
  EXPECT_EQ(m.com.isolver, 6);
  read({"SOLVER_TYPE 'HYBRID'", "VEL_RELAX 0.6", "PRES_RELAX 0.9", "SOR_CONSTANT 1.5", "PRES_ITER 12",
        "VELOCITY_ITERATIONS 4"});
  EXPECT_EQ(m.com.isolver, 5);
  EXPECT_EQ(m.com.relax, (std::array<float, 10>{1.0f, 0.6f, 0.6f, 0.8f, 0.8f, 0.6f, 0.6f, 0.9f, 0.6f, 0.6f}));
  EXPECT_FLOAT_EQ(m.com.relaxvel, 0.6f);
  EXPECT_FLOAT_EQ(m.com.relaxpres, 0.9f);
  EXPECT_FLOAT_EQ(m.com.sorconst, 1.5f);
  EXPECT_EQ(m.com.maxitvar, (std::array<int, 5>{12, 4, 4, 0, 0}));
  EXPECT_EQ(m.com.maxitset, (std::array<int, 5>{12, 4, 4, 0, 0}));
}

// Default counts by solver index for every slot not given on a card; the
// counts in force become the base counts and the residual norms start at 0.
TEST(SolverSettings, DefaultIterationCounts) {
  const std::array<std::array<int, 5>, 9> table = {{{40, 10, 10, 10, 10},
                                                     {100, 30, 30, 15, 15},
                                                     {80, 20, 20, 15, 15},
                                                     {15, 5, 5, 5, 5},
                                                     {20, 5, 5, 3, 3},
                                                     {20, 5, 5, 3, 3},
                                                     {30, 7, 7, 5, 5},
                                                     {30, 7, 7, 5, 5},
                                                     {30, 7, 7, 5, 5}}};
  for (int isolver = 0; isolver <= 8; ++isolver) {
    Model m;
    m.com.isolver = isolver;
    m.com.rsnorm = {1, 2, 3, 4, 5};
    solv_default_iterations(m);
    EXPECT_EQ(m.com.maxitvar, table[isolver]) << isolver;
    EXPECT_EQ(m.com.maxitset, table[isolver]) << isolver;
    EXPECT_EQ(m.com.rsnorm, (std::array<float, 5>{})) << isolver;
  }
  // Card values stay; an index outside the table sets no defaults.
  Model m;
  m.com.isolver = 1;
  m.com.maxitvar = {7, 0, 0, 9, 0};
  m.com.maxitset = {7, 0, 0, 9, 0};
  solv_default_iterations(m);
  EXPECT_EQ(m.com.maxitvar, (std::array<int, 5>{7, 30, 30, 9, 15}));
  EXPECT_EQ(m.com.maxitset, m.com.maxitvar);
  Model q;
  q.com.isolver = 11;
  q.com.maxitvar = {7, 0, 0, 0, 0};
  solv_default_iterations(q);
  EXPECT_EQ(q.com.maxitset, (std::array<int, 5>{7, 0, 0, 0, 0}));
}

// SOLV_INIT settles the solver first: the four-face solvers keep their index
// only on grids of simple cells, and the incomplete LU fill follows the index
// that will run.
TEST(SolverSettings, InitFallBackAndFill) {
  enum class G { cartesian, telescoping, mesh };
  struct Case {
    G grid;
    int requested, final_index, ilufill;
    bool warned;
  };
  const Case cases[] = {
      {G::cartesian, 6, 6, 8, false},   {G::cartesian, 7, 7, 8, false},   {G::cartesian, 8, 8, 8, false},
      {G::telescoping, 6, 4, 8, true},  {G::telescoping, 7, 4, 8, true},  {G::telescoping, 8, 4, 8, true},
      {G::mesh, 7, 4, 8, true},         {G::mesh, 8, 4, 8, true},         {G::cartesian, 3, 3, 35, false},
      {G::cartesian, 4, 4, 8, false},   {G::telescoping, 5, 5, 35, false}, {G::mesh, 3, 3, 35, false},
      {G::telescoping, 1, 1, 8, false}, {G::mesh, 2, 2, 8, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "grid " << static_cast<int>(c.grid) << " solver " << c.requested);
    Model m;
    if (c.grid == G::cartesian) testgrids::cartesian_block(m);
    if (c.grid == G::telescoping) testgrids::telescoping(m);
    if (c.grid == G::mesh) testgrids::mixed_mesh(m);
    prepare(m, "init");
    m.com.isolver = c.requested;
    ::testing::internal::CaptureStdout();
    SOLV_INIT(m);
    const std::string screen = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(m.com.isolver, c.final_index);
    EXPECT_EQ(m.solv.ilufill, c.ilufill);
    EXPECT_EQ(m.solv.ap.size(), static_cast<std::size_t>(m.geo.ncells));
    const auto log = zeb::test::read_lines(m.run.dgfile);
    const std::string name = SOLV_DEF::solvnames[static_cast<std::size_t>(c.requested)];
    const int at = zeb::test::find_line(log, " WARNING: Matrix solver " + name + " needs a grid of simple");
    EXPECT_EQ(at != -1, c.warned);
    if (c.warned) {
      EXPECT_NE(zeb::test::find_line(log, "  GMRES is used instead.", at), -1);
      EXPECT_NE(screen.find("GMRES is used instead."), std::string::npos);
    }
  }
}

// The hydrodynamic summary names the solver in force and its counts.
TEST(SolverSettings, SummaryLines) {
  Model m;
  FLOW_DEFAULT(m);
  SOLV_DEFAULT(m);
  solv_default_iterations(m);
  EXPECT_EQ(solv_summary_lines(m), (std::vector<std::string>{
                                       "     Matrix Solver:                    GMRES",
                                       "     Pressure Iterations:              20",
                                       "     Velocity Iterations:              5"}));
  m.com.isolver = 5;
  EXPECT_EQ(solv_summary_lines(m)[1], "     SOR Constant:                     1.800");
}

TEST(SolverSettings, SolverBlock) {
  Model m;
  CardStream cs;
  cs.open_lines({"! a solver block", "MATRIX_SOLVER ICCG", "RELAXATION 0.7", "SOR 1.6", "UNKNOWN 3",
                 "ITERATIONS 12", "SOLVER_END", "MATRIX_SOLVER SIP"});
  SOLVREC_TYPE rec;
  SOLV_BLOCK(m, cs, rec);
  EXPECT_EQ(rec.isolver, 7);
  EXPECT_FLOAT_EQ(rec.relax, 0.7f);
  EXPECT_FLOAT_EQ(rec.sorconst, 1.6f);
  EXPECT_EQ(rec.maxit, 12);
  EXPECT_EQ(rec.maxitcopy, 12);
  std::string next;
  ASSERT_TRUE(cs.next_card(next));
  EXPECT_EQ(next, "MATRIX_SOLVER");  // the block ended at SOLVER_END

  // At most ten lines are read: an eleventh card is not part of the block.
  std::vector<std::string> lines(10, "# comment");
  lines.push_back("ITERATIONS 99");
  CardStream cs2;
  cs2.open_lines(lines);
  SOLVREC_TYPE rec2;
  rec2.isolver = 3;
  SOLV_BLOCK(m, cs2, rec2);
  EXPECT_EQ(rec2.maxit, 0);
  EXPECT_EQ(rec2.isolver, 3);
}

// The per-cell work does not depend on the thread count; the norm only up to
// the round-off of its sum.
TEST(Solve, ResidualsDoNotDependOnTheThreadCount) {
  std::vector<float> rs1, su1;
  float norm1 = 0.0f;
  for (int threads : {1, 4}) {
    Model m;
    testgrids::telescoping(m);
    prepare(m, "threads");
    omp_set_num_threads(threads);
    m.com.isolver = 0;
    auto s = system_for(m);
    for (int i = 1; i <= m.geo.ncellsD; ++i) s.phi(i) = std::sin(0.37f * static_cast<float>(i));
    for (int i = 1; i <= m.geo.ncells; ++i) {
      for (int k = 1; k <= m.geo.ncface(i); ++k) s.acoef(k, i) = 1.0f + 0.1f * static_cast<float>(k);
      s.sp(i) = -0.5f;
      s.su(i) = std::cos(0.11f * static_cast<float>(i));
    }
    SOLVE(m, s.acoef, s.su, s.sp, s.rs, s.phi, 3);
    omp_set_num_threads(1);
    std::vector<float> rs(s.rs.begin() + 0, s.rs.begin() + m.geo.ncells);
    std::vector<float> su(s.su.begin() + 0, s.su.begin() + m.geo.ncells);
    if (threads == 1) {
      rs1 = rs;
      su1 = su;
      norm1 = m.com.rsnorm[2];
      EXPECT_GT(norm1, 0.01f);
    } else {
      EXPECT_EQ(rs, rs1);
      EXPECT_EQ(su, su1);
      EXPECT_NEAR(m.com.rsnorm[2], norm1, 1e-6f * norm1);
    }
  }
}

TEST(Solve, SlotOutsideOneToFiveStopsTheRun) {
  for (int ivar : {0, 6}) {
    Row3 r;
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(SOLVE(r.m, r.s.acoef, r.s.su, r.s.sp, r.s.rs, r.s.phi, ivar), RunStopped);
    const std::string screen = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(screen.find("ERROR: Linear solve asked for variable slot " + std::to_string(ivar)), std::string::npos);
  }
}
