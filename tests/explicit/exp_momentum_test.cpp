// The explicit momentum update against answers known without the model: the
// level gradient g h ds/dx, Manning friction, inertial rotation at f, wind
// stress, the inverse barometer, viscous and advective momentum fluxes of
// simple profiles, still water, and the same result at any thread count and
// vector width.
#include <gtest/gtest.h>
#include <omp.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>

#include "core/omp_grain.h"
#include "explicit/exp_fixture.h"
#include "explicit/exp_lib.h"
#include "explicit/exp_wide.h"

namespace zeb {
namespace {

using test::cell_at;
using test::explicit_grid;

constexpr float kG = 9.81f;
constexpr float kRhow = 1025.0f;

// ni x nj cells of size d, bed at -depth, ready for the momentum step: no
// viscosity, friction, wind, waves or pressure; level 0; fluxes 0.
void basin(Model& m, int ni, int nj, float d, float depth, bool adv) {
  explicit_grid(m, std::vector<float>(ni, d), std::vector<float>(nj, d),
                std::vector<float>(static_cast<std::size_t>(ni * nj), depth));
  m.exp.g.adv_exp = adv;
  m.flow.grav = kG;
  m.flow.rhow = kRhow;
  INITIALIZE_FLOW_ARRAYS(m);
  INITIALIZE_ACTIVITYARRAY(m);
  const int nd = m.geo.ncellsD;
  for (auto* a : {&m.flow.vis, &m.fric.cfrict, &m.fric.uelwc}) {
    a->allocate(nd);
    a->fill(0.0f);
  }
}

// Sets the level of every cell (ghosts from their cell) from f(x, y).
void set_level(Model& m, const std::function<float(float, float)>& f) {
  const int nc = m.geo.ncells;
  for (int i = 1; i <= nc; ++i) m.flow.eta(i) = f(m.geo.x(i), m.geo.y(i));
  for (int k = 1; k <= m.geo.ncellsD - nc; ++k) m.flow.eta(nc + k) = m.flow.eta(m.exp.g.ghost_src_exp(k));
}

// Fluxes and face velocities of every face from fx, fy of the face centre;
// the ghost cells' faces by the same formulas at their own positions.
void set_flow(Model& m, const std::function<float(float, float)>& fx, const std::function<float(float, float)>& fy) {
  auto& g = m.exp.g;
  const auto& geo = m.geo;
  for (int i = 1; i <= geo.ncellsD; ++i) {
    // Centre of a ghost: one cell beyond the cell it lies behind.
    float x = geo.x(i), y = geo.y(i);
    if (i > geo.ncells) {
      const int c = g.ghost_src_exp(i - geo.ncells);
      x = geo.x(c), y = geo.y(c);
      if (geo.cell2cell(1, i) == c) y -= geo.dy(c);
      if (geo.cell2cell(3, i) == c) y += geo.dy(c);
      if (geo.cell2cell(2, i) == c) x -= geo.dx(c);
      if (geo.cell2cell(4, i) == c) x += geo.dx(c);
    }
    const float h = m.flow.eta(i) - geo.zb(i);
    const float u = fx(x - 0.5f * geo.dx(i), y), v = fy(x, y - 0.5f * geo.dy(i));
    g.uf_exp(i) = u;
    g.vf_exp(i) = v;
    g.qx_exp(i) = h * u;
    g.qy_exp(i) = h * v;
  }
}

float zero(float, float) { return 0.0f; }

// A level slope s over a flat bed accelerates the flux at -g h s: after one
// step of dt from rest, q = -dt g H_f s on every interior face.
TEST(ExplicitMomentum, LevelSlopeAcceleratesAtGHS) {
  struct Case { float sx, sy; };
  for (const Case c : {Case{1e-4f, 0.0f}, Case{0.0f, -3e-4f}, Case{2e-4f, 1e-4f}}) {
    Model m;
    basin(m, 12, 9, 50.0f, 10.0f, true);
    set_level(m, [&](float x, float y) { return c.sx * x + c.sy * y; });
    UPDATE_MOMENTUM(m);
    const auto& g = m.exp.g;
    // Every computed face, along the edges (neighbours from the table) as inside.
    for (int j = 1; j <= 9; ++j)
      for (int i = 1; i <= 12; ++i) {
        const int k = cell_at(m, i, j);
        const float hx = 10.0f + c.sx * (m.geo.x(k) - 25.0f) + c.sy * m.geo.y(k);  // depth at the west face
        const float hy = 10.0f + c.sx * m.geo.x(k) + c.sy * (m.geo.y(k) - 25.0f);
        // The still-water form subtracts squared depths: about 1e-4 of the term is rounding.
        const float ex = -kG * hx * c.sx, ey = -kG * hy * c.sy;
        if (g.activity_exp(k, 1)) {
          EXPECT_NEAR(g.qxn_exp(k), ex, 1e-3f * std::fabs(ex) + 1e-8f) << "x face of cell " << k;
        }
        if (g.activity_exp(k, 2)) {
          EXPECT_NEAR(g.qyn_exp(k), ey, 1e-3f * std::fabs(ey) + 1e-8f) << "y face of cell " << k;
        }
      }
  }
}

// Still water over a bed in steps of 1/8 m, with viscosity, friction and
// advection on: every new flux is exactly 0.
TEST(ExplicitMomentum, StillWaterOverStepBedStaysAtRest) {
  Model m;
  test::holed_basin(m);
  m.exp.g.adv_exp = true;
  m.flow.grav = kG;
  m.flow.rhow = kRhow;
  INITIALIZE_FLOW_ARRAYS(m);
  INITIALIZE_ACTIVITYARRAY(m);
  const int nd = m.geo.ncellsD;
  std::mt19937 rng(7);
  for (int i = 1; i <= m.geo.ncells; ++i) m.geo.zb(i) = -0.125f * static_cast<float>(rng() % 40);
  for (int k = 1; k <= nd - m.geo.ncells; ++k) m.geo.zb(m.geo.ncells + k) = m.geo.zb(m.exp.g.ghost_src_exp(k));
  m.flow.vis.allocate(nd);
  m.flow.vis.fill(0.5f);
  m.fric.cfrict.allocate(nd);
  m.fric.cfrict.fill(0.003f);
  m.fric.uelwc.allocate(nd);
  m.fric.uelwc.fill(0.2f);
  set_level(m, [](float, float) { return 0.0625f; });
  m.exp.g.qxn_exp.fill(1.0f);
  m.exp.g.qyn_exp.fill(1.0f);
  UPDATE_MOMENTUM(m);
  int moved = 0;
  for (int i = 1; i <= m.geo.ncells; ++i) {
    if (m.exp.g.activity_exp(i, 1) != 0) moved += m.exp.g.qxn_exp(i) != 0.0f;
    if (m.exp.g.activity_exp(i, 2) != 0) moved += m.exp.g.qyn_exp(i) != 0.0f;
  }
  EXPECT_EQ(moved, 0) << "faces with a flux in still water";
  // Faces the step does not compute keep their value.
  for (int i = 1; i <= m.geo.ncells; ++i) {
    if (m.exp.g.activity_exp(i, 1) == 0) {
      ASSERT_EQ(m.exp.g.qxn_exp(i), 1.0f) << "boundary x face of cell " << i;
    }
  }
}

// Manning friction: dq/dt = -g n^2 |q| q / h^(7/3) has q(t) = q0/(1 + g n^2 q0 t / h^(7/3)),
// which the linearised implicit friction follows step by step.
TEST(ExplicitMomentum, UniformFluxDecaysAsManningPredicts) {
  const float n = 0.025f, h = 2.0f, q0 = 1.5f, dt = 5.0f;
  Model m;
  basin(m, 6, 5, 20.0f, h, false);
  m.exp.g.dtexp = dt;
  m.fric.cfrict.fill(kG * n * n / std::cbrt(h));
  set_flow(m, [&](float, float) { return q0 / h; }, zero);
  const int k = cell_at(m, 3, 3);
  auto& g = m.exp.g;
  const int steps = 400;
  for (int s = 0; s < steps; ++s) {
    const float u = g.qx_exp(k) / h;
    m.fric.uelwc.fill(u);
    UPDATE_MOMENTUM(m);
    for (int i = 1; i <= m.geo.ncells; ++i)
      if (g.activity_exp(i, 1)) g.qx_exp(i) = g.qxn_exp(i), g.uf_exp(i) = g.qxn_exp(i) / h;
  }
  const double t = steps * dt;
  const double expect = q0 / (1.0 + kG * n * n * q0 * t / std::pow(h, 7.0 / 3.0));
  EXPECT_NEAR(g.qx_exp(k), expect, 1e-5 * q0) << "q after " << t << " s";
  EXPECT_NEAR(expect, 0.32260, 1e-4);  // by hand: 1.5 / (1 + 18.394 / 5.0397)
}

// Coriolis turns a uniform flux clockwise at f, whatever the grid orientation:
// forward steps turn it by atan(f dt) each and stretch it by sqrt(1 + (f dt)^2).
TEST(ExplicitMomentum, CoriolisRotatesFluxAtF) {
  const float f = 1e-4f, dt = 60.0f;
  for (float az : {0.0f, 90.0f, 180.0f, 270.0f}) {
    Model m;
    basin(m, 5, 5, 100.0f, 10.0f, false);
    m.geo.azimuth = az;
    m.flow.fc0 = f;
    m.exp.g.dtexp = dt;
    set_flow(m, [](float, float) { return 0.1f; }, [](float, float) { return 0.05f; });
    auto& g = m.exp.g;
    const int k = cell_at(m, 3, 3);
    const int steps = 200;
    for (int s = 0; s < steps; ++s) {
      UPDATE_MOMENTUM(m);
      for (int i = 1; i <= m.geo.ncellsD; ++i) {
        if (g.activity_exp(i, 1)) g.qx_exp(i) = g.qxn_exp(i);
        if (g.activity_exp(i, 2)) g.qy_exp(i) = g.qyn_exp(i);
      }
    }
    const double turn = -steps * std::atan(static_cast<double>(f) * dt);
    const double grow = std::pow(1.0 + static_cast<double>(f) * f * dt * dt, steps / 2.0);
    const double qx0 = 1.0, qy0 = 0.5;
    EXPECT_NEAR(g.qx_exp(k), grow * (qx0 * std::cos(turn) - qy0 * std::sin(turn)), 1e-4) << "azimuth " << az;
    EXPECT_NEAR(g.qy_exp(k), grow * (qx0 * std::sin(turn) + qy0 * std::cos(turn)), 1e-4) << "azimuth " << az;
  }
}

// A kinematic wind stress tau accelerates the flux at tau; an atmospheric
// pressure gradient G [Pa/m] at -h G / rho_w (the inverse barometer); a uniform
// pressure does nothing.
TEST(ExplicitMomentum, WindAndPressureForcing) {
  struct Case { float tx, ty, p0, gx, gy; };
  const Case cases[] = {{1e-4f, 0, 0, 0, 0}, {0, -2e-4f, 0, 0, 0}, {0, 0, 101325.0f, 0, 0},
                        {0, 0, 100000.0f, 0.5f, 0}, {0, 0, 100000.0f, 0, -0.25f}};
  for (const Case& c : cases) {
    Model m;
    basin(m, 8, 6, 200.0f, 5.0f, true);
    m.met.tauwindx.fill(c.tx);
    m.met.tauwindy.fill(c.ty);
    for (int i = 1; i <= m.geo.ncellsD; ++i) {
      const int src = i > m.geo.ncells ? m.exp.g.ghost_src_exp(i - m.geo.ncells) : i;
      m.met.pressatm(i) = c.p0 + c.gx * m.geo.x(src) + c.gy * m.geo.y(src);
    }
    m.exp.g.dtexp = 10.0f;
    UPDATE_MOMENTUM(m);
    const int k = cell_at(m, 4, 3);
    const float ex = 10.0f * (c.tx - 5.0f * c.gx / kRhow), ey = 10.0f * (c.ty - 5.0f * c.gy / kRhow);
    EXPECT_NEAR(m.exp.g.qxn_exp(k), ex, 2e-3f * std::fabs(ex) + 1e-9f) << "tau " << c.tx << " G " << c.gx;
    EXPECT_NEAR(m.exp.g.qyn_exp(k), ey, 2e-3f * std::fabs(ey) + 1e-9f) << "tau " << c.ty << " G " << c.gy;
  }
}

// Viscous fluxes: a velocity a s^2 across or along the flow (s = y or x) gains
// nu h u'' = 2 a nu h per second; a linear profile gains nothing.
TEST(ExplicitMomentum, MixingOfQuadraticProfiles) {
  const float a = 1e-4f, nu = 2.0f, h = 4.0f;
  struct Case { bool along_y; float a2; };
  for (const Case c : {Case{true, a}, Case{false, a}, Case{true, 0.0f}}) {
    Model m;
    basin(m, 10, 10, 10.0f, h, false);
    m.flow.vis.fill(nu);
    auto prof = [&](float x, float y) { const float s = c.along_y ? y : x; return 0.3f + 1e-3f * s + c.a2 * s * s; };
    set_flow(m, prof, zero);
    UPDATE_MOMENTUM(m);
    for (int j = 3; j <= 8; ++j)
      for (int i = 3; i <= 8; ++i) {
        const int k = cell_at(m, i, j);
        const float gain = m.exp.g.qxn_exp(k) - m.exp.g.qx_exp(k);
        EXPECT_NEAR(gain, 2.0f * c.a2 * nu * h, 2e-6f) << "cell " << i << "," << j << (c.along_y ? " in y" : " in x");
      }
  }
}

// Upwind advection: with u = U + b y under a uniform y flux V h, the corner
// fluxes give d(qy u)/dy = V h b exactly; with u = U + b x along the flow the
// centre fluxes give d(h u^2)/dx = 2 h u b to first order: the error halves
// with the cell size.
TEST(ExplicitMomentum, UpwindAdvectionOfLinearProfiles) {
  const float h = 3.0f, U = 0.5f, b = 2e-3f, V = 0.2f;
  {
    Model m;
    basin(m, 8, 8, 10.0f, h, true);
    set_flow(m, [&](float, float y) { return U + b * y; }, [&](float, float) { return V; });
    UPDATE_MOMENTUM(m);
    const int k = cell_at(m, 4, 4);
    EXPECT_NEAR(m.exp.g.advmixx_exp(k), V * h * b, 1e-4f * V * h * b) << "cross advection";
  }
  double err[2];
  for (int r = 0; r < 2; ++r) {
    const float d = r == 0 ? 20.0f : 10.0f;
    const int n = r == 0 ? 8 : 16;
    Model m;
    basin(m, n, 4, d, h, true);
    set_flow(m, [&](float x, float) { return U + b * x; }, zero);
    UPDATE_MOMENTUM(m);
    const int k = cell_at(m, n / 2 + 1, 2);
    const double u = U + b * (m.geo.x(k) - 0.5 * d);
    err[r] = m.exp.g.advmixx_exp(k) - 2.0 * h * u * b;
    EXPECT_LT(std::fabs(err[r]), 0.05 * 2.0 * h * u * b) << "cell size " << d;
  }
  EXPECT_NEAR(err[0] / err[1], 2.0, 0.02) << "first-order convergence";
}

// A face whose two cells hold no water passes nothing, whatever the forcing.
TEST(ExplicitMomentum, FaceWithoutWaterGetsNoFlux) {
  Model m;
  basin(m, 4, 3, 10.0f, 1.0f, true);
  m.met.tauwindx.fill(1e-3f);
  m.fric.cfrict.fill(0.003f);
  m.fric.uelwc.fill(0.1f);
  set_level(m, [](float x, float) { return x < 20.0f ? -1.0f : 0.0f; });  // columns 1, 2 empty
  UPDATE_MOMENTUM(m);
  const int k = cell_at(m, 2, 2);
  EXPECT_EQ(m.exp.g.qxn_exp(k), 0.0f);
  EXPECT_EQ(m.exp.g.qyn_exp(k), 0.0f);
  EXPECT_NEAR(m.exp.g.qxn_exp(cell_at(m, 4, 2)), 1e-3f / (1.0f + 0.003f * 0.1f), 1e-8f);
}

// A rubble-mound face follows the porous law: from rest under a level slope
// s, q = -dt g H s / (1 + dt g a), deaf to wind and friction.
TEST(ExplicitMomentum, RubbleMoundFaceFollowsPorousLaw) {
  Model m;
  basin(m, 6, 4, 10.0f, 2.0f, true);
  auto& str = m.exp.str;
  const int k = cell_at(m, 3, 2);
  str.struct_exp = str.rm_on = true;
  str.nrmx_exp = 1;
  for (auto* a : {&str.rmx_dist, &str.rmx_a, &str.rmx_b}) a->allocate(1);
  str.rmx_cell.allocate(1);
  str.rmx_cell(1) = k;
  str.rmx_dist(1) = 10.0f;
  str.rmx_a(1) = 0.02f;
  str.rmx_b(1) = 3.0f;
  m.met.tauwindx.fill(1e-3f);
  m.fric.cfrict.fill(0.01f);
  m.fric.uelwc.fill(1.0f);
  const float s = 1e-3f;
  set_level(m, [&](float x, float) { return s * (x - m.geo.x(k)); });
  UPDATE_MOMENTUM(m);
  const float hf = 2.0f - 0.5f * s * 10.0f;
  EXPECT_NEAR(m.exp.g.qxn_exp(k), -kG * hf * s / (1.0f + kG * 0.02f), 2e-6f);
}

// One, three, four and eight threads, and the baseline and wide-vector
// loops, give the same new fluxes and momentum-flux divergences to the last
// bit; also at 64 threads.  On the holed basin and on a strip of 1500 x 3
// cells with a land block, whose rows are longer than a thread's share (a
// thread's cells then read the pass-1 values of several other threads).
TEST(ExplicitMomentum, ThreadCountAndVectorWidthDoNotChangeResult) {
  struct Case {
    int threads;
    bool wide;
  };
  std::vector<Case> cases{{1, false}, {3, false}, {4, false}, {8, false}, {64, false}};
  if (exp_wide_vectors()) cases.insert(cases.end(), {{1, true}, {4, true}, {8, true}});
  auto strip = [](Model& m) {
    const int ni = 1500, nj = 3;
    std::vector<int> type(static_cast<std::size_t>(ni * nj), 1);
    for (int i = 700; i < 710; ++i) type[static_cast<std::size_t>(ni + i)] = 0;
    explicit_grid(m, std::vector<float>(ni, 10.0f), std::vector<float>(nj, 10.0f),
                  std::vector<float>(static_cast<std::size_t>(ni * nj), 2.0f), type);
  };
  for (const bool holed : {true, false}) {
    std::vector<float> ref;
    for (const Case run : cases) {
      Model m;
      if (holed) test::holed_basin(m);
      else strip(m);
      ASSERT_GT(m.geo.ncells, kParallelMinItems);
      m.exp.g.adv_exp = true;
      m.flow.grav = kG;
      m.flow.rhow = kRhow;
      m.flow.fc0 = 1e-4f;
      INITIALIZE_FLOW_ARRAYS(m);
      INITIALIZE_ACTIVITYARRAY(m);
      const int nd = m.geo.ncellsD;
      for (auto* a : {&m.flow.vis, &m.fric.cfrict, &m.fric.uelwc}) a->allocate(nd);
      std::mt19937 rng(3);
      std::uniform_real_distribution<float> r(-1.0f, 1.0f);
      for (int i = 1; i <= nd; ++i) {
        m.flow.vis(i) = 1.0f + r(rng);
        m.fric.cfrict(i) = 0.003f;
        m.fric.uelwc(i) = 0.5f + 0.4f * r(rng);
        m.met.tauwindx(i) = 1e-4f * r(rng);
        m.wave.wavestry(i) = 1e-4f * r(rng);
        m.wave.wavestrx(i) = 1e-4f * r(rng);
        m.met.tauwindy(i) = 1e-4f * r(rng);
        m.met.pressatm(i) = 101325.0f + 100.0f * r(rng);
      }
      set_level(m, [](float x, float y) { return 0.01f * std::sin(x / 70.0f) * std::cos(y / 50.0f); });
      set_flow(m, [](float x, float y) { return 0.3f * std::cos(x / 90.0f + y / 40.0f); },
               [](float x, float y) { return 0.2f * std::sin(y / 60.0f - x / 30.0f); });
      m.flow.u.fill(0.1f);
      m.flow.v.fill(-0.1f);
      omp_set_num_threads(run.threads);
      exp_update_momentum(m, run.wide);
      std::vector<float> got;
      for (const auto* a : {&m.exp.g.qxn_exp, &m.exp.g.qyn_exp, &m.exp.g.advmixx_exp, &m.exp.g.advmixy_exp})
        got.insert(got.end(), a->begin(), a->end());
      if (ref.empty()) {
        ref = got;
      } else {
        std::size_t k = 0;
        while (k < got.size() && std::bit_cast<std::uint32_t>(got[k]) == std::bit_cast<std::uint32_t>(ref[k])) ++k;
        EXPECT_EQ(k, got.size()) << (holed ? "holed basin, " : "strip, ") << run.threads << " threads, "
                                 << (run.wide ? "wide" : "baseline") << " vectors: value " << k << " is "
                                 << (k < got.size() ? got[k] : 0.0f) << ", one thread baseline gives "
                                 << (k < ref.size() ? ref[k] : 0.0f);
      }
    }
  }
  omp_set_num_threads(1);
}

}  // namespace
}  // namespace zeb
