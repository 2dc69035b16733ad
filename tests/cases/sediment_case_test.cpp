// The sediment step of one grain size, whole runs from card files in this
// process (the state is read at the end of the run):
//  - adaptation: clear water entering a uniform flume picks up load as
//    C_i/C* = 1 - (1 + dx/L)^-i (upwind, no diffusion, fixed bed);
//  - conservation: a closed basin under wind, eroded and deposited, closes
//    its budget at morfac 1 and 10.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/model.h"
#include "support/kova_series.h"
#include "support/run_in_process.h"
#include "cases/sediment_logs.h"
#include "support/run_program.h"

using namespace zeb;
using zeb::test::run_in_process;
using zeb::test::fresh_dir;
using zeb::test::read_file;
using zeb::test::write_file;
using zeb::test::budget_rows;
using zeb::test::tail_of;
using zeb::test::write_flume;

namespace {

const char* kSedCards =
    "CALC_SEDIMENT_TRANSPORT ON\nCONSTANT_GRAIN_SIZE 0.2 mm\nTRANSPORT_FORMULA WATANABE\n"
    "A_COEFFICIENT_WATANABE 2.0\nTOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 1.0\nBEDLOAD_DISPERSION_PARAMETER 0.0\n"
    "BEDSLOPE_DIFFUSION_COEFFICIENT 0.0\n";

// Uniform flow of 1 m/s and 2 m in a flume on the normal slope of the
// friction coefficient 0.0025 (S = cd U^2/(g h)), without wall friction,
// driven by the levels of the normal depth at both ends.  A flux boundary
// upstream instead leaves the flow of the first cells 0.5 % slow; the
// downstream level lies 1.5 mm below the normal depth, which takes up the
// level boundaries' own losses (found by trial) and leaves the capacity
// within 0.1 % along the flume.
std::string flume_cards(int nx, double dx, double hours, const std::string& extra) {
  const double slope = 0.0025 / (9.806 * 2.0);
  const double zeast = -(1.0 + slope * nx * dx);  // the bed lies 1 m down at the upstream edge
  return "ZEB_VERSION 5.2\nGRID_FILE \"flume.cart\"\nHYDRO_TIMESTEP 30.0 sec\n"
         "STARTING_DATE_TIME 2020-01-01 00:00:00 UTC\nDURATION_RUN " + std::to_string(hours) +
         " hrs\nDURATION_RAMP 0.25 hrs\nSOLUTION_SCHEME IMPLICIT\nNUM_THREADS 1\n"
         "BOTTOM_FRICTION_COEF_CONSTANT 0.0025\nUSE_WALL_FRICTION OFF\nUSE_MIXING_TERMS OFF\n"
         "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING \"flume.bid\" 1\n"
         "  WSE_BEGIN\n    WSE_VALUE " + std::to_string(1.0) + " m\n  WSE_END\nBOUNDARY_END\n"
         "BOUNDARY_BEGIN\n  NAME Sea\n  CELLSTRING \"flume.bid\" 2\n"
         "  WSE_BEGIN\n    WSE_VALUE " + std::to_string(zeast + 2.0 - 0.0015) + " m\n  WSE_END\nBOUNDARY_END\n" +
         kSedCards + extra + "END_PARAMETERS\n";
}

}  // namespace

