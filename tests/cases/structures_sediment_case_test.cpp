// Suspended sediment through the hydraulic structures in whole runs from card
// files: the two closed basins of the salt runs (structures_basins.h), joined
// in turn by a method-1 tide gate, a method-1 weir and a culvert, with one
// grain size.  The test holds the exchange with the bed in its own hands: the
// capacity formula and the adaptation method are switched off after set-up,
// so the suspended share rsk, the capacity CtstarP and the adaptation
// coefficient alphat stay what the test gives them.
//  - rsk = 1, alphat = 0 (no exchange): the suspended mass sum A h C is
//    conserved, every value stays within the start values, and the basin
//    that receives water takes (V0 C0 + dV C1) / (V0 + dV) (as for salt).
//  - rsk = 0.5, clear water eroding and depositing (also over a wet
//    method-2 gate cell): the budget's "Cumulative" and "Net" % Error stay
//    below 0.1 (both start from no load in suspension).
//  - A morphology run with a gate, a weir and a rubble mound: gate and weir
//    cells keep their bed (and the gate its hard bottom at the gate bottom)
//    while the bed moves around them, and a mound cell's bed change is that
//    of a plain cell beside it under the same load, over the porosity.
// Figures (1 h, 30 s steps): with no exchange the suspended mass drifts by
// at most 1.4e-6 (gate), 1.2e-6 (weir), 1.7e-6 (culvert) of the total; with
// rsk = 0.5 the cumulative % Error ends at 0 (gate, to the digits the log
// prints), -5.3e-6, -6.8e-6 and -3.1e-6 (method-2 gate); the mound's bed change is 2.50 to 2.52 times
// the plain cell's (1/n = 2.5).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "cases/sediment_logs.h"
#include "cases/structures_basins.h"
#include "support/run_program.h"

