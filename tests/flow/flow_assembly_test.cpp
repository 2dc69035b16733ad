// Assembly of the momentum and pressure-correction equations and the
// correction step, against references that do not come from the assembly:
// a still lake, a uniform current, continuity after one correction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "flow/flow_step_fixture.h"
#include "interpolation/interp_lib.h"
#include "schemes/comp_lib.h"

using namespace zeb;
using namespace zeb::steptest;

namespace {

class FlowAssembly : public ::testing::TestWithParam<Grid> {};

// The momentum system of the current iterate, with diagonals as the
// boundary routine forms them in a closed basin.
void momentum(Model& m, CoefFunction coef = EXPONENTIALCOEF) {
  FLOW_SRCSNK_STATIC(m);
  COEFFSOURCESINK_UV(m, coef);
  BOUND_UV(m);
}

// A wavy level and its sloshing current, to exercise every term.
void disturb(Model& m) {
  set_level(m, [](double x, double y) { return 0.05 * std::cos(0.05 * x) + 0.02 * std::sin(0.07 * y); });
  for (int i = 1; i <= m.geo.ncells; ++i) {
    m.flow.u(i) = 0.1f * std::sin(0.03f * m.geo.y(i));
    m.flow.v(i) = -0.05f + 0.002f * m.geo.x(i);
  }
  m.flow.u1 = m.flow.u;
  m.flow.v1 = m.flow.v;
}

}  // namespace

TEST_P(FlowAssembly, StillLakeHasNoSourcesAndASymmetricPressureSystem) {
  auto mp = basin(GetParam());
  Model& m = *mp;
  auto& geo = m.geo;
  auto& flow = m.flow;
  momentum(m);
  for (int i = 1; i <= geo.ncells; ++i) {
    EXPECT_NEAR(flow.su(i), 0.0f, 1e-6f) << i;
    EXPECT_NEAR(flow.sv(i), 0.0f, 1e-6f) << i;
  }
  COEFSOURCESINK_PP(m);
  for (int i = 1; i <= geo.ncells; ++i) {
    EXPECT_NEAR(flow.su(i), 0.0f, 1e-6f) << i;
    EXPECT_FLOAT_EQ(flow.sp(i), -geo.areap(i) / (flow.grav * m.com.dt)) << i;
    for (int k = 1; k <= geo.ncface(i); ++k) {
      const int n = geo.cell2cell(k, i);
      EXPECT_EQ(flow.flux(k, i), 0.0f);
      if (n > geo.ncells) {
        EXPECT_EQ(flow.acoef(k, i), 0.0f) << "wall face " << k << " of cell " << i;
      } else {
        EXPECT_GT(flow.acoef(k, i), 0.0f);
        EXPECT_EQ(flow.acoef(k, i), flow.acoef(geo.kkface(k, i), n)) << "face " << k << " of cell " << i;
      }
    }
  }
}

TEST_P(FlowAssembly, UniformCurrentGivesTheGeometricFluxOnEveryInteriorFace) {
  // A uniform current (u0, v0) over a level surface: whatever the grid and
  // the face offsets, each interior face carries hk ds (n . U), each wall 0.
  for (bool skew : {false, true}) {
    auto mp = basin(GetParam());
    Model& m = *mp;
    auto& geo = m.geo;
    auto& flow = m.flow;
    m.com.skewcor = skew;
    flow.u.fill(0.3f);
    flow.v.fill(-0.2f);
    flow.u1 = flow.u;
    flow.v1 = flow.v;
    momentum(m);
    COEFSOURCESINK_PP(m);
    for (int i = 1; i <= geo.ncells; ++i)
      for (int k = 1; k <= geo.ncface(i); ++k) {
        const bool wall = geo.cell2cell(k, i) > geo.ncells;
        const float expect = wall ? 0.0f : flow.hk(k, i) * (0.3f * geo.dsx(k, i) - 0.2f * geo.dsy(k, i));
        EXPECT_NEAR(flow.flux(k, i), expect, 1e-5f * (1.0f + std::fabs(expect)))
            << grid_name(GetParam()) << (skew ? " skew" : " noskew") << " face " << k << " of cell " << i;
      }
  }
}

