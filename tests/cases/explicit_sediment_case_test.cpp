// The explicit non-equilibrium sediment step in whole explicit runs:
//  - adaptation: clear water entering a channel of uniform flow over a fixed
//    bed (no diffusion, correction factor 1) settles on the upwind balance
//      C_i (q/dx + a) = q/dx C_(i-1) + a C*,   a = alpha ws,
//    which tends to C* (1 - exp(-a x / q)) as dx shrinks;
//  - the capacity cap of 200 kg/m^3;
//  - conservation: in a closed basin sloshing over an erodible bed the
//    suspended plus bed mass, sum C V + rhos (1 - n) sum dzb A, stays;
//    the same bits at 1 and 4 threads;
//  - the large-bed-change warning.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cases/explicit_cases.h"
#include "explicit/exp_sed_step.h"
#include "sediment/sed_capac.h"

namespace zeb::expcase {
namespace {

using zeb::test::fresh_dir;
using zeb::test::read_file;

const char* kSedCards =
    "CALC_SEDIMENT_TRANSPORT ON\nCONSTANT_GRAIN_SIZE 0.2 mm\nTRANSPORT_FORMULA WATANABE\n"
    "TOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 1.0\nBEDLOAD_DISPERSION_PARAMETER 0.0\n"
    "BEDSLOPE_DIFFUSION_COEFFICIENT 0.0\nTURBULENCE_MODEL CONSTANT\nEDDY_VISCOSITY_CONSTANT 0.0\n";

// The records' volumes of the start state (the set-up took them before the
// test set the level).
void renew_volumes(Model& m) {
  for (int i = 1; i <= m.geo.ncellsD; ++i)
    m.exp.tr.sedrec(i).sed_vol = (m.flow.eta(i) - m.geo.zb(i)) * m.geo.dx(i) * m.geo.dy(i);
}

// A channel of nx x 3 cells of 10 m on the normal slope of Manning's n =
// 0.025 for q = 1 m^2/s and h = 0.8685 m, fed at its head by a river
// string and held at normal depth at its foot; sediment interval 5 s, bed
// fixed (bed change starts after the run), adaptation length L.
std::unique_ptr<Model> channel(const std::string& name, int nx, double L, const std::string& extra, double hours) {
  const double S = 1.0e-3, q = 1.0, dx = 10.0;
  const double hn = std::pow(q * 0.025 / std::sqrt(S), 0.6);
  auto bed = [&](double x) { return -(1.0 + S * x); };
  std::ostringstream c;
  c.precision(10);
  c << explicit_cards(1.0, hours) << "MANNINGS_N_CONSTANT 0.025\n"
    << "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING case.bid 1\n"
    << "  FLUX_BEGIN\n    FLUX_VALUE " << q * 3 * dx << " m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n"
    << "BOUNDARY_BEGIN\n  NAME Outlet\n  CELLSTRING case.bid 2\n"
    << "  WSE_BEGIN\n    WSE_VALUE " << bed((nx - 0.5) * dx) + hn << " m\n  WSE_END\nBOUNDARY_END\n"
    << kSedCards << "SED_TRAN_CALC_INTERVAL 5.0\nSEDIMENT_INFLOW_BC CLEAR_WATER\nMORPH_START_TIME 1000 hrs\n"
    << "ADAPTATION_METHOD_TOTAL CONSTANT_LENGTH\nADAPTATION_LENGTH_TOTAL " << L << " m\n" << extra;
  auto mp = set_up(fresh_dir(name), c.str(),
                   cart_text(nx, 3, 10.0f, 10.0f, [&](double x, double) { return -bed(x); }),
                   {{"case.bid", bid_text({{1, nx + 1, 2 * nx + 1}, {nx, 2 * nx, 3 * nx}})}});
  set_level(*mp, [&](double x, double) { return bed(x) + hn; });
  renew_volumes(*mp);
  EXPECT_FALSE(run(*mp));
  return mp;
}

// Steady clear-water adaptation: every cell of every row against the upwind
// balance with the run's own fluxes, exchange rates and capacities (1e-4),
// and against C* (1 - exp(-integral a/q dx)) at the cells' outflow faces
// with dx = L/20 (1 % of C*); at dx = L/5 the same comparison is off by
// several per cent, so the agreement comes from the resolution.
TEST(ExplicitSedimentCase, ClearWaterAdaptationSettlesOnTheUpwindBalance) {
  const int nx = 60;
  for (const double L : {200.0, 50.0}) {
    SCOPED_TRACE("adaptation length " + std::to_string(L));
    auto mp = channel(L > 100.0 ? "sedexp_adapt_fine" : "sedexp_adapt_coarse", nx, L, "", 1.0);
    Model& m = *mp;
    const auto& sed = m.sed;
    const auto& g = m.exp.g;
    double worst_local = 0.0, worst_limit = 0.0;
    float vmax = 0.0f;
    for (int i = 1; i <= m.geo.ncells; ++i) vmax = std::max(vmax, m.flow.vis(i));
    EXPECT_EQ(vmax, 0.0f) << "eddy viscosity " << vmax << ", expected none";
    for (int j = 1; j <= 3; ++j) {
      double prev = 0.0, expo = 0.0;
      for (int i = 1; i < nx; ++i) {
        const int c = cell(m, i, j), e = m.geo.cell2cell(2, c);
        const double a = static_cast<double>(sed.alphat(c)) * sed.wsfall(1);
        const double cs = sed.Ctkstar(c, 1);
        ASSERT_GT(cs, 0.01) << "capacity of column " << i;
        const double qw = g.qx_exp(c), qe = g.qx_exp(e), dx = m.geo.dx(c);
        const double want = (qw / dx * prev + a * cs) / (qe / dx + a);
        const double got = sed.Ctk(c, 1);
        worst_local = std::max(worst_local, std::fabs(got - want) / want);
        if (L > 100.0) {
          EXPECT_NEAR(got, want, 1e-4 * want) << "column " << i << " row " << j;
        }
        expo += a * dx / (0.5 * (qw + qe));
        const double limit = cs * (1.0 - std::exp(-expo));
        worst_limit = std::max(worst_limit, std::fabs(got - limit) / cs);
        prev = got;
      }
    }
    std::printf("L = %g m, dx = L/%g: upwind balance worst %.2e, exponential law worst %.4f of C*\n", L, L / 10.0,
                worst_local, worst_limit);
    // Bed change is off (before its start time): the bed stays as it was
    // (the outlet column takes its inner neighbour's bed by the boundary rule).
    int moved = 0;
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i < nx; ++i) moved += m.geo.zb(cell(m, i, j)) != m.geo.zb0(cell(m, i, j)) ? 1 : 0;
    EXPECT_EQ(moved, 0) << moved << " cells' beds moved while bed change is off";
    if (L > 100.0) {
      EXPECT_LT(worst_limit, 0.01) << "largest |C - C*(1 - exp(-a x/q))| / C* " << worst_limit;
    } else {
      EXPECT_LT(worst_local, 1e-4) << "upwind balance at dx = L/5";
      EXPECT_GT(worst_limit, 0.02) << "coarse grid departs from the exponential law by " << worst_limit;
    }
  }
}

// A Watanabe coefficient that makes the capacity exceed 350 kg/m^3 (the
// library's own limit raised above it): every cell's potential capacity and
// class capacity are 200.
TEST(ExplicitSedimentCase, CapacityIsCappedAt200) {
  auto mp = channel("sedexp_cap", 20, 50.0, "A_COEFFICIENT_WATANABE 2000.0\nCONCENTRATION_CAPACITY_MAX 1000.0\n",
                    60.0 / 3600.0);
  Model& m = *mp;
  for (int i = 1; i <= m.geo.ncells; ++i) {
    if (!m.exp.g.activity_exp(i, 3)) continue;
    ASSERT_EQ(m.sed.CtstarP(i, 1), 200.0f) << "cell " << i << " measured " << m.sed.CtstarP(i, 1);
    ASSERT_EQ(m.sed.Ctkstar(i, 1), 200.0f) << "cell " << i << " measured " << m.sed.Ctkstar(i, 1);
  }
  SEDCAPAC_WATANABE(m);  // the formula's own value, uncapped
  const int c = cell(m, 10, 2);
  EXPECT_GT(m.sed.CtstarP(c, 1), 350.0f) << "uncapped capacity " << m.sed.CtstarP(c, 1);
}

// Suspended plus bed mass of the active cells [kg]: sum C V over the
// records' volumes plus rhos (1 - n) sum (bed held - start bed) A.
double sediment_mass(const Model& m, int k) {
  const auto& sed = m.sed;
  double s = 0.0, b = 0.0;
  for (int i = 1; i <= m.geo.ncells; ++i) {
    s += static_cast<double>(sed.Ctk(i, k)) * m.exp.tr.sedrec(i).sed_vol;
    const double held = static_cast<double>(m.geo.zb(i)) + (sed.zbrem.allocated() ? sed.zbrem(i) : 0.0);
    b += (held - m.geo.zb0(i)) * m.geo.dx(i) * m.geo.dy(i);
  }
  return s + static_cast<double>(sed.rhosed) * (1.0 - sed.poros) * b;
}

struct Basin {
  std::unique_ptr<Model> m;
  double worst = 0.0, scale = 0.0, moved = 0.0;
};

// A closed basin of 80 x 60 cells of 10 m, about 0.5 m deep, sloshing from
// a level tilted by 0.2 m over an erodible bed (bed change from the start);
// with a pit, 2 x 2 cells 7 m deeper, whose walls avalanching takes down.
Basin slosh(const std::string& name, int threads, const std::string& extra, bool pit = false) {
  std::string cards = explicit_cards(1.0, 0.25, threads) + "MANNINGS_N_CONSTANT 0.02\n" + kSedCards +
                      "SED_TRAN_CALC_INTERVAL 5.0\nMORPH_START_TIME 0.0 hrs\nA_COEFFICIENT_WATANABE 2.0\n" +
                      "ADAPTATION_METHOD_TOTAL CONSTANT_LENGTH\nADAPTATION_LENGTH_TOTAL 20.0 m\n" + extra;
  Basin b;
  b.m = set_up(fresh_dir(name), cards, cart_text(80, 60, 10.0f, 10.0f, [&](double x, double y) {
                 const bool in_pit = pit && x > 400.0 && x < 420.0 && y > 300.0 && y < 320.0;
                 return 0.5 + 0.1 * std::sin(x / 150.0) * std::cos(y / 110.0) + (in_pit ? 7.0 : 0.0);
               }));
  Model& m = *b.m;
  set_level(m, [](double x, double) { return 0.2 * (x / 800.0 - 0.5); });
  renew_volumes(m);
  const double m0 = sediment_mass(m, 1);
  EXPECT_FALSE(run(m, [&](Model& mm) {
    if (mm.exp.g.sedtimer_exp != 0.0f) return;
    double susp = 0.0;
    for (int i = 1; i <= mm.geo.ncells; ++i) susp += mm.sed.Ctk(i, 1) * mm.exp.tr.sedrec(i).sed_vol;
    b.scale = std::max(b.scale, susp);
    b.worst = std::max(b.worst, std::fabs(sediment_mass(mm, 1) - m0));
  }));
  for (int i = 1; i <= m.geo.ncells; ++i) b.moved = std::max(b.moved, std::fabs(double(m.geo.zb(i)) - m.geo.zb0(i)));
  return b;
}

// One class: the mass stays to 1e-5 of the largest suspended mass, with and
// without avalanching; the bed moves.  At 1 and 4 threads the beds and
// concentrations agree bit for bit.
TEST(ExplicitSedimentCase, ClosedBasinKeepsSuspendedPlusBedMass) {
  for (const bool aval : {false, true}) {
    SCOPED_TRACE(aval ? "avalanching" : "no avalanching");
    const std::string extra = aval ? "USE_AVALANCHING ON\n" : "";
    Basin one = slosh(aval ? "sedexp_mass_aval" : "sedexp_mass", 1, extra, aval);
    std::printf("closed basin%s: largest mass drift %.3e kg of %.3e kg suspended, bed moved up to %.3e m\n",
                aval ? " (avalanching)" : "", one.worst, one.scale, one.moved);
    EXPECT_GT(one.scale, 0.0);
    EXPECT_GT(one.moved, aval ? 0.1 : 1e-5) << "largest bed change " << one.moved << " m";
    EXPECT_LT(one.worst, 1e-5 * one.scale) << "drift " << one.worst << " kg, suspended " << one.scale << " kg";
    if (aval) continue;
    Basin four = slosh("sedexp_mass_4", 4, extra);
    const Model &a = *one.m, &b = *four.m;
    int differ = 0;
    for (int i = 1; i <= a.geo.ncellsD; ++i)
      if (a.geo.zb(i) != b.geo.zb(i) || a.sed.Ctk(i, 1) != b.sed.Ctk(i, 1)) ++differ;
    EXPECT_EQ(differ, 0) << differ << " cells differ between 1 and 4 threads";
  }
}

// A river string of three cells at capacity inflow into a closed basin 10 x
// 10 cells of 10 m, 1 m deep, bed fixed, exchange with the bed negligible
// (adaptation length 1e9 m): the suspended mass grows by what the river
// faces carry, sum over intervals of (summed face flux) x (ghost
// concentration) x face width, accumulated here from the step's fluxes, on
// every side (on the north and east sides the faces belong to ghost cells).
TEST(ExplicitSedimentCase, RiverCarriesSedimentInOnEverySide) {
  const char* side_name[4] = {"west", "east", "south", "north"};
  for (int side = 0; side < 4; ++side) {
    SCOPED_TRACE(side_name[side]);
    std::vector<int> full;
    for (int k = 4; k <= 6; ++k) {
      const int i = side == 0 ? 1 : side == 1 ? 10 : k;
      const int j = side == 2 ? 1 : side == 3 ? 10 : k;
      full.push_back(10 * (j - 1) + i);
    }
    std::string cards = explicit_cards(1.0, 0.05) + "MANNINGS_N_CONSTANT 0.025\n" + kSedCards +
                        "A_COEFFICIENT_WATANABE 2.0\nSED_TRAN_CALC_INTERVAL 4.0\nMORPH_START_TIME 1000 hrs\n"
                        "ADAPTATION_METHOD_TOTAL CONSTANT_LENGTH\nADAPTATION_LENGTH_TOTAL 1.0e9 m\n"
                        "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING case.bid 1\n"
                        "  FLUX_BEGIN\n    FLUX_VALUE 15.0 m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n";
    auto mp = set_up(fresh_dir(std::string("sedexp_river_") + side_name[side]), cards,
                     cart_text(10, 10, 10.0f, 10.0f, [](double, double) { return 1.0; }),
                     {{"case.bid", bid_text({full})}});
    Model& m = *mp;
    const auto& str = m.bnd.bnd_q[0];
    const bool y = m.exp.bc.qstr_exp[0].yface;
    auto susp = [&](const Model& mm) {
      double s = 0.0;
      for (int i = 1; i <= mm.geo.ncells; ++i) s += double(mm.sed.Ctk(i, 1)) * mm.exp.tr.sedrec(i).sed_vol;
      return s;
    };
    const double s0 = susp(m);
    std::vector<double> sums(static_cast<std::size_t>(str.ncells), 0.0);
    double carried = 0.0;
    ASSERT_FALSE(run(m, [&](Model& mm) {
      for (int j = 1; j <= str.ncells; ++j) {
        const int c = str.cells(j);
        sums[j - 1] += double(y ? mm.exp.g.qy_exp(c) : mm.exp.g.qx_exp(c)) * mm.exp.g.dtexp;
      }
      if (mm.exp.g.sedtimer_exp != 0.0f) return;
      for (int j = 1; j <= str.ncells; ++j) {
        const int c = str.cells(j);
        const int ghost = c > mm.geo.ncells ? c : mm.geo.cell2cell(y ? 3 : 4, c);
        const double width = y ? mm.geo.dx(c) : mm.geo.dy(c);
        carried += std::fabs(sums[j - 1]) * mm.sed.Ctk(ghost, 1) * width;
        sums[j - 1] = 0.0;
      }
    }));
    const double gained = susp(m) - s0;
    std::printf("river on the %s side: suspended mass gained %.6e kg, carried in %.6e kg\n", side_name[side], gained,
                carried);
    EXPECT_GT(carried, 1.0) << "the river should carry sediment";
    EXPECT_NEAR(gained, carried, 1e-4 * carried) << "gained " << gained << " kg, carried " << carried << " kg";
  }
}

// A bed change of 0.3 m over the interval in a cell 0.5 m deep: an empty
// line and "WARNING: Large bed change" on the screen and in the log, the
// cell's sediment values in the log, and the change applied.
TEST(ExplicitSedimentCase, LargeBedChangeIsReportedAndApplied) {
  const std::string dir = fresh_dir("sedexp_large_change");
  auto mp = set_up(dir, explicit_cards(1.0, 0.01) + kSedCards,
                   cart_text(4, 3, 10.0f, 10.0f, [](double, double) { return 0.5; }));
  Model& m = *mp;
  const int c = cell(m, 2, 2);
  for (int i = 1; i <= m.geo.ncells; ++i) {
    m.flow.h(i) = 0.5f;
    m.sed.dzb(i) = i == c ? 0.3f : 0.01f;
  }
  const float zb0 = m.geo.zb(c);
  testing::internal::CaptureStdout();
  exp_sed_bed_update(m);
  const std::string screen = testing::internal::GetCapturedStdout();
  const std::string log = read_file(m.run.dgfile);
  EXPECT_NE(screen.find("\n WARNING: Large bed change"), std::string::npos) << screen;
  const auto w = log.find("WARNING: Large bed change");
  ASSERT_NE(w, std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING: Large bed change", w + 1), std::string::npos) << "one warning only";
  EXPECT_NE(log.find("Ctk(i,ks) =", w), std::string::npos) << "the cell's sediment values follow";
  EXPECT_NEAR(m.geo.zb(c), zb0 + 0.3f, 1e-6f) << "bed " << m.geo.zb(c) << " expected " << zb0 + 0.3f;
}

}  // namespace
}  // namespace zeb::expcase
