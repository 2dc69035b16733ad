// Dredging through a whole run: the closed basin at rest for three days with
// three operations on shoals along its shallow west side, updated every hour:
//   1  SHALLOW, two targets, depth trigger; SEQUENTIAL into a UNIFORM area
//      and a SPECIFIED CELL area, more than both hold;
//   2  SPECIFIED CELL, percent trigger; PERCENT 60/30 into a UNIFORM and a
//      SPECIFIED CELL area;
//   3  SHALLOW in two time periods, no placement area.
// The rows of the reports are checked at every update against the rates,
// the source volumes before the update and the running sums; the bed at the
// end against the totals, the targets and the limits.  One grain class and
// no sediment transport: the bed moves by dredging alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "input/kova_fixtures.h"
#include "support/kova_series.h"
#include "support/run_program.h"

using zeb::test::fresh_dir;
using zeb::test::read_lines;
using zeb::test::run_zeb2d;
using zeb::test::write_file;

namespace fs = std::filesystem;

namespace {

constexpr int kFull = 60;           // 10 x 6 cells of 100 m
constexpr double kArea = 1.0e4;     // plan area of a cell [m^2]

// The basin's depth of full-grid cell id: 2 m at the west to 5 m at the east.
double basin_depth(int id) { return std::round(1000.0 * (2.0 + static_cast<double>((id - 1) % 10) / 3.0)) / 1000.0; }

std::string marks(const std::vector<std::pair<int, float>>& at) {
  std::vector<float> f(kFull, 0.0f);
  for (auto [id, v] : at) f[static_cast<std::size_t>(id - 1)] = v;
  std::string s = std::to_string(kFull) + " 1\n";
  for (float x : f) s += std::to_string(x) + "\n";
  return s;
}

const char* kCards = R"(DREDGE_UPDATE_INTERVAL 60 min
OUTPUT_DREDGE_DIAGNOSTICS ON
DREDGE_OPERATION_BEGIN
  NAME Shoal
  DREDGE_BEGIN
    DEPTH_DATASET "shoal.txt"
    START_METHOD SHALLOW
    DREDGE_RATE 20000
    TRIGGER_METHOD DEPTH
    TRIGGER_DEPTH 2.5 m
  DREDGE_END
  PLACEMENT_BEGIN
    AREA "near.txt"
    PLACEMENT_METHOD UNIFORM
    THICKNESS_LIMIT 0.05 m
  PLACEMENT_END
  PLACEMENT_BEGIN
    AREA "far.txt"
    PLACEMENT_METHOD "SPECIFIED CELL"
    START_CELL 20
    DEPTH_LIMIT 4.6
  PLACEMENT_END
DREDGE_OPERATION_END
DREDGE_OPERATION_BEGIN
  NAME Berth
  DREDGE_BEGIN
    DEPTH_DATASET "berth.txt"
    START_METHOD "SPECIFIED CELL"
    START_CELL 41
    DREDGE_RATE 10000
    TRIGGER_METHOD PERCENT
    TRIGGER_DEPTH 3.0
    TRIGGER_PERCENT 50
    DISTRIBUTION PERCENT
  DREDGE_END
  PLACEMENT_BEGIN
    AREA "pa1.txt"
    THICKNESS_LIMIT 0.1
    DISTRIBUTION_PERCENTAGE 60
  PLACEMENT_END
  PLACEMENT_BEGIN
    AREA "pa2.txt"
    PLACEMENT_METHOD "SPECIFIED CELL"
    START_CELL 60
    THICKNESS_LIMIT 0.2
    DISTRIBUTION_PERCENTAGE 30
  PLACEMENT_END
DREDGE_OPERATION_END
DREDGE_OPERATION_BEGIN
  NAME Periods
  DREDGE_BEGIN
    DEPTH_DATASET "periods.txt"
    START_METHOD SHALLOW
    DREDGE_RATE 5000
    TRIGGER_METHOD TIME_PERIODS
    TRIGGER_TIME_PERIODS 2 12 24 36 48
  DREDGE_END
DREDGE_OPERATION_END
)";

struct Op {
  double rate;                     // [m^3/h]
  std::vector<int> src;            // full-grid ids
  std::vector<double> target;      // [m]
  std::vector<std::vector<int>> areas;
  std::vector<std::vector<double>> limit;  // limit depth of each area cell [m]
};

std::vector<double> parse(const std::string& row) {
  std::vector<double> v;
  std::stringstream ss(row);
  std::string f;
  while (std::getline(ss, f, ',')) v.push_back(std::stod(f));
  return v;
}

}  // namespace

