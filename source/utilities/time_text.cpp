// Dates and durations written as text for the banners, the progress report
// and the end-of-run report.
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/fortran_format.h"
#include "core/model.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"
#include "utilities/time_lib.h"

namespace zeb {

namespace {

// Iw.d: at least d digits (leading zeros), right-aligned in w; asterisks when
// the value does not fit.
std::string int_field(long long v, int w, int d) {
  std::string digits = std::to_string(v < 0 ? -v : v);
  if (static_cast<int>(digits.size()) < d) digits.insert(0, static_cast<std::size_t>(d) - digits.size(), '0');
  if (v < 0) digits.insert(0, 1, '-');
  if (static_cast<int>(digits.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - digits.size(), ' ') + digits;
}

// Fits a layout into a text field of len characters; too long: the warning
// and a blank field.
void put_field(Model& m, const std::string& layout, std::string& text, std::size_t len, const char* warning) {
  if (layout.size() > len) {
    DIAG_PRINT_WARNING(m, warning);
    text.assign(len, ' ');
    return;
  }
  text = pad_to(layout, len);
}

}  // namespace

std::string TIME_CAL2STR(int year, int month, int day, int hour, int minute, std::optional<int> second,
                         std::optional<int> millisecond) {
  std::string s = "  " + int_field(year, 4, 1) + "-" + int_field(month, 2, 2) + "-" + int_field(day, 2, 2);
  if (second) {
    s += " " + int_field(hour, 2, 2) + ":" + int_field(minute, 2, 2) + ":" + int_field(*second, 2, 2);
    if (millisecond) s += "." + int_field(*millisecond, 3, 3);
  }
  return s;
}

void TIME_CAL2STR(Model& m, std::string& text, std::size_t len, int year, int month, int day, int hour, int minute,
                  std::optional<int> second, std::optional<int> millisecond) {
  put_field(m, TIME_CAL2STR(year, month, day, hour, minute, second, millisecond), text, len,
            "Could not convert calendar to string in time_cal2str()");
}

void TIME_S2DHS(double seconds, int& days, int& hours, int& minutes, int& secs, int& msecs) {
  const long long d = static_cast<long long>(seconds / 86400.0);
  const long long h = static_cast<long long>(seconds / 3600.0) - 24 * d;
  const long long mi = static_cast<long long>(seconds / 60.0) - 60 * h - 1440 * d;
  const double r = seconds - 86400.0 * static_cast<double>(d) - 3600.0 * static_cast<double>(h) -
                   60.0 * static_cast<double>(mi);
  days = static_cast<int>(d);
  hours = static_cast<int>(h);
  minutes = static_cast<int>(mi);
  secs = static_cast<int>(r);
  msecs = static_cast<int>(std::round((r - secs) * 1000.0));
}

std::string TIME_SEC2STR(Model& m, double seconds, std::optional<bool> showms) {
  if (showms) m.watch.sec2str_showms = *showms;
  // Past a million centuries the text in years means nothing, and the whole
  // units below would not fit their integers.
  if (!std::isfinite(seconds)) return "n/a";
  if (std::fabs(seconds) > 3.0e15) return std::string(trim(fmt_pe(seconds, 10, 3))) + " s";
  // Whole days, hours and minutes, each truncated; the remainder in seconds.
  long long d = static_cast<long long>(seconds / 86400.0);
  const long long h = static_cast<long long>(seconds / 3600.0) - 24 * d;
  const long long mi = static_cast<long long>(seconds / 60.0) - 60 * h - 1440 * d;
  double r = seconds - 86400.0 * static_cast<double>(d) - 3600.0 * static_cast<double>(h) -
             60.0 * static_cast<double>(mi);
  // Round the remainder to the millisecond; less than 10 ms counts as none.
  const double whole = std::trunc(r);
  r = whole + std::round((r - whole) * 1000.0) * 0.001;
  if (r > 0.0 && r < 0.01) r = 0.0;
  long long y = 0;
  if (d >= 365) {  // years of 365 days
    y = d / 365;
    d -= 365 * y;
  }

  const bool with_seconds = r != 0.0;
  const int level = y > 0 ? 4 : d > 0 ? 3 : h > 0 ? 2 : mi > 0 ? 1 : 0;
  std::string s;
  if (level >= 4) s += std::to_string(y) + " years, ";
  if (level >= 3) s += std::to_string(d) + " days, ";
  if (level >= 2) s += std::to_string(h) + " hrs, ";
  if (level >= 1) s += std::to_string(mi) + (with_seconds ? " min, " : " min");
  if (with_seconds) {
    if (m.watch.sec2str_showms) s += fmt_f(r, 7, 3) + " s";
    else s += std::to_string(static_cast<long long>(r)) + " s";
  }
  if (s.empty()) s = "0.0 sec";
  return s;
}

void TIME_SEC2STR(Model& m, double seconds, std::string& text, std::size_t len, std::optional<bool> showms) {
  put_field(m, TIME_SEC2STR(m, seconds, showms), text, len, "Could not convert time to string in time_sec2str()");
}

}  // namespace zeb
