// Calendar arithmetic against the standard library's civil calendar, and the
// clocks, ramp and date indexes.
#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

#include <sys/resource.h>

#include "utilities/time_lib.h"
#include "utillib_fixture.h"

namespace zeb {
namespace {

using namespace std::chrono;
using testing_util::LoggedModel;
using testing_util::run_capturing;

constexpr int kDay0FromUnixEpoch = 25569;  // days from 1899-12-30 to 1970-01-01

TEST(Calendar, DayNumbersMatchTheCivilCalendarFrom1801To2199) {
  LoggedModel lm;
  const sys_days first = year{1801} / January / 1, last = year{2199} / December / 31;
  int count = 0;
  for (sys_days t = first; t <= last; t += days{1}, ++count) {
    const year_month_day ymd{t};
    const int y = static_cast<int>(ymd.year()), mo = static_cast<int>(static_cast<unsigned>(ymd.month()));
    const int d = static_cast<int>(static_cast<unsigned>(ymd.day()));
    const int n = static_cast<int>(t.time_since_epoch().count()) + kDay0FromUnixEpoch;
    ASSERT_EQ(JULDAY(y, mo, d), n) << y << "-" << mo << "-" << d;

    int gy = 0, gm = 0, gd = 0;
    GREGDATE(n, gy, gm, gd);
    ASSERT_EQ(gy * 10000 + gm * 100 + gd, y * 10000 + mo * 100 + d) << n;

    // A time of day that changes from day to day, through the fractional day number and back.
    const int sod = static_cast<int>(((static_cast<long long>(n) * 7919) % 86400 + 86400) % 86400);
    double dn = 0;
    CALENDAR2JULIAN(y, mo, d, sod / 3600, sod / 60 % 60, sod % 60, dn);
    ASSERT_DOUBLE_EQ(dn, n + sod / 86400.0);
    int cy = 0, cm = 0, cd = 0, ch = 0, cmi = 0, cs = 0;
    JULIAN2CALENDAR(dn, cy, cm, cd, ch, cmi, cs);
    ASSERT_EQ(cy * 10000 + cm * 100 + cd, y * 10000 + mo * 100 + d) << dn;
    ASSERT_EQ(ch * 3600 + cmi * 60 + cs, sod) << dn;

    // Day of year, with the Gregorian leap years.
    const int doy = static_cast<int>((t - sys_days{ymd.year() / January / 1}).count()) + 1;
    int jm = 0, jd = 0;
    JULIANDAY2CALENDARMONTHDAY(lm.m, y, doy, jm, jd);
    ASSERT_EQ(jm * 100 + jd, mo * 100 + d) << y << " day " << doy;
  }
  EXPECT_EQ(count, 145732);
}

TEST(Calendar, WorkedDayNumbers) {
  EXPECT_EQ(JULDAY(1899, 12, 30), 0);
  EXPECT_EQ(JULDAY(1900, 1, 1), 2);
  EXPECT_EQ(JULDAY(1900, 3, 1), 61);
  EXPECT_EQ(JULDAY(2000, 1, 1), 36526);
  EXPECT_EQ(JULDAY(2020, 1, 1), 43831);
  EXPECT_EQ(JULDAY(2019, 13, 1), JULDAY(2020, 1, 1));   // month 13 is January of the next year
  EXPECT_EQ(JULDAY(2020, 3, 0), JULDAY(2020, 2, 29));   // day 0 is the last day of the month before
}

TEST(Calendar, FractionalDayNumbersKeepTheSecond) {
  double dn = 0;
  CALENDAR2JULIAN(2020, 1, 1, 12, 30, 0, dn);
  EXPECT_DOUBLE_EQ(dn, 43831.0 + 45000.0 / 86400.0);
  int y, mo, d, h, mi, s;
  JULIAN2CALENDAR(dn, y, mo, d, h, mi, s);
  EXPECT_EQ(std::vector<int>({y, mo, d, h, mi, s}), std::vector<int>({2020, 1, 1, 12, 30, 0}));
  JULIAN2CALENDAR(43831.75, y, mo, d, h, mi, s);
  EXPECT_EQ(std::vector<int>({y, mo, d, h, mi, s}), std::vector<int>({2020, 1, 1, 18, 0, 0}));
  // Fractions of a second are dropped ...
  JULIAN2CALENDAR(43831.0 + 3661.75 / 86400.0, y, mo, d, h, mi, s);
  EXPECT_EQ(std::vector<int>({h, mi, s}), std::vector<int>({1, 1, 1}));
  // ... but half a millisecond before midnight is midnight of the next day.
  JULIAN2CALENDAR(43831.0 + 86399.9996 / 86400.0, y, mo, d, h, mi, s);
  EXPECT_EQ(std::vector<int>({y, mo, d, h, mi, s}), std::vector<int>({2020, 1, 2, 0, 0, 0}));
  // Before day 0.
  JULIAN2CALENDAR(-0.25, y, mo, d, h, mi, s);
  EXPECT_EQ(std::vector<int>({y, mo, d, h, mi, s}), std::vector<int>({1899, 12, 29, 18, 0, 0}));
}

TEST(Calendar, DayOfYearEdges) {
  LoggedModel lm;
  struct Case {
    int year, doy, month, day;
  };
  const Case cases[] = {
      {1900, 60, 3, 1},  {2000, 60, 2, 29}, {2100, 60, 3, 1},  {2021, 60, 3, 1},   {2021, 365, 12, 31},
      {2020, 366, 12, 31}, {2021, 1, 1, 1}, {2021, 32, 2, 1},  {2021, 400, 12, 66}, {2021, -5, 1, -5},
  };
  for (const auto& c : cases) {
    int mo = 0, d = 0;
    JULIANDAY2CALENDARMONTHDAY(lm.m, c.year, c.doy, mo, d);
    EXPECT_EQ(std::pair(mo, d), std::pair(c.month, c.day)) << c.year << " day " << c.doy;
  }
  int mo = 0, d = 0;
  auto out = run_capturing([&] { JULIANDAY2CALENDARMONTHDAY(lm.m, 1999, 0, mo, d); });
  EXPECT_TRUE(out.stopped);
  EXPECT_EQ(lm.log(), "\n ERROR: Invalid Julian Day:\n Year:         1999, Julian day:            0\n");
}

TEST(Calendar, ClockTimeCountsSecondsFromDayZero) {
  EXPECT_DOUBLE_EQ(TIME_JUL({2020, 1, 1, -300, 12, 30, 5, 250}), 43831.0 * 86400.0 + 45005.25);
  EXPECT_DOUBLE_EQ(TIME_JUL({1899, 12, 30, 0, 0, 0, 0, 0}), 0.0);
  // Now, in local time, against the system clock.
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  const double expected =
      duration<double>(now.time_since_epoch()).count() + tm.tm_gmtoff + kDay0FromUnixEpoch * 86400.0;
  EXPECT_NEAR(TIME_JUL(), expected, 2.0);
  const auto v = date_and_time_now();
  EXPECT_EQ(v[3], tm.tm_gmtoff / 60);
  EXPECT_GE(v[7], 0);
  EXPECT_LT(v[7], 1000);
}

// The processor time against the operating system's own account of the
// process (getrusage), over busy work and over a sleep.  The bounds are loose
// (a factor of two) so that a loaded machine does not matter, yet a constant,
// a wrongly scaled count or the wall clock in its place fails.
TEST(Calendar, ProcessorTimeCountsBusyWorkButNotSleep) {
  auto used = [] {  // user plus system time of the process [s]
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1.0e-6 * static_cast<double>(t.tv_usec); };
    return sec(u.ru_utime) + sec(u.ru_stime);
  };
  // Busy work until the system has counted 0.2 s of processor time (giving up
  // after a minute of a starved machine's wall time).
  const double r0 = used(), c0 = TIME_CPU();
  const auto w0 = steady_clock::now();
  volatile double sink = 0;
  while (used() - r0 < 0.2 && steady_clock::now() - w0 < 60s)
    for (int i = 0; i < 100000; ++i) sink = sink + std::sqrt(static_cast<double>(i));
  const double c1 = TIME_CPU(), r1 = used();
  ASSERT_GE(r1 - r0, 0.2) << "the test got no processor time to measure";
  EXPECT_GE(c1 - c0, 0.5 * (r1 - r0));
  EXPECT_LE(c1 - c0, 2.0 * (r1 - r0));

