// The bundled basin example writes its KOVA solution files: the datasets at
// the times of its time list, read back with the KOVA readers and h5dump,
// against the state the run holds (water at rest at level 0; the flow step
// that would move it is not built yet).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "kova/kova_test_util.h"
#include "support/kova_series.h"
#include "support/run_program.h"

using zeb::test::find_line;
using zeb::test::fresh_dir;
using zeb::test::KovaSeries;
using zeb::test::read_kova_series;
using zeb::test::read_lines;
using zeb::test::run_zeb2d;

namespace fs = std::filesystem;

namespace {

// The 10 x 6 grid with land at (5,3) and (5,4): full-grid cells 25 and 35.
std::vector<float> at_rest(int components) {
  std::vector<float> v(60 * components, 0.0f);
  for (int land : {25, 35})
    for (int c = 0; c < components; ++c) v[(land - 1) * components + c] = -999.0f;
  return v;
}

}  // namespace

TEST(BasinOutputCase, WritesWaterLevelAndCurrentFilesAtTheListedTimes) {
  std::string dir = fresh_dir("basin");
  for (const auto& f : fs::directory_iterator(std::string(ZEB_SOURCE_DIR) + "/examples/basin"))
    if (f.path().extension() == ".zbcards" || f.path().extension() == ".cart") fs::copy(f.path(), dir);
  // A stale file of an earlier run is replaced, not appended to.
  zeb::test::write_file(dir + "/basin_wse.h5", "an old file");
  auto r = run_zeb2d(dir, {"basin.zbcards"}, "", /*closed_stdin=*/true);
  ASSERT_EQ(r.status, 0) << r.output;

  const std::vector<double> times = {0, 6, 12, 18, 24};
  const KovaSeries eta = read_kova_series(dir + "/basin_wse.h5", "Simulation/Water_Elevation", 1);
  EXPECT_EQ(eta.times, times);
  ASSERT_EQ(eta.steps.size(), times.size());
  for (const auto& s : eta.steps) EXPECT_EQ(s, at_rest(1));
  EXPECT_DOUBLE_EQ(eta.reftime, 983618.5);  // 2020-01-01 00:00 in the files' day count
  const KovaSeries mag = read_kova_series(dir + "/basin_vel.h5", "Simulation/Current_Magnitude", 1);
  const KovaSeries vel = read_kova_series(dir + "/basin_vel.h5", "Simulation/Current_Velocity", 2);
  EXPECT_EQ(mag.times, times);
  EXPECT_EQ(vel.times, times);
  for (const auto& s : vel.steps) EXPECT_EQ(s, at_rest(2));
  const KovaSeries mx = read_kova_series(dir + "/basin_wse.h5", "Simulation/Maximum Water_Elevation", 1);
  EXPECT_EQ(mx.times, std::vector<double>{24.0});
  ASSERT_EQ(mx.steps.size(), 1u);
  EXPECT_EQ(mx.steps[0], at_rest(1));

  auto log = read_lines(dir + "/ZEB_DIAG.txt");
  int at = find_line(log, " Global Output");
  ASSERT_NE(at, -1);
  const std::vector<std::string> block = {
      " Global Output",
      "   Simulation Label:                   Simulation",
      "   Water Level File:                   basin_wse.h5",
      "   Current Velocity File:              basin_vel.h5",
      " Observation Cells:                    ON",
      "   Time series increment:              300.00 sec",
      "   Maximum Water Level Output:         ON",
      "",
      " Save Points:                          ON",
  };
  for (std::size_t k = 0; k < block.size(); ++k) EXPECT_EQ(log[at + k], block[k]);
  EXPECT_EQ(log[at - 1], "");
  std::vector<std::string> announced;
  for (const auto& l : log)
    if (l.rfind("  WRITING GLOBAL OUTPUT - ", 0) == 0) announced.push_back(l);
  EXPECT_EQ(announced, (std::vector<std::string>{"  WRITING GLOBAL OUTPUT - 0.0 sec",
                                                 "  WRITING GLOBAL OUTPUT - 6 hrs, 0 min",
                                                 "  WRITING GLOBAL OUTPUT - 12 hrs, 0 min",
                                                 "  WRITING GLOBAL OUTPUT - 18 hrs, 0 min",
                                                 "  WRITING GLOBAL OUTPUT - 1 days, 0 hrs, 0 min"}));

  // h5dump, a reader apart from the library, sees the same layout.
  int status = 0;
  const std::string tree = kova_test::run("h5dump -n '" + dir + "/basin_vel.h5' 2>&1", &status);
  if (status == 0) {
    for (const char* p : {"/Simulation/Current_Velocity/Values", "/Simulation/Current_Velocity/Times",
                          "/Simulation/Current_Magnitude/PROPERTIES/nullvalue"})
      EXPECT_NE(tree.find(p), std::string::npos) << p << "\n" << tree;
  }
}

// The wind example's closed basin with VOLUME_RESIDUAL_OUTPUT ON: the wind
// tilts the water and the basin keeps it, so every wet cell's volume error
// stays near 0 % at every output time.
TEST(BasinOutputCase, ClosedBasinWritesVolumeErrorsNearZero) {
  std::string dir = fresh_dir("basin_volres");
  zeb::test::copy_example_inputs("basin_wind", dir);
  auto cards = read_lines(dir + "/basin_wind.zbcards");
  std::string text;
  for (const auto& l : cards) text += (l == "END_PARAMETERS" ? "VOLUME_RESIDUAL_OUTPUT ON\n" : "") + l + "\n";
  zeb::test::write_file(dir + "/basin_wind.zbcards", text);
  auto r = run_zeb2d(dir, {"basin_wind.zbcards"}, "", /*closed_stdin=*/true);
  ASSERT_EQ(r.status, 0) << r.output;
  const KovaSeries err = read_kova_series(dir + "/basin_wind_wse.h5", "Simulation/Vol_Per_Err", 1);
  EXPECT_EQ(err.times, (std::vector<double>{0, 6, 12, 18, 24, 30, 36}));
  double worst = 0.0;
  int wet = 0;
  for (const auto& s : err.steps)
    for (float v : s) {
      if (v == -999.0f) continue;
      ++wet;
      worst = std::max(worst, static_cast<double>(std::fabs(v)));
    }
  std::printf("closed basin: largest volume error %.3e %% over %d cell values\n", worst, wet);
  EXPECT_EQ(wet, 7 * 60);
  EXPECT_LT(worst, 1e-3) << "largest volume error " << worst << " %";
}

