/*
 * Turns the keyword lines of a horizontal or vertical projection block into the integer codes of a
 * PROJ_TYPE record. Each block reader takes one card at a time and branches on its keyword; for
 * most keywords it goes back to fetch the whole line and looks the value up in a name table of the
 * grid module. Fields without a card keep what the record held before, so defaults belong in it
 * before a block is read. The stream position is shared state: every step back must be paired with
 * one line read.
 */
#include "geospatial/proj_blocks.h"

#include <string>
#include <string_view>

#include "core/card_stream.h"
#include "core/console.h"
#include "core/fortran_format.h"
#include "core/list_reader.h"
#include "core/model.h"
#include "geospatial/geo_io.h"
#include "input/card_parsers.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

// Comment lines and unknown keywords use up this count as well, because the loops advance on each
// card taken.
constexpr int kMaxBlockLines = 10;

// Steps back over the keyword line and reads it again whole: the keyword and
// its value (the second item).  The line must hold a value.
std::string block_value(Model& m, CardStream& cs, std::string& line) {
  // next_card has already consumed this line to get the keyword, so the stream must go back one
  // line before the value can be read.
  cs.backspace();
  cs.read_line(line);
  ListReader r(line);
  std::string key, value;
  if (!ListReader::succeeded(r.read(key)) || r.read(value, 200) != ReadStatus::ok)
    geo_read_error(m, "Problem reading projection block", cs.path(), cs.line_number());
  return value;
}

// The code whose name equals the first n characters of value (both padded with
// blanks to n), searching codes lo..hi of the table; -1 when none does.
int match_name(const Array<std::string>& names, int lo, int hi, std::string_view value, std::size_t n) {
  // Characters past n play no part: with n = 5, "NAD83_X" is compared as "NAD83". If two names
  // agree that far, the lower code wins.
  const std::string v = pad_to(value, n);
  for (int c = lo; c <= hi; ++c)
    if (pad_to(names(c), n) == v) return c;
  return -1;
}

bool is_comment(const std::string& key) { return !key.empty() && (key[0] == '!' || key[0] == '#'); }

}  // namespace

// A caller that reuses a record must clear hzone itself, as a leftover zone would satisfy the
// state plane check in PROJ_HORIZ_BLOCK.
void PROJ_DEFAULT(PROJ_TYPE& rec) {
  rec.hdatum = 2;
  rec.hsystem = 22;
  rec.hunits = 2;
  rec.vdatum = 9;
  rec.vunits = 2;
  rec.voffset = 0.0f;
}

void PROJ_UNDEF(int value, PROJ_TYPE& rec) {
  rec.hdatum = rec.hsystem = rec.hunits = rec.vdatum = rec.vunits = value;
  rec.voffset = static_cast<float>(value);
}

