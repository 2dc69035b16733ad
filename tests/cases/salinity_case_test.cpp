// Salinity transport, whole runs from card files: a channel whose river
// inflow of 10 ppt flushes the 35 ppt it starts with, its log lines and
// salinity output, and a hot start in the middle of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/kova_series.h"
#include "support/run_program.h"

using zeb::test::fresh_dir;
using zeb::test::max_abs_diff;
using zeb::test::KovaSeries;
using zeb::test::read_kova_series;
using zeb::test::read_file;
using zeb::test::run_zeb2d;
using zeb::test::write_file;

namespace {

// 20 x 3 cells of 100 m, 2 m deep.  String 1: the west edge (full-grid
// cells 1, 21, 41), string 2: the east edge (20, 40, 60).
std::string channel_cart() {
  std::string g =
      "GRID_VERSION 1.0\nGRID_TYPE REGULAR\nGRID_ANGLE 0.0\nGRID_ORIGIN_X 0.0\nGRID_ORIGIN_Y 0.0\n"
      "GRID_NUMBER_CELLS_X 20\nGRID_NUMBER_CELLS_Y 3\nGRID_RESOLUTION_X_BEGIN\n";
  for (int i = 0; i < 20; ++i) g += "100.0\n";
  g += "GRID_RESOLUTION_X_END\nGRID_RESOLUTION_Y_BEGIN\n100.0\n100.0\n100.0\nGRID_RESOLUTION_Y_END\n";
  g += "GRID_DEPTHS_BEGIN\n";
  for (int k = 0; k < 60; ++k) g += "2.0\n";
  return g + "GRID_DEPTHS_END\n";
}

std::string channel_cards(double hours, const std::string& extra) {
  return "ZEB_VERSION 5.2\nGRID_FILE \"channel.cart\"\nHYDRO_TIMESTEP 120.0 sec\n"
         "STARTING_DATE_TIME 2020-01-01 00:00:00 UTC\nDURATION_RUN " +
         std::to_string(hours) +
         " hrs\nDURATION_RAMP 0.5 hrs\nSOLUTION_SCHEME IMPLICIT\nNUM_THREADS 1\nMANNINGS_N_CONSTANT 0.025\n"
         "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING \"channel.bid\" 1\n  FLUX_BEGIN\n"
         "    FLUX_VALUE 60.0 m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n"
         "BOUNDARY_BEGIN\n  NAME Sea\n  CELLSTRING \"channel.bid\" 2\n"
         "  WSE_BEGIN\n    WSE_VALUE 0.0 m\n  WSE_END\nBOUNDARY_END\n"
         "CALC_SALINITY ON\nSALINITY_IC_CONSTANT 35.0 ppt\n"
         "TIME_LIST_1 1 0.0 48.0 1.0\nWSE_OUT_TIMES_LIST 1\nSALT_OUT_TIMES_LIST 1\n" +
         extra + "\nEND_PARAMETERS\n";
}

std::string channel_dir(const std::string& name) {
  const std::string dir = fresh_dir(name);
  write_file(dir + "/channel.cart", channel_cart());
  write_file(dir + "/channel.bid", "2\n3\n1\n21\n41\n3\n20\n40\n60\n");
  write_file(dir + "/channel_sal_1.xys", "XYS 1 2 \"river\"\n0.0 10.0\n100.0 10.0\n");
  write_file(dir + "/channel_sal_2.xys", "XYS 2 2 \"sea\"\n0.0 35.0\n100.0 35.0\n");
  return dir;
}

// The step at t hours, or null.
const std::vector<float>* at(const KovaSeries& s, double t) { return zeb::test::step_at(s, t, 1e-4); }

TEST(SalinityCase, RiverFlushesTheChannelAndTheLogShowsTheSteps) {
  const std::string dir = channel_dir("salinity_flush");
  write_file(dir + "/channel.zbcards", channel_cards(12.0, ""));
  auto r = run_zeb2d(dir, {"channel.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string log = read_file(dir + "/ZEB_DIAG.txt");
  EXPECT_NE(log.find(" Salinity Transport:                   ON\n"
                     "   Initial Salinity:                   35.000\n"
                     "   Salinity Max Iterations:            30\n"),
            std::string::npos)
      << log.substr(0, 4000);
  EXPECT_NE(log.find("\n Salinity: iteration     residual\n"), std::string::npos);
  EXPECT_NE(log.find("\n   salavg="), std::string::npos);

  // The flow through the channel (60 m^3/s through 600 m^2) replaces its
  // 1.2e6 m^3 about every 5.6 h: after 12 h every cell holds the river's
  // 10 ppt.
  const auto sal = read_kova_series(dir + "/channel_salt.h5", "Simulation/Salinity");
  ASSERT_EQ(sal.times.size(), 13u) << "hourly from 0 to 12 h";
  for (float v : sal.steps.front()) EXPECT_FLOAT_EQ(v, 35.0f);
  double worst = 0.0;
  for (float v : sal.steps.back()) worst = std::max(worst, std::fabs(v - 10.0));
  std::printf("Salinity departure from the river's 10 ppt after 12 h: %.2e ppt\n", worst);
  EXPECT_LT(worst, 0.05) << "measured largest departure " << worst << " ppt from 10 ppt";
  // On the way there it never leaves the range of the two waters.
  for (const auto& step : sal.steps)
    for (float v : step) {
      EXPECT_GE(v, 10.0f - 1e-3f);
      EXPECT_LE(v, 35.0f + 1e-3f);
    }
}

TEST(SalinityCase, HotStartReadsSalinityBackAndContinuesTheRun) {
  const std::string dir = channel_dir("salinity_hot_whole");
  write_file(dir + "/channel.zbcards", channel_cards(6.0, "HOT_START_TIME 3"));
  auto whole = run_zeb2d(dir, {"channel.zbcards"}, "", true);
  ASSERT_EQ(whole.status, 0) << whole.output;
  const auto ref = read_kova_series(dir + "/channel_salt.h5", "Simulation/Salinity");
  const auto hot = read_kova_series(dir + "/SingleHotStart.h5", "Datasets/Salinity");
  ASSERT_EQ(hot.times.size(), 1u);
  ASSERT_NE(at(ref, 3.0), nullptr);
  EXPECT_EQ(max_abs_diff(hot.steps[0], *at(ref, 3.0)), 0.0) << "the hot-start file holds the 3 h field exactly";

  const std::string cont = channel_dir("salinity_hot_continued");
  std::filesystem::copy_file(dir + "/SingleHotStart.h5", cont + "/start3.h5");
  write_file(cont + "/channel.zbcards", channel_cards(6.0, "INITIAL_CONDITION_FILE start3.h5"));
  auto part = run_zeb2d(cont, {"channel.zbcards"}, "", true);
  ASSERT_EQ(part.status, 0) << part.output;
  EXPECT_NE(read_file(cont + "/ZEB_DIAG.txt").find("Read salinity concentrations: Datasets/Salinity"),
            std::string::npos);
  const auto got = read_kova_series(cont + "/channel_salt.h5", "Simulation/Salinity");
  for (double t : {4.0, 5.0, 6.0}) {
    ASSERT_NE(at(got, t), nullptr) << t;
    const double d = max_abs_diff(*at(got, t), *at(ref, t));
    std::printf("continued run at %.0f h: largest salinity difference %.2e ppt\n", t, d);
    EXPECT_LT(d, 1.0e-3) << "at " << t << " h the continued run differs by " << d << " ppt";
  }
}

// The same through the DEK ASCII hot-start files: the state lists its
// salinity dataset, and the run continued from it reads it back.
TEST(SalinityCase, AsciiHotStartCarriesSalinity) {
  const std::string dir = channel_dir("salinity_hot_ascii");
  write_file(dir + "/channel.zbcards", channel_cards(6.0, "OUTPUT_FILE_TYPE BOTH\nHOT_START_TIME 3"));
  auto whole = run_zeb2d(dir, {"channel.zbcards"}, "", true);
  ASSERT_EQ(whole.status, 0) << whole.output;
  const std::string sup = read_file(dir + "/ASCII_HotStart/SingleHotStart.sup");
  EXPECT_NE(sup.find("DATA    \"ASCII_HotStart/SingleHotStart_sal.dat\""), std::string::npos) << sup;
  const auto ref = read_kova_series(dir + "/channel_salt.h5", "Simulation/Salinity");

  const std::string cont = channel_dir("salinity_hot_ascii_continued");
  std::filesystem::copy(dir + "/ASCII_HotStart", cont + "/ASCII_HotStart");
  write_file(cont + "/channel.zbcards",
             channel_cards(6.0, "OUTPUT_FILE_TYPE BOTH\nINITIAL_CONDITION_FILE \"ASCII_HotStart/SingleHotStart.sup\""));
  auto part = run_zeb2d(cont, {"channel.zbcards"}, "", true);
  ASSERT_EQ(part.status, 0) << part.output;
  EXPECT_NE(read_file(cont + "/ZEB_DIAG.txt").find("Read Initial Salinity Concentration: "), std::string::npos);
  const auto got = read_kova_series(cont + "/channel_salt.h5", "Simulation/Salinity");
  for (double t : {4.0, 6.0}) {
    ASSERT_NE(at(got, t), nullptr) << t;
    const double d = max_abs_diff(*at(got, t), *at(ref, t));
    std::printf("continued from ASCII at %.0f h: largest salinity difference %.2e ppt\n", t, d);
    EXPECT_LT(d, 1.0e-3) << "at " << t << " h the continued run differs by " << d << " ppt";
  }
}

// The salt example: fresh river water pushes the mixing front seaward.  The
// column means of the grid (40 columns of 6 cells, dry and land cells
// excepted) rise from the river to the sea, the front has moved past the
// estuary's first fifth by 24 h, and the field stays within the two waters.
TEST(SalinityCase, EstuaryExampleShowsItsMixingFront) {
  const std::string dir = fresh_dir("estuary_salt");
  zeb::test::copy_example_inputs("estuary_salt", dir);
  auto r = run_zeb2d(dir, {"estuary_salt.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;
  const auto sal = read_kova_series(dir + "/estuary_salt_salt.h5", "Simulation/Salinity");
  ASSERT_EQ(sal.times.size(), 26u);
  for (const auto& step : sal.steps)
    for (float v : step)
      if (v > -900.0f) {
        EXPECT_GE(v, -1e-3f);
        EXPECT_LE(v, 35.0f + 1e-3f);
      }
  const auto& last = *at(sal, 24.0);
  std::vector<double> mean(40, 0.0);
  for (int i = 0; i < 40; ++i) {
    int n = 0;
    for (int j = 0; j < 6; ++j)
      if (last[static_cast<std::size_t>(40 * j + i)] > -900.0f) {
        mean[static_cast<std::size_t>(i)] += last[static_cast<std::size_t>(40 * j + i)];
        ++n;
      }
    mean[static_cast<std::size_t>(i)] /= std::max(n, 1);
  }
  for (int i = 1; i < 40; ++i)
    EXPECT_GE(mean[static_cast<std::size_t>(i)], mean[static_cast<std::size_t>(i) - 1] - 0.05) << "column " << i + 1;
  EXPECT_LT(mean[7], 1.0) << "the river's water fills the head";
  EXPECT_GT(mean[39], 34.9) << "the sea's water stands at the mouth";
}

}  // namespace

// The salinity series of a ".bid" string is the curve "<bid>_sal_<n>.xys"
// where n counts the run's boundaries in the order of their types (flux,
// tidal, water level, ...), not the string's number in the file.  The
// estuary of examples/estuary_salt with its two strings swapped in the file
// (the river string 2, the mouth string 1) still reads the river's 0 ppt from
// _sal_1 (the flux boundary is driver 1) and the sea's 35 ppt from _sal_2:
// the boundary summary names each boundary's file, and the river cells end
// fresh while the mouth stays salt.
TEST(SalinityCase, BoundarySummaryNamesTheSeriesEachBoundaryReads) {
  const std::string dir = fresh_dir("salinity_series_names");
  zeb::test::copy_example_inputs("estuary_salt", dir);
  write_file(dir + "/estuary_salt.bid",
             "2\n6\n40\n80\n120\n160\n200\n240\n4\n41\n81\n121\n161\n");  // the mouth first, then the river
  std::string cards = read_file(dir + "/estuary_salt.zbcards");
  cards.replace(cards.find("\"estuary_salt.bid\" 1"), 20, "\"estuary_salt.bid\" 2");
  cards.replace(cards.find("\"estuary_salt.bid\" 2\n  TIDAL"), 20, "\"estuary_salt.bid\" 1");
  cards.replace(cards.find("DURATION_RUN          25.0"), 26, "DURATION_RUN          6.0");
  write_file(dir + "/estuary_salt.zbcards", cards);
  const auto r = run_zeb2d(dir, {"estuary_salt.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output.substr(r.output.size() > 3000 ? r.output.size() - 3000 : 0);
  const auto log = zeb::test::read_lines(dir + "/ZEB_DIAG.txt");
  auto series_after = [&](const std::string& heading) {
    const int at = zeb::test::find_line(log, heading);
    const int s = at < 0 ? -1 : zeb::test::find_line(log, "Salinity Series File:", at);
    return s < 0 ? std::string("(none)") : log[static_cast<std::size_t>(s)];
  };
  const std::string river = series_after("Flux Boundary:"), sea = series_after("Tidal Boundary:");
  EXPECT_NE(river.find("estuary_salt_sal_1.xys"), std::string::npos) << river;
  EXPECT_NE(sea.find("estuary_salt_sal_2.xys"), std::string::npos) << sea;
  EXPECT_NE(zeb::test::find_line(log, "Cellstring Path:                2"), -1);
  // The river cells (x = 0, full-grid cells 41 ... 161) end fresher than the mouth's (x = 10 km).
  const auto salt = read_kova_series(dir + "/estuary_salt_salt.h5", "Simulation/Salinity");
  ASSERT_FALSE(salt.steps.empty());
  const auto& last = salt.steps.back();
  const double at_river = last[80], at_mouth = last[119];
  std::printf("after 6 h: salinity %.2f ppt beside the river, %.2f ppt at the mouth\n", at_river, at_mouth);
  EXPECT_LT(at_river, 20.0);
  EXPECT_GT(at_mouth, 34.0);
}
