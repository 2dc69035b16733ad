// Durations and dates written as text.
#include <optional>
#include <string>

#include "utilities/time_lib.h"
#include "utillib_fixture.h"

namespace zeb {
namespace {

using testing_util::LoggedModel;

// Compares the text and unit splits from TIME_SEC2STR, TIME_CAL2STR and TIME_S2DHS with exact
// expected values, blanks included, since callers line these strings up in columns. Some calls
// return the text; others take a model, a destination string and a width, and fill that string to
// the width. The model carries state between calls: the millisecond setting last given to
// TIME_SEC2STR, and the log that collects warnings. The order of calls within a test therefore
// matters, and a fresh LoggedModel starts with milliseconds on.
TEST(TimeText, DurationsNameTheirUnitsFromTheFirstNonZeroOne) {
  LoggedModel lm;
  struct Case {
    double seconds;
    bool showms;
    const char* text;
  };
  // A year counts as 365 days, so 400 days give 1 year and 35 days. Once a larger unit appears,
  // the smaller ones down to minutes are written even when zero, while zero seconds are left out:
  // 3600 becomes "1 hrs, 0 min".
  const Case cases[] = {
      {0.0, true, "0.0 sec"},
      {0.005, true, "0.0 sec"},                  // below 10 ms counts as nothing
      {0.01, true, "  0.010 s"},
      {59.9996, true, " 60.000 s"},              // rounded to the millisecond
      {61.0, true, "1 min,   1.000 s"},
      {3600.0, true, "1 hrs, 0 min"},
      {3725.5, true, "1 hrs, 2 min,   5.500 s"},
      {3725.5, false, "1 hrs, 2 min, 5 s"},
      {90061.0, false, "1 days, 1 hrs, 1 min, 1 s"},
      {86400.0 * 2, false, "2 days, 0 hrs, 0 min"},
      {31536000.0, true, "1 years, 0 days, 0 hrs, 0 min"},
      {86400.0 * 400 + 5.25, false, "1 years, 35 days, 0 hrs, 0 min, 5 s"},
  };
  for (const auto& c : cases) EXPECT_EQ(TIME_SEC2STR(lm.m, c.seconds, c.showms), c.text) << c.seconds;
}

TEST(TimeText, MillisecondSettingStaysUntilChanged) {
  LoggedModel lm;
  EXPECT_EQ(TIME_SEC2STR(lm.m, 5.25), "  5.250 s");  // true at the start
  EXPECT_EQ(TIME_SEC2STR(lm.m, 5.25, false), "5 s");
  EXPECT_EQ(TIME_SEC2STR(lm.m, 65.25), "1 min, 5 s");  // the setting was kept
  EXPECT_EQ(TIME_SEC2STR(lm.m, 5.25, true), "  5.250 s");
  EXPECT_EQ(TIME_SEC2STR(lm.m, 5.25), "  5.250 s");
  LoggedModel other;  // a second model has its own setting
  // Switching the first model off just before the next line would expose a setting shared between
  // models.
  EXPECT_EQ(TIME_SEC2STR(lm.m, 5.25, false), "5 s");
  EXPECT_EQ(TIME_SEC2STR(other.m, 5.25), "  5.250 s");
}

TEST(TimeText, DatesInTheirThreeLayouts) {
  struct Case {
    int year, month, day, hour, minute;
    std::optional<int> second, ms;
    const char* text;
  };
  // Fields are checked for width, not for calendar range: hour 24 and minute 60 fit two digits and
  // are printed, while month 123, day -1 and 1000 ms do not fit and become asterisks.
  const Case cases[] = {
      {2020, 1, 5, 7, 3, 9, 45, "  2020-01-05 07:03:09.045"},
      {2020, 1, 5, 7, 3, 9, std::nullopt, "  2020-01-05 07:03:09"},
      {2020, 1, 5, 7, 3, std::nullopt, std::nullopt, "  2020-01-05"},
      {2020, 1, 5, 7, 3, std::nullopt, 45, "  2020-01-05"},  // milliseconds need seconds
      {999, 12, 31, 23, 59, 59, 999, "   999-12-31 23:59:59.999"},
      {12345, 123, -1, 24, 60, 60, 1000, "  ****-**-** 24:60:60.***"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TIME_CAL2STR(c.year, c.month, c.day, c.hour, c.minute, c.second, c.ms), c.text) << c.text;
}

TEST(TimeText, FieldsTooShortWarnAndStayBlank) {
  LoggedModel lm;
  std::string text = "old";
  TIME_CAL2STR(lm.m, text, 12, 2020, 1, 5, 7, 3);
  EXPECT_EQ(text, "  2020-01-05");
  // The date takes 12 characters, two blanks and ten for the date itself, so 11 is one too few.
  TIME_CAL2STR(lm.m, text, 11, 2020, 1, 5, 7, 3);
  EXPECT_EQ(text, std::string(11, ' '));
  TIME_CAL2STR(lm.m, text, 30, 2020, 1, 5, 7, 3, 9);
  EXPECT_EQ(text, "  2020-01-05 07:03:09         ");
  TIME_SEC2STR(lm.m, 3725.5, text, 20, false);
  EXPECT_EQ(text, "1 hrs, 2 min, 5 s   ");
  // Even the shorter text without milliseconds needs 17 characters, so 16 blanks it.
  TIME_SEC2STR(lm.m, 3725.5, text, 16);
  EXPECT_EQ(text, std::string(16, ' '));
  EXPECT_EQ(lm.log(),
            "\n WARNING: Could not convert calendar to string in time_cal2str()\n"
            "\n WARNING: Could not convert time to string in time_sec2str()\n");
}

TEST(TimeText, DurationSplitsIntoUnits) {
  struct Case {
    double seconds;
    int d, h, m, s, ms;
  };
  // Rounding to milliseconds does not carry into the seconds: 59.9996 gives 59 s and 1000 ms, so
  // users of the split must accept 1000.
  const Case cases[] = {{90061.25, 1, 1, 1, 1, 250}, {59.9996, 0, 0, 0, 59, 1000}, {0.0, 0, 0, 0, 0, 0},
                        {86399.0, 0, 23, 59, 59, 0}};
  for (const auto& c : cases) {
    int d, h, m, s, ms;
    TIME_S2DHS(c.seconds, d, h, m, s, ms);
    EXPECT_EQ(std::vector<int>({d, h, m, s, ms}), std::vector<int>({c.d, c.h, c.m, c.s, c.ms})) << c.seconds;
  }
}

}  // namespace
}  // namespace zeb
