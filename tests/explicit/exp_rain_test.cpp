// Rainfall and evaporation of the explicit step from an hourly file.
#include <gtest/gtest.h>

#include <omp.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "explicit/exp_fixture.h"
#include "explicit/exp_lib.h"
#include "explicit/exp_struct_cards.h"
#include "support/run_program.h"
#include "support/stop_text.h"

namespace zeb {
namespace {

using test::explicit_grid;

// A row of four 10 m x 10 m cells: 1 and 2 wet (bed -2 m, cell 2 only
// 0.06 m deep), 3 dry (bed +1 m, a film of 0.045 m), 4 a rubble mound of
// porosity 0.2 on a base 2 m down, level 0; salinity and A-D sediment on,
// their record volumes from the levels.
struct RainRow {
  Model m;
  std::string file;
  explicit RainRow(const std::string& records) {
    explicit_grid(m, {10, 10, 10, 10}, {10}, {2.0f, 2.0f, -1.0f, 2.0f});
    INITIALIZE_FLOW_ARRAYS(m);
    INITIALIZE_ACTIVITYARRAY(m);
    auto& g = m.exp.g;
    const int nd = m.geo.ncellsD;
    m.sal.saltrans = true;
    g.ad_on = true;
    m.sal.sal.allocate(nd);
    m.exp.tr.salrec.allocate(nd);
    m.exp.tr.sedrec.allocate(nd);
    test::mound_cards(m, {4}, {0.02f}, 2.0f);
    ::testing::internal::CaptureStdout();
    INITIALIZE_STRUCTURES_QZT(m);
    ::testing::internal::GetCapturedStdout();
    const float lev[] = {0.0f, -1.94f, 1.045f, 0.0f};
    const float sal[] = {30.0f, 20.0f, 10.0f, 25.0f};
    for (int c = 1; c <= 4; ++c) {
      m.flow.eta(c) = g.etan_exp(c) = lev[c - 1];
      m.flow.iwet(c) = c == 3 ? 0 : 1;
      m.sal.sal(c) = sal[c - 1];
      m.exp.tr.salrec(c).sal_vol = volume(c);
      m.exp.tr.sedrec(c).sed_conc = 0.1f * sal[c - 1];
      m.exp.tr.sedrec(c).sed_vol = static_cast<float>(volume(c));
    }
    file = test::test_dir() + "/rain.txt";
    test::write_file(file, records);
    g.rain_file_exp = file;
    g.rain_stream = std::make_shared<std::ifstream>(file);
    g.rain_on_exp = true;
    g.rf_frac_ro = 0.5f;
  }
  double por(int c) const { return c == 4 ? 0.2 : 1.0; }
  double volume(int c) const {
    return por(c) * (static_cast<double>(m.exp.g.etan_exp(c)) - m.geo.zb(c)) * m.geo.dx(c) * m.geo.dy(c);
  }
  // One application: the clock at an hour, as the driver leaves it.
  std::string apply() {
    m.exp.g.rain_clock_exp = 3600.0f;
    ::testing::internal::CaptureStdout();
    RAIN_EVAP(m);
    return ::testing::internal::GetCapturedStdout();
  }
};

// Rain 0.010 m and evaporation 0.004 m in the hour, half the rain on dry
// cells: wet cells gain W = 0.006 m, the dry cell Dr = 0.005 m,
// the mound cell W / 0.2; the volume gained is W A_wet + Dr A_dry; each
// concentration scales by V / (V + r).
TEST(ExplicitRain, VolumeAndConcentrationRules) {
  RainRow r("0.010, 0.004   ! hour 1\n");
  double v0[5], s0[5], c0[5];
  double total0 = 0.0;
  for (int c = 1; c <= 4; ++c) {
    v0[c] = r.volume(c);
    s0[c] = r.m.sal.sal(c);
    c0[c] = r.m.exp.tr.sedrec(c).sed_conc;
    total0 += v0[c];
  }
  const float e0[] = {0.0f, 0.0f, -1.94f, 1.045f, 0.0f};
  r.apply();
  const double w = 0.010 - 0.004, dr = 0.5 * 0.010, area = 100.0;
  EXPECT_NEAR(r.m.exp.g.etan_exp(1) - e0[1], w, 1e-7);
  EXPECT_NEAR(r.m.exp.g.etan_exp(2) - e0[2], w, 2e-7);
  EXPECT_NEAR(r.m.exp.g.etan_exp(3) - e0[3], dr, 2e-7);
  EXPECT_NEAR(r.m.exp.g.etan_exp(4) - e0[4], w / 0.2, 1e-7) << "mound cell: the depth over the porosity";
  double total = 0.0;
  for (int c = 1; c <= 4; ++c) total += r.volume(c);
  const double want = w * area * 3 + dr * area;
  EXPECT_NEAR(total - total0, want, 1e-5) << "volume gained " << total - total0 << " expected " << want;
  for (int c = 1; c <= 4; ++c) {
    const double rr = (c == 3 ? dr : w) * area;
    const double scale = v0[c] / (v0[c] + rr);
    EXPECT_NEAR(r.m.sal.sal(c), s0[c] * scale, 2e-6 * s0[c]) << "salinity of cell " << c;
    EXPECT_NEAR(r.m.exp.tr.sedrec(c).sed_conc, c0[c] * scale, 2e-6 * c0[c])
        << "A-D concentration of cell " << c;
    EXPECT_NEAR(r.m.exp.tr.salrec(c).sal_vol, v0[c] + rr, 1e-6 * rr) << "record volume of cell " << c;
  }
  EXPECT_EQ(r.m.exp.g.rain_clock_exp, 0.0f);
  EXPECT_EQ(r.m.exp.g.rain_record_exp, 1);
}

// Evaporation of 0.5 m in an hour: the deep cell loses it, the shallow wet
// cell only its water above zb + 0.1 hdry, the dry cell nothing; salinity
// rises by the ratio of the volumes.
TEST(ExplicitRain, EvaporationStopsAtTheFloor) {
  RainRow r("0.0 0.5\n");
  const double s2 = r.m.sal.sal(2), v2 = r.volume(2);
  r.apply();
  EXPECT_NEAR(r.m.exp.g.etan_exp(1), -0.5f, 1e-7);
  const float floor2 = static_cast<float>(-2.0 + 0.1 * 0.05);
  EXPECT_EQ(r.m.exp.g.etan_exp(2), floor2) << "shallow cell down to its floor";
  EXPECT_EQ(r.m.exp.g.etan_exp(3), 1.045f) << "no evaporation from a dry cell";
  EXPECT_NEAR(r.m.sal.sal(2), s2 * v2 / r.volume(2), 1e-4 * s2) << "salinity concentrated by the volume ratio";
  EXPECT_GT(r.m.exp.tr.salrec(2).sal_vol, 0.0);
}

// The clock: below an hour nothing is read; at an hour an hour is taken off
// and the rest carried.  A file that runs out keeps its last record, with one
// warning.
TEST(ExplicitRain, ClockAndExhaustedFile) {
  RainRow r("0.002 0.0\n0.003\n  0.001 trailing words\n");
  r.m.exp.g.rain_clock_exp = 3599.5f;
  RAIN_EVAP(r.m);
  EXPECT_EQ(r.m.exp.g.rain_record_exp, 0) << "under an hour: no record read";
  EXPECT_EQ(r.m.exp.g.rain_clock_exp, 3599.5f);
  r.m.exp.g.rain_clock_exp = 3600.75f;
  RAIN_EVAP(r.m);
  EXPECT_EQ(r.m.exp.g.rain_clock_exp, 0.75f) << "the clock keeps the rest of the hour";
  EXPECT_EQ(r.m.exp.g.rain_rate_exp, 0.002f);
  r.apply();
  EXPECT_EQ(r.m.exp.g.rain_rate_exp, 0.003f) << "a record over two lines";
  EXPECT_EQ(r.m.exp.g.evap_rate_exp, 0.001f);
  const float before = r.m.exp.g.etan_exp(1);
  std::string out = r.apply();
  out += r.apply();
  EXPECT_EQ(r.m.exp.g.rain_record_exp, 2);
  EXPECT_NEAR(r.m.exp.g.etan_exp(1) - before, 2 * 0.002, 1e-7) << "the last record stays in force";
  int warnings = 0;
  for (auto at = out.find("has no record"); at != std::string::npos; at = out.find("has no record", at + 1)) ++warnings;
  EXPECT_EQ(warnings, 1) << out;
}

// An unreadable record stops the run, naming the file and the record.
TEST(ExplicitRain, UnreadableRecordStops) {
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {{"0.01 abc\n", "record 1 (line 1): \"abc\" is not a number"},
                        {"0.01 0.0\n\n0.02 x\n", "record 2 (line 3)"},
                        {"0.01\n", "record 1 (line 1): the file ends inside the record"},
                        {"0.01 nan\n", "record 1"}};
  // A line of two million characters (a damaged file): refused, not read.
  const std::string long_line = "0.01 0.0\n" + std::string(2000000, '1') + "\n";
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.push_back({long_line.c_str(), "record 2: line 2 is longer than"});
  for (const auto& c : all) {
    RainRow r(c.text);
    const std::string out = test::stop_text([&] {
      for (int k = 0; k < 3; ++k) {
        r.m.exp.g.rain_clock_exp = 3600.0f;
        RAIN_EVAP(r.m);
      }
    });
    EXPECT_NE(out.find(r.file), std::string::npos) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << "expected \"" << c.says << "\" in: " << out;
  }
}

// RF_FILENAME must name a regular file (a directory, a device or a FIFO
// would hang the run or feed it without end).
TEST(ExplicitRain, RainfallFileMustBeARegularFile) {
  Model m;
  m.run.ctlfile = test::test_dir() + "/case.zbcards";
  m.run.dgfile = test::test_dir() + "/ZEB_DIAG.txt";
  m.com.dt = 2.0f;
  m.flow.hmin = 0.05f;
  test::write_file(m.run.ctlfile, "RF_FILENAME \"" + test::test_dir() + "\"\n");
  const std::string out = test::stop_text([&] { READCARDFILE_EXP(m); });
  EXPECT_NE(out.find("The rainfall file could not be opened"), std::string::npos) << out;
  EXPECT_NE(out.find("is a directory"), std::string::npos) << out;
}

// After a hot start at 2.5 h the file resumes with the record of hour 3, its
// clock half an hour on.
TEST(ExplicitRain, HotStartResumesAtTheStartHour) {
  RainRow r("0.001 0\n0.002 0\n0.003 0\n0.004 0\n");
  r.m.hot.coldstart = false;
  r.m.com.timesec = 2.5 * 3600.0;
  exp_rain_start(r.m);
  EXPECT_EQ(r.m.exp.g.rain_record_exp, 2);
  EXPECT_EQ(r.m.exp.g.rain_clock_exp, 1800.0f);
  r.apply();
  EXPECT_EQ(r.m.exp.g.rain_rate_exp, 0.003f);
}

// One, four and eight threads give the same levels and salinities to the
// last bit, on a basin large enough for the cell loop to take a team.
TEST(ExplicitRain, ThreadCountDoesNotChangeResult) {
  std::vector<float> ref;
  for (int nt : {1, 4, 8}) {
    Model m;
    test::holed_basin(m);
    INITIALIZE_FLOW_ARRAYS(m);
    const int nd = m.geo.ncellsD;
    m.sal.saltrans = true;
    m.sal.sal.allocate(nd);
    m.exp.tr.salrec.allocate(nd);
    for (int i = 1; i <= nd; ++i) {
      m.flow.iwet(i) = m.flow.eta(i) - m.geo.zb(i) > 0.05f ? 1 : 0;
      m.sal.sal(i) = 10.0f + 0.001f * static_cast<float>(i % 997);
      m.exp.tr.salrec(i).sal_vol =
          100.0 * (static_cast<double>(m.flow.eta(i)) - m.geo.zb(i));
    }
    const std::string file = test::test_dir() + "/rain_threads.txt";
    test::write_file(file, "0.013 0.004\n");
    m.exp.g.rain_file_exp = file;
    m.exp.g.rain_stream = std::make_shared<std::ifstream>(file);
    m.exp.g.rain_on_exp = true;
    m.exp.g.rf_frac_ro = 0.3f;
    m.exp.g.rain_clock_exp = 3600.0f;
    omp_set_num_threads(nt);
    RAIN_EVAP(m);
    std::vector<float> got(m.exp.g.etan_exp.begin(), m.exp.g.etan_exp.end());
    got.insert(got.end(), m.sal.sal.begin(), m.sal.sal.end());
    if (ref.empty()) ref = got;
    else EXPECT_TRUE(got == ref) << nt << " threads differ from one";
  }
  omp_set_num_threads(1);
}

}  // namespace
}  // namespace zeb
