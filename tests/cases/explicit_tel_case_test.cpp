// The explicit flow step on telescoping grids in whole runs against exact
// answers: a lake at rest across changes of refinement (dry ground against
// the refined patch too), the volume a river
// feeds in, the standing tide of a frictionless channel (uniform, and with
// its middle third refined, side by side with the Cartesian step), Stoker's
// dam break across a refinement interface, a corrupted corner table, the
// blow-up check, and one result at any thread count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "cases/explicit_tel_cases.h"
#include "support/harmonic_fit.h"

namespace zeb::expcase {
namespace {

using zeb::test::fresh_dir;

// Still water over dyadic beds stays still to the last bit: 10 000 steps of
// 1 s with friction, mixing and advection, every face flux exactly 0.
TEST(ExplicitTelCase, LakeAtRestAcrossInterfaces) {
  auto mp = set_up_tel(fresh_dir("tel_lake"), tel_cards(1.0, 10000.0 / 3600.0) + "MANNINGS_N_CONSTANT 0.025\n",
                       lake_grid());
  Model& m = *mp;
  ASSERT_GT(m.exp.tel.nxint_tel, 0);
  ASSERT_GT(m.exp.tel.njoint_tel, 0);
  set_level_tel(m, [](double, double) { return 0.0; });
  double qmax = 0.0;
  int steps = 0;
  EXPECT_FALSE(run_tel(m, [&](Model& mm) {
    ++steps;
    qmax = std::max(qmax, tel_qmax(mm));
  }));
  EXPECT_EQ(steps, 10000);
  EXPECT_EQ(qmax, 0.0) << "largest |q| " << qmax << " m^2/s, expected exactly 0";
}

// A lake at rest with dry ground against the refinement: 40 x 30 cells of
// 20 m, a patch of 10 m cells over columns 15-24 and rows 10-19, a flat bed
// 3 m deep, and dry cells (bed 1 m above the datum) placed one at a time
// against every side of the patch, at a corner, and inside the patch along
// its edge, started cold (level 0) and from a level file at 0.25 m.  Two
// minutes of 0.5 s steps with friction, mixing and advection: every face flux
// stays exactly 0 and every level exactly where it started.  (When the blend
// of the larger cell's level took a dry neighbour's bed-plus-film level as
// a water surface, a dry cell beside the patch drew 1.3 m/s within the
// minute, |q| 4.4 m^2/s, and moved the levels by 9.9 cm.)
TEST(ExplicitTelCase, LakeAtRestBesideDryCellsAtRefinementEdges) {
  struct Dry {
    const char* where;
    int i0, j0, i1, j1;  // dry squares on the 10 m lattice, 1-based, inclusive
  };
  const Dry cases[] = {{"coarse cell west of the patch", 27, 29, 28, 30},
                       {"coarse cell east of the patch", 49, 23, 50, 24},
                       {"coarse cell south of the patch", 35, 17, 36, 18},
                       {"coarse cell north of the patch", 39, 39, 40, 40},
                       {"coarse cell at a corner of the patch", 27, 17, 28, 18},
                       {"coarse island along the west and south sides", 25, 15, 28, 20},
                       {"fine island on the west edge", 29, 29, 30, 30},
                       {"fine cell on the north edge", 33, 38, 33, 38}};
  for (const auto& dry : cases) {
    for (const bool level_file : {false, true}) {
      SCOPED_TRACE(std::string(dry.where) + (level_file ? ", from a level file" : ", cold start"));
      const TelGrid grid = tel_grid(
          40, 30, 20.0f, [](int i, int j) { return i >= 15 && i <= 24 && j >= 10 && j <= 19; },
          [&](double x, double y) {
            const int i = static_cast<int>(x / 10.0) + 1, j = static_cast<int>(y / 10.0) + 1;
            return i >= dry.i0 && i <= dry.i1 && j >= dry.j0 && j <= dry.j1 ? -1.0 : 3.0;
          });
      const std::string dir = fresh_dir("tel_lake_dry");
      std::string cards = tel_cards(0.5, 120.0 / 3600.0) + "MANNINGS_N_CONSTANT 0.025\n";
      const double level = level_file ? 0.25 : 0.0;
      if (level_file) {
        const int n = static_cast<int>(grid.cells.size());
        std::ostringstream eta;
        eta << "DATASET\nOBJTYPE \"scat2d\"\nBEGSCL\nND " << n << "\nNC " << n
            << "\nNAME \"Water_Elevation\"\nTIMEUNITS hours\nTS 0 0.0\n";
        for (int k = 0; k < n; ++k) eta << level << "\n";
        eta << "ENDDS\n";
        zeb::test::write_file(dir + "/start_eta.dat", eta.str());
        zeb::test::write_file(dir + "/start.sup", "SUPER\nDATA    \"" + dir + "/start_eta.dat\"\n");
        cards += "INITIAL_CONDITION_FILE \"" + dir + "/start.sup\"\n";
      }
      auto mp = set_up_tel(dir, cards, grid);
      Model& m = *mp;
      ASSERT_GT(m.exp.tel.nxint_tel, 0);
      int dry_cells = 0;
      for (int c = 1; c <= m.geo.ncells; ++c) dry_cells += m.geo.zb(c) > 0.0f ? 1 : 0;
      ASSERT_GT(dry_cells, 0);
      const std::vector<float> start(m.flow.eta.begin(), m.flow.eta.begin() + m.geo.ncells);
      int off_level = 0;  // wet cells that do not start at the level
      for (int c = 1; c <= m.geo.ncells; ++c) off_level += m.geo.zb(c) < 0.0f && m.flow.eta(c) != static_cast<float>(level);
      ASSERT_EQ(off_level, 0);
      double qmax = 0.0, moved = 0.0;
      ASSERT_FALSE(run_tel(m, [&](Model& mm) {
        qmax = std::max(qmax, tel_qmax(mm));
        for (int c = 1; c <= mm.geo.ncells; ++c)
          moved = std::max(moved, std::fabs(static_cast<double>(mm.flow.eta(c)) - start[static_cast<std::size_t>(c - 1)]));
      }));
      EXPECT_EQ(qmax, 0.0) << "largest |q| " << qmax << " m^2/s, expected exactly 0";
      EXPECT_EQ(moved, 0.0) << "largest level change " << moved << " m, expected exactly 0";
    }
  }
}

// A closed basin of 10 x 10 cells of 10 m, 2 m deep, its centre refined to
// 5 m, fed by one flux string of three cells with Q = 10 m^3/s under a 36 s
// ramp, steps of 0.5 s:
// every step adds ramp Q dt (to 1e-6 of it), from whichever side the river
// enters.
TEST(ExplicitTelCase, RiverAddsRampTimesDischargeAcrossInterfaces) {
  const char* side_name[4] = {"west", "east", "south", "north"};
  const TelGrid grid = tel_grid(
      10, 10, 10.0f, [](int i, int j) { return i >= 3 && i <= 8 && j >= 3 && j <= 8; },
      [](double, double) { return 2.0; });
  for (int side = 0; side < 4; ++side) {
    SCOPED_TRACE(side_name[side]);
    std::vector<int> cells;
    for (int k = 4; k <= 6; ++k) {
      const int i = side == 0 ? 1 : side == 1 ? 10 : k;
      const int j = side == 2 ? 1 : side == 3 ? 10 : k;
      cells.push_back(grid.at((i - 0.5) * 10.0, (j - 0.5) * 10.0));
    }
    std::string cards = tel_cards(0.5, 0.02) + "MANNINGS_N_CONSTANT 0.025\n";
    cards.replace(cards.find("DURATION_RAMP 0.0"), 17, "DURATION_RAMP 0.01");
    cards += "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING case.bid 1\n"
             "  FLUX_BEGIN\n    FLUX_VALUE 10.0 m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n";
    auto mp = set_up_tel(fresh_dir(std::string("tel_river_") + side_name[side]), cards, grid,
                         {{"case.bid", bid_text({cells})}});
    Model& m = *mp;
    ASSERT_EQ(m.bnd.nbnd_q, 1);
    double v = volume(m);
    double worst = 0.0;
    int steps = 0;
    ASSERT_FALSE(run_tel(m, [&](Model& mm) {
      const double now = volume(mm);
      const double want = static_cast<double>(mm.com.ramp) * 10.0 * mm.exp.g.dtexp;
      if (want > 0.0) worst = std::max(worst, std::fabs(now - v - want) / want);
      v = now;
      ++steps;
    }));
    EXPECT_EQ(steps, 144);
    EXPECT_LT(worst, 1e-6) << "largest relative error of the volume gained in a step " << worst;
  }
}

// The frictionless channel of the Cartesian case: 50 km, 10 m deep, 500 m
// cells, three rows, forced by a cos(wt) at its mouth and started from the
// standing wave eta = a cos(k (L - x)) / cos(kL).
struct Channel {
  static constexpr int nx = 100;
  static constexpr double a = 0.05, L = 50000.0, depth = 10.0;
  static double w() { return 28.984104 * std::numbers::pi / 180.0 / 3600.0; }
  static double period() { return 2.0 * std::numbers::pi / w(); }
  static std::string cards(double dt) {
    return "MANNINGS_N_CONSTANT 0.0\n"
           "BOUNDARY_BEGIN\n  NAME Mouth\n  CELLSTRING case.bid 1\n"
           "  WSE_BEGIN\n    WSE_CONSTITUENTS HARMONIC\n  WSE_END\n"
           "  HARMONIC_BEGIN\n    SPEED_UNITS deg\n    HARMONIC 28.984104 0.05 0.0\n"
           "  HARMONIC_END\nBOUNDARY_END\n" +
           std::string(dt > 0.0 ? "" : "");
  }
  static double hours() { return 3.0 * period() / 3600.0 + 0.05; }
  static double start(const Model& m, double x) {
    const double k = w() / std::sqrt(m.flow.grav * depth);
    return a * std::cos(k * (L - x)) / std::cos(k * L);
  }
};

// Fits the head cell's level over the third period; each_step(m) runs after
// every step too.
struct HeadFit {
  zeb::test::HarmonicFit fit{Channel::w()};
  void add(const Model& m, int head) {
    const double t = m.com.timesec, p = Channel::period();
    if (t >= 2.0 * p - 1.0 && t <= 3.0 * p + 1.0) fit.add(t, m.flow.eta(head));
  }
};

std::unique_ptr<Model> cartesian_channel(const std::string& name, const std::string& extra = "") {
  const std::string cart = cart_text(Channel::nx, 3, 500.0f, 500.0f, [](double, double) { return Channel::depth; });
  auto mp = set_up(fresh_dir(name), explicit_cards(30.0, Channel::hours()) + Channel::cards(30.0) + extra, cart,
                   {{"case.bid", bid_text({{1, Channel::nx + 1, 2 * Channel::nx + 1}})}});
  set_level(*mp, [&](double x, double) { return Channel::start(*mp, x); });
  return mp;
}

std::unique_ptr<Model> telescoping_channel(const std::string& name, bool refined, double dt,
                                           const std::string& extra = "") {
  const TelGrid grid = tel_grid(
      Channel::nx, 3, 500.0f, [refined](int i, int) { return refined && i >= 34 && i <= 66; },
      [](double, double) { return Channel::depth; });
  const std::vector<int> mouth = {grid.at(250.0, 250.0), grid.at(250.0, 750.0), grid.at(250.0, 1250.0)};
  auto mp = set_up_tel(fresh_dir(name), tel_cards(dt, Channel::hours()) + Channel::cards(dt) + extra, grid,
                       {{"case.bid", bid_text({mouth})}});
  set_level_tel(*mp, [&](double x, double) { return Channel::start(*mp, x); });
  return mp;
}

// A uniform telescoping grid is the Cartesian grid: every face regular,
// every cell simple, and the levels of the two runs within 1e-5 m of each
// other at every step, with the default extrapolation coefficient and with
// 0.5, where the mouth (a west boundary) lets water in at half weight and out
// at full weight in both families.
TEST(ExplicitTelCase, UniformChannelFollowsTheCartesianRun) {
  for (const char* coef : {"1.0", "0.5"}) {
    SCOPED_TRACE(std::string("extrapolation coefficient ") + coef);
    const std::string card = std::string("BOUND_ADVECTION_EXTRAP_COEFFICIENT ") + coef + "\n";
    auto cp = cartesian_channel(std::string("tel_tide_cart_") + coef, card);
    auto tp = telescoping_channel(std::string("tel_tide_uniform_") + coef, false, 30.0, card);
    Model& c = *cp;
    Model& t = *tp;
    ASSERT_EQ(t.geo.ncells, c.geo.ncells);
    ASSERT_EQ(t.exp.g.extrap_w2, c.exp.g.extrap_w2);
    EXPECT_EQ(t.exp.tel.nxint_tel + t.exp.tel.nyint_tel, 0);
    EXPECT_EQ(t.exp.tel.njoint_tel, 0);
    double worst = 0.0;
    int steps = 0;
    testing::internal::CaptureStdout();
    while (c.com.stimet > c.com.ctime) {
      exp_step_c(c);
      exp_step_t(t);
      ++steps;
      for (int i = 1; i <= c.geo.ncells; ++i)
        worst = std::max(worst, std::fabs(static_cast<double>(c.flow.eta(i)) - t.flow.eta(i)));
    }
    testing::internal::GetCapturedStdout();
    std::printf("extrapolation coefficient %s: largest level difference, telescoping against Cartesian, %.3g m "
                "(expected below 1e-5)\n",
                coef, worst);
    EXPECT_EQ(t.com.ntime, c.com.ntime);
    EXPECT_GT(steps, 4000);
    EXPECT_LT(worst, 1e-5) << "largest level difference " << worst << " m over " << steps << " steps";
    RecordProperty(std::string("uniform_vs_cartesian_m_") + coef, std::to_string(worst));
  }
}

// The middle third refined 2:1 (dt 15 s, within the fine cells' limit):
// the head's amplitude is 1/cos(kL) = 1.3179 times the mouth's within 1 %,
// and within 1 % of the Cartesian run's in amplitude and phase.
TEST(ExplicitTelCase, RefinedChannelKeepsTheStandingTide) {
  auto cp = cartesian_channel("tel_tide_cart_ref");
  Model& c = *cp;
  HeadFit cfit;
  const int chead = cell(c, Channel::nx, 2);
  ASSERT_FALSE(run(c, [&](Model& mm) { cfit.add(mm, chead); }));

  auto tp = telescoping_channel("tel_tide_refined", true, 15.0);
  Model& t = *tp;
  ASSERT_GT(t.exp.tel.nxint_tel, 0);
  const TelGrid dummy{};
  HeadFit tfit;
  int thead = 0;
  for (int i = 1; i <= t.geo.ncells; ++i)
    if (std::fabs(t.geo.x(i) - 49750.0) < 1.0 && std::fabs(t.geo.y(i) - 750.0) < 1.0) thead = i;
  ASSERT_GT(thead, 0);
  ASSERT_FALSE(run_tel(t, [&](Model& mm) { tfit.add(mm, thead); }));

  const double expected = 1.0 / std::cos(0.70937);
  EXPECT_NEAR(expected, 1.3179, 1e-4);
  const double ratio = tfit.fit.amplitude() / Channel::a, cratio = cfit.fit.amplitude() / Channel::a;
  EXPECT_NEAR(ratio, expected, 0.01 * expected) << "refined head/mouth ratio " << ratio << " expected 1.3179";
  EXPECT_NEAR(ratio, cratio, 0.01 * cratio) << "refined ratio " << ratio << " Cartesian " << cratio;
  const double dphase = tfit.fit.phase_deg() - cfit.fit.phase_deg();
  EXPECT_LT(std::fabs(dphase), 3.6) << "phase difference " << dphase << " deg, at most 1 % of a period (3.6 deg)";
  RecordProperty("refined_ratio", std::to_string(ratio));
  RecordProperty("cartesian_ratio", std::to_string(cratio));
  RecordProperty("phase_difference_deg", std::to_string(dphase));
}

// Stoker's dam break: still water h0 = 1 m for x < 100 m, h1 = 0.1 m beyond,
// no friction and no mixing, for 20 s; a channel two cells of 1 m wide,
// refined to 0.5 m from x = 130 m.  The plateau depth h2 and the shock speed
// s solve
//   2 (sqrt(g h0) - sqrt(g h2)) = s (1 - h1/h2),  s = sqrt(g h2 (h1 + h2) / (2 h1)).
TEST(ExplicitTelCase, StokerDamBreakAcrossAnInterface) {
  const double h0 = 1.0, h1 = 0.1, dam = 100.0, iface = 130.0, coarse_dx = 1.0;
  const std::string cards = tel_cards(0.04, 20.0 / 3600.0) +
                            "MANNINGS_N_CONSTANT 0.0\nDRYING_DEPTH 0.001 m\nTURBULENCE_MODEL CONSTANT\n"
                            "EDDY_VISCOSITY_CONSTANT 0.0\n";
  const TelGrid grid = tel_grid(
      200, 2, 1.0f, [&](int i, int) { return (i - 1) * coarse_dx >= iface - 1e-9; },
      [](double, double) { return 0.0; });
  auto mp = set_up_tel(fresh_dir("tel_stoker"), cards, grid);
  Model& m = *mp;
  ASSERT_GT(m.exp.tel.nxint_tel, 0);
  set_level_tel(m, [&](double x, double) { return x < dam ? h0 : h1; });
  ASSERT_FALSE(run_tel(m));
  const double g = m.flow.grav, t = m.com.timesec;
  EXPECT_NEAR(t, 20.0, 1e-3);
  auto speed = [&](double h2) { return std::sqrt(g * h2 * (h1 + h2) / (2.0 * h1)); };
  auto f = [&](double h2) { return 2.0 * (std::sqrt(g * h0) - std::sqrt(g * h2)) - speed(h2) * (1.0 - h1 / h2); };
  double lo = h1, hi = h0;
  for (int k = 0; k < 200; ++k) (f(0.5 * (lo + hi)) > 0.0 ? lo : hi) = 0.5 * (lo + hi);
  const double h2 = 0.5 * (lo + hi), s = speed(h2);
  EXPECT_NEAR(h2, 0.39617, 1e-4);
  EXPECT_NEAR(s, 3.1051, 1e-3);
  // Plateau from x = dam + (u2 - c2) t (7.0 m past the dam) to the shock at dam + s t.
  auto mean_depth = [&](double xa, double xb) {
    double sum = 0.0;
    int n = 0;
    for (int i = 1; i <= m.geo.ncells; ++i)
      if (m.geo.x(i) > xa && m.geo.x(i) < xb) sum += m.flow.eta(i) - m.geo.zb(i), ++n;
    return n > 0 ? sum / n : -1.0;
  };
  const double coarse = mean_depth(112.0, 128.0), fine = mean_depth(132.0, 156.0);
  EXPECT_NEAR(coarse, h2, 0.02 * h2) << "plateau on the coarse side " << coarse << " m, expected " << h2;
  EXPECT_NEAR(fine, h2, 0.02 * h2) << "plateau on the fine side " << fine << " m, expected " << h2;
  // Shock: the easternmost cell deeper than the mean of h1 and h2.
  double front = 0.0;
  for (int i = 1; i <= m.geo.ncells; ++i)
    if (m.flow.eta(i) - m.geo.zb(i) > 0.5 * (h1 + h2)) front = std::max(front, static_cast<double>(m.geo.x(i)));
  EXPECT_NEAR(front, dam + s * t, 2 * coarse_dx + 0.02 * s * t)
      << "shock at " << front << " m, expected " << dam + s * t;
  RecordProperty("stoker", "coarse " + std::to_string(coarse) + " fine " + std::to_string(fine) + " front " +
                               std::to_string(front) + " expected " + std::to_string(dam + s * t));
}

// An interface x face whose corner table lost entries: the labelled lines
// with the face number, in the fixed order, and the run stops, with mixing
// on or off.
TEST(ExplicitTelCase, CorruptedCornerTableStopsTheRun) {
  for (const bool mixing : {true, false}) {
    SCOPED_TRACE(mixing ? "mixing on" : "mixing off");
    std::string cards = tel_cards(1.0, 0.01);
    if (!mixing) cards += "USE_MIXING_TERMS OFF\n";
    auto mp = set_up_tel(fresh_dir(mixing ? "tel_table_mix" : "tel_table_nomix"), cards, lake_grid());
    Model& m = *mp;
    ASSERT_EQ(m.exp.g.use_mixing_exp, mixing ? 1 : 0);
    auto& t = m.exp.tel;
    int face = 0;
    for (int k = 1; k <= t.nxint_tel && face == 0; ++k)
      if (t.tel_xface_bnd(t.xint_tel(k)) == 0) face = t.xint_tel(k);
    ASSERT_GT(face, 0);
    t.tel_xface_stencil(1, face) = 0;  // cadvf1
    t.tel_xface_stencil(5, face) = 0;  // cadvf5, and with it both cells above
    set_level_tel(m, [](double, double) { return 0.0; });
    std::string screen;
    EXPECT_TRUE(run_tel(m, {}, &screen));
    const std::string f = std::to_string(face);
    std::vector<std::string> want = {"c15 " + f, "c25 " + f, "cadvf1  " + f, "cadvf5  " + f};
    std::size_t at = 0;
    for (const auto& line : want) {
      const std::size_t p = screen.find(line + "\n", at);
      EXPECT_NE(p, std::string::npos) << "missing or out of order: \"" << line << "\"\nscreen:\n" << screen;
      if (p != std::string::npos) at = p;
    }
    for (const char* other : {"cadvf2  ", "cadvf3  ", "cadvf7  ", "cadvf8  "})
      EXPECT_EQ(screen.find(other), std::string::npos) << "unexpected line " << other << "\n" << screen;
    EXPECT_EQ(m.com.ntime, 1) << "the run went on after the check";
  }
}

// A level far above the range the start allows stops a telescoping run with
// the Cartesian step's message, before any new flux is formed.
TEST(ExplicitTelCase, BlowUpCheckStopsTheRun) {
  auto mp = set_up_tel(fresh_dir("tel_blowup"), tel_cards(1.0, 0.01), lake_grid());
  Model& m = *mp;
  set_level_tel(m, [](double, double) { return 0.0; });
  m.flow.eta(5) = 150.0f;
  std::string screen;
  EXPECT_TRUE(run_tel(m, {}, &screen));
  EXPECT_NE(screen.find("ETA values above"), std::string::npos) << screen;
  EXPECT_EQ(tel_qmax(m), 0.0);
}

// The momentum-flux work arrays hold whatever the last step left there: a
// step writes every entry before the momentum rows read it.  The lake with a
// tidal mouth on its west side and a hump of water, its work arrays set to 5
// after every step, runs to the same bits as with them cleared after every
// step.
TEST(ExplicitTelCase, StaleMomentumFluxesDoNotReachTheStep) {
  std::vector<std::vector<float>> result;
  std::size_t ncells = 0;
  for (const float stale : {5.0f, 0.0f}) {
    const TelGrid grid = lake_grid();
    std::vector<int> mouth;
    for (int j = 0; j < 8; ++j) mouth.push_back(grid.at(50.0, 50.0 + 100.0 * j));
    auto mp = set_up_tel(fresh_dir(stale != 0.0f ? "tel_stale" : "tel_cleared"),
                         tel_cards(1.0, 30.0 / 3600.0) + "TURBULENCE_MODEL MIXING_LENGTH\n" + Channel::cards(1.0),
                         grid, {{"case.bid", bid_text({mouth})}});
    ASSERT_GT(mp->exp.g.nghost_tel, 0) << "the mouth makes ghost cells";
    Model& m = *mp;
    set_level_tel(m, [](double x, double y) {
      return 0.3 * std::exp(-((x - 500.0) * (x - 500.0) + (y - 400.0) * (y - 400.0)) / (2.0 * 150.0 * 150.0));
    });
    EXPECT_FALSE(run_tel(m, [stale](Model& mm) {
      auto& t = mm.exp.tel;
      t.advxx_tel.fill(stale);
      t.advyy_tel.fill(stale);
      t.advxy_tel.fill(stale);
      t.advyx_tel.fill(stale);
    }));
    std::vector<float> r;
    for (int i = 1; i <= m.geo.ncells; ++i) r.push_back(m.flow.eta(i));
    ncells = r.size();
    for (int f = 1; f <= m.exp.tel.nfacex_tel; ++f) r.push_back(m.exp.tel.qx_tel(f));
    for (int f = 1; f <= m.exp.tel.nfacey_tel; ++f) r.push_back(m.exp.tel.qy_tel(f));
    result.push_back(r);
  }
  ASSERT_EQ(result[0].size(), result[1].size());
  std::size_t differ = 0;
  double moved = 0.0;
  for (std::size_t k = 0; k < result[0].size(); ++k) {
    if (std::memcmp(&result[0][k], &result[1][k], sizeof(float)) != 0) ++differ;
    if (k >= ncells) moved = std::max(moved, std::fabs(static_cast<double>(result[1][k])));
  }
  EXPECT_EQ(differ, 0u) << differ << " of " << result[0].size() << " values differ with stale work arrays";
  EXPECT_GT(moved, 1.0e-4) << "largest unit flux [m^2/s]";
}

// A basin of 72 x 60 cells of 10 m with two refined patches (about 6 % of
// the area, 20 % of the cells), a hump of water, friction, advection and the
// mixing-length model: levels, cell velocities and fluxes after 100 steps of
// 0.4 s are the same to the last bit on 1 and 4 threads, and with the runs of
// the regular faces and simple cells dropped (every neighbour read from the
// face and cell tables).
TEST(ExplicitTelCase, SameResultOnOneAndFourThreads) {
  const TelGrid grid = tel_grid(
      72, 60, 10.0f,
      [](int i, int j) { return (i >= 10 && i <= 17 && j >= 10 && j <= 17) || (i >= 40 && i <= 49 && j >= 30 && j <= 39); },
      [](double x, double y) {
        const int i = static_cast<int>(x / 10.0), j = static_cast<int>(y / 10.0);
        if (i >= 60 && i <= 62 && j >= 5 && j <= 7) return -1.0;  // island
        return 4.0 + ((i + 2 * j) % 7) / 8.0;
      });
  std::vector<std::vector<float>> result;
  const struct {
    int threads;
    bool runs;
  } configs[] = {{1, true}, {4, true}, {1, false}};
  for (const auto [threads, runs] : configs) {
    auto mp = set_up_tel(fresh_dir("tel_threads_" + std::to_string(threads) + (runs ? "" : "_tables")),
                         tel_cards(0.4, 40.0 / 3600.0, threads) +
                             "MANNINGS_N_CONSTANT 0.025\nTURBULENCE_MODEL MIXING_LENGTH\n",
                         grid);
    Model& m = *mp;
    ASSERT_GT(m.exp.tel.nfacex_tel, 4096) << "the grid is too small for the loops to run in parallel";
    auto& t = m.exp.tel;
    for (const auto& [r, n] : {std::pair{&t.xreg_runs_tel, t.nxreg_tel}, std::pair{&t.yreg_runs_tel, t.nyreg_tel},
                               std::pair{&t.simple_runs_tel, t.nsimple_tel}}) {
      int along = 0;
      for (int k = 1; k <= r->n; ++k) along += r->pattern(k) * (r->first(k + 1) - r->first(k));
      EXPECT_GT(along, n / 2) << "list entries in runs, of " << n;
    }
    if (!runs) t.xreg_runs_tel.n = t.yreg_runs_tel.n = t.simple_runs_tel.n = 0;
    set_level_tel(m, [](double x, double y) {
      return 0.5 * std::exp(-((x - 300.0) * (x - 300.0) + (y - 250.0) * (y - 250.0)) / (2.0 * 60.0 * 60.0));
    });
    EXPECT_FALSE(run_tel(m));
    std::vector<float> r;
    for (int i = 1; i <= m.geo.ncells; ++i) r.insert(r.end(), {m.flow.eta(i), m.flow.u(i), m.flow.v(i)});
    for (int f = 1; f <= m.exp.tel.nfacex_tel; ++f) r.push_back(m.exp.tel.qx_tel(f));
    for (int f = 1; f <= m.exp.tel.nfacey_tel; ++f) r.push_back(m.exp.tel.qy_tel(f));
    result.push_back(r);
  }
  for (const std::size_t c : {1u, 2u}) {
    ASSERT_EQ(result[0].size(), result[c].size());
    std::size_t differ = 0;
    for (std::size_t k = 0; k < result[0].size(); ++k)
      if (std::memcmp(&result[0][k], &result[c][k], sizeof(float)) != 0) ++differ;
    EXPECT_EQ(differ, 0u) << differ << " of " << result[0].size() << " values differ between 1 thread and "
                          << (c == 1 ? "4 threads" : "1 thread without the runs");
  }
  double moved = 0.0;
  for (std::size_t k = 0; k < result[0].size(); ++k) moved = std::max(moved, std::fabs(static_cast<double>(result[0][k])));
  EXPECT_GT(moved, 0.0);
}

}  // namespace
}  // namespace zeb::expcase
