// Meteorological defaults and cards: wind and pressure curves, the wind frame
// and drag settings, field files and grids, station blocks, rain and
// evaporation.  A card sets only what it names; when two cards set the same
// value the later one wins.  A line that a block does not know goes to the
// unknown-card report.
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "core/card_stream.h"
#include "core/model.h"
#include "geospatial/proj_blocks.h"
#include "input/card_parsers.h"
#include "main/subsystems.h"
#include "output/out_lib.h"
#include "meteorological/met_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

// Assigning a fresh MET_DEF drops everything that earlier cards set, the station list and its
// count included, so this has to run before the first meteorological card is read. PROJ_DEFAULT
// comes second because the assignment replaces proj_met as well and would wipe out its defaults.
void MET_DEFAULT(Model& m) {
  auto& met = m.met;
  met = MET_DEF{};
  PROJ_DEFAULT(met.proj_met);
}

namespace {

// These limits count comment lines and the end card too. A curve block of 15 lines therefore holds
// at most 14 settings and its end card.
constexpr int kWindCurveLines = 15;
// Room for a wind file, a pressure file, one more line such as a comment, and the end card.
constexpr int kOceanweatherLines = 4;
// The wind-and-pressure block has nine keywords: it may use as many lines as
// the curve block.
constexpr int kWindPresLines = 15;
constexpr int kStationLines = 20;

// Works on its own copy of the string; text of n characters or fewer comes back unchanged.
std::string cut(std::string s, std::size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

// Gives the stream's position at the moment of the call, so call it while the card in question is
// still the current one.
std::string where(const CardStream& cs) {
  return "  File: " + cs.path() + ", line " + std::to_string(cs.line_number());
}

// A plain value of the card's line (card name, then the value).
std::string read_file_value(Model& m, CardStream& cs) { return card_name(m, cs, 200); }
float read_real(Model& m, CardStream& cs) { return card_value<float>(m, cs); }

// Factors on wind speeds convert units or correct a gauge (0.28 for km/h,
// 0.51 for knots): no more than 10.  An anemometer stands 0.1 to 1000 m above
// the water; the height correction (10 / z)^(1/7) grows without bound below.
constexpr float kMaxWindFactor = 10.0f;
constexpr float kMinAnemHeight = 0.1f, kMaxAnemHeight = 1000.0f;

// Stops the run when v lies outside lo..hi, naming the card and its line.
float within(Model& m, CardStream& cs, std::string_view card, float v, float lo, float hi, const char* unit,
             const char* what) {
  // Both bounds are accepted. A NaN fails both comparisons and so takes the error path as well.
  if (v >= lo && v <= hi) return v;
  char buf[160];
  // The unit is appended straight after the upper limit, so a caller passes it with its own
  // leading space (" m") or as an empty string.
  std::snprintf(buf, sizeof buf, "  %s lies from %g to %g%s.", what, static_cast<double>(lo), static_cast<double>(hi),
                unit);
  char val[32];
  std::snprintf(val, sizeof val, "%g", static_cast<double>(v));
  DIAG_PRINT_ERROR(m, "Invalid value for card " + std::string(rtrim(card)) + ": " + val, where(cs), buf);
}
// Zero is accepted and a negative factor is refused. Both the general wind cards and the station
// block come through here, so they share one range.
float wind_factor(Model& m, CardStream& cs, std::string_view card) {
  return within(m, cs, card, read_real(m, cs), 0.0f, kMaxWindFactor, "", "A wind factor");
}
// z starts at 10 so that the range check has a defined value whatever the read does. The check
// follows CARD_SCALAR because the limits are in metres.
float anem_height(Model& m, CardStream& cs, std::string_view card) {
  float z = 10.0f;
  int ierr = 0;
  CARD_SCALAR(m, cs, "m", "m", z, ierr);
  return within(m, cs, card, z, kMinAnemHeight, kMaxAnemHeight, " m", "An anemometer height");
}
int read_int(Model& m, CardStream& cs) { return card_value<int>(m, cs); }

// The extension is lowered first, so "wind.H5" and "wind.h5" are treated alike.
bool is_h5(const std::string& file) { return TOLOWER(FILEEXT(file)) == "h5"; }

// A file and, for a KOVA file, the dataset path after it on the same line.
void read_file_and_path(Model& m, CardStream& cs, std::string& file, std::string& path) {
  card_two_words(m, cs, file, path);
}

// WIND_REFERENCE_FRAME: "LAG..." is the Lagrangian frame, anything else the
// Eulerian one; a word that begins with neither "LAG" nor "EUL" is named.
// The explicit step has no stress relative to the current: there the run is
// told so and takes the stress of the wind alone, rather than no wind stress.
void read_frame(Model& m, CardStream& cs) {
  auto& met = m.met;
  std::string word;
  card_read_required(m, cs, word);
  // rfind with position 0 tests only the start of the word, and the case counts: "LAGRANGIAN" and
  // "LAG" give 1, "EULERIAN" gives 0, and "lagrangian" gives 0 together with the warning below.
  met.wind_frame = word.rfind("LAG", 0) == 0 ? 1 : 0;
  if (word.rfind("LAG", 0) != 0 && word.rfind("EUL", 0) != 0) {
    DIAG_PRINT_WARNING(m, "Unknown wind reference frame: " + word, where(cs),
                       "  The EULERIAN frame is used (LAGRANGIAN or EULERIAN, in capitals).");
  }
  if (met.wind_frame == 1 && card_run_is_explicit(m)) {
    card_unused_by_explicit(m, cs, "The LAGRANGIAN wind frame",
                            "the wind stress is taken from the wind alone (EULERIAN).");
    // The reset comes after the message, and the rest of the program then sees an ordinary
    // Eulerian run.
    met.wind_frame = 0;
  }
}

// The cards shared by MET_CARDS and the wind-curve block.  ambient_short:
// the two short synonyms of the ambient pressure card are accepted.
bool wind_setting_card(Model& m, CardStream& cs, std::string_view card, bool ambient_short) {
  // Returns true once the card's value has been taken. When no name matches, nothing is read from
  // the stream, so the caller can still offer the same card to its own list.
  auto& met = m.met;
  int ierr = 0;
  if (card_is(card, {"WIND_REFERENCE_FRAME", "WIND_RELATIVE_VELOCITY"})) {
    read_frame(m, cs);
  } else if (card_is(card, {"WIND_DRAG_COEFFICIENT"})) {
    met.hsu_coef = read_real(m, cs);
  } else if (card_is(card, {"WIND_DRAG_SCALE_FACTOR"})) {
    // Writes the same field as WIND_DRAG_COEFFICIENT, but as a multiple of 0.4: a scale of 1.0
    // stores 0.4 and a scale of 1.25 stores 0.5. The two cards replace each other and do not
    // combine.
    met.hsu_coef = read_real(m, cs) * 0.4f;
  } else if (card_is(card, {"WIND_FACTOR", "WIND_VELOCITY_FACTOR"})) {
    met.wind_factor = wind_factor(m, cs, card);
  } else if (card_is(card, {"ANEMOMETER_HEIGHT"})) {
    met.anem_height = anem_height(m, cs, card);
  } else if (card_is(card, {"AMBIENT_ATM_PRESSURE", "AMBIENT_ATMOSPHERIC_PRESSURE", "ATMOSPHERIC_PRESSURE"}) ||
             (ambient_short && card_is(card, {"AMB_ATM_PRESSURE", "AMB_ATM_PRES"}))) {
    CARD_SCALAR(m, cs, "mb", "Pa", met.pres_ambient, ierr);
  } else {
    return false;
  }
  return true;
}

// Six values in a fixed order: rows before columns, the top y before the left x, and dy before dx.
// A swapped pair of the same type cannot be noticed here.
void read_grid_param(Model& m, CardStream& cs) {
  auto& met = m.met;
  card_read_required(m, cs, met.metgrid_nrow, met.metgrid_ncol, met.metgrid_ytop, met.metgrid_xleft,
                     met.metgrid_dy, met.metgrid_dx);
  // The card's place is kept as text because the stream's own line number moves on with the next
  // card.
  met.metgrid_card = where(cs);
}

// Pulls a count into range without a message: -5 becomes 0 and 250 becomes 100. Station smoothing
// takes the stricter way of read_passes, which reports an error instead.
int clamp_iter(int n) { return std::clamp(n, 0, 100); }

// Smoothing passes over a station series: more than a thousand cannot be
// meant (and would hold the set-up for hours).
constexpr int kMaxStationPasses = 1000;
// Both ends are allowed: 0 and 1000 pass, while -1 and 1001 are errors that name the card and its
// line.
int read_passes(Model& m, CardStream& cs, std::string_view card) {
  const int n = read_int(m, cs);
  if (n < 0 || n > kMaxStationPasses) {
    DIAG_PRINT_ERROR(m, "Invalid number of smoothing passes on card " + std::string(card) + ": " + std::to_string(n),
                     where(cs), "  A station series is smoothed 0 to " + std::to_string(kMaxStationPasses) + " times.");
  }
  return n;
}

bool is_projection_start(std::string_view w) {
  return card_is(w, {"HORIZONTAL_PROJECTION_BEGIN", "HORIZ_PROJ_BEGIN"});
}
// The test for an empty word must stay first, since w[0] may not be read from an empty view.
bool is_comment(std::string_view w) { return !w.empty() && (w[0] == '!' || w[0] == '#'); }

// The common frame of the blocks: up to `limit` lines (comments count, a
// projection block does not), each offered to `key`; a word for which `key`
// returns false goes to the unknown-card report as a line of the block
// `begin`.  Ends at an end card, the limit or the file's end.
template <class Key>
void read_block(Model& m, CardStream& cs, std::string_view begin, int limit,
                std::initializer_list<std::string_view> ends, Key key) {
  // Taken before any line of the block is read, so it still refers to the begin card; the
  // unknown-card report uses it to say which block a line belongs to.
  const int first = cs.line_number();
  int n = 0;
  while (n < limit) {
    std::string word;
    if (!cs.next_card(word)) break;
    // Tested before the count goes up, and PROJ_HORIZ_BLOCK reads on from the same stream. That is
    // what keeps a projection block from using up the lines of the block around it.
    if (is_projection_start(word)) {
      PROJ_HORIZ_BLOCK(m, cs, m.met.proj_met);
      continue;
    }
    // Counting here, ahead of the comment and end tests, makes both kinds of line use up the
    // limit.
    ++n;
    if (is_comment(word)) continue;
    // The end test comes before key, so a block's own key function never has to deal with its end
    // cards.
    if (card_is(word, ends)) break;
    // A key that returns true must have read the word's value itself. One that returns false
    // should leave the line alone, as the report is given the stream to work with.
    if (!key(word)) ADDUNKNOWNCARD2LIST(m, cs, word, begin, first);
  }
}

void station_longitude(METSTA_TYPE& s, float lon) {
  // Longitudes are written as positive degrees west.
  s.lon = lon < 180.0f ? -lon : lon;
}

}  // namespace

// Reads a wind curve's file and path, and hands the words it does not know to wind_setting_card,
// so the frame, drag and factor cards may also stand inside the block. The curve is switched on at
// the start, even if the block turns out to be empty.
void WINDCURVE_BLOCK(Model& m, CardStream& cs) {
  auto& met = m.met;
  met.wind_curve_on = true;
  read_block(m, cs, "WIND_CURVE_BEGIN", kWindCurveLines, {"WIND_CURVE_END", "END"}, [&](const std::string& w) {
    if (card_is(w, {"WIND_FILE"})) {
      CARD_DATASET(m, cs, m.run.mpfile, m.run.flowpath, met.wind_file, met.wind_path, 1);
      // When the file comes back blank, the word that landed in wind_path is taken as the file
      // name. Clearing the path then lets the fallback after the block fill it in.
      if (rtrim(met.wind_file).empty()) {
        met.wind_file = met.wind_path;
        met.wind_path.clear();
      }
    } else if (card_is(w, {"STATION_NAME"})) {
      // Stored in the same field as WIND_FILE, so whichever of the two lines comes later in the
      // block stays.
      met.wind_file = read_file_value(m, cs);
    } else if (card_is(w, {"STATION_PATH"})) {
      met.wind_path = read_file_value(m, cs);
    } else {
      // With false, the short names AMB_ATM_PRESSURE and AMB_ATM_PRES are not accepted here and go
      // to the unknown-card report, although MET_CARDS takes them outside the block.
      return wind_setting_card(m, cs, w, false);
    }
    return true;
  });
  // Done after the whole block, so that STATION_PATH counts wherever it stands. A path set by an
  // earlier card is not blank and is kept too.
  if (rtrim(met.wind_path).empty()) met.wind_path = m.run.flowpath;
}

// Follows the same line rules as read_block but has its own loop, because it must remember whether
// a projection block was given.
void OCEANWEATHER_BLOCK(Model& m, CardStream& cs) {
  auto& met = m.met;
  const int first = cs.line_number();
  met.wind_format = 0;
  bool projection = false;
  int n = 0;
  while (n < kOceanweatherLines) {
    std::string w;
    if (!cs.next_card(w)) break;
    if (is_projection_start(w)) {
      PROJ_HORIZ_BLOCK(m, cs, met.proj_met);
      projection = true;
      continue;
    }
    ++n;
    if (is_comment(w)) continue;
    if (card_is(w, {"OCEANWEATHER_END", "END"})) break;
    if (card_is(w, {"WIND_FILE"})) {
      met.wind_file = read_file_value(m, cs);
      // Each field is switched on by its own file line, so a block that names only a wind file
      // leaves the pressure switch as it was.
      met.wind_field_on = true;
      // The path comes from the file name just read, so the two must stay in this order.
      met.wind_path = FILEPATH(met.wind_file);
    } else if (card_is(w, {"PRESSURE_FILE", "PRES_FILE", "PRESS_FILE"})) {
      met.pres_file = read_file_value(m, cs);
      met.pres_field_on = true;
      met.pres_path = FILEPATH(met.pres_file);
    } else {
      ADDUNKNOWNCARD2LIST(m, cs, w, "OCEANWEATHER_BEGIN", first);
    }
  }
  // This has to wait until the loop is over, since a projection block may stand on any line.
  // Applied without the test, it would overwrite the projection the user gave.
  if (!projection) {
    // Oceanweather grids are geographic, NAD83, in degrees.
    met.proj_met.hdatum = 1;
    // System 0 with units 4 is the same pair that the station block sets when a position is given
    // in degrees.
    met.proj_met.hsystem = 0;
    met.proj_met.hzone = 0;
    met.proj_met.hunits = 4;
  }
}

// The block form of WIND_PRESSURE_SINGLE_FILE: it sets the same two switches and the same format
// 6, then adds the grid, time and fill values. They are set before the lines are read, so they
// hold even without a FILE line.
void WINDPRESFIELD_BLOCK(Model& m, CardStream& cs) {
  auto& met = m.met;
  met.wind_field_on = true;
  met.pres_field_on = true;
  met.wind_format = 6;
  read_block(m, cs, "WIND_PRESSURE_BEGIN", kWindPresLines, {"WIND_PRESSURE_SINGLE_END", "WIND_PRESSURE_END", "END"},
             [&](const std::string& w) {
               int ierr = 0;
               if (card_is(w, {"FILE", "WIND_PRESSURE_FILE"})) {
                 met.wind_file = read_file_value(m, cs);
               } else if (card_is(w, {"GRID_PARAM", "GRID_PARAMETERS"})) {
                 read_grid_param(m, cs);
               } else if (card_is(w, {"TIME_INCREMENT"})) {
                 CARD_SCALAR(m, cs, "sec", "hrs", met.wind_time_inc, ierr);
               } else if (card_is(w, {"XY_FILE", "COORDINATES_FILE"})) {
                 met.metgrid_xyfile = read_file_value(m, cs);
                 // The name and its switch are set together here and in the coordinate-file cards
                 // of MET_CARDS; a new card for this file needs both.
                 met.metgrid_xyfile_on = true;
               } else if (card_is(w, {"UNDEFINED_VELOCITY", "VELOCITY_UNDEFINED"})) {
                 met.wind_undef = read_real(m, cs);
               } else if (card_is(w, {"DEFAULT_VELOCITY", "VELOCITY_DEFAULT"})) {
                 met.wind_default = read_real(m, cs);
               } else if (card_is(w, {"UNDEFINED_PRESSURE", "PRESSURE_UNDEFINED"})) {
                 met.pres_undef = read_real(m, cs);
               } else if (card_is(w, {"DEFAULT_PRESSURE", "PRESSURE_DEFAULT"})) {
                 met.pres_default = read_real(m, cs);
                 // Records that the card was given, which the value alone cannot show when it
                 // equals the built-in default.
                 met.pres_default_set = true;
               } else if (card_is(w, {"OUTPUT_GRID_FILE"})) {
                 met.metgrid_outfile = read_file_value(m, cs);
                 // Naming the file is enough to ask for the grid output; OUTPUT_WIND_PRESSURE_GRID
                 // is not needed as well.
                 met.metgrid_out_on = true;
               } else {
                 return false;
               }
               return true;
             });
}

// Each call appends one station and fills it line by line, so the stations are numbered in the
// order of their blocks. An empty block still adds a station with its default values.
void METSTA_BLOCK(Model& m, CardStream& cs) {
  auto& met = m.met;
  met.metsta.emplace_back();
  // The count is derived from the vector, so the two agree; k is the zero-based index of the new
  // station, for example 2 when nmetsta is 3.
  met.nmetsta = static_cast<int>(met.metsta.size());
  const int k = met.nmetsta - 1;
  read_block(m, cs, "MET_STATION_BEGIN", kStationLines,
             {"MET_STATION_END", "METEOROLOGICAL_STATION_END", "MET_STA_END", "END"},
             [&](const std::string& w) {
               // Looked up by index for each line, so no reference into the vector is held from
               // one line to the next.
               METSTA_TYPE& s = met.metsta[k];
               // The projection belongs to the whole meteorological record and not to one station:
               // a position in degrees in any block changes it for all stations. COORDINATES does
               // not touch it.
               auto geographic = [&] {
                 met.proj_met.hsystem = 0;
                 met.proj_met.hunits = 4;
               };
               if (card_is(w, {"NAME", "STATION_NAME"})) {
                 s.name = cut(read_file_value(m, cs), 100);
               } else if (card_is(w, {"MET_FILE", "METEOROLOGICAL_FILE", "FILE", "WIND_DATASET", "WIND_DATA"})) {
                 s.file = read_file_value(m, cs);
                 met.wind_sta_on = true;
               } else if (card_is(w, {"WIND_PATH", "PATH"})) {
                 s.path = read_file_value(m, cs);
                 met.wind_sta_on = true;
               } else if (card_is(w, {"WIND_INPUT_CURVE", "WIND_CURVE"})) {
                 read_file_and_path(m, cs, s.file, s.path);
                 met.wind_sta_on = true;
               } else if (card_is(w, {"WIND_SPEED_CURVE"})) {
                 s.file = read_file_value(m, cs);
                 // The first read serves to learn the extension. An h5 name is read again with its
                 // dataset path; for any other file s.path is left for WIND_DIRECTION_CURVE to
                 // fill.
                 if (is_h5(s.file)) read_file_and_path(m, cs, s.file, s.path);
                 met.wind_sta_on = true;
               } else if (card_is(w, {"WIND_DIRECTION_CURVE"})) {
                 // For separate text files s.path holds the direction file, beside the speed file
                 // in s.file. For an h5 file the pair read next replaces both, so a later card
                 // overrides an earlier one.
                 s.path = read_file_value(m, cs);
                 if (is_h5(s.path)) read_file_and_path(m, cs, s.file, s.path);
                 met.wind_sta_on = true;
               } else if (card_is(w, {"PRESSURE_INPUT_CURVE"})) {
                 // Station pressures have no reader: the card is named and
                 // passed over, and no pressure gradient comes of it.
                 const std::string file = read_file_value(m, cs);
                 met.pres_sta_on = true;
                 DIAG_PRINT_WARNING(m, "Station pressure is not read: PRESSURE_INPUT_CURVE " + file, where(cs),
                                    "  Atmospheric pressure comes only from a pressure curve or field.");
               } else if (card_is(w, {"COORDINATES"})) {
                 card_read_required(m, cs, s.x, s.y);
               } else if (card_is(w, {"LATITUDE_LONGITUDE"})) {
                 float lat = 0.0f, lon = 0.0f;
                 // The latitude comes first on the line. The longitude goes through a local
                 // variable because its sign still has to be settled before it is stored.
                 card_read_required(m, cs, lat, lon);
                 s.lat = lat;
                 station_longitude(s, lon);
                 geographic();
               } else if (card_is(w, {"LATITUDE"})) {
                 s.lat = read_real(m, cs);
                 geographic();
               } else if (card_is(w, {"LONGITUDE"})) {
                 station_longitude(s, read_real(m, cs));
                 geographic();
               } else if (card_is(w, {"WIND_FACTOR", "WIND_VELOCITY_FACTOR"})) {
                 s.wfac = wind_factor(m, cs, w);
               } else if (card_is(w, {"ANEMOMETER_HEIGHT"})) {
                 s.zanem = anem_height(m, cs, w);
               } else if (card_is(w, {"TIME_SMOOTH_ITER", "SMOOTHING_ITERATIONS"})) {
                 s.nsmooth = read_passes(m, cs, w);
               } else if (card_is(w, {"TIME_SMOOTH_WIDTH", "SMOOTHING_WIDTH"})) {
                 s.wsmooth = read_int(m, cs);
                 // Makes an even width odd, so that the window has a middle sample: 4 becomes 5, 0
                 // becomes 1, and 5 stays.
                 if (s.wsmooth % 2 == 0) s.wsmooth += 1;
               } else if (card_is(w, {"POWER_PARAMETER"})) {
                 // Limited without a message: 0.5 becomes 1 and 8 becomes 5.
                 s.power = std::clamp(read_real(m, cs), 1.0f, 5.0f);
               } else {
                 return false;
               }
               return true;
             });
}

// Returns true when the card belonged to this group, its value or whole block having been read,
// and false when no name matched, so that the caller can try elsewhere. A block card hands the
// stream to its block function, which returns after the block's last line.
bool MET_CARDS(Model& m, CardStream& cs, std::string_view card) {
  auto& met = m.met;
  int ierr = 0;
  // The shared wind settings are tried first; true also admits the two short names of the ambient
  // pressure card.
  if (wind_setting_card(m, cs, card, true)) return true;

  if (card_is(card, {"WIND_OUT_TIMES_LIST"})) {
    m.out.outgrp[kGrpMet].tlistno = out_time_list_number(m, cs, card);
  } else if (card_is(card, {"WIND_INPUT_CURVE"})) {
    CARD_DATASET(m, cs, m.run.mpfile, m.run.flowpath, met.wind_file, met.wind_path, 1);
    met.wind_curve_on = true;
  } else if (card_is(card, {"WIND_SPEED_CURVE"})) {
    met.wind_file = read_file_value(m, cs);
    // Works as in the station block: an h5 file supplies both the file and the dataset path, while
    // text files keep the speed file in wind_file and the direction file in wind_path.
    if (is_h5(met.wind_file)) read_file_and_path(m, cs, met.wind_file, met.wind_path);
    met.wind_curve_on = true;
  } else if (card_is(card, {"WIND_DIRECTION_CURVE"})) {
    met.wind_path = read_file_value(m, cs);
    if (is_h5(met.wind_path)) read_file_and_path(m, cs, met.wind_file, met.wind_path);
    met.wind_curve_on = true;
  } else if (card_is(card, {"WIND_CURVE_BEGIN"})) {
    WINDCURVE_BLOCK(m, cs);
  } else if (card_is(card,
                     {"ATM_PRESSURE_INPUT_CURVE", "ATM_PRESSURE_CURVE", "PRESSURE_INPUT_CURVE", "PRESSURE_CURVE"})) {
    // As a card of its own PRESSURE_INPUT_CURVE is read and used; inside a station block the same
    // word only brings a warning.
    CARD_DATASET(m, cs, m.run.mpfile, m.run.flowpath, met.pres_file, met.pres_path, 1);
    met.pres_curve_on = true;
  } else if (card_is(card, {"OCEANWEATHER_WIND_FILE"})) {
    met.wind_file = read_file_value(m, cs);
    met.wind_field_on = true;
    met.wind_format = 0;
  } else if (card_is(card, {"OCEANWEATHER_PRES_FILE", "OCEANWEATHER_PRESSURE_FILE"})) {
    met.pres_file = read_file_value(m, cs);
    met.pres_field_on = true;
    met.wind_format = 0;
  } else if (card_is(card, {"OCEANWEATHER_XY_FILE"})) {
    met.metgrid_xyfile = read_file_value(m, cs);
    met.metgrid_xyfile_on = true;
    met.wind_format = 0;
  } else if (card_is(card, {"OCEANWEATHER_BEGIN"})) {
    OCEANWEATHER_BLOCK(m, cs);
  } else if (card_is(card, {"WIND_FLEET_FILE"})) {
    met.wind_file = read_file_value(m, cs);
    met.wind_field_on = true;
    // This file brings wind alone, so a pressure field switched on by an earlier card is switched
    // off again.
    met.pres_field_on = false;
    met.wind_format = 3;
  } else if (card_is(card, {"WIND_PRESSURE_SINGLE_FILE", "WIND_PRESSURE_FLEET_FILE", "WIND_AND_PRESSURE_FILE"})) {
    met.wind_file = read_file_value(m, cs);
    // One file serves both fields. Its name goes into wind_file, and pres_file is left as it was.
    met.wind_field_on = met.pres_field_on = true;
    met.wind_format = 6;
  } else if (card_is(card, {"STRESS_PRESSURE_SINGLE_FILE"})) {
    met.wind_file = read_file_value(m, cs);
    met.wind_field_on = met.pres_field_on = true;
    // Differs from the wind and pressure card above only in this format number, which tells the
    // two kinds of file apart.
    met.wind_format = 7;
  } else if (card_is(card, {"WIND_PRESSURE_XY_FILE", "WIND_PRES_XY_FILE", "WIND_PRESSURE_COORDINATES_FILE"})) {
    // Leaves wind_format alone, unlike OCEANWEATHER_XY_FILE, so it can accompany format 6 or 7 in
    // either order.
    met.metgrid_xyfile = read_file_value(m, cs);
    met.metgrid_xyfile_on = true;
  } else if (card_is(card, {"WIND_PRESSURE_GRID_PARAM", "WIND_GRID_PARAMETERS", "STRESS_PRESSURE_GRID_PARAMETERS"})) {
    read_grid_param(m, cs);
  } else if (card_is(card,
                     {"WIND_PRESSURE_TIME_INCREMENT", "WIND_TIME_INCREMENT", "STRESS_PRESSURE_TIME_INCREMENT"})) {
    CARD_SCALAR(m, cs, "sec", "hrs", met.wind_time_inc, ierr);
  } else if (card_is(card, {"WIND_PRESSURE_SINGLE_BEGIN", "WIND_PRESSURE_BEGIN"})) {
    WINDPRESFIELD_BLOCK(m, cs);
  } else if (card_is(card, {"MET_STATION_BEGIN", "METEOROLOGICAL_STATION_BEGIN", "MET_STA_BEGIN"})) {
    METSTA_BLOCK(m, cs);
  } else if (card_is(card, {"OUTPUT_WIND_PRESSURE_GRID"})) {
    // Can also switch the output off: a false value after OUTPUT_WIND_PRESSURE_GRID_FILE stops the
    // output but keeps the file name.
    CARD_BOOLEAN(m, cs, met.metgrid_out_on, ierr);
  } else if (card_is(card, {"OUTPUT_WIND_PRESSURE_GRID_FILE"})) {
    met.metgrid_outfile = read_file_value(m, cs);
    met.metgrid_out_on = true;
  } else if (card_is(card, {"WIND_SPATIAL_SMOOTHING_ITERATIONS", "WIND_SPATIAL_SMOOTH_ITER"})) {
    met.wind_smooth_iter = clamp_iter(read_int(m, cs));
  } else if (card_is(card, {"ATM_PRESSURE_SPATIAL_SMOOTHING_ITERATIONS", "ATM_PRES_SPATIAL_SMOOTHING_ITERATIONS",
                            "ATM_PRES_SPATIAL_SMOOTH_ITER"})) {
    met.presgrad_smooth_iter = clamp_iter(read_int(m, cs));
  } else if (card_is(card, {"RAIN_EVAP_INPUT_CURVE", "PRECIP_EVAP_INPUT_CURVE", "RAIN_EVAP_CURVE",
                            "PRECIP_EVAP_CURVE"})) {
    met.rainevap_file = read_file_value(m, cs);
    met.rainevap_on = true;
  } else if (card_is(card, {"RAIN_INPUT_CURVE", "PRECIPITATION_INPUT_CURVE", "RAIN_CURVE", "PRECIPITATION_CURVE",
                            "EVAP_INPUT_CURVE", "EVAPORATION_INPUT_CURVE", "EVAP_CURVE", "EVAPORATION_CURVE"})) {
    // A rain-only or evaporation-only file has no reader: its rates would
    // silently be zero.  The two rates come together in one file.
    DIAG_PRINT_ERROR(m, "Card " + std::string(rtrim(card)) + " cannot be used: its file would not be read.", where(cs),
                     "  Give the rain and evaporation rates together with RAIN_EVAP_INPUT_CURVE,",
                     "  or constant rates with RAIN_VALUE and EVAPORATION_VALUE.");
  } else if (card_is(card, {"RAIN_VALUE", "RAIN", "RAIN_CONSTANT", "PRECIPITATION_CONSTANT", "PRECIPITATION_VALUE"})) {
    CARD_SCALAR(m, cs, "m/hr", "m/hr", met.rain_rate, ierr);
    // Rain and evaporation share one switch. Giving one constant rate turns it on, and the other
    // rate keeps the value it already had.
    met.rainevap_on = true;
  } else if (card_is(card, {"EVAPORATION_VALUE", "EVAPORATION", "EVAPORATION_CONSTANT"})) {
    CARD_SCALAR(m, cs, "m/hr", "m/hr", met.evap_rate, ierr);
    met.rainevap_on = true;
  } else {
    return false;
  }
  return true;
}

}  // namespace zeb
