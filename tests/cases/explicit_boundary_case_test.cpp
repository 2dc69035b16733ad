// The explicit solver at its open boundaries, from card files: steady
// subcritical flow over a bump in a channel fed by a river string at its
// west end and held by a level at its east end, against Bernoulli's levels
// and a constant discharge; and a tide entering over rough beds with islands
// and a beach, whose currents stay bounded and do not grow from tide to tide.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "cases/explicit_cases.h"
#include "cases/explicit_channel_flows.h"

namespace zeb::expcase {
namespace {

using zeb::test::fresh_dir;
using zeb::test::read_file;

// A run of the channel: nrows rows of square cells of dx, a flux string of
// q m^2/s over the west column, the level hd on the east column, still water
// at hd to start, frictionless, at the gravity-wave Courant number courant
// (the set-up's figure) for `seconds`; `cards` adds cards.  At the end: the
// level of every column (its largest departure across the rows in `split`),
// the smallest and largest face discharge.
struct Channel {
  double dt = 0.0, qmin = 0.0, qmax = 0.0, split = 0.0, dx = 0.0;
  std::vector<double> level;  // per column, row 1
  bool stopped = false;
  std::string log;
  double x(std::size_t i) const { return (static_cast<double>(i) + 0.5) * dx; }
};
Channel channel(const std::string& name, int nrows, double dx, double q, double hd, double courant, double seconds,
                const std::string& cards = "", bool flat = false, bool turned = false) {
  const int nx = static_cast<int>(std::lround(25.0 / dx));
  Channel r;
  r.dx = dx;
  r.dt = courant / (std::sqrt(9.81 * hd) * std::sqrt(2.0) / dx);
  // Cell of column i along the channel, row j across it (turned: the channel
  // runs north, its rows are the grid's columns).
  auto full = [&](int i, int j) { return turned ? nrows * (i - 1) + j : nx * (j - 1) + i; };
  std::vector<int> west, east;
  for (int j = 1; j <= nrows; ++j) {
    west.push_back(full(1, j));
    east.push_back(full(nx, j));
  }
  std::ostringstream c;
  c.precision(10);
  c << explicit_cards(r.dt, seconds / 3600.0) << "MANNINGS_N_CONSTANT 0.0\n" << cards
    << "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING case.bid 1\n  FLUX_BEGIN\n    FLUX_VALUE " << q * nrows * dx
    << " m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n"
    << "BOUNDARY_BEGIN\n  NAME Sea\n  CELLSTRING case.bid 2\n  WSE_BEGIN\n    WSE_VALUE " << hd
    << " m\n  WSE_END\nBOUNDARY_END\n";
  const std::string cart = cart_text(turned ? nrows : nx, turned ? nx : nrows, static_cast<float>(dx),
                                     static_cast<float>(dx), [flat, turned](double x, double y) {
                                       return flat ? 0.0 : -bump(turned ? y : x);
                                     });
  auto mp = set_up(fresh_dir(name), c.str(), cart, {{"case.bid", bid_text({west, east})}});
  Model& m = *mp;
  r.log = read_file(m.run.dgfile);
  set_level(m, [&](double, double) { return hd; });
  r.stopped = run(m);
  r.qmin = 1e9;
  r.qmax = -1e9;
  for (int i = 1; i <= nx; ++i) {
    auto at = [&](int j) { return turned ? cell(m, j, i) : cell(m, i, j); };
    const double first = m.flow.eta(at(1));
    r.level.push_back(first);
    for (int j = 1; j <= nrows; ++j) {
      const int cc = at(j);
      const double q = turned ? m.exp.g.qy_exp(cc) : m.exp.g.qx_exp(cc);
      r.split = std::max(r.split, std::fabs(static_cast<double>(m.flow.eta(cc)) - first));
      r.qmin = std::min(r.qmin, q);
      r.qmax = std::max(r.qmax, q);
    }
  }
  return r;
}

// A channel one cell wide: the river string is a single cell that faces the
// grid's edge on three sides, and its discharge enters through the west face,
// the end of the channel (through a side wall, the north face, the inflow
// cell stood 0.44 m above Bernoulli's level).  Subcritical flow of 4.42 m^2/s
// over the bump, 2 m downstream (Froude 0.5 there), at Courant numbers 0.3
// and 0.45: after 150 s every level is within 5 mm of Bernoulli's (2.8 mm)
// and the discharge of every face within 0.1 % of the river's.
TEST(ExplicitBoundaryCase, OneRowChannelInflowThroughTheEndFace) {
  for (const double courant : {0.3, 0.45}) {
    SCOPED_TRACE("Courant " + std::to_string(courant));
    const Channel r = channel("one_row_inflow", 1, 0.05, 4.42, 2.0, courant, 150.0);
    ASSERT_FALSE(r.stopped);
    EXPECT_EQ(r.log.find("faces the boundary equally"), std::string::npos) << r.log;
    double worst = 0.0;
    for (std::size_t i = 0; i < r.level.size(); ++i)
      worst = std::max(worst, std::fabs(r.level[i] - bernoulli_level(r.x(i), 4.42, 2.0, 9.81)));
    const double inflow = std::fabs(r.level[0] - bernoulli_level(r.x(0), 4.42, 2.0, 9.81));
    EXPECT_LT(inflow, 0.005) << "inflow cell " << inflow << " m off Bernoulli's level";
    EXPECT_LT(worst, 0.005) << "largest departure from Bernoulli's level " << worst << " m";
    EXPECT_NEAR(r.qmin, 4.42, 0.001 * 4.42) << "smallest face discharge " << r.qmin << " m^2/s, expected 4.42";
    EXPECT_NEAR(r.qmax, 4.42, 0.001 * 4.42) << "largest face discharge " << r.qmax << " m^2/s, expected 4.42";
    RecordProperty("courant_" + std::to_string(courant),
                   "inflow " + std::to_string(inflow) + " level " + std::to_string(worst));
  }
}

// Strong steady flow stays level across the channel: 2 m downstream, over
// the bump at 4.42 m^2/s (Froude 0.5 there) and in a flat channel at
// 4.42 and 7.09 m^2/s (Froude 0.5 and 0.8), on 3 and 10 rows, running east
// and north, at gravity-wave Courant numbers up to the set-up's fast-flow
// figure (0.5).  With the transverse
// transport of momentum at the step's current fluxes the rows split by up to
// 0.85 m from Courant 0.3 on; taken at the new fluxes, after 150 s the rows
// differ by less than a millimetre, every level lies within 6 mm of
// Bernoulli's (on the flat bed, of the downstream level) and every face
// carries the river's discharge within 0.5 %.
TEST(ExplicitBoundaryCase, StrongFlowStaysLevelAcrossRows) {
  struct Run {
    int rows;
    double q, courant;
    bool flat, turned;
  };
  for (const Run& run : {Run{3, 4.42, 0.35, false, false}, Run{3, 4.42, 0.5, false, false},
                         Run{3, 4.42, 0.5, false, true}, Run{10, 4.42, 0.5, true, false},
                         Run{10, 7.09, 0.3, true, false}, Run{3, 7.09, 0.5, true, true}}) {
    const std::string what = std::to_string(run.rows) + " rows, q " + std::to_string(run.q) +
                             (run.flat ? " flat" : " bump") + (run.turned ? " north" : " east") + ", Courant " +
                             std::to_string(run.courant);
    SCOPED_TRACE(what);
    const Channel r = channel("strong", run.rows, 0.05, run.q, 2.0, run.courant, 150.0, "", run.flat, run.turned);
    ASSERT_FALSE(r.stopped);
    double worst = 0.0;
    for (std::size_t i = 0; i < r.level.size(); ++i) {
      const double ref = run.flat ? 2.0 : bernoulli_level(r.x(i), run.q, 2.0, 9.81);
      worst = std::max(worst, std::fabs(r.level[i] - ref));
    }
    EXPECT_LT(r.split, 0.001) << "rows differ by " << r.split << " m";
    EXPECT_LT(worst, 0.006) << "largest departure from Bernoulli's level " << worst << " m";
    EXPECT_NEAR(r.qmin, run.q, 0.005 * run.q) << "smallest face discharge " << r.qmin << " m^2/s";
    EXPECT_NEAR(r.qmax, run.q, 0.005 * run.q) << "largest face discharge " << r.qmax << " m^2/s";
    RecordProperty(what, "split " + std::to_string(r.split) + " level " + std::to_string(worst) + " q " +
                             std::to_string(r.qmin) + ".." + std::to_string(r.qmax));
    std::printf("%s: split %.5f m, level %.5f m, q %.4f..%.4f\n", what.c_str(), r.split, worst, r.qmin, r.qmax);
  }
}

// Transcritical flow with a hydraulic jump: 0.18 m^2/s over the bump, 0.33 m
// downstream, critical at the crest and a jump on the lee where the momentum
// balance puts it (11.666 m).  The supercritical stream before the jump is
// 6 to 9 cm deep and dips on its way to the default drying depth, 0.05 m;
// a cell that is fed passes its water on though it counts as dry (cutting
// its outflow made the discharge behind the jump beat between 0.13 and
// 0.20 m^2/s without end).  The flow settles at the default: after 300 s
// every face carries 0.18 m^2/s within 1 % (to 8e-5), the jump stands within
// 0.1 m of its place, the levels upstream of the crest and downstream of the
// jump lie within 3 mm of Bernoulli's, on one row at Courant 0.3 and 0.45
// and on three rows at 0.3.
TEST(ExplicitBoundaryCase, HydraulicJumpSettles) {
  const double q = 0.18, hd = 0.33;
  const JumpFlow exact(q, hd, 9.81);
  const double xj = exact.jump();
  EXPECT_NEAR(xj, 11.666, 0.002) << "jump of the momentum balance at " << xj << " m";
  struct Run {
    int rows;
    double courant;
  };
  for (const Run& run : {Run{1, 0.3}, Run{1, 0.45}, Run{3, 0.3}}) {
    SCOPED_TRACE(std::to_string(run.rows) + " rows, Courant " + std::to_string(run.courant));
    const Channel r = channel("jump", run.rows, 0.05, q, hd, run.courant, 300.0);
    ASSERT_FALSE(r.stopped);
    EXPECT_NEAR(r.qmin, q, 0.01 * q) << "smallest face discharge " << r.qmin << " m^2/s, expected 0.18";
    EXPECT_NEAR(r.qmax, q, 0.01 * q) << "largest face discharge " << r.qmax << " m^2/s, expected 0.18";
    EXPECT_LT(r.split, 0.001) << "rows differ by " << r.split << " m";
    double jump = 0.0, up = 0.0, down = 0.0;
    for (std::size_t i = 0; i < r.level.size(); ++i) {
      const double x = r.x(i), b = bump(x);
      const double sub = b + exact.depth(x, exact.e_down(), false);
      if (x < 9.5) up = std::max(up, std::fabs(r.level[i] - (b + exact.depth(x, exact.e_crest, false))));
      if (x > xj + 0.5 && x < 24.5) down = std::max(down, std::fabs(r.level[i] - sub));
      if (jump == 0.0 && x > 10.0 && r.level[i] > 0.5 * (b + exact.depth(x, exact.e_crest, true) + sub))
        jump = x - 0.5 * r.dx;
    }
    EXPECT_NEAR(jump, xj, 0.1) << "jump at " << jump << " m, expected " << xj;
    EXPECT_LT(up, 0.003) << "upstream levels " << up << " m off Bernoulli's";
    EXPECT_LT(down, 0.003) << "levels behind the jump " << down << " m off Bernoulli's";
    RecordProperty("rows_" + std::to_string(run.rows) + "_courant_" + std::to_string(run.courant),
                   "q " + std::to_string(r.qmin) + ".." + std::to_string(r.qmax) + " jump " + std::to_string(jump) +
                       " up " + std::to_string(up) + " down " + std::to_string(down));
  }
}

// A closed basin of 60 x 12 cells of 10 m over a beach (3 m deep to 1.5 m
// above the datum, with a ripple across), its water tilted 0.4 m at the
// start, Manning 0.02, one hour of sloshing up and down the beach at the
// default drying depth: the water volume, summed over the cells, keeps its
// start's to 1e-7.  (A dry cell that passed on all the momentum update asked
// of it drained below its floor, which added 1.5e-5 of the volume.)
TEST(ExplicitBoundaryCase, SloshingOverABeachKeepsItsVolume) {
  const int nx = 60, ny = 12;
  const std::string cart = cart_text(nx, ny, 10.0f, 10.0f, [](double x, double y) {
    return 3.0 - 4.5 * x / 600.0 + 0.3 * std::sin(y / 15.0) * std::cos(x / 40.0);
  });
  auto mp = set_up(fresh_dir("beach_volume"), explicit_cards(0.5, 1.0) + "MANNINGS_N_CONSTANT 0.02\n", cart, {});
  Model& m = *mp;
  set_level(m, [](double x, double) { return 0.4 * std::cos(std::numbers::pi * x / 600.0); });
  const double v0 = volume(m);
  ASSERT_FALSE(run(m));
  const double rel = (volume(m) - v0) / v0;
  EXPECT_LT(std::fabs(rel), 1e-7) << "volume changed by " << rel << " of the start's";
  RecordProperty("volume_change", std::to_string(rel));
}

// Smooth random relief in [-1, 1] over an nx x ny grid of dx: sixteen plane
// waves of 200 to 1500 m with directions, phases and weights drawn from the
// seed, scaled to the largest magnitude on the grid.
struct Relief {
  std::vector<double> kx, ky, ph, a;
  double norm = 1.0;
  Relief(unsigned seed, int nx, int ny, double dx) {
    unsigned s = seed * 2654435761u + 12345u;
    auto draw = [&]() {
      s ^= s << 13;
      s ^= s >> 17;
      s ^= s << 5;
      return static_cast<double>(s % 1000000u) / 1000000.0;
    };
    const double two_pi = 2.0 * std::numbers::pi;
    for (int k = 0; k < 16; ++k) {
      const double lambda = 200.0 + 1300.0 * draw(), dir = two_pi * draw();
      kx.push_back(two_pi / lambda * std::cos(dir));
      ky.push_back(two_pi / lambda * std::sin(dir));
      ph.push_back(two_pi * draw());
      a.push_back(0.5 + draw());
    }
    double most = 0.0;
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) most = std::max(most, std::fabs(raw((i + 0.5) * dx, (j + 0.5) * dx)));
    norm = most;
  }
  double raw(double x, double y) const {
    double v = 0.0;
    for (std::size_t k = 0; k < kx.size(); ++k) v += a[k] * std::cos(kx[k] * x + ky[k] * y + ph[k]);
    return v;
  }
  double operator()(double x, double y) const { return raw(x, y) / norm; }
};

// The rough basin: 150 x 120 cells of 20 m, closed but for the west column,
// a water-level string whose M2 harmonic of 0.4 m starts at its crest (a bore
// enters); depth 4 +- 3 m of smooth random relief, four islands rising to
// 2 m above the datum, a beach rising to 1.5 m above it along the north
// side; Manning 0.025, mixing.  Per half hour, the largest speed in water
// deeper than 1 m [m/s].
struct Basin {
  std::vector<double> vmax;  // per half hour
  bool stopped = false;
  double worst() const { return vmax.empty() ? 0.0 : *std::max_element(vmax.begin(), vmax.end()); }
  double worst(double from_h, double to_h) const {
    double w = 0.0;
    for (std::size_t k = 0; k < vmax.size(); ++k) {
      const double t = 0.5 * static_cast<double>(k + 1);
      if (t > from_h && t <= to_h) w = std::max(w, vmax[k]);
    }
    return w;
  }
};
Basin rough_basin(const std::string& name, unsigned seed, double dt, double hours) {
  constexpr int nx = 150, ny = 120;
  constexpr double dx = 20.0;
  const Relief relief(seed, nx, ny, dx);
  const double islands[4][2] = {{900, 700}, {1800, 1500}, {2300, 600}, {1300, 1900}};
  auto depth = [&](double x, double y) {
    double d = 4.0 + 3.0 * relief(x, y);
    for (const auto& p : islands) {
      const double r2 = ((x - p[0]) * (x - p[0]) + (y - p[1]) * (y - p[1])) / (120.0 * 120.0);
      d -= (d + 2.0) * std::exp(-r2);
    }
    const double beach = ny * dx - 300.0;
    if (y > beach) d += (-1.5 - d) * (y - beach) / 300.0;
    return d;
  };
  std::vector<int> mouth;
  for (int j = 1; j <= ny; ++j) mouth.push_back(nx * (j - 1) + 1);
  std::ostringstream c;
  c << explicit_cards(dt, hours, 2) << "MANNINGS_N_CONSTANT 0.025\n"
    << "BOUNDARY_BEGIN\n  NAME Mouth\n  CELLSTRING case.bid 1\n  WSE_BEGIN\n    WSE_CONSTITUENTS HARMONIC\n"
       "  WSE_END\n  HARMONIC_BEGIN\n    SPEED_UNITS deg\n    HARMONIC 28.984104 0.4 0.0\n  HARMONIC_END\n"
       "BOUNDARY_END\n";
  auto mp = set_up(fresh_dir(name), c.str(), cart_text(nx, ny, dx, dx, depth), {{"case.bid", bid_text({mouth})}});
  Basin b;
  const int per = static_cast<int>(std::lround(1800.0 / dt));
  int steps = 0;
  double v = 0.0;
  b.stopped = run(*mp, [&](Model& m) {
    for (int i = 1; i <= m.geo.ncells; ++i)
      if (m.flow.eta(i) - m.geo.zb(i) > 1.0f) v = std::max(v, static_cast<double>(m.flow.uv(i)));
    if (++steps % per == 0) {
      b.vmax.push_back(v);
      v = 0.0;
    }
  });
  return b;
}

// Rough beds with a tide, entering flow at the default weight 1, at 0.5 s
// and 1 s (Courant 0.3 and 0.6), 6 hours: the largest speed in water deeper
// than 1 m stays below 2 m/s, reached where the entering bore runs up an
// island in the first half hour (1.70 to 1.96 m/s), and after it the
// currents fall away.  (With the boundary face carrying the whole velocity of
// the face behind it, bed 1 ran away at both steps: 1.7 m/s at 2 hours,
// 10.2 m/s at 2.5, 2800 cells above 2 m/s.)
TEST(ExplicitBoundaryCase, RoughBedsWithATide) {
  for (const unsigned seed : {1u, 2u}) {
    for (const double dt : {0.5, 1.0}) {
      SCOPED_TRACE("bed " + std::to_string(seed) + ", dt " + std::to_string(dt));
      const Basin b = rough_basin("rough_tide", seed, dt, 6.0);
      ASSERT_FALSE(b.stopped);
      ASSERT_EQ(b.vmax.size(), 12u);
      EXPECT_LT(b.worst(), 2.0) << "largest deep-water speed " << b.worst() << " m/s";
      EXPECT_LT(b.worst(2.0, 6.0), 1.0) << "largest deep-water speed after 2 hours " << b.worst(2.0, 6.0) << " m/s";
      RecordProperty("bed_" + std::to_string(seed) + "_dt_" + std::to_string(dt),
                     std::to_string(b.worst()) + " after 2 h " + std::to_string(b.worst(2.0, 6.0)));
    }
  }
}

// Two tides over a third bed at 1 s: below 2 m/s throughout, and the second
// tide's currents no stronger than the first's once the entering bore has
// passed (from the third hour of each tide on).
TEST(ExplicitBoundaryCase, RoughBedCurrentsDoNotGrowFromTideToTide) {
  const double period = 360.0 / 28.984104;  // hours
  const Basin b = rough_basin("rough_two_tides", 4u, 1.0, 2.0 * period);
  ASSERT_FALSE(b.stopped);
  const double first = b.worst(3.0, period), second = b.worst(period + 3.0, 2.0 * period);
  EXPECT_LT(b.worst(), 2.0) << "largest deep-water speed " << b.worst() << " m/s";
  EXPECT_LE(second, first) << "largest deep-water speed of the second tide " << second << " m/s, of the first "
                           << first;
  RecordProperty("two_tides", std::to_string(b.worst()) + " first " + std::to_string(first) + " second " +
                                  std::to_string(second));
}

}  // namespace
}  // namespace zeb::expcase