// Clear water (no load) enters a flume of uniform flow over a fixed bed; with
// an adaptation length of ten cells, first-order upwinding and no diffusion
// the steady load of the i-th cell is C* (1 - (1 + dx/L)^-i).  With the
// inflow at capacity and a free bed the load stays at capacity and the bed
// stays put (the bed moves from the first hour on, when flow and load have
// settled).
TEST(SedimentCase, AdaptationFromClearWaterFollowsTheDiscreteLaw) {
  const int nx = 60;
  const double dx = 10.0, L = 100.0, r = dx / L;
  for (const bool clear : {true, false}) {
    const std::string dir = fresh_dir(clear ? "sed_adaptation" : "sed_at_capacity");
    write_flume(dir, nx, dx, 1.0, 0.0025 / (9.806 * 2.0));
    write_file(dir + "/flume.zbcards",
               flume_cards(nx, dx, clear ? 1.5 : 2.0,
                           "ADAPTATION_METHOD_TOTAL CONSTANT_LENGTH\nADAPTATION_LENGTH_TOTAL 100.0 m\n" +
                               std::string(clear ? "SEDIMENT_INFLOW_BC CLEAR_WATER\nMORPH_START_TIME 1000 hrs\n"
                                                 : "SEDIMENT_INFLOW_BC CAPACITY\nMORPH_START_TIME 1.0 hrs\n")));
    auto m = std::make_unique<Model>();
    ASSERT_FALSE(run_in_process(*m, dir + "/flume.zbcards")) << read_file(dir + "/ZEB_DIAG.txt").substr(0, 3000);
    const auto& sed = m->sed;
    double cmin = 1e30, cmax = 0.0, cprev = 0.0;
    std::vector<double> discrete(nx + 1, 0.0);
    for (int i = 1; i <= nx; ++i) {
      const double cs = sed.Ctkstar(nx + i, 1);  // middle row
      cmin = std::min(cmin, cs);
      cmax = std::max(cmax, cs);
      // The discrete law with the run's own capacities: C_i (1 + r) = C_(i-1) + r C*_i.
      cprev = (cprev + r * cs) / (1.0 + r);
      discrete[static_cast<std::size_t>(i)] = cprev / cs;
    }
    std::printf("%s: capacity along the flume %.4f .. %.4f kg/m^3\n", dir.c_str(), cmin, cmax);
    double worst_bed = 0.0;
    for (int i = 1; i <= m->geo.ncells; ++i)
      worst_bed = std::max(worst_bed, std::fabs(static_cast<double>(m->geo.zb(i)) - m->geo.zb0(i)));
    if (clear) {
      for (int i : {1, 5, 10, 20, 50}) {
        const int c = nx + i;
        const double got = sed.Ctk(c, 1) / sed.Ctkstar(c, 1);
        const double law = 1.0 - std::pow(1.0 + r, -i);
        std::printf("cell %2d: C/C* measured %.5f, 1 - (1 + dx/L)^-i %.5f, discrete law with the run's C* %.5f\n",
                    i, got, law, discrete[static_cast<std::size_t>(i)]);
        EXPECT_NEAR(got, law, 1.0e-4) << "cell " << i << " C " << sed.Ctk(c, 1) << " C* " << sed.Ctkstar(c, 1);
        EXPECT_NEAR(got, discrete[static_cast<std::size_t>(i)], 1.0e-4) << "cell " << i;
      }
      EXPECT_EQ(worst_bed, 0.0) << "the bed is fixed";
    } else {
      double worst = 0.0;
      for (int i = 1; i <= nx; ++i) worst = std::max(worst, std::fabs(sed.Ctk(nx + i, 1) / sed.Ctkstar(nx + i, 1) - 1.0));
      std::printf("inflow at capacity: largest |C/C* - 1| %.2e, largest bed change %.2e m\n", worst, worst_bed);
      EXPECT_LT(worst, 1.0e-3);
      EXPECT_LT(worst_bed, 1.0e-4);
    }
  }
}

