// Whole runs of the basin example: steps that keep failing are halved down
// to the bound and the run stops as divergent; rain with the water balance
// on; the rain series and its faults.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>

#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

// Counts matches from left to right, moving the search on by one character after a hit, so
// overlapping matches would count too ("aaa" holds "aa" twice). No match gives 0. The tests use it
// to check that a message appears an exact number of times, not just that it appears.
int count(const std::string& s, const std::string& what) {
  int n = 0;
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

// Builds a fresh folder holding the grid and a card file called <name>.zbcards, so the caller must
// pass that same name to run_zeb2d. END_PARAMETERS is joined straight onto cards, so cards must
// end with a newline or its last card would run into it.
std::string basin_case(const std::string& name, const std::string& cards) {
  const std::string dir = zeb::test::fresh_dir(name);
  // Copying into a directory keeps the file's own name, which is the one the GRID_FILE card gives.
  fs::copy(std::string(ZEB_SOURCE_DIR) + "/examples/basin/basin.cart", dir);
  zeb::test::write_file(dir + "/" + name + ".zbcards",
                        "ZEB_VERSION 5.2\n"
                        "GRID_FILE \"basin.cart\"\n"
                        "STARTING_DATE_TIME 2020-01-01 00:00:00 UTC\n"
                        "NUM_THREADS 1\n" +
                            cards + "END_PARAMETERS\n");
  return dir;
}

}  // namespace

TEST(RainHalvingCase, StepsThatKeepFailingAreHalvedSevenTimesThenTheRunStops) {
  // Residual limits below zero: the last outer iteration of every attempt
  // fails.
  const std::string dir = basin_case("halving",
                                     "HYDRO_TIMESTEP 60.0 sec\n"
                                     "DURATION_RUN 1.0 hrs\n"
                                     "VARIABLE_TIMESTEP ON\n"
                                     "HYDRO_MAX_ITERATIONS 8\n"
                                     "PRESSURE_MAX_RESIDUAL -1\n"
                                     "PRESSURE_TARGET_RESIDUAL -1\n"
                                     "PRESSURE_MIN_RESIDUAL -1\n");
  const auto r = zeb::test::run_zeb2d(dir, {"halving.zbcards"}, "", /*closed_stdin=*/true);
  zeb::test::expect_stopped_with(dir, r, "Model is divergent", "halving");
  // Seven halvings mean eight attempts: the first at 60 s and one after each reduction.
  EXPECT_EQ(count(r.output, "Time Step Reduced. Recalculating ..."), 7) << r.output;
  std::vector<std::string> dts;
  // The blanks after the equals sign are padding of varying width; the group captures only the
  // number, as text.
  const std::regex dt_re("dt= *([0-9.]+)");
  for (auto it = std::sregex_iterator(r.output.begin(), r.output.end(), dt_re); it != std::sregex_iterator(); ++it)
    dts.push_back((*it)[1]);
  // The steps are compared as printed, with three decimals: 60 / 2^6 = 0.9375 shows as 0.938 and
  // 60 / 2^7 = 0.46875 as 0.469. Comparing the whole list also fails on a repeated or extra
  // attempt.
  const std::vector<std::string> expected = {"60.000", "30.000", "15.000", "7.500", "3.750", "1.875", "0.938", "0.469"};
  EXPECT_EQ(dts, expected) << r.output;
}

