// Sediment entering through a flux boundary whose KOVA cell-string group
// carries a rate series ("Sed_Times", "Sediment"), a whole run from a card
// file in this process:
//  - every step the specified rate (the series at the step's time) and the
//    rate the inflow faces carry (sum ds h U q) agree while the inflow cells
//    are wet;
//  - the sediment entering, leaving, held in suspension and put on or taken
//    from the bed balance to the tolerance of the solver.
// And van Rijn's trench: fine sand at capacity fills a trench from its
// upstream slope.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/model.h"
#include "support/kova_groups.h"
#include "support/run_in_process.h"
#include "cases/sediment_logs.h"
#include "support/run_program.h"

using namespace zeb;
using zeb::test::fresh_dir;
using zeb::test::read_file;
using zeb::test::run_in_process;
using zeb::test::write_file;
using zeb::test::kova_groups;
using zeb::test::write_flume;
using zeb::test::budget_rows;
using zeb::test::tail_of;

namespace {

// The numbers that follow every occurrence of label in the log, in order.
std::vector<double> values_after(const std::string& log, const std::string& label) {
  std::vector<double> v;
  for (std::size_t at = log.find(label); at != std::string::npos; at = log.find(label, at + 1))
    v.push_back(std::stod(log.substr(at + label.size(), 40)));
  return v;
}

}  // namespace

