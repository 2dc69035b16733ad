// Sub-blocks of a boundary block: river flux, water level, velocity, tidal
// constituents of the constituent table, and free harmonics.  Each reads its
// cards into the block's working values; the boundary block decides the type
// and fills the record.
//
// Directions on the cards are nautical-style degrees d turned into the grid
// frame as 90 - d - azimuth (counter-clockwise from the grid's x axis); tidal
// and harmonic directions are kept in radians.  A tidal constituent's water
// level is later f A cos(omega t + (V0+u) - g), so the readers keep amplitude
// A [m], phase g [rad], speed omega [rad/h], and the constituent's position in
// the table, from which f and V0+u are taken for the run's start year.
#include <algorithm>
#include <cmath>

#include "boundaries/bnd_block.h"
#include "boundaries/tide_lib.h"
#include "core/model.h"
#include "input/card_parsers.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"
#include "utilities/unitconv_lib.h"

namespace zeb {

namespace bnd_detail {

constexpr float kDegToRad = 0.017453292f;  // pi/180 in single precision

// One turn at most is added or taken away, so the result lies in 0 to 360 only while 90 - d -
// azimuth lies between -360 and 720. With d = 180 and azimuth = 20 the sum is -110 and the result
// 250. An exact 360 is left as it is and not turned into 0.
float grid_direction(float d, float azimuth) {
  float a = 90.0f - d - azimuth;
  if (a < 0.0f) {
    a += 360.0f;
  } else if (a > 360.0f) {
    a -= 360.0f;
  }
  return a;
}

namespace {

// A unit word that cannot give the kind of value it is for stops the run at
// its card.
void unit_word_here(Model& m, const CardStream& cs, const std::string& unit, const char* to) {
  // Called while the card's line is still the current one, so that the message can name it. The
  // conversion itself waits until the whole sub-block has been read.
  UNITCONV_CHECK(m, unit, to, "  File: " + cs.path() + ", line " + std::to_string(cs.line_number()));
}

// "  File: name, line n: text" of the card line just read.
std::string current_card_line(CardStream& cs) {
  // The line has already been consumed, so the stream steps back and reads it again as plain text.
  // The number is taken between the two steps, hence the + 1, and the stream ends up where it was
  // before the call.
  cs.backspace();
  const int line_no = cs.line_number() + 1;
  std::string line;
  cs.read_line(line);
  return "  File: " + cs.path() + ", line " + std::to_string(line_no) + ": " + std::string(trim(line));
}

}  // namespace

// Zero is a valid count and gives an empty list. Callers must check here before they size a list
// by n: TSTA_BLOCK casts it to an unsigned size, where a negative count would turn into a huge
// one.
void check_constituent_count(Model& m, CardStream& cs, int n) {
  if (n >= 0 && n <= kMaxConstituentList) return;
  DIAG_PRINT_ERROR(m, "Invalid number of tidal constituents: " + std::to_string(n), current_card_line(cs),
                   "  A constituent list gives 0 to " + std::to_string(kMaxConstituentList) + " names.");
}

// Blank cards and those starting with !, # or * are passed over. False means that the stream has
// no further card, so the reading loops of the sub-blocks end there just as they do at an end
// card.
bool next_subcard(CardStream& cs, std::string& card) {
  while (cs.next_card(card)) {
    if (card.empty() || card[0] == '!' || card[0] == '#' || card[0] == '*') continue;
    return true;
  }
  return false;
}

// A BOUNDARY_BEGIN or BOUNDARY_END met inside a sub-block shows that its end card was left out.
// Stopping here keeps the sub-block from taking the cards that follow as its own. Any other card
// is only put on the list of unknown cards. The argument first is the line at which the sub-block
// began.
void unknown_subcard(Model& m, const CardStream& cs, std::string_view card, std::string_view block, int first) {
  if (card_is(card, {"BOUNDARY_END", "BOUNDARY_BEGIN"})) {
    DIAG_PRINT_ERROR(m, "The " + std::string(block) + " block of line " + std::to_string(first) +
                            " has no end card before " + std::string(card),
                     "  File: " + cs.path() + ", line " + std::to_string(cs.line_number()),
                     "  Each sub-block of a boundary block ends with its own end card (or END).");
  }
  ADDUNKNOWNCARD2LIST(m, cs, card, block, first);
}

int read_int(Model& m, CardStream& cs) { return card_value<int>(m, cs); }

// Nothing is returned after the error call, so this relies on DIAG_PRINT_ERROR ending the run.
// Unlike the time smoothing passes, which are clamped without a message, a count out of range is
// refused.
int read_smooth_passes(Model& m, CardStream& cs) {
  const int n = read_int(m, cs);
  if (n >= 0 && n <= kMaxSmoothPasses) return n;
  DIAG_PRINT_ERROR(m, "Invalid number of smoothing passes: " + std::to_string(n), current_card_line(cs),
                   "  A spatial smoothing card asks for 0 to " + std::to_string(kMaxSmoothPasses) +
                       " passes along the boundary string.");
}

float read_real(Model& m, CardStream& cs) { return card_value<float>(m, cs); }

// For cards that are useless without their word: an empty result from raw_word becomes a read
// error at this card.
std::string read_word(Model& m, CardStream& cs, std::size_t maxlen) {
  std::string word = raw_word(cs, 1, maxlen);
  if (word.empty()) card_read_error(m, cs);
  return word;
}

// Items are counted from 0, which is the card itself, so index 1 is the first value and index 2
// the second. Each call starts again at the front of the line, whatever another reader has taken
// from it. A line that ends before the wanted item gives an empty string, which callers use as the
// sign that the word is absent.
std::string raw_word(CardStream& cs, int index, std::size_t maxlen) {
  ListReader r = card_line_reader(cs);
  std::string word;
  for (int n = 0; n <= index; ++n) {
    word.clear();
    if (r.read_name(word, maxlen) != ReadStatus::ok) return "";
  }
  return word;
}

// Cuts to six characters first and then drops trailing blanks, so a padded name compares equal to
// a bare one. Upper and lower case are kept, since the table lookup tells them apart.
std::string con_name(std::string_view name) {
  std::string s(name.substr(0, std::min<std::size_t>(name.size(), 6)));
  return std::string(rtrim(s));
}

void unknown_constituent(Model& m, const CardStream& cs, std::string_view name) {
  DIAG_PRINT_WARNING(m, "Tidal constituent not found in the constituent table: " + std::string(name),
                     "  It is skipped (names are case-sensitive: M2, S2, K1, ...)",
                     "  File: " + cs.path() + ", line " + std::to_string(cs.line_number()));
}

// The lists in w run parallel: entry i of each belongs to the same constituent, so all seven must
// grow together. The table position k is the key that finds a repeat, not the name as written.
void add_constituent(Model& m, CardStream& cs, BND_BLOCK_WORK& w, int k, const std::string& name, float amp,
                     float phase, float speed, float f, float vu) {
  for (int i = 0; i < w.ncon; ++i) {
    if (w.conidx[i] == k) {
      DIAG_PRINT_WARNING(m, "Tidal constituent given more than once: " + name,
                         "  The values of its last line are used",
                         "  File: " + cs.path() + ", line " + std::to_string(cs.line_number()));
      // Only amplitude and phase can differ between two lines of one constituent. Speed, nodal
      // factor and equilibrium argument follow from k and are already in place.
      w.amp[i] = amp;
      w.phase[i] = phase;
      return;
    }
  }
  w.names.push_back(name);
  w.conidx.push_back(k);
  w.amp.push_back(amp);
  w.phase.push_back(phase);
  w.speed.push_back(speed);
  w.nodalf.push_back(f);
  w.eqarg.push_back(vu);
  w.ncon = static_cast<int>(w.conidx.size());
}

// All lists are emptied together, including those that HARMONIC_BLOCK never fills; otherwise table
// positions from an earlier tidal sub-block would stay beside its free harmonics.
void clear_constituents(BND_BLOCK_WORK& w) {
  w.ncon = 0;
  w.names.clear();
  w.conidx.clear();
  w.amp.clear();
  w.phase.clear();
  w.speed.clear();
  w.nodalf.clear();
  w.eqarg.clear();
}

// Odd smoothing widths are raised by one.
int even_width(int v) { return v % 2 != 0 ? v + 1 : v; }

// The check comes before the callers clamp or round the value, because clamp(-3, 0, 9) would
// quietly give 0 and hide the mistake.
int smoothing_width(Model& m, CardStream& cs, std::string_view card) {
  const int v = read_int(m, cs);
  if (v >= 0) return v;
  // Same step back and second reading as in current_card_line, so the message can quote the line.
  cs.backspace();
  const int line_no = cs.line_number() + 1;
  std::string line;
  cs.read_line(line);
  DIAG_PRINT_ERROR(m, "Invalid value for card: " + std::string(card),
                   "  File: " + cs.path() + ", line " + std::to_string(line_no) + ": " + std::string(trim(line)),
                   "  A smoothing width counts values: it cannot be negative (0 or 1 smooths nothing).");
}

}  // namespace bnd_detail

using namespace bnd_detail;

namespace {

// "  File: <name>, line <n>" for the line just read.
std::string where(const CardStream& cs) {
  return "  File: " + cs.path() + ", line " + std::to_string(cs.line_number());
}

// The kind is 1 for flux, water level and offset data and 2 for velocity data.
void read_dataset(Model& m, CardStream& cs, std::string& file, std::string& path, int kind) {
  CARD_DATASET(m, cs, m.run.mpfile, m.run.flowpath, file, path, kind);
}

// An output file name of 200 characters at most.
std::string read_file_name(Model& m, CardStream& cs) { return read_word(m, cs, 200); }

// Values out of range are moved to the nearer limit without a message: with limits 1 and 3, an
// order of 0 becomes 1 and an order of 7 becomes 3.
int clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }


}  // namespace