TEST_P(FlowAssembly, RightHandSideIsMinusTheContinuityResidualAndSumsToTheStorageChange) {
  auto mp = basin(GetParam());
  Model& m = *mp;
  auto& geo = m.geo;
  auto& flow = m.flow;
  disturb(m);
  // The old level lies 1 cm lower than the new one everywhere.
  for (int i = 1; i <= geo.ncellsD; ++i) flow.p1(i) = flow.p(i) - 0.01f * flow.grav;
  momentum(m);
  m.com.skewcor = false;  // no deferred offset share: the residual alone
  COEFSOURCESINK_PP(m);
  double total = 0.0, storage = 0.0;
  for (int i = 1; i <= geo.ncells; ++i) {
    double out = 0.0;
    for (int k = 1; k <= geo.ncface(i); ++k) {
      out += flow.flux(k, i);
      const int n = geo.cell2cell(k, i);
      if (n <= geo.ncells) {
        EXPECT_EQ(flow.flux(geo.kkface(k, i), n), -flow.flux(k, i));
      }
    }
    const double rate = geo.areap(i) * 0.01 / m.com.dt;  // A d(eta)/dt [m^3/s]
    EXPECT_NEAR(flow.su(i), -(rate + out), 1e-4 * (1.0 + std::fabs(rate + out))) << i;
    total += flow.su(i);
    storage += rate;
  }
  // Interior fluxes cancel and walls carry none: the rows sum to the storage change.
  EXPECT_NEAR(total, -storage, 1e-4 * storage);
}

TEST_P(FlowAssembly, OneCorrectionRestoresContinuityInEveryCell) {
  // Solve the pressure correction tightly and apply it with the full
  // correction: the corrected fluxes and levels satisfy continuity in every
  // cell, A (p - p1)/(g dt) + sum of outflows = 0.
  auto mp = basin(GetParam());
  Model& m = *mp;
  auto& geo = m.geo;
  auto& flow = m.flow;
  disturb(m);
  for (int i = 1; i <= geo.ncellsD; ++i) flow.p1(i) = flow.p(i) + 0.003f * flow.grav;
  m.com.skewcor = false;
  m.com.isolver = 1;  // Gauss-Seidel sweeps to round-off
  m.com.maxitvar[0] = 3000;
  momentum(m);
  COEFSOURCESINK_PP(m);
  BOUND_PP(m);
  SOLVE(m, flow.acoef, flow.su, flow.sp, flow.rsp, flow.pp, 1);
  PVFC(m);
  // Tolerance: single-precision round-off of the terms of each cell's balance.
  for (int i = 1; i <= geo.ncells; ++i) {
    double out = 0.0, size = 0.0;
    for (int k = 1; k <= geo.ncface(i); ++k) {
      out += flow.flux(k, i);
      size += std::fabs(flow.flux(k, i));
    }
    const double storage = geo.areap(i) * (flow.p(i) - flow.p1(i)) / (flow.grav * m.com.dt);
    size += std::fabs(storage);
    EXPECT_NEAR(storage + out, 0.0, 1e-4 * size) << grid_name(GetParam()) << " cell " << i;
  }
  // Wall ghosts follow their cells; the depth follows the level.
  for (int w = 1; w <= m.bnd.nbnd_wall; ++w) {
    const int i = m.bnd.bnd_wall_cell(w);
    EXPECT_EQ(flow.p(geo.cell2cell(m.bnd.bnd_wall_face(w), i)), flow.p(i));
  }
  for (int i = 1; i <= geo.ncells; ++i)
    EXPECT_FLOAT_EQ(flow.h(i), std::max(flow.hmin, flow.p(i) * flow.gravinv - geo.zb(i)));
}

