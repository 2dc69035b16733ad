// The first wet/dry state: cells and faces around a dry island, ponding, faces
// that have just become wet, and the start state of the set-up sequence.
#include <gtest/gtest.h>

#include <algorithm>

#include "flow/flow_wetdry.h"
#include "flow_fixture.h"
#include "main/drivers.h"

using namespace zeb;
using flowtest::cell;
using flowtest::face_toward;

namespace {

// 6 x 6 cells of 10 m, 2 m deep, with an island of four cells standing 1 m
// above the level 0 in the middle; the level is 0 everywhere.
void island(Model& m) {
  std::vector<float> depth(36, 2.0f);
  for (int j : {3, 4})
    for (int i : {3, 4}) depth[static_cast<std::size_t>(cell(6, i, j) - 1)] = -1.0f;
  testgrids::build_cartesian(m, std::vector<float>(6, 10.0f), std::vector<float>(6, 10.0f), depth);
}

bool on_island(int c) {
  return c == cell(6, 3, 3) || c == cell(6, 4, 3) || c == cell(6, 3, 4) || c == cell(6, 4, 4);
}

class WetDry : public flowtest::OneThread {};

}  // namespace

TEST_F(WetDry, AnIslandIsDryAndTheFacesAroundItAreClosed) {
  Model m;
  flowtest::prepare(m, island);
  auto& f = m.flow;
  const auto& geo = m.geo;
  f.flux.fill(7.0f);
  f.visk.fill(3.0f);
  FLOW_WETDRY(m, 0);
  for (int c = 1; c <= geo.ncells; ++c) {
    EXPECT_EQ(f.iwet(c), on_island(c) ? 0 : 1) << c;
    EXPECT_FLOAT_EQ(f.h(c), on_island(c) ? f.hmin : 2.0f);
  }
  for (int j = 1; j <= m.bnd.nbnd_wall; ++j) {
    const int c = m.bnd.bnd_wall_cell(j);
    EXPECT_EQ(f.iwet(geo.cell2cell(m.bnd.bnd_wall_face(j), c)), 0);
  }
  int nclosed = 0;
  for (int c = 1; c <= geo.ncells; ++c)
    for (int k = 1; k <= geo.ncface(c); ++k) {
      const int nb = geo.cell2cell(k, c);
      if (f.iwet(c) * f.iwet(nb) == 0) {
        ++nclosed;
        EXPECT_EQ(f.flux(k, c), 0.0f);
        EXPECT_EQ(f.visk(k, c), 0.0f);
      } else {
        EXPECT_EQ(f.flux(k, c), 7.0f);  // wet before and now: kept
        EXPECT_EQ(f.visk(k, c), 3.0f);
      }
    }
  // Closed faces seen from the active cells: the 24 of the outline, the 8
  // around the island from the water, and the island's own 16.
  EXPECT_EQ(nclosed, 24 + 8 + 16);
}

TEST_F(WetDry, WaterThatNoBoundaryReachesIsDriedUnlessItMayPond) {
  Model m;
  flowtest::prepare(m, island);
  auto& f = m.flow;
  const auto& geo = m.geo;
  f.ponding = false;
  FLOW_WETDRY(m, 0);
  EXPECT_TRUE(std::all_of(f.iwet.begin(), f.iwet.end(), [](int w) { return w == 0; }));

  // A boundary string on the west column reaches all the water around the
  // island; the island stays dry.
  BNDSTR_TYPE s;
  s.ncells = 6;
  s.cells.allocate(6);
  s.faces.allocate(6);
  for (int j = 1; j <= 6; ++j) {
    s.cells(j) = cell(6, 1, j);
    s.faces(j) = face_toward(m, cell(6, 1, j), 4);
  }
  m.bnd.bnd_list.push_back(s);
  m.bnd.nbnd_list = 1;
  bnd_wall_faces(m);
  FLOW_WETDRY(m, 0);
  for (int c = 1; c <= geo.ncells; ++c) EXPECT_EQ(f.iwet(c), on_island(c) ? 0 : 1) << c;
  EXPECT_EQ(f.iwet(geo.cell2cell(face_toward(m, 1, 4), 1)), 1);  // the open boundary's dummy cell
  EXPECT_EQ(m.bnd.nbnd_wall, 24 - 6);
}

