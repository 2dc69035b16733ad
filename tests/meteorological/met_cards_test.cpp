// Meteorological cards and blocks: values, synonyms, clamps, units, the
// block line limits and the refusals.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/model.h"
#include "input/input_fixtures.h"
#include "main/subsystems.h"
#include "meteorological/met_lib.h"

using namespace zeb;
using zeb::test::QuietModel;

namespace {

// Offers every line to MET_CARDS after the defaults; returns the names of the
// cards it did not claim.
std::vector<std::string> read_cards(Model& m, const std::vector<std::string>& lines) {
  // The lines come from memory rather than from a file, so the card file's directory is set by
  // hand. WindCurveBlock expects this very string in wind_path when its block gives no path.
  m.run.flowpath = "/cases/bay/";
  GEO_DEFAULT(m);  // the projection name tables
  // The defaults are applied on each call. A test that calls this helper several times on one
  // model must therefore check one batch of cards before it reads the next, and not count on
  // settings carrying over.
  MET_DEFAULT(m);
  CardStream cs;
  cs.open_lines(lines, "bay.zbcards");
  std::vector<std::string> unclaimed;
  std::string card;
  // MET_CARDS receives the stream as well as the card name, so it can take the rest of the line
  // and, for a block, the lines that follow. A line comes back to this loop as a card when the
  // block did not consume it, which is how the tests see where a block stopped reading.
  while (cs.next_card(card))
    if (!MET_CARDS(m, cs, card)) unclaimed.push_back(card);
  return unclaimed;
}

}  // namespace

// With an empty list the card loop has nothing to read, so the values checked here are those left
// by the default routines.
TEST(MetCards, Defaults) {
  Model m;
  read_cards(m, {});
  const auto& met = m.met;
  EXPECT_EQ(met.wind_frame, 0);
  EXPECT_FALSE(met.wind_curve_on || met.pres_curve_on || met.wind_field_on || met.pres_field_on ||
               met.wind_sta_on || met.pres_sta_on || met.rainevap_on);
  EXPECT_FLOAT_EQ(met.rhoa_rhow, 0.0012f);
  EXPECT_FLOAT_EQ(met.hsu_coef, 0.4f);
  EXPECT_FLOAT_EQ(met.anem_height, 10.0f);
  EXPECT_FLOAT_EQ(met.pres_ambient, 101325.0f);
  EXPECT_EQ(met.presgrad_smooth_iter, 5);
  EXPECT_EQ(met.metgrid_outfile, "wind_grid.xyz");
  EXPECT_FLOAT_EQ(met.pres_min, 85000.0f);  // deep lows stay valid
  // The flag tells a default pressure given by a card from the placeholder -9999; the
  // wind-and-pressure block below turns it on.
  EXPECT_FALSE(met.pres_default_set);
  EXPECT_FLOAT_EQ(met.pres_default, -9999.0f);
  EXPECT_EQ(met.proj_met.hsystem, 22);
  EXPECT_EQ(met.nmetsta, 0);
}

