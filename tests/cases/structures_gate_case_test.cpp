// Method-1 tide gates whose two sides come to nearly the same level, run for
// a tidal day: two closed basins at rest at one level or a few centimetres
// apart, and a gate between a tidal channel and a closed basin behind it,
// starting at rest.  No step may be halved and the run must not stop; while
// the head exceeds 1 cm the discharge the model reports follows the sluice
// law at the levels the step leaves on either side, and what the basin
// behind the gate gains is what the gate reported.
//
// Grids of 100 m cells, 2 m deep, 3 rows; column kMid is land but for its
// middle cell, the gate: opening 0.3 m above its bottom at the bed (-2 m),
// flow coefficient 0.8 both ways, its sea side west (orientation 4), so its
// discharge is positive from the east (the basin) to the west.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "cases/structures_basins.h"
#include "support/run_program.h"

namespace zeb::bndcase {
namespace {

using zeb::test::fresh_dir;

constexpr int kMid = 16;                     // gate column
constexpr double kDx = 100.0;                // cell size [m]
constexpr double kC = 0.8, kOpen = 0.3;      // flow coefficient, opening [m]
constexpr double kBottom = -2.0;             // gate bottom and bed [m]
constexpr double kTidalDay = 24.84;          // [h]

std::string gate_cards(int nx) {
  std::ostringstream c;
  c << "MANNINGS_N_CONSTANT 0.02\nTIDE_GATE 1 1 " << nx + kMid << " 1 4 " << kC << " " << kC << " " << kOpen
    << " " << kBottom << " 1\nTIDE_GATE_OPERATION_SCHEDULE 4 0\n";
  return c.str();
}

// nx x 3 cells, column kMid land but for row 2.
std::string gate_grid(int nx) {
  return cart_text(nx, 3, kDx, kDx, [](double x, double y) {
    const int i = static_cast<int>(x / kDx) + 1, j = static_cast<int>(y / kDx) + 1;
    return i == kMid && j != 2 ? -3.0 : -kBottom;
  });
}

// The sluice law through an opening of height a = min(kOpen, upstream depth
// over the gate bottom) across one cell width, positive from east to west
// [m^3/s].
double sluice(double east, double west, double g) {
  const double up = std::max(east, west), head = std::fabs(east - west);
  const double a = std::min(kOpen, up - kBottom);
  return (east >= west ? 1.0 : -1.0) * kC * a * std::sqrt(2.0 * g * head) * kDx;
}

// Water held in columns i0..i1, which hold no land [m^3].
double held(const Model& m, int i0, int i1) {
  double v = 0.0;
  for (int i = i0; i <= i1; ++i)
    for (int j = 1; j <= 3; ++j) {
      const int c = cell(m, i, j);
      v += m.geo.areap(c) * (static_cast<double>(m.flow.p(c)) / m.flow.grav - m.geo.zb(c));
    }
  return v;
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

struct GateRun {
  int steps = 0, halvings = 0, checked = 0, ebb = 0, flood = 0, reversals = 0;
  bool stopped = false;
  double worst = 0.0;         // largest relative gap to the law where the head exceeds 1 cm
  double worst_head = 0.0;    // its head [m]
  double gained = 0.0;        // water gained by the basin east of the gate [m^3]
  double passed = 0.0;        // the gate's reported discharge times the step, east to west [m^3]
  double largest_head = 0.0;  // [m]
};

// Steps the case to its end as the flow driver does; after each step, the
// gate's reported discharge against the law at the levels either side.  A
// halving shows as a step shorter than the set one, and in the log.
GateRun run_gate(Model& m, const std::string& dir, int nx) {
  GateRun r;
  const int west = cell(m, kMid - 1, 2), east = cell(m, kMid + 1, 2);
  const double basin0 = held(m, kMid + 1, nx);
  double last_sign = 0.0;
  r.stopped = !run_basins(m, [](Model&) {}, [&](Model& mm) {
    ++r.steps;
    if (mm.com.dtime < mm.com.dtime0) ++r.halvings;
    const double g = mm.flow.grav;
    const double etae = mm.flow.p(east) / g, etaw = mm.flow.p(west) / g;
    const double head = etae - etaw, q = mm.structs.tg.tgflux(1);
    r.passed += q * mm.com.dtime;
    r.largest_head = std::max(r.largest_head, std::fabs(head));
    if (std::fabs(head) <= 0.01) return;
    const double law = sluice(etae, etaw, g);
    const double gap = std::fabs(q - law) / std::fabs(law);
    ++r.checked;
    (head > 0 ? r.ebb : r.flood) += 1;
    const double sign = head > 0 ? 1.0 : -1.0;
    if (last_sign != 0.0 && sign != last_sign) ++r.reversals;
    last_sign = sign;
    if (gap > r.worst) {
      r.worst = gap;
      r.worst_head = head;
    }
  });
  r.halvings += count(zeb::test::read_file(dir + "/ZEB_DIAG.txt"), "Time Step Reduced");
  r.gained = held(m, kMid + 1, nx) - basin0;
  return r;
}

void expect_clean(const GateRun& r) {
  EXPECT_FALSE(r.stopped) << "the run stopped after " << r.steps << " steps";
  EXPECT_EQ(r.halvings, 0) << "steps shorter than the set step, or \"Time Step Reduced\" lines in the log";
  EXPECT_LE(r.worst, 0.02) << "reported discharge off the sluice law by " << 100.0 * r.worst << " % at a head of "
                           << r.worst_head << " m (expected within 2 %)";
}

// Two closed basins of 15 x 3 cells either side of the gate, dt 120 s: at
// rest at one level (the gate sees no head the whole day), and 3 cm apart
// (the head runs down through 1 cm to nothing and stays there).
TEST(StructuresGateCase, ClosedBasinsAtNearlyOneLevel) {
  const int nx = 2 * kMid - 1;
  for (const double apart : {0.0, 0.03}) {
    SCOPED_TRACE(apart == 0.0 ? "one level" : "3 cm apart");
    const std::string dir = fresh_dir(apart == 0.0 ? "basins_level" : "basins_apart");
    auto mp = set_up(dir, common_cards(120.0, kTidalDay) + gate_cards(nx), gate_grid(nx));
    Model& m = *mp;
    ASSERT_EQ(m.structs.ntg, 1);
    set_level(m, [&](double x, double) { return x > kMid * kDx ? 0.1 + apart : 0.1; });
    auto both = [&] { return held(m, 1, kMid - 1) + held(m, kMid + 1, nx); };
    const double total0 = both();
    const GateRun r = run_gate(m, dir, nx);
    expect_clean(r);
    const double total = both();
    EXPECT_NEAR(total, total0, 1e-6 * total0) << "water of both basins";
    EXPECT_NEAR(r.gained, -r.passed, 1e-3 * std::fabs(r.passed) + 1.0)
        << "east basin's gain against the gate's discharge";
    EXPECT_LE(r.largest_head, apart + 1e-6) << "largest head " << r.largest_head << " m, from " << apart << " m";
    const double west = m.flow.p(cell(m, 2, 2)) / m.flow.grav, east = m.flow.p(cell(m, nx - 1, 2)) / m.flow.grav;
    EXPECT_NEAR(east - west, 0.0, 1e-4) << "level difference at the end of the day";
    std::printf("basins %.2f m apart: steps %d, %d checked above 1 cm, worst %.3g %% at %.4f m, "
                "end difference %.2e m, basin gain %.1f m^3 vs gate %.1f m^3\n",
                apart, r.steps, r.checked, 100.0 * r.worst, r.worst_head, east - west, r.gained, -r.passed);
  }
}

// A channel of 30 x 3 cells: the west edge takes an M2 tide of 0.5 m
// (ramped over 3 h), the gate stands in column kMid and the basin behind it
// (columns 17 to 30) is closed.  The head through the gate reverses four
// times a day, through zero each time.
TEST(StructuresGateCase, TidalChannelFromRest) {
  const int nx = 30;
  const std::string dir = fresh_dir("tidal_gate");
  std::string cards = common_cards(60.0, kTidalDay) + gate_cards(nx);
  cards.replace(cards.find("DURATION_RAMP 0.0"), 17, "DURATION_RAMP 3.0");
  cards += "BOUNDARY_BEGIN\n  NAME Sea\n  CELLSTRING case.bid 1\n  WSE_BEGIN\n    WSE_CONSTITUENTS HARMONIC\n"
           "  WSE_END\n  HARMONIC_BEGIN\n    SPEED_UNITS deg\n    HARMONIC 28.984104 0.5 0.0\n  HARMONIC_END\n"
           "BOUNDARY_END\n";
  auto mp = set_up(dir, cards, gate_grid(nx), {{"case.bid", bid_text({{1, nx + 1, 2 * nx + 1}})}});
  Model& m = *mp;
  ASSERT_EQ(m.structs.ntg, 1);
  set_level(m, [](double, double) { return 0.0; });
  const GateRun r = run_gate(m, dir, nx);
  expect_clean(r);
  EXPECT_GE(r.reversals, 3) << "the head should reverse with the tide";
  EXPECT_GT(r.checked, r.steps / 2) << "steps with a head above 1 cm";
  EXPECT_NEAR(r.gained, -r.passed, 1e-3 * std::fabs(r.passed) + 1.0)
      << "basin's gain against the gate's discharge";
  std::printf("tidal gate: steps %d, %d checked above 1 cm (%d ebb, %d flood, %d reversals), largest head %.3f m, "
              "worst %.3g %% at %.4f m, basin gain %.1f m^3 vs gate %.1f m^3\n",
              r.steps, r.checked, r.ebb, r.flood, r.reversals, r.largest_head, 100.0 * r.worst, r.worst_head,
              r.gained, -r.passed);
}

}  // namespace
}  // namespace zeb::bndcase
