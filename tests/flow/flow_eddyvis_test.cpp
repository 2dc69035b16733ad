// Horizontal eddy viscosity: the six models against hand-computed values, the
// wave terms and the cap, and the rules beside dry cells and walls.
#include <gtest/gtest.h>

#include <cmath>

#include "flow_fixture.h"

using namespace zeb;
using flowtest::cell;
using flowtest::face_toward;

namespace {

class EddyVis : public flowtest::OneThread {
 protected:
  // 5 x 5 cells of 10 m (cs2area = 0.2^2 x 100 m^2 = 4 m^2), 2 m deep, all
  // wet; the linear shear u = 0.01 y, so |S| = 0.01 1/s; u* = 0.05 m/s,
  // cd = 0.003, |U| = 0.5 m/s, 1 m from the nearest dry cell.
  void SetUp() override {
    flowtest::OneThread::SetUp();
    flowtest::prepare(m, [](Model& g) { flowtest::square(g, 5); });
    auto& f = m.flow;
    const int n = m.geo.ncellsD;
    for (int i = 1; i <= n; ++i) {
      f.u(i) = 0.01f * m.geo.y(i);
      f.v(i) = 0.0f;
      f.uv(i) = 0.5f;
    }
    DER_GRADVEC_EVAL(m, m.der.gcoef_wet, 0, f.u, f.v, f.dux, f.duy, f.dvx, f.dvy);
    m.fric.ustar.allocate(n);
    m.fric.cfrict.allocate(n);
    m.fric.ustar.fill(0.05f);
    m.fric.cfrict.fill(0.003f);
    f.dwall.allocate(n);
    f.dwall.fill(1.0f);
  }
  Model m;
  const int centre = cell(5, 3, 3);
};

}  // namespace

TEST_F(EddyVis, TheLinearShearHasTheKnownStrainRate) {
  EXPECT_NEAR(m.flow.duy(centre), 0.01f, 1e-7f);
  EXPECT_NEAR(m.flow.dux(centre), 0.0f, 1e-7f);
  EXPECT_FLOAT_EQ(m.flow.cs2area, 4.0f);
}

TEST_F(EddyVis, EachModelGivesItsValueInAWetCell) {
  struct Case {
    int iturb;
    double expected;  // [m^2/s]
  };
  // B = 0.0667 x 0.05 x 2 = 0.00667; nu0 = 1e-6.
  const Case cases[] = {
      {0, 1.0e-6},                       // nu0
      {1, 0.0002011},                    // 0.0667 x 0.003 x 0.5 x 2 + nu0
      {2, 0.006671},                     // B + nu0
      {3, 0.0405532983},                 // sqrt(4^2 0.01^2 + B^2) + nu0
      {4, 0.0066764205},                 // l = 0.41 x min(1, 0.2 x 2): sqrt((l^2 S)^2 + B^2) + nu0
      {5, 0.046671},                     // nu0 + B + 4 x 0.01
  };
  for (const auto& c : cases) {
    m.flow.iturb = c.iturb;
    FLOW_EDDYVIS(m);
    EXPECT_NEAR(m.flow.vis(centre), c.expected, 1e-6 * c.expected + 1e-12) << "iturb " << c.iturb;
  }
}

TEST_F(EddyVis, WavesAddMixingAndBreakingAndTheCapBoundsTheSum) {
  m.run.runmode = 5;
  const int n = m.geo.ncellsD;
  m.wave.Whgt.allocate(n);
  m.wave.Worb.allocate(n);
  m.wave.wavediss.allocate(n);
  m.wave.Whgt.fill(1.0f);
  m.wave.Worb.fill(0.3f);
  m.wave.wavediss.fill(8.0f * m.flow.rhow);  // D / rho = 8
  m.flow.iturb = 2;
  FLOW_EDDYVIS(m);
  // B + nu0 + 0.5 x 1 x 0.3 + 0.1 x 2 x 8^0.33333
  EXPECT_NEAR(m.flow.vis(centre), 0.5566682, 2e-6);

  m.flow.vismax = 0.1f;
  FLOW_EDDYVIS(m);
  EXPECT_FLOAT_EQ(m.flow.vis(centre), 0.1f);

  // The constant model has neither wave terms nor cap.
  m.flow.iturb = 0;
  m.flow.visconst = 0.3f;
  FLOW_EDDYVIS(m);
  EXPECT_FLOAT_EQ(m.flow.vis(centre), 0.3f);
}

TEST_F(EddyVis, WithoutWavesTheCapBoundsModelsOneToFive) {
  m.flow.vismax = 0.01f;
  m.flow.iturb = 5;
  FLOW_EDDYVIS(m);
  EXPECT_FLOAT_EQ(m.flow.vis(centre), 0.01f);
}

TEST_F(EddyVis, DryCellsTakeTheFixedValueUnderTheStrainModels) {
  m.flow.iwet.fill(0);
  m.flow.idry2nbr.fill(0);  // flags of an all-dry grid, as the wet/dry update leaves them
  for (int iturb = 2; iturb <= 5; ++iturb) {
    m.flow.iturb = iturb;
    FLOW_EDDYVIS(m);
    const float expected = iturb == 2 ? 0.006671f : 1.0e-6f;  // the parabolic model applies everywhere
    for (int i = 1; i <= m.geo.ncells; ++i) ASSERT_NEAR(m.flow.vis(i), expected, 1e-9f) << iturb << " " << i;
    for (int i = 1; i <= m.geo.ncells; ++i)
      for (int k = 1; k <= m.geo.ncface(i); ++k) ASSERT_EQ(m.flow.visk(k, i), 0.0f);
  }
}

