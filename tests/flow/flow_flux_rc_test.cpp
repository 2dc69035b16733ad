// Face fluxes in the Rhie-Chow form: the face velocity plus D hk times the
// difference between the interpolated and the two-point normal pressure
// gradient.
#include <gtest/gtest.h>

#include <cmath>

#include "flow/flow_lib.h"
#include "flow_fixture.h"

using namespace zeb;
using flowtest::cell;
using flowtest::face_toward;

namespace {

class FluxRc : public flowtest::OneThread {};

// Pseudo-velocities that the velocity form must not read.
void spoil_pseudo_velocities(Model& m) {
  m.flow.uhat.fill(100.0f);
  m.flow.vhat.fill(-100.0f);
}

}  // namespace

// 6 x 6 cells of 10 m, hk = 2 m, D = 0.05, current (0.3, -0.1) m/s and
// p = c x^3 (c = 1e-3 m^-1 s^-2) with its exact gradient 3 c x^2.  Between
// centres x and x + 10 the interpolated gradient exceeds the two-point one by
// 1.5 c (x^2 + (x+10)^2) - c (x^2 + x (x+10) + (x+10)^2) = c 10^2 / 2 = 0.05:
//   east face  F = 2 * 10 * (0.3 + 0.05 * 2 * 0.05) = 6.1 m^3/s
//   north face F = 2 * 10 * (-0.1)                  = -2.0 m^3/s
// The west column is open, its dummy cells wet at the cell's own level: the
// face carries the cell's own values, F = 20 (-0.3 - 0.05 * 2 * 3c 5^2) = -6.15.
TEST_F(FluxRc, NoOffsetsAHandComputedFaceFlux) {
  Model m;
  flowtest::prepare(m, [](Model& g) { flowtest::square(g, 6); });
  auto& f = m.flow;
  const auto& geo = m.geo;
  const float c = 1.0e-3f;
  for (int i = 1; i <= geo.ncellsD; ++i) {
    const float x = geo.x(i);
    f.u(i) = 0.3f;
    f.v(i) = -0.1f;
    f.dcoef(i) = 0.05f;
    f.p(i) = c * x * x * x;
    f.dpx(i) = 3.0f * c * x * x;
    f.dpy(i) = 0.0f;
  }
  f.hk.fill(2.0f);
  for (int j = 1; j <= 6; ++j) {
    const int p = cell(6, 1, j);
    const int g = geo.cell2cell(face_toward(m, p, 4), p);
    f.iwet(g) = 1;
    f.p(g) = f.p(p);
  }
  spoil_pseudo_velocities(m);
  FLOW_IMP_FLUX_NOSKEW_RC(m);
  struct Row {
    int i, j, dir;
    float flux;
  };
  for (const Row& r : {Row{3, 3, 2, 6.1f}, Row{1, 4, 2, 6.1f}, Row{5, 2, 2, 6.1f}, Row{2, 2, 1, -2.0f},
                       Row{4, 3, 3, 2.0f}, Row{1, 3, 4, -6.15f}, Row{6, 3, 2, 0.0f}, Row{3, 6, 1, 0.0f}}) {
    const int p = cell(6, r.i, r.j);
    const int k = face_toward(m, p, r.dir);
    EXPECT_NEAR(f.flux(k, p), r.flux, 2.0e-5f) << "cell (" << r.i << "," << r.j << ") side " << r.dir
                                                << ": measured " << f.flux(k, p) << ", expected " << r.flux;
    const int n = geo.cell2cell(k, p);
    if (n <= geo.ncells) {
      EXPECT_EQ(f.flux(geo.kkface(k, p), n), -f.flux(k, p));
    }
  }
}

// On a mesh whose nodes are moved off the lattice, a uniform current over a
// uniform face depth with a linear level: moved onto the normal line through
// the face centre, the two pressures differ by exactly dn times the normal
// gradient, so every interior face carries hk ds (n . U) whatever D is.
// Without the shift (the no-offset form) the two-point difference mixes in
// the tangential gradient and the faces depart from it.
TEST_F(FluxRc, WithOffsetsALinearLevelLeavesTheFaceVelocityAlone) {
  Model m;
  flowtest::prepare(m, [](Model& g) {
    testgrids::build_mesh(g, testgrids::lattice_mesh_spec(5, 4, 10.0f, testgrids::MeshKind::mixed, 0.25f));
  });
  auto& f = m.flow;
  const auto& geo = m.geo;
  ASSERT_EQ(geo.ncellpoly, geo.ncells);
  const float u0 = 0.4f, v0 = -0.25f, gx = 0.02f, gy = -0.03f;
  for (int i = 1; i <= geo.ncellsD; ++i) {
    f.u(i) = u0;
    f.v(i) = v0;
    f.dux(i) = f.duy(i) = f.dvx(i) = f.dvy(i) = 0.0f;
    f.dcoef(i) = 0.8f;
    f.p(i) = 5.0f + gx * geo.x(i) + gy * geo.y(i);
    f.dpx(i) = gx;
    f.dpy(i) = gy;
  }
  f.hk.fill(1.5f);
  spoil_pseudo_velocities(m);
  double worst = 0.0, worst_plain = 0.0;
  int interior = 0;
  for (bool offsets : {true, false}) {
    if (offsets) FLOW_IMP_FLUX_SKEW_RC(m);
    else FLOW_IMP_FLUX_NOSKEW_RC(m);
    for (int i = 1; i <= geo.ncells; ++i)
      for (int k = 1; k <= geo.ncface(i); ++k) {
        if (geo.cell2cell(k, i) > geo.ncells) continue;
        const double expected = 1.5 * geo.ds(k, i) * (geo.fnx(k, i) * u0 + geo.fny(k, i) * v0);
        const double err = std::abs(f.flux(k, i) - expected);
        if (offsets) {
          EXPECT_NEAR(f.flux(k, i), expected, 2.0e-4) << "cell " << i << " face " << k;
          worst = std::max(worst, err);
          ++interior;
        } else {
          worst_plain = std::max(worst_plain, err);
        }
      }
  }
  EXPECT_GT(interior, 40);
  EXPECT_GT(worst_plain, 100.0 * std::max(worst, 1.0e-5)) << "shifted " << worst << ", unshifted " << worst_plain;
}
