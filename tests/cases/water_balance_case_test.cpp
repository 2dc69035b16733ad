// Whole runs with the water ledger on (WATER_BALANCE ON): the storage it adds
// up step by step against the water the cells hold at the start and at the
// end, its boundary outflow against the discharges and levels, and its
// printed percent errors.
//   - A closed basin whose ends stand above the water, under a 25 m/s wind
//     that turns every 6 hours: the shorelines run to and fro over several
//     columns to where the steady wind set-up puts them, the basin keeps its
//     water, and the cumulative error stays below 1e-4 % of it.
//   - Thacker's bowl, a plane surface rocking in a paraboloid without
//     friction: the cumulative error stays below 1e-3 %.
//   - An estuary driven through its strings, a river at the head and either
//     a discharge or a tide at the mouth: what the strings carry in less what
//     they carry out is the change of the water under the levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

ClosedRun run_closed(Model& m, const std::function<double(double, double)>& eta, const char* name,
                     const std::function<void(const Model&)>& after_step = {}) {
  ClosedRun r;
  start_at(m, eta);
  r.w0 = water(m);
  r.wet_min = r.wet_max = wet_cells(m);
  const std::string out = run(m, [&](Model& mm) {
    r.wet_min = std::min(r.wet_min, wet_cells(mm));
    r.wet_max = std::max(r.wet_max, wet_cells(mm));
    if (after_step) after_step(mm);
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

// The steady wind set-up of a closed basin at rest under a wind stress tau
// along x: g h d(eta)/dx = tau/rho in every wet column, the water it held
// at rest, zb(x) = 1.5 r^2 - 1 with r = (x - 2000 m)/2000 m.  The level at
// the middle is found by bisection on the volume; the surface is marched
// from there to each shoreline (or wall) in 0.5 m steps.  Returns the first
// and last column (0-based, 100 m wide, 40 of them) whose centre lies at
// least hdry under the surface.
std::pair<int, int> steady_setup_columns(double tau_rho, double hdry) {
  const double g = 9.81, dx = 0.5;
  auto zb = [](double x) { return 1.5 * std::pow((x - 2000.0) / 2000.0, 2) - 1.0; };
  // Depth at the samples x = 2000 + j dx, j = -4000..4000; 0 where dry.
  std::vector<double> h(8001, 0.0);
  auto march = [&](double eta_mid) {
    std::fill(h.begin(), h.end(), 0.0);
    for (const int dir : {1, -1}) {
      double eta = eta_mid;
      for (int j = 0; j <= 4000; ++j) {
        const double d = eta - zb(2000.0 + dir * j * dx);
        if (d <= 0.0) break;
        h[static_cast<std::size_t>(4000 + dir * j)] = d;
        eta += dir * tau_rho / (g * d) * dx;
      }
    }
    double v = 0.0;
    for (const double d : h) v += d * dx;
    return v;
  };
  double rest = 0.0;
  for (int j = -4000; j <= 4000; ++j) rest += std::max(0.0, -zb(2000.0 + j * dx)) * dx;
  double lo = -0.5, hi = 0.5;
  for (int it = 0; it < 60; ++it) {
    const double mid = 0.5 * (lo + hi);
    (march(mid) < rest ? lo : hi) = mid;
  }
  march(0.5 * (lo + hi));
  int first = -1, last = -1;
  for (int c = 0; c < 40; ++c)
    if (h[static_cast<std::size_t>(200 * c + 100)] >= hdry) {
      if (first < 0) first = c;
      last = c;
    }
  return {first, last};
}

// 40 x 6 cells of 100 m, the bed 1 m deep in the middle and rising as
// 1.5 r^2 (r = 1 at the ends) to 0.5 m above the water at the ends; 25 m/s
// from the west, then from the east, turning every 6 hours; Manning 0.025,
// 60 s steps for a day.  Late in each spell the wet columns are those of the
// steady set-up, tau/rho = (rho_air/rho) Cd U^2 with Hsu's drag coefficient
// Cd = (0.4/(14.56 - 2 ln U))^2: 1.82e-3 m^2/s^2, the west shoreline at
// x = 849 m and the water against the east wall, columns 9 to 39 wet (and
// 0 to 30 under the east wind), where columns 4 to 35 are wet at rest.  The
// count of wet cells is no measure of the shorelines' travel: one shore
// advances as the other recedes, 192 cells at rest and 186 under either
// wind; so the shorelines are compared column by column.
//
// Measured: columns 9..39 and 0..30 at the end of each spell, as the steady
// set-up; 180 to 198 cells wet; the storage adds up to +1.0 m^3 of the
// 1.31e6 m^3 held, a cumulative error of 7.6e-5 %, the step's error at most
// 8e-7 %.  (When a dry cell could wet on the level carried to it from
// across dry land, with no water beside it, 174 to 216 cells were flagged
// wet at the steps and column 8, 1.7 cm deep in the steady set-up, stayed
// wet under the west wind.)  The step keeps the water to about 6e-4 m^3 a step (5e-10 of it,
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
  // The first and last wet column half an hour before each turn, a cell
  // wet as the written levels show it: flagged wet and deeper than hdry at
  // the end of the step.  (A shore cell 1.7 cm deep in the set-up takes the
  // level of its wet neighbour while dry, wets, gives its water back and
  // dries again, step after step.)
  std::vector<std::pair<int, int>> spells;
  const ClosedRun r = run_closed(
      m, [](double, double) { return 0.0; }, "Wet/dry basin",
      [&](const Model& mm) {
        if (std::fmod(mm.com.ctime + 1800.0, 21600.0) != 0.0) return;
        int first = 40, last = -1;
        for (int i = 1; i <= mm.geo.ncells; ++i)
          if (mm.flow.iwet(i) == 1 && mm.flow.p(i) * mm.flow.gravinv - mm.geo.zb(i) > mm.flow.hdry) {
            first = std::min(first, (i - 1) % 40);
            last = std::max(last, (i - 1) % 40);
          }
        spells.emplace_back(first, last);
      });
  EXPECT_EQ(r.printed.blocks, 1440);
  const double cd = std::pow(0.4 / (14.56 - 2.0 * std::log(25.0)), 2);
  const auto west_wind = steady_setup_columns(0.0012 * cd * 25.0 * 25.0, 0.05);
  ASSERT_EQ(spells.size(), 4u);
  for (std::size_t k = 0; k < spells.size(); ++k) {
    const bool from_west = k % 2 == 0;
    const int first = from_west ? west_wind.first : 39 - west_wind.second;
    const int last = from_west ? west_wind.second : 39 - west_wind.first;
    std::printf("  spell %zu (wind from the %s): columns %d..%d wet, the steady set-up %d..%d\n", k + 1,
                from_west ? "west" : "east", spells[k].first, spells[k].second, first, last);
    EXPECT_EQ(spells[k].first, first) << "spell " << k + 1 << ": first wet column, the steady set-up's " << first;
    EXPECT_EQ(spells[k].second, last) << "spell " << k + 1 << ": last wet column, the steady set-up's " << last;
  }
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
