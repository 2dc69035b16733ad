// Dam breaks run by the explicit solver from card files (the dam given by an
// initial-condition file of levels), against their exact solutions computed
// here: Stoker's, a bore onto still water a tenth as deep; and the same dam
// on a dry bed, where the start lays a film of 0.9 times the drying depth on
// the dry ground, so that the wave runs onto that film as onto still water:
// its exact answer is Stoker's with the film downstream, which tends to
// Ritter's as the drying depth falls.
//
// A plain one-dimensional transcription of the step's formulas (face
// velocities, momentum with the centre and level terms, the wet/dry rule,
// continuity with its floor) shows what the momentum flux through the cell
// centre does: the mean flux of the cell's two faces times the upwind
// velocity grows a two-cell saw-tooth behind the bore, lifts depths above the
// dam's and blows up at a dry front; the momentum flux of the upwind face
// (the step's form) does neither, and the solver runs as its transcription.
#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cases/explicit_cases.h"
#include "cases/explicit_tel_cases.h"

namespace zeb::expcase {
namespace {

using zeb::test::fresh_dir;
using zeb::test::read_file;

constexpr double kLength = 300.0;  // channel [m]
constexpr double kDam = 150.0;     // dam site [m]
constexpr double kUp = 1.0;        // depth behind the dam [m]
constexpr double kGrav = 9.81;

// Stoker's dam break: depth h0 for x < x0, h1 beyond, at rest; with h1 = 0
// Ritter's.  Rarefaction h = (2 c0 - xi)^2 / (9 g), xi = (x - x0)/t, down to
// the plateau hm moving at um, and a bore at speed s into h1.
struct DamBreakExact {
  double g, h0, h1, c0, hm = 0.0, um = 0.0, cm = 0.0, s = 0.0;
  DamBreakExact(double g_, double h0_, double h1_) : g(g_), h0(h0_), h1(h1_), c0(std::sqrt(g_ * h0_)) {
    if (h1 <= 0.0) {
      s = 2.0 * c0;  // the wet tip
      return;
    }
    double lo = h1, hi = h0;  // bisect: the rarefaction's um equals the bore's
    for (int k = 0; k < 200; ++k) {
      const double m = 0.5 * (lo + hi);
      const double ur = 2.0 * (c0 - std::sqrt(g * m));
      const double us = (m - h1) * std::sqrt(0.5 * g * (m + h1) / (m * h1));
      (ur > us ? lo : hi) = m;
    }
    hm = 0.5 * (lo + hi);
    cm = std::sqrt(g * hm);
    um = 2.0 * (c0 - cm);
    s = hm * um / (hm - h1);
  }
  double depth(double x, double t) const {
    const double xi = (x - kDam) / t;
    if (xi <= -c0) return h0;
    if (h1 <= 0.0) return xi >= 2.0 * c0 ? 0.0 : std::pow(2.0 * c0 - xi, 2) / (9.0 * g);
    if (xi <= um - cm) return std::pow(2.0 * c0 - xi, 2) / (9.0 * g);
    return xi <= s ? hm : h1;
  }
};

// Figures of a depth profile h(x) at time t (cells of dx from x = 0) against
// an exact solution: L1 = sum |h - h_exact| dx [m^2]; the plateau's mean and
// standard deviation over its middle 70 %; the bore (the last cell above
// half-way between plateau and downstream depth, or above twice the film on
// a dry bed).
struct Profile {
  double l1 = 0.0, mean = 0.0, sd = 0.0, bore = 0.0;
};
Profile measure(const std::vector<double>& h, double dx, double t, const DamBreakExact& e, double bore_depth) {
  Profile p;
  const int n = static_cast<int>(h.size());
  const double a = kDam + (e.um - e.cm) * t, b = kDam + e.s * t;
  double sum = 0.0, sum2 = 0.0;
  int np = 0;
  for (int i = 0; i < n; ++i) {
    const double x = (i + 0.5) * dx;
    p.l1 += std::fabs(h[i] - e.depth(x, t)) * dx;
    if (x > a + 0.15 * (b - a) && x < b - 0.15 * (b - a)) {
      sum += h[i];
      sum2 += h[i] * h[i];
      ++np;
    }
  }
  if (np > 1) {
    p.mean = sum / np;
    p.sd = std::sqrt(std::max(0.0, sum2 / np - p.mean * p.mean));
  }
  for (int i = n - 1; i >= 0; --i) {
    if (h[i] > bore_depth) {
      p.bore = (i + 0.5) * dx;
      break;
    }
  }
  return p;
}

// The step's formulas transcribed plainly, in double precision, on a flat
// frictionless channel closed at both ends, without mixing: cells 1..n with
// levels eta (= depths), q[i] the flux of cell i's west face (q[1] and
// q[n+1] the walls, never computed).
//   u_i = q_i / ((h_{i-1} + h_i)/2)                    face velocities
//   C_i = qc u_i (qc > 0), qc u_{i+1} (else),  qc = (q_i + q_{i+1})/2     mean flux
//   C_i = q_i u_i (qc > 0), q_{i+1} u_{i+1} (else)                         upwind face
//   q_i' = q_i - dt [(C_i - C_{i-1})/dx + (g/2)(H_i + H_{i-1})(eta_i - eta_{i-1})/dx]
//   no flux between dry cells, none out of a dry cell into a wet one
//   eta_i' = eta_i + (q_i' - q_{i+1}') dt/dx,  at least hdry/10
// Start: the film of 0.9 hdry where the level is at most that.
struct Transcription {
  int n;
  double dx, dt, hdry;
  bool upwind_face;
  std::vector<double> eta, q;
  double hmax = 0.0;
  Transcription(int n_, double dx_, double dt_, double hdry_, bool up, double down)
      : n(n_), dx(dx_), dt(dt_), hdry(hdry_), upwind_face(up), eta(n_ + 2, 0.0), q(n_ + 2, 0.0) {
    for (int i = 1; i <= n; ++i) {
      const double x = (i - 0.5) * dx;
      eta[i] = x < kDam ? kUp : down;
      if (eta[i] <= 0.9 * hdry) eta[i] = 0.9 * hdry;
    }
  }
  void step() {
    std::vector<double> u(n + 2, 0.0), c(n + 2, 0.0), qn = q;
    for (int i = 2; i <= n; ++i) u[i] = q[i] / ((eta[i - 1] + eta[i]) * 0.5);
    for (int i = 1; i <= n; ++i) {
      const double qc = 0.5 * (q[i] + q[i + 1]);
      c[i] = upwind_face ? (qc > 0.0 ? q[i] * u[i] : q[i + 1] * u[i + 1]) : qc * (qc > 0.0 ? u[i] : u[i + 1]);
    }
    for (int i = 2; i <= n; ++i) {
      const double t = (eta[i] + eta[i - 1]) * (eta[i] - eta[i - 1]);
      double f = q[i] - dt * ((c[i] - c[i - 1]) / dx + 0.5 * kGrav * t / dx);
      const bool dry_w = eta[i - 1] <= hdry, dry_e = eta[i] <= hdry;
      if ((dry_w && dry_e) || (dry_w && f > 0.0) || (dry_e && f < 0.0)) f = 0.0;
      qn[i] = f;
    }
    for (int i = 1; i <= n; ++i) {
      eta[i] += (qn[i] - qn[i + 1]) * dt / dx;
      if (eta[i] <= 0.1 * hdry) eta[i] = 0.1 * hdry;
      hmax = std::max(hmax, eta[i]);
    }
    q = qn;
  }
  // Steps to time t_end; false when a level leaves [0, 100] m or is not finite.
  bool run(double t_end) {
    const int steps = static_cast<int>(std::lround(t_end / dt));
    for (int k = 0; k < steps; ++k) {
      step();
      if (!(hmax < 100.0)) return false;
    }
    return true;
  }
  std::vector<double> depths() const { return {eta.begin() + 1, eta.end() - 1}; }
};

// The time step at which the set-up reports gravity-wave Courant number
// `courant` on cells of dx x dx behind the 1 m dam.
double step_for(double courant, double dx, double up = kUp) {
  return courant * dx / (std::sqrt(kGrav * up) * std::sqrt(2.0));
}

// A dam break from a card file: a channel of dx cells, one row, flat bed,
// frictionless and without mixing; its start levels (kUp behind the dam,
// `down` beyond: below the bed for a dry bed) in an initial-condition file.
struct DamBreakRun {
  std::unique_ptr<Model> mp;
  std::string log;
  double t = 0.0, hmax = 0.0;
  bool stopped = false;
  std::vector<double> h;
  DamBreakRun(const std::string& name, double dx, double dt, double seconds, double down, double hdry,
              const std::string& extra = "", double up = kUp) {
    const int n = static_cast<int>(std::lround(kLength / dx));
    const std::string dir = fresh_dir(name);
    std::vector<double> start;
    for (int i = 1; i <= n; ++i) start.push_back((i - 0.5) * dx < kDam ? up : down);
    std::ostringstream cards;
    cards << explicit_cards(dt, seconds / 3600.0) << "MANNINGS_N_CONSTANT 0.0\nDRYING_DEPTH " << hdry
          << " m\nTURBULENCE_MODEL CONSTANT\nEDDY_VISCOSITY_CONSTANT 0.0\n"
          << start_level_card(dir, start) << extra;
    mp = set_up(dir, cards.str(), cart_text(n, 1, static_cast<float>(dx), static_cast<float>(dx),
                                            [](double, double) { return 0.0; }));
    Model& m = *mp;
    log = read_file(m.run.dgfile);
    for (int i = 1; i <= n; ++i) hmax = std::max(hmax, static_cast<double>(m.flow.eta(i) - m.geo.zb(i)));
    stopped = run(m, [&](Model& mm) {
      for (int i = 1; i <= n; ++i) hmax = std::max(hmax, static_cast<double>(mm.flow.eta(i) - mm.geo.zb(i)));
    });
    t = m.com.timesec;
    for (int i = 1; i <= n; ++i) h.push_back(m.flow.eta(i) - m.geo.zb(i));
  }
};

const std::string kFastFlowWarning = "fast flow (a bore, a dam break, water running onto dry land)";

// The order of convergence from dx to dx/4: log2 of the L1 ratio over two halvings.
double rate(double l1_coarse, double l1_fine) { return std::log2(l1_coarse / l1_fine) / 2.0; }

// Stoker's case at Courant 0.44 in the transcription: with the mean flux the
// profile's error grows as the grid is refined (a saw-tooth behind the bore,
// depths above the dam's); with the upwind face's flux it falls at a rate
// above 0.5 and no depth passes the dam's.  On a dry bed with a drying depth
// of 0.001 m the mean flux blows up on the 0.5 m grid.  The solver, run from
// its card file, gives the upwind-face transcription's figures.
TEST(ExplicitDamBreak, TranscriptionOfTheCentreFlux) {
  const double t_end = 20.0;
  const DamBreakExact e(kGrav, kUp, 0.1);
  EXPECT_NEAR(e.hm, 0.39617, 5e-5);
  const double dxs[3] = {1.0, 0.5, 0.25};
  Profile mean[3], up[3];
  double mean_hmax[3], up_hmax[3];
  bool mean_kept[3];
  for (int k = 0; k < 3; ++k) {
    const double dx = dxs[k], dt = step_for(0.44, dx);
    const int n = static_cast<int>(std::lround(kLength / dx));
    Transcription a(n, dx, dt, 0.05, false, 0.1), b(n, dx, dt, 0.05, true, 0.1);
    mean_kept[k] = a.run(t_end);
    ASSERT_TRUE(b.run(t_end));
    const double t = std::lround(t_end / dt) * dt;
    mean[k] = measure(a.depths(), dx, t, e, 0.5 * (e.hm + e.h1));
    up[k] = measure(b.depths(), dx, t, e, 0.5 * (e.hm + e.h1));
    mean_hmax[k] = a.hmax;
    up_hmax[k] = b.hmax;
    RecordProperty("dx_" + std::to_string(k), "mean flux L1 " + std::to_string(mean[k].l1) + " hmax " +
                                                  std::to_string(a.hmax) + " sd " + std::to_string(mean[k].sd) +
                                                  "; upwind face L1 " + std::to_string(up[k].l1) + " hmax " +
                                                  std::to_string(b.hmax));
  }
  // The mean flux: the error grows as the cells shrink, the plateau is a
  // saw-tooth and depths pass the dam's; on 0.25 m cells it blows up.
  EXPECT_TRUE(mean_kept[0] && mean_kept[1]);
  EXPECT_GT(mean[1].l1, 1.2 * mean[0].l1) << "mean-flux L1 at 0.5 m " << mean[1].l1 << ", at 1 m " << mean[0].l1;
  EXPECT_GT(mean[1].sd, 0.03) << "mean-flux plateau standard deviation at 0.5 m " << mean[1].sd;
  EXPECT_GT(mean_hmax[1], kUp * 1.1) << "mean-flux highest depth at 0.5 m " << mean_hmax[1];
  EXPECT_FALSE(mean_kept[2]) << "mean flux on 0.25 m cells: highest depth " << mean_hmax[2];
  // The upwind face: converges, the plateau is flat, no depth above the dam's.
  const double r = rate(up[0].l1, up[2].l1);
  EXPECT_GE(r, 0.5) << "upwind-face L1 " << up[0].l1 << ", " << up[1].l1 << ", " << up[2].l1 << ": rate " << r;
  for (int k = 0; k < 3; ++k) {
    EXPECT_LE(up_hmax[k], kUp + 1e-9) << "upwind-face highest depth " << up_hmax[k] << " at dx " << dxs[k];
    EXPECT_LT(up[k].sd, 0.002) << "upwind-face plateau standard deviation " << up[k].sd << " at dx " << dxs[k];
    EXPECT_NEAR(up[k].mean, e.hm, 0.005 * e.hm) << "upwind-face plateau " << up[k].mean << " expected " << e.hm;
  }

  // The dry bed, drying depth 0.001 m, 0.5 m cells: the mean flux blows up.
  {
    const double dx = 0.5, dt = step_for(0.44, dx);
    const int n = static_cast<int>(std::lround(kLength / dx));
    Transcription a(n, dx, dt, 0.001, false, -1.0), b(n, dx, dt, 0.001, true, -1.0);
    EXPECT_FALSE(a.run(15.0)) << "the mean flux kept its levels below " << a.hmax << " m";
    EXPECT_TRUE(b.run(15.0)) << "the upwind face's flux blew up";
    EXPECT_LE(b.hmax, kUp + 1e-9) << "upwind-face highest depth " << b.hmax;
  }

  // The solver from its card file on the 0.5 m grid: the upwind-face
  // transcription's figures (single against double precision).
  DamBreakRun run("stoker_vs_transcription", 0.5, step_for(0.44, 0.5), t_end, 0.1, 0.05);
  ASSERT_FALSE(run.stopped);
  const Profile p = measure(run.h, 0.5, run.t, e, 0.5 * (e.hm + e.h1));
  EXPECT_NEAR(p.l1, up[1].l1, 0.02 * up[1].l1) << "solver L1 " << p.l1 << ", transcription " << up[1].l1;
  EXPECT_NEAR(p.bore, up[1].bore, 0.51) << "solver bore at " << p.bore << " m, transcription " << up[1].bore;
}

// Stoker's dam break from its card file at every Courant number the set-up
// takes without a warning (0.25, 0.44 and 0.49): on 1, 0.5 and 0.25 m cells
// the L1 error falls at a rate of at least 0.5, no depth passes the dam's
// 1 m, the plateau is Stoker's 0.39617 m within 0.5 % and flat, and the bore
// lies within two cells of Stoker's 212.2 m.  Above 0.8, the limit of a bore
// of its plateau Froude number (1.18), the set-up warns.
TEST(ExplicitDamBreak, StokerConvergesWithoutWarning) {
  const DamBreakExact e(kGrav, kUp, 0.1);
  const double dxs[3] = {1.0, 0.5, 0.25};
  for (double courant : {0.25, 0.44, 0.49}) {
    SCOPED_TRACE("Courant " + std::to_string(courant));
    double l1[3];
    for (int k = 0; k < 3; ++k) {
      const double dx = dxs[k];
      DamBreakRun run("stoker", dx, step_for(courant, dx), 20.0, 0.1, 0.05);
      ASSERT_FALSE(run.stopped);
      EXPECT_EQ(run.log.find(kFastFlowWarning), std::string::npos) << run.log;
      const Profile p = measure(run.h, dx, run.t, e, 0.5 * (e.hm + e.h1));
      l1[k] = p.l1;
      EXPECT_LE(run.hmax, kUp + 1e-6) << "highest depth " << run.hmax << " at dx " << dx;
      EXPECT_NEAR(p.mean, e.hm, 0.005 * e.hm) << "plateau " << p.mean << " expected " << e.hm << " at dx " << dx;
      EXPECT_LT(p.sd, 0.002) << "plateau standard deviation " << p.sd << " at dx " << dx;
      const double bore = kDam + e.s * run.t;
      EXPECT_NEAR(p.bore, bore, 2.0 * dx) << "bore at " << p.bore << " expected " << bore << " at dx " << dx;
    }
    const double r = rate(l1[0], l1[2]);
    EXPECT_GE(r, 0.5) << "L1 " << l1[0] << ", " << l1[1] << ", " << l1[2] << ": rate " << r;
    RecordProperty("courant_" + std::to_string(courant), "L1 " + std::to_string(l1[0]) + " " + std::to_string(l1[1]) +
                                                             " " + std::to_string(l1[2]) + " rate " +
                                                             std::to_string(r));
  }
  DamBreakRun clean("stoker_unwarned", 1.0, step_for(0.78, 1.0), 1.0, 0.1, 0.05);
  EXPECT_EQ(clean.log.find(kFastFlowWarning), std::string::npos) << clean.log;
  DamBreakRun warned("stoker_warned", 1.0, step_for(0.85, 1.0), 1.0, 0.1, 0.05);
  EXPECT_NE(warned.log.find(kFastFlowWarning), std::string::npos) << warned.log;
}

// A strong bore: 1.5 m onto 0.03 m (drying depth 0.005 m, so the shallow
// side is water, not a film), Stoker's plateau 0.3337 m.  From the card
// file at Courant 0.6 and 0.64, on 1, 0.5 and 0.25 m cells: no depth passes
// the dam's, the plateau is Stoker's within 1 % and the bore within two cells
// of his, the bore within two and a half cells of his (the front onto the
// thin water spreads over a cell more than onto 0.1 m) and the L1 error falls
// at a rate of at least 0.5, and the set-up, whose limit for a bore of its
// plateau Froude number (2.24) is 0.64, does not warn.  At 0.66 and 0.7 the
// step blows up at every cell size, after a number of steps that falls as the
// Courant number grows (on 0.25 m cells within 22 s and 8.2 s), and the
// set-up warns of fast flow; the run stops as soon
// as a level leaves the range the start allows (1.5 m plus three times the
// start's range of 1.47 m: 5.91 m), so no completed step holds a depth above
// it.
TEST(ExplicitDamBreak, StrongBoreLimit) {
  const double up = 1.5, down = 0.03, hdry = 0.005;
  const DamBreakExact e(kGrav, up, down);
  EXPECT_NEAR(e.hm, 0.3337, 5e-5);
  const double dxs[3] = {1.0, 0.5, 0.25};
  for (double courant : {0.6, 0.64}) {
    double l1[3];
    for (int k = 0; k < 3; ++k) {
      const double dx = dxs[k];
      SCOPED_TRACE("Courant " + std::to_string(courant) + ", dx " + std::to_string(dx));
      DamBreakRun run("strong_bore", dx, step_for(courant, dx, up), 20.0, down, hdry, "", up);
      ASSERT_FALSE(run.stopped);
      EXPECT_EQ(run.log.find(kFastFlowWarning), std::string::npos) << run.log;
      const Profile p = measure(run.h, dx, run.t, e, 0.5 * (e.hm + e.h1));
      EXPECT_LE(run.hmax, up + 1e-6) << "highest depth " << run.hmax;
      EXPECT_NEAR(p.mean, e.hm, 0.01 * e.hm) << "plateau " << p.mean << " expected " << e.hm;
      const double bore = kDam + e.s * run.t;
      EXPECT_NEAR(p.bore, bore, 2.5 * dx) << "bore at " << p.bore << " expected " << bore;
      l1[k] = p.l1;
      std::printf("strong bore at Courant %.2f, dx %.2f m: plateau %.4f m (Stoker %.4f), sd %.4f, bore %.2f m "
                  "(Stoker %.2f), L1 %.3f\n",
                  courant, dx, p.mean, e.hm, p.sd, p.bore, bore, p.l1);
    }
    const double r = rate(l1[0], l1[2]);
    EXPECT_GE(r, 0.5) << "L1 " << l1[0] << ", " << l1[1] << ", " << l1[2] << ": rate " << r;
  }
  const double bound = up + 3.0 * (up - down);
  for (double courant : {0.66, 0.7}) {
    SCOPED_TRACE("Courant " + std::to_string(courant));
    DamBreakRun run("strong_bore_blows_up", 0.25, step_for(courant, 0.25, up), 30.0, down, hdry, "", up);
    EXPECT_TRUE(run.stopped) << "ran to " << run.t << " s";
    EXPECT_NE(run.log.find(kFastFlowWarning), std::string::npos) << run.log;
    EXPECT_LE(run.hmax, bound) << "a completed step held a depth of " << run.hmax << " m";
    std::printf("strong bore at Courant %.2f, dx 0.25 m: stopped after %.2f s, highest completed depth %.3f m "
                "(bound %.2f m)\n",
                courant, run.t, run.hmax, bound);
  }
}

// Strong bores, 10 m onto still water of plateau Froude numbers 3, 5 and 8
// (0.084 m, 0.016 m and 3.1 mm; drying depth 0.001 m, or half the shallow
// depth), from their card files on 0.5 m and 0.25 m cells, as long as the
// bore stays in the channel: at the Courant number up to which the set-up
// takes such a bore without a warning (0.56, 0.48, 0.43) each run is clean,
// no depth passes the dam's and the plateau is Stoker's (1.6001, 0.8163 and
// 0.4000 m) within 1 %, the Froude-8 one, 18 m long, within 13 % on 0.5 m
// cells and 1.5 % on 0.25 m cells; just above the limit measured on 0.25 m cells (0.59, 0.51,
// 0.47) the step blows up there, and the set-up warns of it.  (The warning
// stood at 0.5 for every bore: a Froude-8 bore blew up unwarned from 0.47,
// and a Froude-3 one clean to 0.59 was warned.)
TEST(ExplicitDamBreak, StrongBoreLimitsFollowTheirFroudeNumbers) {
  struct Case {
    double down, froude, clean, blows_up, tol_coarse, tol_fine;  // plateau tolerances on 0.5 and 0.25 m cells
  };
  const double up = 10.0;
  for (const Case& c : {Case{0.084, 3.0, 0.56, 0.60, 0.01, 0.01}, Case{0.016, 5.0, 0.48, 0.52, 0.01, 0.01},
                        Case{0.0031, 8.0, 0.43, 0.48, 0.13, 0.015}}) {
    const DamBreakExact e(kGrav, up, c.down);
    EXPECT_NEAR(e.um / e.cm, c.froude, 0.01) << "plateau Froude number of 10 m onto " << c.down << " m";
    const double secs = 0.9 * (kLength - kDam) / e.s;
    const double hdry = std::min(0.001, 0.5 * c.down);
    for (double dx : {0.5, 0.25}) {
      SCOPED_TRACE("Froude " + std::to_string(c.froude) + ", dx " + std::to_string(dx));
      DamBreakRun run("froude_bore", dx, step_for(c.clean, dx, up), secs, c.down, hdry, "", up);
      ASSERT_FALSE(run.stopped) << "blew up after " << run.t << " s";
      EXPECT_EQ(run.log.find(kFastFlowWarning), std::string::npos) << run.log;
      const Profile p = measure(run.h, dx, run.t, e, 0.5 * (e.hm + e.h1));
      EXPECT_LE(run.hmax, up + 1e-5) << "highest depth " << run.hmax;
      const double tol = dx > 0.4 ? c.tol_coarse : c.tol_fine;
      EXPECT_NEAR(p.mean, e.hm, tol * e.hm) << "plateau " << p.mean << " expected " << e.hm;
      std::printf("bore of Froude %.0f at Courant %.2f, dx %.2f m: plateau %.4f m (Stoker %.4f), clean\n", c.froude,
                  c.clean, dx, p.mean, e.hm);
    }
    DamBreakRun run("froude_bore_blows_up", 0.25, step_for(c.blows_up, 0.25, up), secs, c.down, hdry, "", up);
    EXPECT_TRUE(run.stopped) << "ran to " << run.t << " s";
    EXPECT_NE(run.log.find(kFastFlowWarning), std::string::npos) << run.log;
    std::printf("bore of Froude %.0f at Courant %.2f, dx 0.25 m: stopped after %.2f s, warned\n", c.froude,
                c.blows_up, run.t);
  }
}

// The dam on a dry bed.  The start lays 0.9 times the drying depth on the
// dry ground; once reached it flows like still water, so the wave is
// Stoker's bore onto that film: with the drying depth 0.05 m its front is at
// 200.2 m at 15 s, not Ritter's wet tip at 244 m.  From the card file, at
// Courant 0.44 and 0.49: the L1 error against the film's Stoker solution falls
// at a rate of at least 0.5, the front lies within two cells of the exact
// bore's, and no depth passes the dam's; with the drying depth 0.005 m
// (the film 0.0045 m) the front reaches 213 m, nearer Ritter's.  A
// MIN_DEPTH card changes nothing: the set-up of the flow makes the minimum
// depth the drying depth, and the explicit threshold is the minimum depth.
TEST(ExplicitDamBreak, DryBedRunsOntoTheFilm) {
  const double dxs[3] = {1.0, 0.5, 0.25};
  for (double hdry : {0.05, 0.005}) {
    const double film = 0.9 * hdry;
    const DamBreakExact e(kGrav, kUp, film);
    for (double courant : {0.44, 0.49}) {
      SCOPED_TRACE("drying depth " + std::to_string(hdry) + ", Courant " + std::to_string(courant));
      double l1[3];
      for (int k = 0; k < 3; ++k) {
        const double dx = dxs[k];
        DamBreakRun run("ritter", dx, step_for(courant, dx), 15.0, -1.0, hdry, "MIN_DEPTH 0.001 m\n");
        ASSERT_FALSE(run.stopped);
        EXPECT_FLOAT_EQ(run.mp->exp.g.hdry_exp, static_cast<float>(hdry));
        const Profile p = measure(run.h, dx, run.t, e, 2.0 * film);
        l1[k] = p.l1;
        EXPECT_LE(run.hmax, kUp + 1e-6) << "highest depth " << run.hmax << " at dx " << dx;
        const double front = kDam + e.s * run.t;
        EXPECT_NEAR(p.bore, front, 2.0 * dx) << "front at " << p.bore << " expected " << front << " at dx " << dx;
      }
      const double r = rate(l1[0], l1[2]);
      EXPECT_GE(r, 0.5) << "L1 " << l1[0] << ", " << l1[1] << ", " << l1[2] << ": rate " << r;
      RecordProperty("hdry_" + std::to_string(hdry) + "_courant_" + std::to_string(courant),
                     "L1 " + std::to_string(l1[0]) + " " + std::to_string(l1[1]) + " " + std::to_string(l1[2]) +
                         " rate " + std::to_string(r));
    }
  }
  EXPECT_NEAR(kDam + DamBreakExact(kGrav, kUp, 0.045).s * 15.0, 200.17, 0.01);
  EXPECT_NEAR(kDam + DamBreakExact(kGrav, kUp, 0.0045).s * 15.0, 213.01, 0.01);
  EXPECT_NEAR(kDam + DamBreakExact(kGrav, kUp, 0.0).s * 15.0, 243.97, 0.01);
}

// A dam break on a telescoping grid from its card file: the channel of the
// grid's cells, flat bed, frictionless, without mixing; levels `up` up to the
// dam and `down` beyond in an initial-condition file.  The depths along the
// lowest row (the westmost column when the channel runs along y), sampled on
// the lattice of the small cells (a coarse cell gives both of its halves),
// and the levels of all cells.  With `tables` every
// neighbour is read from the face and cell tables (the runs of the regular
// faces and simple cells dropped).
struct TelDamBreakRun {
  std::unique_ptr<Model> mp;
  double t = 0.0, hmax = 0.0;
  bool stopped = false;
  std::vector<double> h;
  std::vector<float> levels;
  TelDamBreakRun(const std::string& name, const TelGrid& grid, double dt, double seconds, double up, double down,
                 const std::string& extra = "", int threads = 1, bool tables = false, bool along_y = false) {
    const int n = static_cast<int>(grid.cells.size());
    const std::string dir = fresh_dir(name);
    std::vector<double> start;
    for (const auto& c : grid.cells) start.push_back((along_y ? c.y0 : c.x0) + 0.5 * c.size < kDam ? up : down);
    std::ostringstream cards;
    cards << tel_cards(dt, seconds / 3600.0, threads)
          << "MANNINGS_N_CONSTANT 0.0\nTURBULENCE_MODEL CONSTANT\nEDDY_VISCOSITY_CONSTANT 0.0\n"
          << start_level_card(dir, start) << extra;
    mp = set_up_tel(dir, cards.str(), grid);
    Model& m = *mp;
    EXPECT_GT(m.exp.tel.nxint_tel, 0);
    if (tables) m.exp.tel.xreg_runs_tel.n = m.exp.tel.yreg_runs_tel.n = m.exp.tel.simple_runs_tel.n = 0;
    stopped = run_tel(m, [&](Model& mm) {
      for (int i = 1; i <= mm.geo.ncells; ++i)
        hmax = std::max(hmax, static_cast<double>(mm.flow.eta(i) - mm.geo.zb(i)));
    });
    t = m.com.timesec;
    const float half = 0.5f * grid.h;
    h.assign(static_cast<std::size_t>(2 * (along_y ? grid.ny : grid.nx)), down);
    for (int k = 0; k < n; ++k) {
      const auto& c = grid.cells[static_cast<std::size_t>(k)];
      const double d = m.flow.eta(k + 1) - m.geo.zb(k + 1);
      const auto at = static_cast<std::size_t>(std::lround((along_y ? c.y0 : c.x0) / half));
      if ((along_y ? c.x0 : c.y0) > 0.5f * half) continue;
      if (c.size < 1.5f * half) h[at] = d;
      else h[at] = h[at + 1] = d;
    }
    for (int k = 1; k <= n; ++k) levels.push_back(m.flow.eta(k));
  }
};

// Stoker's case on a telescoping grid, from its card file: 1 m squares up to
// the dam, 0.5 m squares (two rows) beyond it, where the bore runs, at
// Courant 0.44 on the small cells.  The momentum flux through the centres of
// the regular and the refinement-interface cells is the upwind face's too:
// no depth passes the dam's, the plateau is Stoker's within 0.5 % and flat,
// and the bore lies within two small cells of Stoker's.
TEST(ExplicitDamBreak, StokerOnATelescopingGrid) {
  const DamBreakExact e(kGrav, kUp, 0.1);
  const TelGrid grid = tel_grid(
      300, 1, 1.0f, [](int i, int) { return i > 150; }, [](double, double) { return 0.0; });
  const TelDamBreakRun run("stoker_tel", grid, step_for(0.44, 0.5), 20.0, kUp, 0.1);
  ASSERT_FALSE(run.stopped);
  const Profile p = measure(run.h, 0.5, run.t, e, 0.5 * (e.hm + e.h1));
  EXPECT_LE(run.hmax, kUp + 1e-6) << "highest depth " << run.hmax;
  EXPECT_NEAR(p.mean, e.hm, 0.005 * e.hm) << "plateau " << p.mean << " expected " << e.hm;
  EXPECT_LT(p.sd, 0.002) << "plateau standard deviation " << p.sd;
  const double bore = kDam + e.s * run.t;
  EXPECT_NEAR(p.bore, bore, 1.0) << "bore at " << p.bore << " expected " << bore;
  RecordProperty("telescoping", "L1 " + std::to_string(p.l1) + " plateau " + std::to_string(p.mean) + " sd " +
                                    std::to_string(p.sd) + " bore " + std::to_string(p.bore) + " hmax " +
                                    std::to_string(run.hmax));
}

// The strong bore (1.5 m onto 0.03 m, drying depth 0.005 m, Stoker's plateau
// 0.3337 m at Froude number 2.2) crossing refinement edges, from its card
// file: a 500 m channel of 1 m squares with a band of 0.5 m squares (two
// rows) across it, or of 0.5 m squares with a band of 1 m squares, also
// with the channel along y, at Courant 0.3 on the small cells, for 50 s
// (the bore at 373 m).  Behind the bore, beyond the band's far edge, every
// depth of the plateau's middle 70 % is Stoker's within 2 %, within 1 % on
// cells of half the size (the wave the edge leaves shrinks with the cells),
// and the bore is within three large cells of his (the first-order front
// lies 2.0 m behind on 1 m cells, 1.35 m on 0.5 m cells).
TEST(ExplicitDamBreak, StrongBoreCrossesRefinementEdges) {
  const double up = 1.5, down = 0.03, seconds = 50.0;
  const DamBreakExact e(kGrav, up, down);
  const struct {
    const char* name;
    double from, to;  // the band [m]
    bool fine_band;   // a band of small cells among large ones, else the reverse
    bool along_y;     // the channel along y
    float h;          // the large cells [m]
    double tol;       // the plateau's bound, a fraction of Stoker's
  } cases[] = {{"fine band 270-310 m", 270.0, 310.0, true, false, 1.0f, 0.02},
               {"fine band 230-260 m", 230.0, 260.0, true, false, 1.0f, 0.02},
               {"coarse band 270-310 m", 270.0, 310.0, false, false, 1.0f, 0.02},
               {"fine band 270-310 m along y", 270.0, 310.0, true, true, 1.0f, 0.02},
               {"fine band 270-310 m, cells of 0.5 and 0.25 m", 270.0, 310.0, true, false, 0.5f, 0.01}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(std::lround(500.0 / c.h));
    const auto refine = [&](int i, int j) {
      const double x = (c.along_y ? j : i) * static_cast<double>(c.h);  // the far side of the large cell
      const bool in = x > c.from + 1e-6 && x <= c.to + 1e-6;
      return in == c.fine_band;
    };
    const TelGrid grid = tel_grid(c.along_y ? 1 : n, c.along_y ? n : 1, c.h, refine,
                                  [](double, double) { return 0.0; });
    const TelDamBreakRun run("strong_bore_tel", grid, step_for(0.3, 0.5 * c.h, up), seconds, up, down,
                             "DRYING_DEPTH 0.005 m\n", 1, false, c.along_y);
    ASSERT_FALSE(run.stopped);
    const double a = kDam + (e.um - e.cm) * run.t, b = kDam + e.s * run.t;
    const double lo = std::max(a + 0.15 * (b - a), c.to + 2.0), hi = b - 0.15 * (b - a);
    const double dx = 0.5 * c.h;  // the sampling lattice
    double hmin = 1e9, hmaxp = 0.0;
    for (std::size_t k = 0; k < run.h.size(); ++k) {
      const double x = (static_cast<double>(k) + 0.5) * dx;
      if (x < lo || x > hi) continue;
      hmin = std::min(hmin, run.h[k]);
      hmaxp = std::max(hmaxp, run.h[k]);
    }
    const Profile p = measure(run.h, dx, run.t, e, 0.5 * (e.hm + e.h1));
    std::printf("strong bore, %s: plateau over %.1f-%.1f m from %.4f to %.4f m (Stoker %.4f), bore %.2f m "
                "(Stoker %.2f)\n",
                c.name, lo, hi, hmin, hmaxp, e.hm, p.bore, b);
    EXPECT_NEAR(hmin, e.hm, c.tol * e.hm) << "lowest plateau depth " << hmin << " expected " << e.hm;
    EXPECT_NEAR(hmaxp, e.hm, c.tol * e.hm) << "highest plateau depth " << hmaxp << " expected " << e.hm;
    EXPECT_NEAR(p.bore, b, 3.0 * c.h) << "bore at " << p.bore << " expected " << b;
    EXPECT_LE(run.hmax, up + 1e-6) << "highest depth " << run.hmax;
  }
}

// The strong bore through the band of small cells at 270-310 m on a channel
// of nine rows (the faces split among the threads): every level is the same
// to the bit on one thread, on as many as the machine runs (up to eight), and
// on one thread with every neighbour read from the tables; the plateau beyond
// the band along the lowest row is Stoker's within 2 %.
TEST(ExplicitDamBreak, StrongBoreAtARefinementEdgeOnAnyThreadCount) {
  const double up = 1.5, down = 0.03, seconds = 50.0;
  const DamBreakExact e(kGrav, up, down);
  const TelGrid grid = tel_grid(
      500, 9, 1.0f, [](int i, int) { return i > 270 && i <= 310; }, [](double, double) { return 0.0; });
  const double dt = step_for(0.3, 0.5, up);
  const TelDamBreakRun one("strong_bore_threads_1", grid, dt, seconds, up, down, "DRYING_DEPTH 0.005 m\n", 1);
  ASSERT_FALSE(one.stopped);
  ASSERT_GT(one.mp->exp.tel.nfacex_tel, 4096) << "the grid is too small for the loops to run in parallel";
  const double a = kDam + (e.um - e.cm) * one.t, b = kDam + e.s * one.t;
  double hmin = 1e9, hmaxp = 0.0;
  for (std::size_t k = 0; k < one.h.size(); ++k) {
    const double x = (static_cast<double>(k) + 0.5) * 0.5;
    if (x < std::max(a + 0.15 * (b - a), 312.0) || x > b - 0.15 * (b - a)) continue;
    hmin = std::min(hmin, one.h[k]);
    hmaxp = std::max(hmaxp, one.h[k]);
  }
  EXPECT_NEAR(hmin, e.hm, 0.02 * e.hm) << "lowest plateau depth " << hmin << " expected " << e.hm;
  EXPECT_NEAR(hmaxp, e.hm, 0.02 * e.hm) << "highest plateau depth " << hmaxp << " expected " << e.hm;
  std::vector<int> teams{-1};  // -1: one thread, from the tables
  for (int t : {4, 8})
    if (const int u = std::min(t, omp_get_num_procs()); u > 1 && std::find(teams.begin(), teams.end(), u) == teams.end())
      teams.push_back(u);
  for (int threads : teams) {
    const TelDamBreakRun many("strong_bore_threads_" + std::to_string(threads), grid, dt, seconds, up, down,
                              "DRYING_DEPTH 0.005 m\n", std::max(threads, 1), threads < 0);
    ASSERT_FALSE(many.stopped);
    ASSERT_EQ(many.levels.size(), one.levels.size());
    const auto d = std::mismatch(one.levels.begin(), one.levels.end(), many.levels.begin(),
                                 [](float x, float y) { return std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(y); });
    EXPECT_TRUE(d.first == one.levels.end()) << (threads < 0 ? "from the tables" : std::to_string(threads) + " threads") << ": cell " << (d.first - one.levels.begin()) + 1
                                          << " level " << *d.second << ", on one thread " << *d.first;
  }
}

}  // namespace
}  // namespace zeb::expcase