// A flume of 40 x 3 cells of 10 m, 1 m deep at 1 m/s on the normal slope of
// cd 0.0025, whose river boundary carries a sediment series of 20 to 60 kg/s
// against a capacity of about 40 kg/s: the bed takes up the surplus and gives
// the deficit.  The series is linear between its times; after the ramp the
// specified rate is the series at the step's time.
TEST(SedimentInflowCase, FluxBoundarySeriesEntersAndTheBudgetCloses) {
  const int nx = 40;
  const double dx = 10.0, slope = 0.0025 / 9.806;
  const int morfac = 5;
  const std::vector<float> times = {0.0f, 0.75f, 1.5f, 3.0f}, rates = {20.0f, 60.0f, 20.0f, 20.0f};
  const std::string dir = fresh_dir("sed_inflow_series");
  write_flume(dir, nx, dx, 0.5, slope);
  kova_groups(dir + "/strings.h5", {{"Strings/River", {{"Sed_Times", times}, {"Sediment", rates}}, {1, nx + 1, 2 * nx + 1}},
                                    {"Strings/Sea", {}, {nx, 2 * nx, 3 * nx}}});
  const double zeast = -(0.5 + slope * nx * dx);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6f", zeast + 1.0);
  write_file(dir + "/flume.zbcards",
             "ZEB_VERSION 5.2\nGRID_FILE \"flume.cart\"\nHYDRO_TIMESTEP 30.0 sec\n"
             "STARTING_DATE_TIME 2020-01-01 00:00:00 UTC\nDURATION_RUN 2.0 hrs\nDURATION_RAMP 0.25 hrs\n"
             "SOLUTION_SCHEME IMPLICIT\nNUM_THREADS 1\nBOTTOM_FRICTION_COEF_CONSTANT 0.0025\n"
             "USE_WALL_FRICTION OFF\nUSE_MIXING_TERMS OFF\n"
             "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING \"strings.h5\" \"Strings/River\"\n  FLUX_BEGIN\n"
             "    FLUX_VALUE 30.0 m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n"
             "BOUNDARY_BEGIN\n  NAME Sea\n  CELLSTRING \"strings.h5\" \"Strings/Sea\"\n"
             "  WSE_BEGIN\n    WSE_VALUE " + std::string(buf) + " m\n  WSE_END\nBOUNDARY_END\n"
             "CALC_SEDIMENT_TRANSPORT ON\nCONSTANT_GRAIN_SIZE 0.2 mm\nTRANSPORT_FORMULA WATANABE\n"
             "A_COEFFICIENT_WATANABE 2.0\nTOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 1.0\n"
             "BEDLOAD_DISPERSION_PARAMETER 0.0\nBEDSLOPE_DIFFUSION_COEFFICIENT 0.0\n"
             "ADAPTATION_METHOD_TOTAL CONSTANT_LENGTH\nADAPTATION_LENGTH_TOTAL 50.0 m\n"
             "MORPH_ACCEL_FACTOR " + std::to_string(morfac) + "\nMORPH_START_TIME 0.25 hrs\n"
             "GLOBAL_SEDIMENT_BUDGET ON\nEND_PARAMETERS\n");
  auto m = std::make_unique<Model>();
  ASSERT_FALSE(run_in_process(*m, dir + "/flume.zbcards")) << tail_of(read_file(dir + "/ZEB_DIAG.txt"));
  const std::string log = read_file(dir + "/ZEB_DIAG.txt");

  // The rates, one pair per step.
  const auto spec = values_after(log, "Specified Total Inflow Sediment Transport Rate: ");
  const auto calc = values_after(log, "Calculated Total Inflow Sediment Transport Rate: ");
  const double dt = 30.0;
  ASSERT_EQ(spec.size(), 240u);
  ASSERT_EQ(calc.size(), spec.size());
  double worst_pair = 0.0, worst_series = 0.0;
  for (std::size_t n = 0; n < spec.size(); ++n) {
    worst_pair = std::max(worst_pair, std::fabs(calc[n] - spec[n]) / spec[n]);
    const double t = (n + 1) * dt / 3600.0;
    if (t < 0.25) continue;  // the ramp
    const std::size_t k = t < 0.75 ? 0 : (t < 1.5 ? 1 : 2);
    const double series = rates[k] + (rates[k + 1] - rates[k]) * (t - times[k]) / (times[k + 1] - times[k]);
    worst_series = std::max(worst_series, std::fabs(spec[n] - series) / series);
  }
  std::printf("specified against calculated rate: largest difference %.2e of the rate; specified against the "
              "series after the ramp: %.2e (peak %.3f kg/s)\n",
              worst_pair, worst_series, *std::max_element(spec.begin(), spec.end()));
  EXPECT_LT(worst_pair, 1.0e-5);
  EXPECT_LT(worst_series, 1.0e-5);

  // The budget: every step and in total, what came in less what went out is
  // what the water and the bed (divided by morfac) gained.
  const auto cur = budget_rows(log, " Current       "), cum = budget_rows(log, " Cumulative    ");
  const auto net = budget_rows(log, " Net           ");
  ASSERT_EQ(cur.size(), 211u) << "a budget for every step from the morphology start at 0.25 h on";
  double worst_step = 0.0, inflow = 0.0;
  for (std::size_t n = 0; n < cur.size(); ++n) {
    const double in = spec[n + 29] * dt / m->sed.rhosed;  // the step's inflow [m^3 of solids]
    inflow += in;
    worst_step = std::max(worst_step, std::fabs(cur[n][4]) / in);
  }
  double bed = 0.0, ero = 0.0, dep = 0.0;
  for (int i = 1; i <= m->geo.ncells; ++i) {
    const double b = m->geo.areap(i) * m->sed.solidfrac *
                     (m->geo.zb(i) + (m->sed.zbrem.allocated() ? m->sed.zbrem(i) : 0.0) - m->geo.zb0(i)) / morfac;
    bed += b;
    (b < 0.0 ? ero : dep) += std::fabs(b);
  }
  std::printf("inflow %.4e m^3, net efflux %.4e m^3, bed / morfac %.4e m^3 (eroded %.3e, deposited %.3e), "
              "suspension %+.4e m^3\n",
              inflow, cum.back()[1], bed, ero, dep, net.back()[0]);
  std::printf("largest step balance / step inflow %.2e; %% Error cumulative %.2e, net %.2e\n", worst_step,
              cum.back()[5], net.back()[5]);
  // The bed of the state at the end against the budget's suspension and
  // efflux (as held, unrounded).
  const double closure = bed + m->sed.budstep2[0].storage + m->sed.budtotal[0].efflux;
  std::printf("bed / morfac + suspension + net efflux %+.3e m^3, %.2e of the inflow\n", closure,
              std::fabs(closure) / inflow);
  EXPECT_LT(std::fabs(closure), 1.0e-5 * inflow);
  EXPECT_GT(ero, 0.0);
  EXPECT_GT(dep, 0.0);
  EXPECT_LT(worst_step, 1.0e-5);
  EXPECT_LT(std::fabs(cum.back()[5]), 1.0e-2);
  EXPECT_LT(std::fabs(net.back()[5]), 1.0e-2);
}

