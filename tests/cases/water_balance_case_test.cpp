// Whole runs with the water ledger on (WATER_BALANCE ON): the storage it adds
// up step by step against the water the cells hold at the start and at the
// end, its boundary outflow against the discharges and levels, and its
// printed percent errors.
//   - A closed basin whose ends stand above the water, under a 25 m/s wind
//     that turns every 6 hours: the shorelines run to and fro over several
//     columns, the basin keeps its water, and the cumulative error stays
//     below 1e-4 % of it.
//   - Thacker's bowl, a plane surface rocking in a paraboloid without
//     friction: the cumulative error stays below 1e-3 %.
//   - An estuary driven through its strings, a river at the head and either
//     a discharge or a tide at the mouth: what the strings carry in less what
//     they carry out is the change of the water under the levels.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>

#include "cases/open_boundary_cases.h"

namespace zeb::bndcase {
namespace {

using zeb::test::fresh_dir;

// The printed ledger: the number of blocks and the largest magnitudes of
// the two percent errors over the run.
struct Printed {
  int blocks = 0;
  double current = 0.0, cumulative = 0.0;
};

Printed printed(const std::string& out) {
  const std::string cur = " Current Water Percent Mass Error:  ", cum = " Cumulative Water Percent Mass Error:  ";
  Printed r;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) {
    if (const auto p = l.find(cur); p != std::string::npos)
      r.current = std::max(r.current, std::fabs(std::stod(l.substr(p + cur.size()))));
    if (const auto p = l.find(cum); p != std::string::npos) {
      ++r.blocks;
      r.cumulative = std::max(r.cumulative, std::fabs(std::stod(l.substr(p + cum.size()))));
    }
  }
  return r;
}

// The water the active cells hold [m^3]: the depth under the level of a wet
// cell, and the film a dry one held when it dried (nothing for a cell whose
// bed stood above the water from the start).
double water(const Model& m) {
  double v = 0.0;
  for (int i = 1; i <= m.geo.ncells; ++i) {
    const double d = m.flow.iwet(i) == 1 ? static_cast<double>(m.flow.p(i)) * m.flow.gravinv - m.geo.zb(i)
                                         : static_cast<double>(m.flow.hheld(i));
    v += static_cast<double>(m.geo.areap(i)) * d;
  }
  return v;
}

// The start state: the level eta, its wet and dry cells taken as the old ones.
void start_at(Model& m, const std::function<double(double, double)>& eta) {
  set_level(m, eta);
  FLOW_WETDRY(m, 0);
  m.flow.iwet1 = m.flow.iwet;
  m.flow.h1 = m.flow.h;
}

int wet_cells(const Model& m) {
  int n = 0;
  for (int i = 1; i <= m.geo.ncells; ++i) n += m.flow.iwet(i);
  return n;
}

// A closed basin's run from the start state at the level eta: the water held
// at the start and the end, the range of the wet cells, the printed ledger.
struct ClosedRun {
  double w0 = 0.0, w1 = 0.0;
  int wet_min = 0, wet_max = 0;
  Printed printed;
};

ClosedRun run_closed(Model& m, const std::function<double(double, double)>& eta, const char* name) {
  ClosedRun r;
  start_at(m, eta);
  r.w0 = water(m);
  r.wet_min = r.wet_max = wet_cells(m);
  const std::string out = run(m, [&](Model& mm) {
    r.wet_min = std::min(r.wet_min, wet_cells(mm));
    r.wet_max = std::max(r.wet_max, wet_cells(mm));
  });
  r.w1 = water(m);
  r.printed = printed(out);
  std::printf("%s: %d .. %d cells wet; water %.6e m^3 at the start, %+.4g m^3 at the end; ledger storage %+.4g m^3; "
              "printed errors up to %.3g %% (step), %.3g %% (cumulative)\n",
              name, r.wet_min, r.wet_max, r.w0, r.w1 - r.w0, m.flow.volstore, r.printed.current,
              r.printed.cumulative);
  return r;
}

}  // namespace

