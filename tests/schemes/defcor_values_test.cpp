// Values of the corrections against independent references.
//
// A linear field on a uniform grid has x = 1/2 on every face: HLPA (x(2 - x)
// normalised) and a face function with psi(1/2) = 1 both turn the upwind
// face value into the central one, so a cell whose faces are all corrected
// loses sum_k F_k (central_k - upwind_k) from its source.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "defcor_fixtures.h"

namespace zeb {
namespace {

using defcortest::Grid;

// The change of the source of cell i when every face between active cells
// carries its central value in place of its upwind value.
float central_minus_upwind(const Model& m, const Array<float>& phi, int i) {
  float s = 0.0f;
  for (int k = 1; k <= m.geo.ncface(i); ++k) {
    const int nb = m.geo.cell2cell(k, i);
    if (nb > m.geo.ncells) continue;
    const float F = m.flow.flux(k, i);
    const float up = F >= 0.0f ? phi(i) : phi(nb);
    s += F * (0.5f * (phi(i) + phi(nb)) - up);
  }
  return -s;
}

// Cells whose every face and far-upwind cell are active: two cells from the edge.
bool deep_interior(const Model& m, int i) {
  for (int k = 1; k <= 4; ++k) {
    const int nb = m.geo.cell2cell(k, i);
    if (nb > m.geo.ncells || m.geo.cell2cell(k, nb) > m.geo.ncells) return false;
  }
  return true;
}

TEST(DefcorValues, LinearFieldGivesCentralFaceValuesOnAUniformGrid) {
  auto m = defcortest::make_model(Grid::square, 0.7f, -0.4f);
  const Array<float> u = defcortest::field(*m, [](double x, double y) { return 0.1 * x + 0.05 * y; });
  const Array<float> v = defcortest::field(*m, [](double x, double y) { return -0.02 * x + 0.3 * y; });
  // Exact gradients of the linear fields.
  Array<float> dux(m->geo.ncellsD), duy(m->geo.ncellsD), dvx(m->geo.ncellsD), dvy(m->geo.ncellsD);
  dux.fill(0.1f), duy.fill(0.05f), dvx.fill(-0.02f), dvy.fill(0.3f);

  struct Run {
    const char* name;
    std::function<void(Array<float>&, Array<float>&)> call;
    bool vector;
  };
  const FaceFunctionArg gamma = defcortest::gamma_face;
  const std::vector<Run> runs = {
      {"DEFCORHLPA", [&](Array<float>& su, Array<float>&) { DEFCORHLPA(*m, u, su); }, false},
      {"DEFCORGAMMA", [&](Array<float>& su, Array<float>&) { DEFCORGAMMA(*m, gamma, u, su); }, false},
      {"DEFCORHLPAGRAD", [&](Array<float>& su, Array<float>&) { DEFCORHLPAGRAD(*m, u, dux, duy, su); }, false},
      {"DEFCORGAMMAGRAD",
       [&](Array<float>& su, Array<float>&) { DEFCORGAMMAGRAD(*m, gamma, u, dux, duy, su); }, false},
      {"DEFCORHLPAVEC", [&](Array<float>& su, Array<float>& sv) { DEFCORHLPAVEC(*m, u, v, su, sv); }, true},
      {"DEFCORGAMMAVEC", [&](Array<float>& su, Array<float>& sv) { DEFCORGAMMAVEC(*m, gamma, u, v, su, sv); }, true},
      {"DEFCORHLPAGRADVEC",
       [&](Array<float>& su, Array<float>& sv) { DEFCORHLPAGRADVEC(*m, u, v, dux, duy, dvx, dvy, su, sv); }, true},
      {"DEFCORGAMMAGRADVEC",
       [&](Array<float>& su, Array<float>& sv) {
         DEFCORGAMMAGRADVEC(*m, gamma, u, v, dux, duy, dvx, dvy, su, sv);
       },
       true},
  };
  for (const auto& r : runs) {
    Array<float> su(m->geo.ncellsD), sv(m->geo.ncellsD);
    r.call(su, sv);
    int checked = 0;
    for (int i = 1; i <= m->geo.ncells; ++i) {
      if (!deep_interior(*m, i)) continue;
      ++checked;
      EXPECT_NEAR(su(i), central_minus_upwind(*m, u, i), 1e-5) << r.name << " cell " << i;
      if (r.vector) {
        EXPECT_NEAR(sv(i), central_minus_upwind(*m, v, i), 1e-5) << r.name << " cell " << i;
      }
    }
    EXPECT_GT(checked, 10);
  }
}

// The face function enters as given: with an upwind face function (psi = 0)
// nothing is corrected; a flow along x with v = 0 leaves sv alone.
TEST(DefcorValues, UpwindFaceFunctionAndAFlowAlongXChangeNothing) {
  for (Grid g : {Grid::square, Grid::telescoping, Grid::jittered_mesh}) {
    auto m = defcortest::make_model(g, 0.8f, 0.0f);
    const Array<float> u = defcortest::field(*m, [](double x, double y) { return std::sin(0.05 * x + 0.02 * y); });
    Array<float> v(m->geo.ncellsD), zero(m->geo.ncellsD);
    auto gu = defcortest::gradient(*m, u);
    Array<float> su(m->geo.ncellsD), sv(m->geo.ncellsD);
    if (g == Grid::square) DEFCORGAMMAVEC(*m, defcortest::upwind_face, u, v, su, sv);
    else DEFCORGAMMAGRADVEC(*m, defcortest::upwind_face, u, v, gu.x, gu.y, zero, zero, su, sv);
    // Upwind face function: only the offset term of joint and polygonal cells
    // remains, that of the scalar form (which, unlike the velocity-pair
    // skewness correction, also corrects polygonal cells beside the boundary).
    Array<float> ref(m->geo.ncellsD);
    if (g != Grid::square) DEFCORPARAGRAD(*m, gu.x, gu.y, ref);
    for (int i = 1; i <= m->geo.ncellsD; ++i) {
      EXPECT_NEAR(su(i), ref(i), 1e-6) << defcortest::grid_name(g) << " cell " << i;
      EXPECT_EQ(sv(i), 0.0f) << defcortest::grid_name(g) << " cell " << i;
    }
  }
}

// Beside an open boundary with the flow coming from it, the far-upwind cell
// of the next face is the dummy cell: HLPA for scalars and GAMMA for the
// velocity pair use its value, GAMMA for scalars and HLPA for the pair skip
// the face.  One row of cells, flow eastward, linear field.
TEST(DefcorValues, FarUpwindDummyCell) {
  Model m;
  testgrids::build_cartesian(m, std::vector<float>(5, 10.0f), std::vector<float>(1, 10.0f));
  m.com.nthreads = 1;
  omp_set_num_threads(1);
  m.flow.iwet.allocate(m.geo.ncellsD);
  m.flow.iwet.fill(1);
  INTERP_COEF_CELL2FACE(m);
  defcortest::uniform_current(m, 1.0f, 0.0f);
  const int west = m.geo.cell2cell(4, 1);
  ASSERT_GT(west, m.geo.ncells);
  Array<float> phi(m.geo.ncellsD);
  for (int i = 1; i <= m.geo.ncells; ++i) phi(i) = static_cast<float>(i);
  phi(west) = 0.0f;  // the linear field continued behind the boundary
  const float F = m.flow.flux(2, 1);  // 10 m^3/s through the east face of cell 1
  const float corrected = -F * 0.5f * 1.0f;  // x = 1/2, HLPA: F x (phi(D) - phi(C))
  const FaceFunctionArg gamma = defcortest::gamma_face;

  struct Row {
    const char* name;
    std::function<void(Array<float>&, Array<float>&)> call;
    bool uses_dummy;
  };
  const std::vector<Row> rows = {
      {"DEFCORHLPA", [&](Array<float>& su, Array<float>&) { DEFCORHLPA(m, phi, su); }, true},
      {"DEFCORGAMMA", [&](Array<float>& su, Array<float>&) { DEFCORGAMMA(m, gamma, phi, su); }, false},
      {"DEFCORHLPAVEC", [&](Array<float>& su, Array<float>& sv) { DEFCORHLPAVEC(m, phi, phi, su, sv); }, false},
      {"DEFCORGAMMAVEC",
       [&](Array<float>& su, Array<float>& sv) { DEFCORGAMMAVEC(m, gamma, phi, phi, su, sv); }, true},
  };
  for (const auto& r : rows) {
    Array<float> su(m.geo.ncellsD), sv(m.geo.ncellsD);
    r.call(su, sv);
    // Cell 1 has one correctable face, its east face (the others are boundary faces).
    EXPECT_FLOAT_EQ(su(1), r.uses_dummy ? corrected : 0.0f) << r.name;
    EXPECT_FLOAT_EQ(su(2) + su(1), corrected) << r.name << ": cell 2's east face is always corrected";
  }
}

// The face corrections of one pass are kept in the model for the next; a
// pass over a uniform field, after a pass over a front that corrected many
// faces and with a cell gone dry between them, must leave every source as it
// was: a uniform field has no higher-order part on any face.
TEST(DefcorValues, AUniformFieldAfterAFrontLeavesTheSourcesUnchanged) {
  auto mp = defcortest::make_model(Grid::square);
  Model& m = *mp;
  // Smooth fronts: every face in them has 0 < x < 1.
  const Array<float> front =
      defcortest::field(m, [](double x, double y) { return 20.0 + 15.0 * std::tanh((x + 0.5 * y - 40.0) / 15.0); });
  const Array<float> ramp = defcortest::field(m, [](double x, double y) { return 1.0 + 0.002 * (x * x + 2.0 * y * y); });
  const Array<float> flat = defcortest::field(m, [](double, double) { return 20.0; });
  for (bool pair : {false, true}) {
    Array<float> su(m.geo.ncellsD), sv(m.geo.ncellsD);
    m.flow.iwet.fill(1);
    if (pair) DEFCORHLPAVEC(m, front, ramp, su, sv);
    else DEFCORHLPA(m, front, su);
    ASSERT_GT(defcortest::active_abs_sum(m, su), 1.0) << "the first pass corrects no face";
    m.flow.iwet(10) = 0;
    for (int i = 1; i <= m.geo.ncellsD; ++i) su(i) = sv(i) = 1.5f;
    if (pair) DEFCORHLPAVEC(m, flat, flat, su, sv);
    else DEFCORHLPA(m, flat, su);
    for (int i = 1; i <= m.geo.ncells; ++i) {
      EXPECT_EQ(su(i), 1.5f) << (pair ? "pair" : "scalar") << ", cell " << i << ": measured " << su(i)
                             << ", expected 1.5";
      if (pair) { EXPECT_EQ(sv(i), 1.5f) << "cell " << i << ": measured " << sv(i) << ", expected 1.5"; }
    }
  }
}

}  // namespace
}  // namespace zeb