// Clear water scours a flume whose hard bottom lies 0.05 m below the bed:
// the scour stops at the hard bottom, no cell ever lies more than 1 mm below
// it (the bed every quarter hour of the run, 15 h of morphology at morfac
// 10), and the budget with the open boundaries closes.
TEST(SedimentCase, ClearWaterScourStopsAtTheHardBottom) {
  const int nx = 60;
  const double dx = 10.0, slope = 0.0025 / (9.806 * 2.0);
  const std::string dir = fresh_dir("sed_hard_bottom");
  write_flume(dir, nx, dx, 1.0, slope);
  std::string hb = std::to_string(3 * nx) + " 1\n";
  char buf[64];
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < nx; ++i) {
      std::snprintf(buf, sizeof buf, "%.6f\n", 1.0 + slope * (i + 0.5) * dx + 0.05);
      hb += buf;
    }
  write_file(dir + "/hard.txt", hb);
  write_file(dir + "/flume.zbcards",
             flume_cards(nx, dx, 2.0,
                         "ADAPTATION_METHOD_TOTAL CONSTANT_LENGTH\nADAPTATION_LENGTH_TOTAL 100.0 m\n"
                         "SEDIMENT_INFLOW_BC CLEAR_WATER\nMORPH_START_TIME 0.5 hrs\nMORPH_ACCEL_FACTOR 10\n"
                         "HARDBOTTOM_DATASET \"hard.txt\"\nGLOBAL_SEDIMENT_BUDGET ON\n"
                         "TIME_LIST_1 1 0.0 2.0 0.25\nMORPH_OUT_TIMES_LIST 1\nMORPH_OUT_FILE \"flume_morph.h5\"\n"));
  auto m = std::make_unique<Model>();
  ASSERT_FALSE(run_in_process(*m, dir + "/flume.zbcards")) << tail_of(read_file(dir + "/ZEB_DIAG.txt"));
  const auto depth = zeb::test::read_kova_series(dir + "/flume_morph.h5", "Simulation/Depth", 1);
  ASSERT_EQ(depth.steps.size(), 9u);
  double worst = -1.0e30, deepest = 0.0;
  for (const auto& step : depth.steps) {
    ASSERT_EQ(step.size(), static_cast<std::size_t>(3 * nx));
    for (int c = 1; c <= 3 * nx; ++c) {
      const double below = step[static_cast<std::size_t>(c - 1)] - (-m->sed.hardzb(c));  // depth of bed - hard bottom
      worst = std::max(worst, below);
      deepest = std::max(deepest, static_cast<double>(step[static_cast<std::size_t>(c - 1)]) + m->geo.zb0(c));
    }
  }
  const std::string log = read_file(dir + "/ZEB_DIAG.txt");
  const auto cum = budget_rows(log, " Cumulative    "), net = budget_rows(log, " Net           ");
  ASSERT_FALSE(cum.empty());
  std::printf("deepest scour %.4f m; the bed lies at most %.2e m below the hard bottom (limit 1e-3); "
              "%% Error cumulative %.3e, net %.3e\n",
              deepest, worst, cum.back()[5], net.back()[5]);
  EXPECT_GT(deepest, 0.049) << "the scour reached the hard bottom";
  EXPECT_LT(worst, 1.0e-3);
  EXPECT_LT(std::fabs(cum.back()[5]), 0.1);
  EXPECT_LT(std::fabs(net.back()[5]), 0.1);
}

namespace {

// A closed basin of 20 x 3 cells of 100 m whose bed rises from 2.0 m depth in
// the west to 0.6 m in the east, under a steady westerly wind of 25 m/s: the
// wind drives currents that erode the shallows and deposit elsewhere.
std::string basin_dir(const std::string& name) {
  const std::string dir = fresh_dir(name);
  std::string g =
      "GRID_VERSION 1.0\nGRID_TYPE REGULAR\nGRID_ANGLE 0.0\nGRID_ORIGIN_X 0.0\nGRID_ORIGIN_Y 0.0\n"
      "GRID_NUMBER_CELLS_X 20\nGRID_NUMBER_CELLS_Y 3\nGRID_RESOLUTION_X_BEGIN\n";
  for (int i = 0; i < 20; ++i) g += "100.0\n";
  g += "GRID_RESOLUTION_X_END\nGRID_RESOLUTION_Y_BEGIN\n100.0\n100.0\n100.0\nGRID_RESOLUTION_Y_END\nGRID_DEPTHS_BEGIN\n";
  char buf[64];
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 20; ++i) {
      std::snprintf(buf, sizeof buf, "%.4f\n", 2.0 - 1.4 * i / 19.0 + (j == 1 ? 0.2 : 0.0));
      g += buf;
    }
  write_file(dir + "/basin.cart", g + "GRID_DEPTHS_END\n");
  write_file(dir + "/wind_speed.xys", "XYS 1 1 \"wind speed\"\n0.0 25.0\n");
  write_file(dir + "/wind_dir.xys", "XYS 2 1 \"wind direction\"\n0.0 270.0\n");
  return dir;
}

std::string basin_cards(double hours, const std::string& extra) {
  return "ZEB_VERSION 5.2\nGRID_FILE \"basin.cart\"\nHYDRO_TIMESTEP 60.0 sec\n"
         "STARTING_DATE_TIME 2020-01-01 00:00:00 UTC\nDURATION_RUN " + std::to_string(hours) +
         " hrs\nDURATION_RAMP 0.25 hrs\nSOLUTION_SCHEME IMPLICIT\nNUM_THREADS 1\nMANNINGS_N_CONSTANT 0.02\n"
         "WIND_SPEED_CURVE \"wind_speed.xys\"\nWIND_DIRECTION_CURVE \"wind_dir.xys\"\n"
         "CALC_SEDIMENT_TRANSPORT ON\nCONSTANT_GRAIN_SIZE 0.1 mm\nTRANSPORT_FORMULA WATANABE\n"
         "A_COEFFICIENT_WATANABE 2.0\nTOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 0.8\nGLOBAL_SEDIMENT_BUDGET ON\n"
         "CALC_MORPH_DURING_RAMP ON\n" + extra + "END_PARAMETERS\n";
}

}  // namespace

