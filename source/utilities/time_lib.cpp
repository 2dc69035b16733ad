// Clocks, calendar arithmetic, the start-up ramp and date indexes.
#include "utilities/time_lib.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <string>

#include "core/fortran_format.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

constexpr int kDayZeroJdn = 2415019;  // Julian Day Number of 30 December 1899
constexpr long long kMsPerDay = 86400000LL;

int julian_day_number(int year, int month, int day) {
  // a is -1 for January and February and 0 for March to December, so the first two months count as
  // the end of the previous year and the leap day falls last. This relies on division truncating
  // towards zero. 1 January 2000 gives 1 - 32075 + 2483334 + 336 - 51 = 2451545.
  const int a = (month - 14) / 12;
  return day - 32075 + 1461 * (year + 4800 + a) / 4 + 367 * (month - 2 - 12 * a) / 12 -
         3 * ((year + 4900 + a) / 100) / 4;
}

bool gregorian_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

DateTimeValues date_and_time_now() {
  using namespace std::chrono;
  // The clock is read once, so that the seconds and the milliseconds belong to the same instant.
  const auto now = system_clock::now();
  const auto secs = floor<seconds>(now);
  const auto ms = duration_cast<milliseconds>(now - secs).count();
  const std::time_t t = system_clock::to_time_t(secs);
  std::tm tm{};
  localtime_r(&t, &tm);
  // The C library counts years from 1900 and months from 0, and gives the offset from UTC in
  // seconds.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, static_cast<int>(tm.tm_gmtoff / 60),
          tm.tm_hour,        tm.tm_min,     tm.tm_sec,  static_cast<int>(ms)};
}

double TIME_CPU() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

