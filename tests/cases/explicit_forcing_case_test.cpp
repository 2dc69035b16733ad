// The explicit flow step in whole runs against exact answers under forcing:
// Stoker's dam break onto still water, Manning normal flow, wind and
// pressure set-up of a closed basin, the Courant limit, and runs at one and
// four threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <vector>

#include "cases/explicit_cases.h"
#include "support/column_fit.h"
#include "support/kova_series.h"
#include "support/run_program.h"

namespace zeb::expcase {
namespace {

using zeb::test::fresh_dir;

std::string sci(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.5e", v);
  return buf;
}

// Stoker's dam break: h0 = 1 m for x < 0 onto still water h1, no friction,
// no mixing, t = 2 s.  The plateau between rarefaction and shock has depth
// h_m and the shock runs at speed s (the table of the exact Riemann solution).
TEST(ExplicitForcingCase, StokerDamBreakPlateauAndShock) {
  struct Case {
    double h1, h_m, shock_speed, tail_speed;
  };
  const Case cases[] = {{0.1, 0.39617, 3.1051, 0.3499}, {0.5, 0.72692, 2.9579, -1.7470}};
  const int n = 800;
  const double dx = 0.05;
  for (const auto& c : cases) {
    SCOPED_TRACE("h1 " + std::to_string(c.h1));
    const std::string cards = explicit_cards(0.002, 2.0 / 3600.0) +
                              "MANNINGS_N_CONSTANT 0.0\nDRYING_DEPTH 0.001 m\nTURBULENCE_MODEL CONSTANT\n"
                              "EDDY_VISCOSITY_CONSTANT 0.0\n";
    auto mp = set_up(fresh_dir("stoker" + std::to_string(static_cast<int>(c.h1 * 10))), cards,
                     cart_text(n, 1, 0.05f, 0.05f, [](double, double) { return 1.0; }));
    Model& m = *mp;  // bed 1 m below the datum
    set_level(m, [&](double x, double) { return x < 20.0 ? 0.0 : c.h1 - 1.0; });
    ASSERT_FALSE(run(m));
    const double t = m.com.timesec;
    EXPECT_NEAR(t, 2.0, 1e-5);
    auto depth = [&](int i) { return static_cast<double>(m.flow.eta(i) - m.geo.zb(i)); };
    auto x_of = [&](int i) { return (i - 0.5) * dx - 20.0; };
    // Plateau: the mean depth over the middle half between tail and shock.
    const double xa = c.tail_speed * t, xb = c.shock_speed * t;
    double sum = 0.0;
    int cnt = 0;
    for (int i = 1; i <= n; ++i) {
      const double x = x_of(i);
      if (x > xa + 0.25 * (xb - xa) && x < xb - 0.25 * (xb - xa)) {
        sum += depth(i);
        ++cnt;
      }
    }
    const double plateau = sum / cnt;
    EXPECT_NEAR(plateau, c.h_m, 0.02 * c.h_m) << "plateau depth " << plateau << " expected " << c.h_m;
    // Shock: the eastmost cell above the mean of plateau and still water.
    double shock = 0.0;
    for (int i = n; i >= 1; --i) {
      if (depth(i) > 0.5 * (c.h_m + c.h1)) {
        shock = x_of(i) + 0.5 * dx;
        break;
      }
    }
    EXPECT_NEAR(shock, xb, 2.0 * dx + 0.02 * xb) << "shock at " << shock << " expected " << xb;
    RecordProperty("stoker_" + std::to_string(c.h1), "plateau " + std::to_string(plateau) + " shock " +
                                                          std::to_string(shock));
  }
}

// A channel 2 km long on a bed slope of 1e-3 with Manning's n = 0.025, fed
// q = 1 m^2/s at its head and held at normal depth at its foot: the depth
// settles at h_n = (q n / sqrt(S))^(3/5) = 0.86849 m (U = 1.15143 m/s) over
// the middle half.
TEST(ExplicitForcingCase, ManningNormalFlow) {
  const double S = 1.0e-3, n_man = 0.025, q = 1.0;
  const double hn = std::pow(q * n_man / std::sqrt(S), 0.6);
  EXPECT_NEAR(hn, 0.86849, 1e-5);
  EXPECT_NEAR(q / hn, 1.15143, 1e-5);
  const int nx = 20, ny = 3;
  const double dx = 100.0;
  // Bed 1 m below the datum at the west edge, falling eastward; the level
  // string on the east column holds its cells at zb + h_n.
  auto mp = normal_flow_channel(fresh_dir("manning"), nx, ny, dx, S, n_man, q, hn, 5.0, 6.0);
  Model& m = *mp;
  ASSERT_FALSE(run(m));
  double worst = 0.0;
  for (int i = nx / 4 + 1; i <= 3 * nx / 4; ++i) {
    for (int j = 1; j <= ny; ++j) {
      const int k = cell(m, i, j);
      const double h = m.flow.eta(k) - m.geo.zb(k);
      worst = std::max(worst, std::fabs(h - hn) / hn);
      EXPECT_NEAR(h, hn, 0.01 * hn) << "depth of column " << i << " row " << j << " measured " << h;
      EXPECT_NEAR(m.exp.g.qx_exp(k), q, 0.01 * q) << "unit flux of column " << i << " row " << j;
    }
  }
  RecordProperty("manning_worst_depth_error", std::to_string(worst));
}

// A closed basin 10 km long and 10 m deep under a uniform kinematic stress
// tau (wind) or a uniform pressure gradient G (inverse barometer), started
// from the tilted level of the analytic balance
//   g h d(eta)/dx = tau,   d(eta)/dx = -G / (rho_w g):
// over three hours the mean slope of the column levels stays at the balance.
// With wind cards the stress comes from the wind curves; else it is set.
// The set-up's diagnostic log goes to *log when asked for.
double mean_slope(const std::string& name, double tau, double grad_pa, const std::string& wind_cards = "",
                  const std::vector<std::pair<std::string, std::string>>& files = {}, std::string* log = nullptr) {
  const int nx = 20, ny = 3;
  const double dx = 500.0;
  auto mp = set_up(fresh_dir(name), explicit_cards(10.0, 3.0) + "MANNINGS_N_CONSTANT 0.02\n" + wind_cards,
                   cart_text(nx, ny, 500.0f, 500.0f, [](double, double) { return 10.0; }), files);
  Model& m = *mp;
  if (log) *log = zeb::test::read_file(m.run.dgfile);
  const double g = m.flow.grav;
  const double slope = tau / (g * 10.0) - grad_pa / (m.flow.rhow * g);
  set_level(m, [&](double x, double) { return slope * (x - 5000.0); });
  for (int i = 1; i <= m.geo.ncellsD; ++i) {
    if (wind_cards.empty()) m.met.tauwindx(i) = static_cast<float>(tau);
    m.met.pressatm(i) = static_cast<float>(101325.0 + grad_pa * (m.geo.x(i) - 5000.0));
  }
  double total = 0.0;
  int samples = 0;
  EXPECT_FALSE(run(m, [&](Model& mm) {
    std::vector<double> col(nx, 0.0);
    for (int j = 1; j <= ny; ++j)
      for (int i = 1; i <= nx; ++i) col[i - 1] += mm.flow.eta(cell(mm, i, j)) / ny;
    total += zeb::test::column_fit(col, dx).slope;
    ++samples;
  }));
  return total / samples;
}

TEST(ExplicitForcingCase, WindSetUpSlope) {
  const double want = 1.0e-4 / (9.81 * 10.0);
  EXPECT_NEAR(want, 1.0194e-6, 1e-9);
  const double got = mean_slope("wind_setup", 1.0e-4, 0.0);
  RecordProperty("wind_slope", sci(got));
  EXPECT_NEAR(got, want, 0.02 * want) << "slope " << got << " expected " << want;
}

// The same under the wind curves of examples/basin_wind: 10 m/s from the
// west, tau = 0.0012 Cd(10) 10^2 = 0.00019375 m^2/s^2 (the worked stress of
// that example), slope 1.975e-6.
TEST(ExplicitForcingCase, WindCurveSetUpSlope) {
  const double tau = 0.00019375;
  const double want = tau / (9.81 * 10.0);
  const std::string cards = "WIND_SPEED_CURVE \"wind_speed.xys\"\nWIND_DIRECTION_CURVE \"wind_dir.xys\"\n";
  const double got = mean_slope("wind_curve_setup", tau, 0.0, cards,
                                {{"wind_speed.xys", "XYS 1 1 \"wind speed [m/s]\"\n0.0 10.0\n"},
                                 {"wind_dir.xys", "XYS 2 1 \"wind direction [deg, from]\"\n0.0 270.0\n"}});
  RecordProperty("wind_curve_slope", sci(got));
  EXPECT_NEAR(got, want, 0.02 * want) << "slope " << got << " expected " << want;
}

// The explicit step has no stress relative to the current: a Lagrangian
// frame card is warned of and the stress of the wind alone is taken, which
// for the basin at rest is the Lagrangian stress itself (before, the basin
// had no wind stress at all and stayed level).
TEST(ExplicitForcingCase, LagrangianWindFrameTakesTheWindAloneAndSaysSo) {
  const double want = 0.00019375 / (9.81 * 10.0);
  const std::string cards = "WIND_SPEED_CURVE \"wind_speed.xys\"\nWIND_DIRECTION_CURVE \"wind_dir.xys\"\n"
                            "WIND_REFERENCE_FRAME LAGRANGIAN\n";
  std::string log;
  const double got = mean_slope("wind_curve_lagrangian", 0.00019375, 0.0, cards,
                                {{"wind_speed.xys", "XYS 1 1 \"wind speed [m/s]\"\n0.0 10.0\n"},
                                 {"wind_dir.xys", "XYS 2 1 \"wind direction [deg, from]\"\n0.0 270.0\n"}},
                                &log);
  EXPECT_NE(log.find("The LAGRANGIAN wind frame is not used by the explicit solver"), std::string::npos) << log;
  EXPECT_NE(log.find("the wind stress is taken from the wind alone (EULERIAN)"), std::string::npos);
  EXPECT_NEAR(got, want, 0.02 * want) << "slope " << got << " expected " << want;
}

TEST(ExplicitForcingCase, PressureGradientTiltsTheBasin) {
  const double want = -0.01 / (1025.0 * 9.81);
  EXPECT_NEAR(want, -9.945e-7, 1e-10);
  const double got = mean_slope("pressure_tilt", 0.0, 0.01);
  RecordProperty("pressure_slope", sci(got));
  EXPECT_NEAR(got, want, 0.01 * std::fabs(want)) << "slope " << got << " expected " << want;
}

// The Courant limit: a basin of 20 x 20 cells of 10 m, 10 m deep, with a
// 0.1 m harmonic on its west side.  A long wave crosses a cell diagonally in
// dx / (sqrt(g h) sqrt(2)) = 0.714 s.  At 0.6 s (Courant 0.840) the run,
// started at the mouth's level, lasts its 2 hours with |eta| <= 0.2 m; at 0.9 s (Courant 1.261) the set-up warns
// and the run stops with the blow-up message on the screen and in the log,
// exit status 1.
std::string courant_cards(double dt, double hours) {
  return explicit_cards(dt, hours) +
         "MANNINGS_N_CONSTANT 0.02\n"
         "BOUNDARY_BEGIN\n  NAME Mouth\n  CELLSTRING case.bid 1\n"
         "  WSE_BEGIN\n    WSE_CONSTITUENTS HARMONIC\n  WSE_END\n"
         "  HARMONIC_BEGIN\n    SPEED_UNITS deg\n    HARMONIC 28.984104 0.1 0.0\n"
         "  HARMONIC_END\nBOUNDARY_END\n";
}

std::vector<std::pair<std::string, std::string>> courant_files() {
  std::vector<int> west;
  for (int j = 0; j < 20; ++j) west.push_back(20 * j + 1);
  return {{"case.bid", bid_text({west})}};
}

TEST(ExplicitForcingCase, CourantLimit) {
  const std::string cart = cart_text(20, 20, 10.0f, 10.0f, [](double, double) { return 10.0; });
  {
    auto mp = set_up(fresh_dir("courant_06"), courant_cards(0.6, 2.0), cart, courant_files());
    Model& m = *mp;
    const double limit = 10.0 / (std::sqrt(m.flow.grav * 10.0) * std::sqrt(2.0));
    EXPECT_NEAR(limit, 0.714, 5e-4);
    const std::string log = zeb::test::read_file(m.run.dgfile);
    EXPECT_NE(log.find("Largest gravity-wave Courant number: 0.840"), std::string::npos) << log;
    set_level(m, [](double, double) { return 0.1; });  // the mouth's level at the start
    double top = 0.0;
    ASSERT_FALSE(run(m, [&](Model& mm) {
      for (int i = 1; i <= mm.geo.ncells; ++i) top = std::max(top, std::fabs(static_cast<double>(mm.flow.eta(i))));
    }));
    EXPECT_NEAR(m.com.timehrs, 2.0f, 1e-3);
    EXPECT_LE(top, 0.2) << "largest |eta| " << top << " m";
  }
  {
    const std::string dir = fresh_dir("courant_09");
    zeb::test::write_file(dir + "/case.zbcards", courant_cards(0.9, 2.0) + "END_PARAMETERS\n");
    zeb::test::write_file(dir + "/case.cart", cart);
    for (const auto& f : courant_files()) zeb::test::write_file(dir + "/" + f.first, f.second);
    const auto r = zeb::test::run_zeb2d(dir, {"case.zbcards"}, "", /*closed_stdin=*/true);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("The largest gravity-wave Courant number is 1.261"), std::string::npos) << r.output;
    // The basin's start (0.1 m, the mouth's level) and its tide of 0.1 m:
    // levels above 0.1 + 0.125 + 1 m (the smallest margin) are a blow-up.
    const std::string msg = "ETA values above 1.12 are evident.  Reduce the timestep";
    EXPECT_NE(r.output.find(msg), std::string::npos) << r.output;
    EXPECT_NE(zeb::test::read_file(dir + "/ZEB_DIAG.txt").find(msg), std::string::npos);
  }
}

// A blown-up state never reaches the files: the basin of the Courant limit at
// 0.9 s (Courant 1.261) with its levels written at every step stops with the
// blow-up message as soon as a level leaves the range its start and its tide
// allow (0 m at the start, the mouth's 0.1 m tide: up to 1.12 m), and every
// record written before the stop holds finite levels within that range (dry
// cells aside); with the check at 100 m, records of 25-34 m were written.
TEST(ExplicitForcingCase, BlownUpLevelsAreNeverWritten) {
  const std::string dir = fresh_dir("courant_09_written");
  const std::string cart = cart_text(20, 20, 10.0f, 10.0f, [](double, double) { return 10.0; });
  zeb::test::write_file(dir + "/case.zbcards", courant_cards(0.9, 2.0) +
                                                   "TIME_LIST_1 1 0.0 2.0 0.00025\nWSE_OUT_TIMES_LIST 1\n"
                                                   "END_PARAMETERS\n");
  zeb::test::write_file(dir + "/case.cart", cart);
  for (const auto& f : courant_files()) zeb::test::write_file(dir + "/" + f.first, f.second);
  const auto r = zeb::test::run_zeb2d(dir, {"case.zbcards"}, "", /*closed_stdin=*/true);
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("ETA values above 1.12 are evident.  Reduce the timestep"), std::string::npos)
      << r.output;
  const auto wse = zeb::test::read_kova_series(dir + "/case_wse.h5", "Simulation/Water_Elevation");
  ASSERT_GT(wse.steps.size(), 10u) << "records written before the stop";
  double top = 0.0;
  for (const auto& step : wse.steps)
    for (float v : step) {
      if (v == -999.0f) continue;
      top = std::max(top, std::isfinite(v) ? std::fabs(static_cast<double>(v)) : HUGE_VAL);
    }
  std::printf("%zu records written before the stop (last at %.4f h); largest |level| in them %.3g m "
              "(limit 1.12 m)\n",
              wse.steps.size(), wse.times.back(), top);
  EXPECT_LE(top, 1.12) << "a record of a blown-up state was written";
}

