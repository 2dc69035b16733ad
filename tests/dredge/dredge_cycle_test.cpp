// The update cycle on strips of a few cells: the interval, the triggers and
// periods, the report rows and the hard-bottom follow-up.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/model.h"
#include "dredge/dredge_op_fixture.h"
#include "main/subsystems.h"
#include "support/run_program.h"

using namespace zeb;
using zeb::test::Strip;

namespace {

// Fields of a report row (comma-separated).
int fields(const std::string& row) {
  int n = 1;
  for (char c : row) n += c == ',';
  return n;
}

}  // namespace

// Depth, volume and percent triggers of an idle operation, evaluated in one
// update: cells at 3 m and 5 m, target 6 m: 4 m^3 above the targets.
TEST(DredgeCycle, Triggers) {
  struct Case {
    const char* name;
    int method;
    float depth, volume, percent;
    bool fires;
  } cases[] = {
      {"depth, strict", 1, 3.0f, 0, 0, false},
      {"depth, shallower", 1, 3.001f, 0, 0, true},
      {"depth default 0", 1, 0.0f, 0, 0, false},
      {"volume 0", 2, 0, 0.0f, 0, true},
      {"volume reached", 2, 0, 4.0f, 0, true},
      {"volume short", 2, 0, 4.01f, 0, false},
      {"percent 0", 3, 0.0f, 0, 0.0f, true},
      {"percent half", 3, 4.0f, 0, 50.0f, true},
      {"percent short", 3, 4.0f, 0, 50.1f, false},
  };
  for (const auto& c : cases) {
    Strip s({3, 5});
    auto& op = s.add_op({1, 2}, {6}, 1, 1.0f);
    op.trigger_method = c.method;
    op.trigger_depth = c.depth;
    op.trigger_volume = c.volume;
    op.trigger_percent = c.percent;
    s.ready();
    s.update(1.0f);
    EXPECT_EQ(op.active, c.fires) << c.name;
    EXPECT_FLOAT_EQ(op.tot_dredged, c.fires ? 1.0f : 0.0f) << c.name << ": dredges in the update that triggers it";
    EXPECT_FLOAT_EQ(s.row(1, 8), 4.0f) << c.name;
  }
  // With the bed at 0 the default trigger (depth 0) does not fire; 1 cm above it does.
  Strip s({1, 1});
  s.m.geo.zb(1) = 0.0f;
  s.m.geo.zb(2) = 0.01f;
  auto& op = s.add_op({1}, {1});
  s.ready();
  s.update(1.0f);
  EXPECT_FALSE(op.active);
  op.src_cell(1) = 2;
  s.update(1.0f);
  EXPECT_TRUE(op.active);
}

// A triggered operation dredges until its targets are met, whatever its
// trigger; the continuation test is strict and an idle operation is
// re-triggered in the same update.
TEST(DredgeCycle, ContinuesUntilTheTargetsAreMet) {
  Strip s({1, 1});
  auto& op = s.add_op({1, 2}, {2}, 1, 0.5f);
  op.trigger_method = 2;
  op.trigger_volume = 1.5f;
  s.ready();
  s.update(1.0f);  // 2 m^3 >= 1.5: fires, removes 0.5
  EXPECT_TRUE(op.active);
  s.update(1.0f);  // 1.5 left
  s.update(1.0f);  // 1.0 left: below the trigger, still dredging
  EXPECT_TRUE(op.active);
  EXPECT_FLOAT_EQ(op.tot_dredged, 1.5f);
  s.update(1.0f);
  EXPECT_FLOAT_EQ(op.tot_dredged, 2.0f);
  EXPECT_FLOAT_EQ(s.depth(1), 2.0f);
  EXPECT_FLOAT_EQ(s.depth(2), 2.0f);
  s.update(1.0f);  // at the targets exactly: idle, the trigger (0 >= 1.5) does not fire
  EXPECT_FALSE(op.active);
  op.trigger_volume = 0.0f;
  s.update(1.0f);  // idle again and re-triggered at once; nothing to remove
  EXPECT_TRUE(op.active);
  EXPECT_FLOAT_EQ(op.tot_dredged, 2.0f);
}

// Time periods: start <= t < end; abutting periods act as one.
TEST(DredgeCycle, TimePeriods) {
  struct Case {
    const char* name;
    std::vector<float> start, end;
    std::vector<float> times;
    std::vector<bool> dredges;
  } cases[] = {
      {"10-12 h", {10}, {12}, {9.99f, 10.0f, 11.99f, 12.0f, 13.0f}, {false, true, true, false, false}},
      {"abutting", {10, 12}, {12, 14}, {11.0f, 12.0f, 13.0f, 14.0f}, {true, true, true, false}},
      {"gap", {10, 13}, {12, 14}, {11.0f, 12.5f, 13.0f}, {true, false, true}},
  };
  for (const auto& c : cases) {
    Strip s({1, 1});
    auto& op = s.add_op({1}, {100}, 1, 1.0f);
    op.trigger_method = 4;
    op.ntrigger_periods = static_cast<int>(c.start.size());
    op.trigger_start.allocate(op.ntrigger_periods);
    op.trigger_end.allocate(op.ntrigger_periods);
    for (int p = 1; p <= op.ntrigger_periods; ++p) {
      op.trigger_start(p) = c.start[static_cast<std::size_t>(p - 1)];
      op.trigger_end(p) = c.end[static_cast<std::size_t>(p - 1)];
    }
    s.ready();
    for (std::size_t i = 0; i < c.times.size(); ++i) {
      s.m.com.timehrs = c.times[i];
      const float before = op.tot_dredged;
      s.update(1.0f);
      EXPECT_EQ(op.tot_dredged > before, c.dredges[i]) << c.name << " at " << c.times[i] << " h";
      EXPECT_EQ(op.active, c.dredges[i]) << c.name << " at " << c.times[i] << " h";
    }
  }
}