TEST(MetCards, ValuesUnitsAndClamps) {
  // The getter picks the field under test. Integer pass counts are cast to float so that one table
  // can hold both kinds of value.
  struct Case {
    std::string line;
    std::function<float(const MET_DEF&)> get;
    float want;
  };
  // A bare pressure is taken as millibars, so 1000 becomes 100000 Pa, while "1000 Pa" stays 1000.
  // A bare time is taken as seconds, so 3600 becomes 1 h. The scale factor multiplies the default
  // coefficient (1.5 x 0.4 = 0.6), whereas the coefficient card replaces it. The smoothing passes
  // are clamped: 250 gives 100 and -3 gives 0.
  const std::vector<Case> cases = {
      {"AMBIENT_ATM_PRESSURE 1000", [](const MET_DEF& t) { return t.pres_ambient; }, 100000.0f},  // millibars
      {"AMB_ATM_PRES 1000 Pa", [](const MET_DEF& t) { return t.pres_ambient; }, 1000.0f},
      {"ATMOSPHERIC_PRESSURE 1013 mb", [](const MET_DEF& t) { return t.pres_ambient; }, 101300.0f},
      {"WIND_TIME_INCREMENT 3600", [](const MET_DEF& t) { return t.wind_time_inc; }, 1.0f},  // seconds to hours
      {"STRESS_PRESSURE_TIME_INCREMENT 3 hrs", [](const MET_DEF& t) { return t.wind_time_inc; }, 3.0f},
      {"WIND_DRAG_SCALE_FACTOR 1.5", [](const MET_DEF& t) { return t.hsu_coef; }, 0.6f},
      {"WIND_DRAG_COEFFICIENT 0.41", [](const MET_DEF& t) { return t.hsu_coef; }, 0.41f},
      {"WIND_VELOCITY_FACTOR 1.1", [](const MET_DEF& t) { return t.wind_factor; }, 1.1f},
      {"ANEMOMETER_HEIGHT 2 m", [](const MET_DEF& t) { return t.anem_height; }, 2.0f},
      {"WIND_SPATIAL_SMOOTH_ITER 250", [](const MET_DEF& t) { return float(t.wind_smooth_iter); }, 100.0f},
      {"ATM_PRES_SPATIAL_SMOOTH_ITER -3", [](const MET_DEF& t) { return float(t.presgrad_smooth_iter); }, 0.0f},
      {"RAIN_VALUE 0.01", [](const MET_DEF& t) { return t.rain_rate; }, 0.01f},
      {"EVAPORATION_CONSTANT 0.002", [](const MET_DEF& t) { return t.evap_rate; }, 0.002f},
  };
  for (const auto& c : cases) {
    QuietModel q("values");
    EXPECT_TRUE(read_cards(q.m, {c.line}).empty()) << c.line;
    // The tolerance is relative above 1 and absolute below it: 101300 Pa may differ by about 101
    // Pa, and a rain rate of 0.01 by 0.001.
    EXPECT_NEAR(c.get(q.m.met), c.want, 1e-3f * std::max(1.0f, std::fabs(c.want))) << c.line;
  }
}

TEST(MetCards, ReferenceFrameWords) {
  // The words are case-sensitive: "lagrangian" counts as unknown, logs a warning and falls back to
  // frame 0 without stopping the run. EULERIAN gives frame 0 as well, so the warning is what tells
  // the two outcomes apart.
  struct Case {
    std::string word;
    int frame;
    bool warned;
  } cases[] = {{"LAGRANGIAN", 1, false}, {"LAG", 1, false}, {"EULERIAN", 0, false},
               {"lagrangian", 0, true},  {"RELATIVE", 0, true}};
  for (const auto& c : cases) {
    QuietModel q("frame");
    std::vector<std::string> lines;
    const auto log = q.new_log_lines([&] { read_cards(q.m, {"WIND_REFERENCE_FRAME " + c.word}); });
    EXPECT_EQ(q.m.met.wind_frame, c.frame) << c.word;
    const bool warned = test::find_line(log, "Unknown wind reference frame: " + c.word) >= 0;
    EXPECT_EQ(warned, c.warned) << c.word;
    if (c.warned) {
      EXPECT_GE(test::find_line(log, "The EULERIAN frame is used"), 0);
    }
  }
  QuietModel q("synonym");
  read_cards(q.m, {"WIND_RELATIVE_VELOCITY LAGRANGIAN"});
  EXPECT_EQ(q.m.met.wind_frame, 1);
}