// Reads the cards in any order and settles the unit only after the loop, so a unit card may stand
// before or after the data card. When several data cards are given, the last one sets fluxmode: 1
// for a constant, 2 for a time curve, 3 for a rating curve.
void FLUX_BLOCK(Model& m, CardStream& cs, BND_BLOCK_WORK& w) {
  const int first = cs.line_number();
  std::string unit = "m^3/s/cell";
  bool found = false;
  w.bndtype = 0;
  std::string card;
  while (next_subcard(cs, card)) {
    if (card_is(card, {"FLUX_BOUNDARY_END", "FLUX_END", "END"})) break;
    if (card_is(card, {"FLUX_CONSTANT", "FLUX_VALUE", "VALUE"})) {
      // The unit word is taken as written: it holds slashes (m^3/s/cell).
      ListReader r = card_line_reader(cs);
      // The first item is the card's own name; it is read only to get past it.
      std::string name;
      float v = w.fluxconst;
      if (ListReader::succeeded(r.read(name))) {
        const ReadStatus st = r.read(v);
        // An item that cannot be read as a number is quoted in the message; a number that is
        // simply absent has nothing to quote and is reported by the next check.
        if (st == ReadStatus::error) card_read_error(m, cs, r.last_item());
        // A discharge card without its number would bring no water, without a word.
        if (st != ReadStatus::ok) card_read_error(m, cs);
        // Item 2 follows the card and its number: "FLUX_CONSTANT 12.5 ft^3/s" gives "ft^3/s".
        // Without a third item the unit known so far stays in force.
        const std::string word = raw_word(cs, 2, 40);
        if (st == ReadStatus::ok && !word.empty()) unit = word;
      }
      w.fluxconst = v;
      w.fluxmode = 1;
      found = true;
    } else if (card_is(card, {"FLUX_CURVE", "FLUX_DATA", "FLUX_TIMESERIES", "CURVE"})) {
      read_dataset(m, cs, w.fluxfile, w.fluxpath, 1);
      w.fluxmode = 2;
      found = true;
    } else if (card_is(card, {"RATING_CURVE", "STAGE_FLOW_CURVE", "STAGE_FLUX_CURVE"})) {
      // Shares the file and path fields with the time curve; fluxmode alone tells later code how
      // to read the data.
      read_dataset(m, cs, w.fluxfile, w.fluxpath, 1);
      w.fluxmode = 3;
      found = true;
    } else if (card_is(card, {"FLUX_UNITS", "UNITS"})) {
      unit = raw_word(cs, 1, 40);
      if (unit.empty()) card_read_error(m, cs);
    } else if (card_is(card, {"INFLOW_DIRECTION", "INFLOW_ANGLE", "ANGLE", "DIRECTION", "POSITIVE_FLOW_DIRECTION"})) {
      // Kept in degrees, unlike incangle of the tidal sub-blocks, which is turned into radians.
      w.inflowdir = grid_direction(read_real(m, cs), m.geo.azimuth);
    } else if (card_is(card, {"CONVEYANCE_COEFFICIENT", "CONVEYANCE_COEF", "CONVEYANCE"})) {
      // Held within 0.5 to 1.0 without a message, so 0.3 is used as 0.5.
      w.conveyance = std::min(std::max(read_real(m, cs), 0.5f), 1.0f);
    } else if (card_is(card, {"TEMPORAL_INTERPOLATION_ORDER", "ORDER", "ORDER_INTERP"})) {
      w.fluxorder = clamp(read_int(m, cs), 1, 3);
    } else if (card == "TIME_SMOOTH_ITER") {
      w.fluxtsmooth_iter = clamp(read_int(m, cs), 0, 3);
    } else if (card == "TIME_SMOOTH_WIDTH") {
      // A negative width stops the run inside smoothing_width, whereas one above 9 is cut to 9.
      // Time widths are not rounded up to even numbers as the spatial ones are.
      w.fluxtsmooth_width = clamp(smoothing_width(m, cs, card), 0, 9);
    } else {
      unknown_subcard(m, cs, card, "FLUX_BEGIN", first);
    }
  }
  // Can be judged only here, since the data card may be the last one of the sub-block.
  if (!found) DIAG_PRINT_ERROR(m, "Input flux data must be specified for flux block", where(cs));
  w.bndtype = 1;
  // A lone comment mark after the number is picked up as the unit word, so it is accepted and
  // means the default, per cell.
  if (card_is(unit, {"m^3/s/cell", "m^3/sec/cell", "CUBIC_METERS_PER_SECOND_PER_CELL", "!", "#"})) {
    w.fluxunits = 0;
  } else if (card_is(unit, {"m^3/s", "m^3/s/boundary", "m^3/sec", "m^3/sec/boundary",
                            "CUBIC_METERS_PER_SECOND_PER_BOUNDARY"})) {
    // A discharge unit without "/cell" is meant for the whole boundary. The codes are 0 for m^3/s
    // per cell, 1 for m^3/s per boundary, 2 for ft^3/s per boundary and 3 for ft^3/s per cell.
    w.fluxunits = 1;
  } else if (card_is(unit, {"ft^3/s", "ft^3/sec", "ft^3/s/boundary", "ft^3/sec/boundary",
                            "CUBIC_FEET_PER_SECOND_PER_BOUNDARY"})) {
    w.fluxunits = 2;
  } else if (card_is(unit, {"ft^3/s/cell", "ft^3/sec/cell", "CUBIC_FEET_PER_SECOND_PER_CELL"})) {
    w.fluxunits = 3;
  } else {
    DIAG_PRINT_ERROR(m, "Unrecognized Flux Units", " Optional units are:", "  CUBIC_METERS_PER_SECOND_PER_CELL",
                     "  CUBIC_METERS_PER_SECOND_PER_BOUNDARY", "  CUBIC_FEET_PER_SECOND_PER_BOUNDARY",
                     "  Found: " + unit, where(cs));
  }
}

