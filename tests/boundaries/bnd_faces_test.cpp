// The open boundaries in the equations of one outer iteration: the river
// discharge distribution, imposed levels in the pressure correction, the
// wind and pressure set-up along a string, the cross-shore balance, the
// momentum face routines and the ghost extrapolations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "boundaries/bnd_drive_fixture.h"

namespace zeb::bnddrive {
namespace {

// Two cells on the west edge of a 3 x 2 strip, face depths 1 and 2 m, equal
// Manning coefficients, conveyance 1, 9 m^3/s.
struct River : ::testing::Test {
  void SetUp() override {
    mp = strip(3, 2, 10.0f, 10.0f, 2.0f);
    Model& m = *mp;
    Q_TYPE q;
    q.idnum = 7;
    q.ncells = 2;
    q.cells = ints({cell(m, 1, 1), cell(m, 1, 2)});
    q.faces = ints({4, 4});
    q.conveyance = 1.0f;
    q.angle = 0.0f;  // along +x: into the domain through a west face
    q.fluxnow = 9.0f;
    m.bnd.bnd_q = {q};
    m.bnd.nbnd_q = 1;
    m.flow.hk(4, cell(m, 1, 1)) = 1.0f;
    m.flow.hk(4, cell(m, 1, 2)) = 2.0f;
  }
  int ghost(int j) const { return mp->geo.cell2cell(4, cell(*mp, 1, j)); }
  std::unique_ptr<Model> mp;
};

TEST_F(River, DeeperCellTakesTwiceTheVelocityAndFourTimesTheDischarge) {
  Model& m = *mp;
  testing::internal::CaptureStdout();
  BNDRIVER_VEL(m);
  const std::string screen = testing::internal::GetCapturedStdout();
  EXPECT_EQ(screen.find("Problem distributing"), std::string::npos);
  const int c1 = cell(m, 1, 1), c2 = cell(m, 1, 2);
  EXPECT_FLOAT_EQ(m.flow.u(ghost(2)), 2.0f * m.flow.u(ghost(1)));
  EXPECT_FLOAT_EQ(m.flow.v(ghost(1)), 0.0f);
  const float q1 = m.flow.flux(4, c1), q2 = m.flow.flux(4, c2);
  EXPECT_NEAR(q1, -1.8f, 1e-5);
  EXPECT_NEAR(q2, -7.2f, 1e-5);
  EXPECT_FLOAT_EQ(q2, 4.0f * q1);
  // The ghost side carries exactly the negative.
  EXPECT_EQ(m.flow.flux(m.geo.kkface(4, c1), ghost(1)), -q1);
  EXPECT_EQ(m.flow.flux(m.geo.kkface(4, c2), ghost(2)), -q2);
  // BNDFLUX after the distribution changes nothing when all cells are wet.
  BNDFLUX(m);
  EXPECT_EQ(m.flow.flux(4, c1), q1);
  EXPECT_EQ(m.flow.flux(4, c2), q2);
}

TEST_F(River, DryCellTakesNothingAndTheRestCarriesTheDischarge) {
  Model& m = *mp;
  m.flow.iwet(ghost(1)) = 0;
  BNDRIVER_VEL(m);
  EXPECT_EQ(m.flow.u(ghost(1)), 0.0f);
  EXPECT_EQ(m.flow.flux(4, cell(m, 1, 1)), 0.0f);
  EXPECT_NEAR(m.flow.flux(4, cell(m, 1, 2)), -9.0f, 1e-5);
}

TEST_F(River, DirectionOutOfTheDomainIsReported) {
  Model& m = *mp;
  m.bnd.bnd_q[0].angle = 180.0f;
  testing::internal::CaptureStdout();
  BNDRIVER_VEL(m);
  const std::string screen = testing::internal::GetCapturedStdout();
  EXPECT_NE(screen.find("Problem distributing flow at flux boundary"), std::string::npos) << screen;
  EXPECT_NE(screen.find("  Flux Boundary:   "), std::string::npos);
  EXPECT_NE(screen.find("  Calculated Flux: "), std::string::npos);
  EXPECT_NEAR(m.flow.flux(4, cell(m, 1, 1)) + m.flow.flux(4, cell(m, 1, 2)), 9.0f, 1e-5);
}

TEST_F(River, NoDischargeGivesNoVelocityAndNoWarning) {
  Model& m = *mp;
  m.bnd.bnd_q[0].fluxnow = 0.0f;
  testing::internal::CaptureStdout();
  BNDRIVER_VEL(m);
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("Problem"), std::string::npos);
  EXPECT_EQ(m.flow.u(ghost(1)), 0.0f);
  EXPECT_EQ(m.flow.flux(4, cell(m, 1, 2)), 0.0f);
}

// ---- Pressure correction -------------------------------------------------------

TEST(BndPressure, ImposedLevelBecomesAKnownGhostValue) {
  struct Case {
    float level;  // imposed [m]
    float pg;     // the ghost's p
  } cases[] = {{0.3f, 0.3f * 9.81f}, {0.3f, 0.0f}, {-0.2f, 1.0f}};
  for (const auto& c : cases) {
    auto mp = strip(3, 2, 10.0f, 10.0f, 2.0f);
    Model& m = *mp;
    auto& flow = m.flow;
    flow.grav = 9.81f;
    const int cc = cell(m, 3, 1);
    const int g = m.geo.cell2cell(2, cc);
    flow.p(g) = c.pg;
    flow.acoef(2, cc) = 3.0f;
    flow.su(cc) = 1.0f;
    flow.sp(cc) = -0.5f;
    BND_PP(m, 1, ints({cc}), ints({2}), floats({c.level}));
    const float pp = 9.81f * c.level - c.pg;
    EXPECT_EQ(flow.pp(g), pp);
    EXPECT_EQ(flow.acoef(2, cc), 0.0f);
    EXPECT_FLOAT_EQ(flow.sp(cc), -3.5f);  // the diagonal keeps the coefficient
    EXPECT_FLOAT_EQ(flow.su(cc), 1.0f + 3.0f * pp);
  }
  // A level equal to the ghost's: pp(ghost) = 0, the source unchanged.
  auto mp = strip(3, 2, 10.0f, 10.0f, 2.0f);
  Model& m = *mp;
  const int cc = cell(m, 3, 1), g = m.geo.cell2cell(2, cc);
  m.flow.p(g) = m.flow.grav * 0.25f;
  m.flow.acoef(2, cc) = 3.0f;
  m.flow.su(cc) = 1.0f;
  BND_PP(m, 1, ints({cc}), ints({2}), floats({0.25f}));
  EXPECT_EQ(m.flow.pp(g), 0.0f);
  EXPECT_EQ(m.flow.su(cc), 1.0f);
}

TEST(BndPressure, FluxFacesCloseAndCrossShoreOutflowTakesTheOppositeCoefficient) {
  auto mp = strip(3, 3, 10.0f, 10.0f, 2.0f);
  Model& m = *mp;
  auto& flow = m.flow;
  for (int i = 1; i <= m.geo.ncells; ++i) {
    for (int k = 1; k <= 4; ++k) flow.acoef(k, i) = static_cast<float>(k);
    flow.su(i) = 0.0f;
    flow.sp(i) = 0.0f;
  }
  Q_TYPE q;
  q.ncells = 1;
  q.cells = ints({cell(m, 1, 2)});
  q.faces = ints({4});
  m.bnd.bnd_q = {q};
  m.bnd.nbnd_q = 1;
  // Cross-shore string on the east edge: rows 1 and 2 flow out, row 3 in.
  CS_TYPE cs;
  cs.ncells = 3;
  cs.cells = ints({cell(m, 3, 1), cell(m, 3, 2), cell(m, 3, 3)});
  cs.faces = ints({2, 2, 2});
  cs.xswse = floats({0.0f, 0.0f, 0.0f});
  cs.xsu = floats({0.0f, 0.0f, 0.0f});
  cs.xsv = floats({0.0f, 0.0f, 0.0f});
  m.bnd.bnd_cs = {cs};
  m.bnd.nbnd_cs = 1;
  flow.flux(2, cell(m, 3, 1)) = 1.0f;
  flow.flux(2, cell(m, 3, 2)) = 1.0f;
  flow.flux(2, cell(m, 3, 3)) = -1.0f;
  flow.p(cell(m, 3, 1)) = 0.5f;  // the first cell's level sets the string's
  BOUND_PP(m);
  const int qc = cell(m, 1, 2);
  EXPECT_EQ(flow.acoef(4, qc), 0.0f);
  EXPECT_EQ(flow.sp(qc), 0.0f);
  EXPECT_EQ(flow.su(qc), 0.0f);
  // No forcing: the string is flat at its first cell's level.
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(m.bnd.bnd_cs[0].xswse(j), 0.5f * flow.gravinv) << j;
  for (int j = 1; j <= 2; ++j) {
    const int c = cell(m, 3, j), g = m.geo.cell2cell(2, c);
    EXPECT_EQ(flow.sp(c), -4.0f) << j;  // the west face's coefficient
    EXPECT_FLOAT_EQ(flow.su(c), 4.0f * flow.pp(g)) << j;
    EXPECT_EQ(flow.acoef(2, c), 0.0f);
  }
  const int c3 = cell(m, 3, 3);
  EXPECT_EQ(flow.sp(c3), 0.0f);
  EXPECT_EQ(flow.su(c3), 0.0f);
  EXPECT_EQ(flow.acoef(2, c3), 0.0f);
}

// ---- Wind and pressure set-up along a string ----------------------------------

// The south row of 11 cells of 1000 m, 5 m deep: reference position 5.
struct WindSetUp : ::testing::Test {
  void SetUp() override {
    mp = strip(11, 2, 1000.0f, 1000.0f, 5.0f);
    row_string(*mp, 1, 3, cells, faces);
    wse = floats(std::vector<float>(11, 0.3f));
    adj = floats(std::vector<float>(11, -99.0f));
  }
  std::unique_ptr<Model> mp;
  Array<int> cells, faces;
  Array<float> wse, adj;
};

TEST_F(WindSetUp, NoForcingLeavesTheLevelsExactly) {
  BND_WSE_ADJUST(*mp, 11, cells, faces, wse, adj);
  for (int j = 1; j <= 11; ++j) EXPECT_EQ(adj(j), wse(j)) << j;
}

TEST_F(WindSetUp, UniformWindStressTiltsTheStringByTauOverGH) {
  Model& m = *mp;
  const float tau = 1.9375e-4f;  // kinematic stress [m^2/s^2]
  m.met.wind_curve_on = true;
  m.met.tauwindx0 = tau;
  BND_WSE_ADJUST(m, 11, cells, faces, wse, adj);
  const double xr = m.geo.x(cells(5));
  for (int j = 1; j <= 11; ++j) {
    const double want = (m.geo.x(cells(j)) - xr) * tau / (m.flow.grav * 5.0);
    EXPECT_NEAR(adj(j) - wse(j), want, 2e-6) << j;
  }
  // 10 km of string: 0.0395 m.
  EXPECT_NEAR((adj(11) - adj(1)), 0.0395, 1e-4);
  EXPECT_EQ(adj(5), wse(5));
}

TEST_F(WindSetUp, PressureGradientTiltsTheStringIndependentlyOfDepth) {
  Model& m = *mp;
  const float G = 2.0e-3f;  // [Pa/m]
  m.met.pres_field_on = true;
  m.met.pressatmdx.allocate(m.geo.ncellsD);
  m.met.pressatmdy.allocate(m.geo.ncellsD);
  m.met.pressatmdx.fill(G);
  m.met.pressatmdy.fill(0.0f);
  for (int i = 1; i <= m.geo.ncellsD; ++i) m.flow.h(i) = 3.0f + 0.5f * static_cast<float>(i % 3);
  BND_WSE_ADJUST(m, 11, cells, faces, wse, adj);
  const double xr = m.geo.x(cells(5));
  for (int j = 1; j <= 11; ++j) {
    const double want = -(m.geo.x(cells(j)) - xr) * G / (m.flow.rhow * m.flow.grav);
    EXPECT_NEAR(adj(j) - wse(j), want, 1e-6) << j;
  }
}

TEST_F(WindSetUp, StringOfOneCellIsLeftUnadjusted) {
  Model& m = *mp;
  m.met.wind_curve_on = true;
  m.met.tauwindx0 = 1.0e-3f;
  Array<float> one = floats({0.7f}), out = floats({-99.0f});
  BND_WSE_ADJUST(m, 1, ints({cells(3)}), ints({3}), one, out);
  EXPECT_EQ(out(1), 0.7f);
}

TEST(BndSetUp, StepFollowsTheFaceNormalOnSmallCells) {
  // Cells of 1 m: the face centre lies 0.5 m from the cell centre, yet a
  // south face is a south face.  A staircase of south faces steps along x
  // only, so a wind along y moves nothing.
  auto mp = strip(4, 4, 1.0f, 1.0f, 5.0f);
  Model& m = *mp;
  m.met.wind_curve_on = true;
  m.met.tauwindy0 = 1.0e-3f;
  Array<float> in = floats({0.1f, 0.1f, 0.1f}), out = floats({0.0f, 0.0f, 0.0f});
  BND_WSE_ADJUST(m, 3, ints({cell(m, 1, 1), cell(m, 2, 2), cell(m, 3, 3)}), ints({3, 3, 3}), in, out);
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(out(j), 0.1f) << j;
}

// ---- Cross-shore balance -----------------------------------------------------------

// A string along the north edge (north faces: the balance is for v) of n
// cells, no mixing, no wind: each cell settles where cd |v| v = F.
struct CrossShore : ::testing::Test {
  void make(int n, float F) {
    mp = strip(n, 2, 100.0f, 100.0f, 2.0f);
    Model& m = *mp;
    m.flow.vis.fill(0.0f);
    m.fric.cfrict.fill(0.003f);
    m.met.wind_curve_on = true;
    m.met.tauwindy0 = F;
    CS_TYPE cs;
    row_string(m, 2, 1, cs.cells, cs.faces);
    cs.ncells = n;
    cs.xswse = floats(std::vector<float>(static_cast<std::size_t>(n), 0.0f));
    cs.xsu = floats(std::vector<float>(static_cast<std::size_t>(n), 3.0f));
    cs.xsv = floats(std::vector<float>(static_cast<std::size_t>(n), 1.0f));
    m.bnd.bnd_cs = {cs};
    m.bnd.nbnd_cs = 1;
  }
  std::unique_ptr<Model> mp;
};

TEST_F(CrossShore, SweepCountFallsWithTheOuterIteration) {
  // Forcing on the last cell only, the rest at rest: each sweep runs in list
  // order, so the forcing travels back one cell per sweep, and the number of
  // cells that have moved counts the sweeps.
  for (auto [niter, sweeps] : {std::pair{1, 29}, {2, 26}, {3, 21}, {4, 14}, {5, 5}, {9, 5}}) {
    make(32, 0.0f);
    Model& m = *mp;
    auto& cs = m.bnd.bnd_cs[0];
    cs.xsv.fill(0.0f);
    m.flow.vis.fill(1.0f);
    m.met.wind_field_on = true;
    m.met.tauwindx.allocate(m.geo.ncellsD);
    m.met.tauwindy.allocate(m.geo.ncellsD);
    m.met.tauwindx.fill(0.0f);
    m.met.tauwindy.fill(0.0f);
    m.met.tauwindy(cs.cells(32)) = 1.0e-4f;
    m.com.niter = niter;
    XSHORE_UV(m);
    int moved = 0;
    for (int j = 1; j <= 32; ++j) moved += cs.xsv(j) != 0.0f ? 1 : 0;
    EXPECT_EQ(moved, sweeps) << niter;
    EXPECT_GT(cs.xsv(32), 0.0f);
    for (int j = 1; j <= 32; ++j) EXPECT_EQ(cs.xsu(j), 0.0f);
  }
}

TEST_F(CrossShore, UniformStringSettlesWhereFrictionBalancesForcing) {
  const float F = 2.0e-4f;
  make(4, F);
  Model& m = *mp;
  m.flow.vis.fill(1.0f);  // mixing along a uniform string changes nothing
  for (int it = 0; it < 10; ++it) XSHORE_UV(m);
  const float cd = m.fric.cfrict(m.bnd.bnd_cs[0].cells(1));
  for (int j = 1; j <= 4; ++j) {
    const float phi = m.bnd.bnd_cs[0].xsv(j);
    // phi = F / M with M = cd times the current speed.
    EXPECT_NEAR(phi, F / (cd * std::fabs(phi)), 1e-5f) << j;
    EXPECT_NEAR(phi, std::sqrt(F / cd), 1e-5f) << j;
  }
}

// The acceleration term: a uniform string at rest under a forcing F that
// starts at once, no mixing.  Each step solves h/dt (phi - phi1) + cd |phi|
// phi = F, so the first step gives the root of the quadratic,
// phi = (sqrt((h/dt)^2 + 4 cd F) - h/dt) / (2 cd), and the steps then
// approach the steady sqrt(F/cd) from below without passing it.
TEST_F(CrossShore, StringSpinsUpFromRestAsItsTimeTermSays) {
  const float F = 2.0e-4f;
  make(4, F);
  Model& m = *mp;
  auto& cs = m.bnd.bnd_cs[0];
  cs.xsv.fill(0.0f);
  cs.xsu.fill(0.0f);
  cs.xsu1 = floats(std::vector<float>(4, 0.0f));
  cs.xsv1 = floats(std::vector<float>(4, 0.0f));
  m.com.dt = 600.0f;
  m.flow.h1 = m.flow.h;  // the old depth, which the time term takes
  const double cd = m.fric.cfrict(cs.cells(1)), ht = m.flow.h(cs.cells(1)) / 600.0;
  const double first = (std::sqrt(ht * ht + 4.0 * cd * F) - ht) / (2.0 * cd), steady = std::sqrt(F / cd);
  double last = 0.0;
  for (int step = 1; step <= 40; ++step) {
    for (int it = 1; it <= 8; ++it) {
      m.com.niter = it;
      XSHORE_UV(m);
    }
    const double phi = cs.xsv(1);
    if (step == 1) {
      std::printf("first step of 600 s: %.6f m/s against %.6f m/s (steady %.6f m/s)\n", phi, first, steady);
      EXPECT_NEAR(phi, first, 1e-5 * steady);
    }
    EXPECT_GE(phi, last - 1e-7) << "step " << step;
    EXPECT_LE(phi, steady * (1.0 + 1e-5)) << "step " << step;
    for (int j = 2; j <= 4; ++j) EXPECT_EQ(cs.xsv(j), cs.xsv(1)) << "uniform string, position " << j;
    last = phi;
    bnd_cross_shore_new_level(m);
  }
  std::printf("after 40 steps: %.6f m/s against the steady %.6f m/s\n", last, steady);
  EXPECT_NEAR(last, steady, 1e-3 * steady);
  // A recomputed step starts again from the old level.
  cs.xsv.fill(5.0f);
  bnd_cross_shore_old_level(m);
  EXPECT_EQ(cs.xsv(1), static_cast<float>(last));
}

TEST_F(CrossShore, StringOfOneCellGetsZeroVelocity) {
  make(1, 2.0e-4f);
  XSHORE_UV(*mp);
  EXPECT_EQ(mp->bnd.bnd_cs[0].xsu(1), 0.0f);
  EXPECT_EQ(mp->bnd.bnd_cs[0].xsv(1), 0.0f);
}

// ---- Momentum face routines ---------------------------------------------------------

TEST(BndMomentum, LevelAndVelocityInflowImposesBothComponents) {
  auto mp = strip(3, 2, 10.0f, 10.0f, 2.0f);
  Model& m = *mp;
  auto& flow = m.flow;
  const int c = cell(m, 2, 1), g = m.geo.cell2cell(3, c);
  flow.visk(3, c) = 0.5f;
  flow.flux(3, c) = -4.0f;  // inflow
  flow.su(c) = flow.sv(c) = flow.sp(c) = 0.0f;
  flow.acoef(3, c) = 7.0f;
  BND_VEL_OPENWSEVEL(m, 1, ints({c}), ints({3}), floats({0.3f}), floats({0.6f}));
  const float A = 0.5f * 2.0f * m.geo.dsxy(3, c) + 4.0f;
  EXPECT_FLOAT_EQ(flow.su(c), A * 0.3f);
  EXPECT_FLOAT_EQ(flow.sv(c), A * 0.6f);
  EXPECT_FLOAT_EQ(flow.sp(c), -A);
  EXPECT_EQ(flow.acoef(3, c), 0.0f);
  EXPECT_EQ(flow.u(g), 0.3f);
  // No flow: closed, the ghosts hold depth-scaled copies.
  flow.flux(3, c) = 0.0f;
  flow.su(c) = flow.sv(c) = flow.sp(c) = 0.0f;
  flow.u(c) = 0.4f;
  flow.h(g) = 4.0f;
  BND_VEL_OPENWSEVEL(m, 1, ints({c}), ints({3}), floats({0.3f}), floats({0.6f}));
  EXPECT_EQ(flow.su(c), 0.0f);
  EXPECT_EQ(flow.sp(c), 0.0f);
  EXPECT_FLOAT_EQ(flow.u(g), 0.2f);
}

TEST(BndMomentum, LevelFaceTakesTheFluxVelocityNormalAndWithoutDepthZero) {
  auto mp = strip(3, 2, 10.0f, 10.0f, 2.0f);
  Model& m = *mp;
  auto& flow = m.flow;
  const int c = cell(m, 3, 1), g = m.geo.cell2cell(2, c);  // an east face
  flow.flux(2, c) = 6.0f;  // outflow: 6 / (10 m x 2 m) = 0.3 m/s
  flow.v(c) = 0.1f;
  BND_VEL_OPENWSE(m, 1, ints({c}), ints({2}));
  EXPECT_FLOAT_EQ(flow.u(g), 0.3f);
  EXPECT_FLOAT_EQ(flow.v(g), 0.1f);  // the tangential copy (equal depths)
  // No face depth, no ghost depth: zero velocities, not a division by zero.
  flow.hk(2, c) = 0.0f;
  flow.h(g) = 0.0f;
  BND_VEL_OPENWSE(m, 1, ints({c}), ints({2}));
  EXPECT_EQ(flow.u(g), 0.0f);
  EXPECT_EQ(flow.v(g), 0.0f);
}

TEST(BndMomentum, DampedBalanceOnlyAtInflowWithDampingOn) {
  // A single water-level string on a north face; forcing 2e-4 m^2/s^2 along
  // y, no pressure gradient, Coriolis or mixing: the damped balance gives
  // v(g) = F / (cd uv + damping).
  struct Case {
    float damping, flux;
    bool balance;
  } cases[] = {{0.0f, -1.0f, false}, {1.0e-6f, -1.0f, true}, {0.5f, 0.0f, true}, {0.5f, 1.0f, false}};
  for (const auto& c : cases) {
    auto mp = strip(3, 2, 10.0f, 10.0f, 2.0f);
    Model& m = *mp;
    auto& flow = m.flow;
    m.bnd.bnd_veldamp = c.damping;
    m.met.wind_curve_on = true;
    m.met.tauwindy0 = 2.0e-4f;
    m.fric.cfrict.fill(0.003f);
    flow.uv.fill(0.5f);
    flow.vis.fill(0.0f);
    const int cc = cell(m, 2, 2), g = m.geo.cell2cell(1, cc);
    flow.flux(1, cc) = c.flux;
    BND_VEL_OPENWSE_TEST(m, 1, ints({cc}), ints({1}));
    const float qn = c.flux / (10.0f * 2.0f);
    const float want = c.balance ? 2.0e-4f / (0.003f * 0.5f + c.damping) : qn;
    EXPECT_FLOAT_EQ(flow.v(g), want) << c.damping << " " << c.flux;
  }
}

TEST(BndMomentum, FaceOfNormalExactly09999IsNotNorthSouth) {
  auto mp = strip(3, 2, 10.0f, 10.0f, 2.0f);
  Model& m = *mp;
  auto& flow = m.flow;
  const int cc = cell(m, 2, 2), g = m.geo.cell2cell(1, cc);
  m.geo.fnx(1, cc) = 0.0141418f;
  m.geo.fny(1, cc) = 0.9999f;
  flow.flux(1, cc) = 2.0f;
  flow.u(cc) = 0.7f;
  BND_VEL_OPENWSE(m, 1, ints({cc}), ints({1}));
  // Oblique: both ghost components from the face flux (0.1 m/s normal).
  EXPECT_FLOAT_EQ(flow.u(g), 0.0141418f * 0.1f);
  EXPECT_FLOAT_EQ(flow.v(g), 0.9999f * 0.1f);
}

TEST(BndMomentum, BoundUvAppliesEveryStringThenTheCellPass) {
  auto mp = strip(4, 3, 10.0f, 10.0f, 2.0f);
  Model& m = *mp;
  auto& flow = m.flow;
  m.fric.wallfric = false;
  for (int i = 1; i <= m.geo.ncells; ++i) {
    for (int k = 1; k <= 4; ++k) flow.acoef(k, i) = 1.0f;
    flow.su(i) = flow.sv(i) = flow.sp(i) = 0.0f;
  }
  Q_TYPE q;
  q.ncells = 1;
  q.cells = ints({cell(m, 1, 2)});
  q.faces = ints({4});
  m.bnd.bnd_q = {q};
  m.bnd.nbnd_q = 1;
  const int qc = cell(m, 1, 2), qg = m.geo.cell2cell(4, qc);
  flow.u(qg) = 0.5f;
  flow.flux(4, qc) = -2.0f;
  flow.iwet(cell(m, 3, 3)) = 0;  // a dry cell
  BOUND_UV(m);
  const float A = 2.0f;  // no viscosity: the advective inflow alone
  EXPECT_EQ(flow.acoef(4, qc), 0.0f);
  EXPECT_FLOAT_EQ(flow.su(qc), A * 0.5f);
  EXPECT_FLOAT_EQ(flow.spu(qc), -A);
  EXPECT_FLOAT_EQ(flow.spv(qc), -A);
  const int dry = cell(m, 3, 3);
  EXPECT_EQ(flow.spu(dry), -1.0f);
  EXPECT_EQ(flow.su(dry), 0.0f);
}

// ---- Ghost cells ------------------------------------------------------------------------

TEST(BndGhost, ExtrapolationCarriesLevelAndUnitDischarge) {
  auto mp = strip(3, 2, 10.0f, 10.0f, 2.0f);
  Model& m = *mp;
  auto& flow = m.flow;
  const int c = cell(m, 1, 1), g = m.geo.cell2cell(4, c);
  flow.p(c) = flow.grav * 0.5f;
  m.geo.zb(g) = -3.5f;
  BNDPRESDEPXTRAP(m, 1, ints({c}), ints({4}));
  EXPECT_EQ(flow.p(g), flow.p(c));
  EXPECT_NEAR(flow.h(g), 4.0f, 1e-6);
  m.geo.zb(g) = 1.0f;  // a bed above the level: the minimum depth
  BNDPRESDEPXTRAP(m, 1, ints({c}), ints({4}));
  EXPECT_EQ(flow.h(g), flow.hmin);
  flow.h(c) = 2.0f;
  flow.h(g) = 4.0f;
  flow.u(c) = 0.6f;
  flow.v(c) = -0.2f;
  BNDVELXTRAP(m, 1, ints({c}), ints({4}));
  EXPECT_FLOAT_EQ(flow.u(g), 0.3f);
  EXPECT_FLOAT_EQ(flow.v(g), -0.1f);
  flow.iwet(c) = 0;
  BNDVELXTRAP(m, 1, ints({c}), ints({4}));
  EXPECT_EQ(flow.u(g), 0.0f);
}

TEST(BndGhost, OlderPressureFormSetsTheGhostLevel) {
  auto mp = strip(3, 2, 10.0f, 10.0f, 2.0f);
  Model& m = *mp;
  auto& flow = m.flow;
  const int c = cell(m, 3, 1), g = m.geo.cell2cell(2, c);
  m.geo.zb(g) = -2.0f;
  flow.acoef(2, c) = 3.0f;
  flow.su(c) = 1.0f;
  flow.sp(c) = 0.0f;
  BND_P(m, 1, ints({c}), ints({2}), floats({0.4f}));
  EXPECT_FLOAT_EQ(flow.p(g), flow.grav * 0.4f);
  EXPECT_FLOAT_EQ(flow.h(g), 2.4f);
  EXPECT_FLOAT_EQ(flow.su(c), 1.0f + 3.0f * flow.grav * 0.4f);
  EXPECT_EQ(flow.sp(c), -3.0f);
  EXPECT_EQ(flow.acoef(2, c), 0.0f);
}

TEST(BndGhost, DirectLevelFloorsTheGhostDepth) {
  auto mp = strip(3, 2, 10.0f, 10.0f, 2.0f);
  Model& m = *mp;
  auto& flow = m.flow;
  const int c = cell(m, 3, 2), g = m.geo.cell2cell(2, c);
  m.geo.zb(g) = -2.0f;
  flow.flux(2, c) = -4.0f;
  BND_WSE(m, 1, ints({c}), ints({2}), floats({0.5f}));
  EXPECT_FLOAT_EQ(flow.p(g), 0.5f * flow.grav);
  EXPECT_EQ(flow.eta(g), 0.5f);
  EXPECT_FLOAT_EQ(flow.h(g), 2.5f);
  EXPECT_FLOAT_EQ(flow.u(g), -0.2f);  // inflow along -x... out of the east face, negative
  EXPECT_EQ(flow.v(g), 0.0f);
  m.geo.zb(g) = 1.0f;
  flow.hk(2, c) = 0.0f;
  BND_WSE(m, 1, ints({c}), ints({2}), floats({0.5f}));
  EXPECT_EQ(flow.h(g), flow.hmin);
  EXPECT_EQ(flow.u(g), 0.0f);
}

}  // namespace
}  // namespace zeb::bnddrive