void PROJ_HORIZ_BLOCK(Model& m, CardStream& cs, PROJ_TYPE& rec) {
  auto& geo = m.geo;
  // Kept for the unknown-card report, which is given the block's starting line along with the
  // keyword.
  const int first = cs.line_number();
  std::string key, line;
  for (int n = 0; n < kMaxBlockLines; ++n) {
    if (!cs.next_card(key)) break;
    if (is_comment(key)) continue;
    if (key == "COORDINATE_DATUM" || key == "HORIZONTAL_DATUM" || key == "DATUM") {
      const std::string value = block_value(m, cs, line);
      // The table name is tried first, then the digits anywhere in the value, so a long form
      // ending in "1927" gives code 0 and one ending in "1983" gives 1.
      const int code = match_name(geo.hdatum_names, 0, 2, value, 5);
      if (code >= 0) {
        rec.hdatum = code;
      } else if (value.find("27") != std::string::npos) {
        rec.hdatum = 0;
      } else if (value.find("83") != std::string::npos) {
        rec.hdatum = 1;
      } else {
        // Not fatal: the run goes on in the local datum (screen only).
        console_line(" ");
        console_line(" ERROR: Invalid Input Horizontal Coordinate Datum: ");
        console_line(" " + std::string(rtrim(value)));
        console_line(" - Will run as LOCAL Datum");
        console_line(" ");
        rec.hdatum = 2;
      }
    } else if (key == "COORDINATE_SYSTEM" || key == "COORD_SYSTEM" || key == "SYSTEM" ||
               key == "HORIZONTAL_COORDINATE_SYSTEM") {
      const std::string value = block_value(m, cs, line);
      const int code = match_name(geo.hsystem_names, 0, 22, value, 40);
      // A system name that is not in the table leaves the earlier code in place; the horizontal
      // units below behave the same way.
      if (code >= 0) rec.hsystem = code;
    } else if (key == "COORDINATE_ZONE" || key == "ZONE") {
      // block_value is not used here because it demands a value, while a zone card may stand
      // without one.
      cs.backspace();
      cs.read_line(line);
      std::string text(trim(line));
      if (!text.empty() && text.back() == ',') text.back() = ' ';
      text = std::string(rtrim(text));
      // Only text beyond the keyword counts as a zone. "ZONE 3301," loses its comma and gives
      // 3301; "ZONE," shrinks to the bare keyword and hzone stays as it was. A value that is no
      // integer gives 0.
      if (text.size() > key.size()) {
        ListReader r(text);
        std::string k, value;
        r.read(k);
        r.read(value);
        long zone = 0;
        rec.hzone = parse_fortran_int(trim(value), zone) ? static_cast<int>(zone) : 0;
      }
    } else if (key == "COORDINATE_UNITS" || key == "HORIZONTAL_UNITS" || key == "UNITS") {
      const std::string value = block_value(m, cs, line);
      const int code = match_name(geo.hunit_names, 0, 4, value, 15);
      if (code >= 0) rec.hunits = code;
    } else if (key == "HORIZONTAL_PROJECTION_END" || key == "HORIZ_PROJ_END" || key == "END") {
      break;
    } else if (key == "HORIZONTAL_PROJECTION_BEGIN" || key == "HORIZ_PROJ_BEGIN") {
      DIAG_PRINT_ERROR(m, "Found a horizontal projection block within another ", "  horizontal projection block");
    } else if (!key.empty()) {
      ADDUNKNOWNCARD2LIST(m, cs, key, "HORIZONTAL_PROJECTION_BEGIN", first);
    }
  }
  // Tested after the loop because the system and zone cards may come in either order. System 2 is
  // state plane, and zone 0 means none was given.
  if (rec.hsystem == 2 && rec.hzone == 0)
    DIAG_PRINT_ERROR(m, "Invalid horizontal projection specified",
                     "  Zone must be specified for State Plane Coordinate System");
}

void PROJ_VERT_BLOCK(Model& m, CardStream& cs, PROJ_TYPE& rec) {
  auto& geo = m.geo;
  const int first = cs.line_number();
  std::string key, line;
  for (int n = 0; n < kMaxBlockLines; ++n) {
    if (!cs.next_card(key)) break;
    if (is_comment(key)) continue;
    if (key == "DATUM" || key == "VERTICAL_DATUM") {
      std::string value = block_value(m, cs, line);
      // The lookup compares six characters, so the short forms must be completed first: "NAVD"
      // padded with blanks would not equal "NAVD88".
      if (value == "NAVD") value = "NAVD88";
      else if (value == "NGVD") value = "NGVD29";
      const int code = match_name(geo.vdatum_names, 0, 9, value, 6);
      // The error call stops the run, so the -1 of a failed lookup is never stored as a datum; the
      // units below rely on this too.
      if (code < 0) DIAG_PRINT_ERROR(m, "Invalid Input Vertical Coordinate Datum: ", value);
      rec.vdatum = code;
    } else if (key == "UNITS" || key == "VERTICAL_UNITS") {
      const std::string value = block_value(m, cs, line);
      // Vertical unit codes start at 1, unlike the other tables, which are searched from 0.
      const int code = match_name(geo.vunit_names, 1, 4, value, 6);
      if (code < 0) DIAG_PRINT_ERROR(m, "Invalid Input Vertical Coordinate Units: ", value);
      rec.vunits = code;
    } else if (key == "OFFSET" || key == "VERTICAL_OFFSET") {
      const std::string value = block_value(m, cs, line);
      double offset = 0.0;
      if (!parse_fortran_real(value, offset))
        geo_read_error(m, "Problem reading projection block", cs.path(), cs.line_number());
      rec.voffset = static_cast<float>(offset);
    } else if (key == "VERTICAL_PROJECTION_END" || key == "VERT_PROJ_END" || key == "END") {
      break;
    } else if (key == "VERTICAL_PROJECTION_BEGIN" || key == "VERT_PROJ_BEGIN") {
      DIAG_PRINT_ERROR(m, "Found a vertical projection block within another ", "  vertical projection block");
    } else if (!key.empty()) {
      ADDUNKNOWNCARD2LIST(m, cs, key, "VERTICAL_PROJECTION_BEGIN", first);
    }
  }
}

}  // namespace zeb