// 40 x 6 cells of 100 m, the bed 1 m deep in the middle and rising as
// 1.5 r^2 (r = 1 at the ends) to 0.5 m above the water at the ends; 25 m/s
// from the west, then from the east, turning every 6 hours; Manning 0.025,
// 60 s steps for a day.
//
// Measured: 174 to 216 cells wet; the storage adds up to +0.81 m^3 of the
// 1.31e6 m^3 held, a cumulative error of 5.6e-5 %, the step's error at most
// 8e-7 %.  The step keeps the water to about 6e-4 m^3 a step (5e-10 of it,
// single-precision levels); that adds up over the steps, 1.2e-4 % a day
// with 30 s steps, 2.5e-5 % with 120 s.  Counting the depth floored at hmin
// as water and the dry cells as holding nothing, the ledger stored 1.55e7
// m^3 in the day and read +-100 % at every step.
TEST(WaterBalanceCase, ClosedBasinThatWetsAndDriesUnderATurningWindKeepsItsWater) {
  const std::string dir = fresh_dir("basin");
  std::string speed = "XYS 1 10 \"wind speed [m/s]\"\n", direction = "XYS 2 10 \"wind direction [deg, from]\"\n";
  for (int k = 0; k < 5; ++k) {
    const int from = k % 2 == 0 ? 270 : 90;
    for (const double t : {6.0 * k, 6.0 * k + 5.99}) {
      speed += std::to_string(t) + " 25.0\n";
      direction += std::to_string(t) + " " + std::to_string(from) + "\n";
    }
  }
  const std::string cards = common_cards(60.0, 24.0) +
                            "MANNINGS_N_CONSTANT 0.025\n"
                            "WIND_SPEED_CURVE \"speed.xys\"\nWIND_DIRECTION_CURVE \"dir.xys\"\n"
                            "WATER_BALANCE ON\n";
  auto mp = set_up(dir, cards, cart_text(40, 6, 100.0f, 100.0f, [](double x, double) {
                     const double r = (x - 2000.0) / 2000.0;
                     return 1.0 - 1.5 * r * r;
                   }),
                   {{"speed.xys", speed}, {"dir.xys", direction}});
  Model& m = *mp;
  ASSERT_TRUE(m.flow.waterbal);
  const ClosedRun r = run_closed(m, [](double, double) { return 0.0; }, "Wet/dry basin");
  EXPECT_EQ(r.printed.blocks, 1440);
  EXPECT_GE(r.wet_max - r.wet_min, 24) << "the shorelines moved by " << r.wet_max - r.wet_min << " cells";
  EXPECT_LT(std::fabs(r.w1 - r.w0), 1e-6 * r.w0) << "water at the end less at the start, m^3";
  EXPECT_NEAR(m.flow.volstore, r.w1 - r.w0, 1e-6 * r.w0) << "ledger storage against the water held, m^3";
  EXPECT_EQ(m.flow.voleffbnd, 0.0f);
  EXPECT_LT(r.printed.cumulative, 1e-4) << "largest cumulative percent error";
  EXPECT_LT(r.printed.current, 1e-4) << "largest current percent error";
}

// Thacker (1981): over the bed z = -h0 (1 - r^2/a^2) the surface stays a plane,
// zeta = A0 cos(wt) x + ..., w = sqrt(2 g h0) / a; h0 = 10 m, a = 10 km and a
// shoreline swing of 2 km, on 66 x 66 cells of 400 m, 30 s steps over one
// period (4486 s).
//
// Measured: 2000 to 2050 cells wet; the water held, 1.7e9 m^3, changes by
// +160 m^3, and the ledger stores the same; cumulative error at most
// 9.3e-6 %.
TEST(WaterBalanceCase, ThackerBowlKeepsItsWaterOverAPeriod) {
  const std::string dir = fresh_dir("thacker");
  const double h0 = 10.0, a = 10000.0, swing = 2000.0, dx = 400.0;
  const int n = 66;
  const double c = 0.5 * n * dx;  // the bowl's centre, from the south-west corner
  const double a0 = 2.0 * h0 * swing / (a * a);
  const std::string cards = common_cards(30.0, 1.25) + "MANNINGS_N_CONSTANT 0.0\nWATER_BALANCE ON\n";
  auto mp = set_up(dir, cards, cart_text(n, n, static_cast<float>(dx), static_cast<float>(dx), [&](double x, double y) {
                     return h0 * (1.0 - ((x - c) * (x - c) + (y - c) * (y - c)) / (a * a));
                   }));
  Model& m = *mp;
  const ClosedRun r = run_closed(m, [&](double x, double) { return a0 * (x - c); }, "Thacker bowl");
  EXPECT_EQ(r.printed.blocks, 150);
  EXPECT_GE(r.wet_max - r.wet_min, 20) << "the shoreline moved over " << r.wet_max - r.wet_min << " cells";
  EXPECT_LT(std::fabs(r.w1 - r.w0), 1e-6 * r.w0) << "water at the end less at the start, m^3";
  EXPECT_NEAR(m.flow.volstore, r.w1 - r.w0, 1e-6 * r.w0) << "ledger storage against the water held, m^3";
  EXPECT_LT(r.printed.cumulative, 1e-3) << "largest cumulative percent error";
}

