// Open boundaries driving whole runs: a river filling a closed basin, a tidal
// standing wave in a frictionless channel, uniform flow in a sloping channel,
// and a lake at rest between level and velocity boundaries.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "cases/open_boundary_cases.h"
#include "support/harmonic_fit.h"

namespace zeb::bndcase {
namespace {

using zeb::test::fresh_dir;

// A closed basin 10 km x 300 m, 10 m deep, with a river of 10 m^3/s on its
// west edge: after 2 hours it holds exactly Q t = 72 000 m^3 more, a rise of
// 0.024 m.  (The step's own water-balance ledger comes with the wet/dry and
// rainfall work; the volume is checked here directly.)
TEST(OpenBoundaryCase, RiverFillsClosedBasinByDischargeTimesTime) {
  const std::string dir = fresh_dir("volume");
  const std::string cards = common_cards(60.0, 2.0) +
                            "MANNINGS_N_CONSTANT 0.025\n"
                            "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING case.bid 1\n"
                            "  FLUX_BEGIN\n    FLUX_VALUE 10.0 m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n";
  auto mp = set_up(dir, cards, cart_text(20, 3, 500.0f, 100.0f, [](double, double) { return 10.0; }),
                   {{"case.bid", bid_text({{1, 21, 41}})}});
  Model& m = *mp;
  ASSERT_EQ(m.bnd.nbnd_q, 1);
  const double v0 = volume(m);
  double rise_min = 1e9, rise_max = -1e9;
  run(m);
  EXPECT_NEAR(m.com.timehrs, 2.0f, 1e-4);
  const double gained = volume(m) - v0;
  EXPECT_NEAR(gained, 72000.0, 72000.0 * 1e-4) << "gained " << gained << " m^3";
  for (int i = 1; i <= m.geo.ncells; ++i) {
    rise_min = std::min(rise_min, static_cast<double>(m.flow.p(i) * m.flow.gravinv));
    rise_max = std::max(rise_max, static_cast<double>(m.flow.p(i) * m.flow.gravinv));
  }
  RecordProperty("gained_m3", std::to_string(gained));
  const double mean_rise = gained / 3.0e6;
  EXPECT_NEAR(mean_rise, 0.024, 1e-5);
  EXPECT_LT(rise_min, mean_rise + 1e-9);
  EXPECT_GT(rise_max, mean_rise - 1e-9);
}

// Frictionless closed channel 50 km long and 10 m deep, forced at its mouth
// by a harmonic level a cos(wt) (w = 28.984104 deg/h, the M2 speed) and
// started from the standing wave eta = a cos(k (L - x)) / cos(kL).  Over the
// third period the head's amplitude is 1/cos(kL) = 1.3179 times the mouth's
// (k = w / sqrt(g h), kL = 0.70937), in phase with the mouth.
//
// That is the linear wave, so the tide is small against the depth (a = 5 cm,
// a / h = 0.005).  With a = 0.5 m the advection and the depth-varying
// celerity make an M4 overtide near the channel's quarter-wave resonance
// (5.6 h), up to 0.1 m at the head, and the M2 fit falls 1.2 % short of the
// linear ratio on the 500 m grid.
//
// Measured head/mouth ratio over the third period (dt 120 s):
//   1000 m cells  1.3257 (+0.59 %)
//    500 m cells  1.3210 (+0.23 %)   <- the cells the check asks for
//    250 m cells  1.3187 (+0.06 %)
// The error falls with the cell size; the phase lag is 0.3 deg.  The mouth's
// ghost cells hold the imposed level exactly, and the volume ledger closes.
TEST(OpenBoundaryCase, FrictionlessChannelHoldsTheStandingTide) {
  double error_1000 = 0.0, error_500 = 0.0;
  for (const int nx : {50, 100}) {
    SCOPED_TRACE(std::to_string(50000 / nx) + " m cells");
    const std::string dir = fresh_dir("tide" + std::to_string(nx));
    const double a = 0.05, L = 50000.0, hdepth = 10.0;
    const double speed_deg = 28.984104;
    const double w = speed_deg * std::numbers::pi / 180.0 / 3600.0;  // [rad/s]
    const double period = 2.0 * std::numbers::pi / w;                 // [s]
    const std::string cards = common_cards(120.0, 3.0 * period / 3600.0 + 0.05) +
                              "MANNINGS_N_CONSTANT 0.0\n"
                              "BOUNDARY_BEGIN\n  NAME Mouth\n  CELLSTRING case.bid 1\n"
                              "  WSE_BEGIN\n    WSE_CONSTITUENTS HARMONIC\n  WSE_END\n"
                              "  HARMONIC_BEGIN\n    SPEED_UNITS deg\n    HARMONIC 28.984104 0.05 0.0\n"
                              "  HARMONIC_END\nBOUNDARY_END\n";
    auto mp = set_up(dir, cards, cart_text(nx, 3, 50000.0f / nx, 500.0f, [&](double, double) { return hdepth; }),
                     {{"case.bid", bid_text({{1, nx + 1, 2 * nx + 1}})}});
    Model& m = *mp;
    ASSERT_EQ(m.bnd.nbnd_th, 1);
    ASSERT_FALSE(m.bnd.bnd_th[0].tidal);
    const double k = w / std::sqrt(m.flow.grav * hdepth);
    EXPECT_NEAR(k * L, 0.70937, 2e-4);
    set_level(m, [&](double x, double) { return a * std::cos(k * (L - x)) / std::cos(k * L); });

    // Least-squares fit of c0 + c1 cos(wt) + c2 sin(wt) over the third period,
    // at the head (column 100, middle row).
    const int head = cell(m, nx, 2);
    zeb::test::HarmonicFit fit(w);
    double mouth_max_err = 0.0;
    // Volume ledger: what the domain gains is what entered through the mouth.
    const double vstart = volume(m);
    double vflux = 0.0, ledger = 0.0;
    run(m, [&](Model& mm) {
      const double t = mm.com.timesec;
      for (int j = 1; j <= 3; ++j) vflux -= mm.flow.flux(4, cell(mm, 1, j)) * mm.com.dt;
      ledger = std::max(ledger, std::fabs(volume(mm) - vstart - vflux));
      const auto& th = mm.bnd.bnd_th[0];
      mouth_max_err = std::max(mouth_max_err, std::fabs(th.wse(2) - a * std::cos(w * t)));
      if (t < 2.0 * period - 1.0 || t > 3.0 * period + 1.0) return;
      fit.add(t, mm.flow.p(head) * mm.flow.gravinv);
    });
    // The volume ledger closes to round-off of the 7.5e8 m^3 held (tidal
    // prism about 9e7 m^3).
    RecordProperty("ledger_m3", std::to_string(ledger));
    EXPECT_LT(ledger, 1e-6 * vstart) << "largest ledger error " << ledger << " m^3";
    // The imposed level is a cos(wt), the phase referring to the run start.
    EXPECT_LT(mouth_max_err, 1e-5);
    const double c0 = fit.mean();
    const double amp = fit.amplitude();
    const double ratio = amp / a;
    const double phase_deg = fit.phase_deg();
    const double expected = 1.0 / std::cos(k * L);
    EXPECT_NEAR(expected, 1.3179, 1e-4);
    EXPECT_NEAR(ratio, expected, 0.01 * expected) << "head amplitude ratio " << ratio;
    EXPECT_NEAR(phase_deg, 0.0, 3.0) << "head phase " << phase_deg << " deg";
    EXPECT_NEAR(c0, 0.0, 0.001) << "mean level at the head";
    RecordProperty("amplitude_ratio_" + std::to_string(nx), std::to_string(ratio));
    (nx == 50 ? error_1000 : error_500) = std::fabs(ratio - expected);
  }
  // Refining the cells brings the ratio closer to the analytic one.
  EXPECT_LT(error_500, 0.6 * error_1000) << "ratio error " << error_500 << " (500 m) against " << error_1000
                                         << " (1000 m)";
}

// A channel 5 km x 100 m on a bed slope of 1e-4 with Manning's n = 0.025 and
// Q = 126.99 m^3/s from upstream, held at normal depth downstream by a single
// water level: the flow settles at the uniform depth of Manning's formula,
// Q = B h^(5/3) S^(1/2) / n, h = 2.00 m, and every cross-section carries Q.
TEST(OpenBoundaryCase, SlopingChannelSettlesAtManningNormalDepth) {
  const std::string dir = fresh_dir("manning");
  const double S = 1.0e-4, Q = 126.99, hn = 2.0;
  EXPECT_NEAR(100.0 * std::pow(hn, 5.0 / 3.0) * std::sqrt(S) / 0.025, Q, 0.01);
  // Bed 1 m below datum at the west edge, falling eastward; the level at the
  // downstream ghost centre (x = 5050 m) continues the uniform profile.
  const double level_out = -(1.0 + S * 5050.0) + hn;
  std::ostringstream c;
  c << common_cards(60.0, 6.0) << "MANNINGS_N_CONSTANT 0.025\n"
    << "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING case.bid 1\n"
    << "  FLUX_BEGIN\n    FLUX_VALUE " << Q << " m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n"
    << "BOUNDARY_BEGIN\n  NAME Outlet\n  CELLSTRING case.bid 2\n"
    << "  WSE_BEGIN\n    WSE_VALUE " << level_out << " m\n  WSE_END\nBOUNDARY_END\n";
  auto mp = set_up(dir, c.str(), cart_text(50, 5, 100.0f, 20.0f, [&](double x, double) { return 1.0 + S * x; }),
                   {{"case.bid", bid_text({{1, 51, 101, 151, 201}, {50, 100, 150, 200, 250}})}});
  Model& m = *mp;
  ASSERT_EQ(m.bnd.nbnd_q, 1);
  ASSERT_EQ(m.bnd.nbnd_h, 1);
  set_level(m, [&](double x, double) { return -(1.0 + S * x) + hn; });
  run(m);

  double hmin = 1e9, hmax = -1e9;
  for (int i = 1; i <= m.geo.ncells; ++i) {
    hmin = std::min(hmin, static_cast<double>(m.flow.h(i)));
    hmax = std::max(hmax, static_cast<double>(m.flow.h(i)));
  }
  EXPECT_NEAR(hmin, hn, 0.01 * hn);
  EXPECT_NEAR(hmax, hn, 0.01 * hn);
  // The discharge through the east face of every column (face 2 of a
  // Cartesian cell is its east face), and through the river faces.
  double worst = 0.0;
  for (int i = 1; i <= 50; ++i) {
    double q = 0.0;
    for (int j = 1; j <= 5; ++j) q += m.flow.flux(2, cell(m, i, j));
    worst = std::max(worst, std::fabs(q - Q) / Q);
  }
  EXPECT_LT(worst, 1e-3) << "largest relative discharge error " << worst;
  RecordProperty("depth_range", std::to_string(hmin) + " " + std::to_string(hmax));
  RecordProperty("worst_discharge_error", std::to_string(worst));
}

// A lake at rest: equal constant levels on the west and east strings and a
// level-and-velocity string with zero velocity on the south edge.  Nothing
// moves.  (The level is the datum, where p = 0 holds exactly: at 0.2 m the
// single-precision round-off of p alone stirs currents of about 1.5e-6 m/s
// within 2 hours.)
TEST(OpenBoundaryCase, LakeAtRestBetweenLevelAndVelocityStrings) {
  const std::string dir = fresh_dir("lake");
  const std::string cards = common_cards(60.0, 2.0) +
                            "MANNINGS_N_CONSTANT 0.02\n"
                            "BOUNDARY_BEGIN\n  NAME West\n  CELLSTRING case.bid 1\n"
                            "  WSE_BEGIN\n    WSE_VALUE 0.0 m\n  WSE_END\nBOUNDARY_END\n"
                            "BOUNDARY_BEGIN\n  NAME East\n  CELLSTRING case.bid 2\n"
                            "  WSE_BEGIN\n    WSE_VALUE 0.0 m\n  WSE_END\nBOUNDARY_END\n"
                            "BOUNDARY_BEGIN\n  NAME South\n  CELLSTRING case.bid 3\n"
                            "  WSE_BEGIN\n    WSE_DATA \"south_wse.tsd\"\n  WSE_END\n"
                            "  VEL_BEGIN\n    VEL_DATA \"south_vel.tsd\"\n  VEL_END\nBOUNDARY_END\n";
  const std::string wse =
      "TIME_SERIES\n\"wse\" \"levels\" 5 2 \"01/01/2020 00:00:00\"\n0 0 0 0 0\n36000 0 0 0 0\n";
  const std::string vel = "TIME_SERIES\n\"vel\" \"velocities\" 9 2 \"01/01/2020 00:00:00\"\n"
                          "0 0 0 0 0 0 0 0 0\n36000 0 0 0 0 0 0 0 0\n";
  // An uneven bed, 3 to 6 m deep.
  auto depth = [](double x, double y) { return 3.0 + 3.0 * std::fabs(std::sin(0.013 * x + 0.007 * y)); };
  auto mp = set_up(dir, cards, cart_text(6, 5, 100.0f, 100.0f, depth),
                   {{"case.bid", bid_text({{7, 13, 19}, {12, 18, 24}, {2, 3, 4, 5}})},
                    {"south_wse.tsd", wse},
                    {"south_vel.tsd", vel}});
  Model& m = *mp;
  ASSERT_EQ(m.bnd.nbnd_h, 2);
  ASSERT_EQ(m.bnd.nbnd_mhv, 1);
  set_level(m, [](double, double) { return 0.0; });
  double umax = 0.0, etaerr = 0.0;
  int where = 0, when = 0;
  run(m, [&](Model& mm) {
    for (int i = 1; i <= mm.geo.ncells; ++i) {
      const double um = std::max(std::fabs(static_cast<double>(mm.flow.u(i))), std::fabs(static_cast<double>(mm.flow.v(i))));
      if (um > umax) { umax = um; where = i; when = mm.com.ntime; }
      etaerr = std::max(etaerr, std::fabs(static_cast<double>(mm.flow.p(i) * mm.flow.gravinv)));
    }
  });
  EXPECT_LT(umax, 1e-6) << where << " step " << when;
  EXPECT_LT(etaerr, 1e-6);
}

}  // namespace
}  // namespace zeb::bndcase

