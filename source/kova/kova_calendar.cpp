// Calendar date <-> Julian day.
//
// The Julian day counts days (with fraction) from noon of 1 January 4713
// before the common era in the proleptic Julian calendar.  Dates up to
// 4 October 1582 are Julian-calendar dates, dates from 15 October 1582 on
// Gregorian ones; the ten days between do not exist.  Years before the common
// era are given as positive years with era flag 0 (astronomical year
// y = 1 - year, so 1 BCE is year 0).
//
// The day arithmetic is the classic Julian-day algorithm: 30.6001 days per
// month counted from March, 365.25 days per Julian year and the Gregorian
// correction 2 - A + A/4 with A the century.
#include <cmath>

#include "kova/kova.h"

namespace zeb {

namespace {

constexpr double kGregorianStartDay = 2299161.0;  // Julian day number of 15 October 1582

// Calendar date of the civil day with Julian day number `jdn` (the day that
// begins at midnight jdn - 0.5).
void civil_date(double jdn, int& era, int& year, int& month, int& day) {
  double a = jdn;
  if (jdn >= kGregorianStartDay) {
    const double alpha = std::floor(((jdn - 1867216.0) - 0.25) / 36524.25);
    a = jdn + 1.0 + alpha - std::floor(0.25 * alpha);
  }
  const double b = a + 1524.0;
  const double c = std::floor(((b - 2439870.0) - 122.1) / 365.25 + 6680.0);
  const double d = b - std::floor(365.25 * c);
  const double e = std::floor(d / 30.6001);
  day = static_cast<int>(std::floor(d - std::floor(30.6001 * e)));
  month = static_cast<int>(e) - 1;
  if (month > 12) month -= 12;
  year = static_cast<int>(c) - 4715;
  if (month > 2) --year;
  if (year <= 0) --year;  // no year 0: astronomical 0 is 1 before the common era
  era = 1;
  if (year < 0) {
    year = -year;
    era = 0;
  }
}

}  // namespace

void KV_CALENDAR_TO_JULIAN(int era, int year, int month, int day, int hour, int minute, int second,
                           double& julian, int& error) {
  const bool common_era = era != 0;
  if (year == 0 || (common_era && year == 1582 && month == 10 && day >= 5 && day <= 14)) {
    error = KV_ERR_GENERAL;
    return;
  }
  const double y = common_era ? year : 1 - year;
  double jy, jm;
  if (month > 2) {
    jy = y;
    jm = month + 1;
  } else {
    jy = y - 1;
    jm = month + 13;
  }
  double jd = std::floor(std::floor(30.6001 * jm) + std::floor(365.25 * jy) + day + 1720995.0);
  if ((12.0 * y + month) * 31.0 + day >= 588829.0) {  // 15 October 1582 and later
    const double ja = std::floor(0.01 * jy);
    jd += std::floor(0.25 * ja) + (2.0 - ja);
  }
  double f = hour / 24.0 - 0.5;
  if (f < 0.0) {
    f += 1.0;
    jd -= 1.0;
  }
  julian = ((second / 60.0 + minute) / 60.0) / 24.0 + f + jd;
  error = 1;
}

void KV_JULIAN_TO_CALENDAR(int& era, int& year, int& month, int& day, int& hour, int& minute,
                           int& second, double julian, int& error) {
  // Day number of the civil day and the fraction of it since midnight.  The
  // calendar switch is decided on this civil day number, so that the day
  // 15 October 1582 starts at its midnight (Julian day 2299160.5).
  double jdn = std::floor(julian);
  double frac = julian - jdn + 0.5;
  if (frac >= 1.0) {
    frac -= 1.0;
    jdn += 1.0;
  }

  const double h = 24.0 * frac;
  hour = static_cast<int>(std::floor(h));
  minute = static_cast<int>(std::floor((h - hour) * 60.0));
  const double s = ((h - hour) * 60.0 - minute) * 60.0;
  second = static_cast<int>(std::floor(s));
  if (s - second > 0.5) ++second;
  if (second == 60) { second = 0; ++minute; }
  if (minute == 60) { minute = 0; ++hour; }
  if (hour == 24) {
    // The time rounded up to midnight: the date is the next civil day, with
    // its month and year (31 January 23:59:59.6 is 1 February 00:00:00).
    hour = 0;
    jdn += 1.0;
  }
  civil_date(jdn, era, year, month, day);
  error = 1;
}

}  // namespace zeb
