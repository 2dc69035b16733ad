// The explicit advection-diffusion (A-D) suspended sediment in a whole run
// chosen from the cards: in uniform steady flow over a fixed bed the
// depth-averaged concentration relaxes from clear water to the equilibrium
// where pick-up balances settling, c_eq = cR Fs / h.  The water then carries
// U h c_eq, which must be the suspended load qs = U cR Fs that the Lund-DRUX
// formula gives for the cell's own depth and velocity (an output the A-D
// step itself never uses).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "cases/explicit_cases.h"
#include "explicit/exp_sed.h"

namespace zeb::expcase {
namespace {

using zeb::test::fresh_dir;

// A channel of nx x 3 cells of 10 m on the normal slope of Manning's n =
// 0.025 for q = 1 m^2/s (h = 0.8685 m), fed by a river string at its head
// and held at normal depth at its foot; sea water of 1025 kg/m^3, sand of
// 0.2 mm (2650 kg/m^3, the default), the bed held still
// (morphological factor 0), sediment interval 5 s.
std::unique_ptr<Model> adeq_channel(const std::string& name, int nx, double hours, int threads) {
  const double S = 1.0e-3, q = 1.0, dx = 10.0;
  const double hn = std::pow(q * 0.025 / std::sqrt(S), 0.6);
  auto bed = [&](double x) { return -(1.0 + S * x); };
  std::ostringstream c;
  c.precision(10);
  // The transport model stands before the scheme card: the reader must
  // know the run is explicit all the same.
  c << "SED_TRAN_FORMULATION A-D\n" << explicit_cards(1.0, hours, threads) << "MANNINGS_N_CONSTANT 0.025\n"
    << "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING case.bid 1\n"
    << "  FLUX_BEGIN\n    FLUX_VALUE " << q * 3 * dx << " m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n"
    << "BOUNDARY_BEGIN\n  NAME Outlet\n  CELLSTRING case.bid 2\n"
    << "  WSE_BEGIN\n    WSE_VALUE " << bed((nx - 0.5) * dx) + hn << " m\n  WSE_END\nBOUNDARY_END\n"
    << "WATER_DENSITY 1025.0\nCALC_SEDIMENT_TRANSPORT ON\nCONSTANT_GRAIN_SIZE 0.2 mm\n"
    << "MORPH_ACCEL_FACTOR 0.0\nSED_TRAN_CALC_INTERVAL 5.0\nTURBULENCE_MODEL CONSTANT\n"
    << "EDDY_VISCOSITY_CONSTANT 0.01\n";
  auto mp = set_up(fresh_dir(name), c.str(),
                   cart_text(nx, 3, 10.0f, 10.0f, [&](double x, double) { return -bed(x); }),
                   {{"case.bid", bid_text({{1, nx + 1, 2 * nx + 1}, {nx, 2 * nx, 3 * nx}})}});
  set_level(*mp, [&](double x, double) { return bed(x) + hn; });
  for (int i = 1; i <= mp->geo.ncellsD; ++i)
    mp->exp.tr.sedrec(i).sed_vol = (mp->flow.eta(i) - mp->geo.zb(i)) * mp->geo.dx(i) * mp->geo.dy(i);
  return mp;
}

// After 20 minutes (the relaxation time Fs/ws is about half a minute) every
// cell of the middle rows, away from the river and outlet columns, carries
// U h c within 1 % of the Lund-DRUX suspended load.  The concentration rose
// from 0, the bed stayed, the output concentration is c rhos in kg/m^3, and
// the run gives the same bits at 1 and 4 threads.
TEST(ExplicitAdeqCase, UniformFlowCarriesTheLundDruxSuspendedLoad) {
  const int nx = 30;
  auto mp = adeq_channel("adeq_uniform", nx, 20.0 / 60.0, 1);
  Model& m = *mp;
  ASSERT_TRUE(m.exp.g.ad_on) << "the A-D formulation was not chosen by the cards";
  EXPECT_EQ(m.sed.isedmodel, 2);
  double first_mean = -1.0;
  ASSERT_FALSE(run(m, [&](Model& mm) {
    if (first_mean >= 0.0 || mm.exp.g.sedtimer_exp != 0.0f) return;
    first_mean = 0.0;
    for (int i = 1; i <= mm.geo.ncells; ++i) first_mean += mm.exp.tr.sedrec(i).sed_conc / mm.geo.ncells;
  }));
  const auto& g = m.exp.g;
  const double grav = m.flow.grav, rhow = m.flow.rhow, rhos = m.sed.rhosed;
  EXPECT_EQ(rhow, 1025.0);
  EXPECT_EQ(rhos, 2650.0);
  double worst = 0.0, ceq_mean = 0.0;
  int count = 0, ct_bad = 0, moved = 0;
  for (int j = 1; j <= 3; ++j)
    for (int i = 3; i <= nx - 3; ++i) {
      const int c = cell(m, i, j);
      const double h = g.etan_exp(c) - m.geo.zb(c);
      const double U = std::hypot(g.uc_exp(c), g.vc_exp(c));
      double qb, qs, Fs = 0.0, cR, ws, usc, usw, taucr, tm, tx, eps, fc, fw;
      LUNDDRUX_(grav, 0.0, 0.0, 0.0, U, h, m.sed.d50(c), 0.0, 1.0e-6, rhow, rhos, qb, qs, 1, Fs, cR, ws, usc, usw,
                taucr, tm, tx, eps, fc, fw);
      ASSERT_GT(qs, 0.0) << "no suspended load at column " << i << " (U " << U << " m/s, h " << h << " m)";
      const double conc = m.exp.tr.sedrec(c).sed_conc;
      const double carried = U * h * conc;
      const double err = std::fabs(carried - qs) / qs;
      worst = std::max(worst, err);
      EXPECT_LT(err, 0.01) << "column " << i << " row " << j << ": U h c measured " << carried
                           << " m^2/s, suspended load expected " << qs << " m^2/s";
      ct_bad += m.sed.Ct(c) == static_cast<float>(conc * rhos) ? 0 : 1;
      moved += m.geo.zb(c) == m.geo.zb0(c) ? 0 : 1;
      ceq_mean += conc;
      ++count;
    }
  ceq_mean /= count;
  std::printf("A-D uniform flow: worst |U h c - qs| / qs %.2e over %d cells; mean c %.4e, after the first interval "
              "%.4e\n",
              worst, count, ceq_mean, first_mean);
  EXPECT_GE(first_mean, 0.0) << "no sediment interval ran";
  EXPECT_LT(first_mean, 0.5 * ceq_mean) << "the concentration did not start from clear water";
  EXPECT_EQ(ct_bad, 0) << ct_bad << " cells whose Ct is not sed_conc x rhos";
  EXPECT_EQ(moved, 0) << moved << " cells' beds moved with a morphological factor of 0";

  // The same run on 4 threads: the same concentrations and rates, bit for bit.
  auto m4 = adeq_channel("adeq_uniform_4", nx, 20.0 / 60.0, 4);
  ASSERT_FALSE(run(*m4));
  int differ = 0;
  for (int i = 1; i <= m.geo.ncells; ++i) {
    const auto& a = m.exp.tr.sedrec(i);
    const auto& b = m4->exp.tr.sedrec(i);
    differ += (a.sed_conc != b.sed_conc || a.sed_ero != b.sed_ero || a.sed_dep != b.sed_dep ||
               m.sed.qtx(i) != m4->sed.qtx(i) || m.flow.eta(i) != m4->flow.eta(i))
                  ? 1
                  : 0;
  }
  EXPECT_EQ(differ, 0) << differ << " cells differ between 1 and 4 threads";
}

}  // namespace
}  // namespace zeb::expcase
