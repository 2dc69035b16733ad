// The point-iterative solvers (Gauss-Seidel family), the strongly implicit
// procedure and the incomplete-Cholesky solvers: hand-computed traces on tiny
// systems, and manufactured systems whose exact solution is a chosen field.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/model.h"
#include "core/run_stopped.h"
#include "solvers/solv_lib.h"
#include "support/grids.h"

namespace zeb {
namespace {

// ---------------------------------------------------------------------------
// Tiny hand-built grids

// n cells in a row; face 1 leads west, face 2 east; dummy n+1 at the west
// end, dummy n+2 at the east end.
void chain(Model& m, int n) {
  auto& g = m.geo;
  g.ncells = n;
  g.ncellsD = n + 2;
  g.nmaxfaces = 2;
  g.ncface.allocate(g.ncellsD);
  g.cell2cell.allocate(2, g.ncellsD);
  for (int i = 1; i <= n; ++i) {
    g.ncface(i) = 2;
    g.cell2cell(1, i) = i == 1 ? n + 1 : i - 1;
    g.cell2cell(2, i) = i == n ? n + 2 : i + 1;
  }
  g.ncface(n + 1) = g.ncface(n + 2) = 1;
  g.cell2cell(1, n + 1) = 1;
  g.cell2cell(1, n + 2) = n;
}

// The chain system: every coefficient 1, ap = 2, su = 0, dummy values 1,
// active values 0.
struct ChainSystem {
  FaceCoef a;
  CellField ap, su, phi;
  explicit ChainSystem(const Model& m) {
    const int n = m.geo.ncells, nD = m.geo.ncellsD;
    a.allocate(2, nD);
    a.fill(1.0f);
    ap.allocate(n);
    ap.fill(2.0f);
    su.allocate(nD);
    phi.allocate(nD);
    phi(n + 1) = phi(n + 2) = 1.0f;
  }
};

// One active cell with four dummy neighbours, faces north, east, south, west.
void single_cell(Model& m) {
  auto& g = m.geo;
  g.ncells = 1;
  g.ncellsD = 5;
  g.nmaxfaces = 4;
  g.ncellsimple = 1;
  g.ncface.allocate(5);
  g.cell2cell.allocate(4, 5);
  g.ncface(1) = 4;
  for (int k = 1; k <= 4; ++k) {
    g.cell2cell(k, 1) = 1 + k;
    g.ncface(1 + k) = 1;
    g.cell2cell(1, 1 + k) = 1;
  }
}

using PlainSolver = void (*)(Model&, int, const FaceCoef&, const CellField&, const CellField&, CellField&);
using RelaxedSolver = void (*)(Model&, int, float, const FaceCoef&, const CellField&, const CellField&,
                               CellField&);
using Solver = std::function<void(Model&, int, const FaceCoef&, const CellField&, const CellField&, CellField&)>;

Solver with_omega(RelaxedSolver s, float w) {
  return [s, w](Model& m, int it, const FaceCoef& a, const CellField& ap, const CellField& su, CellField& phi) {
    s(m, it, w, a, ap, su, phi);
  };
}

struct Named {
  std::string name;
  Solver solve;
};

// Every member, the over-relaxed ones with omega = 1.
std::vector<Named> gs_family_omega_one() {
  return {{"GAUSS_SEIDEL", GAUSS_SEIDEL},
          {"GAUSS_SEIDEL_SOR", with_omega(GAUSS_SEIDEL_SOR, 1.0f)},
          {"SOLV_GS", SOLV_GS},
          {"SOLV_SOR", with_omega(SOLV_SOR, 1.0f)}};
}
std::vector<Named> sgs_family_omega_one() {
  return {{"SOLV_SGS", SOLV_SGS}, {"SOLV_SSOR", with_omega(SOLV_SSOR, 1.0f)}, {"SOLV_SSORAC", SOLV_SSORAC}};
}

class OneThread : public ::testing::Test {
 protected:
  void SetUp() override { omp_set_num_threads(1); }
};

// ---------------------------------------------------------------------------
// Hand traces

TEST_F(OneThread, ForwardSweepOnTheThreeCellChain) {
  for (const auto& s : gs_family_omega_one()) {
    SCOPED_TRACE(s.name);
    Model m;
    chain(m, 3);
    ChainSystem c(m);
    s.solve(m, 1, c.a, c.ap, c.su, c.phi);
    EXPECT_EQ(c.phi(1), 0.5f);
    EXPECT_EQ(c.phi(2), 0.25f);
    EXPECT_EQ(c.phi(3), 0.625f);
    EXPECT_EQ(c.phi(4), 1.0f);  // dummies are never written
    EXPECT_EQ(c.phi(5), 1.0f);
  }
}

TEST_F(OneThread, SymmetricPairOnTheThreeCellChain) {
  // maxit 1 makes no pair; 2 and 3 make one: forward, then cells 3, 2, 1.
  const struct {
    int maxit;
    float p1, p2, p3;
  } cases[] = {{1, 0.0f, 0.0f, 0.0f}, {2, 0.78125f, 0.5625f, 0.625f}, {3, 0.78125f, 0.5625f, 0.625f}};
  for (const auto& s : sgs_family_omega_one()) {
    for (const auto& cs : cases) {
      SCOPED_TRACE(s.name + " maxit " + std::to_string(cs.maxit));
      Model m;
      chain(m, 3);
      ChainSystem c(m);
      s.solve(m, cs.maxit, c.a, c.ap, c.su, c.phi);
      EXPECT_EQ(c.phi(1), cs.p1);
      EXPECT_EQ(c.phi(2), cs.p2);
      EXPECT_EQ(c.phi(3), cs.p3);
    }
  }
}

TEST_F(OneThread, OverRelaxedForwardSweep) {
  // w = 1.5: phi = 1.5 (s + su) / 2 - 0.5 phi, from phi = 0.
  for (const auto& s : {Named{"GAUSS_SEIDEL_SOR", with_omega(GAUSS_SEIDEL_SOR, 1.5f)},
                        Named{"SOLV_SOR", with_omega(SOLV_SOR, 1.5f)}}) {
    SCOPED_TRACE(s.name);
    Model m;
    chain(m, 3);
    ChainSystem c(m);
    s.solve(m, 1, c.a, c.ap, c.su, c.phi);
    EXPECT_EQ(c.phi(1), 0.75f);
    EXPECT_EQ(c.phi(2), 0.5625f);
    EXPECT_EQ(c.phi(3), 1.171875f);
  }
}

TEST_F(OneThread, GroupedSweepVisitsRemainderThenGroupsInOrder) {
  // 7 cells: cells 1-2 are the remainder, 3-7 one group of five.
  for (const auto& s : {Named{"SOLV_GS", SOLV_GS}, Named{"SOLV_SOR", with_omega(SOLV_SOR, 1.0f)}}) {
    SCOPED_TRACE(s.name);
    Model m;
    chain(m, 7);
    ChainSystem c(m);
    s.solve(m, 1, c.a, c.ap, c.su, c.phi);
    const float expect[] = {0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f, 0.015625f, 0.5078125f};
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(c.phi(i), expect[i - 1]) << "cell " << i;
  }
}

TEST_F(OneThread, NoSweepLeavesPhiUnchanged) {
  std::vector<Named> all = gs_family_omega_one();
  for (auto& s : sgs_family_omega_one()) all.push_back(s);
  for (const auto& s : all) {
    for (int maxit : {0, -3}) {
      SCOPED_TRACE(s.name + " maxit " + std::to_string(maxit));
      Model m;
      chain(m, 3);
      ChainSystem c(m);
      c.phi(2) = 0.3f;
      s.solve(m, maxit, c.a, c.ap, c.su, c.phi);
      EXPECT_EQ(c.phi(1), 0.0f);
      EXPECT_EQ(c.phi(2), 0.3f);
      EXPECT_EQ(c.phi(3), 0.0f);
    }
  }
}

TEST_F(OneThread, RisingFactorOfTheAcceleratedSymmetricSweeps) {
  // Pair k uses w = 1 + 0.8 tanh(0.3 k): 1, 1.2330501, 1.4296397.
  Model m;
  chain(m, 3);
  ChainSystem acc(m), ref(m);
  SOLV_SSORAC(m, 6, acc.a, acc.ap, acc.su, acc.phi);
  SOLV_SGS(m, 2, ref.a, ref.ap, ref.su, ref.phi);
  SOLV_SSOR(m, 2, 1.2330501f, ref.a, ref.ap, ref.su, ref.phi);
  SOLV_SSOR(m, 2, 1.4296397f, ref.a, ref.ap, ref.su, ref.phi);
  for (int i = 1; i <= 3; ++i) EXPECT_FLOAT_EQ(acc.phi(i), ref.phi(i)) << "cell " << i;
  EXPECT_NE(acc.phi(1), 0.78125f);  // the later pairs did act
}

TEST_F(OneThread, ZeroDiagonalKeepsTheCellValue) {
  for (const auto& s : gs_family_omega_one()) {
    SCOPED_TRACE(s.name);
    Model m;
    chain(m, 3);
    ChainSystem c(m);
    c.ap(2) = 0.0f;
    s.solve(m, 1, c.a, c.ap, c.su, c.phi);
    EXPECT_EQ(c.phi(1), 0.5f);
    EXPECT_EQ(c.phi(2), 0.0f);
    EXPECT_EQ(c.phi(3), 0.5f);
  }
}

// One cell, four dummies: every solver finds phi = (sum a phi(dummy) + su)/ap
// in its first iteration (the symmetric ones in their first pair).
TEST_F(OneThread, SingleCellWithFourDummies) {
  const std::vector<Named> solvers = {
      {"GAUSS_SEIDEL", GAUSS_SEIDEL}, {"GAUSS_SEIDEL_SOR", with_omega(GAUSS_SEIDEL_SOR, 1.0f)},
      {"SOLV_SGS", SOLV_SGS},         {"SOLV_SSOR", with_omega(SOLV_SSOR, 1.0f)},
      {"SOLV_SSORAC", SOLV_SSORAC},   {"SOLV_GS", SOLV_GS},
      {"SOLV_SOR", with_omega(SOLV_SOR, 1.0f)},
      {"SIP5", SIP5},                 {"ICCG5", ICCG5},
      {"ICCGSTAB5", ICCGSTAB5}};
  for (const auto& s : solvers) {
    for (int maxit : {2, 7}) {
      SCOPED_TRACE(s.name + " maxit " + std::to_string(maxit));
      Model m;
      single_cell(m);
      m.solv.solvstat = 1;
      FaceCoef a(4, 5);
      CellField ap(1), su(5), phi(5);
      const float coef[] = {1.0f, 2.0f, 3.0f, 4.0f}, bnd[] = {2.0f, -1.0f, 0.5f, 3.0f};
      for (int k = 1; k <= 4; ++k) a(k, 1) = coef[k - 1], phi(1 + k) = bnd[k - 1];
      ap(1) = 12.5f;
      su(1) = 0.7f;
      s.solve(m, maxit, a, ap, su, phi);
      EXPECT_FLOAT_EQ(phi(1), 14.2f / 12.5f);
      for (int k = 1; k <= 4; ++k) EXPECT_EQ(phi(1 + k), bnd[k - 1]);
      EXPECT_EQ(m.solv.solvstat, 1);
    }
  }
}

TEST_F(OneThread, FivePointSolversWithNoIterationLeavePhi) {
  for (const auto& s : std::vector<Named>{{"SIP5", SIP5}, {"ICCG5", ICCG5}, {"ICCGSTAB5", ICCGSTAB5}}) {
    SCOPED_TRACE(s.name);
    Model m;
    single_cell(m);
    FaceCoef a(4, 5);
    a.fill(1.0f);
    CellField ap(1), su(5), phi(5);
    ap(1) = 4.0f;
    su(1) = 1.0f;
    phi(1) = 0.25f;
    s.solve(m, 0, a, ap, su, phi);
    EXPECT_EQ(phi(1), 0.25f);
  }
}

// ---------------------------------------------------------------------------
// Manufactured systems

enum class GridKind { cartesian16, telescoping, mesh };
enum class Eq { poisson, convection_diffusion };

const char* grid_name(GridKind g) {
  switch (g) {
    case GridKind::cartesian16: return "cartesian16";
    case GridKind::telescoping: return "telescoping";
    case GridKind::mesh: return "mesh";
  }
  return "";
}

void make_grid(Model& m, GridKind g) {
  switch (g) {
    case GridKind::cartesian16:
      testgrids::build_cartesian(m, std::vector<float>(16, 10.0f), std::vector<float>(16, 10.0f));
      break;
    case GridKind::telescoping: testgrids::telescoping(m); break;
    case GridKind::mesh:
      testgrids::build_mesh(m, testgrids::lattice_mesh_spec(8, 6, 10.0f, testgrids::MeshKind::mixed, 0.2f));
      break;
  }
}

float exact_field(float x, float y) {
  return 1.0f + 0.4f * std::sin(3.14159265f * x / 80.0f) * std::cos(3.14159265f * y / 120.0f) + 0.003f * y;
}

// acoef, ap and su of a system whose solution is exact_field at the active
// cells, with dummy cells holding the field as boundary values.
//   Poisson:               acoef(k,i) = ds/dn of the face
//   convection-diffusion:  acoef(k,i) = ds/dn + max(-F, 0), upwind, with the
//                          face flux F = U.(dsx, dsy) of a uniform velocity,
//                          which is divergence free: sum_k F(k,i) = 0.
// ap(i) = sum_k acoef(k,i) (no implicit source), su = ap*phi* - sum a phi*.
struct Manufactured {
  FaceCoef a;
  CellField ap, su, exact;