  // A process that sleeps uses (almost) no processor time.
  const double c2 = TIME_CPU();
  const auto w2 = steady_clock::now();
  std::this_thread::sleep_for(300ms);
  const double slept = duration<double>(steady_clock::now() - w2).count();
  EXPECT_LT(TIME_CPU() - c2, 0.5 * slept);
}

TEST(Calendar, RampRisesSmoothlyFromZeroToOne) {
  EXPECT_FLOAT_EQ(RAMP_FUNC(0.0f, 3.0f), 0.0f);
  EXPECT_NEAR(RAMP_FUNC(1.5f, 3.0f), 0.5f, 1e-6f);
  EXPECT_FLOAT_EQ(RAMP_FUNC(3.0f, 3.0f), 1.0f);
  EXPECT_FLOAT_EQ(RAMP_FUNC(6.0f, 3.0f), 1.0f);
  for (float t = 0.0f; t <= 3.0f; t += 0.25f)
    EXPECT_NEAR(RAMP_FUNC(t, 3.0f), 0.5 - 0.5 * std::cos(std::acos(-1.0) * t / 3.0), 1e-6) << t;
  // No ramp: a duration of zero or less, or not a number.
  EXPECT_EQ(RAMP_FUNC(0.0f, 0.0f), 1.0f);
  EXPECT_EQ(RAMP_FUNC(2.0f, 0.0f), 1.0f);
  EXPECT_EQ(RAMP_FUNC(0.5f, -1.0f), 1.0f);
  EXPECT_EQ(RAMP_FUNC(0.5f, std::nanf("")), 1.0f);
}

TEST(Calendar, DateIndexesDecodeByTheirDigits) {
  struct Case {
    int index, year, month, day, hour, flag;
  };
  const Case cases[] = {
      {2005, 2005, 0, 0, 7, -1},        {2005082912, 2005, 8, 29, 12, 0}, {99082912, 1999, 8, 29, 12, 0},
      {30010100, 2030, 1, 1, 0, 0},      {31010100, 1931, 1, 1, 0, 0},    {5082912, 2005, 8, 29, 12, 0},
      {82912, 2000, 8, 29, 12, 0},       {120100, 2000, 12, 1, 0, 0},     {9999, 2000, 9, 99, 9, 0},
      {200508291, 2005, 8, 29, 1, 0},    {-3, -3, 0, 0, 7, -1},
  };
  for (const auto& c : cases) {
    int y = -1, mo = -1, d = -1, h = 7, mi = -1, s = -1, flag = 9;
    INDEX2CALENDAR(c.index, y, mo, d, h, mi, s, flag);
    EXPECT_EQ(std::vector<int>({y, mo, d, h, mi, s, flag}),
              std::vector<int>({c.year, c.month, c.day, c.hour, 0, 0, c.flag}))
        << c.index;
  }
}

}  // namespace
}  // namespace zeb
