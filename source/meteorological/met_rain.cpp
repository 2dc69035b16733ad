// Rainfall and evaporation cards and the hourly rain and evaporation series.
#include "meteorological/met_rain.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/list_reader.h"
#include "core/model.h"
#include "core/text_file.h"
#include "input/card_parsers.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

// A file named without a directory lies beside the card file.
std::string beside_card_file(const Model& m, const std::string& file) {
  std::string dir, name, ext;
  FILEPARTS(trim(file), dir, name, ext);
  // The directory and the name are joined without a separator, so flowpath must already end in
  // one: run/ and rain.txt give run/rain.txt. A blank name stays blank instead of turning into the
  // bare directory.
  const std::string carddir(rtrim(m.run.flowpath));
  if (dir.empty() && !(name.empty() && ext.empty()) && !carddir.empty()) return carddir + std::string(trim(file));
  return std::string(trim(file));
}

// Reads the card's file name as a required value and keeps at most its first 200 characters.
std::string file_value(Model& m, CardStream& cs) {
  std::string file;
  card_read_required(m, cs, file);
  if (file.size() > 200) file.resize(200);
  return file;
}

}  // namespace

// An unknown name returns false before anything is read from the stream, so the caller can still
// offer the card to another reader.
bool met_rain_cards(Model& m, CardStream& cs, std::string_view card) {
  auto& met = m.met;
  int ierr = 0;
  // The card only stores the name; met_rain_init opens the file later. If constant-rate cards are
  // given as well, the first record of the series replaces their rates, whatever the order of the
  // cards.
  if (card_is(card, {"RAIN_EVAP_INPUT_CURVE", "PRECIP_EVAP_INPUT_CURVE", "RAIN_EVAP_CURVE", "PRECIP_EVAP_CURVE"})) {
    met.rainevap_file = file_value(m, cs);
    met.rainevap_on = true;
  } else if (card_is(card, {"RAIN_INPUT_CURVE", "PRECIPITATION_INPUT_CURVE", "RAIN_CURVE", "PRECIPITATION_CURVE",
                            "EVAP_INPUT_CURVE", "EVAPORATION_INPUT_CURVE", "EVAP_CURVE", "EVAPORATION_CURVE"})) {
    // A series of one rate alone has no reader: the run would go on with
    // rates of 0 that the card seems to set.
    const std::string file = file_value(m, cs);
    DIAG_PRINT_ERROR(m, "A rain-only or evaporation-only series cannot be read: card " + std::string(card),
                     "  File: " + file + " (card file " + cs.path() + ", line " + std::to_string(cs.line_number()) +
                         ")",
                     "  Give the rain and evaporation rates together with RAIN_EVAP_INPUT_CURVE,",
                     "  or constant rates with RAIN_VALUE and EVAPORATION_VALUE.");
  } else if (card_is(card, {"RAIN_VALUE", "RAIN", "RAIN_CONSTANT", "PRECIPITATION_CONSTANT", "PRECIPITATION_VALUE"})) {
    // Either constant card switches on rain and evaporation together; the rate without a card
    // keeps the value it had.
    CARD_SCALAR(m, cs, "m/hr", "m/hr", met.rain_rate, ierr);
    met.rainevap_on = true;
  } else if (card_is(card, {"EVAPORATION_VALUE", "EVAPORATION", "EVAPORATION_CONSTANT"})) {
    CARD_SCALAR(m, cs, "m/hr", "m/hr", met.evap_rate, ierr);
    met.rainevap_on = true;
  } else {
    return false;
  }
  return true;
}

void met_rain_init(Model& m) {
  auto& met = m.met;
  // The series is emptied before the early return, so a run with constant rates has no records:
  // met_rainevap_next then returns false and leaves those rates alone.
  met.rainevap_records.clear();
  met.rainevap_next = 0;
  met.rainevap_ended = false;
  if (!met.rainevap_on || rtrim(met.rainevap_file).empty()) return;

  const std::string file = beside_card_file(m, met.rainevap_file);
  std::vector<std::string> lines;
  std::string problem;
  if (!read_text_lines(file, lines, &problem))
    DIAG_PRINT_ERROR(m, "Could not read the rain and evaporation file: " + file, "  The file " + problem + ".");
  // Index 0 is the header and is skipped unread. Blank lines are passed over and do not count as
  // an hour, so the hour of a record follows from its place among the filled lines.
  for (std::size_t l = 1; l < lines.size(); ++l) {
    if (trim(lines[l]).empty()) continue;
    ListReader r(lines[l]);
    float rain = 0.0f, evap = 0.0f;
    if (!r(rain, evap) || !std::isfinite(rain) || !std::isfinite(evap)) {
      DIAG_PRINT_ERROR(m, "Could not read the rain and evaporation file: " + file,
                       "  Line " + std::to_string(l + 1) + ": " + std::string(rtrim(lines[l])),
                       "  Each line after the header holds two rates [m/hr]: rain and evaporation.");
    }
    met.rainevap_records.push_back({rain, evap});
  }
  if (met.rainevap_records.empty())
    DIAG_PRINT_ERROR(m, "No rain and evaporation records in file: " + file,
                     "  Each line after the header holds two rates [m/hr]: rain and evaporation.");
  // Record 0 applies from the start, leaving the cursor at record 1 and the clock at zero seconds
  // into the first hour.
  met_rainevap_next(m);
  met.rainevap_clock = 0.0f;
}

// The cursor points at the record to be taken next. With three records, set-up takes the first,
// two more calls succeed, and the call after that returns false with the third record's rates
// still in force.
bool met_rainevap_next(Model& m) {
  auto& met = m.met;
  if (met.rainevap_next >= met.rainevap_records.size()) return false;
  met.rain_rate = met.rainevap_records[met.rainevap_next][0];
  met.evap_rate = met.rainevap_records[met.rainevap_next][1];
  ++met.rainevap_next;
  return true;
}

}  // namespace zeb
