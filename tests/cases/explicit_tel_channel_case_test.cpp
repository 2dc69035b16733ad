// Steady channel flows of the explicit step on telescoping grids, from card
// files: strong subcritical flow over a bump and over a flat bed, fed by a
// river string at the west end and held by a level at the east end, on
// uniform grids and with a refined patch, against Bernoulli's levels, level
// rows and a constant discharge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "cases/explicit_channel_flows.h"
#include "cases/explicit_tel_cases.h"

namespace zeb::expcase {
namespace {

using zeb::test::fresh_dir;

// Cells of 1/16 m (the test grids' neighbours meet at exactly equal edges).
constexpr double kDx = 0.0625;

// Where a channel is refined: nowhere, a patch over the bump's crest and lee
// (8.5 <= x < 12.5 m) on the middle rows, or the same patch downstream on
// the flat bed (15 <= x < 19 m).
enum class Patch { none, bump, flat };

// A channel of 25 m on a telescoping grid: nrows rows of square cells of dx,
// running east (turned: north), the patch's cells split into four; a flux
// string of q m^2/s over its upstream end, the level hd on its downstream
// end; frictionless unless `cards` adds friction.
struct ChannelSpec {
  int nrows;
  double q, hd, courant;  // the gravity-wave Courant number of the smallest cells
  bool flat;
  Patch patch = Patch::none;
  bool turned = false;
  double dx = kDx, seconds = 150.0;
  std::string cards = {};
};

// The run of a channel, still water at hd tilted 1 mm across the channel to
// start (a seed for any cross-channel mode).  At the end: the largest spread
// of the levels of the cells whose centres lie on one cross-section
// (`split`), the largest departure of a level from Bernoulli's (on a flat
// bed, from hd), the smallest and largest discharge of the faces across the
// channel, and the levels along the first row.
struct TelChannel {
  double dt = 0.0, seconds = 0.0, split = 0.0, level = 0.0, qmin = 0.0, qmax = 0.0;
  bool stopped = false;
  std::vector<std::pair<double, double>> row;  // (distance along the channel, level), in order
};
TelChannel tel_channel(const std::string& name, const ChannelSpec& c) {
  const double dx = c.dx;
  const int nx = static_cast<int>(std::lround(25.0 / dx));
  const int j0 = c.nrows == 3 ? 2 : 4, j1 = c.nrows == 3 ? 2 : 7;
  const double x0 = c.patch == Patch::bump ? 8.5 : 15.0;
  // Along the channel s, across it n; (i, j) the grid's column and row.
  auto along = [&](double x, double y) { return c.turned ? y : x; };
  auto refine = [&](int i, int j) {
    const double s = (c.turned ? j - 0.5 : i - 0.5) * dx;
    const int n = c.turned ? i : j;
    return c.patch != Patch::none && n >= j0 && n <= j1 && s >= x0 && s < x0 + 4.0;
  };
  const TelGrid grid = tel_grid(c.turned ? c.nrows : nx, c.turned ? nx : c.nrows, static_cast<float>(dx), refine,
                                [&](double x, double y) { return c.flat ? 0.0 : -bump(along(x, y)); });
  TelChannel r;
  const double smallest = c.patch == Patch::none ? dx : 0.5 * dx;
  r.dt = c.courant / (std::sqrt(9.81 * c.hd) * std::sqrt(2.0) / smallest);
  std::vector<int> up, down;
  for (int j = 1; j <= c.nrows; ++j) {
    const double n = (j - 0.5) * dx, s0 = 0.5 * dx, s1 = (nx - 0.5) * dx;
    up.push_back(c.turned ? grid.at(n, s0) : grid.at(s0, n));
    down.push_back(c.turned ? grid.at(n, s1) : grid.at(s1, n));
  }
  std::ostringstream k;
  k.precision(10);
  k << tel_cards(r.dt, c.seconds / 3600.0) << "MANNINGS_N_CONSTANT 0.0\n" << c.cards
    << "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING case.bid 1\n  FLUX_BEGIN\n    FLUX_VALUE " << c.q * c.nrows * dx
    << " m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n"
    << "BOUNDARY_BEGIN\n  NAME Sea\n  CELLSTRING case.bid 2\n  WSE_BEGIN\n    WSE_VALUE " << c.hd
    << " m\n  WSE_END\nBOUNDARY_END\n";
  auto mp = set_up_tel(fresh_dir(name), k.str(), grid, {{"case.bid", bid_text({up, down})}});
  Model& m = *mp;
  const double width = c.nrows * dx;
  set_level_tel(m, [&](double x, double y) { return c.hd + 0.001 * ((c.turned ? x : y) / width - 0.5); });
  r.stopped = run_tel(m);
  r.seconds = m.com.ctime;
  // Levels by cross-section: cells whose centres lie at one distance (to 1e-6 m).
  std::map<long, std::pair<double, double>> section;  // lowest, highest
  for (int i = 1; i <= m.geo.ncells; ++i) {
    const double s = along(m.geo.x(i), m.geo.y(i)), n = c.turned ? m.geo.x(i) : m.geo.y(i);
    const double e = m.flow.eta(i);
    auto [it, fresh] = section.try_emplace(std::lround(s * 1e6), e, e);
    it->second.first = std::min(it->second.first, e);
    it->second.second = std::max(it->second.second, e);
    r.level = std::max(r.level, std::fabs(e - (c.flat ? c.hd : bernoulli_level(s, c.q, c.hd, 9.81))));
    if (n < dx) r.row.emplace_back(s, e);
  }
  for (const auto& [key, span] : section) r.split = std::max(r.split, span.second - span.first);
  std::sort(r.row.begin(), r.row.end());
  r.qmin = 1e9;
  r.qmax = -1e9;
  const auto& t = m.exp.tel;
  const int nf = c.turned ? t.nfacey_tel : t.nfacex_tel;
  for (int f = 1; f <= nf; ++f) {
    const double qf = c.turned ? t.qy_tel(f) : t.qx_tel(f);
    r.qmin = std::min(r.qmin, qf);
    r.qmax = std::max(r.qmax, qf);
  }
  return r;
}

// Strong steady flow stays level across the channel on telescoping grids:
// 2 m downstream, over the bump at 4.42 m^2/s (Froude 0.5 there) and on a
// flat bed at 4.42 and 7.09 m^2/s (Froude 0.5 and 0.8), on 3 and 10 rows of
// 6.25 cm, uniform and with a patch of 3.125 cm cells on the middle rows over
// the bump or downstream, running east and north, at gravity-wave Courant
// numbers of the smallest cells up to 0.5, for 150 s.  With the momentum
// carried across rows at the step's current fluxes a tilt of 1 mm across the
// channel grew about 2 % a step as it travelled downstream, and four of the
// runs stopped within 9 s with levels of hundreds of metres.  Taken at the
// new fluxes, the rows end level to 1e-5 m, every level lies within 5 mm of
// Bernoulli's (on the flat bed, of the downstream level) and every face
// carries the river's discharge within 0.05 %.  The patch over the bump
// starts where the level falls towards the crest: there the blend of the
// coarse cells' levels at the refinement edge leaves the coarse column ahead
// of the patch 9e-5 m out of level and its faces 0.14 % off the discharge
// (so from the first step on, not a growing mode), hence the wider limits.
TEST(ExplicitTelChannelCase, StrongFlowStaysLevelAcrossRows) {
  struct Run {
    ChannelSpec c;
    double split, qtol;  // largest spread across a section [m], relative discharge tolerance
  };
  const char* patch_name[] = {"uniform", "patch over the bump", "patch downstream"};
  for (const Run& run : {Run{{3, 4.42, 2.0, 0.5, false}, 1e-5, 5e-4},
                         Run{{3, 4.42, 2.0, 0.5, false, Patch::bump}, 2e-4, 2e-3},
                         Run{{3, 4.42, 2.0, 0.5, false, Patch::none, true}, 1e-5, 5e-4},
                         Run{{10, 4.42, 2.0, 0.5, true}, 1e-5, 5e-4},
                         Run{{10, 4.42, 2.0, 0.5, true, Patch::flat}, 1e-5, 5e-4},
                         Run{{3, 7.09, 2.0, 0.5, true}, 1e-5, 5e-4},
                         Run{{10, 7.09, 2.0, 0.3, true, Patch::flat}, 1e-5, 5e-4},
                         Run{{3, 7.09, 2.0, 0.5, true, Patch::flat, true}, 1e-5, 5e-4}}) {
    const ChannelSpec& c = run.c;
    const std::string what = std::to_string(c.nrows) + " rows, q " + std::to_string(c.q) +
                             (c.flat ? " flat, " : " bump, ") + patch_name[static_cast<int>(c.patch)] +
                             (c.turned ? ", north" : ", east") + ", Courant " + std::to_string(c.courant);
    SCOPED_TRACE(what);
    const TelChannel r = tel_channel("tel_strong", c);
    std::printf("%s: %s%.1f s, split %.2e m, level %.5f m, q %.5f..%.5f\n", what.c_str(), r.stopped ? "stopped at " : "",
                r.seconds, r.split, r.level, r.qmin, r.qmax);
    ASSERT_FALSE(r.stopped) << "the run stopped after " << r.seconds << " s";
    EXPECT_LT(r.split, run.split) << "rows differ by " << r.split << " m";
    EXPECT_LT(r.level, 0.005) << "largest departure from Bernoulli's level " << r.level << " m";
    EXPECT_NEAR(r.qmin, c.q, run.qtol * c.q) << "smallest face discharge " << r.qmin << " m^2/s, expected " << c.q;
    EXPECT_NEAR(r.qmax, c.q, run.qtol * c.q) << "largest face discharge " << r.qmax << " m^2/s, expected " << c.q;
  }
}

// Transcritical flow with a hydraulic jump on telescoping grids: 0.18 m^2/s
// over the bump, 0.33 m downstream, critical at the crest and a jump on the
// lee where the momentum balance puts it (11.666 m), at the default drying
// depth (0.05 m), which the supercritical stream of 6 to 9 cm dips towards.
// When the wet/dry rule cut the outflow of such a cell the discharge behind
// the jump beat without end; a cell that is fed now passes its water on as
// on Cartesian grids.  After 300 s every face carries 0.18 m^2/s within 1 %,
// the jump stands within 0.1 m of its place and the levels upstream of the
// crest and downstream of the jump lie within 3 mm of Bernoulli's: on one
// row at Courant 0.3 and 0.45, on three rows at 0.3, and on three rows with
// a patch downstream of the jump.  (Cut, the discharge beat between 0.13 and
// 0.20 m^2/s, 0.09 and 0.21 with the patch, and the rows split by 5 cm.)
TEST(ExplicitTelChannelCase, HydraulicJumpSettles) {
  const double q = 0.18, hd = 0.33;
  const JumpFlow exact(q, hd, 9.81);
  const double xj = exact.jump();
  struct Run {
    int rows;
    double courant;
    Patch patch;
  };
  const char* patch_name[] = {"uniform", "patch over the bump", "patch downstream"};
  for (const Run& run : {Run{1, 0.3, Patch::none}, Run{1, 0.45, Patch::none}, Run{3, 0.3, Patch::none},
                         Run{3, 0.3, Patch::flat}}) {
    const std::string what = std::to_string(run.rows) + " rows, " + patch_name[static_cast<int>(run.patch)] +
                             ", Courant " + std::to_string(run.courant);
    SCOPED_TRACE(what);
    ChannelSpec c{run.rows, q, hd, run.courant, false, run.patch};
    c.seconds = 300.0;
    const TelChannel r = tel_channel("tel_jump", c);
    double jump = 0.0, up = 0.0, down = 0.0;
    for (const auto& [x, level] : r.row) {
      const double b = bump(x);
      const double sub = b + exact.depth(x, exact.e_down(), false);
      if (x < 9.5) up = std::max(up, std::fabs(level - (b + exact.depth(x, exact.e_crest, false))));
      if (x > xj + 0.5 && x < 24.5) down = std::max(down, std::fabs(level - sub));
      if (jump == 0.0 && x > 10.0 && level > 0.5 * (b + exact.depth(x, exact.e_crest, true) + sub)) jump = x;
    }
    std::printf("%s: %s%.1f s, q %.5f..%.5f, jump %.3f m, up %.5f m, down %.5f m, split %.2e m\n", what.c_str(),
                r.stopped ? "stopped at " : "", r.seconds, r.qmin, r.qmax, jump, up, down, r.split);
    ASSERT_FALSE(r.stopped) << "the run stopped after " << r.seconds << " s";
    EXPECT_NEAR(r.qmin, q, 0.01 * q) << "smallest face discharge " << r.qmin << " m^2/s, expected 0.18";
    EXPECT_NEAR(r.qmax, q, 0.01 * q) << "largest face discharge " << r.qmax << " m^2/s, expected 0.18";
    EXPECT_NEAR(jump, xj, 0.1) << "jump at " << jump << " m, expected " << xj;
    EXPECT_LT(up, 0.003) << "upstream levels " << up << " m off Bernoulli's";
    EXPECT_LT(down, 0.003) << "levels behind the jump " << down << " m off Bernoulli's";
    EXPECT_LT(r.split, 0.001) << "rows differ by " << r.split << " m";
  }
}

// A closed basin of 60 x 12 cells of 10 m over a beach (3 m deep to 1.5 m
// above the datum, with a ripple across), the shore's band of columns 33-48
// on rows 3-10 refined to 5 m, its water tilted 0.4 m at the start, Manning
// 0.02, one hour of sloshing up and down the beach at the default drying
// depth: the water volume, summed over the cells, keeps its start's to 1e-7,
// though dry cells at and inside the refinement pass on what they are fed.
TEST(ExplicitTelChannelCase, SloshingOverABeachKeepsItsVolume) {
  const TelGrid grid = tel_grid(
      60, 12, 10.0f, [](int i, int j) { return i >= 33 && i <= 48 && j >= 3 && j <= 10; },
      [](double x, double y) { return 3.0 - 4.5 * x / 600.0 + 0.3 * std::sin(y / 15.0) * std::cos(x / 40.0); });
  auto mp = set_up_tel(fresh_dir("tel_beach_volume"), tel_cards(0.25, 1.0) + "MANNINGS_N_CONSTANT 0.02\n", grid);
  Model& m = *mp;
  set_level_tel(m, [](double x, double) { return 0.4 * std::cos(std::numbers::pi * x / 600.0); });
  const double v0 = volume(m);
  int dry = 0;  // the most cells dry at the end of a step
  ASSERT_FALSE(run_tel(m, [&](Model& mm) {
    int n = 0;
    for (int i = 1; i <= mm.geo.ncells; ++i) n += mm.flow.iwet(i) == 0;
    dry = std::max(dry, n);
  }));
  const double rel = (volume(m) - v0) / v0;
  std::printf("volume change %.3e of the start's, at most %d dry cells of %d\n", rel, dry, m.geo.ncells);
  EXPECT_GT(dry, 0) << "no cell ran dry";
  EXPECT_LT(std::fabs(rel), 1e-7) << "volume changed by " << rel << " of the start's";
}

}  // namespace
}  // namespace zeb::expcase
