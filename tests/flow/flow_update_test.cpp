// Start-up and end-of-step flow quantities: face fluxes and water-level
// gradient at start-up, the water level and dry cells at the end of a step,
// and the move of the new time level to the old ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "flow_fixture.h"

using namespace zeb;
using flowtest::cell;
using flowtest::face_toward;

namespace {

class FlowUpdate : public flowtest::OneThread {};

// Distinct values in every element, from a seed.
template <typename A>
void scribble(A& a, float seed) {
  float x = seed;
  for (auto it = a.begin(); it != a.end(); ++it) {
    x = std::fmod(x * 1.618034f + 0.3183099f, 7.0f);
    const_cast<float&>(*it) = x - 3.5f;
  }
}

}  // namespace

TEST_F(FlowUpdate, TheNewLevelBecomesThePreviousOneExactly) {
  Model m;
  flowtest::prepare(m, [](Model& g) { testgrids::telescoping(g); });
  auto& f = m.flow;
  const int n = m.geo.ncellsD;
  scribble(f.u, 1.0f);
  scribble(f.v, 2.0f);
  scribble(f.p, 3.0f);
  scribble(f.h, 4.0f);
  scribble(f.flux, 5.0f);
  scribble(f.pp, 6.0f);
  for (int i = 1; i <= n; ++i) f.iwet(i) = i % 3 == 0 ? 0 : 1;
  f.maxeta.fill(0.25f);
  for (int i = 1; i <= n; ++i) f.eta(i) = i % 2 == 0 ? 1.0f : -999.0f;
  // Two-level scheme: the level before the previous one is not touched.
  f.u2.allocate(n);
  f.u2.fill(42.0f);
  m.com.wtsch = -1.0f;
  m.com.dt = 12.5f;
  FLOW_UPDATE(m);

  EXPECT_TRUE(std::equal(f.u.begin(), f.u.end(), f.u1.begin()));
  EXPECT_TRUE(std::equal(f.v.begin(), f.v.end(), f.v1.begin()));
  EXPECT_TRUE(std::equal(f.p.begin(), f.p.end(), f.p1.begin()));
  EXPECT_TRUE(std::equal(f.h.begin(), f.h.end(), f.h1.begin()));
  EXPECT_TRUE(std::equal(f.flux.begin(), f.flux.end(), f.flux1.begin()));
  EXPECT_TRUE(std::equal(f.iwet.begin(), f.iwet.end(), f.iwet1.begin()));
  EXPECT_TRUE(std::all_of(f.pp.begin(), f.pp.end(), [](float x) { return x == 0.0f; }));
  EXPECT_TRUE(std::all_of(f.u2.begin(), f.u2.end(), [](float x) { return x == 42.0f; }));
  EXPECT_EQ(m.com.dtlast, 12.5f);
  for (int i = 1; i <= n; ++i) ASSERT_EQ(f.maxeta(i), i % 2 == 0 ? 1.0f : 0.25f) << i;
}

TEST_F(FlowUpdate, TheThreeLevelSchemeKeepsTheLevelBeforeThePreviousOne) {
  Model m;
  flowtest::prepare(m, [](Model& g) { testgrids::cartesian_block(g); });
  auto& f = m.flow;
  const int n = m.geo.ncellsD;
  for (auto* a : {&f.u2, &f.v2, &f.p2, &f.h2}) a->allocate(n);
  scribble(f.u1, 1.0f);
  scribble(f.v1, 2.0f);
  scribble(f.p1, 3.0f);
  scribble(f.h1, 4.0f);
  const auto u1 = f.u1, v1 = f.v1, p1 = f.p1, h1 = f.h1;
  scribble(f.u, 5.0f);
  m.com.wtsch = 0.5f;
  FLOW_UPDATE(m);
  EXPECT_TRUE(std::equal(u1.begin(), u1.end(), f.u2.begin()));
  EXPECT_TRUE(std::equal(v1.begin(), v1.end(), f.v2.begin()));
  EXPECT_TRUE(std::equal(p1.begin(), p1.end(), f.p2.begin()));
  EXPECT_TRUE(std::equal(h1.begin(), h1.end(), f.h2.begin()));
  EXPECT_TRUE(std::equal(f.u.begin(), f.u.end(), f.u1.begin()));
}

TEST_F(FlowUpdate, TheWaterLevelIsPOverGAndDryCellsAreCleared) {
  Model m;
  flowtest::prepare(m, [](Model& g) { flowtest::square(g, 4); });
  auto& f = m.flow;
  const int n = m.geo.ncells;
  for (int i = 1; i <= n; ++i) {
    f.p(i) = 9.81f * 0.01f * static_cast<float>(i);  // 1 cm per cell
    f.h(i) = 2.0f;
    f.u(i) = 0.1f * static_cast<float>(i);
    f.v(i) = -0.2f;
    f.uv(i) = 0.7f;
  }
  scribble(f.visk, 9.0f);
  f.iwet(3) = 0;
  f.h(3) = 0.2f;                  // deep enough, but flagged dry
  f.h(5) = f.hmin;                // flagged wet, but only the minimum depth
  VELFACE_ETA(m);
  for (int i = 1; i <= n; ++i) {
    if (i == 3 || i == 5) {
      EXPECT_EQ(f.eta(i), -999.0f);
      EXPECT_EQ(f.u(i), 0.0f);
      EXPECT_EQ(f.v(i), 0.0f);
      EXPECT_EQ(f.uv(i), 0.0f);
    } else {
      EXPECT_NEAR(f.eta(i), 0.01f * static_cast<float>(i), 1e-6f);
      EXPECT_EQ(f.u(i), 0.1f * static_cast<float>(i));  // untouched on Cartesian grids
      EXPECT_EQ(f.uv(i), 0.7f);
    }
    for (int k = 1; k <= m.geo.ncface(i); ++k) ASSERT_EQ(f.visktr(k, i), f.visk(k, i));
  }
  EXPECT_EQ(f.h(3), 0.2f);
  EXPECT_EQ(f.h(5), f.hmin);
}