TEST(RainHalvingCase, RainWithTheWaterBalanceOn) {
  // 3.6 mm/h over the closed basin for an hour in 300 s steps.
  const std::string dir = basin_case("rain",
                                     "HYDRO_TIMESTEP 300.0 sec\n"
                                     "DURATION_RUN 1.0 hrs\n"
                                     "WATER_BALANCE ON\n"
                                     "RAIN_VALUE 0.0036\n");
  const auto r = zeb::test::run_zeb2d(dir, {"rain.zbcards"}, "", /*closed_stdin=*/true);
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string header = "Storage, Net Efflux, Evaporation, Precipitation, Balance";
  // One table per step: 3600 s / 300 s = 12, on the screen and again in the log.
  EXPECT_EQ(count(r.output, header), 12) << r.output;
  EXPECT_EQ(count(zeb::test::read_file(dir + "/ZEB_DIAG.txt"), header), 12);
  // The last cumulative line: storage equals precipitation, 0.0036 m over
  // the wet area of the basin.
  const std::regex cum(" Cumulative +([-0-9.E+]+) +([-0-9.E+]+) +([-0-9.E+]+) +([-0-9.E+]+) +([-0-9.E+]+)");
  // Keeps iterators into r.output rather than copies of the text, so r.output must stay unchanged
  // while last is in use.
  std::smatch last;
  for (auto it = std::sregex_iterator(r.output.begin(), r.output.end(), cum); it != std::sregex_iterator(); ++it)
    last = *it;
  // Without a match the groups would be empty and std::stod would throw.
  ASSERT_FALSE(last.empty());
  // The groups follow the header's column order: 1 is storage, 4 precipitation and 5 the balance.
  const double store = std::stod(last[1]), precip = std::stod(last[4]), bal = std::stod(last[5]);
  EXPECT_NEAR(store, precip, 2e-3 * precip);
  // The strict comparison also fails when precip is zero, a case the storage check above would let
  // through as 0 = 0.
  EXPECT_LT(std::fabs(bal), 2e-3 * precip);
  const std::string key = " Cumulative Water Percent Mass Error:  ";
  // Searches from the end, since the figure wanted is the one for the whole run.
  const std::size_t p = r.output.rfind(key);
  ASSERT_NE(p, std::string::npos);
  // std::stod skips the leading blanks of the ten characters and stops after the number. The value
  // is in percent, so 0.2 is the same bound as the 2e-3 fraction used above.
  EXPECT_LT(std::fabs(std::stod(r.output.substr(p + key.size(), 10))), 0.2);
}

// Each block has its own folder and card file, so no case sees another's rain.txt. Three of the
// series must stop the run; the one that is merely too short must not.
TEST(RainHalvingCase, RainSeriesFaults) {
  {
    const std::string dir = basin_case("missing",
                                       "HYDRO_TIMESTEP 300.0 sec\n"
                                       "DURATION_RUN 1.0 hrs\n"
                                       "RAIN_EVAP_INPUT_CURVE nofile.txt\n");
    const auto r = zeb::test::run_zeb2d(dir, {"missing.zbcards"}, "", true);
    zeb::test::expect_stopped_with(dir, r, "Could not read the rain and evaporation file: ", "missing file");
    EXPECT_NE(r.output.find("nofile.txt"), std::string::npos) << r.output;
  }
  {
    const std::string dir = basin_case("badrecord",
                                       "HYDRO_TIMESTEP 300.0 sec\n"
                                       "DURATION_RUN 1.0 hrs\n"
                                       "PRECIP_EVAP_CURVE rain.txt\n");
    zeb::test::write_file(dir + "/rain.txt", "rain evap\n0.001 0.0\n0.002 x\n");
    const auto r = zeb::test::run_zeb2d(dir, {"badrecord.zbcards"}, "", true);
    zeb::test::expect_stopped_with(dir, r, "Could not read the rain and evaporation file: ", "bad record");
    EXPECT_NE(r.output.find("  Line 3: 0.002 x"), std::string::npos) << r.output;
  }
  {
    // Two records for a three-hour run: the second stays in force, with one
    // warning.
    const std::string dir = basin_case("short",
                                       "HYDRO_TIMESTEP 1800.0 sec\n"
                                       "DURATION_RUN 3.0 hrs\n"
                                       "RAIN_EVAP_INPUT_CURVE rain.txt\n");
    zeb::test::write_file(dir + "/rain.txt", "rain evap\n0.001 0.0\n0.002 0.0\n");
    const auto r = zeb::test::run_zeb2d(dir, {"short.zbcards"}, "", true);
    ASSERT_EQ(r.status, 0) << r.output;
    // The run takes six steps of 1800 s, so a count of one shows that the warning is not repeated
    // at later steps.
    EXPECT_EQ(count(r.output, "WARNING: The rain and evaporation file has no record left"), 1) << r.output;
  }
  {
    // A rain-only series has no reader: refused, naming the card.
    const std::string dir = basin_case("rainonly",
                                       "HYDRO_TIMESTEP 300.0 sec\n"
                                       "DURATION_RUN 1.0 hrs\n"
                                       "RAIN_CURVE rain.txt\n");
    // No rain.txt is written in this folder, yet the error expected is about the card and not
    // about a file that could not be read.
    const auto r = zeb::test::run_zeb2d(dir, {"rainonly.zbcards"}, "", true);
    zeb::test::expect_stopped_with(dir, r, "Card RAIN_CURVE cannot be used: its file would not be read.",
                                   "rain only");
  }
}