TEST(MetCards, CurveAndFieldCardsSetTheirSwitches) {
  QuietModel q("switches");
  auto& met = q.m.met;
  // With separate text files wind_file holds the speed file and wind_path the direction file. The
  // .h5 form further down uses the same two fields for the file and the group inside it. The
  // output times card is claimed here too, but its result goes to m.out.
  read_cards(q.m, {"WIND_SPEED_CURVE speed.xys", "WIND_DIRECTION_CURVE dir.xys", "WIND_OUT_TIMES_LIST 3"});
  EXPECT_TRUE(met.wind_curve_on);
  EXPECT_EQ(met.wind_file, "speed.xys");
  EXPECT_EQ(met.wind_path, "dir.xys");
  EXPECT_EQ(q.m.out.outgrp[kGrpMet].tlistno, 3);

  read_cards(q.m, {"WIND_SPEED_CURVE wind.h5 \"Wind/Curve\""});
  EXPECT_EQ(met.wind_file, "wind.h5");
  EXPECT_EQ(met.wind_path, "Wind/Curve");

  // Only the fleet file clears the pressure field switch.
  read_cards(q.m, {"WIND_PRESSURE_SINGLE_FILE a.txt", "WIND_FLEET_FILE b.txt"});
  EXPECT_TRUE(met.wind_field_on);
  EXPECT_FALSE(met.pres_field_on);
  EXPECT_EQ(met.wind_format, 3);
  read_cards(q.m, {"STRESS_PRESSURE_SINGLE_FILE s.txt", "WIND_GRID_PARAMETERS 10 20 45.5 -76.0 0.25 0.5"});
  EXPECT_EQ(met.wind_format, 7);
  EXPECT_TRUE(met.pres_field_on);
  // The card gives the rows before the columns and the y values before the x values. The six
  // numbers all differ, so a swapped pair would fail here.
  EXPECT_EQ(met.metgrid_nrow, 10);
  EXPECT_EQ(met.metgrid_ncol, 20);
  EXPECT_FLOAT_EQ(met.metgrid_ytop, 45.5f);
  EXPECT_FLOAT_EQ(met.metgrid_xleft, -76.0f);
  EXPECT_FLOAT_EQ(met.metgrid_dy, 0.25f);
  EXPECT_FLOAT_EQ(met.metgrid_dx, 0.5f);
  read_cards(q.m, {"RAIN_EVAP_CURVE rain.txt", "OUTPUT_WIND_PRESSURE_GRID_FILE g.xyz"});
  EXPECT_TRUE(met.rainevap_on);
  EXPECT_EQ(met.rainevap_file, "rain.txt");
  EXPECT_TRUE(met.metgrid_out_on);
  EXPECT_EQ(met.metgrid_outfile, "g.xyz");
}

// These four cards stop the run instead of being accepted with their data ignored. The message
// repeats the synonym as it was written and names the combined card that can be used.
TEST(MetCards, RainOnlyAndEvaporationOnlyCurvesStop) {
  for (const std::string card : {"RAIN_INPUT_CURVE", "PRECIPITATION_CURVE", "EVAP_INPUT_CURVE", "EVAPORATION_CURVE"}) {
    QuietModel q("rain");
    const auto lines = q.stop_lines([&] { read_cards(q.m, {card + " rain.xys"}); });
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], " ERROR: Card " + card + " cannot be used: its file would not be read.");
    EXPECT_GE(test::find_line(lines, "RAIN_EVAP_INPUT_CURVE"), 0);
    EXPECT_GE(test::find_line(lines, "bay.zbcards, line 1"), 0);
  }
}

