// The parent-simulation and tidal-database sub-blocks of a boundary block:
// where a nested boundary takes its forcing.  A parent solution time t
// becomes t x timefac + pstarthrs hours after the run start; pstarthrs comes
// from a parent start date or a start offset, resolved against the run's
// start date once the whole card file has been read.
#include <algorithm>

#include "boundaries/bnd_block.h"
#include "core/model.h"
#include "geospatial/proj_blocks.h"
#include "input/card_parsers.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"
#include "utilities/time_lib.h"

namespace zeb {

using namespace bnd_detail;

namespace {

// A file name of 200 characters at most; a name without a directory that is
// not found as written is taken beside the card file when it is there.
std::string read_parent_file(Model& m, CardStream& cs) {
  std::string f = read_word(m, cs, 200);
  std::replace(f.begin(), f.end(), '\\', '/');
  if (!file_exists(f) && FILEPATH(f).empty() && file_exists(m.run.flowpath + f)) f = m.run.flowpath + f;
  return f;
}

// A parent solution card: file and optional path.  The first value is the
// default file and the second the prefix tried when the file is not found as
// written (the card file's directory when there is no second value).
void read_solution(Model& m, CardStream& cs, std::string& file, std::string& path, int kind) {
  ListReader r = card_line_reader(cs);
  std::string name, v1, v2;
  r.read(name);
  r.read_name(v1, 200);
  r.read_name(v2, 200);
  CARD_DATASET(m, cs, v1, v2.empty() ? m.run.flowpath : v2, file, path, kind);
}

}  // namespace

void PARENT_BLOCK(Model& m, CardStream& cs, BND_BLOCK_WORK& w) {
  const int first = cs.line_number();
  int ierr = 0;
  std::string card;
  while (next_subcard(cs, card)) {
    if (card_is(card, {"PARENT_END", "PARENT_SIMULATION_END", "END"})) break;
    if (card_is(card, {"CONTROL_FILE", "PARENT_CONTROL_FILE", "PARENT_CTL_FILE", "CTL_FILE"})) {
      w.parctlfile = read_parent_file(m, cs);
    } else if (card_is(card, {"GRID_FILE", "PARENT_GRID_FILE"})) {
      w.pargridfile = read_parent_file(m, cs);
    } else if (card_is(card, {"PARAMS_FILE", "PARAMETERS_FILE", "PARENT_PARAMETERS_FILE"})) {
      read_word(m, cs, 200);  // read, not kept
    } else if (card_is(card, {"SOL_FILE", "SOLUTION_FILE"})) {
      w.parwsefile = read_parent_file(m, cs);
      w.parvelfile = w.parwsefile;
    } else if (card_is(card, {"WSE_SOLUTION", "WSE_DATASET", "WSE_FILE", "PARENT_WSE_FILE", "WSE_OUT_FILE",
                              "WSE_SOL_FILE"})) {
      read_solution(m, cs, w.parwsefile, w.parwsepath, 1);
    } else if (card_is(card, {"VEL_SOLUTION", "VEL_DATASET", "VEL_FILE", "PARENT_VEL_FILE", "VEL_OUT_FILE",
                              "VEL_SOL_FILE"})) {
      read_solution(m, cs, w.parvelfile, w.parvelpath, 2);
    } else if (card_is(card, {"STARTING_DATE_TIME", "START_DATE_TIME", "PARENT_STARTING_DATE_TIME"})) {
      int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
      CARD_DATETIME(m, cs, y, mo, d, h, mi, s);
      double day = 0.0;
      CALENDAR2JULIAN(y, mo, d, h, mi, s, day);
      w.pstartkind = 1;
      w.pstartgiven = day;
      w.pstartjul = static_cast<float>(day);
      w.pstarthrs = static_cast<float>((day - m.com.startjul) * 24.0);
    } else if (card_is(card, {"RELATIVE_START_TIME", "REFERENCE_TIME", "PARENT_STARTING_TIME"})) {
      float hrs = 0.0f;
      CARD_SCALAR(m, cs, "hrs", "hrs", hrs, ierr);
      w.pstartkind = 2;
      w.pstartgiven = hrs;
      w.pstarthrs = hrs;
      w.pstartjul = static_cast<float>(hrs / 24.0 + m.com.startjul);
    } else if (card_is(card, {"TEMPORAL_INTERPOLATION_ORDER", "ORDER", "ORDER_INTERP"})) {
      w.order = std::min(std::max(read_int(m, cs), 1), 3);
    } else if (card_is(card, {"HORIZONTAL_PROJECTION_BEGIN", "HORIZ_PROJ_BEGIN"})) {
      PROJ_HORIZ_BLOCK(m, cs, w.parproj);
    } else {
      unknown_subcard(m, cs, card, "PARENT_BEGIN", first);
    }
  }
}

void TDB_BLOCK(Model& m, CardStream& cs, BND_BLOCK_WORK& w) {
  const int first = cs.line_number();
  std::string card;
  while (next_subcard(cs, card)) {
    if (card_is(card, {"TIDAL_DATABASE_END", "DATABASE_END", "END"})) break;
    if (card == "CONSTITUENTS") {
      // A repeated card replaces the earlier list; a name given twice is kept once.
      ListReader r = card_line_reader(cs);
      std::string cname;
      int n = 0;
      if (!r(cname, n)) card_read_error(m, cs, r.last_item());
      check_constituent_count(m, cs, n);
      w.tdbnames.clear();
      for (int i = 0; i < n; ++i) {
        std::string s;
        if (r.read(s) != ReadStatus::ok) card_read_error(m, cs, r.last_item());
        s = con_name(s);
        if (std::find(w.tdbnames.begin(), w.tdbnames.end(), s) != w.tdbnames.end()) {
          DIAG_PRINT_WARNING(m, "Tidal constituent given more than once: " + s, "  It is asked for once",
                             "  File: " + cs.path() + ", line " + std::to_string(cs.line_number()));
          continue;
        }
        w.tdbnames.push_back(s);
      }
      w.tdbncon = static_cast<int>(w.tdbnames.size());
    } else if (card_is(card, {"TIDAL_DATABASE_NAME", "DATABASE_NAME", "NAME"})) {
      w.tdbname = read_word(m, cs, 10);
    } else if (card_is(card, {"TIDAL_DATABASE_PATH", "DATABASE_PATH", "PATH"})) {
      // A directory gets its separator; a blank path stays blank.
      std::string path = raw_word(cs, 1, 200);
      std::replace(path.begin(), path.end(), '\\', '/');
      path = std::string(rtrim(path));
      if (!path.empty() && path.back() != '/') path += '/';
      w.tdbpath = path;
    } else if (card_is(card, {"HORIZONTAL_PROJECTION_BEGIN", "HORIZ_PROJ_BEGIN"})) {
      PROJ_HORIZ_BLOCK(m, cs, w.tdbproj);
    } else if (card_is(card, {"SPACE_SMOOTH_ITER", "SPACE_SMOOTH_ITERATIONS", "SPATIAL_SMOOTHING_ITERATIONS",
                              "SMOOTHING_ITERATIONS", "SMOOTH_ITERATIONS", "SMOOTHING_ITER"})) {
      w.tdbssmooth_iter = read_smooth_passes(m, cs);
    } else if (card_is(card, {"SPACE_SMOOTH_WIDTH", "SPATIAL_SMOOTHING_WIDTH", "SMOOTHING_WIDTH", "SMOOTH_WIDTH"})) {
      w.tdbssmooth_width = even_width(smoothing_width(m, cs, card));
    } else {
      unknown_subcard(m, cs, card, "TIDAL_DATABASE_BEGIN", first);
    }
  }
}

}  // namespace zeb
