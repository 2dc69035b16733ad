// examples/channel_dredge_sand: the channel of examples/channel_dredge with a
// river of 300 m^3/s through it over a bed of fine sand.  The dredge takes
// 40000 / 24 m^3 an hour from the shoal (30000 m^3 above the 4 m design
// depth) while the current moves the sand; the hourly rows of the report
// close their ledgers, the sediment step's budget closes at the same time,
// and at the end the reach lies at or below its design depth and the
// offshore area has risen by the volume placed over its 25000 m^2, and a few
// centimetres of the river's sand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/kova_series.h"
#include "cases/sediment_logs.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

using zeb::test::last_error;

TEST(ExampleCases, ChannelDredgeSandKeepsTheReachWhileTheSandMoves) {
  const std::string dir = zeb::test::fresh_dir("channel_dredge_sand");
  for (const auto& f : fs::directory_iterator(std::string(ZEB_SOURCE_DIR) + "/examples/channel_dredge_sand"))
    if (f.path().extension() == ".cart" || f.path().extension() == ".zbcards" || f.path().extension() == ".bid" ||
        f.path().filename() == "channel_reach.txt" || f.path().filename() == "offshore.txt")
      fs::copy(f.path(), dir);
  const auto r = zeb::test::run_zeb2d(dir, {"channel_dredge_sand.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output.substr(r.output.size() > 3000 ? r.output.size() - 3000 : 0);

  // The report: one row an hour.
  const auto rows = zeb::test::read_lines(dir + "/DredgeDetailsOpNum_1.csv");
  ASSERT_EQ(rows.size(), 25u);
  const double rate = 40000.0 / 24.0;
  double sum_d = 0, sum_p = 0, sum_e = 0, refill = 0, vsrc_next = -1;
  int full_rate = 0;
  for (std::size_t n = 1; n < rows.size(); ++n) {
    std::vector<double> v;
    std::stringstream ss(rows[n]);
    for (std::string f; std::getline(ss, f, ',');) v.push_back(std::stod(f));
    ASSERT_EQ(v.size(), 9u) << rows[n];
    const double D = v[1], P = v[2], E = v[3], avail = v[7], vsrc = v[8];
    // Dredged: the hour's rate, or what is left above the design depth.
    EXPECT_NEAR(D, std::min(rate, avail), 1e-5 * rate) << rows[n];
    EXPECT_NEAR(P + E, D, 0.02) << rows[n] << ": placed + excess = dredged";
    sum_d += D;
    sum_p += P;
    sum_e += E;
    EXPECT_NEAR(v[4], sum_d, 1e-5 * sum_d) << rows[n];
    EXPECT_NEAR(v[5], sum_p, 1e-5 * sum_d) << rows[n];
    EXPECT_NEAR(v[6], sum_e, 0.01) << rows[n];
    EXPECT_NEAR(v[4], v[5] + v[6], 1e-5 * sum_d) << rows[n];
    // Between updates the source area changes by the river's sand alone.
    if (vsrc_next >= 0) refill = std::max(refill, std::fabs(vsrc - vsrc_next));
    vsrc_next = vsrc - D;
    full_rate += D > rate * (1 - 1e-5);
  }
  std::printf("dredged %.1f m^3 in 24 h (%d hours at the full rate); the sand moved up to %.2f m^3 an hour "
              "into or out of the reach\n", sum_d, full_rate, refill);
  EXPECT_EQ(full_rate, 17);
  EXPECT_GT(sum_d, 30000.0 - 2.0 * rate);
  EXPECT_GT(refill, 0.1) << "the sand moves over the reach";
  EXPECT_LT(refill, 50.0);

  // The sediment step's budget closes while dredging moves the bed: the run
  // rescales the concentrations of the dredged cells to their new depths
  // (without that the cumulative error reaches 5e-2 %).
  const std::string log = zeb::test::read_file(dir + "/ZEB_DIAG.txt");
  const double cum = last_error(log, " Cumulative    ");
  std::printf("sediment budget, cumulative %% Error %.2e\n", cum);
  EXPECT_LT(std::fabs(cum), 0.01);

  // The bed at 24 h.
  const auto depth = zeb::test::read_kova_step(dir + "/channel_dredge_sand_morph.h5", "Simulation/Depth");
  ASSERT_EQ(depth.size(), 100u);
  double reach_lo = 1e9, reach_hi = -1e9, off_lo = 1e9, off_hi = -1e9;
  for (int j = 1; j <= 5; ++j)
    for (int i = 1; i <= 20; ++i) {
      const double d = depth[static_cast<std::size_t>(20 * (j - 1) + i - 1)];
      if (j >= 2 && j <= 4 && i >= 6 && i <= 14) {
        reach_lo = std::min(reach_lo, d);
        reach_hi = std::max(reach_hi, d);
      }
      if (i >= 19) {
        off_lo = std::min(off_lo, d);
        off_hi = std::max(off_hi, d);
      }
    }
  const double offshore = 8.0 - sum_p / 25000.0;
  std::printf("channel reach %.3f .. %.3f m; offshore %.3f .. %.3f m (placed alone: %.3f m)\n", reach_lo, reach_hi,
              off_lo, off_hi, offshore);
  EXPECT_GT(reach_lo, 3.99);
  EXPECT_LT(reach_hi, 5.05);
  // The river's sand settles a few centimetres where the flow widens
  // into the deep area, on top of the placed material.
  EXPECT_NEAR(off_lo, offshore, 0.05);
  EXPECT_NEAR(off_hi, offshore, 0.05);
}

// An update interval longer than the run would set the dredge up and never
// dredge: the log says so.  One of exactly the run's length dredges once, at
// its end, and is not warned of.
TEST(ExampleCases, ChannelDredgeSandIntervalLongerThanTheRunIsWarned) {
  struct Case {
    const char* minutes;
    bool warned;
    std::size_t rows;  // report lines, its header included
  };
  for (const Case& c : {Case{"1440", false, 2}, Case{"1441", true, 1}, Case{"1000000000", true, 1}}) {
    SCOPED_TRACE(c.minutes);
    const std::string dir = zeb::test::fresh_dir(std::string("dredge_interval_") + c.minutes);
    zeb::test::copy_example_inputs("channel_dredge_sand", dir);
    const std::string cards = dir + "/channel_dredge_sand.zbcards";
    std::string text = zeb::test::read_file(cards);
    const std::size_t at = text.find("DREDGE_UPDATE_INTERVAL");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, text.find('\n', at) - at, std::string("DREDGE_UPDATE_INTERVAL ") + c.minutes + " min");
    zeb::test::write_file(cards, text);
    const auto r = zeb::test::run_zeb2d(dir, {"channel_dredge_sand.zbcards"}, "", true);
    ASSERT_EQ(r.status, 0) << r.output.substr(r.output.size() > 3000 ? r.output.size() - 3000 : 0);
    const auto log = zeb::test::read_lines(dir + "/ZEB_DIAG.txt");
    const int w = zeb::test::find_line(log, " WARNING: Card DREDGE_UPDATE_INTERVAL: the interval of ");
    EXPECT_EQ(w != -1, c.warned) << r.output;
    if (w != -1) {
      EXPECT_NE(log[static_cast<std::size_t>(w)].find(" min is longer than the run (1440 min): the dredging "
                                                       "operations never run."),
                std::string::npos)
          << log[static_cast<std::size_t>(w)];
    }
    EXPECT_EQ(zeb::test::read_lines(dir + "/DredgeDetailsOpNum_1.csv").size(), c.rows);
  }
}