// Sediment is neither made nor lost in a closed basin: what the bed gave
// (divided by the acceleration factor) is what the water holds, at morfac 1
// and 10, and when the bed starts moving only after sediment is already in
// suspension.  Every step's balance stays below 1e-5 of the suspended
// volume; the budget's cumulative and net % Error stay below 0.1.
TEST(SedimentCase, ClosedBasinConservesSediment) {
  struct Case {
    int morfac;
    const char* extra;
  };
  for (const Case& c : {Case{1, ""}, Case{10, ""}, Case{1, "MORPH_START_TIME 0.5 hrs\n"}}) {
    const std::string name = "sed_conservation_" + std::to_string(c.morfac) + (*c.extra ? "_late" : "");
    const std::string dir = basin_dir(name);
    write_file(dir + "/basin.zbcards",
               basin_cards(2.0, "MORPH_ACCEL_FACTOR " + std::to_string(c.morfac) + "\n" + c.extra));
    auto m = std::make_unique<Model>();
    const std::string log_path = dir + "/ZEB_DIAG.txt";
    ASSERT_FALSE(run_in_process(*m, dir + "/basin.zbcards")) << read_file(log_path).substr(0, 3000);
    // The bed changed both ways (the flow state is released at the end of the run).
    const auto& sed = m->sed;
    const auto& geo = m->geo;
    double bed = 0.0, ero = 0.0, dep = 0.0;
    for (int i = 1; i <= geo.ncells; ++i) {
      const double b = static_cast<double>(geo.areap(i)) * sed.solidfrac *
                       (static_cast<double>(geo.zb(i)) - geo.zb0(i)) / c.morfac;
      bed += b;
      (b < 0.0 ? ero : dep) += std::fabs(b);
    }
    std::printf("%s: bed change %.4e m^3 of solids (eroded %.3e, deposited %.3e)\n", name.c_str(), bed, ero, dep);
    EXPECT_GT(dep, 0.0) << "deposition somewhere";
    EXPECT_GT(ero, 0.0) << "erosion somewhere";
    const std::string log = read_file(log_path);
    const auto cur = budget_rows(log, " Current       "), net = budget_rows(log, " Net           ");
    const auto cum = budget_rows(log, " Cumulative    ");
    ASSERT_FALSE(net.empty());
    ASSERT_EQ(cur.size(), net.size());
    // The ledger: per step, suspension + bed / morfac changes by the step's
    // balance; its drift against the volume in suspension (the net storage,
    // since the budget's start, plus what was suspended then).
    double drift = 0.0;
    ASSERT_FALSE(sed.budsusp0.empty());
    const double susp0 = sed.budsusp0[0];
    for (std::size_t n = 0; n < cur.size(); ++n) {
      const double susp = net[n][0] + susp0;
      if (susp > 0.0) drift = std::max(drift, std::fabs(cur[n][4]) / susp);
    }
    const double ecum = cum.back()[5], enet = net.back()[5];
    std::printf("%s: %.3e m^3 in suspension when the budget began, %.3e at the end\n", name.c_str(), susp0,
                net.back()[0] + susp0);
    std::printf("%s: %zu budgeted steps, largest step balance / suspension %.2e (limit 1e-5); %% Error cumulative "
                "%.3e, net %.3e (limit 0.1)\n",
                name.c_str(), cur.size(), drift, ecum, enet);
    EXPECT_LT(drift, 1.0e-5) << name;
    EXPECT_LT(std::fabs(ecum), 0.1) << name << " cumulative % Error " << ecum;
    EXPECT_LT(std::fabs(enet), 0.1) << name << " net % Error " << enet;
  }
}

