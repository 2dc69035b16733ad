// The tidal-station sub-block: a station chosen from a station database file
// by ID, by name or as the nearest to a point, and its constituents.
//
// The database is a free-format text file: three header lines, then one
// record per station: an unused integer, the station name, its ID number,
// latitude and longitude [deg], and 37 pairs (phase [deg], amplitude [m]) in
// the order of the constituent table.  A record may run over several lines.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "boundaries/bnd_block.h"
#include "boundaries/tide_lib.h"
#include "core/model.h"
#include "input/card_parsers.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

using namespace bnd_detail;

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr int kTableSize = 37;

struct StationRecord {
  std::string name;
  int id = 0;
  float lat = 0.0f, lon = 0.0f;
  std::array<float, kTableSize> phase{}, amp{};  // [deg], [m]
};

enum class StationRead { ok, end, damaged };

// Reads the next record.  A record must give every one of its values: one
// that stops early (a slash, a word where a number belongs, the end of the
// file) is damaged, and the values it left unread would otherwise be those
// of the record before it.
StationRead read_station(CardStream& db, StationRecord& s) {
  if (db.at_end()) return StationRead::end;
  ListReader r = db.reader();
  int unused = 0;
  auto whole = [&r](auto&... v) { return r(v...) && !r.ended(); };
  const ReadStatus head = r.read(unused);
  if (head == ReadStatus::end) return StationRead::end;  // blank lines close the file
  if (head != ReadStatus::ok) return StationRead::damaged;
  if (r.read(s.name, 100) != ReadStatus::ok) return StationRead::damaged;
  if (!whole(s.id, s.lat, s.lon)) return StationRead::damaged;
  for (int k = 0; k < kTableSize; ++k)
    if (!whole(s.phase[k], s.amp[k])) return StationRead::damaged;
  return StationRead::ok;
}

bool is_set(float v) { return std::fabs(v + 999.0f) > 0.001f; }

}  // namespace

