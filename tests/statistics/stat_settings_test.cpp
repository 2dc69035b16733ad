// Statistics settings and set-up: the cards, the summary, the group rules,
// the window fix-ups, the grid smoothness and the old file of a cold start.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/run_stopped.h"
#include "statistics/stat_fixture.h"
#include "utilities/text_tools.h"

using namespace zeb;
using zeb::test::fresh_dir;
using zeb::test::read_lines;
using zeb::test::write_file;

TEST(StatCards, Table) {
  // The group is a pointer to member, so one row can name the part of the statistics its card must
  // fill and the loop can pick it out of a new model each time.
  struct Case {
    std::string line;
    STAT_GROUP STAT_DEF::*group;
    float start, end, interval;  // [s]
  };
  // Values are in hours unless a unit follows, and the unit applies to all of them: 2 4 1 days
  // gives 172800, 345600 and 86400 s. A missing interval is held as -1 and scaled too, hence -3600
  // in hours and -86400 in days. Commas, the exponent letter D, negative times and a window of
  // zero length are accepted.
  const std::vector<Case> cases = {
      {"FLOW_STATISTICS 12 48 2", &STAT_DEF::statflow, 43200, 172800, 7200},
      {"HYDRO_STATISTICS 0 24 1 hrs", &STAT_DEF::statflow, 0, 86400, 3600},
      {"GLOBAL_STATISTICS 0, 24, 1", &STAT_DEF::statglobal, 0, 86400, 3600},
      {"SEDIMENT_STATISTICS 2 4 1 days", &STAT_DEF::statsed, 172800, 345600, 86400},
      {"SED_STATISTICS 0 30 10 min", &STAT_DEF::statsed, 0, 1800, 600},
      {"SALINITY_STATISTICS 0 3600 60 sec", &STAT_DEF::statsal, 0, 3600, 60},
      {"SALT_STATISTICS 1.0D+00 2", &STAT_DEF::statsal, 3600, 7200, -3600},
      {"WAVE_STATISTICS 0 24", &STAT_DEF::statwave, 0, 86400, -3600},
      {"WAVE_STATISTICS 0 1 days", &STAT_DEF::statwave, 0, 86400, -86400},
      {"FLOW_STATISTICS -2 -1 0.5", &STAT_DEF::statflow, -7200, -3600, 1800},
      {"FLOW_STATISTICS 0 0 0.5", &STAT_DEF::statflow, 0, 0, 1800},
  };
  const std::string dir = fresh_dir("cards");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // A new basin per row: a group left on by an earlier card would spoil the count of active
    // groups below.
    auto mp = stattest::basin(dir);
    Model& m = *mp;
    ASSERT_TRUE(stattest::cards(m, {c.line}));
    const STAT_GROUP& g = m.stat.*c.group;
    EXPECT_TRUE(g.on);
    EXPECT_FLOAT_EQ(g.starttime, c.start);
    EXPECT_FLOAT_EQ(g.endtime, c.end);
    EXPECT_FLOAT_EQ(g.interval, c.interval);
    // Counts the active groups to show that a card switches on its own group and leaves the other
    // four alone.
    int on = 0;
    for (auto* other : {&m.stat.statglobal, &m.stat.statflow, &m.stat.statsed, &m.stat.statsal, &m.stat.statwave})
      on += other->on ? 1 : 0;
    EXPECT_EQ(on, 1);
  }
  auto mp = stattest::basin(dir);
  // A name one letter short is not recognised: the card is left for others, the group stays off
  // and its end keeps the default of -1, unscaled.
  EXPECT_FALSE(stattest::cards(*mp, {"FLOW_STATISTIC 0 24 1"}));
  EXPECT_FALSE(mp->stat.statflow.on);
  EXPECT_FLOAT_EQ(mp->stat.statflow.endtime, -1.0f);
}