namespace zeb::bndcase {
namespace {

using zeb::test::last_error;

const std::string kSediment =
    "CALC_SEDIMENT_TRANSPORT ON\nCONSTANT_GRAIN_SIZE 0.2 mm\nTRANSPORT_FORMULA WATANABE\n"
    "A_COEFFICIENT_WATANABE 2.0\nTOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 1.0\nBEDLOAD_DISPERSION_PARAMETER 0.0\n"
    "BEDSLOPE_DIFFUSION_COEFFICIENT 0.0\nGLOBAL_SEDIMENT_BUDGET ON\nCALC_MORPH_DURING_RAMP ON\n";

// The exchange with the bed fixed by the test: suspended share r, capacity
// cstar(x) [kg/m^3], and alphat such that alphat ws = h0 / T (T [s] the
// adaptation time at the start depth h0 = 2 m; T = 0: no exchange).  The
// concentration starts at c0(x) [kg/m^3].
void fix_exchange(Model& m, float r, double T, const std::function<double(double)>& cstar,
                  const std::function<double(double)>& c0) {
  auto& sed = m.sed;
  const auto& geo = m.geo;
  sed.icapac = 0;
  sed.iadapttot = 0;
  const float alphat = T > 0.0 ? static_cast<float>(2.0 / (T * sed.wsfall(1))) : 0.0f;
  for (int i = 1; i <= geo.ncellsD; ++i) {
    sed.rsk(i, 1) = r;
    sed.CtstarP(i, 1) = static_cast<float>(cstar(geo.x(i)));
    sed.Ctkstar(i, 1) = sed.CtstarP(i, 1) * sed.pbk(i, 1, 1);
    sed.Ctk(i, 1) = static_cast<float>(c0(geo.x(i)));
    sed.Ctk1(i, 1) = sed.Ctk(i, 1);
    if (sed.Ctk2.allocated()) sed.Ctk2(i, 1) = sed.Ctk(i, 1);
    if (i <= geo.ncells) sed.alphat(i) = alphat;
  }
}

bool run_with_sediment(Model& m, const std::function<void(Model&)>& after) {
  return run_basins(m, [](Model& mm) { SED_IMP(mm); }, after);
}

// Suspended mass [kg] of a basin (btk = 1).
BasinHeld sediment(const Model& m, bool west) {
  return basin_held(m, west, [&m](int i) { return m.sed.Ctk(i, 1); });
}

double west_or_east(double x, double west, double east) { return x < 500.0 ? west : east; }

TEST(StructuresSedimentCase, SuspendedLoadCrossesWithTheWaterAndIsConserved) {
  for (const BasinCase& c : basin_cases()) {
    SCOPED_TRACE(c.name);
    auto mp = basins(std::string("sed_cross_") + c.name, kSediment, c.cards, c.open_cells, c.hours);
    Model& m = *mp;
    fix_exchange(
        m, 1.0f, 0.0, [](double) { return 0.0; }, [](double x) { return west_or_east(x, 0.2, 0.05); });
    const BasinHeld w0 = sediment(m, true), e0 = sediment(m, false);
    const double total0 = w0.amount + e0.amount;
    double drift = 0.0, lo = 1e30, hi = -1e30;
    const bool ran = run_with_sediment(m, [&](Model& mm) {
      drift = std::max(drift, std::fabs(sediment(mm, true).amount + sediment(mm, false).amount - total0) / total0);
      for (int i = 1; i <= mm.geo.ncells; ++i)
        if (!basin_column6(mm, i)) {
          lo = std::min(lo, double(mm.sed.Ctk(i, 1)));
          hi = std::max(hi, double(mm.sed.Ctk(i, 1)));
        }
    });
    if (!ran) continue;
    const BasinHeld w = sediment(m, true), e = sediment(m, false);
    const double moved = e.water - e0.water;
    const double expect_east = (e0.amount + moved * 0.2) / e.water;
    const double mean = (w.amount + e.amount) / (w.water + e.water);
    std::printf("%s: suspended %.6e -> %.6e kg (largest drift %.2e of the total); %.0f m^3 crossed; "
                "east mean %.5f kg/m^3, expected %.5f; west %.5f; range [%.5f, %.5f]\n",
                c.name, total0, w.amount + e.amount, drift, moved, e.amount / e.water, expect_east,
                w.amount / w.water, lo, hi);
    EXPECT_LT(drift, 2e-5) << "suspended mass measured " << w.amount + e.amount << ", expected " << total0;
    EXPECT_GT(moved, 1000.0) << "water that crossed [m^3]";
    EXPECT_NEAR(e.amount / e.water, expect_east, 1e-4 * expect_east)
        << "east mean measured " << e.amount / e.water << ", expected " << expect_east;
    EXPECT_NEAR(w.amount / w.water, 0.2, 2e-5) << "the west basin only gives water";
    EXPECT_LT(std::fabs(e.amount / e.water - mean), std::fabs(0.05 - mean)) << "the east basin approaches the mean";
    EXPECT_GE(lo, 0.05 * (1.0 - 1e-4));
    EXPECT_LE(hi, 0.2 * (1.0 + 1e-4));
    for (int i = 1; i <= m.geo.ncells; ++i) ASSERT_EQ(m.geo.zb(i), m.geo.zb0(i)) << "no exchange, no bed change";
  }
}

// Half the load suspended: what crosses is the suspended share, the rest
// stays behind.  From clear water, the west basin (capacity 0.2 kg/m^3)
// erodes and sends its load east, where the capacity is 0.01 kg/m^3, so the
// east basin erodes and deposits; the budget closes.  At morfac 10: the bed
// elevation is single precision, and at morfac 1 the rounding of zb to
// 2.4e-7 m at 2 m depth in each step moves the "Net" line (bed taken as
// zb - zb0) by 0.2 % from the step sums of the "Cumulative" line.
TEST(StructuresSedimentCase, HalfSuspendedLoadClosesTheBudget) {
  auto all = basin_cases();
  // A wet gate cell over its fixed bed (method 2): no exchange there either.
  all.push_back({"gate, method 2", "TIDE_GATE 1 1 17 1 2 0.6 0.6 0.2 -2.0 2\nTIDE_GATE_OPERATION_SCHEDULE 4 0\n", 1});
  for (const BasinCase& c : all) {
    SCOPED_TRACE(c.name);
    auto mp = basins(std::string("sed_budget_") + c.name, kSediment + "MORPH_ACCEL_FACTOR 10\n", c.cards,
                     c.open_cells, c.hours);
    Model& m = *mp;
    fix_exchange(
        m, 0.5f, 1800.0, [](double x) { return west_or_east(x, 0.2, 0.01); }, [](double) { return 0.0; });
    double worst_step = 0.0;
    const bool ran = run_with_sediment(m, [&](Model& mm) {
      worst_step = std::max(worst_step, std::fabs(double(mm.sed.budstep[0].error)));
    });
    if (!ran) continue;
    double ero = 0.0, dep = 0.0;
    for (int i = 1; i <= m.geo.ncells; ++i) {
      const double dz = static_cast<double>(m.geo.zb(i)) - m.geo.zb0(i);
      (dz < 0.0 ? ero : dep) += std::fabs(dz) * m.geo.areap(i);
    }
    const BasinHeld e = sediment(m, false);
    const std::string log = zeb::test::read_file(m.run.dgfile);
    const double cum = last_error(log, " Cumulative    "), net = last_error(log, " Net           ");
    std::printf("%s: bed lowered over %.3e m^3, raised over %.3e m^3; east mean %.4f kg/m^3; budget %% Error "
                "cumulative %.3e, net %.3e, largest of a step %.3e (expected below 0.1)\n",
                c.name, ero, dep, e.amount / e.water, cum, net, worst_step);
    EXPECT_GT(ero, 0.0) << "erosion somewhere";
    EXPECT_GT(dep, 0.0) << "deposition somewhere";
    EXPECT_LT(std::fabs(cum), 0.1) << "cumulative % Error " << cum;
    EXPECT_LT(std::fabs(net), 0.1) << "net % Error " << net;
  }
}

// Morphology with a method-1 gate (cell 6), a method-1 weir (cell 28) and a
// rubble mound of porosity 0.4 across the west basin (column 3), water
// crossing gate and weir: clear water over a bed of capacity 0.5 kg/m^3
// erodes everywhere at morfac 10.  The test gives alphat to the dry gate and
// weir cells too, so their bed would follow the rest but for the structures.
//  - gate and weir cells keep their bed in every step; the gate cell's hard
//    bottom is the gate bottom (-2.0 m) throughout and the bed never below it;
//    the weir cell gets no hard bottom;
//  - the west basin's load is uniform (same start, capacity and exchange in
//    every cell), so a mound cell's bed change is that of the plain cell of
//    its row in column 2 divided by the porosity.
TEST(StructuresSedimentCase, MorphologyHoldsGateAndWeirBedsAndSpreadsTheMoundsOverItsVoids) {
  const std::string cards =
      "TIDE_GATE 1 1 6 1 2 0.6 0.6 0.2 -2.0 1\nTIDE_GATE_OPERATION_SCHEDULE 4 0\n"
      "WEIR 1 1 28 1 2 1 0.5 0.5 0.3 1\n"
      "RUBBLE_MOUND_BEGIN\nCELL_IDS 3 3 14 25\nROCK_DIAMETER_CONSTANT 1.0\nSTRUCTURE_POROSITY_CONSTANT 0.4\n"
      "STRUCTURE_BASE_DEPTH_CONSTANT 2.0\nFORCHHEIMER_COEFF_METHOD 1\nRUBBLE_MOUND_END\n";
  auto mp = basins("sed_morphology", kSediment + "MORPH_ACCEL_FACTOR 10\n", cards, 2, 1.0);
  Model& m = *mp;
  fix_exchange(
      m, 1.0f, 1800.0, [](double) { return 0.5; }, [](double) { return 0.0; });
  const auto& s = m.structs;
  const int gate = s.tg.tgcell(1), weir = s.wr.wrcell(1);
  const float zbot = s.tg.tgzbot(1);
  ASSERT_EQ(m.sed.hardzb(gate), zbot) << "the gate's hard bottom";
  auto at = [&m](int col, int row) { return m.geo.mapfull2act(11 * (row - 1) + col); };
  int steps = 0, moved_steps = 0, changed_steps = 0;
  float gate_hard_lo = zbot, gate_hard_hi = zbot, gate_bed_lo = m.geo.zb(gate);
  const bool ran = run_with_sediment(m, [&](Model& mm) {
    const auto& geo = mm.geo;
    const auto& sed = mm.sed;
    ++steps;
    // The bed beside the gate and the weir moved in this step (zb1: the step's start).
    if (geo.zb(at(5, 1)) != sed.zb1(at(5, 1)) && geo.zb(at(7, 3)) != sed.zb1(at(7, 3))) ++moved_steps;
    if (geo.zb(gate) != geo.zb0(gate) || geo.zb(weir) != geo.zb0(weir)) ++changed_steps;
    gate_hard_lo = std::min(gate_hard_lo, sed.hardzb(gate));
    gate_hard_hi = std::max(gate_hard_hi, sed.hardzb(gate));
    gate_bed_lo = std::min(gate_bed_lo, geo.zb(gate));
  });
  if (!ran) return;
  const auto& geo = m.geo;
  std::printf("%d steps, the bed beside gate and weir moved in %d; gate or weir bed changed in %d steps "
              "(expected 0); gate bed %.4f m, lowest %.4f m, gate bottom %.4f m, hard bottom within [%.4f, %.4f] m; "
              "weir hard bottom %.1f m\n",
              steps, moved_steps, changed_steps, geo.zb(gate), gate_bed_lo, zbot, gate_hard_lo, gate_hard_hi,
              m.sed.hardzb(weir));
  EXPECT_EQ(moved_steps, steps) << "the bed around the structures moves in every step";
  EXPECT_EQ(changed_steps, 0) << "gate and weir cells keep their bed";
  EXPECT_GE(gate_bed_lo, zbot) << "the gate cell's bed never lies below the gate bottom";
  EXPECT_EQ(gate_hard_lo, zbot);
  EXPECT_EQ(gate_hard_hi, zbot);
  EXPECT_LT(m.sed.hardzb(weir), -900.0f) << "a weir gets no hard bottom";
  const float n = s.rb.rb_poro(1);
  for (int row = 1; row <= 3; ++row) {
    const int mound = at(3, row), plain = at(2, row);
    const double dm = static_cast<double>(geo.zb(mound)) - geo.zb0(mound);
    const double dp = static_cast<double>(geo.zb(plain)) - geo.zb0(plain);
    std::printf("row %d: bed change of the mound cell %.4e m, of the plain cell %.4e m; ratio %.4f, expected 1/n = "
                "%.4f\n",
                row, dm, dp, dm / dp, 1.0 / n);
    EXPECT_LT(dp, -1.0e-4) << "the plain cell erodes";
    EXPECT_NEAR(dm / dp, 1.0 / n, 0.02 / n) << "row " << row << ": mound " << dm << " m, plain " << dp << " m";
  }
}

}  // namespace
}  // namespace zeb::bndcase
