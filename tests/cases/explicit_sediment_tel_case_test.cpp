// The sediment step of both grid families under one prescribed flow: a row
// of 60 cells of 10 m, 1 m deep, carrying q = 1 m^2/s eastward, the water
// entering from the west clear, bed fixed, no diffusion, correction factor
// 1.  The face sums of every interval are set here, and the step runs on the
// Cartesian grid (SED_EXP) and on the same cells as a telescoping grid
// (SED_EXP_TEL).  The steady load of cell i satisfies the upwind balance
//   C_i (q/dx + a) = q/dx C_(i-1) + a C*,   a = alpha ws,
// and, with the adaptation length L = 20 dx (a dx / q = 1/20), lies within
// 1 % of C* of the exponential law C* (1 - exp(-x/L)) at the outflow faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cases/explicit_cases.h"
#include "explicit/exp_sed_step.h"
#include "main/subsystems.h"
#include "support/grids.h"

namespace zeb::expcase {
namespace {

using zeb::test::fresh_dir;

constexpr int kN = 60;
constexpr float kDx = 10.0f, kH = 1.0f, kQ = 1.0f, kT = 5.0f, kL = 200.0f;

std::string cards(const std::string& grid) {
  std::string c = explicit_cards(1.0, 1.0);
  c.replace(c.find("case.cart"), 9, grid);
  return c +
         "MANNINGS_N_CONSTANT 0.025\nCALC_SEDIMENT_TRANSPORT ON\nCONSTANT_GRAIN_SIZE 0.2 mm\nTRANSPORT_FORMULA WATANABE\n"
         "A_COEFFICIENT_WATANABE 2.0\nTOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 1.0\n"
         "BEDSLOPE_DIFFUSION_COEFFICIENT 0.0\nMORPH_START_TIME 1000 hrs\nSEDIMENT_INFLOW_BC CLEAR_WATER\n"
         "ADAPTATION_METHOD_TOTAL CONSTANT_LENGTH\nADAPTATION_LENGTH_TOTAL 200.0 m\n"
         "TURBULENCE_MODEL CONSTANT\nEDDY_VISCOSITY_CONSTANT 0.0\n";
}

std::unique_ptr<Model> family(bool tel) {
  const std::string dir = fresh_dir(tel ? "sedexp_row_tel" : "sedexp_row_cart");
  std::unique_ptr<Model> m;
  if (tel) {
    std::vector<testgrids::TelCell> cells;
    for (int i = 0; i < kN; ++i) cells.push_back({kDx * i, 0.0f, kDx, kH});
    m = bndcase::set_up(dir, cards("case.tel"), "",
                        {{"case.tel", testgrids::tel_file_text(testgrids::tel_records(cells))}});
    testing::internal::CaptureStdout();
    exp_setup_tables_t(*m);
    exp_start_c(*m);
    testing::internal::GetCapturedStdout();
  } else {
    m = set_up(dir, cards("case.cart"), cart_text(kN, 1, kDx, kDx, [](double, double) { return kH; }));
  }
  return m;
}

// The prescribed flow and one interval's face sums, then the step.
void interval(Model& m, bool tel) {
  auto& g = m.exp.g;
  auto& flow = m.flow;
  if (!m.exp.tr.sedrec.allocated()) m.exp.tr.sedrec.allocate(m.geo.ncellsD);
  for (int i = 1; i <= m.geo.ncellsD; ++i) {
    flow.eta(i) = g.etan_exp(i) = m.geo.zb(i) + kH;
    flow.h(i) = kH;
    flow.u(i) = flow.uv(i) = kQ / kH;
    flow.v(i) = 0.0f;
    flow.iwet(i) = 1;
    flow.vis(i) = 0.0f;
    m.exp.tr.sedrec(i).sed_vol = kH * kDx * kDx;
    m.exp.tr.sedrec(i).sed_qx_sum = 0.0f;
    m.exp.tr.sedrec(i).sed_qy_sum = 0.0f;
  }
  for (int i = m.geo.ncells + 1; i <= m.geo.ncellsD; ++i) m.sed.Ctk(i, 1) = 0.0f;  // clear water around
  FRIC_EVAL(m);  // the bed stress of the flow
  if (tel) {
    auto& t = m.exp.tel;
    if (!t.sedqx_tel.allocated()) t.sedqx_tel.allocate(Bounds(0, t.nfacex_tel));
    if (!t.sedqy_tel.allocated()) t.sedqy_tel.allocate(Bounds(0, t.nfacey_tel));
    for (int f = 1; f <= t.nfacex_tel; ++f) t.sedqx_tel(f) = kQ * kT;
    for (int f = 1; f <= t.nfacey_tel; ++f) t.sedqy_tel(f) = 0.0f;
  } else {
    for (int i = 1; i <= m.geo.ncells; ++i) m.exp.tr.sedrec(i).sed_qx_sum = kQ * kT;
  }
  g.sedtimer_exp = kT;
  testing::internal::CaptureStdout();
  if (tel) SED_EXP_TEL(m);
  else SED_EXP(m);
  testing::internal::GetCapturedStdout();
}

// Cell of column i of the row (the telescoping records are in column order too).
int column(const Model& m, int i) { return m.geo.mapfull2act.allocated() ? m.geo.mapfull2act(i) : i; }

TEST(ExplicitSedimentTelCase, AdaptationIsTheSameOnBothGridFamilies) {
  std::vector<double> row[2];
  for (const bool tel : {false, true}) {
    SCOPED_TRACE(tel ? "telescoping" : "Cartesian");
    auto mp = family(tel);
    Model& m = *mp;
    ASSERT_EQ(m.geo.igridtype, tel ? 1 : 0);
    ASSERT_EQ(m.geo.ncells, kN);
    for (int s = 0; s < 400; ++s) interval(m, tel);
    const auto& sed = m.sed;
    double prev = 0.0, worst_local = 0.0, worst_limit = 0.0;
    for (int i = 1; i < kN; ++i) {
      const int c = column(m, i);
      const double a = static_cast<double>(sed.alphat(c)) * sed.wsfall(1), cs = sed.Ctkstar(c, 1);
      ASSERT_GT(cs, 0.01) << "capacity of column " << i;
      const double want = (kQ / kDx * prev + a * cs) / (kQ / kDx + a);
      const double got = sed.Ctk(c, 1);
      worst_local = std::max(worst_local, std::fabs(got - want) / want);
      EXPECT_NEAR(got, want, 1e-4 * want) << "column " << i << " measured " << got << " expected " << want;
      const double limit = cs * (1.0 - std::exp(-i * kDx / kL));
      worst_limit = std::max(worst_limit, std::fabs(got - limit) / cs);
      row[tel ? 1 : 0].push_back(got);
      prev = got;
    }
    std::printf("%s: upwind balance worst %.2e, exponential law worst %.4f of C*\n", tel ? "telescoping" : "Cartesian",
                worst_local, worst_limit);
    EXPECT_LT(worst_limit, 0.01) << "largest |C - C*(1 - exp(-x/L))| / C* " << worst_limit;
  }
  double worst = 0.0;
  for (std::size_t i = 0; i < row[0].size(); ++i) worst = std::max(worst, std::fabs(row[0][i] - row[1][i]) / row[0][i]);
  EXPECT_LT(worst, 1e-6) << "largest relative difference between the families " << worst;
}

}  // namespace
}  // namespace zeb::expcase