// An unknown keyword inside the block is swallowed and not handed back as an ordinary card, which
// is why the list of unclaimed cards is expected to be empty.
TEST(MetCards, WindCurveBlock) {
  QuietModel q("curve");
  auto& met = q.m.met;
  // The two short ambient-pressure synonyms are not keywords of the block.
  const auto rest = read_cards(q.m, {"WIND_CURVE_BEGIN", "  STATION_NAME 44013h2020.txt", "  ! a comment",
                                     "  WIND_REFERENCE_FRAME LAGRANGIAN", "  ANEMOMETER_HEIGHT 5 m",
                                     "  AMBIENT_ATM_PRESSURE 1000", "  AMB_ATM_PRES 990", "WIND_CURVE_END"});
  EXPECT_TRUE(rest.empty());
  EXPECT_TRUE(met.wind_curve_on);
  EXPECT_EQ(met.wind_file, "44013h2020.txt");
  EXPECT_EQ(met.wind_path, "/cases/bay/");  // blank path: the card file's directory
  EXPECT_EQ(met.wind_frame, 1);
  EXPECT_FLOAT_EQ(met.anem_height, 5.0f);
  // 1000 mb gives 100000 Pa. Had the later line with 990 been read as a keyword, the value would
  // be 99000.
  EXPECT_FLOAT_EQ(met.pres_ambient, 100000.0f);
}

TEST(MetCards, BlockLineLimits) {
  // The wind-and-pressure block reads its nine keywords and its end card.
  {
  QuietModel q("windpres");
  auto& met = q.m.met;
  const auto rest = read_cards(
      q.m, {"WIND_PRESSURE_BEGIN", "FILE wp.txt", "GRID_PARAMETERS 3 4 10 20 1 2", "TIME_INCREMENT 1800",
            "XY_FILE xy.txt", "UNDEFINED_VELOCITY -99", "DEFAULT_VELOCITY 1", "UNDEFINED_PRESSURE -98",
            "DEFAULT_PRESSURE 101000", "OUTPUT_GRID_FILE out.xyz", "WIND_PRESSURE_END"});
  // The streamed text is evaluated only when the expectation fails, and then the list is not
  // empty, so front() is valid.
  EXPECT_TRUE(rest.empty()) << rest.front();
  EXPECT_EQ(met.wind_format, 6);
  EXPECT_EQ(met.wind_file, "wp.txt");
  EXPECT_EQ(met.metgrid_ncol, 4);
  EXPECT_FLOAT_EQ(met.wind_time_inc, 0.5f);
  EXPECT_TRUE(met.metgrid_xyfile_on);
  EXPECT_FLOAT_EQ(met.wind_undef, -99.0f);
  EXPECT_FLOAT_EQ(met.wind_default, 1.0f);
  EXPECT_FLOAT_EQ(met.pres_undef, -98.0f);
  EXPECT_FLOAT_EQ(met.pres_default, 101000.0f);
  EXPECT_TRUE(met.pres_default_set);
  EXPECT_EQ(met.metgrid_outfile, "out.xyz");
  EXPECT_EQ(met.proj_met.hsystem, 22);  // no projection block: unchanged
  }
  // The Oceanweather block stops after four lines: the rest are ordinary cards.
  {
  QuietModel o("oceanweather");
  // Comment lines count towards the limit of four. The three # lines and the ! line use it up, so
  // the wind file card and the end card come back unclaimed and the wind field stays off.
  const auto left = read_cards(o.m, {"OCEANWEATHER_BEGIN", "# one", "# two", "# three", "! four", "WIND_FILE a.win",
                                     "OCEANWEATHER_END"});
  EXPECT_EQ(left, (std::vector<std::string>{"WIND_FILE", "OCEANWEATHER_END"}));
  EXPECT_FALSE(o.m.met.wind_field_on);
  // Without a projection block the grid is NAD83 geographic in degrees.
  EXPECT_EQ(o.m.met.proj_met.hdatum, 1);
  // The default system is 22, so the 0 shows that the block sets its projection even when its line
  // limit ran out before the end card.
  EXPECT_EQ(o.m.met.proj_met.hsystem, 0);
  EXPECT_EQ(o.m.met.proj_met.hunits, 4);
  }
  QuietModel w("oceanweather_files");
  // Lines of the nested projection block do not count towards the limit of four: ZONE is the sixth
  // line after the begin card and is still read.
  read_cards(w.m, {"OCEANWEATHER_BEGIN", "WIND_FILE '/met/a.win'", "PRES_FILE '/met/a.pre'",
                   "HORIZONTAL_PROJECTION_BEGIN", "DATUM NAD83", "SYSTEM UTM", "ZONE 18", "UNITS METERS",
                   "HORIZONTAL_PROJECTION_END", "OCEANWEATHER_END"});
  EXPECT_TRUE(w.m.met.wind_field_on && w.m.met.pres_field_on);
  // The path is the directory part of the quoted file name, with its closing slash.
  EXPECT_EQ(w.m.met.wind_path, "/met/");
  EXPECT_EQ(w.m.met.pres_path, "/met/");
  EXPECT_EQ(w.m.met.proj_met.hsystem, 1);
  EXPECT_EQ(w.m.met.proj_met.hzone, 18);
}