  Manufactured(const Model& m, Eq eq) {
    const auto& g = m.geo;
    const int n = g.ncells, nD = g.ncellsD, nf = g.nmaxfaces;
    a.allocate(nf, nD);
    ap.allocate(n);
    su.allocate(nD);
    exact.allocate(nD);
    for (int i = 1; i <= nD; ++i) exact(i) = exact_field(g.x(i), g.y(i));
    const float U = 0.12f, V = 0.07f;  // cell Peclet numbers about 1
    for (int i = 1; i <= n; ++i) {
      float sum = 0.0f;
      double nb = 0.0;
      for (int k = 1; k <= g.ncface(i); ++k) {
        float c = g.dsxy(k, i);
        if (eq == Eq::convection_diffusion) c += std::max(-(U * g.dsx(k, i) + V * g.dsy(k, i)), 0.0f);
        a(k, i) = c;
        sum += c;
        nb += static_cast<double>(c) * exact(g.cell2cell(k, i));
      }
      ap(i) = sum;
      su(i) = static_cast<float>(static_cast<double>(sum) * exact(i) - nb);
    }
  }

  // Active cells 0, dummy cells the boundary values.
  CellField start(const Model& m) const {
    CellField phi(m.geo.ncellsD);
    for (int i = m.geo.ncells + 1; i <= m.geo.ncellsD; ++i) phi(i) = exact(i);
    return phi;
  }