// Each forcing card sets bndtype, and the last one read decides: 3 for a constant or a single
// curve, 4 for a dataset, 7 for a parent solution, 2 for constituents and 9 for the tidal
// database. The other cards only adjust how the forcing is treated.
void WSE_BLOCK(Model& m, CardStream& cs, BND_BLOCK_WORK& w) {
  const int first = cs.line_number();
  int ierr = 0;
  // Stays 0 when the sub-block holds settings but no forcing card, which lets the caller see that
  // no water level source was named.
  w.bndtype = 0;
  std::string card;
  while (next_subcard(cs, card)) {
    if (card_is(card, {"WSE_BOUNDARY_END", "WSE_END", "WSE_FORCING_END", "END"})) break;
    if (card_is(card, {"WSE_CONSTANT", "WSE_VALUE", "VALUE"})) {
      CARD_SCALAR(m, cs, "m", "m", w.wseconst, ierr);
      w.bndtype = 3;
      w.tidal = false;
      // Zero lies below the 1 to 3 that TIME_INTERP_ORDER can give; such a card further down still
      // replaces it.
      w.order = 0;
    } else if (card_is(card, {"WSE_CURVE", "CURVE"})) {
      read_dataset(m, cs, w.wsefile, w.wsepath, 1);
      w.bndtype = 3;
      w.tidal = false;
    } else if (card_is(card, {"WSE_DATA", "WSE_DATASET", "DATASET", "DATA", "CURVES"})) {
      read_dataset(m, cs, w.wsefile, w.wsepath, 1);
      // The names differ by one letter only: CURVE gives type 3 and CURVES type 4, though both
      // fill the same file and path.
      w.bndtype = 4;
      w.tidal = false;
    } else if (card_is(card, {"WSE_OUTPUT", "OUT", "OUTPUT"})) {
      CARD_BOOLEAN(m, cs, w.wseout, ierr);
    } else if (card_is(card, {"WSE_OUTPUT_FILE", "OUTPUT_FILE"})) {
      w.wseoutfile = read_file_name(m, cs);
      // Naming a file also switches the output on, so no separate output card is needed.
      w.wseout = true;
    } else if (card_is(card, {"WSE_NEST", "WSE_PARENT", "SIMULATION", "SOLUTION", "WSE_SOLUTION"})) {
      if (w.bndtype != 8) w.bndtype = 7;
      w.tidal = false;
    } else if (card == "INTERPOLATION_METHOD") {
      const std::string word = read_word(m, cs, 40);
      // Any word other than the two spline names selects method 1, without a message.
      w.interpmethod = card_is(word, {"CUBIC_SPLINE", "CS"}) ? 2 : 1;
    } else if (card == "TIME_INTERP_ORDER") {
      w.order = clamp(read_int(m, cs), 1, 3);
      // Giving an order also selects method 1 and so undoes an earlier CUBIC_SPLINE; of the two
      // cards the later one wins.
      w.interpmethod = 1;
    } else if (card == "TIME_SMOOTH_ITER") {
      w.tsmooth_iter = clamp(read_int(m, cs), 0, 10);
    } else if (card == "TIME_SMOOTH_WIDTH") {
      w.tsmooth_width = clamp(smoothing_width(m, cs, card), 0, 9);
    } else if (card_is(card, {"SPACE_SMOOTH_ITER", "SPACE_SMOOTH_ITERATIONS", "SPACIAL_SMOOTHING_ITERATIONS",
                              "SMOOTHING_ITERATIONS", "SMOOTH_ITERATIONS", "SMOOTHING_ITER"})) {
      w.ssmooth_iter = read_smooth_passes(m, cs);
    } else if (card_is(card, {"SPACE_SMOOTH_WIDTH", "SPACAIAL_SMOOTHING_WIDTH", "SMOOTHING_WIDTH", "SMOOTH_WIDTH"})) {
      // An odd width becomes the next even one, 3 turning into 4, and there is no upper limit as
      // there is for the time width.
      w.ssmooth_width = even_width(smoothing_width(m, cs, card));
    } else if (card_is(card, {"WSE_OFFSET", "OFFSET_WSE", "OFFSET", "WSE_OFFSET_CONSTANT", "OFFSET_CONSTANT"})) {
      CARD_SCALAR(m, cs, "m", "m", w.wseoffset, ierr);
      // 1 marks a constant offset and 2 an offset curve; the later card decides which one applies.
      w.offsetkind = 1;
    } else if (card_is(card, {"WSE_OFFSET_CURVE", "OFFSET_WSE_CURVE", "OFFSET_CURVE"})) {
      read_dataset(m, cs, w.offsetfile, w.offsetpath, 1);
      w.offsetkind = 2;
    } else if (card_is(card, {"WSE_ADJUSTMENT", "ADJUSTMENT", "WIND_WAVE_CORRECTION", "WIND_WAVE_ADJUSTMENT",
                              "CORRECTION"})) {
      CARD_BOOLEAN(m, cs, w.windwave, ierr);
    } else if (card == "WSE_GRADIENTS") {
      if (w.bndtype == 4) {
        DIAG_PRINT_ERROR(m, "Cannot specify wse gradients for ", "   nested boundary conditions", where(cs));
      }
      // The pair is read into locals because both grid components need both values as given on the
      // card.
      float gx = 0.0f, gy = 0.0f;
      card_read_required(m, cs, gx, gy);
      const float t = m.geo.azimuth * kDegToRad;
      // Turns the gradient vector into the grid's axes. With azimuth 0 it is unchanged; with
      // azimuth 90 the pair (1, 0) becomes (0, -1).
      w.gradx = std::cos(t) * gx + std::sin(t) * gy;
      w.grady = std::cos(t) * gy - std::sin(t) * gx;
    } else if (card == "WSE_CONSTITUENTS") {
      // This card names only the kind of source; the constituents themselves are read by
      // sub-blocks of their own. Table constituents and free harmonics share type 2, and the tidal
      // flag is what separates them.
      const std::string word = read_word(m, cs, 40);
      if (card_is(word, {"TIDAL_CONSTITUENTS", "TIDAL"})) {
        w.bndtype = 2;
        w.tidal = true;
      } else if (card_is(word, {"HARMONIC_CONSTITUENTS", "HARMONIC"})) {
        w.bndtype = 2;
        w.tidal = false;
      } else if (word == "TIDAL_DATABASE") {
        if (w.bndtype != 10) w.bndtype = 9;
      } else {
        DIAG_PRINT_ERROR(m, "Invalid value for card WSE_CONSTITUENTS", "  Valid options are:",
                         "    TIDAL_CONSTITUENTS", "    HARMONIC_CONSTITUENTS", "    TIDAL_DATABASE",
                         "  Found: " + word, where(cs));
      }
    } else {
      unknown_subcard(m, cs, card, "WSE_BEGIN", first);
    }
  }
}

