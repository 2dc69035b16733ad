// The Cartesian-only sediment formulations' clocks, cell-centre velocities
// and output arrays, on a 4 x 3 grid built in memory.
#include <gtest/gtest.h>

#include <cmath>

#include "core/model.h"
#include "explicit/exp_fixture.h"
#include "explicit/exp_sed_step.h"

namespace zeb {
namespace {

using test::cell_at;

struct Grid {
  Model m;
  Grid() {
    test::explicit_grid(m, {10.0f, 10.0f, 10.0f, 10.0f}, {20.0f, 20.0f, 20.0f});
    auto& g = m.exp.g;
    const int nd = m.geo.ncellsD;
    for (auto* a : {&g.qx_exp, &g.qy_exp, &g.qxn_exp, &g.qyn_exp, &g.uc_exp, &g.vc_exp, &g.etan_exp}) a->allocate(nd);
    for (int i = 1; i <= nd; ++i) g.etan_exp(i) = m.geo.zb(i) + 2.0f;
    m.exp.tr.sedrec.allocate(nd);
    for (auto* a : {&m.exp.tr.qsx_exp, &m.exp.tr.qsy_exp, &m.exp.tr.dzb_exp}) a->allocate(nd);
  }
};

// Still water: uc = 1e-10 / d and vc = 0.  A cell of a west water-level
// boundary (extrapolation table 4) takes uc from the flux of its east face at
// the start of the step; one of a north boundary (table 1) takes vc from its
// own south face.
TEST(ExpSedDispatch, CellCentreVelocitiesFromTheFaceFluxes) {
  Grid t;
  auto& g = t.m.exp.g;
  const int c = cell_at(t.m, 2, 2);
  UPDATE_Q_FORSEDTRANS(t.m);
  EXPECT_FLOAT_EQ(g.uc_exp(c), 1.0e-10f / 2.0f) << "measured " << g.uc_exp(c);
  EXPECT_EQ(g.vc_exp(c), 0.0f);

  const int w = cell_at(t.m, 1, 2), e = cell_at(t.m, 2, 2), n = cell_at(t.m, 3, 3);
  g.qxn_exp(w) = 0.4f;
  g.qxn_exp(e) = 0.8f;
  g.qx_exp(e) = 0.6f;  // start of the step
  g.qy_exp(n) = -0.3f;
  auto& bc = t.m.exp.bc;
  bc.extrap_n4 = 1;
  bc.extrap_tab4.allocate(1, 2);
  bc.extrap_tab4(1, 1) = w;
  bc.extrap_tab4(1, 2) = e;
  bc.extrap_n1 = 1;
  bc.extrap_tab1.allocate(1, 2);
  bc.extrap_tab1(1, 1) = t.m.geo.cell2cell(1, n);
  bc.extrap_tab1(1, 2) = n;
  UPDATE_Q_FORSEDTRANS(t.m);
  EXPECT_FLOAT_EQ(g.uc_exp(e), (0.5f * (0.8f + 0.0f) + 1.0e-10f) / 2.0f) << "interior mean, measured " << g.uc_exp(e);
  EXPECT_FLOAT_EQ(g.uc_exp(w), (0.6f + 1.0e-10f) / 2.0f) << "west boundary, measured " << g.uc_exp(w);
  EXPECT_FLOAT_EQ(g.vc_exp(n), -0.3f / 2.0f) << "north boundary, measured " << g.vc_exp(n);
}

// Output in kg/m/s: Watanabe and Lund-DRUX rates times rhos; A-D Ct = c rhos,
// qt = qs rhos + (mean face flux) Ct, and rs only with out_fracsusp.
TEST(ExpSedDispatch, OutputArraysInMassUnits) {
  Grid t;
  auto& tr = t.m.exp.tr;
  auto& sed = t.m.sed;
  sed.rhosed = 2650.0f;
  const int c = cell_at(t.m, 2, 2), e = t.m.geo.cell2cell(2, c);
  tr.qsx_exp(c) = 1.0e-5f;
  tr.qsy_exp(c) = -2.0e-5f;
  TL_PREP_FOR_OUTPUT(t.m);
  EXPECT_FLOAT_EQ(sed.qtx(c), 2650.0f * 1.0e-5f) << "measured " << sed.qtx(c);
  EXPECT_FLOAT_EQ(sed.qty(c), -2650.0f * 2.0e-5f) << "measured " << sed.qty(c);

  for (const bool frac : {false, true}) {
    t.m.out.out_fracsusp = frac;
    sed.rs.allocate(t.m.geo.ncellsD);
    sed.rs.fill(-1.0f);
    tr.sedrec(c).sed_conc = 1.0e-4f;
    t.m.exp.g.qx_exp(c) = 0.5f;
    t.m.exp.g.qx_exp(e) = 1.5f;
    ADSS_PREP_FOR_OUTPUT(t.m);
    const float ct = 1.0e-4f * 2650.0f, sx = 1.0f * ct;
    EXPECT_FLOAT_EQ(sed.Ct(c), ct) << "measured " << sed.Ct(c);
    EXPECT_FLOAT_EQ(sed.qtx(c), 1.0e-5f * 2650.0f + sx) << "measured " << sed.qtx(c);
    const float qt = std::sqrt(sed.qtx(c) * sed.qtx(c) + sed.qty(c) * sed.qty(c));
    const float want = frac ? sx / qt : -1.0f;
    EXPECT_FLOAT_EQ(sed.rs(c), want) << "out_fracsusp " << frac << ": measured " << sed.rs(c);
  }
}

// Without a Cartesian-only formulation the dispatcher does nothing and its
// clocks stay at 0.
TEST(ExpSedDispatch, ClocksStandWithoutALegacyFormulation) {
  Grid t;
  t.m.exp.g.dtsed_exp = 2.0f;
  for (int s = 0; s < 5; ++s) UPDATE_SEDTRANS(t.m);
  EXPECT_EQ(t.m.exp.g.sedtimer_exp, 0.0f);
  EXPECT_EQ(t.m.exp.g.morphtimer_exp, 0.0f);
}

}  // namespace
}  // namespace zeb
