// Face weights and face values: the weight invariant over every face of every
// grid kind, hand-worked weights, the methods with wet/dry patterns, and the
// skewness correction on linear fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "interp_fixtures.h"

namespace zeb {
namespace {

using interptest::all_grids;
using interptest::fill_linear;
using interptest::Linear;
using interptest::mesh_grids;
using interptest::model_on;

TEST(FaceWeights, BothSidesOfEveryInteriorFaceAddUpToOne) {
  for (const auto& g : all_grids()) {
    SCOPED_TRACE(g.name);
    auto m = model_on(g);
    const auto& geo = m->geo;
    const auto& fintp = m->interp.fintp;
    int faces = 0;
    for (int i = 1; i <= geo.ncells; ++i)
      for (int k = 1; k <= geo.ncface(i); ++k) {
        const int nb = geo.cell2cell(k, i), kk = geo.kkface(k, i);
        EXPECT_GT(fintp(k, i), 0.0f);
        EXPECT_LT(fintp(k, i), 1.0f);
        if (nb > geo.ncells && geo.ncellpoly == 0) continue;  // Cartesian dummies hold no weights
        EXPECT_NEAR(fintp(k, i) + fintp(kk, nb), 1.0f, 1e-6f) << "cell " << i << " face " << k;
        ++faces;
      }
    EXPECT_GT(faces, 10);
  }
}

TEST(FaceWeights, WeightIsTheShareOfTheNormalDistanceToTheFace) {
  // On every grid kind w = a_i / (a_i + a_nb), a the normal distance from each
  // centre to the face: then L is the linear value where the line of centres
  // crosses the face.
  for (const auto& g : all_grids()) {
    SCOPED_TRACE(g.name);
    auto m = model_on(g);
    const auto& geo = m->geo;
    for (int i = 1; i <= geo.ncells; ++i)
      for (int k = 1; k <= geo.ncface(i); ++k) {
        const int nb = geo.cell2cell(k, i), kk = geo.kkface(k, i);
        if (nb > geo.ncells && geo.ncellpoly == 0) continue;
        const double a = std::hypot(geo.rnx(k, i), geo.rny(k, i));
        const double b = std::hypot(geo.rnx(kk, nb), geo.rny(kk, nb));
        EXPECT_NEAR(m->interp.fintp(k, i), a / (a + b), 1e-6);
      }
  }
}

TEST(FaceWeights, UniformCartesianGridGivesOneHalfOnEveryFace) {
  auto m = model_on({"uniform", [](Model& mm) { testgrids::build_cartesian(mm, {10, 10, 10, 10}, {6, 6, 6}); }});
  const auto& geo = m->geo;
  for (int i = 1; i <= geo.ncells; ++i)
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(m->interp.fintp(k, i), 0.5f);
  for (int d = geo.ncells + 1; d <= geo.ncellsD; ++d)
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(m->interp.fintp(k, d), 0.0f);
  EXPECT_FALSE(m->interp.cell2nodecoef.allocated());
}

TEST(FaceWeights, SizesOneAndThreeGiveAQuarterAndThreeQuarters) {
  struct Case {
    std::vector<float> widths, heights;
    int small_face, large_face;
  };
  // Side by side along x (east/west faces) and along y (north/south faces).
  for (const Case& c : {Case{{1, 3}, {2}, 2, 4}, Case{{2}, {1, 3}, 1, 3}}) {
    auto m = model_on({"pair", [&](Model& mm) { testgrids::build_cartesian(mm, c.widths, c.heights); }});
    EXPECT_FLOAT_EQ(m->interp.fintp(c.small_face, 1), 0.25f);
    EXPECT_FLOAT_EQ(m->interp.fintp(c.large_face, 2), 0.75f);
  }
}

TEST(FaceWeights, TelescopingInterfaceWeighsTheSmallCellsThreeToOne) {
  auto m = model_on(all_grids()[2]);
  const auto& geo = m->geo;
  int unequal = 0;
  for (int j = 1; j <= geo.ncelljoint; ++j) {
    const int i = geo.idcelljoint(j);
    for (int k = 1; k <= geo.ncface(i); ++k) {
      const int nb = geo.cell2cell(k, i);
      if (nb > geo.ncells || geo.dx(nb) == geo.dx(i)) continue;
      ++unequal;
      // 2:1 refinement: the large cell gives 2/3 to its small neighbour.
      EXPECT_FLOAT_EQ(m->interp.fintp(k, i), geo.dx(i) > geo.dx(nb) ? 2.0f / 3.0f : 1.0f / 3.0f);
    }
  }
  EXPECT_GT(unequal, 8);
}

// Two cells of widths 1 and 3 m along x: cell 1 west, cell 2 east, the
// interior face is face 2 of cell 1 (weight 0.25 for cell 2).  phi = 2, 10 on
// the cells and 14 on the dummy east of cell 2.
struct MethodCase {
  int method;
  int wet1, wet2, wetd;  // iwet of cell 1, cell 2, the dummy east of cell 2
  float interior;        // value on the face between cells 1 and 2
  float east;            // value on the east face of cell 2
};

TEST(CellToFace, MethodsGiveTheHandWorkedValuesForEachWetDryPattern) {
  // Gradients for method -1: 20 in cell 1, 0 elsewhere, so that the two
  // reconstructions disagree: ei = 2 + 0.5*20 = 12, en = 10 - 1.5*0 = 10.
  const MethodCase cases[] = {
      {0, 1, 1, 1, 4, 12},  {0, 0, 0, 0, 4, 12},                          // L everywhere
      {1, 1, 1, 1, 4, 12},  {1, 1, 0, 1, 2, 14},  {1, 0, 1, 0, 10, 10},    // wet side wins
      {1, 0, 0, 0, 6, 12},                                                   // mean of two dry cells
      {2, 1, 1, 1, 4, 12},  {2, 1, 1, 0, 4, 10},  {2, 0, 0, 1, 4, 12},     // own value toward a dry dummy only
      {2, 0, 0, 0, 4, 10},
      {3, 1, 1, 1, 4, 12},  {3, 1, 1, 0, 4, 0},   {3, 1, 0, 1, 0, 0},  {3, 0, 1, 1, 0, 12},
      {-1, 1, 1, 1, 10, 12}, {-1, 1, 0, 1, 12, 14}, {-1, 0, 1, 0, 10, 10}, {-1, 0, 0, 0, 6, 12},
      {7, 1, 1, 1, 123, 123}, {-2, 1, 1, 1, 123, 123},                     // unknown: untouched
  };
  for (const MethodCase& c : cases) {
    SCOPED_TRACE("method " + std::to_string(c.method) + " wet " + std::to_string(c.wet1) + std::to_string(c.wet2) +
                 std::to_string(c.wetd));
    auto m = model_on({"pair", [](Model& mm) { testgrids::build_cartesian(mm, {1, 3}, {2}); }});
    const auto& geo = m->geo;
    ASSERT_EQ(geo.ncells, 2);
    const int d = geo.cell2cell(2, 2);
    ASSERT_GT(d, 2);
    Array<float> phi(geo.ncellsD), gx(geo.ncellsD), gy(geo.ncellsD);
    phi(1) = 2, phi(2) = 10, phi(d) = 14;
    gx(1) = 20;
    auto& iwet = m->flow.iwet;
    iwet(1) = c.wet1, iwet(2) = c.wet2, iwet(d) = c.wetd;
    Array<float, 2> phik(geo.nmaxfaces, geo.ncellsD);
    phik.fill(123.0f);
    INTERP_SCAL_CELL2FACE(*m, phi, c.method, phik, &gx, &gy);
    EXPECT_FLOAT_EQ(phik(2, 1), c.interior);
    EXPECT_FLOAT_EQ(phik(4, 2), c.interior);  // the same face seen from cell 2
    EXPECT_FLOAT_EQ(phik(2, 2), c.east);
    EXPECT_FLOAT_EQ(phik(4, d), c.east);
  }
}

TEST(CellToFace, ReconstructionBetweenWetCellsStaysInTheirRange) {
  for (const auto& g : all_grids()) {
    SCOPED_TRACE(g.name);
    auto m = model_on(g);
    const auto& geo = m->geo;
    Array<float> phi(geo.ncellsD), gx(geo.ncellsD), gy(geo.ncellsD);
    for (int i = 1; i <= geo.ncellsD; ++i) {  // a rough field and wild gradients
      phi(i) = std::sin(0.37f * static_cast<float>(i)) * 5.0f;
      gx(i) = std::cos(1.3f * static_cast<float>(i));
      gy(i) = std::sin(0.9f * static_cast<float>(i) + 1.0f);
    }
    Array<float, 2> phik(geo.nmaxfaces, geo.ncellsD);
    m->com.skewcor = false;
    INTERP_SCAL_CELL2FACE(*m, phi, -1, phik, &gx, &gy);
    for (int i = 1; i <= geo.ncells; ++i)
      for (int k = 1; k <= geo.ncface(i); ++k) {
        const int nb = geo.cell2cell(k, i);
        EXPECT_GE(phik(k, i), std::min(phi(i), phi(nb)));
        EXPECT_LE(phik(k, i), std::max(phi(i), phi(nb)));
      }
  }
}

// The value of the field at the face centre seen from cell i, clipped to the
// range of the two cell values, as the corrected face value must be.
float clipped_face_centre_value(const Model& m, const Linear& f, const Array<float>& phi, int i, int k) {
  const auto& geo = m.geo;
  const int nb = geo.cell2cell(k, i);
  const double v = f.at(geo.x(i) + geo.rx(k, i), geo.y(i) + geo.ry(k, i));
  return static_cast<float>(std::clamp(v, static_cast<double>(std::min(phi(i), phi(nb))),
                                       static_cast<double>(std::max(phi(i), phi(nb)))));
}

TEST(SkewnessCorrection, LinearFieldIsExactAtTheInteriorFaceCentresOfMeshes) {
  for (const auto& g : mesh_grids()) {
    SCOPED_TRACE(g.name);
    auto m = model_on(g);
    const auto& geo = m->geo;
    const Linear f;
    Array<float> phi, gx, gy;
    fill_linear(*m, f, phi, gx, gy);
    Array<float, 2> plain(geo.nmaxfaces, geo.ncellsD), corrected(geo.nmaxfaces, geo.ncellsD);
    INTERP_SCAL_CELL2FACE(*m, phi, 0, plain);               // no gradients: no correction
    INTERP_SCAL_CELL2FACE(*m, phi, 0, corrected, &gx, &gy);
    double worst_plain = 0.0;
    for (int i = 1; i <= geo.ncells; ++i)
      for (int k = 1; k <= geo.ncface(i); ++k) {
        const int nb = geo.cell2cell(k, i), kk = geo.kkface(k, i);
        // Both sides of the face name the same face centre.
        ASSERT_NEAR(geo.x(i) + geo.rx(k, i), geo.x(nb) + geo.rx(kk, nb), 1e-4);
        ASSERT_NEAR(geo.y(i) + geo.ry(k, i), geo.y(nb) + geo.ry(kk, nb), 1e-4);
        EXPECT_EQ(corrected(k, i), corrected(kk, nb));
        if (nb > geo.ncells) {
          // A boundary face: the dummy cell carries the negated tangential
          // offset of its cell, so with equal gradients the two halves of the
          // correction cancel and the face keeps its plain value.
          EXPECT_NEAR(geo.rpx(kk, nb), -geo.rpx(k, i), 1e-6f);
          EXPECT_NEAR(corrected(k, i), plain(k, i), 1e-5f * (1.0f + std::fabs(plain(k, i))));
          continue;
        }
        const float want = clipped_face_centre_value(*m, f, phi, i, k);
        EXPECT_NEAR(corrected(k, i), want, 2e-5f * (1.0f + std::fabs(want))) << "cell " << i << " face " << k;
        worst_plain = std::max(worst_plain, std::fabs(static_cast<double>(plain(k, i)) - want));
      }
    EXPECT_GT(worst_plain, 1e-3) << "the plain values are already exact: the grid does not test the correction";
  }
}

TEST(SkewnessCorrection, LinearFieldIsExactOnTelescopingJointFaces) {
  // The correction carries the value from where the line of centres crosses
  // the face to the face centre, given that both cells' offsets (rx, ry) name
  // that centre: at a 2:1 interface the shared face is the small cell's whole
  // side, in line with the small cell's centre.
  auto m = model_on(all_grids()[2]);
  auto& geo = m->geo;
  int unequal = 0;
  for (int i = 1; i <= geo.ncells; ++i)
    for (int k = 1; k <= geo.ncface(i); ++k) {
      const int nb = geo.cell2cell(k, i);
      if (nb > geo.ncells) continue;
      const bool xface = std::fabs(geo.fnx(k, i)) > 0.999f;
      const float own = xface ? geo.dy(i) : geo.dx(i), other = xface ? geo.dy(nb) : geo.dx(nb);
      if (own >= other) continue;
      ++unequal;
      EXPECT_EQ(xface ? geo.rpy(k, i) : geo.rpx(k, i), 0.0f) << "cell " << i << " face " << k;
    }
  ASSERT_GT(unequal, 8);
  for (const Linear f : {Linear{1.0, 0.7, -0.4}, Linear{-2.0, -0.3, 0.9}}) {
    Array<float> phi, gx, gy;
    fill_linear(*m, f, phi, gx, gy);
    Array<float, 2> phik(geo.nmaxfaces, geo.ncellsD);
    INTERP_SCAL_CELL2FACE(*m, phi, 0, phik, &gx, &gy);
    for (int j = 1; j <= geo.ncelljoint; ++j) {
      const int i = geo.idcelljoint(j);
      for (int jj = 1; jj <= geo.nxyface(i); ++jj) {
        const int k = geo.kxyface(jj, i), nb = geo.cell2cell(k, i), kk = geo.kkface(k, i);
        if (nb > geo.ncells) continue;
        ASSERT_NEAR(geo.x(i) + geo.rx(k, i), geo.x(nb) + geo.rx(kk, nb), 1e-4);
        ASSERT_NEAR(geo.y(i) + geo.ry(k, i), geo.y(nb) + geo.ry(kk, nb), 1e-4);
        const float want = clipped_face_centre_value(*m, f, phi, i, k);
        EXPECT_NEAR(phik(k, i), want, 2e-5f * (1.0f + std::fabs(want))) << "cell " << i << " face " << k;
      }
    }
  }
}

TEST(SkewnessCorrection, OffWhenSwitchedOffOrWithoutGradientsAndNeverOnSimpleCells) {
  for (const auto& g : all_grids()) {
    SCOPED_TRACE(g.name);
    auto m = model_on(g);
    const auto& geo = m->geo;
    Array<float> phi, gx, gy;
    fill_linear(*m, Linear{}, phi, gx, gy);
    Array<float, 2> plain(geo.nmaxfaces, geo.ncellsD), off(geo.nmaxfaces, geo.ncellsD),
        on(geo.nmaxfaces, geo.ncellsD);
    INTERP_SCAL_CELL2FACE(*m, phi, 0, plain);
    m->com.skewcor = false;
    INTERP_SCAL_CELL2FACE(*m, phi, 0, off, &gx, &gy);
    m->com.skewcor = true;
    INTERP_SCAL_CELL2FACE(*m, phi, 0, on, &gx, &gy);
    EXPECT_EQ(plain.storage(), off.storage());
    for (int j = 1; j <= geo.ncellsimple; ++j) {
      const int i = geo.idcellsimple(j);
      for (int jj = 1; jj <= geo.nxyface(i); ++jj) {
        const int k = geo.kxyface(jj, i);
        EXPECT_EQ(on(k, i), plain(k, i));
      }
    }
  }
}

TEST(CellToFace, UnknownMethodStillGetsTheCorrectionOnWhatPhikHeld) {
  auto m = model_on(all_grids()[3]);  // mixed mesh
  const auto& geo = m->geo;
  Array<float> phi, gx, gy;
  fill_linear(*m, Linear{}, phi, gx, gy);
  Array<float, 2> ref(geo.nmaxfaces, geo.ncellsD), phik(geo.nmaxfaces, geo.ncellsD);
  INTERP_SCAL_CELL2FACE(*m, phi, 0, ref, &gx, &gy);
  INTERP_SCAL_CELL2FACE(*m, phi, 0, phik);  // plain values
  INTERP_SCAL_CELL2FACE(*m, phi, 9, phik, &gx, &gy);  // method 9: only the correction
  for (std::size_t n = 0; n < ref.size(); ++n) EXPECT_NEAR(phik.storage()[n], ref.storage()[n], 1e-5f);
}

TEST(CellToFace, FaceValuesAndGreenGaussGradientsInOneCall) {
  // On a uniform Cartesian block every face value of a linear field is exact
  // (all neighbours wet, dummy values set), so the Green-Gauss gradient is exact.
  auto m = model_on({"uniform", [](Model& mm) { testgrids::build_cartesian(mm, {5, 5, 5}, {4, 4, 4, 4}); }});
  const auto& geo = m->geo;
  Array<float> phi, gx, gy;
  fill_linear(*m, Linear{}, phi, gx, gy);
  Array<float> dx(geo.ncellsD), dy(geo.ncellsD);
  Array<float, 2> phik(geo.ncellsD, geo.nmaxfaces);
  INTERP2FACEGRAD(*m, phi, dx, dy, phik);
  for (int i = 1; i <= geo.ncells; ++i) {
    EXPECT_NEAR(dx(i), 0.7f, 1e-5f);
    EXPECT_NEAR(dy(i), -0.4f, 1e-5f);
  }
  // Toward a dry neighbour the face takes the cell's own value.
  const int d = geo.cell2cell(3, 1);
  m->flow.iwet(d) = 0;
  INTERP2FACEGRAD(*m, phi, dx, dy, phik);
  EXPECT_EQ(phik(1, 3), phi(1));
  EXPECT_EQ(phik(d, 1), phi(1));
}

}  // namespace
}  // namespace zeb