double TIME_CLOCK() {
  using namespace std::chrono;
  // Unlike TIME_JUL, this clock does not jump when the local time is changed, so it suits
  // measuring intervals.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double TIME_JUL() { return TIME_JUL(date_and_time_now()); }

double TIME_JUL(const DateTimeValues& v) {
  const double days = julian_day_number(v[0], v[1], v[2]) - kDayZeroJdn;
  // v[3], the difference from UTC, is skipped. 1 January 1900 06:00 gives 2 * 86400 + 21600 =
  // 194400.
  return days * 86400.0 + v[4] * 3600.0 + v[5] * 60.0 + v[6] + v[7] * 0.001;
}

int JULDAY(int year, int month, int day) { return julian_day_number(year, month, day) - kDayZeroJdn; }

void GREGDATE(int daynumber, int& year, int& month, int& day) {
  // Fliegel and Van Flandern's inverse, from the Julian Day Number.
  long l = static_cast<long>(daynumber) + 2483588;  // JDN + 68569
  // n counts centuries, i the years within one and j the months from March. Each step uses the l
  // left by the one before, so the order matters. Day number 2 gives n = 67, i = 99, j = 11 and so
  // 1 January 1900.
  const long n = 4 * l / 146097;
  l = l - (146097 * n + 3) / 4;
  const long i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  const long j = 80 * l / 2447;
  day = static_cast<int>(l - 2447 * j / 80);
  // j is 11 or 12 for January and February; l is then 1 and moves them into the next calendar
  // year.
  l = j / 11;
  month = static_cast<int>(j + 2 - 12 * l);
  year = static_cast<int>(100 * (n - 49) + i + l);
}

void CALENDAR2JULIAN(int year, int month, int day, int hour, int minute, int second, double& daynumber) {
  const double seconds_of_day = hour * 3600.0 + minute * 60.0 + second;
  daynumber = static_cast<double>(JULDAY(year, month, day)) + seconds_of_day / 86400.0;
}

void JULIAN2CALENDAR(double daynumber, int& year, int& month, int& day, int& hour, int& minute, int& second) {
  // The time of day is rounded to the millisecond first, so that a day number
  // made from whole seconds gives those seconds back despite round-off; the
  // milliseconds are then dropped.
  double whole = std::floor(daynumber);
  long long ms = std::llround((daynumber - whole) * static_cast<double>(kMsPerDay));
  // Rounding can reach a full 24 hours; without this carry the hour would come out as 24.
  if (ms >= kMsPerDay) {
    whole += 1.0;
    ms -= kMsPerDay;
  }
  GREGDATE(static_cast<int>(whole), year, month, day);
  hour = static_cast<int>(ms / 3600000);
  minute = static_cast<int>(ms / 60000 % 60);
  second = static_cast<int>(ms / 1000 % 60);
}

void JULIANDAY2CALENDARMONTHDAY(Model& m, int year, int dayofyear, int& month, int& day) {
  static constexpr int kEnds[2][12] = {{31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
                                       {31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};
  if (dayofyear == 0)
    DIAG_PRINT_ERROR(m, "Invalid Julian Day: ",
                     "Year: " + list_directed(year) + ", Julian day: " + list_directed(dayofyear));
  const int* ends = kEnds[gregorian_leap(year) ? 1 : 0];
  if (dayofyear <= 31) {
    month = 1;
    day = dayofyear;
    return;
  }
  // Takes the first month whose last day is not before dayofyear. Day 60 is 29 February in a leap
  // year (60 - 31) and 1 March otherwise (60 - 59). December is what remains after the loop.
  for (int mo = 2; mo <= 11; ++mo) {
    if (ends[mo - 1] >= dayofyear) {
      month = mo;
      day = dayofyear - ends[mo - 2];
      return;
    }
  }
  month = 12;
  day = dayofyear - ends[10];
}

float RAMP_FUNC(float time, float rampduration) {
  // Written as a negated comparison so that a duration that is not a number also means no ramp.
  if (!(rampduration > 0.0f)) return 1.0f;  // no ramp
  constexpr float pi4 = 3.1415927f;
  // The minimum holds the angle at pi once the ramp is over. Halfway the factor is 0.5, after a
  // quarter of the duration about 0.146.
  return 0.5f - 0.5f * std::cos(pi4 * std::min(time, rampduration) / rampduration);
}

namespace {

// A field of a left-aligned digit text, read as an integer the way a
// formatted read does: blanks (and positions past the end) are ignored, an
// all-blank field is 0.
int digits_field(const std::string& s, std::size_t pos, std::size_t width) {
  int v = 0;
  for (std::size_t k = pos; k < pos + width && k < s.size(); ++k)
    if (s[k] >= '0' && s[k] <= '9') v = 10 * v + (s[k] - '0');
  return v;
}

}  // namespace

void INDEX2CALENDAR(int index, int& year, int& month, int& day, int& hour, int& minute, int& second, int& flag) {
  if (index < 9999) {
    year = index;
    // hour is not written on this path, so the caller must have set it before relying on it.
    month = day = minute = second = 0;
    flag = -1;
    return;
  }
  const std::string s = std::to_string(index);
  std::size_t p = 0;  // first position of the month
  if (index <= 99998) {
    year = 2000;
    // 31512 is read as month 3, day 15, hour 12.
    month = digits_field(s, 0, 1);
    p = 1;
  } else if (index <= 999998) {
    year = 2000;
    p = 0;
  } else if (index <= 9999998) {
    // An integer cannot keep leading zeros, so the years 2001 to 2009 arrive with one year digit:
    // 5031512 is 15 March 2005, 12 h.
    year = 2000 + digits_field(s, 0, 1);
    p = 1;
  } else if (index <= 99999998) {
    const int yy = digits_field(s, 0, 2);
    year = yy >= 31 ? 1900 + yy : 2000 + yy;
    p = 2;
  } else {
    // With a 32-bit int the largest index is 2147483647, so four-digit years cannot go beyond
    // 2147.
    year = digits_field(s, 0, 4);
    p = 4;
  }
  // The five-digit form has its one-digit month already; the longer forms read two digits here and
  // move p on to the day.
  if (index > 99998) {
    month = digits_field(s, p, 2);
    p += 2;
  }
  day = digits_field(s, p, 2);
  hour = digits_field(s, p + 2, 2);
  minute = second = 0;
  flag = 0;
}

}  // namespace zeb
