// Salinity of the explicit step on a telescoping grid, driven by face fluxes
// the test imposes: a closed patch of 20 m cells around four 10 m cells,
// water stirred through every interior face for several salinity intervals,
// the levels moved by the same water (computed here from the face tables).
// The salt of the patch stays; a uniform field stays uniform.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "explicit/exp_fixture.h"
#include "explicit/exp_lib.h"
#include "explicit/exp_transport.h"

namespace zeb {
namespace {

using testgrids::TelCell;

// 4 x 4 cells of 20 m, the middle 2 x 2 of them each refined into four.
std::vector<TelCell> patch() {
  std::vector<TelCell> c;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      if (i >= 1 && i <= 2 && j >= 1 && j <= 2) {
        for (int b = 0; b < 2; ++b)
          for (int a = 0; a < 2; ++a) c.push_back({20.0f * i + 10.0f * a, 20.0f * j + 10.0f * b, 10.0f, 3.0f});
      } else {
        c.push_back({20.0f * i, 20.0f * j, 20.0f, 3.0f});
      }
    }
  return c;
}

void set_up(Model& m) {
  test::explicit_tel_grid(m, patch());
  m.run.ctlfile = test::test_dir() + "/case.zbcards";
  test::write_file(m.run.ctlfile, "SALINITY_CALC_INTERVAL 60\nEND_PARAMETERS\n");
  m.sal.saltrans = true;
  m.sal.sal.allocate(m.geo.ncellsD);
  ::testing::internal::CaptureStdout();
  exp_setup_tables_t(m);
  ::testing::internal::GetCapturedStdout();
}

// Water of one step through every face with a cell on each side, and the new
// levels it makes: a flux varying in space and time, positive from cell 2 to
// cell 1 of the face.
void stir(Model& m, int step) {
  auto& t = m.exp.tel;
  const int nc = m.geo.ncells;
  const float dt = m.exp.g.dtexp;
  std::vector<double> dv(static_cast<std::size_t>(nc) + 1, 0.0);
  auto faces = [&](Array<float>& qn, const Array<float>& ds, const Array<int, 2>& cells, int n, double phase) {
    for (int f = 1; f <= n; ++f) {
      const int c1 = cells(1, f), c2 = cells(2, f);
      const bool inner = c1 <= nc && c2 <= nc;
      qn(f) = inner ? static_cast<float>(0.05 * std::sin(0.7 * f + 0.05 * step + phase)) : 0.0f;
      const double w = static_cast<double>(qn(f) * dt) * ds(f);
      if (!inner) continue;
      dv[static_cast<std::size_t>(c1)] += w;
      dv[static_cast<std::size_t>(c2)] -= w;
    }
  };
  faces(t.qxn_tel, t.dsx_tel, t.tel_xface_cells, t.nfacex_tel, 0.0);
  faces(t.qyn_tel, t.dsy_tel, t.tel_yface_cells, t.nfacey_tel, 1.3);
  for (int i = 1; i <= nc; ++i) {
    const double a = static_cast<double>(m.geo.dx(i)) * m.geo.dy(i);
    m.exp.g.etan_exp(i) = static_cast<float>(m.flow.eta(i) + dv[static_cast<std::size_t>(i)] / a);
  }
}

double salt(const Model& m) {
  double s = 0.0;
  for (int i = 1; i <= m.geo.ncells; ++i)
    s += static_cast<double>(m.sal.sal(i)) * m.geo.dx(i) * m.geo.dy(i) * (m.exp.g.etan_exp(i) - m.geo.zb(i));
  return s;
}

TEST(TelescopingSalinity, ClosedPatchKeepsSaltAndUniformity) {
  struct Case {
    const char* name;
    std::function<float(double, double)> s0;
    bool uniform;
  };
  const Case cases[] = {{"varied", [](double x, double y) { return static_cast<float>(5.0 + 0.3 * x + 0.1 * y); }, false},
                        {"uniform", [](double, double) { return 30.0f; }, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Model m;
    set_up(m);
    ASSERT_GT(m.exp.tel.nxint_tel, 0) << "the patch must have interface faces";
    ASSERT_EQ(m.exp.g.dtsal_exp, 60.0f);
    ASSERT_EQ(m.exp.tr.salrec.size(), static_cast<std::size_t>(m.geo.ncellsD));
    for (int i = 1; i <= m.geo.ncellsD; ++i) m.sal.sal(i) = c.s0(m.geo.x(i), m.geo.y(i));
    const double s_start = salt(m);
    int computations = 0;
    double worst_rel = 0.0, worst_dev = 0.0;
    for (int step = 1; step <= 300; ++step) {
      stir(m, step);
      UPDATE_SALINITY_TEL(m);
      if (m.exp.g.saltimer_exp == 0.0f) {
        ++computations;
        worst_rel = std::max(worst_rel, std::fabs(salt(m) - s_start) / s_start);
        if (c.uniform) {
          for (int i = 1; i <= m.geo.ncells; ++i)
            worst_dev = std::max(worst_dev, std::fabs(static_cast<double>(m.sal.sal(i)) - 30.0));
        }
      }
      for (int i = 1; i <= m.geo.ncells; ++i) m.flow.eta(i) = m.exp.g.etan_exp(i);
    }
    std::printf("telescoping %s: salt drift %.2e relative, uniform departure %.2e ppt\n", c.name, worst_rel,
                worst_dev);
    EXPECT_EQ(computations, 5);
    EXPECT_LE(worst_rel, 1e-6) << "salt drift measured " << worst_rel << " expected <= 1e-6";
    EXPECT_LE(worst_dev, 1e-4) << "departure from 30 ppt measured " << worst_dev << " expected <= 1e-4";
    if (!c.uniform) {
      // The stirring moved salt: the field is no longer the start field.
      double moved = 0.0;
      for (int i = 1; i <= m.geo.ncells; ++i)
        moved = std::max(moved, std::fabs(static_cast<double>(m.sal.sal(i)) - c.s0(m.geo.x(i), m.geo.y(i))));
      EXPECT_GT(moved, 1e-3) << "largest change of salinity " << moved;
    }
  }
}

}  // namespace
}  // namespace zeb
