// The water the cards bring into an explicit run arrives, in whole runs from
// card files: a river onto dry ground delivers its discharge on both grid
// families, a thin sheet on a slope runs at its Manning speed at a step of a
// second (friction follows the flow at every step), and the rain of the
// meteorological cards falls on the cells in the shares the cards give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cases/explicit_cases.h"
#include "cases/explicit_tel_cases.h"
#include "support/run_program.h"

namespace zeb::expcase {
namespace {

using zeb::test::fresh_dir;
using zeb::test::read_file;

// A plane of 40 x 20 cells of 10 m (400 x 200 m), bed at the datum, closed
// but for a river string of two cells on its west side bringing 20 m^3/s, an
// hour long, Manning 0.03, drying depth `hdry`.  On telescoping grids the
// middle of the plane (columns 16-25, rows 6-15) is refined to 5 m.
struct RiverPlane {
  static constexpr int nx = 40, ny = 20;
  static constexpr float h = 10.0f;
  static constexpr double discharge = 20.0;  // [m^3/s]
  Lattice lattice() const {
    return {nx, ny, h, [](int i, int j) { return i >= 16 && i <= 25 && j >= 6 && j <= 15; },
            [](double, double) { return 0.0; }};
  }
};

struct RiverRun {
  double start = 0.0, end = 0.0, hmax = 0.0;
  bool stopped = false;
  std::string log;
};

RiverRun river_run(const Family& f, double dt, double level, double hdry, double hours = 1.0) {
  const RiverPlane p;
  const Lattice l = p.lattice();
  const std::string dir = fresh_dir(std::string("river_") + f.name);
  // The string: the west cells of rows 10 and 11 (coarse on either family).
  std::vector<int> str;
  if (f.tel) {
    const TelGrid g = l.grid(f);
    str = {g.at(5.0, 95.0), g.at(5.0, 105.0)};
  } else {
    str = {RiverPlane::nx * 9 + 1, RiverPlane::nx * 10 + 1};
  }
  std::ostringstream c;
  c.precision(10);
  c << explicit_cards(dt, hours) << "MANNINGS_N_CONSTANT 0.03\nDRYING_DEPTH " << hdry << " m\n"
    << "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING case.bid 1\n"
    << "  FLUX_BEGIN\n    FLUX_VALUE " << RiverPlane::discharge << " m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n";
  auto mp = family_set_up(f, dir, c.str(), l, {{"case.bid", bid_text({str})}});
  Model& m = *mp;
  EXPECT_EQ(m.bnd.nbnd_q, 1);
  RiverRun r;
  r.log = read_file(m.run.dgfile);
  if (level > 0.0) {
    if (f.tel) set_level_tel(m, [&](double, double) { return level; });
    else set_level(m, [&](double, double) { return level; });
  }
  r.start = volume(m);
  r.stopped = family_run(f, m, [&](Model& mm) {
    for (int i = 1; i <= mm.geo.ncells; ++i) r.hmax = std::max(r.hmax, static_cast<double>(mm.flow.eta(i) - mm.geo.zb(i)));
  });
  r.end = volume(m);
  return r;
}

// 20 m^3/s for an hour is 72,000 m^3: onto the dry plane (the start's film
// of 0.9 hdry aside) and onto 0.5 m of water, on the Cartesian grid and on a
// telescoping grid refined in the middle, the plane gains it within 1 %
// (before, a river onto dry ground delivered nothing: both cells of its
// faces were dry, and the wet/dry rule closed them).
TEST(ExplicitRiverInflow, DeliversItsDischargeOntoDryGroundAndWater) {
  const double expected = RiverPlane::discharge * 3600.0;
  for (const Family& f : kFamilies) {
    for (double level : {0.0, 0.5}) {
      SCOPED_TRACE(std::string(f.name) + (level > 0.0 ? ", onto 0.5 m of water" : ", onto dry ground"));
      const RiverRun r = river_run(f, 0.5, level, 0.05);
      ASSERT_FALSE(r.stopped);
      const double delivered = r.end - r.start;
      std::printf("river %s onto %s: delivered %.1f m^3 (expected %.1f), deepest %.3f m\n", f.name,
                  level > 0.0 ? "0.5 m of water" : "dry ground", delivered, expected, r.hmax);
      EXPECT_NEAR(delivered, expected, 0.01 * expected) << "delivered " << delivered << " m^3, expected " << expected;
    }
  }
}

// A thin sheet on a slope: 2.1 cm of water running down a bed slope of 1 %
// with Manning's n = 0.03, fed at its normal discharge at the head and held
// at its normal depth at the foot, 100 m long on cells of 2 m (three rows),
// at a step of 1 s.  Manning's speed U = h^(2/3) sqrt(S) / n = 0.2537 m/s.
// Friction follows the flow at every step, so from rest the sheet settles
// at that speed: over the middle half of the channel the speed q / h of
// every face stays within 5 % of it through the last 5 minutes of half an
// hour (with the friction of every 20th step it swung between 0.03 and
// 1.9 m/s).
TEST(ExplicitThinSheet, RunsAtItsManningSpeedAtAStepOfOneSecond) {
  const double S = 0.01, n_man = 0.03, hn = 0.021;
  const double U = std::pow(hn, 2.0 / 3.0) * std::sqrt(S) / n_man;
  EXPECT_NEAR(U, 0.2537, 1e-4);
  const int nx = 50, ny = 3;
  auto mp = normal_flow_channel(fresh_dir("thin_sheet"), nx, ny, 2.0, S, n_man, U * hn, hn, 1.0, 0.5,
                                "DRYING_DEPTH 0.005 m\n");
  Model& m = *mp;
  double lo = 1e30, hi = -1e30;
  ASSERT_FALSE(run(m, [&](Model& mm) {
    if (mm.com.timesec < 1500.0) return;
    for (int i = nx / 4 + 1; i <= 3 * nx / 4; ++i)
      for (int j = 1; j <= ny; ++j) {
        const int k = cell(mm, i, j), w = mm.geo.cell2cell(4, k);
        const double hf = 0.5 * ((mm.flow.eta(k) - mm.geo.zb(k)) + (mm.flow.eta(w) - mm.geo.zb(w)));
        const double u = mm.exp.g.qx_exp(k) / hf;
        lo = std::min(lo, u);
        hi = std::max(hi, u);
      }
  }));
  std::printf("thin sheet at dt 1 s: face speeds %.4f to %.4f m/s over the last 5 minutes (Manning %.4f)\n", lo, hi,
              U);
  EXPECT_NEAR(lo, U, 0.05 * U) << "slowest face " << lo << " m/s, Manning speed " << U;
  EXPECT_NEAR(hi, U, 0.05 * U) << "fastest face " << hi << " m/s, Manning speed " << U;
}

// Rain of the meteorological cards in an explicit run: a closed catchment
// of 1,000 x 600 m (cells of 20 m) sloping 1 % down to a pond 100 m wide
// along its west side, RAIN_VALUE 0.02 m/hr for 3 hours.  The rain falls at
// every step; a dry cell takes the share RF_FRAC_RO of it: with 1 the
// catchment gains 0.06 m over its 600,000 m^2, 36,000 m^3, and with the
// share 0 (the default) only the pond's 60,000 m^2 take it, 3,600 m^3;
// both within 1 %.  The summary says the rainfall is on, and WATER_BALANCE
// ON, which the explicit step has no ledger for, is warned at its card.
// (Before, the rain was dropped in silence: the summary said "Rainfall: OFF"
// and no water arrived.)
TEST(ExplicitRain, RainValueFallsInTheSharesOfTheCards) {
  const int nx = 50, ny = 30;
  const double dx = 20.0;
  auto bed = [](double x) { return -1.0 + 0.01 * x; };
  struct Case {
    const char* share;
    double area;
  };
  for (const Case& k : {Case{"1.0", nx * ny * dx * dx}, Case{"", 5 * ny * dx * dx}}) {
    SCOPED_TRACE(std::string("RF_FRAC_RO ") + (*k.share ? k.share : "not given"));
    std::string cards = explicit_cards(2.0, 3.0) +
                        "MANNINGS_N_CONSTANT 0.03\nDRYING_DEPTH 0.005 m\nRAIN_VALUE 0.02\nWATER_BALANCE ON\n";
    if (*k.share) cards += std::string("RF_FRAC_RO ") + k.share + "\n";
    auto mp = set_up(fresh_dir("rain_value"), cards,
                     cart_text(nx, ny, static_cast<float>(dx), static_cast<float>(dx),
                               [&](double x, double) { return -bed(x); }));
    Model& m = *mp;
    const std::string log = read_file(m.run.dgfile);
    EXPECT_NE(log.find("WATER_BALANCE ON is not used by the explicit solver"), std::string::npos) << log;
    const auto at = log.find("  Rainfall:");
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_NE(log.substr(at, log.find('\n', at) - at).find("ON"), std::string::npos) << log.substr(at, 80);
    set_level(m, [](double, double) { return 0.0; });
    const double v0 = volume(m);
    ASSERT_FALSE(run(m));
    const double gained = volume(m) - v0, expected = 0.06 * k.area;
    std::printf("rain 0.02 m/hr for 3 h, RF_FRAC_RO %s: gained %.1f m^3 (expected %.1f)\n", *k.share ? k.share : "0",
                gained, expected);
    EXPECT_NEAR(gained, expected, 0.01 * expected) << "gained " << gained << " m^3, expected " << expected;
  }
}

}  // namespace
}  // namespace zeb::expcase