// The interval: the first update comes one interval after the start, then
// the update removes for all the time since the previous one.
TEST(DredgeCycle, UpdateIntervalAndFirstUpdate) {
  Strip s({1, 1});
  auto& op = s.add_op({1}, {100}, 1, 0.01f);
  op.trigger_depth = 200.0f;
  s.m.dredge.dredge_interval = 60.0f;
  s.ready();
  const float steps[] = {25, 25, 25, 40, 30, 30};
  const float removed[] = {0, 0, 0.75f, 0.75f, 1.45f, 1.45f};
  for (int i = 0; i < 6; ++i) {
    s.m.com.dt = steps[i];
    DREDGE_EVAL(s.m);
    EXPECT_NEAR(op.tot_dredged, removed[i], 1e-6) << "step " << i + 1;
  }
  // An interval no longer than the step: one update per step, of one step each.
  s.m.dredge.dredge_interval = 10.0f;
  s.m.com.dt = 30.0f;
  DREDGE_EVAL(s.m);  // with the 30 s left over from before
  EXPECT_NEAR(op.tot_dredged, 2.05f, 1e-6);
  DREDGE_EVAL(s.m);
  EXPECT_NEAR(op.tot_dredged, 2.35f, 1e-6);
  EXPECT_FLOAT_EQ(s.m.dredge.dredge_elapsed, 0.0f);
}

// The report row: F15.4 time and ",E15.7" values; 9 fields with no area or
// one, 9 + 2 npa with several.
TEST(DredgeCycle, ReportRow) {
  Strip s({1, 5, 5, 5});
  s.add_op({1}, {2});
  s.ready();
  s.m.com.timehrs = 12.25f;
  const float v[] = {150, 150, 0, 450, 420, 30, 880.5f, 880.5f};
  for (int c = 1; c <= 8; ++c) s.m.dredge.dredge_csv_row(1, c) = v[c - 1];
  EXPECT_EQ(dredge_report_row(s.m, 1),
            "        12.2500,  0.1500000E+03,  0.1500000E+03,  0.0000000E+00,  0.4500000E+03,  0.4200000E+03,"
            "  0.3000000E+02,  0.8805000E+03,  0.8805000E+03");
  for (int npa = 0; npa <= 3; ++npa) {
    if (npa > 0) s.add_area({npa + 1});
    EXPECT_EQ(fields(dredge_report_row(s.m, 1)), npa <= 1 ? 9 : 9 + 2 * npa) << npa << " areas";
  }
}

// Rows reach the file at every update, also when the operation is idle, with
// the area columns of the update only.
TEST(DredgeCycle, RowsWrittenAtEveryUpdate) {
  const std::string dir = zeb::test::fresh_dir("dredge_rows");
  Strip s({1, 5, 5});
  auto& op = s.add_op({1}, {1.5f}, 1, 0.25f);
  op.trigger_depth = 1.2f;
  s.add_area({2});
  s.add_area({3});
  s.add_area({2, 3}, 1, -999, 1.0f);
  op.pa[0].pa_limit(1) = 4.875f;  // area 1 takes 0.125
  op.pa[1].pa_limit(1) = 4.0f;
  s.ready();
  s.m.dredge.dredge_diagnostics = true;
  const std::string file = dir + "/rows.csv";
  s.m.dredge.dredge_csv_file[0] = std::shared_ptr<std::FILE>(std::fopen(file.c_str(), "w"), [](std::FILE* f) { std::fclose(f); });
  for (int u = 1; u <= 3; ++u) {
    s.m.com.timehrs = static_cast<float>(u);
    s.update(1.0f);
    const auto rows = zeb::test::read_lines(file);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(u)) << "a row per update, on disk at once";
    EXPECT_EQ(fields(rows.back()), 15);
  }
  const auto rows = zeb::test::read_lines(file);
  // Update 1: 0.25 = 0.125 in area 1 + 0.125 in area 2; update 2: 0.25 in
  // area 2, bringing the bed to 1.5 m; update 3: idle, zeros in the update
  // columns.
  EXPECT_EQ(rows[0].substr(0, 63), "         1.0000,  0.2500000E+00,  0.2500000E+00,  0.0000000E+00");
  EXPECT_NE(rows[0].find(",  0.1250000E+00,  0.1250000E+00,  0.1250000E+00,  0.1250000E+00,  0.0000000E+00"),
            std::string::npos) << rows[0];
  EXPECT_NE(rows[2].find("  0.0000000E+00,  0.1250000E+00,  0.0000000E+00,  0.3750000E+00,  0.0000000E+00,"),
            std::string::npos) << rows[2];
  EXPECT_FALSE(op.active);
}

// The hard bottom follows a bed cut below it, after every operation, also
// where nothing was dredged; depth and elevation stay one surface.
TEST(DredgeCycle, HardBottomFollowsTheCut) {
  Strip s({2, 4, 1});
  auto& op = s.add_op({1}, {3}, 1, 10.0f);
  s.ready();
  op.trigger_depth = 5.0f;
  s.hard_bottom({1, 2, 3}, {2.5f, 3.5f, 1.5f});
  const auto& sed = s.m.sed;
  s.update(1.0f);
  EXPECT_FLOAT_EQ(s.depth(1), 3.0f);
  const float expect[] = {3.0f, 4.0f, 1.5f};  // cut through; bed below it already; untouched
  for (int i = 1; i <= 3; ++i) {
    EXPECT_FLOAT_EQ(sed.hardbottomdepth(i), expect[i - 1]) << "cell " << i;
    EXPECT_FLOAT_EQ(sed.hardzb(i), -expect[i - 1]) << "cell " << i;
  }
}