TEST_P(FlowAssembly, OnePassFaceCoefficientsAndFluxesAreTheBitsOfSeparatePasses) {
  // The pressure-correction face coefficients and the pseudo-velocity fluxes
  // come from one visit of each face; recomputed face by face and by the
  // separate flux pass they are the same bits, beside dry cells too.  The
  // momentum face coefficients are the scheme function's own values.
  auto a = basin(GetParam());
  auto b = basin(GetParam());
  for (Model* m : {a.get(), b.get()}) {
    disturb(*m);
    for (int i = 1; i <= m->geo.ncellsD; ++i) m->flow.p1(i) = m->flow.p(i) - 0.004f * m->flow.grav;
    for (int i = 3; i <= m->geo.ncells; i += 7) m->flow.iwet(i) = 0;
    m->com.skewcor = false;
    momentum(*m);
  }
  const auto& geo = a->geo;
  int faces = 0;
  for (int i = 1; i <= geo.ncells; ++i)
    for (int k = 1; k <= geo.ncface(i); ++k) {
      const float d = b->flow.visk(k, i) * b->flow.hk(k, i) * geo.dsxy(k, i);
      ASSERT_EQ(a->flow.acoef(k, i), EXPONENTIALCOEF(d, b->flow.flux(k, i))) << "face " << k << " of cell " << i;
    }
  COEFSOURCESINK_PP(*a);
  COEFSOURCESINK_PP(*b);  // for dcoef, anbratio and the pseudo-velocities
  auto& fb = b->flow;
  for (int i = 1; i <= geo.ncells; ++i)
    for (int j = 1; j <= geo.nxyface(i); ++j) {
      const int k = geo.kxyface(j, i), n = geo.cell2cell(k, i), kk = geo.kkface(k, i);
      float c = 0.0f;
      if (fb.iwet(i) * fb.iwet(n) != 0) {
        float df = fb.dcoef(i), bf = fb.anbratio(i);
        if (n <= geo.ncells) {
          const float w = a->interp.fintp(k, i);
          df = w * fb.dcoef(n) + (1.0f - w) * df;
          bf = w * fb.anbratio(n) + (1.0f - w) * bf;
        }
        c = fb.hk(k, i) * fb.hk(k, i) * geo.ds(k, i) * df / simplec_denominator(bf) / geo.dn(k, i);
        ++faces;
      }
      fb.acoef(k, i) = fb.acoef(kk, n) = c;
    }
  FLOW_IMP_FLUX_NOSKEW(*b);
  BNDFLUX(*b);
  for (int i = 1; i <= geo.ncells; ++i)
    for (int k = 1; k <= geo.ncface(i); ++k) {
      ASSERT_EQ(a->flow.acoef(k, i), fb.acoef(k, i)) << grid_name(GetParam()) << " face " << k << " of cell " << i;
      ASSERT_EQ(a->flow.flux(k, i), fb.flux(k, i)) << grid_name(GetParam()) << " face " << k << " of cell " << i;
    }
  EXPECT_GT(faces, geo.ncells / 2);  // wet faces were compared, not only zeros
}

INSTANTIATE_TEST_SUITE_P(Grids, FlowAssembly,
                         ::testing::Values(Grid::square, Grid::telescoping, Grid::mixed_mesh, Grid::jittered_mesh),
                         [](const auto& info) { return std::string(grid_name(info.param)); });

TEST(FlowFaceLevels, OnePassIsTheBitsOfInterpolationThenGradient) {
  // Face levels, face depths and the level gradient from the one pass over
  // the cells against face interpolation followed by the gradient pass, on
  // every grid, with and without the skewness correction, dry cells among
  // wet ones, old gradients on the wall cells and a flux string laid on
  // some wall faces: every value the same bits, dummy sides included.
  for (Grid g : {Grid::square, Grid::telescoping, Grid::mixed_mesh, Grid::jittered_mesh, Grid::channel,
                 Grid::islands, Grid::wide})
    for (bool skew : {false, true}) {
      auto a = basin(g);
      auto b = basin(g);
      for (Model* m : {a.get(), b.get()}) {
        disturb(*m);
        m->com.skewcor = skew;
        auto& flow = m->flow;
        for (int i = 1; i <= m->geo.ncellsD; ++i) {
          flow.dpx(i) = 0.01f * static_cast<float>(i % 7) - 0.03f;
          flow.dpy(i) = 0.02f * static_cast<float>(i % 5) - 0.04f;
          if (i % 5 == 2) flow.iwet(i) = 0;
        }
        Q_TYPE q;
        q.ncells = std::min(3, (m->bnd.nbnd_wall + 1) / 2);
        q.cells.allocate(q.ncells);
        q.faces.allocate(q.ncells);
        for (int j = 1; j <= q.ncells; ++j) {
          q.cells(j) = m->bnd.bnd_wall_cell(2 * j - 1);
          q.faces(j) = m->bnd.bnd_wall_face(2 * j - 1);
        }
        m->bnd.bnd_q.push_back(q);
      }
      flow_face_levels(*a);
      INTERP_SCAL_CELL2FACE(*b, b->flow.p, 1, b->flow.pk, &b->flow.dpx, &b->flow.dpy);
      flow_face_depth_gradient(*b);
      const auto& geo = a->geo;
      if (g == Grid::square || g == Grid::wide) {
        ASSERT_EQ(a->flow.faces_owned_low, 1) << grid_name(g);
      }
      for (int i = 1; i <= geo.ncellsD; ++i) {
        ASSERT_EQ(a->flow.dpx(i), b->flow.dpx(i)) << grid_name(g) << " skew " << skew << " cell " << i;
        ASSERT_EQ(a->flow.dpy(i), b->flow.dpy(i)) << grid_name(g) << " skew " << skew << " cell " << i;
        for (int k = 1; k <= geo.nmaxfaces; ++k) {
          ASSERT_EQ(a->flow.pk(k, i), b->flow.pk(k, i)) << grid_name(g) << " skew " << skew << " face " << k << " of " << i;
          ASSERT_EQ(a->flow.hk(k, i), b->flow.hk(k, i)) << grid_name(g) << " skew " << skew << " face " << k << " of " << i;
        }
      }
    }
}

