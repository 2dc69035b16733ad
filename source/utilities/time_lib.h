// Time arithmetic: processor and wall-clock time, calendar dates and day
// numbers, the start-up ramp, and dates and durations written as text.
//
// Day number: days since 30 December 1899 00:00 (day 0), proleptic Gregorian
// calendar; day number = Julian Day Number - 2415019, so 1 January 1900 is
// day 2 and 1 January 2020 day 43831.  Fractional day numbers carry the time
// of day and are double precision (a 4-byte real resolves only 1/256 day near
// the present).  Clock time (TIME_JUL): seconds since day 0, local time.
//
// Julian Day Number of a Gregorian date (integer division truncating, as
// Fliegel and Van Flandern give it), with a = (month - 14)/12:
//   JDN = day - 32075 + 1461 (year + 4800 + a)/4 + 367 (month - 2 - 12 a)/12
//         - 3 ((year + 4900 + a)/100)/4
// Month and day are not checked: month 13 is January of the next year and
// day 0 the last day of the month before.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace zeb {

struct Model;

// Date and time as the platform's date-and-time query gives them: year,
// month, day, difference from UTC [min], hour, minute, second, millisecond.
using DateTimeValues = std::array<int, 8>;
DateTimeValues date_and_time_now();  // local time

double TIME_CPU();    // processor time of the program so far [s]
double TIME_CLOCK();  // a monotonic clock [s] from an arbitrary start
// Clock time [s since day 0] of the values given, or of now; the difference
// from UTC is ignored.  Resolution 1 ms.
double TIME_JUL();
double TIME_JUL(const DateTimeValues& values);

int JULDAY(int year, int month, int day);                          // day number of a date
void GREGDATE(int daynumber, int& year, int& month, int& day);      // date of a day number
// Fractional day number of a date and time, and back.  The way back rounds the
// time of day to the millisecond, then truncates to whole seconds.
void CALENDAR2JULIAN(int year, int month, int day, int hour, int minute, int second, double& daynumber);
void JULIAN2CALENDAR(double daynumber, int& year, int& month, int& day, int& hour, int& minute, int& second);
// Month and day of month of a day of year (1 = 1 January), Gregorian leap
// years.  Day of year 0 stops the run; beyond 30 November the month is 12 with
// no upper check; a negative day of year gives month 1 and that day.
void JULIANDAY2CALENDARMONTHDAY(Model& m, int year, int dayofyear, int& month, int& day);

// Start-up ramp factor 0.5 - 0.5 cos(pi min(t, T)/T): 0 at t = 0, 1 from t = T
// on; 1 (no ramp) when the duration T is 0 or less.  t and T in one unit.
float RAMP_FUNC(float time, float rampduration);

// Decodes an integer date index by its number of digits: a year alone (below
// 9999, flag -1: month, day, minute, second 0, hour unchanged), MDDHH,
// MMDDHH, YMMDDHH, YYMMDDHH (YY 31-99: 19YY, 0-30: 20YY) or YYYYMMDDHH
// (flag 0, minute and second 0).
void INDEX2CALENDAR(int index, int& year, int& month, int& day, int& hour, int& minute, int& second, int& flag);

// "  yyyy-mm-dd", "  yyyy-mm-dd hh:mm:ss" (second given) or
// "  yyyy-mm-dd hh:mm:ss.mmm" (second and millisecond given).  A field too
// narrow for its value is filled with asterisks.
std::string TIME_CAL2STR(int year, int month, int day, int hour, int minute, std::optional<int> second = {},
                         std::optional<int> millisecond = {});
// The same into a text field of len characters, blank-padded; a field too
// short for the layout gives a warning and an all-blank text.
void TIME_CAL2STR(Model& m, std::string& text, std::size_t len, int year, int month, int day, int hour, int minute,
                  std::optional<int> second = {}, std::optional<int> millisecond = {});

// A duration as "1 years, 0 days, 2 hrs, 3 min, 4.500 s": leading zero units
// left out, seconds (rounded to the millisecond) only when not 0, "0.0 sec"
// when nothing is left.  Seconds are written F7.3 while the millisecond
// setting is true, as truncated whole seconds when false.  Passing showms
// changes the setting for this and every later call (it starts true).
std::string TIME_SEC2STR(Model& m, double seconds, std::optional<bool> showms = {});
// The same into a text field of len characters, blank-padded; too short:
// a warning and an all-blank text.
void TIME_SEC2STR(Model& m, double seconds, std::string& text, std::size_t len, std::optional<bool> showms = {});

// Days, hours, minutes, whole seconds and milliseconds of a duration.
void TIME_S2DHS(double seconds, int& days, int& hours, int& minutes, int& secs, int& msecs);

}  // namespace zeb