// A basin of 80 x 60 cells (above the size at which the cell loops take a
// team of threads) with a harmonic mouth, a river, an island and advection:
// 300 steps at one thread and at four give the same levels and fluxes, bit
// for bit.
TEST(ExplicitForcingCase, OneAndFourThreadsAgreeBitForBit) {
  const int nx = 80, ny = 60;
  const std::string cart = cart_text(nx, ny, 20.0f, 20.0f, [](double x, double y) {
    if (std::hypot(x - 900.0, y - 600.0) < 100.0) return -0.5;  // island
    return 2.0 + 0.003 * x + 0.5 * std::sin(y / 90.0);
  });
  std::vector<int> west, south;
  for (int j = 0; j < ny; ++j) west.push_back(nx * j + 1);
  for (int i = 30; i < 40; ++i) south.push_back(i + 1);
  auto one_run = [&](int threads) {
    std::string cards = explicit_cards(1.0, 300.0 / 3600.0, threads) +
                        "MANNINGS_N_CONSTANT 0.025\n"
                        "BOUNDARY_BEGIN\n  NAME Mouth\n  CELLSTRING case.bid 1\n"
                        "  WSE_BEGIN\n    WSE_CONSTITUENTS HARMONIC\n  WSE_END\n"
                        "  HARMONIC_BEGIN\n    SPEED_UNITS deg\n    HARMONIC 600.0 0.3 0.0\n"
                        "  HARMONIC_END\nBOUNDARY_END\n"
                        "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING case.bid 2\n"
                        "  FLUX_BEGIN\n    FLUX_VALUE 20.0 m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n";
    auto mp = set_up(fresh_dir("threads" + std::to_string(threads)), cards, cart,
                     {{"case.bid", bid_text({west, south})}});
    EXPECT_FALSE(run(*mp));
    return mp;
  };
  auto a = one_run(1);
  auto b = one_run(4);
  omp_set_num_threads(1);
  ASSERT_EQ(a->geo.ncellsD, b->geo.ncellsD);
  int differ = 0;
  double qmax = 0.0;
  for (int i = 1; i <= a->geo.ncellsD; ++i) {
    differ += a->flow.eta(i) != b->flow.eta(i);
    differ += a->exp.g.qx_exp(i) != b->exp.g.qx_exp(i);
    differ += a->exp.g.qy_exp(i) != b->exp.g.qy_exp(i);
    qmax = std::max(qmax, std::fabs(static_cast<double>(a->exp.g.qx_exp(i))));
  }
  EXPECT_EQ(differ, 0) << "entries that differ between one and four threads";
  EXPECT_GT(qmax, 0.01) << "the basin should be moving";
}

}  // namespace
}  // namespace zeb::expcase
