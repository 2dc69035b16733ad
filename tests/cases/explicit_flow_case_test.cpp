// The explicit flow step in whole runs against exact answers: a lake at rest,
// the volume fed in by a river, Ritter's dam break and the standing tide of a
// frictionless channel (side by side with the implicit solver).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <memory>
#include <numbers>
#include <sstream>
#include <vector>

#include "cases/explicit_tel_cases.h"
#include "support/harmonic_fit.h"

namespace zeb::expcase {
namespace {

using zeb::test::fresh_dir;
using zeb::test::read_file;

// The example basin's grid (land, a dry island and a dry shoal) at rest for
// 10 000 steps of 1 s with friction, mixing and advection; returns the
// largest |q| of any face at the end of any step [m^2/s].
double lake_at_rest_qmax(const std::string& name, const std::string& cart) {
  auto mp = set_up(fresh_dir(name), explicit_cards(1.0, 10000.0 / 3600.0) + "MANNINGS_N_CONSTANT 0.025\n", cart);
  Model& m = *mp;
  double qmax = 0.0;
  int steps = 0;
  const bool stopped = run(m, [&](Model& mm) {
    ++steps;
    for (int i = 1; i <= mm.geo.ncellsD; ++i)
      qmax = std::max({qmax, std::fabs(static_cast<double>(mm.exp.g.qx_exp(i))),
                       std::fabs(static_cast<double>(mm.exp.g.qy_exp(i)))});
  });
  EXPECT_FALSE(stopped);
  EXPECT_EQ(steps, 10000);
  return qmax;
}

// The example's bed is in multiples of 1/8 m: still water is then held
// exactly in single precision, and every face flux stays exactly 0.
TEST(ExplicitFlowCase, LakeAtRestOnBedInEighths) {
  const std::string cart = read_file(std::string(ZEB_SOURCE_DIR) + "/examples/basin_explicit/basin_explicit.cart");
  EXPECT_NE(cart.find("\n2.375\n"), std::string::npos) << "the example's bed is no longer in eighths";
  const double qmax = lake_at_rest_qmax("lake_eighths", cart);
  EXPECT_EQ(qmax, 0.0) << "largest |q| " << qmax << " m^2/s, expected exactly 0";
}

// The same basin with its bed in thirds of a metre: |q| stays below 1e-6
// m^2/s (in single precision the level term's round-off over each bed step
// gave 6.4e-6 m^2/s).
TEST(ExplicitFlowCase, LakeAtRestOnIrregularBed) {
  const std::string cart = cart_text(10, 6, 100.0f, 100.0f, [](double x, double y) {
    const int i = static_cast<int>(x / 100.0) + 1, j = static_cast<int>(y / 100.0) + 1;
    if (i == 5 && (j == 3 || j == 4)) return -999.0;  // land
    if (i == 8 && j == 4) return -0.5;                // island
    if (i == 3 && j == 5) return 0.02;                // shoal
    return 2.0 + (i - 1) / 3.0;                       // thirds of a metre
  });
  const double qmax = lake_at_rest_qmax("lake_irregular", cart);
  EXPECT_LT(qmax, 1e-6) << "largest |q| " << qmax << " m^2/s";
}

// A closed basin of 10 x 10 cells of 10 m, 2 m deep, fed by one flux string
// of three cells with Q = 10 m^3/s under a 36 s ramp: every step adds
// ramp Q dt (to 1e-6 of it), from whichever side the river enters.
TEST(ExplicitFlowCase, RiverAddsRampTimesDischargeEveryStep) {
  const char* side_name[4] = {"west", "east", "south", "north"};
  for (int side = 0; side < 4; ++side) {
    SCOPED_TRACE(side_name[side]);
    std::vector<int> full;  // full-grid cells of the string
    for (int k = 4; k <= 6; ++k) {
      const int i = side == 0 ? 1 : side == 1 ? 10 : k;
      const int j = side == 2 ? 1 : side == 3 ? 10 : k;
      full.push_back(10 * (j - 1) + i);
    }
    const std::string dir = fresh_dir(std::string("river_") + side_name[side]);
    std::string cards = explicit_cards(1.0, 0.02) + "MANNINGS_N_CONSTANT 0.025\n";
    cards.replace(cards.find("DURATION_RAMP 0.0"), 17, "DURATION_RAMP 0.01");
    cards += "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING case.bid 1\n"
             "  FLUX_BEGIN\n    FLUX_VALUE 10.0 m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n";
    auto mp = set_up(dir, cards, cart_text(10, 10, 10.0f, 10.0f, [](double, double) { return 2.0; }),
                     {{"case.bid", bid_text({full})}});
    Model& m = *mp;
    ASSERT_EQ(m.bnd.nbnd_q, 1);
    double v = volume(m);
    double worst = 0.0;
    float lowest = 1e9f;
    int steps = 0;
    ASSERT_FALSE(run(m, [&](Model& mm) {
      const double now = volume(mm);
      const double want = static_cast<double>(mm.com.ramp) * 10.0 * mm.exp.g.dtexp;
      if (want > 0.0) worst = std::max(worst, std::fabs(now - v - want) / want);
      v = now;
      ++steps;
      for (int i = 1; i <= mm.geo.ncells; ++i) lowest = std::min(lowest, mm.flow.eta(i) - mm.geo.zb(i));
    }));
    EXPECT_EQ(steps, 72);
    EXPECT_LT(worst, 1e-6) << "largest relative error of the volume gained in a step " << worst;
    EXPECT_GT(lowest, 0.1f * m.exp.g.hdry_exp) << "shallowest depth " << lowest;
  }
}

// Ritter's dam break: still water 1 m deep for x < 0, a dry bed beyond, no
// friction and no mixing.  At time t the rarefaction gives
//   h = (2 c0 - x/t)^2 / (9 g),  -c0 t < x < 2 c0 t,   c0 = sqrt(g h0),
// depth 4/9 h0 and unit flux (8/27) c0 h0 at the dam site.
struct Ritter {
  static constexpr int n = 800;
  static constexpr double dx = 0.05;
  std::unique_ptr<Model> mp;
  double g = 0.0, t = 0.0, c0 = 0.0;
  explicit Ritter(const std::string& name) {
    const std::string cards = explicit_cards(0.002, 1.0 / 3600.0) +
                              "MANNINGS_N_CONSTANT 0.0\nDRYING_DEPTH 0.001 m\nTURBULENCE_MODEL CONSTANT\n"
                              "EDDY_VISCOSITY_CONSTANT 0.0\n";
    mp = set_up(fresh_dir(name), cards, cart_text(n, 1, 0.05f, 0.05f, [](double, double) { return 0.0; }));
    set_level(*mp, [](double x, double) { return x < 20.0 ? 1.0 : -1.0; });
    stopped = run(*mp);
    g = mp->flow.grav;
    t = mp->com.timesec;
    c0 = std::sqrt(g * 1.0);
  }
  bool stopped = false;
  double exact(double x) const { return std::pow(2.0 * c0 - x / t, 2) / (9.0 * g); }
  double depth(int i) const { return mp->flow.eta(i) - mp->geo.zb(i); }
  double x_of(int i) const { return (i - 0.5) * dx - 20.0; }
  double depth_at(double x) const {  // linear between cell centres
    const double s = (x + 20.0) / dx - 0.5;
    const int i = static_cast<int>(std::floor(s));
    const double f = s - i;
    return (1.0 - f) * depth(i + 1) + f * depth(i + 2);
  }
};

TEST(ExplicitFlowCase, RitterDamBreak) {
  Ritter r("ritter");
  Model& m = *r.mp;
  ASSERT_FALSE(r.stopped);
  ASSERT_FLOAT_EQ(m.exp.g.hdry_exp, 0.001f);
  EXPECT_NEAR(r.t, 1.0, 1e-6);
  EXPECT_NEAR(r.c0, 3.1321, 1e-4);
  const double h_dam = r.depth_at(0.0);
  EXPECT_NEAR(h_dam, 4.0 / 9.0, 0.02 * 4.0 / 9.0) << "dam-site depth " << h_dam << " expected 0.4444";
  const double q_dam = m.exp.g.qx_exp(Ritter::n / 2 + 1);  // the face at x = 0
  EXPECT_NEAR(8.0 / 27.0 * r.c0, 0.9280, 1e-4);
  EXPECT_NEAR(q_dam, 0.9280, 0.03 * 0.9280) << "dam-site flux " << q_dam << " expected 0.9280";
  const double want = r.exact(-2.0);
  EXPECT_NEAR(want, 0.7736, 1e-4);
  EXPECT_NEAR(r.depth_at(-2.0), want, 0.03 * want) << "h(-2) " << r.depth_at(-2.0) << " expected " << want;
  // Rarefaction head: the westmost cell 1 % below the still depth.
  double head = 0.0;
  for (int i = 1; i <= Ritter::n; ++i) {
    if (r.depth(i) < 0.99) {
      head = r.x_of(i);
      break;
    }
  }
  EXPECT_NEAR(head, -r.c0 * r.t, 2.0 * Ritter::dx) << "rarefaction head at " << head << " expected "
                                                   << -r.c0 * r.t;
  RecordProperty("ritter", "h_dam " + std::to_string(h_dam) + " q_dam " + std::to_string(q_dam) + " head " +
                               std::to_string(head));
}

// The shallow tail of Ritter's wave: h(2 m) against 0.2059, and the wet
// front against the exact answer of the step's problem.  The front runs onto
// the start's film of 0.9 hdry as onto still water: that answer is Stoker's
// bore onto 0.0009 m, at 4.75 m at 1 s (Fr 5.9 behind it); Ritter's dry tip
// at 2 c0 t = 6.264 m is reached only as the drying depth goes to 0 (see
// explicit_dambreak_case_test.cpp).  The step leaves h(2) = 0.211 (+2.4 %)
// and its last wet cell at 4.525 m, 0.225 m (4.5 cells) behind the bore, so
// the bounds here are 5 % and 0.3 m, the measured misses rounded up: a change
// for the worse fails.
// - h(2) is first-order smearing: it falls within 3 % on 0.025 m cells.
// - The tail is smooth: the momentum flux through a cell centre is the upwind
//   face's q u (the mean flux of the two faces times the upwind velocity left
//   depths alternating between the film and 0.1-0.2 m packets, and the front
//   at 5.08 m), with its depth taken towards the upstream cell in
//   supercritical flow: with the mean depth of the face the slower wave is
//   undamped beyond Froude number 2, and a wet packet 0.04 m deep ran ahead of
//   the bore, its last wet cell at 5.68 m.
TEST(ExplicitFlowCase, RitterShallowTailAndFront) {
  Ritter r("ritter_front");
  ASSERT_FALSE(r.stopped);
  const double want = r.exact(2.0);
  EXPECT_NEAR(want, 0.2059, 1e-4);
  EXPECT_NEAR(r.depth_at(2.0), want, 0.05 * want) << "h(2) " << r.depth_at(2.0) << " expected " << want;
  double front = 0.0;
  for (int i = Ritter::n; i >= 1; --i) {
    if (r.mp->flow.iwet(i) == 1) {
      front = r.x_of(i);
      break;
    }
  }
  RecordProperty("tail", "h(2) " + std::to_string(r.depth_at(2.0)) + " front " + std::to_string(front));
  // Stoker's bore onto the film of 0.0009 m behind the 1 m dam.
  const double film = 0.9 * 0.001;
  double lo = film, hi = 1.0;  // bisect the plateau depth: rarefaction's u = bore's u
  for (int k = 0; k < 200; ++k) {
    const double hm = 0.5 * (lo + hi);
    const double ur = 2.0 * (r.c0 - std::sqrt(r.g * hm));
    const double us = (hm - film) * std::sqrt(0.5 * r.g * (hm + film) / (hm * film));
    (ur > us ? lo : hi) = hm;
  }
  const double hm = 0.5 * (lo + hi);
  const double bore = hm * 2.0 * (r.c0 - std::sqrt(r.g * hm)) / (hm - film) * r.t;
  EXPECT_NEAR(bore, 4.748, 0.001);
  EXPECT_NEAR(front, bore, 0.3) << "wet front at " << front << " expected " << bore;
}

// The frictionless channel of the implicit case (50 km, 10 m deep, 500 m
// cells) forced by a cos(wt) at its mouth and started from the standing wave
// eta = a cos(k (L - x)) / cos(kL): over the third period the head's
// amplitude is 1/cos(kL) = 1.3179 times the mouth's, in phase; the implicit
// solver run from the same card file agrees within 1 %.
TEST(ExplicitFlowCase, TidalChannelAgainstTheoryAndTheImplicitSolver) {
  const int nx = 100;
  const double a = 0.05, L = 50000.0, depth = 10.0;
  const double w = 28.984104 * std::numbers::pi / 180.0 / 3600.0;
  const double period = 2.0 * std::numbers::pi / w;
  std::string cards = explicit_cards(30.0, 3.0 * period / 3600.0 + 0.05) +
                      "MANNINGS_N_CONSTANT 0.0\n"
                      "BOUNDARY_BEGIN\n  NAME Mouth\n  CELLSTRING case.bid 1\n"
                      "  WSE_BEGIN\n    WSE_CONSTITUENTS HARMONIC\n  WSE_END\n"
                      "  HARMONIC_BEGIN\n    SPEED_UNITS deg\n    HARMONIC 28.984104 0.05 0.0\n"
                      "  HARMONIC_END\nBOUNDARY_END\n";
  const std::string cart = cart_text(nx, 3, 500.0f, 500.0f, [&](double, double) { return depth; });
  const std::vector<std::pair<std::string, std::string>> bid = {{"case.bid", bid_text({{1, nx + 1, 2 * nx + 1}})}};
  const double expected = 1.0 / std::cos(0.70937);

  auto mp = set_up(fresh_dir("tide_explicit"), cards, cart, bid);
  Model& m = *mp;
  const double k = w / std::sqrt(m.flow.grav * depth);
  EXPECT_NEAR(k * L, 0.70937, 2e-4);
  EXPECT_NEAR(expected, 1.3179, 1e-4);
  set_level(m, [&](double x, double) { return a * std::cos(k * (L - x)) / std::cos(k * L); });
  const int head = cell(m, nx, 2);
  zeb::test::HarmonicFit fit(w);
  ASSERT_FALSE(run(m, [&](Model& mm) {
    const double t = mm.com.timesec;
    if (t >= 2.0 * period - 1.0 && t <= 3.0 * period + 1.0) fit.add(t, mm.flow.eta(head));
  }));
  const double ratio = fit.amplitude() / a;
  EXPECT_NEAR(ratio, expected, 0.01 * expected) << "explicit head/mouth ratio " << ratio << " expected 1.3179";
  EXPECT_NEAR(fit.phase_deg(), 0.0, 3.0) << "head phase " << fit.phase_deg() << " deg";
  RecordProperty("explicit_ratio", std::to_string(ratio));

  // The implicit solver on the same card file.
  std::string implicit_cards = cards;
  implicit_cards.replace(implicit_cards.find("SOLUTION_SCHEME EXPLICIT"), 24, "SOLUTION_SCHEME IMPLICIT");
  auto ip = bndcase::set_up(fresh_dir("tide_implicit"), implicit_cards, cart, bid);
  Model& im = *ip;
  bndcase::set_level(im, [&](double x, double) { return a * std::cos(k * (L - x)) / std::cos(k * L); });
  zeb::test::HarmonicFit ifit(w);
  bndcase::run(im, [&](Model& mm) {
    const double t = mm.com.timesec;
    if (t >= 2.0 * period - 1.0 && t <= 3.0 * period + 1.0) ifit.add(t, mm.flow.p(head) * mm.flow.gravinv);
  });
  const double iratio = ifit.amplitude() / a;
  EXPECT_NEAR(ratio, iratio, 0.01 * iratio) << "explicit ratio " << ratio << " implicit " << iratio;
  RecordProperty("implicit_ratio", std::to_string(iratio));
}


// A tide of 0.5 m on 5 m (Manning 0.02) in a channel of 55 km, five rows of
// 500 m cells, closed at its head: 0.77 m/s at the mouth.  From its card file
// at the gravity-wave Courant numbers 0.6, 0.7, 0.8 and 0.95, the head's level
// stays within 1.5 cm of the Courant-0.3 run's at every step over 18 hours
// (0.8, 1.0, 1.3 and 1.7 cm: the error of the step grows smoothly, with no
// jump), and the channel stays symmetric, |v| below 1e-4 m/s, up to 0.8; at
// 0.95 a cross-channel oscillation grows (3 mm/s within 18 hours, 3 cm/s
// within 31).  The set-up does not warn a tide over wet ground at 0.77 and
// warns it above 0.8.
TEST(ExplicitFlowCase, TideAtLargerCourantNumbers) {
  const int nx = 110, ny = 5;
  const double dx = 500.0, depth = 5.0;
  std::vector<int> west;
  for (int j = 0; j < ny; ++j) west.push_back(nx * j + 1);
  const std::string cart = cart_text(nx, ny, static_cast<float>(dx), static_cast<float>(dx),
                                     [&](double, double) { return depth; });
  struct Result {
    std::vector<double> t, head;
    double umax = 0.0, vmax = 0.0;
    std::string log;
  };
  auto tide = [&](double courant, double hours) {
    const double dt = courant * dx / (std::sqrt(9.81 * depth) * std::sqrt(2.0));
    const std::string cards = explicit_cards(dt, hours) +
                              "MANNINGS_N_CONSTANT 0.02\n"
                              "BOUNDARY_BEGIN\n  NAME Mouth\n  CELLSTRING case.bid 1\n"
                              "  WSE_BEGIN\n    WSE_CONSTITUENTS HARMONIC\n  WSE_END\n"
                              "  HARMONIC_BEGIN\n    SPEED_UNITS deg\n    HARMONIC 28.984104 0.5 90.0\n"
                              "  HARMONIC_END\nBOUNDARY_END\n";
    auto mp = set_up(fresh_dir("tide_courant"), cards, cart, {{"case.bid", bid_text({west})}});
    Model& m = *mp;
    Result r;
    r.log = read_file(m.run.dgfile);
    const int head = cell(m, nx, 3);
    EXPECT_FALSE(run(m, [&](Model& mm) {
      r.t.push_back(mm.com.timesec);
      r.head.push_back(mm.flow.eta(head));
      for (int i = 1; i <= mm.geo.ncells; ++i) {
        r.umax = std::max(r.umax, std::fabs(static_cast<double>(mm.flow.u(i))));
        r.vmax = std::max(r.vmax, std::fabs(static_cast<double>(mm.flow.v(i))));
      }
    }));
    return r;
  };
  const Result ref = tide(0.3, 18.0);
  EXPECT_NEAR(ref.umax, 0.77, 0.01) << "largest speed of the Courant-0.3 run";
  // Largest departure of r's head level from the reference's, interpolated in time.
  auto departure = [&](const Result& r) {
    double worst = 0.0;
    for (std::size_t k = 0; k < r.t.size(); ++k) {
      const auto it = std::lower_bound(ref.t.begin(), ref.t.end(), r.t[k]);
      if (it == ref.t.begin() || it == ref.t.end()) continue;
      const std::size_t j = static_cast<std::size_t>(it - ref.t.begin());
      const double w = (r.t[k] - ref.t[j - 1]) / (ref.t[j] - ref.t[j - 1]);
      worst = std::max(worst, std::fabs(r.head[k] - (ref.head[j - 1] + w * (ref.head[j] - ref.head[j - 1]))));
    }
    return worst;
  };
  const char* slow_warning = "even slow flow (a tide) grows oscillations across the flow";
  for (const double courant : {0.6, 0.7, 0.8, 0.95}) {
    SCOPED_TRACE("Courant " + std::to_string(courant));
    const Result r = tide(courant, 18.0);
    const double d = departure(r);
    std::printf("tide at Courant %.2f: head within %.4f m of the Courant-0.3 run, largest |v| %.2e m/s\n", courant, d,
                r.vmax);
    EXPECT_LT(d, 0.02) << "head departs by " << d << " m";
    EXPECT_EQ(r.log.find("may oscillate or blow up"), std::string::npos) << r.log;
    if (courant <= 0.8) {
      EXPECT_LT(d, 0.015) << "head departs by " << d << " m";
      EXPECT_LT(r.vmax, 1e-4) << "cross-channel speed " << r.vmax << " m/s";
      EXPECT_EQ(r.log.find(slow_warning), std::string::npos) << r.log;
    } else {
      EXPECT_GT(r.vmax, 1e-3) << "cross-channel speed " << r.vmax << " m/s";
      EXPECT_NE(r.log.find(slow_warning), std::string::npos) << r.log;
    }
  }
  // The tide at 0.77 runs without a warning.
  const double dt = 0.77 * dx / (std::sqrt(9.81 * depth) * std::sqrt(2.0));
  auto mp = set_up(fresh_dir("tide_courant_077"),
                   explicit_cards(dt, 0.1) + "MANNINGS_N_CONSTANT 0.02\nBOUNDARY_BEGIN\n  NAME Mouth\n"
                                             "  CELLSTRING case.bid 1\n  WSE_BEGIN\n    WSE_CONSTITUENTS HARMONIC\n"
                                             "  WSE_END\n  HARMONIC_BEGIN\n    SPEED_UNITS deg\n"
                                             "    HARMONIC 28.984104 0.5 90.0\n  HARMONIC_END\nBOUNDARY_END\n",
                   cart, {{"case.bid", bid_text({west})}});
  const std::string log = read_file(mp->run.dgfile);
  EXPECT_NE(log.find("Largest gravity-wave Courant number: 0.770"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
}

// The set-up's warning of a strong river current in still water, on either
// grid family: a channel 25 m long of 1/16 m cells, 2 m of still water at
// the start, a river string across one end and a level across the other.
// The river's own figure R = dt (u + sqrt(g h)) / dx, u = q / h at the
// string, sets the warning where the runs stop being clean: at Froude 0.5
// over the bump on three rows from a gravity-wave Courant number of 0.6
// (R 0.64), on ten rows from 0.65 (R 0.69), at Froude 0.8 from 0.55 (R 0.70),
// on one row from 0.7 (R 0.74); it is clean up to R 0.63.  Counted as slow
// flow these currents were warned only above Courant 0.8.  A weak river into
// 5 m of water at Courant 0.77 (R 0.56), like the tide, stays unwarned.  A
// river onto a dry end of the channel is fast flow, warned above 0.5, on
// whichever side it enters.
TEST(ExplicitFlowCase, StrongRiverIsWarnedWhereItStopsBeingClean) {
  const char* warning[] = {nullptr, "A river enters still water", "fast flow (a bore, a dam break, water running"};
  const char* slow_warning = "even slow flow (a tide) grows oscillations across the flow";
  enum Side { west, east, south, north };  // the end the river enters at
  enum Warned { none, river, fast };
  struct Case {
    bool tel;
    int rows;
    double q, depth, courant;
    Side side;
    Warned warned;
    bool dry_end = false;  // the river's cells stand dry at the start
  };
  const char* side_name[] = {"west", "east", "south", "north"};
  const double dx = 0.0625;
  const int n = 400;
  for (const Case& c : {Case{false, 3, 4.42, 2.0, 0.55, west, none},   Case{false, 3, 4.42, 2.0, 0.6, west, river},
                        Case{false, 10, 4.42, 2.0, 0.58, east, none},  Case{false, 10, 4.42, 2.0, 0.65, east, river},
                        Case{false, 3, 7.09, 2.0, 0.45, south, none},  Case{false, 3, 7.09, 2.0, 0.55, north, river},
                        Case{false, 1, 4.42, 2.0, 0.7, west, river},   Case{false, 3, 0.2, 5.0, 0.77, west, none},
                        Case{true, 3, 4.42, 2.0, 0.55, west, none},    Case{true, 3, 4.42, 2.0, 0.65, east, river},
                        Case{true, 3, 7.09, 2.0, 0.45, north, none},   Case{true, 3, 7.09, 2.0, 0.55, south, river},
                        Case{false, 3, 4.42, 2.0, 0.55, east, fast, true}, Case{true, 3, 4.42, 2.0, 0.55, west, fast, true},
                        Case{true, 3, 4.42, 2.0, 0.45, north, none, true}}) {
    const std::string what = std::string(c.tel ? "telescoping" : "Cartesian") + ", " + std::to_string(c.rows) +
                             " rows, q " + std::to_string(c.q) + " from the " + side_name[c.side] +
                             (c.dry_end ? " onto dry ground" : "") + ", Courant " + std::to_string(c.courant);
    SCOPED_TRACE(what);
    const bool along_x = c.side == west || c.side == east;
    const bool first = c.side == west || c.side == south;
    const int nx = along_x ? n : c.rows, ny = along_x ? c.rows : n;
    std::vector<int> river_cells, sea;  // cells numbered row by row
    for (int k = 1; k <= c.rows; ++k) {
      auto id = [&](int along) { return along_x ? nx * (k - 1) + along : nx * (along - 1) + k; };
      river_cells.push_back(id(first ? 1 : n));
      sea.push_back(id(first ? n : 1));
    }
    const double dt = c.courant * dx / (std::sqrt(9.81 * c.depth) * std::sqrt(2.0));
    std::ostringstream k;
    k.precision(10);
    k << explicit_cards(dt, 0.01) << "MANNINGS_N_CONSTANT 0.0\n"
      << "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING case.bid 1\n  FLUX_BEGIN\n    FLUX_VALUE " << c.q * c.rows * dx
      << " m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n"
      << "BOUNDARY_BEGIN\n  NAME Sea\n  CELLSTRING case.bid 2\n  WSE_BEGIN\n    WSE_VALUE 0.0 m\n  WSE_END\n"
      << "BOUNDARY_END\n";
    // Depth below the start level 0; the river's end at the level (dry) when asked.
    auto depth = [&](double x, double y) {
      const double s = along_x ? x : y;
      return c.dry_end && (first ? s < dx : s > (n - 1) * dx) ? 0.0 : c.depth;
    };
    const Lattice lattice{nx, ny, static_cast<float>(dx), [](int, int) { return false; }, depth};
    auto mp = family_set_up(kFamilies[c.tel ? 1 : 0], fresh_dir("river_warning"), k.str(), lattice,
                            {{"case.bid", bid_text({river_cells, sea})}});
    const std::string log = read_file(mp->run.dgfile);
    for (const Warned w : {river, fast})
      EXPECT_EQ(log.find(warning[w]) != std::string::npos, c.warned == w) << warning[w] << "\n" << log;
    EXPECT_EQ(log.find(slow_warning), std::string::npos) << log;
  }
}

}  // namespace
}  // namespace zeb::expcase
