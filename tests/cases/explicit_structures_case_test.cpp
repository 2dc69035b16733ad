// Whole explicit runs with rubble mounds and hourly rainfall: steady seepage
// through a mound strip against the Forchheimer law, the porous water volume
// of a sloshing basin, and the hours at which the rainfall file is applied.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "cases/explicit_tel_cases.h"
#include "explicit/exp_transport.h"

namespace zeb::expcase {
namespace {

using zeb::test::fresh_dir;

// A channel of 20 cells of 2 m, 10 m deep, fed 1 m^2/s at its west end and
// held at its east end, with a rubble mound over columns 6 to 15 (A 0.02,
// B 3.0, base 10 m down).  In steady seepage the level falls through the
// mound by  dh/dx = A U + B U^2  with U = q / H (0.032 at U = 0.1 m/s).
TEST(ExplicitStructuresCase, SteadySeepageThroughMound) {
  const double q = 1.0, a = 0.02, b = 3.0;
  const int nx = 20;
  std::ostringstream c;
  c << explicit_cards(0.1, 0.1) << "MANNINGS_N_CONSTANT 0.02\n"
    << "STRUCT_RM 10 6 7 8 9 10 11 12 13 14 15\nSTRUCT_RM_POR 0.4\nSTRUCT_RM_A " << a << "\nSTRUCT_RM_B " << b
    << "\nSTRUCT_RM_BASE 10.0\n"
    << "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING case.bid 1\n"
    << "  FLUX_BEGIN\n    FLUX_VALUE " << q * 2.0 << " m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n"
    << "BOUNDARY_BEGIN\n  NAME Outlet\n  CELLSTRING case.bid 2\n"
    << "  WSE_BEGIN\n    WSE_VALUE -0.32 m\n  WSE_END\nBOUNDARY_END\n";
  auto mp = set_up(fresh_dir("seepage"), c.str(), cart_text(nx, 1, 2.0f, 2.0f, [](double, double) { return 10.0; }),
                   {{"case.bid", bid_text({{1}, {nx}})}});
  Model& m = *mp;
  ASSERT_EQ(m.exp.str.nrmx_exp, 11);
  set_level(m, [](double, double) { return -0.32; });
  std::vector<double> grads;
  ASSERT_FALSE(run(m, [&](Model& mm) {
    if (mm.com.ntime % 600 == 0) grads.push_back((mm.flow.eta(10) - mm.flow.eta(11)) / 2.0);
  }));
  const double hf = 0.5 * (m.flow.eta(10) + m.flow.eta(11)) + 10.0;
  const double u = q / hf;
  const double want = a * u + b * u * u;
  const double got = (m.flow.eta(10) - m.flow.eta(11)) / 2.0;
  EXPECT_NEAR(m.exp.g.qx_exp(11), q, 0.002 * q) << "steady unit flux at the mound's middle face";
  EXPECT_NEAR(u, 0.1, 0.001) << "seepage velocity";
  EXPECT_NEAR(got, want, 0.01 * want) << "level gradient " << got << " expected A U + B U^2 = " << want;
  EXPECT_NEAR(got, 0.032, 0.01 * 0.032) << "level gradient " << got;
  ASSERT_GE(grads.size(), 2u);
  EXPECT_NEAR(grads[grads.size() - 2], got, 1e-3 * got) << "the gradient a minute before the end";
  RecordProperty("seepage_gradient", std::to_string(got) + " expected " + std::to_string(want));
}

// A closed basin of 12 x 4 cells of 10 m with a mound of porosity 0.3 over
// columns 5-7 (on the telescoping grid columns 6-7 of rows 2-3 split into
// 5 m cells, so the mound holds coarse cells, fine cells and coarse cells
// beside the patch), started from a tilted level: the water volume,
// sum of por (eta - zb) A, stays put while the basin sloshes through the
// mound, and a uniform 30 ppt salinity stays uniform in the mound cells that
// fill and empty (their transport volumes hold the porosity).  Without the
// face resistance, which acts on Cartesian grids only,
// a mound cell's gravity wave runs 1/sqrt(por) times as fast: the
// telescoping run takes steps of 0.25 s.
TEST(ExplicitStructuresCase, PorousVolumeIsKept) {
  const Lattice basin{12, 4, 10.0f, [](int i, int j) { return i >= 6 && i <= 7 && j >= 2 && j <= 3; },
                      [](double, double) { return 2.0; }};
  for (const auto& f : kFamilies) {
    SCOPED_TRACE(f.name);
    const std::vector<int> mound = basin.grid(f).within(40.0, 0.0, 70.0, 40.0);
    ASSERT_EQ(mound.size(), f.tel ? 24u : 12u);
    std::ostringstream c;
    c << explicit_cards(f.tel ? 0.25 : 0.5, 0.5) << "MANNINGS_N_CONSTANT 0.02\nSTRUCT_RM " << mound.size();
    for (const int k : mound) c << ' ' << k;
    c << "\nSTRUCT_RM_POR 0.3\nSTRUCT_RM_BASE 2.0\n"
      << "CALC_SALINITY ON\nSALINITY_IC_CONSTANT 30.0 ppt\nSALINITY_CALC_INTERVAL 60\n";
    auto mp = family_set_up(f, fresh_dir(std::string("porous_volume_") + f.name), c.str(), basin, {});
    Model& m = *mp;
    if (f.tel) {
      set_level_tel(m, [](double x, double) { return 0.1 * (x - 60.0) / 60.0; });
    } else {
      set_level(m, [](double x, double) { return 0.1 * (x - 60.0) / 60.0; });
    }
    // The transport volumes of this start, as the set-up forms them.
    const ExpVolume vol(m);
    for (int i = 1; i <= m.geo.ncellsD; ++i) m.exp.tr.salrec(i).sal_vol = vol(i, m.flow.eta(i));
    auto water = [&] {
      double v = 0.0;
      for (int i = 1; i <= m.geo.ncells; ++i)
        v += static_cast<double>(m.exp.str.por_cell_exp(i)) * m.geo.dx(i) * m.geo.dy(i) *
             (static_cast<double>(m.flow.eta(i)) - m.geo.zb(i));
      return v;
    };
    const double v0 = water();
    const double west0 = m.flow.eta(1);
    double worst_dev = 0.0;
    int computations = 0;
    ASSERT_FALSE(family_run(f, m, [&](Model& mm) {
      if (mm.exp.g.saltimer_exp != 0.0f) return;
      ++computations;
      for (int i = 1; i <= mm.geo.ncells; ++i)
        worst_dev = std::max(worst_dev, std::fabs(static_cast<double>(mm.sal.sal(i)) - 30.0));
    }));
    std::printf("%s: porous water %.6f m^3, start %.6f m^3, west level %.4f -> %.4f m, salinity departure %.2e ppt\n",
                f.name, water(), v0, west0, m.flow.eta(1), worst_dev);
    EXPECT_EQ(computations, 30) << "salinity computations in 30 min at 60 s";
    EXPECT_LE(worst_dev, 1e-4) << "departure from 30 ppt measured " << worst_dev << " expected <= 1e-4";
    EXPECT_NEAR(water(), v0, 1e-6 * v0) << "water volume " << water() << " expected " << v0;
    EXPECT_GT(m.flow.eta(1), west0 + 0.02) << "the low west end filled through the mound";
  }
}

// Rainfall at a step of 1 s from a file of hourly records (rain, evaporation):
// the records land on steps 3601, 7201 and 10801; a wet cell changes by
// rain - evaporation, a dry cell by rain x RF_FRAC_RO, and the volume by
// W A_wet + Dr A_dry.
TEST(ExplicitStructuresCase, RainfallHours) {
  const double rain[] = {0.004, 0.0, 0.002, 0.5}, evap[] = {0.001, 0.002, 0.0, 0.0};
  std::ostringstream f;
  for (int k = 0; k < 4; ++k) f << rain[k] << " " << evap[k] << "\n";
  const std::string cards = explicit_cards(1.0, 3.0004) + "RF_FILENAME rain.txt\nRF_FRAC_RO 0.5\n";
  // Cell 1 wet (2 m deep), cell 2 dry (bed 1 m above the datum).
  auto mp = set_up(fresh_dir("rain_hours"), cards,
                   cart_text(2, 1, 10.0f, 10.0f, [](double x, double) { return x < 10.0 ? 2.0 : -1.0; }),
                   {{"rain.txt", f.str()}});
  Model& m = *mp;
  ASSERT_GE(m.exp.g.hdry_exp, 0.049f);
  std::vector<int> steps;
  float prev1 = m.flow.eta(1), prev2 = m.flow.eta(2);
  int seen = 0;
  ASSERT_FALSE(run(m, [&](Model& mm) {
    if (mm.exp.g.rain_record_exp != seen) {
      seen = mm.exp.g.rain_record_exp;
      steps.push_back(mm.com.ntime);
      const double w = rain[seen - 1] - evap[seen - 1], dr = 0.5 * rain[seen - 1];
      EXPECT_NEAR(mm.flow.eta(1) - prev1, w, 2e-7) << "wet cell, record " << seen;
      EXPECT_NEAR(mm.flow.eta(2) - prev2, dr, 2e-7) << "dry cell, record " << seen;
      const double dv = ((mm.flow.eta(1) - prev1) + (mm.flow.eta(2) - prev2)) * 100.0;
      EXPECT_NEAR(dv, (w + dr) * 100.0, 3e-5) << "volume change, record " << seen;
    }
    prev1 = mm.flow.eta(1);
    prev2 = mm.flow.eta(2);
  }));
  EXPECT_EQ(steps, (std::vector<int>{3601, 7201, 10801}));
  EXPECT_EQ(m.com.ntime, 10802);
}

// A run under an hour applies no record: the file, read through at set-up,
// holds a record of 0.01 m of rain that never falls.
TEST(ExplicitStructuresCase, ShortRunNeverReadsRainfall) {
  const std::string cards = explicit_cards(1.0, 0.99) + "RF_FILENAME rain.txt\n";
  auto mp = set_up(fresh_dir("rain_short"), cards, cart_text(2, 1, 10.0f, 10.0f, [](double, double) { return 2.0; }),
                   {{"rain.txt", "0.01 0.0\n"}});
  EXPECT_EQ(mp->exp.g.rain_depths_exp.size(), 1u);
  ASSERT_FALSE(run(*mp));
  EXPECT_EQ(mp->exp.g.rain_record_exp, 0);
  EXPECT_EQ(mp->flow.eta(1), 0.0f);
}

}  // namespace
}  // namespace zeb::expcase