TEST_F(WetDry, ALakeCutOffByLandIsDriedWhileTheOpenSideStaysWet) {
  // Column 3 is land from south to north: columns 4 to 6 form a lake that
  // the west boundary does not reach.
  Model m;
  flowtest::prepare(m, [](Model& g) {
    std::vector<float> depth(36, 2.0f);
    for (int j = 1; j <= 6; ++j) depth[static_cast<std::size_t>(cell(6, 3, j) - 1)] = -1.0f;
    testgrids::build_cartesian(g, std::vector<float>(6, 10.0f), std::vector<float>(6, 10.0f), depth);
  });
  auto& f = m.flow;
  BNDSTR_TYPE s;
  s.ncells = 1;
  s.cells.allocate(1);
  s.faces.allocate(1);
  s.cells(1) = cell(6, 1, 1);
  s.faces(1) = face_toward(m, s.cells(1), 4);
  m.bnd.bnd_list.push_back(s);
  m.bnd.nbnd_list = 1;
  bnd_wall_faces(m);
  f.ponding = false;
  FLOW_WETDRY(m, 0);
  for (int j = 1; j <= 6; ++j)
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(f.iwet(cell(6, i, j)), i <= 2 ? 1 : 0) << i << " " << j;
  f.ponding = true;
  FLOW_WETDRY(m, 0);
  for (int j = 1; j <= 6; ++j)
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(f.iwet(cell(6, i, j)), i == 3 ? 0 : 1) << i << " " << j;
}

// A face whose cells have both just become wet starts with the flux of the
// interpolated normal velocity: ds x hk x U.n, opposite on the other side.
// The newly wet cell a has first taken its start velocity and viscosity
// from its neighbours (only b moves: u(a) = 0.6 / 4 / 1.25 = 0.12, vis(a) =
// 3 / 4; the other neighbours carry 0).
TEST_F(WetDry, AFaceThatHasJustBecomeWetStartsFromTheInterpolatedVelocity) {
  Model m;
  flowtest::prepare(m, [](Model& g) { flowtest::square(g, 4); });
  auto& f = m.flow;
  const int a = cell(4, 2, 2), b = cell(4, 3, 2);
  for (int i = 1; i <= m.geo.ncellsD; ++i) {
    f.u(i) = 0.0f;
    f.v(i) = 0.0f;
  }
  f.u(a) = 0.2f;
  f.u(b) = 0.6f;
  f.vis(a) = 1.0f;
  f.vis(b) = 3.0f;
  f.hk.fill(2.0f);
  f.iwet1(a) = 0;
  FLOW_WETDRY(m, 0);
  const int k = face_toward(m, a, 2);
  EXPECT_NEAR(f.u(a), 0.12f, 1e-6f);
  EXPECT_NEAR(f.vis(a), 0.75f, 1e-6f);
  EXPECT_NEAR(f.flux(k, a), 10.0f * 2.0f * 0.5f * (0.12f + 0.6f), 1e-5f);
  EXPECT_EQ(f.flux(face_toward(m, b, 4), b), -f.flux(k, a));
  EXPECT_NEAR(f.visk(k, a), 0.5f * (0.75f + 3.0f), 1e-6f);
}

