// The transposed viscous stresses, and the predictor stage that does nothing.
//
// A linear current u = a x + b y, v = c x + d y over a depth h = h0 + al x +
// be y with a constant eddy viscosity nu has the transposed stresses
//   d/dx(nu h du/dx) + d/dy(nu h dv/dx) = nu (al a + be c)
//   d/dx(nu h du/dy) + d/dy(nu h dv/dy) = nu (al b + be d)
// per unit area; a cell of 100 m^2 gains 100 times these.
#include <gtest/gtest.h>

#include "flow/flow_lib.h"
#include "flow_fixture.h"

using namespace zeb;
using flowtest::cell;
using flowtest::face_toward;

namespace {

constexpr float nu = 0.5f, al = 0.01f, be = 0.02f;
constexpr float a = 0.003f, b = -0.002f, c = 0.001f, d = 0.004f;

class CrossDiff : public flowtest::OneThread {};

}  // namespace

// Interior cells take the exact stresses: 100 nu (al a + be c) = 2.5e-3 and
// 100 nu (al b + be d) = 3.0e-3 m^4/s^2.  The west column is an open edge
// (wet dummy cells that carry values of their own, here 1000 in every
// field): the dummy member stands in with the cell's own product, so the
// face toward it carries the cell's value and the x-derivative there is half
// the exact one, (T(E) - T(P)) / 2 dx: 100 nu (al a / 2 + be c) = 1.75e-3
// and 100 nu (al b / 2 + be d) = 3.5e-3.
TEST_F(CrossDiff, ALinearCurrentOverALinearDepthGivesTheTransposedStresses) {
  Model m;
  flowtest::prepare(m, [](Model& g) { flowtest::square(g, 6); });
  auto& f = m.flow;
  const auto& geo = m.geo;
  for (int j = 1; j <= 6; ++j) {
    const int w = geo.cell2cell(face_toward(m, cell(6, 1, j), 4), cell(6, 1, j));
    f.iwet(w) = 1;
    f.iwet1(w) = 1;
  }
  DER_INIT(m);  // the wet-cell stencils now reach the open edge's dummy cells
  for (int i = 1; i <= geo.ncellsD; ++i) {
    const bool active = i <= geo.ncells;
    f.vis(i) = active ? nu : 1000.0f;
    f.h(i) = active ? 2.0f + al * geo.x(i) + be * geo.y(i) : 1000.0f;
    f.dux(i) = active ? a : 1000.0f;
    f.duy(i) = active ? b : 1000.0f;
    f.dvx(i) = active ? c : 1000.0f;
    f.dvy(i) = active ? d : 1000.0f;
    f.su(i) = 0.25f;
    f.sv(i) = -0.5f;
  }
  FLOW_CROSSDIFF(m);
  struct Row {
    int i, j;
    double dsu, dsv;
  };
  for (const Row& r : {Row{3, 3, 2.5e-3, 3.0e-3}, Row{4, 2, 2.5e-3, 3.0e-3}, Row{2, 5, 2.5e-3, 3.0e-3},
                       Row{1, 3, 1.75e-3, 3.5e-3}, Row{1, 4, 1.75e-3, 3.5e-3}}) {
    const int p = cell(6, r.i, r.j);
    EXPECT_NEAR(f.su(p) - 0.25f, r.dsu, 2.0e-7) << "cell (" << r.i << "," << r.j << ") su measured "
                                                << f.su(p) - 0.25f << ", expected " << r.dsu;
    EXPECT_NEAR(f.sv(p) + 0.5f, r.dsv, 2.0e-7) << "cell (" << r.i << "," << r.j << ") sv measured "
                                               << f.sv(p) + 0.5f << ", expected " << r.dsv;
  }
  for (int i = geo.ncells + 1; i <= geo.ncellsD; ++i) {
    EXPECT_EQ(f.su(i), 0.25f);
    EXPECT_EQ(f.sv(i), -0.5f);
  }
}

TEST_F(CrossDiff, ThePredictorStageLeavesTheStateAsItWas) {
  Model m;
  flowtest::prepare(m, [](Model& g) { flowtest::square(g, 3); });
  auto& f = m.flow;
  for (int i = 1; i <= m.geo.ncellsD; ++i) {
    f.u(i) = 0.1f * i;
    f.v(i) = -0.2f * i;
    f.p(i) = 9.81f * 0.01f * i;
  }
  const Array<float> u = f.u, v = f.v, p = f.p, h = f.h;
  FLOW_PRED(m);
  for (int i = 1; i <= m.geo.ncellsD; ++i) {
    EXPECT_EQ(f.u(i), u(i));
    EXPECT_EQ(f.v(i), v(i));
    EXPECT_EQ(f.p(i), p(i));
    EXPECT_EQ(f.h(i), h(i));
  }
}