// Works as WSE_BLOCK does but keeps its smoothing, order and output settings in separate fields,
// so the two sub-blocks of one boundary do not overwrite each other's. The type becomes 5 for a
// dataset, 8 for a parent solution and 9 for the tidal database, and stays 0 without any of these
// cards.
void VEL_BLOCK(Model& m, CardStream& cs, BND_BLOCK_WORK& w) {
  const int first = cs.line_number();
  int ierr = 0;
  w.bndtype = 0;
  std::string card;
  while (next_subcard(cs, card)) {
    if (card_is(card, {"VEL_BOUNDARY_END", "VEL_END", "VEL_FORCING_END", "END"})) break;
    if (card_is(card, {"VEL_DATA", "VEL_DATASET", "DATASET", "DATA", "CURVES"})) {
      read_dataset(m, cs, w.velfile, w.velpath, 2);
      w.bndtype = 5;
    } else if (card_is(card, {"VEL_NEST", "VEL_PARENT", "SIMULATION", "SOLUTION", "VEL_SOLUTION"})) {
      w.bndtype = 8;
    } else if (card_is(card, {"VEL_OUTPUT", "OUT", "OUTPUT"})) {
      CARD_BOOLEAN(m, cs, w.velout, ierr);
    } else if (card_is(card, {"VEL_OUTPUT_FILE", "OUTPUT_FILE"})) {
      w.veloutfile = read_file_name(m, cs);
      w.velout = true;
    } else if (card_is(card, {"TEMPORAL_INTERPOLATION_ORDER", "ORDER", "ORDER_INTERP"})) {
      w.vtorder = clamp(read_int(m, cs), 1, 3);
    } else if (card == "TIME_SMOOTH_ITER") {
      w.vtsmooth_iter = clamp(read_int(m, cs), 0, 10);
    } else if (card == "TIME_SMOOTH_WIDTH") {
      w.vtsmooth_width = clamp(smoothing_width(m, cs, card), 0, 9);
    } else if (card_is(card, {"SPACE_SMOOTH_ITER", "SPACE_SMOOTH_ITERATIONS", "SPACIAL_SMOOTHING_ITERATIONS",
                              "SMOOTHING_ITERATIONS", "SMOOTH_ITERATIONS", "SMOOTHING_ITER"})) {
      w.vssmooth_iter = read_smooth_passes(m, cs);
    } else if (card_is(card, {"SPACE_SMOOTH_WIDTH", "SPACAIAL_SMOOTHING_WIDTH", "SMOOTHING_WIDTH", "SMOOTH_WIDTH"})) {
      w.vssmooth_width = even_width(smoothing_width(m, cs, card));
    } else if (card_is(card, {"VEL_CONSTITUENTS", "CONSTITUENTS", "VELOCITY_CONSTITUENTS"})) {
      const std::string word = read_word(m, cs, 40);
      // Velocity accepts the database as its only constituent source, so any other word is an
      // error rather than a different type.
      if (word != "TIDAL_DATABASE") {
        DIAG_PRINT_ERROR(m, "Invalid value for card VEL_CONSTITUENTS", "  Only valid options is:",
                         "    TIDAL_DATABASE", "  Found: " + word, where(cs));
      }
      w.bndtype = 9;
    } else {
      unknown_subcard(m, cs, card, "VEL_BEGIN", first);
    }
  }
}