// The start state of a closed basin: with ponding off the first wet/dry
// state leaves every cell dry, so ponding is switched on and the water
// around the island is wet again; the previous flags equal the new ones, the
// level is p/g on wet cells and -999 on dry ones, and the wet-cell gradient
// stencils follow the new flags.
TEST_F(WetDry, TheStartStateOfAClosedBasinSwitchesPondingOn) {
  Model m;
  island(m);
  bnd_wall_faces(m);
  FLOW_DEFAULT(m);
  m.com.dt = 60.0f;
  FLOW_INIT(m);
  ASSERT_FALSE(m.flow.ponding);
  EXPECT_TRUE(std::all_of(m.flow.iwet.begin(), m.flow.iwet.end(), [](int w) { return w == 0; }));
  INTERP_COEF_CELL2FACE(m);
  DER_DEFAULT(m);
  DER_INIT(m);
  auto& f = m.flow;
  const auto& geo = m.geo;
  for (int i = 1; i <= geo.ncellsD; ++i) f.p(i) = f.grav * 0.1f;  // level 0.1 m
  flow_start_state(m);
  EXPECT_TRUE(f.ponding);
  EXPECT_TRUE(std::equal(f.iwet.begin(), f.iwet.end(), f.iwet1.begin()));
  for (int c = 1; c <= geo.ncells; ++c) {
    EXPECT_EQ(f.iwet(c), on_island(c) ? 0 : 1);
    if (on_island(c)) EXPECT_EQ(f.eta(c), -999.0f);
    else EXPECT_NEAR(f.eta(c), 0.1f, 1e-6f);
  }
  // Face bed levels: the mean of two 2 m deep cells, and between the island
  // (+1 m) and the water (-2 m).
  const int w = cell(6, 2, 3);
  EXPECT_NEAR(geo.zbk(face_toward(m, w, 1), w), -2.0f, 1e-6f);
  // The gradient of a linear field over the wet cells next to the island
  // uses the wet-cell stencils of the first state.
  for (int i = 1; i <= geo.ncellsD; ++i) {
    f.u(i) = 0.01f * geo.x(i);
    f.v(i) = 0.0f;
  }
  const int c = cell(6, 2, 2);
  DER_GRADVEC_EVAL(m, m.der.gcoef_wet, 0, f.u, f.v, f.dux, f.duy, f.dvx, f.dvy);
  EXPECT_NEAR(f.dux(c), 0.01f, 1e-6f);
}

// In a step a cell dry at the end of the last one wets only beside water: a
// neighbour wet then whose level stands hdry (0.05 m) above the cell's bed.
// The island's bed is 1 m; its level, carried from the water around, is set
// here on its own, as is the level of the water around it.  The update of
// the set-up wets every cell whose level stands hdry above its bed.
TEST_F(WetDry, ACellDryAtTheLastStepWetsOnlyBesideWaterAboveItsBed) {
  struct Case {
    float around, on_island;  // levels [m]
    bool wet;                 // the island wets in the step
  };
  const Case cases[] = {{0.0f, 1.2f, false}, {1.04f, 1.2f, false}, {1.06f, 1.2f, true}, {1.2f, 1.2f, true}};
  for (const Case& c : cases) {
    Model m;
    flowtest::prepare(m, island);
    auto& f = m.flow;
    FLOW_WETDRY(m, 0);
    f.iwet1 = f.iwet;
    for (int i = 1; i <= m.geo.ncellsD; ++i) f.p(i) = f.grav * (on_island(i) ? c.on_island : c.around);
    flow_wetdry_step(m);
    for (int i = 1; i <= m.geo.ncells; ++i) {
      if (!on_island(i)) continue;
      EXPECT_EQ(f.iwet(i), c.wet ? 1 : 0)
          << "water around at " << c.around << " m, island cell " << i << " at " << c.on_island << " m";
    }
    FLOW_WETDRY(m, 0);
    for (int i = 1; i <= m.geo.ncells; ++i) {
      if (!on_island(i)) continue;
      EXPECT_EQ(f.iwet(i), 1) << "set-up update, water around at " << c.around << " m";
    }
  }
}

// The front advances one cell a step: with the island and the ring of cells
// around it dry at the end of the last step and the level 1.2 m everywhere,
// the ring wets from the water beyond it and the island, beside nothing but
// dry cells, waits for the next step.
TEST_F(WetDry, TheWetFrontAdvancesOneCellAStep) {
  Model m;
  flowtest::prepare(m, island);
  auto& f = m.flow;
  FLOW_WETDRY(m, 0);
  auto ring = [](int c) {
    const int i = (c - 1) % 6 + 1, j = (c - 1) / 6 + 1;
    return i >= 2 && i <= 5 && j >= 2 && j <= 5 && !on_island(c);
  };
  for (int i = 1; i <= m.geo.ncells; ++i) f.iwet1(i) = on_island(i) || ring(i) ? 0 : 1;
  for (int i = 1; i <= m.geo.ncellsD; ++i) f.p(i) = f.grav * 1.2f;
  flow_wetdry_step(m);
  for (int i = 1; i <= m.geo.ncells; ++i) EXPECT_EQ(f.iwet(i), on_island(i) ? 0 : 1) << "cell " << i << ", first step";
  f.iwet1 = f.iwet;
  flow_wetdry_step(m);
  for (int i = 1; i <= m.geo.ncells; ++i) EXPECT_EQ(f.iwet(i), 1) << "cell " << i << ", second step";
}