// 20 x 4 cells of 250 m, 2 m deep at the head deepening to 6 m at the mouth;
// a river of 20 m^3/s through the head's string, and at the mouth either a
// discharge of 12 m^3/s out through a flux string (the water then rises by
// 8 m^3/s) or a harmonic tide of 0.5 m at the M2 speed; 300 s steps over
// 12.5 hours, every cell wet throughout, so the water is the depth under the
// levels.
//
// Measured (2e7 m^3 held): the ledger's storage matches the change of the
// water under the levels to 0.4 m^3 (flux) and 0.4 m^3 (tide), its boundary
// outflow to 0.3 m^3 and 2.3 m^3, the discharges to 0.75 m^3 of 360000;
// cumulative errors 1.0e-6 % and 6.9e-6 %.
TEST(WaterBalanceCase, EstuaryLedgerClosesWithItsBoundaryFluxes) {
  struct Case {
    const char* name;
    const char* mouth;  // the mouth's boundary block
    double q_out;       // discharge out at the mouth [m^3/s]; NaN for the tide
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"flux", "  FLUX_BEGIN\n    FLUX_VALUE -12.0 m^3/s/boundary\n  FLUX_END\n", 12.0},
      {"tide",
       "  WSE_BEGIN\n    WSE_CONSTITUENTS HARMONIC\n  WSE_END\n"
       "  HARMONIC_BEGIN\n    SPEED_UNITS deg\n    HARMONIC 28.984104 0.5 90.0\n  HARMONIC_END\n",
       nan},
  };
  const double q_in = 20.0, hours = 12.5;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string dir = fresh_dir(k.name);
    const std::string cards = common_cards(300.0, hours) +
                              "MANNINGS_N_CONSTANT 0.025\nWATER_BALANCE ON\n"
                              "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING case.bid 1\n"
                              "  FLUX_BEGIN\n    FLUX_VALUE 20.0 m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n"
                              "BOUNDARY_BEGIN\n  NAME Mouth\n  CELLSTRING case.bid 2\n" +
                              std::string(k.mouth) + "BOUNDARY_END\n";
    auto mp = set_up(dir, cards,
                     cart_text(20, 4, 250.0f, 250.0f, [](double x, double) { return 2.0 + 4.0 * x / 5000.0; }),
                     {{"case.bid", bid_text({{1, 21, 41, 61}, {20, 40, 60, 80}})}});
    Model& m = *mp;
    ASSERT_EQ(m.bnd.nbnd_list, 2);
    start_at(m, [](double, double) { return 0.0; });
    const double v0 = volume(m);
    double ramp_time = 0.0;  // the integral of the ramp factor over the run [s]
    int wet_min = wet_cells(m);
    const std::string out = run(m, [&](Model& mm) {
      ramp_time += static_cast<double>(mm.com.ramp) * mm.com.dt;
      wet_min = std::min(wet_min, wet_cells(mm));
    });
    ASSERT_EQ(wet_min, m.geo.ncells) << "a cell dried";
    const double dv = volume(m) - v0;  // the change of the water, from the levels
    const Printed pr = printed(out);
    std::printf("Estuary (%s): water %.6e m^3, changed by %+.6e m^3; ledger storage %+.6e, boundary outflow %+.6e "
                "m^3; printed errors up to %.3g %% (step), %.3g %% (cumulative)\n",
                k.name, v0, dv, m.flow.volstore, m.flow.voleffbnd, pr.current, pr.cumulative);
    EXPECT_EQ(pr.blocks, 150);
    EXPECT_NEAR(m.flow.volstore, dv, 5e-7 * v0) << "ledger storage against the levels, m^3";
    EXPECT_NEAR(-m.flow.voleffbnd, dv, 5e-7 * v0) << "in less out through the strings against the levels, m^3";
    EXPECT_NEAR(m.flow.volefffaces, m.flow.voleffbnd, 5e-7 * v0) << "all faces against the strings, m^3";
    if (!std::isnan(k.q_out)) {
      const double expected = (q_in - k.q_out) * ramp_time;
      EXPECT_NEAR(dv, expected, 1e-5 * expected) << "water gained against the discharges, m^3";
    }
    EXPECT_LT(pr.cumulative, 1e-4) << "largest cumulative percent error";
  }
}

}  // namespace zeb::bndcase