void TIDAL_BLOCK(Model& m, CardStream& cs, BND_BLOCK_WORK& w) {
  Array<std::string> names;
  Array<real4> speeds, f, vu;
  Array<int> species;
  // The start date card may still lie ahead, so f and vu can belong to another year at this point.
  // The table position stored with each constituent is what lets bnd_resolve_start_date set them
  // anew after the card pass.
  TIDAL_DATA(m.com.startyear, names, speeds, species, f, vu);
  const int first = cs.line_number();
  w.bndtype = 2;
  // Also needed for the conversion at the end: entries left from an earlier sub-block would
  // already be in metres and radians and would be scaled a second time.
  clear_constituents(w);  // a repeated sub-block replaces the earlier list
  std::string ampunit = "m", phaseunit = "deg";
  std::string card;
  while (next_subcard(cs, card)) {
    if (card_is(card, {"TIDAL_CONSTITUENTS_END", "TIDAL_END", "END"})) break;
    if (card == "AMPLITUDE_UNITS") {
      ampunit = read_word(m, cs, 6);
      unit_word_here(m, cs, ampunit, "m");
    } else if (card == "PHASE_UNITS") {
      phaseunit = read_word(m, cs, 6);
      unit_word_here(m, cs, phaseunit, "rad");
    } else if (card_is(card, {"INCIDENT_ANGLE", "INCIDENT_DIRECTION"})) {
      // With azimuth 0, a card value of 180 gives 270 degrees in the grid frame, stored as about
      // 4.712 rad.
      w.incangle = grid_direction(read_real(m, cs), m.geo.azimuth) * kDegToRad;
    } else if (card == "CONSTITUENT") {
      std::string name;
      float a = 0.0f, p = 0.0f;
      card_read_required(m, cs, name, a, p);
      name = con_name(name);
      const int k = tidal_con_index(name);
      // Table positions start at 1, so 0 means the name is unknown. Only this constituent is
      // dropped, and the rest of the list is still read.
      if (k == 0) {
        unknown_constituent(m, cs, name);
        continue;
      }
      // Amplitude and phase go in as written, because a unit card may yet follow. Speed comes from
      // the table in degrees per hour and is converted at once: M2 with 28.984 becomes about
      // 0.5059 rad/h.
      add_constituent(m, cs, w, k, std::string(rtrim(names(k))), a, p, speeds(k) * kDegToRad, f(k),
                      vu(k) * kDegToRad);
    } else if (card_is(card, {"WSE_OFFSET_CURVE", "OFFSET_WSE_CURVE", "OFFSET_CURVE"})) {
      read_dataset(m, cs, w.offsetfile, w.offsetpath, 1);
      w.offsetkind = 2;
      // Replaces an order that an earlier sub-block may have left in the same working values.
      w.order = 2;
    } else {
      unknown_subcard(m, cs, card, "TIDAL_BEGIN", first);
    }
  }
  // One pair of units holds for the whole sub-block, wherever its cards stand, and the last one
  // given counts. Each entry is scaled exactly once, since a repeated constituent overwrote its
  // values before this point.
  float ampfac = 1.0f, phasefac = 1.0f;
  UNITCONV_VAR(m, ampunit, "m", ampfac);
  UNITCONV_VAR(m, phaseunit, "rad", phasefac);
  for (int i = 0; i < w.ncon; ++i) {
    w.amp[i] *= ampfac;
    w.phase[i] *= phasefac;
  }
}