// A run continued from its hot-start file at 6 h ends at 12 h as the
// uninterrupted run does (morfac 10): within 1e-4 m of bed and 1 % of
// concentration.
TEST(SedimentCase, HotStartContinuationMatchesTheUninterruptedRun) {
  const std::string whole = basin_dir("sed_hot_whole");
  write_file(whole + "/basin.zbcards", basin_cards(12.0, "MORPH_ACCEL_FACTOR 10\nHOT_START_TIME 6.0 hrs\n"));
  // The hot-start file goes to the working directory, as the program's runs
  // in the case's directory do.
  struct InDir {
    std::filesystem::path was = std::filesystem::current_path();
    explicit InDir(const std::string& d) { std::filesystem::current_path(d); }
    ~InDir() { std::filesystem::current_path(was); }
  };
  auto a = std::make_unique<Model>();
  {
    InDir here(whole);
    ASSERT_FALSE(run_in_process(*a, whole + "/basin.zbcards")) << tail_of(read_file(whole + "/ZEB_DIAG.txt"));
  }
  ASSERT_TRUE(std::filesystem::exists(whole + "/SingleHotStart.h5"));
  const std::string cont = basin_dir("sed_hot_continued");
  std::filesystem::copy(whole + "/SingleHotStart.h5", cont + "/SingleHotStart.h5");
  write_file(cont + "/basin.zbcards", basin_cards(12.0, "MORPH_ACCEL_FACTOR 10\nINITIAL_CONDITION_FILE \"SingleHotStart.h5\"\n"));
  auto b = std::make_unique<Model>();
  {
    InDir here(cont);
    ASSERT_FALSE(run_in_process(*b, cont + "/basin.zbcards")) << tail_of(read_file(cont + "/ZEB_DIAG.txt"));
  }
  EXPECT_NEAR(b->com.timehrs, 12.0, 1e-3);
  double dzb = 0.0, dc = 0.0, change = 0.0, cmax = 0.0;
  for (int i = 1; i <= a->geo.ncells; ++i) {
    dzb = std::max(dzb, std::fabs(static_cast<double>(a->geo.zb(i)) - b->geo.zb(i)));
    change = std::max(change, std::fabs(static_cast<double>(a->geo.zb(i)) - a->geo.zb0(i)));
    cmax = std::max(cmax, static_cast<double>(a->sed.Ctk(i, 1)));
    dc = std::max(dc, std::fabs(static_cast<double>(a->sed.Ctk(i, 1)) - b->sed.Ctk(i, 1)));
  }
  std::printf("continued against uninterrupted at 12 h: bed %.2e m (largest bed change %.3e m), concentration "
              "%.2e of the largest %.4f kg/m^3\n",
              dzb, change, dc / cmax, cmax);
  EXPECT_GT(change, 1.0e-3) << "the bed moved";
  EXPECT_LT(dzb, 1.0e-4);
  EXPECT_LT(dc, 0.01 * cmax);
}

// A morphology start after the end of the run: the concentrations are
// solved, but the bed never moves and no budget is written.  The sediment
// output group holds the concentrations and transport of the state.
TEST(SedimentCase, MorphologyStartingAfterTheRunLeavesTheBedAndWritesNoBudget) {
  const std::string dir = basin_dir("sed_late_morphology");
  write_file(dir + "/basin.zbcards", basin_cards(0.5, "MORPH_START_TIME 1000 hrs\nTIME_LIST_1 1 0.0 0.5 0.25\n"
                                                      "SED_OUT_TIMES_LIST 1\nSED_OUT_FILE \"basin_sed.h5\"\n"));
  auto m = std::make_unique<Model>();
  ASSERT_FALSE(run_in_process(*m, dir + "/basin.zbcards")) << tail_of(read_file(dir + "/ZEB_DIAG.txt"));
  double load = 0.0;
  for (int i = 1; i <= m->geo.ncells; ++i) {
    ASSERT_EQ(m->geo.zb(i), m->geo.zb0(i)) << "cell " << i;
    load = std::max(load, static_cast<double>(m->sed.Ctk(i, 1)));
  }
  EXPECT_GT(load, 0.0) << "sediment was picked up";
  const std::string log = read_file(dir + "/ZEB_DIAG.txt");
  EXPECT_EQ(log.find("Sediment Balance Volumes"), std::string::npos);
  EXPECT_NE(log.find(" Sediment: iter      Ctk_res"), std::string::npos);
  // The sediment output: the total concentration at the end of the run, as
  // the state holds it (every cell of the basin is wet and active).
  const auto conc = zeb::test::read_kova_step(dir + "/basin_sed.h5", "Simulation/Concentration", 1);
  ASSERT_EQ(static_cast<int>(conc.size()), m->geo.ncells);
  for (int i = 1; i <= m->geo.ncells; ++i)
    EXPECT_EQ(conc[static_cast<std::size_t>(i - 1)], m->sed.Ct(i)) << "cell " << i;
  const auto q = zeb::test::read_kova_step(dir + "/basin_sed.h5", "Simulation/Total_Sediment_Transport", 2);
  ASSERT_EQ(static_cast<int>(q.size()), 2 * m->geo.ncells);
  EXPECT_EQ(q[0], m->sed.qtx(1));
  EXPECT_EQ(q[1], m->sed.qty(1));
}