TEST(FlowAssemblyMend, SimplecDenominatorStaysPositiveWithoutStorageOrFriction) {
  // With no storage term (sp = 0) and velocity relaxation 1 the neighbour
  // ratio reaches 1; the face coefficients and the velocity correction stay finite.
  EXPECT_EQ(simplec_denominator(1.0f), kSimplecMinDenominator);
  EXPECT_EQ(simplec_denominator(1.5f), kSimplecMinDenominator);
  EXPECT_FLOAT_EQ(simplec_denominator(0.25f), 0.75f);

  auto mp = basin(Grid::square);
  Model& m = *mp;
  auto& geo = m.geo;
  auto& flow = m.flow;
  m.com.relax[1] = 1.0f;
  flow.visk.fill(0.5f);
  COEFFSOURCESINK_UV(m, UPWINDCOEF);
  flow.sp.fill(0.0f);
  COEFSOURCESINK_PP(m);
  for (int i = 1; i <= geo.ncells; ++i) {
    EXPECT_FLOAT_EQ(flow.anbratio(i), 1.0f);
    for (int k = 1; k <= geo.ncface(i); ++k) EXPECT_TRUE(std::isfinite(flow.acoef(k, i)));
  }
  flow.pp.fill(1.0f);
  flow.pp(1) = 2.0f;
  PVFC(m);
  for (int i = 1; i <= geo.ncells; ++i) EXPECT_TRUE(std::isfinite(flow.u(i)) && std::isfinite(flow.v(i))) << i;
}

TEST(FlowAssemblyMend, RowWithoutDiagonalFixesItsCorrectionAtZero) {
  // A dry cell whose boundary rows left it nothing (no coefficient, no
  // storage) solves to pp = 0 while the other rows are untouched.
  auto mp = basin(Grid::square);
  Model& m = *mp;
  auto& geo = m.geo;
  auto& flow = m.flow;
  disturb(m);
  for (int i = 1; i <= geo.ncellsD; ++i) flow.p1(i) = flow.p(i) + 0.002f * flow.grav;
  momentum(m);
  COEFSOURCESINK_PP(m);
  const int lone = 10;
  for (int k = 1; k <= geo.ncface(lone); ++k) {
    const int n = geo.cell2cell(k, lone);
    flow.acoef(k, lone) = 0.0f;
    if (n <= geo.ncells) flow.acoef(geo.kkface(k, lone), n) = 0.0f;
  }
  flow.sp(lone) = 0.0f;
  flow.su(lone) = 3.0f;
  const Array<float> su_before = flow.su;
  EXPECT_EQ(flow_pp_isolated_rows(m), 1);
  for (int i = 1; i <= geo.ncells; ++i)
    if (i != lone) {
      EXPECT_EQ(flow.su(i), su_before(i));
    }
  flow.pp.fill(0.5f);
  m.com.isolver = 1;
  m.com.maxitvar[0] = 3000;
  SOLVE(m, flow.acoef, flow.su, flow.sp, flow.rsp, flow.pp, 1);
  float ppmax = 0.0f;
  for (int i = 1; i <= geo.ncells; ++i) {
    EXPECT_TRUE(std::isfinite(flow.pp(i))) << i;
    ppmax = std::max(ppmax, std::fabs(flow.pp(i)));
  }
  EXPECT_GT(ppmax, 0.01f);
  EXPECT_EQ(flow.pp(lone), 0.0f);
}