TEST(StatCards, MissingOrUnreadableValuesStopWithTheCardLine) {
  // Each row pairs a card with the reason the message must contain. The time 1e38 is itself a
  // valid 32-bit number but overflows once multiplied by 3600, and m is refused as a unit although
  // min is accepted.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"FLOW_STATISTICS", "The start and the end of the window must both be given."},
      {"FLOW_STATISTICS 12", "The start and the end of the window must both be given."},
      {"FLOW_STATISTICS 0 x 1", "Not a valid end: x"},
      {"FLOW_STATISTICS NaN 24 1", "Not a valid start: NaN"},
      {"WAVE_STATISTICS 0 24 furlongs", "Not a valid interval or unit of time: furlongs"},
      {"WAVE_STATISTICS 0 24 1 m", "Not a valid interval or unit of time: m"},
      {"SED_STATISTICS 0,,24", "An empty value (two commas in a row)."},
      {"GLOBAL_STATISTICS 0 1e38 1", "A time too large for the clock."},
      {"FLOW_STATISTICS 2 1 0.1", "The window ends (1) before it starts (2)."},
      {"FLOW_STATISTICS 0 24 0", "The update interval must be larger than 0: 0"},
      {"SED_STATISTICS 0 24 -1 hrs", "The update interval must be larger than 0: -1"},
  };
  const std::string dir = fresh_dir("bad");
  for (const auto& [line, why] : cases) {
    SCOPED_TRACE(line);
    auto mp = stattest::basin(dir);
    // Capture starts before the card is read and is collected after EXPECT_THROW has caught the
    // exception, so the message printed on the way out is kept.
    testing::internal::CaptureStdout();
    EXPECT_THROW(stattest::cards(*mp, {"! statistics", line}), RunStopped);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Invalid statistics card in file: test.zbcards"), std::string::npos) << out;
    EXPECT_NE(out.find("Line 2: " + line), std::string::npos) << out;
    EXPECT_NE(out.find(why), std::string::npos) << out;
  }
}

// A window that opens after the run's last update would collect nothing: the
// set-up stops naming the card; one that opens at the last update is kept.
TEST(StatInit, AWindowAfterTheRunStopsNamingTheCard) {
  const std::string dir = fresh_dir("after");
  // The run lasts 25 h. Windows opening at 30 h and at 25.5 h are refused, one opening at exactly
  // 25 h is the limit that still passes; the last needs its own branch below.
  for (const char* card : {"FLOW_STATISTICS 30 48 1", "GLOBAL_STATISTICS 25.5 26", "FLOW_STATISTICS 25 26 1"}) {
    SCOPED_TRACE(card);
    auto mp = stattest::basin(dir);
    Model& m = *mp;
    m.com.dtime0 = 600.0;
    // The length of the run in seconds, 90000, which the message reports as 25.00 hrs.
    m.com.stimet = 25.0f * 3600.0f;
    stattest::cards(m, {"! statistics", card});
    ASSERT_TRUE(m.stat.statflow.on || m.stat.statglobal.on);
    // An update still falls on the opening time, so set-up must return normally and leave the
    // group on.
    if (std::string(card) == "FLOW_STATISTICS 25 26 1") {
      stattest::init(m);
      EXPECT_TRUE(m.stat.statflow.on);
      continue;
    }
    testing::internal::CaptureStdout();
    // Calls STAT_INIT directly because the init helper captures the output itself: Google Test
    // allows one capture of stdout at a time, and the helper would be left by the exception before
    // ending its own.
    EXPECT_THROW(STAT_INIT(m), RunStopped);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("A statistics window opens after the end of the run"), std::string::npos) << out;
    EXPECT_NE(out.find("hrs; the run ends at 25.00 hrs"), std::string::npos) << out;
    EXPECT_NE(out.find(std::string("Card: ") + card + " (file test.zbcards, line 2)"), std::string::npos) << out;
  }
}

TEST(StatPrint, BlocksOfTheActiveGroupsWithTheirWindowsInHours) {
  const std::string dir = fresh_dir("print");
  auto mp = stattest::basin(dir);
  Model& m = *mp;
  m.com.dtime0 = 600.0;
  // Sediment is simulated and has its fields, so its block appears. Salt transport is not switched
  // on, and the salinity card below must leave no block.
  m.sed.sedtrans = true;
  for (auto* a : {&m.sed.qtx, &m.sed.qty, &m.sed.rsct}) a->allocate(m.geo.ncellsD);
  // The sediment card is given in days to show that the print converts: 0.5, 1 and 0.1 days come
  // out as 12.00, 24.00 and 2.40 hrs.
  ASSERT_TRUE(stattest::cards(m, {"FLOW_STATISTICS 12 48 2", "SEDIMENT_STATISTICS 0.5 1 0.1 days",
                                  "SALINITY_STATISTICS 0 24 1"}));
  // Has to come before the capture starts, both because it settles which groups are on and because
  // it captures the screen itself.
  stattest::init(m);
  testing::internal::CaptureStdout();
  STAT_PRINT(m);
  const std::string screen = testing::internal::GetCapturedStdout();
  // Each block opens with an empty line, and the duration is the end minus the start, 48 - 12 = 36
  // hrs in the first.
  const std::vector<std::string> block = {
      "",
      " Flow Statistics:                      ON",
      "   Starting at:                        12.00 hrs",
      "   Ending at:                          48.00 hrs",
      "   Duration:                           36.00 hrs",
      "   Update Interval:                    2.00 hrs",
      "",
      " Sediment Statistics:                  ON",
      "   Starting at:                        12.00 hrs",
      "   Ending at:                          24.00 hrs",
      "   Duration:                           12.00 hrs",
      "   Update Interval:                    2.40 hrs",
  };
  std::string want;
  for (const auto& l : block) want += l + "\n";
  EXPECT_EQ(screen, want);
  const auto log = read_lines(dir + "/ZEB_DIAG.txt");
  // Guards the iterator arithmetic below, which would step before the beginning of a shorter log.
  ASSERT_GE(log.size(), block.size());
  // Only the tail is compared, because set-up may have written to the same log earlier.
  EXPECT_EQ(std::vector<std::string>(log.end() - static_cast<long>(block.size()), log.end()), block);
}