void TSTA_BLOCK(Model& m, CardStream& cs, BND_BLOCK_WORK& w) {
  Array<std::string> names;
  Array<real4> speeds, f, vu;
  Array<int> species;
  TIDAL_DATA(m.com.startyear, names, speeds, species, f, vu);
  const int first = cs.line_number();
  w.bndtype = 2;
  w.station.clear();
  int stationid = 0;
  float lon = -999.0f, lat = -999.0f;
  std::string dbname = "station_database.txt", dbpath, dbfile;
  bool haslist = false;
  std::vector<std::string> wanted;
  std::vector<int> wanted_line;

  std::string card;
  while (next_subcard(cs, card)) {
    if (card_is(card, {"TIDAL_STATION_END", "STATION_END", "END"})) break;
    if (card_is(card, {"DATABASE_NAME", "STATION_DATABASE"})) {
      dbname = read_word(m, cs, 100);
    } else if (card == "DATABASE_PATH") {
      dbpath = read_word(m, cs, 100);
    } else if (card_is(card, {"DATABASE_FILE", "DATABASE"})) {
      dbfile = read_word(m, cs, 100);
    } else if (card_is(card, {"STATION_NAME", "NAME"})) {
      w.station = read_word(m, cs, 100);
    } else if (card_is(card, {"STATION_ID", "ID", "ID_NUMBER"})) {
      stationid = read_int(m, cs);
    } else if (card == "LONGITUDE") {
      lon = read_real(m, cs);
    } else if (card == "LATITUDE") {
      lat = read_real(m, cs);
    } else if (card == "CONSTITUENTS") {
      // A repeated card replaces the earlier list.
      ListReader r = card_line_reader(cs);
      std::string cname;
      int n = 0;
      if (!r(cname, n)) card_read_error(m, cs, r.last_item());
      check_constituent_count(m, cs, n);
      wanted.assign(static_cast<std::size_t>(n), std::string());
      for (auto& s : wanted)
        if (r.read(s) != ReadStatus::ok) card_read_error(m, cs, r.last_item());
      wanted_line.assign(static_cast<std::size_t>(n), cs.line_number());
      haslist = true;
    } else if (card_is(card, {"INCIDENT_ANGLE", "INCIDENT_DIRECTION"})) {
      w.incangle = grid_direction(read_real(m, cs), m.geo.azimuth) * kDegToRad;
    } else {
      unknown_subcard(m, cs, card, "TIDAL_STATION_BEGIN", first);
    }
  }

  // The database: the file named by DATABASE_FILE, else path and name joined.
  std::string file = dbfile.empty() ? std::string(trim(dbpath)) + std::string(trim(dbname)) : dbfile;
  std::replace(file.begin(), file.end(), '\\', '/');
  if (!file_exists(file) && FILEPATH(file).empty() && file_exists(m.run.flowpath + file))
    file = m.run.flowpath + file;
  CardStream db;
  if (!db.open(file)) {
    diag_file_error(m, db.problem(), "Could not open the tidal station database file: " + file,
                    "  Named in the tidal station block ending at line " + std::to_string(cs.line_number()) +
                        " of " + cs.path());
  }
  std::string skip;
  for (int i = 0; i < 3; ++i) db.read_line(skip);

  // Every record is read and checked, wherever the station stands: a
  // damaged record after the chosen one is as wrong as one before it.
  std::vector<StationRecord> records;
  for (;;) {
    const int first = db.line_number() + 1;
    StationRecord rec;
    const StationRead st = read_station(db, rec);
    if (st == StationRead::end) break;
    if (st == StationRead::damaged) {
      DIAG_PRINT_ERROR(m, "Damaged record in the tidal station database file: " + file,
                       "  The record starting at line " + std::to_string(first) + " does not give its number, name,"
                       " ID, latitude, longitude and 37 pairs of phase and amplitude (read up to line " +
                           std::to_string(db.line_number()) + ").",
                       "  Named in the tidal station block ending at line " + std::to_string(cs.line_number()) +
                           " of " + cs.path());
    }
    records.push_back(std::move(rec));
  }
  StationRecord best;
  bool chosen = false;
  if (stationid >= 1) {
    for (const auto& s : records) {
      if (s.id == stationid) {
        best = s;
        chosen = true;
        w.station = s.name;
        break;
      }
    }
  } else if (!rtrim(w.station).empty()) {
    const std::string want = TOLOWER(trim(w.station));
    for (const auto& s : records) {
      if (TOLOWER(trim(s.name)) == want) {
        best = s;
        chosen = true;
        break;
      }
    }
  } else if (is_set(lon) && is_set(lat)) {
    double dmin = 1000000.0;
    for (const auto& s : records) {
      const double d = std::sqrt(double(lon - s.lon) * (lon - s.lon) + double(lat - s.lat) * (lat - s.lat));
      if (d < dmin) {
        dmin = d;
        best = s;
        chosen = true;
      }
    }
    if (chosen) w.station = best.name;
  }
  if (!chosen) {
    DIAG_PRINT_ERROR(m, "Problem reading Station Constituents", "  Database file: " + file,
                     "  Station block ending at line " + std::to_string(cs.line_number()) + " of " + cs.path());
  }

  // The constituents: those of the list, or every one of the table that the
  // station holds (amplitude of 0.001 m or more).
  clear_constituents(w);
  auto add = [&](int k) {
    add_constituent(m, cs, w, k, std::string(rtrim(names(k))), best.amp[k - 1], best.phase[k - 1] * kDegToRad,
                    speeds(k) * kDegToRad, f(k), vu(k) * kDegToRad);
  };
  if (!haslist) {
    for (int k = 1; k <= kTableSize; ++k)
      if (best.amp[k - 1] >= 0.001f) add(k);
  } else {
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      const std::string name = con_name(wanted[i]);
      const int k = tidal_con_index(name);
      if (k == 0) {
        DIAG_PRINT_WARNING(m, "Tidal constituent not found in the constituent table: " + wanted[i],
                           "  It is skipped for tidal station " + std::string(rtrim(w.station)),
                           "  File: " + cs.path() + ", line " + std::to_string(wanted_line[i]));
        continue;
      }
      add(k);
    }
  }
}

}  // namespace zeb
