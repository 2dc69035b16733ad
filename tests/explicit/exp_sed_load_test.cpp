// The cell balance of the explicit sediment interval against the plain
// explicit balance it replaces,
//   C_new V_new = C V_old + T b (N + a A (C* - C)),
// written out here as it reads.  That balance keeps C V, not the suspended
// load C V / b, when the correction factor b changes between intervals, and
// with a A T b / V above 1 its exchange overshoots the capacity, below zero
// if need be.  The balance of the step keeps the load and draws C only
// towards C*, and the bed takes what the water gives.  Also the share of
// its outflow a cell's load allows, and the legacy bed update of many tiny
// changes against the same update in single precision.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "explicit/exp_sed_fixture.h"
#include "explicit/exp_sed_load.h"

namespace zeb {
namespace {

// The plain explicit balance of one cell and class.
float plain_balance(float C, float vold, float b, float net, float aws_area, float cstar, float vnew, float T) {
  return (C * vold + (net + aws_area * (cstar - C)) * T * b) / vnew;
}

TEST(ExpSedLoad, AChangedCorrectionFactorMovesNoSediment) {
  // One cell of 100 m^2 and 1 m depth, no faces, no exchange; the factor
  // goes from 0.3 to 0.6 between two intervals.
  const float C = 0.5f, V = 100.0f, b1 = 0.3f, b = 0.6f, T = 60.0f;
  const double before = C * V / b1;
  const float plain = plain_balance(C, V, b, 0.0f, 0.0f, 0.0f, V, T);
  const float kept = exp_sed_new_conc(C, V, b, b1, 0.0f, 0.0f, 0.0f, V, T);
  const double plain_load = plain * V / b, kept_load = kept * V / b;
  std::printf("suspended load before %.4f kg; plain balance %.4f kg, the step %.4f kg\n", before, plain_load, kept_load);
  EXPECT_NEAR(plain_load, before * b1 / b, 1e-4) << "the plain balance keeps C V and halves the load";
  EXPECT_NEAR(kept_load, before, 1e-6 * before) << "measured " << kept_load << " kg, expected " << before;
}

TEST(ExpSedLoad, AnExchangeNumberAboveOneStaysBetweenTheLoadAndTheCapacity) {
  // a A T b / V = 5: the load of 1 kg/m^3 falls towards a capacity of 0.2.
  const float C = 1.0f, cstar = 0.2f, V = 100.0f, A = 100.0f, T = 60.0f, b = 1.0f;
  const float a = 5.0f * V / (A * T * b);  // alpha ws [m/s]
  const float plain = plain_balance(C, V, b, 0.0f, a * A, cstar, V, T);
  const float kept = exp_sed_new_conc(C, V, b, b, 0.0f, a * A, cstar, V, T);
  const double water = (static_cast<double>(kept) - C) * V;            // what the water gained [kg]
  const double bed = static_cast<double>(T) * a * A * (kept - cstar);  // what the bed took, by the exchange [kg]
  std::printf("exchange number 5: plain balance %.4f, the step %.4f (expected %.4f); water %+.4f kg, bed %+.4f kg\n",
              plain, kept, (C + 5.0f * cstar) / 6.0f, water, bed);
  EXPECT_NEAR(plain, C + 5.0f * (cstar - C), 1e-5f) << "the plain balance overshoots to " << plain;
  EXPECT_LT(plain, 0.0f);
  EXPECT_NEAR(kept, (C + 5.0f * cstar) / 6.0f, 1e-6f) << "measured " << kept;
  EXPECT_GE(kept, cstar);
  EXPECT_LE(kept, C);
  EXPECT_NEAR(water + bed, 0.0, 1e-4) << "water " << water << " kg, bed " << bed << " kg";
}

TEST(ExpSedLoad, OutflowShareHoldsTheOutflowToTheLoad) {
  EXPECT_EQ(exp_sed_outflow_share(1.0f, 0.5f), 1.0f);
  EXPECT_EQ(exp_sed_outflow_share(1.0f, 1.0f), 1.0f);
  EXPECT_EQ(exp_sed_outflow_share(0.0f, 0.0f), 1.0f);
  EXPECT_EQ(exp_sed_outflow_share(0.0f, 2.0f), 0.0f);
  const float s = exp_sed_outflow_share(1.0f, 6.0f);
  EXPECT_NEAR(s * 6.0f, 0.9999f, 1e-6f) << "the cell keeps a ten-thousandth of its load";
}

// 10 000 bed updates of 1e-7 m each on a bed at -1.5 m, where single
// precision is 1.19e-7 m apart: the sum held, zb + its remainder, is
// -1.5 + 1e-3 m; the same updates in single precision gain a fifth.
TEST(ExpSedLoad, LegacyBedUpdateKeepsEveryTinyChange) {
  Model m;
  test::sed_basin(m, {10, 10, 10}, {10}, {1.5f, 1.5f, 1.5f}, 2);
  m.sed.zbrem.allocate(m.geo.ncellsD);
  m.sed.zbrem = 0.0;
  m.sed.morfac = 1.0f;
  const float step = 1.0e-7f / m.exp.g.poros_factor_exp;  // dzb_exp of one update
  float plain = m.geo.zb(2);
  for (int n = 0; n < 10000; ++n) {
    m.exp.tr.dzb_exp(2) = step;
    ST_MORPHOLOGY(m);
    plain += step * m.sed.morfac * m.exp.g.poros_factor_exp;
  }
  const double held = static_cast<double>(m.geo.zb(2)) + m.sed.zbrem(2);
  const double want = -1.5 + 1.0e-3;
  std::printf("bed after 10000 changes of 1e-7 m: held %.9f m, single precision %.9f m, expected %.9f m\n", held,
              static_cast<double>(plain), want);
  EXPECT_NEAR(held, want, 1e-9) << "measured " << held << " m, expected " << want;
  EXPECT_GT(std::fabs(plain - want), 1e-4) << "single precision " << plain;
}

}  // namespace
}  // namespace zeb
