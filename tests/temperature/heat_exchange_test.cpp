// The surface heat exchange against the published forms of the budget,
// written out independently in the fixture: the worked numbers, one step of
// a still basin, the equilibrium temperature, the heat data in time, dry
// cells and the wind the exchange sees.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "temperature/heat_fixture.h"

namespace zeb {
namespace {

using heattest::HeatData;

void square(Model& m) { steptest::make_grid(m, steptest::Grid::square); }

// Ta 20, Td 15, C 0.5, Qs 300 W/m^2 at every time.
const HeatData kCase = {{0.0f}, {20.0f}, {15.0f}, {0.5f}, {300.0f}};

TEST(HeatBudget, PublishedFormsGiveTheWorkedNumbers) {
  EXPECT_NEAR(heat_vapour_pressure(20.0), 23.38, 0.005);
  EXPECT_NEAR(heat_vapour_pressure(20.0), heattest::tetens(20.0), 1e-12);
  const auto b = heattest::budget(18.0, 20.0, 15.0, 0.5, 300.0, 5.0);
  EXPECT_NEAR(b.lw_in, 341.34, 0.005);
  EXPECT_NEAR(b.back, 391.12, 0.005);
  EXPECT_NEAR(b.evap, -55.68, 0.005);
  EXPECT_NEAR(b.cond, 19.25, 0.005);
  EXPECT_NEAR(b.net, 213.80, 0.005);
}

// The source and implicit term the exchange adds to a cell give, at the
// cell's own temperature, the cell area times Qnet / (rho cp).
TEST(HeatBudget, ExchangeTermsCarryTheNetFluxAtTheCellTemperature) {
  auto m = heattest::basin_heat(square, 600.0f, 18.0f, 2.0f, kCase);
  m->met.windx0 = 3.0f;
  m->met.windy0 = 4.0f;  // 5 m/s from the uniform wind
  HEATDATAINTERPOL(*m);
  const int i = 7;
  m->heat.suheat(i) = 0.0f;
  m->flow.sp(i) = 0.0f;
  HEATFLUXSRC(*m);
  const double fa = m->geo.areap(i) / (static_cast<double>(m->flow.rhow) * 4186.0);
  const double q = (m->heat.suheat(i) + m->flow.sp(i) * 18.0) / fa;
  std::printf("net flux from the exchange terms: %.3f W/m^2 (expected 213.795)\n", q);
  EXPECT_NEAR(q, heattest::budget(18.0, 20.0, 15.0, 0.5, 300.0, 5.0).net, 0.02);
}

TEST(HeatBudget, OneStepOfAStillBasinWarmsByQnetDtOverRhoCpH) {
  auto m = heattest::basin_heat(square, 600.0f, 18.0f, 2.0f, kCase);
  m->met.windx0 = 5.0f;
  m->heat.tolheat = 1.0e-7f;
  heattest::step(*m);
  const double want =
      heattest::budget(18.0, 20.0, 15.0, 0.5, 300.0, 5.0).net * 600.0 / (m->flow.rhow * 4186.0 * 2.0);
  for (int i = 1; i <= m->geo.ncells; ++i) {
    const double got = m->heat.heat(i) - 18.0;
    ASSERT_NEAR(got, want, 0.002 * want) << "cell " << i << ": warmed by " << got << " C, expected " << want;
  }
  std::printf("one step: warmed by %.6f C, Qnet dt/(rho cp h) = %.6f C\n", m->heat.heat(1) - 18.0, want);
  EXPECT_NEAR(want, 0.01493, 0.00003);
}

struct EquilibriumCase {
  const char* name;
  float cloud, solar, wind;
  double published;
};

TEST(HeatBudget, StillBasinRelaxesToTheRootOfTheFullBudget) {
  const EquilibriumCase cases[] = {{"worked case", 0.5f, 300.0f, 5.0f, 23.532},
                                   {"no sun", 0.5f, 0.0f, 5.0f, 15.443},
                                   {"clear and calm", 0.0f, 200.0f, 0.0f, 23.898}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HeatData d = {{0.0f}, {20.0f}, {15.0f}, {c.cloud}, {c.solar}};
    auto m = heattest::basin_heat(square, 2.0e5f, 18.0f, 1.0f, d);
    m->met.windx0 = c.wind;
    m->heat.tolheat = 1.0e-7f;
    for (int k = 0; k < 60; ++k) heattest::step(*m);
    const double root = heattest::equilibrium(20.0, 15.0, c.cloud, c.solar, c.wind);
    EXPECT_NEAR(root, c.published, 0.0005);
    double worst = 0.0;
    for (int i = 1; i <= m->geo.ncells; ++i) worst = std::max(worst, std::fabs(m->heat.heat(i) - root));
    std::printf("%s: equilibrium %.4f C, largest departure of the basin %.2e C\n", c.name, root, worst);
    EXPECT_LT(worst, 0.01) << "measured " << m->heat.heat(1) << " C, expected " << root << " C";
  }
}

TEST(HeatData, HeldOutsideTheRecordsAndLinearBetween) {
  const HeatData d = {{1.0f, 3.0f}, {10.0f, 20.0f}, {4.0f, 8.0f}, {0.2f, 0.6f}, {100.0f, 300.0f}};
  auto m = heattest::basin_heat(square, 600.0f, 18.0f, 2.0f, d);
  struct Row {
    float hours, air, dew, cloud, solar;
  };
  const Row rows[] = {{0.0f, 10.0f, 4.0f, 0.2f, 100.0f},  {1.0f, 10.0f, 4.0f, 0.2f, 100.0f},
                      {2.0f, 15.0f, 6.0f, 0.4f, 200.0f},  {2.5f, 17.5f, 7.0f, 0.5f, 250.0f},
                      {3.0f, 20.0f, 8.0f, 0.6f, 300.0f},  {9.0f, 20.0f, 8.0f, 0.6f, 300.0f}};
  for (const auto& r : rows) {
    m->com.ctime = r.hours * 3600.0f;
    HEATDATAINTERPOL(*m);
    EXPECT_NEAR(m->heat.airtemp, r.air, 1e-5f) << r.hours << " h";
    EXPECT_NEAR(m->heat.dewpt, r.dew, 1e-5f) << r.hours << " h";
    EXPECT_NEAR(m->heat.cloudcov, r.cloud, 1e-6f) << r.hours << " h";
    EXPECT_NEAR(m->heat.solarrad, r.solar, 1e-3f) << r.hours << " h";
  }
}

TEST(HeatBudget, DryCellsReceiveNothing) {
  auto m = heattest::basin_heat(square, 600.0f, 18.0f, 2.0f, kCase);
  HEATDATAINTERPOL(*m);
  m->flow.iwet(5) = 0;
  m->heat.suheat.fill(1.0f);
  for (int i = 1; i <= m->geo.ncells; ++i) m->flow.sp(i) = -2.0f;
  HEATFLUXSRC(*m);
  EXPECT_EQ(m->heat.suheat(5), 1.0f);
  EXPECT_EQ(m->flow.sp(5), -2.0f);
  EXPECT_NE(m->heat.suheat(6), 1.0f);
}

// Winds given per cell (stations here) drive the exchange of each cell; a
// stress file gives none and the air is calm.
TEST(HeatBudget, CellWindWhereverWindsArePerCellAndCalmWithAStressFile) {
  auto m = heattest::basin_heat(square, 600.0f, 18.0f, 2.0f, kCase);
  HEATDATAINTERPOL(*m);
  auto& met = m->met;
  met.windx0 = 9.0f;  // a curve wind that must not be used
  met.wind_sta_on = true;
  met.windx.allocate(m->geo.ncellsD);
  met.windy.allocate(m->geo.ncellsD);
  met.windx.fill(0.0f);
  met.windy.fill(0.0f);
  met.windx(3) = 5.0f;
  const double fa = m->geo.areap(3) / (static_cast<double>(m->flow.rhow) * 4186.0);
  auto net_at = [&](int i) {
    m->heat.suheat(i) = 0.0f;
    m->flow.sp(i) = 0.0f;
    HEATFLUXSRC(*m);
    return (m->heat.suheat(i) + m->flow.sp(i) * 18.0) / fa;
  };
  EXPECT_NEAR(net_at(3), heattest::budget(18.0, 20.0, 15.0, 0.5, 300.0, 5.0).net, 0.02);
  EXPECT_NEAR(net_at(4), heattest::budget(18.0, 20.0, 15.0, 0.5, 300.0, 0.0).net, 0.02);
  m->heat.heat_wind_calm = true;
  EXPECT_NEAR(net_at(3), heattest::budget(18.0, 20.0, 15.0, 0.5, 300.0, 0.0).net, 0.02);
}

}  // namespace
}  // namespace zeb