namespace {

// The Exner flume: 2000 m of 5 m cells in three 10 m rows, 2 m deep at 1 m/s on
// the normal slope of cd 0.0025, with an optional hump
// 0.01 sin^2(pi (x - 300) / 200) m on the bed.  String 1: the west edge,
// string 2: the east edge.
constexpr int kExnerCells = 400;
constexpr double kExnerDx = 5.0, kExnerSlope = 1.2742e-4;

std::string exner_dir(const std::string& name, bool hump, int morfac, double hours, double tmorph) {
  const std::string dir = fresh_dir(name);
  std::string g =
      "GRID_VERSION 1.0\nGRID_TYPE REGULAR\nGRID_ANGLE 0.0\nGRID_ORIGIN_X 0.0\nGRID_ORIGIN_Y 0.0\n"
      "GRID_NUMBER_CELLS_X " + std::to_string(kExnerCells) + "\nGRID_NUMBER_CELLS_Y 3\nGRID_RESOLUTION_X_BEGIN\n";
  for (int i = 0; i < kExnerCells; ++i) g += "5.0\n";
  g += "GRID_RESOLUTION_X_END\nGRID_RESOLUTION_Y_BEGIN\n10.0\n10.0\n10.0\nGRID_RESOLUTION_Y_END\nGRID_DEPTHS_BEGIN\n";
  char buf[64];
  for (int k = 0; k < 3 * kExnerCells; ++k) {
    const int i = k % kExnerCells;
    const double x = (i + 0.5) * kExnerDx;
    double depth = 1.0 + kExnerSlope * x;
    if (hump && x > 300.0 && x < 500.0) depth -= 0.01 * std::pow(std::sin(M_PI * (x - 300.0) / 200.0), 2);
    std::snprintf(buf, sizeof buf, "%.7f\n", depth);
    g += buf;
  }
  write_file(dir + "/exner.cart", g + "GRID_DEPTHS_END\n");
  const std::string n = std::to_string(kExnerCells), n2 = std::to_string(2 * kExnerCells),
                    n3 = std::to_string(3 * kExnerCells);
  write_file(dir + "/exner.bid", "2\n3\n1\n" + std::to_string(kExnerCells + 1) + "\n" +
                                     std::to_string(2 * kExnerCells + 1) + "\n3\n" + n + "\n" + n2 + "\n" + n3 + "\n");
  const double zeast = -(1.0 + kExnerSlope * kExnerCells * kExnerDx);
  char num[64];
  std::snprintf(num, sizeof num, "%.6f", zeast + 2.0);
  write_file(dir + "/exner.zbcards",
             "ZEB_VERSION 5.2\nGRID_FILE \"exner.cart\"\nHYDRO_TIMESTEP 60.0 sec\n"
             "STARTING_DATE_TIME 2020-01-01 00:00:00 UTC\nDURATION_RUN " + std::to_string(hours) +
             " hrs\nDURATION_RAMP 0.25 hrs\nSOLUTION_SCHEME IMPLICIT\nNUM_THREADS 1\n"
             "BOTTOM_FRICTION_COEF_CONSTANT 0.0025\nUSE_WALL_FRICTION OFF\nUSE_MIXING_TERMS OFF\n"
             "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING \"exner.bid\" 1\n  FLUX_BEGIN\n"
             "    FLUX_VALUE 60.0 m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n"
             "BOUNDARY_BEGIN\n  NAME Sea\n  CELLSTRING \"exner.bid\" 2\n"
             "  WSE_BEGIN\n    WSE_VALUE " + std::string(num) + " m\n  WSE_END\nBOUNDARY_END\n"
             "CALC_SEDIMENT_TRANSPORT ON\nTRANSPORT_FORMULA WATANABE\nA_COEFFICIENT_WATANABE 2.0\n"
             "SEDIMENT_SIZE_CLASS_BEGIN\n  DIAMETER 0.2\n  CRITICAL_SHEAR_STRESS 0.0\nSEDIMENT_SIZE_CLASS_END\n"
             "TOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 1.0\nBEDLOAD_DISPERSION_PARAMETER 0.0\n"
             "BEDSLOPE_DIFFUSION_COEFFICIENT 0.0\nADAPTATION_METHOD_TOTAL CONSTANT_LENGTH\n"
             "ADAPTATION_LENGTH_TOTAL 1.0 m\nSEDIMENT_INFLOW_BC CAPACITY\nMORPH_ACCEL_FACTOR " +
             std::to_string(morfac) + "\nMORPH_START_TIME " + std::to_string(tmorph) + " hrs\nEND_PARAMETERS\n");
  return dir;
}

}  // namespace