TEST(StatInit, GroupRulesTable) {
  // One row gives the cards and the simulated processes, then the groups and windows expected
  // after set-up. The rows show an interval shorter than the step raised to it, 0.1 h to 0.5 h, a
  // missing one set to the step, and a negative end replaced by the global window. Without a
  // global card that window is the default of -1 s, written here as -1 / 3600 h.
  struct Case {
    const char* name;
    std::vector<std::string> cards;
    int runmode;
    bool sed, sal, fields;          // processes simulated; their fields exist
    bool flow_on, sed_on, sal_on, wave_on;
    float flow_start, flow_end, flow_interval;  // [h]
    float wave_interval;                        // [h], when the wave group is on
  };
  // Card step 0.5 h.
  const std::vector<Case> cases = {
      {"global alone, flow only", {"GLOBAL_STATISTICS 0 24 0.1"}, 2, false, false, true,
       true, false, false, false, 0, 24, 0.5, 0},
      {"global alone, every process", {"GLOBAL_STATISTICS 0 24 1"}, 3, true, true, true,
       true, true, true, true, 0, 24, 1, 1},
      {"cards of processes not simulated", {"SED_STATISTICS 0 6 1", "SALT_STATISTICS 0 6 1", "WAVE_STATISTICS 0 6 1"},
       2, false, false, true, false, false, false, false, 0, 0, 0, 0},
      {"flow end 3 keeps its own window", {"GLOBAL_STATISTICS 0 24 1", "FLOW_STATISTICS 3 3 0.1"}, 2, false, false,
       true, true, false, false, false, 3, 3, 0.5, 0},
      {"flow end below 0 takes the global defaults", {"FLOW_STATISTICS 0 -1 1"}, 2, false, false, true,
       true, false, false, false, -1.0f / 3600, -1.0f / 3600, -1.0f / 3600, 0},
      {"wave card without an interval", {"WAVE_STATISTICS 0 24"}, 3, false, false, true, false, false, false, true,
       0, 0, 0, 0.5},
      {"wave card without an end takes the global window", {"GLOBAL_STATISTICS 0 12 2", "WAVE_STATISTICS 0 -1"}, 5,
       false, false, true, true, false, false, true, 0, 12, 2, 2},
      // The wave fields come with the wave set-up, after STAT_INIT: the group
      // stays on until an update finds them missing.
      {"processes whose fields are not computed", {"GLOBAL_STATISTICS 0 24 1"}, 3, true, true, false,
       true, false, false, true, 0, 24, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = fresh_dir("rules");
    auto mp = stattest::basin(dir);
    Model& m = *mp;
    m.run.runmode = c.runmode;
    m.sed.sedtrans = c.sed;
    m.sal.saltrans = c.sal;
    // Skipped in the last row, which simulates the processes but leaves their fields unallocated
    // to provoke the switching off.
    if (c.fields) {
      for (auto* a : {&m.sed.qtx, &m.sed.qty, &m.sed.rsct, &m.sal.sal, &m.sal.rssal, &m.wave.Whgt, &m.wave.Wper,
                      &m.wave.Wlen, &m.wave.wunitx, &m.wave.wunity, &m.wave.wavediss})
        a->allocate(m.geo.ncellsD);
    }
    ASSERT_TRUE(stattest::cards(m, c.cards));
    stattest::init(m);
    const auto& s = m.stat;
    EXPECT_EQ(s.statflow.on, c.flow_on);
    EXPECT_EQ(s.statsed.on, c.sed_on);
    EXPECT_EQ(s.statsal.on, c.sal_on);
    EXPECT_EQ(s.statwave.on, c.wave_on);
    // A group that is off is never allocated.
    EXPECT_EQ(s.wsemax.allocated(), c.flow_on);
    // One array stands for each group here, so a new group needs its own line.
    EXPECT_EQ(s.qnetx.allocated(), c.sed_on);
    EXPECT_EQ(s.salavg.allocated(), c.sal_on);
    EXPECT_EQ(s.wpermean.allocated(), c.wave_on);
    if (c.flow_on) {
      EXPECT_NEAR(s.statflow.starttime, c.flow_start * 3600.0f, 1e-3);
      EXPECT_NEAR(s.statflow.endtime, c.flow_end * 3600.0f, 1e-3);
      EXPECT_NEAR(s.statflow.interval, c.flow_interval * 3600.0f, 1e-3);
    }
    if (c.wave_on) {
      EXPECT_NEAR(s.statwave.interval, c.wave_interval * 3600.0f, 1e-3);
    }
    // The row that gets here has no sediment card, so the group must have taken its window from
    // the global card.
    if (c.sed && c.sed_on) {
      EXPECT_FLOAT_EQ(s.statsed.endtime, s.statglobal.endtime);
    }
    // Sediment and salinity are already off after set-up and say so in the log. The wave group
    // must not be logged yet; its message may appear only after the update below.
    if (!c.fields && c.sed) {
      std::string log = zeb::test::read_file(dir + "/ZEB_DIAG.txt");
      EXPECT_NE(log.find("Sediment statistics are switched off:"), std::string::npos) << log;
      EXPECT_NE(log.find("Salinity statistics are switched off:"), std::string::npos) << log;
      EXPECT_EQ(log.find("Wave statistics are switched off:"), std::string::npos) << log;
      // The window starts at 0, so an update at time 0 is enough to make the wave group look for
      // its fields.
      stattest::set_clock(m, 0.0, 1800.0f);
      stattest::update(m);
      EXPECT_FALSE(m.stat.statwave.on) << "an update without the wave fields";
      log = zeb::test::read_file(dir + "/ZEB_DIAG.txt");
      EXPECT_NE(log.find("Wave statistics are switched off:"), std::string::npos) << log;
    }
  }
}

TEST(StatInit, ColdStartRemovesAnOldStatisticsFileAndAHotStartKeepsIt) {
  for (bool cold : {true, false}) {
    const std::string dir = fresh_dir(cold ? "cold" : "hot");
    auto mp = stattest::basin(dir);
    Model& m = *mp;
    m.hot.coldstart = cold;
    // The old file must be in place before init. Its content is plain text, since only its
    // existence is checked afterwards.
    write_file(m.stat.statfile, "an old file");
    stattest::init(m);  // no statistics card: the rule holds all the same
    EXPECT_EQ(file_exists(m.stat.statfile), !cold);
  }
}

TEST(StatInit, SmoothnessIsZeroOnAUniformGridAndTheAreaJumpBesideARefinement) {
  const std::string dir = fresh_dir("smooth");
  {
    auto mp = stattest::basin(dir);
    Model& m = *mp;
    stattest::cards(m, {"FLOW_STATISTICS 0 1"});
    stattest::init(m);
    // Exact equality holds because neighbours of equal area differ by exactly 0, whatever they are
    // divided by.
    for (int i = 1; i <= m.geo.ncells; ++i) EXPECT_EQ(m.stat.smoothness(i), 0.0f) << i;
  }
  auto mp = stattest::basin(dir, steptest::Grid::telescoping);
  Model& m = *mp;
  stattest::cards(m, {"FLOW_STATISTICS 0 1"});
  stattest::init(m);
  // The 40 m cell south of the refined area (centre 60, 20) meets two 20 m
  // cells (centres 50, 50 and 70, 50): |1600 - 400| / sqrt(400) / sqrt(10^2 + 30^2).
  int found = 0;
  for (int i = 1; i <= m.geo.ncells; ++i) {
    // Cells are found by their centre and not by number, so the check does not depend on how the
    // grid numbers them.
    if (std::fabs(m.geo.x(i) - 60.0f) < 1e-3f && std::fabs(m.geo.y(i) - 20.0f) < 1e-3f) {
      ++found;
      // The area jump of 1200 over a side of 20 is 60, and the distance between centres is
      // sqrt(1000) = 31.62, which gives about 1.897. Both small neighbours lie equally far away,
      // so they give the same value.
      EXPECT_NEAR(m.stat.smoothness(i), 60.0 / std::sqrt(1000.0), 1e-5) << "cell " << i;
    }
    // A 40 m cell with only 40 m neighbours (centre 140, 20).
    if (std::fabs(m.geo.x(i) - 140.0f) < 1e-3f && std::fabs(m.geo.y(i) - 20.0f) < 1e-3f) {
      ++found;
      EXPECT_EQ(m.stat.smoothness(i), 0.0f) << "cell " << i;
    }
  }
  // Without this count the test would pass unnoticed if neither centre matched, as the
  // expectations sit inside the conditions.
  EXPECT_EQ(found, 2);
}