// Station passes outside 0 to 1000 are refused, unlike the field smoothing cards above, which
// clamp. The value 1001 is the first one past the upper limit.
TEST(MetCards, StationSmoothingPassesThatCannotBeMeantStop) {
  for (const std::string n : {"2000000000", "-1", "1001"}) {
    QuietModel q("passes");
    const auto lines =
        q.stop_lines([&] { read_cards(q.m, {"MET_STATION_BEGIN", "SMOOTHING_ITERATIONS " + n, "MET_STATION_END"}); });
    ASSERT_GE(lines.size(), 3u) << n;
    EXPECT_EQ(lines[0], " ERROR: Invalid number of smoothing passes on card SMOOTHING_ITERATIONS: " + n);
    // Lines are counted from 1 and the message points at the offending card, not at the card that
    // opens the block.
    EXPECT_EQ(lines[1], "   File: bay.zbcards, line 2");
    EXPECT_EQ(lines[2], "   A station series is smoothed 0 to 1000 times.");
  }
}

// Wind factors and anemometer heights that cannot be meant, on the cards, in
// the wind-curve block and in a station block.
TEST(MetCards, WindFactorsAndAnemometerHeightsOutOfRangeStop) {
  struct Case {
    std::vector<std::string> lines;
    std::string first, range;
    int line;
  };
  // The same limits hold for a plain card, in the wind-curve block and in a station block. The
  // expected text shows the number as the program prints it, so 1e30 appears as 1e+30, and the
  // line number counts the lines of the block.
  const Case cases[] = {
      {{"WIND_FACTOR 1e30"}, "WIND_FACTOR: 1e+30", "A wind factor lies from 0 to 10.", 1},
      {{"WIND_VELOCITY_FACTOR -1"}, "WIND_VELOCITY_FACTOR: -1", "A wind factor lies from 0 to 10.", 1},
      {{"ANEMOMETER_HEIGHT 0 m"}, "ANEMOMETER_HEIGHT: 0", "An anemometer height lies from 0.1 to 1000 m.", 1},
      {{"WIND_CURVE_BEGIN", "  ANEMOMETER_HEIGHT -10", "WIND_CURVE_END"}, "ANEMOMETER_HEIGHT: -10",
       "An anemometer height lies from 0.1 to 1000 m.", 2},
      {{"MET_STATION_BEGIN", "FILE a.xys", "WIND_FACTOR 11", "MET_STATION_END"}, "WIND_FACTOR: 11",
       "A wind factor lies from 0 to 10.", 3},
      {{"MET_STATION_BEGIN", "ANEMOMETER_HEIGHT 1e30 m", "MET_STATION_END"}, "ANEMOMETER_HEIGHT: 1e+30",
       "An anemometer height lies from 0.1 to 1000 m.", 2},
  };
  for (const auto& c : cases) {
    QuietModel q("factors");
    const auto lines = q.stop_lines([&] { read_cards(q.m, c.lines); });
    ASSERT_GE(lines.size(), 3u) << c.first;
    EXPECT_EQ(lines[0], " ERROR: Invalid value for card " + c.first);
    EXPECT_EQ(lines[1], "   File: bay.zbcards, line " + std::to_string(c.line));
    EXPECT_EQ(lines[2], "   " + c.range);
  }
}

