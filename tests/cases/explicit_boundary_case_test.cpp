// The explicit solver at its open boundaries under strong flow, from card
// files: steady subcritical flow over a bump in a channel fed by a river
// string at its west end and held by a level at its east end, against
// Bernoulli's levels and a constant discharge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cases/explicit_cases.h"

namespace zeb::expcase {
namespace {

using zeb::test::fresh_dir;
using zeb::test::read_file;

// The bump: bed 0.2 - 0.05 (x - 10)^2 m above the datum for 8 < x < 12 in a
// channel 25 m long.
double bump(double x) { return x > 8.0 && x < 12.0 ? 0.2 - 0.05 * (x - 10.0) * (x - 10.0) : 0.0; }

// Bernoulli's level over the bump for unit discharge q and downstream depth
// hd on a flat bed (subcritical branch): q^2/(2 g h^2) + h + b = E.
double bernoulli_level(double x, double q, double hd, double g) {
  const double e = q * q / (2.0 * g * hd * hd) + hd, b = bump(x);
  double h = hd - b;
  for (int k = 0; k < 200; ++k) {  // Newton on f(h) = q^2/(2 g h^2) + h + b - E
    const double f = q * q / (2.0 * g * h * h) + h + b - e;
    h -= f / (1.0 - q * q / (g * h * h * h));
  }
  return h + b;
}

// A run of the channel: nrows rows of square cells of dx, a flux string of
// q m^2/s over the west column, the level hd on the east column, still water
// at hd to start, frictionless, at the gravity-wave Courant number courant
// (the set-up's figure) for `seconds`.
struct Channel {
  double dt = 0.0, level_error = 0.0, inflow_error = 0.0, qmin = 0.0, qmax = 0.0;
  bool stopped = false;
  std::string log;
};
Channel channel(const std::string& name, int nrows, double dx, double q, double hd, double courant, double seconds) {
  const int nx = static_cast<int>(std::lround(25.0 / dx));
  Channel r;
  r.dt = courant / (std::sqrt(9.81 * hd) * std::sqrt(2.0) / dx);
  std::vector<int> west, east;
  for (int j = 1; j <= nrows; ++j) {
    west.push_back(nx * (j - 1) + 1);
    east.push_back(nx * j);
  }
  std::ostringstream c;
  c.precision(10);
  c << explicit_cards(r.dt, seconds / 3600.0) << "MANNINGS_N_CONSTANT 0.0\n"
    << "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING case.bid 1\n  FLUX_BEGIN\n    FLUX_VALUE " << q * nrows * dx
    << " m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n"
    << "BOUNDARY_BEGIN\n  NAME Sea\n  CELLSTRING case.bid 2\n  WSE_BEGIN\n    WSE_VALUE " << hd
    << " m\n  WSE_END\nBOUNDARY_END\n";
  const std::string cart =
      cart_text(nx, nrows, static_cast<float>(dx), static_cast<float>(dx), [](double x, double) { return -bump(x); });
  auto mp = set_up(fresh_dir(name), c.str(), cart, {{"case.bid", bid_text({west, east})}});
  Model& m = *mp;
  r.log = read_file(m.run.dgfile);
  set_level(m, [&](double, double) { return hd; });
  r.stopped = run(m);
  const double g = m.flow.grav;
  r.qmin = 1e9;
  r.qmax = -1e9;
  for (int j = 1; j <= nrows; ++j) {
    for (int i = 1; i <= nx; ++i) {
      const int cc = cell(m, i, j);
      const double want = bernoulli_level((i - 0.5) * dx, q, hd, g);
      const double err = std::fabs(static_cast<double>(m.flow.eta(cc)) - want);
      r.level_error = std::max(r.level_error, err);
      if (i == 1) r.inflow_error = std::max(r.inflow_error, err);
      r.qmin = std::min(r.qmin, static_cast<double>(m.exp.g.qx_exp(cc)));
      r.qmax = std::max(r.qmax, static_cast<double>(m.exp.g.qx_exp(cc)));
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
    EXPECT_LT(r.inflow_error, 0.005) << "inflow cell " << r.inflow_error << " m off Bernoulli's level";
    EXPECT_LT(r.level_error, 0.005) << "largest departure from Bernoulli's level " << r.level_error << " m";
    EXPECT_NEAR(r.qmin, 4.42, 0.001 * 4.42) << "smallest face discharge " << r.qmin << " m^2/s, expected 4.42";
    EXPECT_NEAR(r.qmax, 4.42, 0.001 * 4.42) << "largest face discharge " << r.qmax << " m^2/s, expected 4.42";
    RecordProperty("courant_" + std::to_string(courant),
                   "inflow " + std::to_string(r.inflow_error) + " level " + std::to_string(r.level_error));
  }
}

}  // namespace
}  // namespace zeb::expcase
