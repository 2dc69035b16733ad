// Calendar date <-> Julian day: worked values, the Gregorian reform, the
// era flag, and a round trip for every day of 1700 to 2300 checked against
// the C++ standard library's proleptic Gregorian day count.
#include <gtest/gtest.h>

#include <chrono>

#include "kova/kova.h"

using namespace zeb;

namespace {

struct Date {
  int era, year, month, day, hour, minute, second;
};

double to_julian(const Date& d, int* status = nullptr) {
  double jd = -12345.0;
  int err = 0;
  KV_CALENDAR_TO_JULIAN(d.era, d.year, d.month, d.day, d.hour, d.minute, d.second, jd, err);
  if (status) *status = err;
  return jd;
}

Date to_date(double jd) {
  Date d{};
  int err = 0;
  KV_JULIAN_TO_CALENDAR(d.era, d.year, d.month, d.day, d.hour, d.minute, d.second, jd, err);
  EXPECT_EQ(err, 1);
  return d;
}

void expect_date(const Date& got, const Date& want, const std::string& what) {
  EXPECT_EQ(got.era, want.era) << what;
  EXPECT_EQ(got.year, want.year) << what;
  EXPECT_EQ(got.month, want.month) << what;
  EXPECT_EQ(got.day, want.day) << what;
  EXPECT_EQ(got.hour, want.hour) << what;
  EXPECT_EQ(got.minute, want.minute) << what;
  EXPECT_EQ(got.second, want.second) << what;
}

}  // namespace

TEST(KovaCalendar, WorkedValuesBothWays) {
  struct Case {
    Date date;
    double julian;
  };
  const Case cases[] = {
      {{1, 2000, 1, 1, 12, 0, 0}, 2451545.0},   // J2000.0
      {{1, 2000, 1, 1, 0, 0, 0}, 2451544.5},
      {{1, 1582, 10, 15, 0, 0, 0}, 2299160.5},  // first Gregorian day
      {{1, 1582, 10, 4, 0, 0, 0}, 2299159.5},   // last Julian day, one day earlier
      {{0, 4713, 1, 1, 12, 0, 0}, 0.0},         // origin of the count
      {{0, 1, 12, 31, 0, 0, 0}, 1721422.5},     // 31 December 1 BCE
      {{1, 1, 1, 1, 0, 0, 0}, 1721423.5},       // 1 January 1 CE
      {{1, 1899, 12, 30, 0, 0, 0}, 2415018.5},  // day 0 of the time library
      {{1, 1858, 11, 17, 0, 0, 0}, 2400000.5},  // modified Julian day 0
      {{1, 1957, 10, 4, 19, 26, 24}, 2436116.31},  // Meeus, Astronomical Algorithms, ex. 7.a
  };
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.date.year) + "-" + std::to_string(c.date.month) + "-" +
                             std::to_string(c.date.day);
    int status = 0;
    EXPECT_NEAR(to_julian(c.date, &status), c.julian, 1e-9) << what;
    EXPECT_EQ(status, 1);
    expect_date(to_date(c.julian), c.date, what);
  }
}

TEST(KovaCalendar, RoundTripEveryDayOf1700To2300) {
  using namespace std::chrono;
  // Julian day of 1970-01-01 00:00 (the epoch of sys_days).
  constexpr double kUnixEpoch = 2440587.5;
  const sys_days first = year{1700} / January / 1, last = year{2300} / December / 31;
  const int times[][3] = {{0, 0, 0}, {12, 0, 0}, {23, 59, 59}, {6, 30, 15}};
  int failures = 0;
  for (sys_days d = first; d <= last && failures < 5; d += days{1}) {
    const year_month_day ymd{d};
    const double midnight = kUnixEpoch + d.time_since_epoch().count();
    for (const auto& t : times) {
      Date date{1, int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())), t[0], t[1], t[2]};
      const double jd = to_julian(date);
      const double expected = midnight + (t[0] * 3600 + t[1] * 60 + t[2]) / 86400.0;
      if (std::abs(jd - expected) > 1e-8) {
        ADD_FAILURE() << "to Julian " << date.year << "-" << date.month << "-" << date.day << ": " << jd;
        ++failures;
      }
      Date back = to_date(jd);
      if (back.year != date.year || back.month != date.month || back.day != date.day ||
          back.hour != date.hour || back.minute != date.minute || back.second != date.second ||
          back.era != 1) {
        ADD_FAILURE() << "round trip " << date.year << "-" << date.month << "-" << date.day << " "
                      << t[0] << ":" << t[1] << ":" << t[2] << " came back " << back.year << "-"
                      << back.month << "-" << back.day << " " << back.hour << ":" << back.minute << ":"
                      << back.second;
        ++failures;
      }
    }
  }
}

TEST(KovaCalendar, RefusedDatesLeaveTheJulianDayUnchanged) {
  const Date refused[] = {{1, 0, 6, 1, 0, 0, 0}, {0, 0, 6, 1, 0, 0, 0}, {1, 1582, 10, 5, 0, 0, 0},
                          {1, 1582, 10, 14, 23, 0, 0}};
  for (const auto& d : refused) {
    int status = 0;
    EXPECT_EQ(to_julian(d, &status), -12345.0);
    EXPECT_EQ(status, KV_ERR_GENERAL);
  }
  // Before the common era the reform days are ordinary dates.
  int status = 0;
  to_julian({0, 1582, 10, 5, 0, 0, 0}, &status);
  EXPECT_EQ(status, 1);
}

TEST(KovaCalendar, ReformDayStartsAtItsMidnight) {
  // The whole civil day 15 October 1582 (Julian days 2299160.5 to 2299161.5)
  // is Gregorian; the day before it is 4 October.
  expect_date(to_date(2299160.5), {1, 1582, 10, 15, 0, 0, 0}, "reform midnight");
  expect_date(to_date(2299160.75), {1, 1582, 10, 15, 6, 0, 0}, "reform morning");
  expect_date(to_date(2299160.25), {1, 1582, 10, 4, 18, 0, 0}, "evening before");
}

TEST(KovaCalendar, TimeRoundedToMidnightCarriesIntoMonthAndYear) {
  struct Case {
    Date before;  // last second of a day, plus 0.6 s
    Date after;
  };
  const Case cases[] = {
      {{1, 2021, 1, 31, 23, 59, 59}, {1, 2021, 2, 1, 0, 0, 0}},
      {{1, 2020, 2, 29, 23, 59, 59}, {1, 2020, 3, 1, 0, 0, 0}},
      {{1, 1999, 12, 31, 23, 59, 59}, {1, 2000, 1, 1, 0, 0, 0}},
      {{1, 1582, 10, 4, 23, 59, 59}, {1, 1582, 10, 15, 0, 0, 0}},
      {{0, 1, 12, 31, 23, 59, 59}, {1, 1, 1, 1, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const double jd = to_julian(c.before) + 0.6 / 86400.0;
    expect_date(to_date(jd), c.after, std::to_string(c.before.year) + "-" + std::to_string(c.before.month));
  }
}