TEST(MetCards, StationBlocks) {
  QuietModel q("stations");
  auto& met = q.m.met;
  const auto log = q.new_log_lines([&] {
    // Three stations are read in one pass, with three spellings of the begin card; a bare END
    // closes the last. Each block must fill a record of its own.
    const auto rest =
        read_cards(q.m, {"MET_STATION_BEGIN", "NAME North", "MET_FILE north.tsd", "COORDINATES 100 200",
                         "POWER_PARAMETER 0.5", "TIME_SMOOTH_WIDTH 4", "SMOOTHING_ITERATIONS 2", "WIND_FACTOR 1.2",
                         "ANEMOMETER_HEIGHT 2 m", "MET_STATION_END", "MET_STA_BEGIN", "STATION_NAME South",
                         "WIND_SPEED_CURVE s.xys", "WIND_DIRECTION_CURVE d.xys", "LONGITUDE 76.5", "LATITUDE 38.9",
                         "POWER_PARAMETER 9", "SMOOTHING_WIDTH 5", "PRESSURE_INPUT_CURVE p.xys", "MET_STA_END",
                         "METEOROLOGICAL_STATION_BEGIN", "LATITUDE_LONGITUDE 10 200", "END"});
    EXPECT_TRUE(rest.empty());
  });
  ASSERT_EQ(met.nmetsta, 3);
  const auto& a = met.metsta[0];
  EXPECT_EQ(a.name, "North");
  EXPECT_EQ(a.file, "north.tsd");
  EXPECT_FLOAT_EQ(a.x, 100.0f);
  EXPECT_FLOAT_EQ(a.y, 200.0f);
  // The power is clamped to 1 to 5: 0.5 becomes 1 here and 9 becomes 5 at the second station.
  EXPECT_FLOAT_EQ(a.power, 1.0f);
  // An even smoothing width is raised to the next odd one: 4 becomes 5, while the 5 of the second
  // station stays.
  EXPECT_EQ(a.wsmooth, 5);
  EXPECT_EQ(a.nsmooth, 2);
  EXPECT_FLOAT_EQ(a.wfac, 1.2f);
  EXPECT_FLOAT_EQ(a.zanem, 2.0f);
  const auto& b = met.metsta[1];
  EXPECT_EQ(b.file, "s.xys");
  EXPECT_EQ(b.path, "d.xys");
  // LONGITUDE takes degrees west and changes the sign. LATITUDE_LONGITUDE takes the latitude first
  // and keeps the sign of the longitude, so its 200 stays 200.
  EXPECT_FLOAT_EQ(b.lon, -76.5f);  // degrees west
  EXPECT_FLOAT_EQ(b.lat, 38.9f);
  EXPECT_FLOAT_EQ(b.power, 5.0f);
  EXPECT_EQ(b.wsmooth, 5);
  EXPECT_FLOAT_EQ(met.metsta[2].lon, 200.0f);
  EXPECT_FLOAT_EQ(met.metsta[2].lat, 10.0f);
  // The projection is shared by all stations; the latitude and longitude cards move it from the
  // default system 22 to geographic degrees.
  EXPECT_EQ(met.proj_met.hsystem, 0);
  EXPECT_EQ(met.proj_met.hunits, 4);
  EXPECT_TRUE(met.wind_sta_on);
  EXPECT_TRUE(met.pres_sta_on);
  // The station pressure is named and passed over.
  EXPECT_GE(test::find_line(log, "Station pressure is not read: PRESSURE_INPUT_CURVE p.xys"), 0);
  // The second block left the first record as it was.
  EXPECT_EQ(met.metsta[0].name, "North");
}