namespace zeb::bndcase {
namespace {

// Inverse barometer: a basin 10 km x 1.5 km (1.5e7 m^2), 10 m deep, open at its west end
// through a single water level at 0 m, under an air pressure 1000 Pa below
// the ambient 101325 Pa.  The open boundary's level rises by the static
// change 1000 / (g rho_w) = 1000 / (9.81 x 1025) = 0.09945 m, and the basin
// fills through it until the whole basin stands that much higher, at rest.
TEST(OpenBoundaryCase, BasinOpenUnderLowPressureSettlesByTheInverseBarometer) {
  const std::string dir = fresh_dir("barometer");
  const double rise = 1000.0 / (9.81 * 1025.0);
  EXPECT_NEAR(rise, 0.09945, 1e-5);
  const std::string cards = common_cards(120.0, 24.0) +
                            "MANNINGS_N_CONSTANT 0.025\nWATER_DENSITY 1025.0\n"
                            "ATM_PRESSURE_CURVE \"pressure.xys\"\n"
                            "BOUNDARY_BEGIN\n  NAME West\n  CELLSTRING case.bid 1\n"
                            "  WSE_BEGIN\n    WSE_VALUE 0.0 m\n  WSE_END\nBOUNDARY_END\n";
  auto mp = set_up(dir, cards, cart_text(20, 3, 500.0f, 500.0f, [](double, double) { return 10.0; }),
                   {{"case.bid", bid_text({{1, 21, 41}})}, {"pressure.xys", "XYS 1 1 \"pressure [Pa]\"\n0.0 100325.0\n"}});
  Model& m = *mp;
  ASSERT_TRUE(m.met.pres_curve_on);
  ASSERT_FLOAT_EQ(m.flow.rhow, 1025.0f);
  ASSERT_EQ(m.bnd.nbnd_h, 1);
  const double v0 = volume(m);
  run(m);
  double lo = 1e9, hi = -1e9, umax = 0.0;
  for (int i = 1; i <= m.geo.ncells; ++i) {
    const double eta = m.flow.p(i) * m.flow.gravinv;
    lo = std::min(lo, eta);
    hi = std::max(hi, eta);
    umax = std::max({umax, std::fabs(double(m.flow.u(i))), std::fabs(double(m.flow.v(i)))});
  }
  std::printf("Inverse barometer: levels %.6f .. %.6f m (expected %.6f), volume rise %.6f m, max |u| %.2g m/s\n", lo, hi,
              rise, (volume(m) - v0) / 1.5e7, umax);
  EXPECT_NEAR(m.bnd.bnd_h[0].wse(1), rise, 1e-5) << "the boundary's level";
  EXPECT_NEAR(lo, rise, 1e-3 * rise) << "lowest level " << lo << " m, expected " << rise;
  EXPECT_NEAR(hi, rise, 1e-3 * rise) << "highest level " << hi << " m, expected " << rise;
  EXPECT_NEAR((volume(m) - v0) / 1.5e7, rise, 1e-3 * rise) << "volume gained over the basin area";
  EXPECT_LT(umax, 1e-4) << "the water comes to rest";
}

}  // namespace
}  // namespace zeb::bndcase