TEST(DredgeRunCase, ThreeDaysOfUpdatesCloseTheirLedgers) {
  const std::string dir = fresh_dir("dredge_run");
  fs::copy(std::string(ZEB_SOURCE_DIR) + "/examples/basin/basin.cart", dir + "/basin.cart");
  write_file(dir + "/case.zbcards",
             "ZEB_VERSION 5.2\nGRID_FILE \"basin.cart\"\nHYDRO_TIMESTEP 1200.0 sec\n"
             "STARTING_DATE_TIME 2020-01-01 00:00:00 UTC\nDURATION_RUN 72.0 hrs\nSOLUTION_SCHEME IMPLICIT\n"
             "NUM_THREADS 1\nTIME_LIST_1 1 0.0 72.0 72.0\nWSE_OUT_TIMES_LIST 1\n" +
                 std::string(kCards) + "END_PARAMETERS\n");
  write_file(dir + "/shoal.txt", marks({{1, 3.0f}, {2, 3.0f}, {11, 2.8f}, {12, 2.8f}}));
  write_file(dir + "/near.txt", marks({{9, 1.0f}, {10, 1.0f}}));
  write_file(dir + "/far.txt", marks({{19, 1.0f}, {20, 1.0f}, {29, 1.0f}, {30, 1.0f}}));
  write_file(dir + "/berth.txt", marks({{41, 3.2f}, {42, 3.2f}, {43, 3.2f}}));
  write_file(dir + "/pa1.txt", marks({{49, 1.0f}, {50, 1.0f}}));
  write_file(dir + "/pa2.txt", marks({{59, 1.0f}, {60, 1.0f}}));
  write_file(dir + "/periods.txt", marks({{21, 3.0f}, {22, 3.0f}, {23, 3.0f}}));
  const auto r = run_zeb2d(dir, {"case.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;

  auto d = basin_depth;
  const std::vector<Op> ops = {
      {20000.0 / 24, {1, 2, 11, 12}, {3, 3, 2.8, 2.8}, {{9, 10}, {19, 20, 29, 30}},
       {{d(9) - 0.05, d(10) - 0.05}, {4.6, 4.6, 4.6, 4.6}}},
      {10000.0 / 24, {41, 42, 43}, {3.2, 3.2, 3.2}, {{49, 50}, {59, 60}},
       {{d(49) - 0.1, d(50) - 0.1}, {d(59) - 0.2, d(60) - 0.2}}},
      {5000.0 / 24, {21, 22, 23}, {3, 3, 3}, {}, {}},
  };
  const std::vector<float> depth = zeb::test::read_kova_step(dir + "/case_morph.h5", "Simulation/Depth");
  ASSERT_EQ(depth.size(), static_cast<std::size_t>(kFull));

  int dredging_rows = 0, excess_rows = 0;
  for (std::size_t k = 0; k < ops.size(); ++k) {
    const Op& op = ops[k];
    const auto lines = read_lines(dir + "/DredgeDetailsOpNum_" + std::to_string(k + 1) + ".csv");
    ASSERT_EQ(lines.size(), 73u) << "op " << k + 1 << ": a header and a row per hour";
    const std::size_t npa = op.areas.size(), nf = npa > 1 ? 9 + 2 * npa : 9;
    double sum_d = 0, sum_p = 0, sum_e = 0, vsrc_next = -1;
    std::vector<double> sum_pa(npa, 0.0);
    for (std::size_t n = 1; n < lines.size(); ++n) {
      const auto v = parse(lines[n]);
      const std::string at = "op " + std::to_string(k + 1) + " row " + std::to_string(n) + ": " + lines[n];
      ASSERT_EQ(v.size(), nf) << at;
      const double t = v[0], D = v[1], P = v[2], E = v[3], vsrc = v[8];
      const double tol = 1e-5 * std::max(1.0, D);
      EXPECT_NEAR(t, static_cast<double>(n), 1e-4) << at;
      // The volume in the source area changes by dredging alone.
      if (vsrc_next >= 0) {
        EXPECT_NEAR(vsrc, vsrc_next, 2e-5 * std::max(1.0, vsrc)) << at;
      }
      vsrc_next = vsrc - D;
      // What is dredged: the hour's rate while material is left, in the periods for op 3.
      const bool in_period = (t >= 12 && t < 24) || (t >= 36 && t < 48);
      const double want = k == 2 && !in_period ? 0.0 : std::min(op.rate, vsrc);
      EXPECT_NEAR(D, want, 1e-5 * std::max(1.0, want)) << at;
      EXPECT_NEAR(P + E, D, tol) << at << ": placed + excess = dredged";
      sum_d += D;
      sum_p += P;
      sum_e += E;
      EXPECT_NEAR(v[4], sum_d, 1e-5 * std::max(1.0, sum_d)) << at;
      EXPECT_NEAR(v[5], sum_p, 1e-5 * std::max(1.0, sum_d)) << at;
      EXPECT_NEAR(v[6], sum_e, 1e-5 * std::max(1.0, sum_d)) << at;
      EXPECT_NEAR(v[4], v[5] + v[6], 1e-5 * std::max(1.0, sum_d)) << at;
      if (npa > 1) {
        double pa = 0.0;
        for (std::size_t j = 0; j < npa; ++j) {
          pa += v[9 + 2 * j];
          sum_pa[j] += v[9 + 2 * j];
          EXPECT_NEAR(v[10 + 2 * j], sum_pa[j], 1e-5 * std::max(1.0, sum_d)) << at << " area " << j + 1;
        }
        EXPECT_NEAR(pa, P, tol) << at;
      }
      if (D > 0) ++dredging_rows;
      if (E > 1e-3) ++excess_rows;
    }
    // The bed at the end: removed = dredged, added = placed; targets and limits hold.
    double removed = 0, added = 0;
    for (std::size_t n = 0; n < op.src.size(); ++n) {
      const int id = op.src[n];
      const double now = depth[static_cast<std::size_t>(id - 1)];
      removed += (now - d(id)) * kArea;
      EXPECT_LE(now, std::max(op.target[n], d(id)) + 1e-5) << "op " << k + 1 << " cell " << id << " below its target";
    }
    for (std::size_t j = 0; j < npa; ++j)
      for (std::size_t i = 0; i < op.areas[j].size(); ++i) {
        const int id = op.areas[j][i];
        const double now = depth[static_cast<std::size_t>(id - 1)];
        added += (d(id) - now) * kArea;
        EXPECT_GE(now, op.limit[j][i] - 1e-4) << "op " << k + 1 << " cell " << id << " above its limit";
      }
    EXPECT_NEAR(removed, sum_d, 2e-5 * kArea) << "op " << k + 1 << ": bed removed";
    EXPECT_NEAR(added, sum_p, 2e-5 * kArea) << "op " << k + 1 << ": bed added";
  }
  EXPECT_GE(dredging_rows, 40);
  EXPECT_GE(excess_rows, 10);
}