// Rows 4 and 5 dry; u* grows with the cell number, so each cell has its own
// parabolic value v1(i) = 0.0667 x 0.01 i x 2 + nu0.
TEST_F(EddyVis, ACellBesideADryCellToTheNorthTakesItsSouthernNeighbourValue) {
  auto& f = m.flow;
  for (int i = 1; i <= m.geo.ncellsD; ++i) m.fric.ustar(i) = 0.01f * static_cast<float>(i);
  for (int i = cell(5, 1, 4); i <= m.geo.ncells; ++i) f.iwet(i) = 0;
  auto v1 = [](int i) { return 0.0667f * 0.01f * static_cast<float>(i) * 2.0f + 1.0e-6f; };
  f.iturb = 2;
  FLOW_EDDYVIS(m);
  const int south = cell(5, 3, 2);
  const int north = cell(5, 3, 4);
  EXPECT_NEAR(f.vis(south), v1(south), 1e-7f);
  EXPECT_NEAR(f.vis(centre), v1(south), 1e-7f);
  EXPECT_NEAR(f.vis(north), v1(south), 1e-7f);
  // No mixing through the face to the dry cell; the face between two wet
  // cells carries one value on both sides.
  const int kn = face_toward(m, centre, 1);
  const int ks = face_toward(m, centre, 3);
  EXPECT_EQ(f.visk(kn, centre), 0.0f);
  EXPECT_EQ(f.visk(face_toward(m, north, 3), north), 0.0f);
  EXPECT_NEAR(f.visk(ks, centre), v1(south), 1e-7f);
  EXPECT_EQ(f.visk(ks, centre), f.visk(face_toward(m, south, 1), south));
}

TEST_F(EddyVis, ACellWithTwoDryNeighboursTakesTheMeanOfItsWetOnes) {
  auto& f = m.flow;
  for (int i = 1; i <= m.geo.ncellsD; ++i) m.fric.ustar(i) = 0.01f * static_cast<float>(i);
  for (int i = cell(5, 1, 4); i <= m.geo.ncells; ++i) f.iwet(i) = 0;
  auto v1 = [](int i) { return 0.0667f * 0.01f * static_cast<float>(i) * 2.0f + 1.0e-6f; };
  f.iturb = 2;
  f.idry2nbr(centre) = 1;
  FLOW_EDDYVIS(m);
  // West and east neighbours hold their southern neighbours' values by now,
  // the south neighbour its own: the mean of v1 over cells 7, 8, 9 is v1(8).
  EXPECT_NEAR(f.vis(centre), v1(cell(5, 3, 2)), 1e-7f);

  // With no wet neighbour at all the base value remains.
  f.iwet.fill(0);
  f.iwet(centre) = 1;
  FLOW_EDDYVIS(m);
  EXPECT_FLOAT_EQ(f.vis(centre), f.visconst);
}

TEST_F(EddyVis, CellsBesideTheWallsOfACartesianGridTakeTheirInnerNeighbourValue) {
  auto& f = m.flow;
  for (int i = 1; i <= m.geo.ncellsD; ++i) m.fric.ustar(i) = 0.01f * static_cast<float>(i);
  auto v1 = [](int i) { return 0.0667f * 0.01f * static_cast<float>(i) * 2.0f + 1.0e-6f; };
  f.iturb = 2;
  FLOW_EDDYVIS(m);
  // The middle of the south row: its south face leads to a wall.
  const int c = cell(5, 3, 1);
  EXPECT_NEAR(f.vis(c), v1(cell(5, 3, 2)), 1e-7f);
  EXPECT_NEAR(f.vis(m.geo.cell2cell(face_toward(m, c, 3), c)), v1(cell(5, 3, 2)), 1e-7f);
  EXPECT_EQ(f.visk(face_toward(m, c, 3), c), 0.0f);
}

TEST(EddyVisMesh, EveryDummyCellOfAMeshTakesItsCellValue) {
  Model m;
  omp_set_num_threads(1);
  flowtest::prepare(m, [](Model& g) { testgrids::mixed_mesh(g); });
  const auto& geo = m.geo;
  auto& f = m.flow;
  m.fric.ustar.allocate(geo.ncellsD);
  m.fric.cfrict.allocate(geo.ncellsD);
  for (int i = 1; i <= geo.ncellsD; ++i) m.fric.ustar(i) = 0.01f * static_cast<float>(i);
  for (int i = 1; i <= geo.ncellsD; ++i) f.h(i) = 2.0f;
  f.iturb = 2;
  FLOW_EDDYVIS(m);
  int ndummy = 0;
  for (int i = 1; i <= geo.ncells; ++i) {
    const float own = 0.0667f * 0.01f * static_cast<float>(i) * 2.0f + 1.0e-6f;
    EXPECT_NEAR(f.vis(i), own, 1e-7f);  // a mesh cell keeps its own value
    for (int k = 1; k <= geo.ncface(i); ++k) {
      const int nb = geo.cell2cell(k, i);
      if (nb > geo.ncells) {
        ++ndummy;
        EXPECT_EQ(f.vis(nb), f.vis(i));
        EXPECT_EQ(f.visk(k, i), 0.0f);
      } else {
        EXPECT_EQ(f.visk(k, i), f.visk(geo.kkface(k, i), nb));
        EXPECT_GE(f.visk(k, i), std::min(f.vis(i), f.vis(nb)) - 1e-9f);
        EXPECT_LE(f.visk(k, i), std::max(f.vis(i), f.vis(nb)) + 1e-9f);
      }
    }
  }
  EXPECT_EQ(ndummy, geo.ncellsD - geo.ncells);
}