// On a mesh of squares with a uniform flow (0.4, 0) m/s the normal face
// velocities project on x to 0.4 (east and west faces) and 0 (north and
// south): u is held within [0, 0.4] and v within [0, 0].
TEST_F(FlowUpdate, MeshVelocitiesStayWithinTheirFaceVelocities) {
  Model m;
  flowtest::prepare(m, [](Model& g) {
    testgrids::build_mesh(g, testgrids::lattice_mesh_spec(3, 3, 10.0f, testgrids::MeshKind::quadrilaterals));
  });
  auto& f = m.flow;
  const auto& geo = m.geo;
  ASSERT_GT(geo.ncellpoly, 0);
  for (int i = 1; i <= geo.ncellsD; ++i) {
    f.u(i) = 0.4f;
    f.v(i) = 0.0f;
  }
  FLOW_GRAD_INTERP(m);
  FLOW_CONVFLUX(m);
  // The middle cell (its four faces interior) is given a velocity outside
  // the range of its face velocities.
  const int mid = 5;
  f.u(mid) = 0.8f;
  f.v(mid) = 0.3f;
  f.us(mid) = 0.1f;
  const int still = 1;  // a corner cell: with zero flux its bounds collapse to 0
  for (int k = 1; k <= geo.ncface(still); ++k) {
    f.flux(k, still) = 0.0f;
  }
  f.u(still) = 0.5f;
  f.v(still) = -0.5f;
  VELFACE_ETA(m);
  EXPECT_NEAR(f.u(mid), 0.4f, 1e-6f);
  EXPECT_NEAR(f.v(mid), 0.0f, 1e-6f);
  EXPECT_NEAR(f.uv(mid), 0.3f, 1e-6f);  // |(0.4 - 0.1, 0)|
  EXPECT_EQ(f.u(still), 0.0f);
  EXPECT_EQ(f.v(still), 0.0f);
  EXPECT_NEAR(f.eta(mid), 0.0f, 1e-7f);
}

// A uniform current over a flat bed: every face flux is ds h (U . n), the
// two sides of a face carry opposite fluxes, every cell's net outflow is
// zero, and faces beside a dry cell carry nothing.
TEST_F(FlowUpdate, FluxesOfAUniformCurrentBalanceInEveryCell) {
  for (int grid = 0; grid < 3; ++grid) {
    Model m;
    flowtest::prepare(m, [grid](Model& g) {
      if (grid == 0) testgrids::telescoping(g);
      else if (grid == 1) testgrids::rectilinear(g);
      else testgrids::mixed_mesh(g);
    });
    auto& f = m.flow;
    const auto& geo = m.geo;
    for (int i = 1; i <= geo.ncellsD; ++i) {
      m.geo.zb(i) = -2.0f;
      f.p(i) = 0.0f;
      f.u(i) = 0.3f;
      f.v(i) = -0.2f;
    }
    for (int i = 1; i <= geo.ncells; ++i) f.iwet(i) = 1;
    const int dry = 2;
    f.iwet(dry) = 0;
    INTERP_SCAL_CELL2FACE(m, m.geo.zb, 0, m.geo.zbk);
    FLOW_GRAD_INTERP(m);
    FLOW_CONVFLUX(m);
    for (int i = 1; i <= geo.ncells; ++i) {
      double net = 0.0;
      bool beside_dry = i == dry;
      for (int k = 1; k <= geo.ncface(i); ++k) {
        const int nb = geo.cell2cell(k, i);
        EXPECT_NEAR(f.hk(k, i), 2.0f, 1e-6f);
        const float q = f.flux(k, i);
        EXPECT_EQ(q, -f.flux(geo.kkface(k, i), nb));
        if (f.iwet(i) * f.iwet(nb) == 0) {
          EXPECT_EQ(q, 0.0f);
          beside_dry = true;
        } else {
          EXPECT_NEAR(q, geo.ds(k, i) * 2.0f * (0.3f * geo.fnx(k, i) - 0.2f * geo.fny(k, i)), 1e-5f);
        }
        net += q;
      }
      if (!beside_dry) {
        EXPECT_NEAR(net, 0.0, 1e-4) << "grid " << grid << " cell " << i;
      }
    }
  }
}

// A level sloping 1 mm per metre along x: the Green-Gauss gradient of p is
// g x 0.001 in every cell whose faces all lie between wet cells, and the
// face depth is the face level over the face bed.
TEST_F(FlowUpdate, TheGradientOfALinearLevelIsExactInsideTheWetArea) {
  Model m;
  flowtest::prepare(m, [](Model& g) { flowtest::square(g, 6); });
  auto& f = m.flow;
  const auto& geo = m.geo;
  for (int i = 1; i <= geo.ncellsD; ++i) f.p(i) = f.grav * 0.001f * geo.x(i);
  INTERP_SCAL_CELL2FACE(m, m.geo.zb, 0, m.geo.zbk);
  FLOW_GRAD_INTERP(m);
  for (int j = 2; j <= 5; ++j)
    for (int i = 2; i <= 5; ++i) {
      const int c = cell(6, i, j);
      EXPECT_NEAR(f.dpx(c), f.grav * 0.001f, 1e-5f);
      EXPECT_NEAR(f.dpy(c), 0.0f, 1e-5f);
      const int ke = face_toward(m, c, 2);
      EXPECT_NEAR(f.hk(ke, c), 0.001f * (geo.x(c) + 5.0f) + 2.0f, 1e-5f);
    }
}