// Fills only speed, amplitude and phase. Names, table positions, nodal factors and equilibrium
// arguments stay empty, so code that handles type 2 must not index them by ncon;
// bnd_resolve_start_date compares the size of conidx with ncon for this reason. Repeats are not
// looked for, and two lines of equal speed stay two entries.
void HARMONIC_BLOCK(Model& m, CardStream& cs, BND_BLOCK_WORK& w) {
  const int first = cs.line_number();
  w.bndtype = 2;
  clear_constituents(w);
  // The speed unit names the angle only; the time part is the hour and is not converted.
  std::string ampunit = "m", phaseunit = "deg", speedunit = "deg";
  std::string card;
  while (next_subcard(cs, card)) {
    if (card_is(card, {"HARMONIC_CONSTITUENTS_END", "HARMONIC_END", "END"})) break;
    if (card == "AMPLITUDE_UNITS") {
      ampunit = read_word(m, cs, 6);
      unit_word_here(m, cs, ampunit, "m");
    } else if (card == "PHASE_UNITS") {
      phaseunit = read_word(m, cs, 6);
      unit_word_here(m, cs, phaseunit, "rad");
    } else if (card == "SPEED_UNITS") {
      speedunit = read_word(m, cs, 6);
      unit_word_here(m, cs, speedunit, "rad");
    } else if (card_is(card, {"INCIDENT_ANGLE", "INCIDENT_DIRECTION"})) {
      w.incangle = grid_direction(read_real(m, cs), m.geo.azimuth) * kDegToRad;
    } else if (card_is(card, {"HARMONIC", "CONSTITUENT"})) {
      float s = 0.0f, a = 0.0f, p = 0.0f;
      // The order on the card is speed, amplitude, phase, and all three are required.
      card_read_required(m, cs, s, a, p);
      w.speed.push_back(s);
      w.amp.push_back(a);
      w.phase.push_back(p);
      // Counted from speed, since conidx, which gives the count for tidal constituents, is empty
      // here.
      w.ncon = static_cast<int>(w.speed.size());
    } else {
      unknown_subcard(m, cs, card, "HARMONIC_BEGIN", first);
    }
  }
  // As in TIDAL_BLOCK, conversion waits for the end of the sub-block so that unit cards may follow
  // the harmonics. Here the speed is scaled too, because it comes from the card and not from the
  // table: 30 degrees per hour becomes about 0.5236 rad/h.
  float ampfac = 1.0f, phasefac = 1.0f, speedfac = 1.0f;
  UNITCONV_VAR(m, ampunit, "m", ampfac);
  UNITCONV_VAR(m, phaseunit, "rad", phasefac);
  UNITCONV_VAR(m, speedunit, "rad", speedfac);
  for (int i = 0; i < w.ncon; ++i) {
    w.amp[i] *= ampfac;
    w.phase[i] *= phasefac;
    w.speed[i] *= speedfac;
  }
}

}  // namespace zeb