// A low hump on a bed carrying q = a U^3 moves downstream without changing
// shape, at de Vries' celerity c = 3 a U^3 / ((1 - p) h (1 - Fr^2)) with
// a = A cd / g = 5.0968e-4 s^2/m, p = 0.4, Fr^2 = 0.05097: 1.3426e-3 m/s.
// The hump is the bed less the bed of the same run without it; twelve hours
// of morphology are 1.2 hours at morfac 10, after the flow has settled.  The
// hump's backwater lowers the inflow capacity a little, so the hump run
// takes in slightly less sediment: its volume falls by about 1 %.
TEST(SedimentCase, ExnerHumpMovesAtTheDeVriesCelerity) {
  const int morfac = 10;
  const double hours = 1.7, tmorph = 0.51;  // 72 steps of 60 s with the bed moving
  std::vector<double> bed[2], bed0;
  for (int hump : {0, 1}) {
    const std::string dir = exner_dir(hump ? "exner_hump" : "exner_flat", hump, morfac, hours, tmorph);
    auto m = std::make_unique<Model>();
    ASSERT_FALSE(run_in_process(*m, dir + "/exner.zbcards")) << tail_of(read_file(dir + "/ZEB_DIAG.txt"));
    for (int i = kExnerCells + 1; i <= 2 * kExnerCells; ++i) {  // the middle row
      bed[hump].push_back(m->geo.zb(i) + (m->sed.zbrem.allocated() ? m->sed.zbrem(i) : 0.0));
      bed0.push_back(m->geo.zb0(i));
    }
  }
  // bed0 holds the flat run's initial bed, then the hump run's.
  double v0 = 0.0, m0 = 0.0, v1 = 0.0, m1 = 0.0;
  for (int i = 0; i < kExnerCells; ++i) {
    const double x = (i + 0.5) * kExnerDx;
    const double eta0 = bed0[static_cast<std::size_t>(kExnerCells + i)] - bed0[static_cast<std::size_t>(i)];
    const double eta1 = bed[1][static_cast<std::size_t>(i)] - bed[0][static_cast<std::size_t>(i)];
    v0 += eta0;
    m0 += eta0 * x;
    v1 += eta1;
    m1 += eta1 * x;
  }
  const double tmorph_s = 72 * 60.0 * morfac;
  const double c = (m1 / v1 - m0 / v0) / tmorph_s;
  const double cdv = 3.0 * 5.0968e-4 / (0.6 * 2.0 * (1.0 - 0.05097));
  std::printf("hump centroid %.2f m -> %.2f m in %.0f s of morphology: c %.5e m/s, de Vries %.5e m/s (%+.2f %%); "
              "volume %.5e -> %.5e m^2 (%+.3f %%)\n",
              m0 / v0, m1 / v1, tmorph_s, c, cdv, 100.0 * (c / cdv - 1.0), v0 * kExnerDx, v1 * kExnerDx,
              100.0 * (v1 / v0 - 1.0));
  EXPECT_NEAR(c / cdv, 1.0, 0.02);
  EXPECT_NEAR(v1 / v0, 1.0, 0.015);  // measured -1.00 %
}