namespace {

// Van Rijn's trench: a flume 0.39 m deep at 0.51 m/s over fine sand
// (d50 0.16 mm) crossed by a trench 0.16 m deeper, with 1:10 slopes and a
// 0.5 m bottom, 3 m from the inflow.  Cells of 0.1 m, three across.
constexpr int kTrenchCells = 100;
constexpr double kTrenchDx = 0.1, kTrenchStart = 3.0, kTrenchSlope = 1.6, kTrenchBottom = 0.5;

double trench_depth(double x) {
  const double b = kTrenchStart + kTrenchSlope, c = b + kTrenchBottom, d = c + kTrenchSlope;
  if (x <= kTrenchStart || x >= d) return 0.39;
  if (x < b) return 0.39 + 0.16 * (x - kTrenchStart) / kTrenchSlope;
  if (x <= c) return 0.55;
  return 0.55 - 0.16 * (x - c) / kTrenchSlope;
}

}  // namespace

// The trench fills and moves downstream: the sand the flow drops where it
// slows in the trench settles mostly on the upstream slope, which advances,
// and the trench bottom rises.  15 h of morphology at morfac 90 after the
// flow has settled (morfac 60 at 5 s steps gives the same bed within 2 mm);
// van Rijn's capacity with the inflow at capacity (0.035 kg/s per metre), a
// total-load adaptation length of 10 m and cd 0.005.
TEST(SedimentInflowCase, VanRijnTrenchFillsFromItsUpstreamSlope) {
  const int nx = kTrenchCells, morfac = 90;
  const double tmorph = 0.05, hours = tmorph + 15.0 / morfac;
  const std::string dir = fresh_dir("sed_trench");
  std::string g =
      "GRID_VERSION 1.0\nGRID_TYPE REGULAR\nGRID_ANGLE 0.0\nGRID_ORIGIN_X 0.0\nGRID_ORIGIN_Y 0.0\n"
      "GRID_NUMBER_CELLS_X " + std::to_string(nx) + "\nGRID_NUMBER_CELLS_Y 3\nGRID_RESOLUTION_X_BEGIN\n";
  for (int i = 0; i < nx; ++i) g += "0.1\n";
  g += "GRID_RESOLUTION_X_END\nGRID_RESOLUTION_Y_BEGIN\n0.1\n0.1\n0.1\nGRID_RESOLUTION_Y_END\nGRID_DEPTHS_BEGIN\n";
  char buf[64];
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < nx; ++i) {
      std::snprintf(buf, sizeof buf, "%.6f\n", trench_depth((i + 0.5) * kTrenchDx));
      g += buf;
    }
  write_file(dir + "/trench.cart", g + "GRID_DEPTHS_END\n");
  write_file(dir + "/trench.bid", "2\n3\n1\n" + std::to_string(nx + 1) + "\n" + std::to_string(2 * nx + 1) + "\n3\n" +
                                      std::to_string(nx) + "\n" + std::to_string(2 * nx) + "\n" +
                                      std::to_string(3 * nx) + "\n");
  std::snprintf(buf, sizeof buf, "%.6f", 0.51 * 0.39 * 0.3);
  write_file(dir + "/trench.zbcards",
             "ZEB_VERSION 5.2\nGRID_FILE \"trench.cart\"\nHYDRO_TIMESTEP 10.0 sec\n"
             "STARTING_DATE_TIME 2020-01-01 00:00:00 UTC\nDURATION_RUN " + std::to_string(hours) +
             " hrs\nDURATION_RAMP 0.02 hrs\nSOLUTION_SCHEME IMPLICIT\nNUM_THREADS 1\n"
             "BOTTOM_FRICTION_COEF_CONSTANT 0.005\nUSE_WALL_FRICTION OFF\nUSE_MIXING_TERMS OFF\n"
             "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING \"trench.bid\" 1\n  FLUX_BEGIN\n"
             "    FLUX_VALUE " + std::string(buf) + " m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n"
             "BOUNDARY_BEGIN\n  NAME Sea\n  CELLSTRING \"trench.bid\" 2\n"
             "  WSE_BEGIN\n    WSE_VALUE 0.0 m\n  WSE_END\nBOUNDARY_END\n"
             "CALC_SEDIMENT_TRANSPORT ON\nCONSTANT_GRAIN_SIZE 0.16 mm\nTRANSPORT_FORMULA VAN_RIJN\n"
             "TOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 1.0\nADAPTATION_METHOD_TOTAL CONSTANT_LENGTH\n"
             "ADAPTATION_LENGTH_TOTAL 10.0 m\nSEDIMENT_INFLOW_BC CAPACITY\nMORPH_ACCEL_FACTOR " +
             std::to_string(morfac) + "\nMORPH_START_TIME " + std::to_string(tmorph) + " hrs\nEND_PARAMETERS\n");
  auto m = std::make_unique<Model>();
  ASSERT_FALSE(run_in_process(*m, dir + "/trench.zbcards")) << tail_of(read_file(dir + "/ZEB_DIAG.txt"));
  std::vector<double> z0(nx), z1(nx);
  for (int i = 0; i < nx; ++i) {
    const int c = nx + 1 + i;  // the middle row
    z0[static_cast<std::size_t>(i)] = m->geo.zb0(c);
    z1[static_cast<std::size_t>(i)] = m->geo.zb(c) + (m->sed.zbrem.allocated() ? m->sed.zbrem(c) : 0.0);
  }
  // The upstream slope: where the bed first falls below 0.04 m under the
  // approach bed, going downstream (at first 0.4 m down the slope).
  auto slope_at = [&](const std::vector<double>& z) {
    const double level = -0.43;
    for (int i = 1; i < nx; ++i)
      if (z[static_cast<std::size_t>(i)] < level) {
        const double za = z[static_cast<std::size_t>(i - 1)], zb = z[static_cast<std::size_t>(i)];
        return (i - 0.5 + (za - level) / (za - zb)) * kTrenchDx;
      }
    return nx * kTrenchDx;
  };
  const double b = kTrenchStart + kTrenchSlope, c = b + kTrenchBottom, d = c + kTrenchSlope;
  double bottom0 = 0.0, bottom1 = 0.0, up = 0.0, down = 0.0;
  for (int i = 0; i < nx; ++i) {
    const double x = (i + 0.5) * kTrenchDx, dz = z1[static_cast<std::size_t>(i)] - z0[static_cast<std::size_t>(i)];
    if (x > kTrenchStart && x < d) {
      bottom0 = std::min(bottom0, z0[static_cast<std::size_t>(i)]);
      bottom1 = std::min(bottom1, z1[static_cast<std::size_t>(i)]);
    }
    if (x > kTrenchStart && x < b) up += std::max(dz, 0.0) * kTrenchDx;
    if (x > c && x < d) down += std::max(dz, 0.0) * kTrenchDx;
  }
  const double s0 = slope_at(z0), s1 = slope_at(z1);
  std::printf("capacity of the approach flow %.4f kg/m^3, %.4f kg/s per metre of width\n", m->sed.CtstarP(nx + 1, 1),
              m->sed.CtstarP(nx + 1, 1) * 0.51 * 0.39);
  std::printf("trench bottom %.4f m -> %.4f m; upstream slope at the level -0.43 m: x %.3f m -> %.3f m; "
              "deposition on the upstream slope %.4f m^2, on the downstream slope %.4f m^2\n",
              bottom0, bottom1, s0, s1, up, down);
  EXPECT_NEAR(bottom0, -0.55, 1e-4);
  EXPECT_GT(bottom1, bottom0 + 0.02) << "the trench bottom rose";
  EXPECT_GT(s1, s0 + 0.2) << "the upstream slope advanced";
  EXPECT_GT(up, down) << "most deposition on the upstream slope";
}
