// The meteorological summary as golden text: labels from column 2, values
// from column 40, on the screen and in the log alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model.h"
#include "input/input_fixtures.h"
#include "main/subsystems.h"
#include "meteorological/met_lib.h"

using namespace zeb;
using zeb::test::QuietModel;

namespace {

// Builds the lines without printing them. The index `missing` goes in as -1 and must come back as
// -1, so this helper suits only models whose input files raise no missing-file report. The check
// is an EXPECT, so the lines are still returned for comparison if it fails.
std::vector<std::string> summary(Model& m) {
  int missing = -1;
  auto lines = met_summary_lines(m, missing);
  EXPECT_EQ(missing, -1);
  return lines;
}

// Values that the tests never set but still expect in the text, such as the 10.000 m anemometer
// height and 101325.00 Pa, come from these defaults.
void defaults(Model& m) {
  GEO_DEFAULT(m);
  MET_DEFAULT(m);
}

}  // namespace

// With no input switched on, the pressure and precipitation blocks are left out altogether instead
// of being shown as OFF. The same two lines must come from the builder and from what MET_PRINT
// adds to the log.
TEST(MetPrint, NoInputIsOneLineOnScreenAndInTheLog) {
  QuietModel q("none");
  defaults(q.m);
  const std::vector<std::string> want = {"", " Wind Forcing:                         OFF"};
  EXPECT_EQ(summary(q.m), want);
  const auto log = q.new_log_lines([&] { MET_PRINT(q.m); });
  EXPECT_EQ(log, want);
}

TEST(MetPrint, CurvesRainAndFrame) {
  Model m;
  defaults(m);
  auto& met = m.met;
  met.wind_curve_on = true;
  met.wind_file = "/d/speed.xys";
  met.wind_path = "/d/dir.xys";
  met.nwind_curve = 3;
  // The factor is printed relative to the standard coefficient 0.4: 0.6 / 0.4 gives 1.500.
  met.hsu_coef = 0.6f;  // WIND_DRAG_SCALE_FACTOR 1.5
  met.wind_frame = 1;
  met.pres_curve_on = true;
  met.pres_file = "/d/p.xys";
  met.rainevap_on = true;
  met.rain_rate = 0.01f;
  const std::vector<std::string> want = {
      "",
      " Wind Forcing:                         ON",
      "   Wind Speed:                         /d/speed.xys",
      "   Wind Direction:                     /d/dir.xys",
      "     Length of Wind Data:              3",
      "   Anemometer Height:                  10.000 m",
      "   Drag Coefficient Factor:            1.500",
      "   Reference frame:                    LAGRANGIAN",
      "",
      " Atmospheric Pressure Forcing:         ON",
      "   Pressure Curve:                     /d/p.xys",
      "   Ambient Atm Pressure:               101325.00 Pa",
      "",
      " Precipitation/Evaporation:            ON",
      "   Precipitation:                      0.01 m/hr",
      "   Evaporation:                        0.00 m/hr",
  };
  // The whole vector is compared, so block order, blank separators and column padding all count.
  EXPECT_EQ(summary(m), want);

  // A KOVA curve shows its dataset path; a rain file replaces the rates.
  met.wind_file = "/d/wind.h5";
  met.wind_path = "Met/Wind Curve";
  met.wind_frame = 0;
  // Switching pressure off must also remove the blank line that opens its block. The record count
  // and drag factor carry over from the first half.
  met.pres_curve_on = false;
  met.rainevap_file = "/d/rain.txt";
  const std::vector<std::string> want2 = {
      "",
      " Wind Forcing:                         ON",
      "   Wind Curve:                         Met/Wind Curve",
      "     Length of Wind Data:              3",
      "   Anemometer Height:                  10.000 m",
      "   Drag Coefficient Factor:            1.500",
      "   Reference frame:                    EULERIAN",
      "",
      " Precipitation/Evaporation:            ON",
      "   File:                               /d/rain.txt",
  };
  EXPECT_EQ(summary(m), want2);
}

// Station a keeps the default height, scaling factor and power, while b overrides all three. Only
// a has a file, so only a gets the File and Path lines, and its empty path leaves a bare label
// without trailing blanks.
TEST(MetPrint, Stations) {
  Model m;
  defaults(m);
  auto& met = m.met;
  met.wind_sta_on = true;
  METSTA_TYPE a, b;
  a.name = "North";
  a.file = "/d/north.tsd";
  a.x = 1500.25f;
  a.y = -20.5f;
  a.nrec = 48;
  b.name = "44013";
  b.zanem = 4.5f;
  b.wfac = 1.1f;
  b.power = 2.0f;
  b.x = 10.0f;
  b.y = 20.0f;
  b.nrec = 7;
  met.metsta = {a, b};
  // The count is held apart from the vector, so the two must be set together.
  met.nmetsta = 2;
  const std::vector<std::string> want = {
      "",
      " Wind Forcing:                         ON",
      "   Reference frame:                    EULERIAN",
      "   Number of Met Stations:             2",
      "   Met Station:                        North",
      "     Anemometer Height:                10.000 m",
      "     Wind Scaling Factor:              1.000",
      "     Coordinates:                      1500.250  -20.500 m",
      "     Power Parameter:                  1.000",
      "     Time Series Length:               48",
      "     File:                             /d/north.tsd",
      "     Path:",
      "   Met Station:                        44013",
      "     Anemometer Height:                4.500 m",
      "     Wind Scaling Factor:              1.100",
      "     Coordinates:                      10.000  20.000 m",
      "     Power Parameter:                  2.000",
      "     Time Series Length:               7",
  };
  EXPECT_EQ(summary(m), want);
}

TEST(MetPrint, FieldProjectionsAndTheMissingPressureFile) {
  QuietModel q("field");
  Model& m = q.m;
  defaults(m);
  auto& met = m.met;
  met.wind_field_on = true;
  // Field files are shown by base name only, unlike the full paths of curves and stations.
  met.wind_file = "/met/storm.win";
  // Local projection: no datum and no zone.
  auto lines = summary(m);
  const std::vector<std::string> local = {"   Wind Field:                         storm.win",
                                          "     Horizontal Projection",
                                          "       Coordinate System:              LOCAL",
                                          "       Units:                          METERS"};
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 6), local);
  met.proj_met.hdatum = 1;
  met.proj_met.hsystem = 1;
  met.proj_met.hzone = 18;
  lines = summary(m);
  // Index 5 held the units in the local case; the datum now takes that place and pushes later
  // lines down.
  EXPECT_EQ(lines[5], "       Datum:                          NAD83");
  EXPECT_EQ(lines[6], "       Zone:                             18");

  // An Oceanweather pressure file that does not exist stops the summary.
  met.pres_field_on = true;
  met.pres_file = q.path("storm.pre");
  // MET_PRINT is called directly because `summary` expects no missing file.
  const auto stop = q.stop_lines([&] { MET_PRINT(m); });
  ASSERT_FALSE(stop.empty());
  EXPECT_EQ(stop[0], " ERROR: Could not find pressure file: " + q.path("storm.pre"));
  // An empty file is enough here: the summary needs it to exist, not to hold data.
  q.write("storm.pre", "");
  lines = summary(m);
  // The heading's index is pinned first, since the next two checks count on from 12.
  EXPECT_EQ(test::find_line(lines, " Atmospheric Pressure Forcing:         ON"), 12);
  EXPECT_EQ(lines[13], "   Pressure Field:                     storm.pre");
  EXPECT_EQ(lines[14], "   Ambient Atm Pressure:               101325.00 Pa");
}
