// The explicit solver on rough beds, from card files: a lake at rest started
// from a level file over a rough bed with islands stays exactly at rest, its
// shallow island tops started at the file's level; and a tidal mouth on a
// rough bed, where water drawn in through the open boundary comes from rest
// at the boundary's level, so that no current in through some boundary cells
// and out through others can feed itself, whatever the time step and the
// weight of entering flow (BOUND_ADVECTION_EXTRAP_COEFFICIENT).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cases/explicit_cases.h"

namespace zeb::expcase {
namespace {

using zeb::test::fresh_dir;
using zeb::test::write_file;

// A number in [-0.5, 0.5) fixed by the cell (i, j), the same on every run.
double rough(int i, int j) {
  unsigned s = 2654435761u * static_cast<unsigned>(i * 7919 + j * 104729 + 17);
  s ^= s >> 13;
  s *= 0x5bd1e995u;
  s ^= s >> 15;
  return static_cast<double>(s % 100000u) / 100000.0 - 0.5;
}

// A DEK initial-condition file of levels (super file and dataset) in dir:
// level(i, j) on every cell of an nx x ny grid without land.
std::string level_file(const std::string& dir, int nx, int ny, const std::function<double(int, int)>& level) {
  std::ostringstream eta;
  eta.precision(9);
  eta << "DATASET\nOBJTYPE \"scat2d\"\nBEGSCL\nND " << nx * ny << "\nNC " << nx * ny
      << "\nNAME \"Water_Elevation\"\nTIMEUNITS hours\nTS 0 0.0\n";
  for (int j = 1; j <= ny; ++j)
    for (int i = 1; i <= nx; ++i) eta << level(i, j) << "\n";
  eta << "ENDDS\n";
  write_file(dir + "/start_eta.dat", eta.str());
  write_file(dir + "/start.sup", "SUPER\nDATA    \"" + dir + "/start_eta.dat\"\n");
  return "INITIAL_CONDITION_FILE \"" + dir + "/start.sup\"\n";
}

// The lake: 60 x 50 cells of 20 m, a bed 2 to 3.5 m deep, and three
// islands of 7 x 7 cells standing 1 m above the datum, each crossed from
// west to east by a saddle one cell wide whose bed lies 0.20 to 0.32 m above
// the datum, with dry land north and south of it.
constexpr int kNx = 60, kNy = 50;
double lake_depth(int i, int j) {
  const int ci[3] = {15, 30, 45}, cj[3] = {15, 35, 20};
  for (int k = 0; k < 3; ++k) {
    if (std::abs(i - ci[k]) > 3 || std::abs(j - cj[k]) > 3) continue;
    return j == cj[k] ? -0.26 - 0.12 * rough(i, j) : -1.0;
  }
  return 2.75 + 1.5 * rough(i, j);
}

// A lake at rest from a level file over the rough bed, at 0.37 m and at
// 0.3713 m.  Every cell that the file gives more water than the film starts
// at the file's level, the others at the film above their bed: the 21
// saddle cells too, which hold 5 to 18 cm of water and which the set-up
// shared with the implicit solver marks dry (-999) by its drying depth of
// one-cell-wide channels (0.25 m).  Over 1.5 hours at Courant 0.44, with
// friction and mixing, every face flux stays exactly 0 and every level
// exactly what it was.  (Started at the film instead, the saddles drew
// water: |q| 0.36 m^2/s and levels 0.18 m off; with the level term formed
// from the squares of the depths, 0.3713 m left fluxes of 1e-12 m^2/s.)
TEST(ExplicitRoughCase, LakeAtRestFromALevelFile) {
  const std::string cart = cart_text(kNx, kNy, 20.0f, 20.0f, [](double x, double y) {
    return lake_depth(static_cast<int>(x / 20.0) + 1, static_cast<int>(y / 20.0) + 1);
  });
  for (const double level : {0.37, 0.3713}) {
    SCOPED_TRACE("level " + std::to_string(level));
    auto cards = [&](const std::string& dir) {
      return explicit_cards(1.0, 1.5) + "MANNINGS_N_CONSTANT 0.025\n" +
             level_file(dir, kNx, kNy, [&](int, int) { return level; });
    };
    auto saddle = [&](const Model& mm, int c) {
      const double d = level - mm.geo.zb(c);
      return d >= 0.05 && d <= 0.18;
    };
    // The shared set-up's own wet/dry marks on the saddles.
    int marked = 0;
    {
      const std::string dir = fresh_dir("lake_level_file_shared");
      auto ip = bndcase::set_up(dir, cards(dir), cart);
      for (int c = 1; c <= ip->geo.ncells; ++c) marked += saddle(*ip, c) && ip->flow.eta(c) <= -998.0f ? 1 : 0;
    }
    const std::string dir = fresh_dir("lake_level_file");
    auto mp = set_up(dir, cards(dir), cart);
    Model& m = *mp;
    const float hdry = m.exp.g.hdry_exp;
    int saddles = 0, wrong = 0;
    for (int c = 1; c <= m.geo.ncells; ++c) {
      const float zb = m.geo.zb(c);
      const float want = static_cast<float>(level) - zb <= 0.9f * hdry
                             ? static_cast<float>(static_cast<double>(zb) + 0.9 * static_cast<double>(hdry))
                             : static_cast<float>(level);
      wrong += m.flow.eta(c) != want ? 1 : 0;
      saddles += saddle(m, c) ? 1 : 0;
    }
    EXPECT_EQ(saddles, 21);
    EXPECT_EQ(marked, 21) << "saddle cells the shared set-up marks dry";
    EXPECT_EQ(wrong, 0) << wrong << " cells start elsewhere than at the file's level (or the film above it)";
    const std::vector<float> start(m.flow.eta.begin(), m.flow.eta.begin() + m.geo.ncells);
    double qmax = 0.0, moved = 0.0;
    int steps = 0;
    ASSERT_FALSE(run(m, [&](Model& mm) {
      ++steps;
      for (int i = 1; i <= mm.geo.ncellsD; ++i)
        qmax = std::max({qmax, std::fabs(static_cast<double>(mm.exp.g.qx_exp(i))),
                         std::fabs(static_cast<double>(mm.exp.g.qy_exp(i)))});
      for (int i = 1; i <= mm.geo.ncells; ++i)
        moved = std::max(moved, std::fabs(static_cast<double>(mm.flow.eta(i)) - start[static_cast<std::size_t>(i - 1)]));
    }));
    EXPECT_EQ(steps, 5400);
    EXPECT_EQ(qmax, 0.0) << "largest |q| " << qmax << " m^2/s, expected exactly 0";
    EXPECT_EQ(moved, 0.0) << "largest level change " << moved << " m, expected exactly 0";
  }
}

// The tidal mouth: 60 x 50 cells of 20 m, closed but for the west side, a
// water-level string whose M2 harmonic of 0.4 m starts at its crest (a bore
// enters), friction and mixing.  `rough` m of bed relief (uniform in
// [-rough/2, rough/2) per cell) about 6 m; `coef` the weight of entering flow.
// Returns the largest speed in water deeper than 1 m over the hour [m/s].
struct MouthRun {
  double vmax = 0.0;
  bool stopped = false;
};
MouthRun tidal_mouth(const std::string& name, double rough_m, double dt, double coef) {
  constexpr int nx = 60, ny = 50;
  std::vector<int> mouth;
  for (int j = 1; j <= ny; ++j) mouth.push_back(nx * (j - 1) + 1);
  std::ostringstream c;
  c << explicit_cards(dt, 1.0) << "MANNINGS_N_CONSTANT 0.025\n";
  if (coef != 1.0) c << "BOUND_ADVECTION_EXTRAP_COEFFICIENT " << coef << "\n";
  c << "BOUNDARY_BEGIN\n  NAME Mouth\n  CELLSTRING case.bid 1\n  WSE_BEGIN\n    WSE_CONSTITUENTS HARMONIC\n"
       "  WSE_END\n  HARMONIC_BEGIN\n    SPEED_UNITS deg\n    HARMONIC 28.984104 0.4 0.0\n  HARMONIC_END\n"
       "BOUNDARY_END\n";
  const std::string cart = cart_text(nx, ny, 20.0f, 20.0f, [&](double x, double y) {
    return 6.0 + rough_m * rough(static_cast<int>(x / 20.0) + 1, static_cast<int>(y / 20.0) + 1);
  });
  auto mp = set_up(fresh_dir(name), c.str(), cart, {{"case.bid", bid_text({mouth})}});
  MouthRun r;
  r.stopped = run(*mp, [&](Model& mm) {
    for (int i = 1; i <= mm.geo.ncells; ++i)
      if (mm.flow.eta(i) - mm.geo.zb(i) > 1.0f) r.vmax = std::max(r.vmax, static_cast<double>(mm.flow.uv(i)));
  });
  return r;
}

// The tidal mouth over a bed 6 +- 3 m deep, entering flow at weight 1 (the
// default), at 0.5 s, 1 s and 0.25 s (Courant 0.33, 0.66, 0.17): the largest
// speed in deep water stays below 1.2 m/s (0.91, as the bore enters), as on a
// flat bed below 1 m/s (0.74) and with entering flow at weight 0.9 (0.91).  (With
// the boundary face carrying the whole velocity of the face behind it, the
// rough mouth passed 5 m/s within the hour, 23 m/s, at every time step.)
TEST(ExplicitRoughCase, RoughTidalMouth) {
  for (double dt : {0.5, 1.0, 0.25}) {
    const MouthRun r = tidal_mouth("mouth_rough", 6.0, dt, 1.0);
    ASSERT_FALSE(r.stopped);
    EXPECT_LT(r.vmax, 1.2) << "rough mouth, weight 1, dt " << dt << ": largest deep-water speed " << r.vmax;
    RecordProperty("weight_1_dt_" + std::to_string(dt), std::to_string(r.vmax));
  }
  const MouthRun flat = tidal_mouth("mouth_flat", 0.0, 0.5, 1.0);
  ASSERT_FALSE(flat.stopped);
  EXPECT_LT(flat.vmax, 1.0) << "flat mouth: largest deep-water speed " << flat.vmax;
  RecordProperty("flat", std::to_string(flat.vmax));
  for (double dt : {0.5, 1.0}) {
    const MouthRun r = tidal_mouth("mouth_rough_damped", 6.0, dt, 0.9);
    ASSERT_FALSE(r.stopped);
    EXPECT_LT(r.vmax, 1.2) << "rough mouth, weight 0.9, dt " << dt << ": largest deep-water speed " << r.vmax;
    RecordProperty("weight_0.9_dt_" + std::to_string(dt), std::to_string(r.vmax));
  }
}

}  // namespace
}  // namespace zeb::expcase