// Output cards that name a time list no card fills write nothing: the log
// says so, once per list, naming the groups that follow it; groups on a
// filled list are written as before.
TEST(BasinOutputCase, OutputOnATimeListWithoutTimesIsWarned) {
  struct Case {
    const char* name;
    std::string (*edit)(std::string);
    const char* warning;  // "" none
    bool wse_written;
  };
  const Case cases[] = {
      {"as given", [](std::string t) { return t; }, "", true},
      {"list card deleted",
       [](std::string t) {
         const std::size_t at = t.find("TIME_LIST_1 ");
         return t.erase(at, t.find('\n', at) + 1 - at);
       },
       "Output follows time list 1, which holds no times: nothing is written for WSE, VEL, MET", false},
      {"list card after END_PARAMETERS",
       [](std::string t) {
         const std::size_t at = t.find("TIME_LIST_1 ");
         const std::string line = t.substr(at, t.find('\n', at) + 1 - at);
         return t.erase(at, line.size()) + line;
       },
       "Output follows time list 1, which holds no times: nothing is written for WSE, VEL, MET", false},
      {"currents on list 2",
       [](std::string t) {
         const std::size_t at = t.find("VEL_OUT_TIMES_LIST    1");
         return t.replace(at, 23, "VEL_OUT_TIMES_LIST    2");
       },
       "Output follows time list 2, which holds no times: nothing is written for VEL", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = fresh_dir("empty_list");
    zeb::test::copy_example_inputs("basin_wind", dir);
    const std::string cards = dir + "/basin_wind.zbcards";
    zeb::test::write_file(cards, c.edit(zeb::test::read_file(cards)));
    const auto r = run_zeb2d(dir, {"basin_wind.zbcards"}, "", /*closed_stdin=*/true);
    ASSERT_EQ(r.status, 0) << r.output;
    const auto log = read_lines(dir + "/ZEB_DIAG.txt");
    const int w = find_line(log, "which holds no times");
    if (*c.warning == '\0') {
      EXPECT_EQ(w, -1) << log[static_cast<std::size_t>(std::max(w, 0))];
    } else {
      ASSERT_NE(w, -1) << r.output;
      EXPECT_NE(log[static_cast<std::size_t>(w)].find(c.warning), std::string::npos) << log[static_cast<std::size_t>(w)];
      EXPECT_EQ(find_line(log, "which holds no times", w + 1), -1) << "one warning per list";
    }
    EXPECT_EQ(fs::exists(dir + "/basin_wind_wse.h5"), c.wse_written);
  }
}

// A time list whose times all lie before the start or after the end of the
// run writes nothing either: the log says so as for an empty list, with the
// list's times and the run's.  One time inside the run is enough.
TEST(BasinOutputCase, OutputOnATimeListOutsideTheRunIsWarned) {
  struct Case {
    const char* list;
    const char* warning;  // "" none
  };
  const Case cases[] = {
      {"TIME_LIST_1 1 48.0 60.0 6.0", "  Times of the list: 48 to 60 hrs"},
      {"TIME_LIST_1 1 -12.0 -6.0 6.0", "  Times of the list: -12 to -6 hrs"},
      {"TIME_LIST_1 1 36.0 48.0 6.0", ""},
      {"TIME_LIST_1 1 -6.0 0.0 6.0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    const std::string dir = fresh_dir("outside_list");
    zeb::test::copy_example_inputs("basin_wind", dir);
    const std::string cards = dir + "/basin_wind.zbcards";
    std::string t = zeb::test::read_file(cards);
    const std::size_t at = t.find("TIME_LIST_1 ");
    t.replace(at, t.find('\n', at) - at, c.list);
    zeb::test::write_file(cards, t);
    const auto r = run_zeb2d(dir, {"basin_wind.zbcards"}, "", /*closed_stdin=*/true);
    ASSERT_EQ(r.status, 0) << r.output;
    const auto log = read_lines(dir + "/ZEB_DIAG.txt");
    const int w = find_line(log, "whose times all lie outside the run");
    const bool written = zeb::test::has_kova_dataset(dir + "/basin_wind_wse.h5", "Simulation/Water_Elevation");
    if (*c.warning == '\0') {
      EXPECT_EQ(w, -1) << log[static_cast<std::size_t>(std::max(w, 0))];
      EXPECT_TRUE(written);
      continue;
    }
    ASSERT_NE(w, -1) << r.output;
    EXPECT_NE(log[static_cast<std::size_t>(w)].find(
                  "Output follows time list 1, whose times all lie outside the run: nothing is written for WSE, VEL, MET"),
              std::string::npos)
        << log[static_cast<std::size_t>(w)];
    EXPECT_EQ(log[static_cast<std::size_t>(w) + 1], std::string(" ") + c.warning);
    EXPECT_EQ(log[static_cast<std::size_t>(w) + 2], "   The run: 0 to 36 hrs");
    EXPECT_FALSE(written);
  }
}