  double rms_residual(const Model& m, const CellField& phi) const {
    const auto& g = m.geo;
    double s2 = 0.0;
    for (int i = 1; i <= g.ncells; ++i) {
      double r = su(i) - static_cast<double>(ap(i)) * phi(i);
      for (int k = 1; k <= g.ncface(i); ++k) r += static_cast<double>(a(k, i)) * phi(g.cell2cell(k, i));
      s2 += r * r;
    }
    return std::sqrt(s2 / g.ncells);
  }

  // max |phi - phi*| / max |phi*| over the active cells
  double rel_error(const Model& m, const CellField& phi) const {
    double e = 0.0, s = 0.0;
    for (int i = 1; i <= m.geo.ncells; ++i) {
      e = std::max(e, std::fabs(static_cast<double>(phi(i)) - exact(i)));
      s = std::max(s, std::fabs(static_cast<double>(exact(i))));
    }
    return e / s;
  }
};

struct SolverSpec {
  std::string name;
  Solver solve;
  float omega;      // over-relaxation factor (0: plain update)
  int maxit;        // iteration count per call
  bool five_point;  // needs a grid of simple cells
  bool symmetric;   // for symmetric systems only
};

std::vector<SolverSpec> all_solvers(float OMEGA) {
  return {{"GAUSS_SEIDEL", GAUSS_SEIDEL, 0.0f, 100, false, false},
          {"GAUSS_SEIDEL_SOR", with_omega(GAUSS_SEIDEL_SOR, OMEGA), OMEGA, 80, false, false},
          {"SOLV_SGS", SOLV_SGS, 0.0f, 80, false, false},
          {"SOLV_SSOR", with_omega(SOLV_SSOR, OMEGA), OMEGA, 80, false, false},
          {"SOLV_SSORAC", SOLV_SSORAC, 0.0f, 80, false, false},
          {"SOLV_GS", SOLV_GS, 0.0f, 100, false, false},
          {"SOLV_SOR", with_omega(SOLV_SOR, OMEGA), OMEGA, 80, false, false},
          {"SIP5", SIP5, 0.0f, 30, true, false},
          {"ICCG5", ICCG5, 0.0f, 30, true, true},
          {"ICCGSTAB5", ICCGSTAB5, 0.0f, 30, true, false}};
}

struct Case {
  SolverSpec solver;
  GridKind grid;
  Eq eq;
  int threads;
};

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  const Case& c = info.param;
  return c.solver.name + "_" + grid_name(c.grid) + "_" + (c.eq == Eq::poisson ? "poisson" : "convdiff") + "_" +
         std::to_string(c.threads) + "threads";
}

// The over-relaxed sweeps run with the default factor 1.8 on one thread and
// with 1.5 on four.  On these small grids (blocks of a few rows per thread) a
// cell at a block edge reads its neighbour in the next block either before or
// after that thread updates it, and at 1.8 the iteration stalls at a relative
// error of a few 1e-5 that varies from run to run; at 1.5 it converges.
std::vector<Case> manufactured_cases() {
  std::vector<Case> out;
  for (int nt : {1, 4})
    for (const auto& s : all_solvers(nt == 1 ? 1.8f : 1.5f))
      for (GridKind g : {GridKind::cartesian16, GridKind::telescoping, GridKind::mesh})
        for (Eq eq : {Eq::poisson, Eq::convection_diffusion}) {
          if (s.five_point && g != GridKind::cartesian16) continue;
          if (s.symmetric && eq != Eq::poisson) continue;
          out.push_back({s, g, eq, nt});
        }
  return out;
}

class StructuredManufacturedSolve : public ::testing::TestWithParam<Case> {};

// One call lowers the residual; repeated calls (as the outer iterations of a
// step make them) reach the manufactured field to single precision.
TEST_P(StructuredManufacturedSolve, ReducesResidualAndReachesTheExactField) {
  const Case& c = GetParam();
  omp_set_num_threads(c.threads);
  Model m;
  make_grid(m, c.grid);
  const Manufactured sys(m, c.eq);
  CellField phi = sys.start(m);
  m.solv.solvstat = 1;

  const double r0 = sys.rms_residual(m, phi);
  c.solver.solve(m, c.solver.maxit, sys.a, sys.ap, sys.su, phi);
  const double r1 = sys.rms_residual(m, phi);
  EXPECT_LT(r1, 0.5 * r0);

  double err = sys.rel_error(m, phi);
  for (int call = 0; call < 200 && err > 1e-5; ++call) {
    c.solver.solve(m, c.solver.maxit, sys.a, sys.ap, sys.su, phi);
    err = sys.rel_error(m, phi);
  }
  EXPECT_LT(err, 1e-5) << "residual " << sys.rms_residual(m, phi) << " from " << r0;
  EXPECT_EQ(m.solv.solvstat, 1);
  for (int i = m.geo.ncells + 1; i <= m.geo.ncellsD; ++i) ASSERT_EQ(phi(i), sys.exact(i)) << "dummy " << i;
  omp_set_num_threads(1);
}

INSTANTIATE_TEST_SUITE_P(Solvers, StructuredManufacturedSolve, ::testing::ValuesIn(manufactured_cases()), case_name);

// ---------------------------------------------------------------------------
// Failure paths of the five-point solvers

TEST_F(OneThread, FivePointSolversStopOnAGridWithJointCells) {
  for (const auto& s : std::vector<Named>{{"SIP5", SIP5}, {"ICCG5", ICCG5}, {"ICCGSTAB5", ICCGSTAB5}}) {
    SCOPED_TRACE(s.name);
    Model m;
    testgrids::telescoping(m);
    ASSERT_LT(m.geo.ncellsimple, m.geo.ncells);
    const Manufactured sys(m, Eq::poisson);
    CellField phi = sys.start(m);
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(s.solve(m, 5, sys.a, sys.ap, sys.su, phi), RunStopped);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ERROR: " + s.name), std::string::npos) << out;
    for (int i = 1; i <= m.geo.ncells; ++i) ASSERT_EQ(phi(i), 0.0f);
  }
}

bool all_finite(const CellField& phi) {
  return std::all_of(phi.begin(), phi.end(), [](float v) { return std::isfinite(v); });
}

// A negative definite system (ap = -sum of the neighbour coefficients) drives
// the conjugate gradients and the SIP corrections away: solvstat 0, and the
// values stay finite.
TEST_F(OneThread, DivergenceIsReportedInSolvstat) {
  for (const auto& s : std::vector<Named>{{"SIP5", SIP5}, {"ICCG5", ICCG5}}) {
    SCOPED_TRACE(s.name);
    Model m;
    make_grid(m, GridKind::cartesian16);
    Manufactured sys(m, Eq::poisson);
    for (int i = 1; i <= m.geo.ncells; ++i) sys.ap(i) = -0.5f * sys.ap(i);
    CellField phi = sys.start(m);
    m.solv.solvstat = 1;
    s.solve(m, 30, sys.a, sys.ap, sys.su, phi);
    EXPECT_EQ(m.solv.solvstat, 0);
    EXPECT_TRUE(all_finite(phi));
  }
}

// A cell with a zero diagonal: no division by zero, every value finite.
TEST_F(OneThread, ZeroDiagonalLeavesFiniteValues) {
  for (const auto& s : std::vector<Named>{{"SIP5", SIP5}, {"ICCG5", ICCG5}, {"ICCGSTAB5", ICCGSTAB5}}) {
    SCOPED_TRACE(s.name);
    Model m;
    make_grid(m, GridKind::cartesian16);
    Manufactured sys(m, Eq::convection_diffusion);
    sys.ap(1) = 0.0f;    // a corner cell: its first pivot is zero
    sys.ap(100) = 0.0f;  // an interior cell
    CellField phi = sys.start(m);
    s.solve(m, 30, sys.a, sys.ap, sys.su, phi);
    EXPECT_TRUE(all_finite(phi));
  }
  // A single cell whose only equation is 0 = su: singular, still finite.
  for (const auto& s : std::vector<Named>{{"SIP5", SIP5}, {"ICCG5", ICCG5}, {"ICCGSTAB5", ICCGSTAB5}}) {
    SCOPED_TRACE(s.name + " singular");
    Model m;
    single_cell(m);
    FaceCoef a(4, 5);
    CellField ap(1), su(5), phi(5);
    su(1) = 2.0f;
    s.solve(m, 30, a, ap, su, phi);
    EXPECT_TRUE(std::isfinite(phi(1)));
  }
}

}  // namespace
}  // namespace zeb
