// What the nesting needs of a parent run of this model: its card file (grid,
// origin, orientation, start date, projections, solution files) and its grid,
// a telescoping text grid or a Cartesian grid in a KOVA grid file.
//
// The parent card file is scanned whole, card by card; a card given twice
// takes its last value.  File names without a directory are taken beside the
// card file.  A telescoping parent grid lists its cells in order, each line
// starting with its own number.  The parent grid is kept in the parent's local frame: centres
// x, y and sizes dx, dy [m], neighbour tables (face, cell) with directions
// 1 north (+y), 2 east (+x), 3 south, 4 west.
#include <cmath>
#include <string>

#include "boundaries/bnd_block.h"
#include "boundaries/nest_lib.h"
#include "core/card_stream.h"
#include "core/console.h"
#include "core/model.h"
#include "geospatial/geo_io.h"
#include "geospatial/proj_blocks.h"
#include "input/card_parsers.h"
#include "input/kova_input.h"
#include "kova/kova.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"
#include "utilities/time_lib.h"

namespace zeb {

namespace {

// Reports the stream's current line, so it must be called before the next card or line is read.
std::string where(const CardStream& cs) { return "  File: " + cs.path() + ", line " + std::to_string(cs.line_number()); }

// The card's file name, made absolute beside the card file when it carries
// no directory of its own.
std::string card_file(Model& m, CardStream& cs, const std::string& dir) {
  std::string name = bnd_detail::raw_word(cs, 1, 200);
  if (name.empty()) card_read_error(m, cs);
  // Separators are unified before the directory test, so "sub\par.h5" becomes "sub/par.h5" and
  // counts as carrying a directory. Such a name is kept as it stands; only a bare name gets dir in
  // front.
  for (auto& c : name)
    if (c == '\\') c = '/';
  if (FILEPATH(name).empty()) name = dir + name;
  return name;
}

// Either code alone makes a projection local here, while the check after the scan wants both codes
// from the parent when the flow grid is local. A parent with just one of them is therefore refused
// whatever the flow grid has.
bool is_local(const PROJ_TYPE& p) { return p.hdatum == 2 || p.hsystem == 22; }

}  // namespace

// Scans the cards first and fills in defaults afterwards, since the dataset paths depend on a
// label that may stand anywhere in the file. The origin, azimuth and partel are reset on entry.
// The other outputs change only when their card is present or, for the solution files and paths,
// when they are blank after the scan, so the caller must pass them in with meaningful values.
void READ_PARENT_ZBCARDS(Model& m, const std::string& parctlfile, double& tjul, std::string& pargridfile,
                         PROJ_TYPE& parproj, std::string& celltypepath, float& xorigin, float& yorigin,
                         float& azimuth, bool& partel, std::string& wsefile, std::string& wsepath,
                         std::string& velfile, std::string& velpath) {
  const std::string file(rtrim(parctlfile));
  console_line(" Reading parent ZEB grid control file:");
  console_line(" " + file);
  std::string dir, name, ext;
  FILEPARTS(file, dir, name, ext);
  // Becomes the leading group of the default dataset paths when the file gives no label of its
  // own.
  std::string label = "Simulation";
  xorigin = yorigin = azimuth = 0.0f;
  partel = false;
  if (!file_exists(file)) DIAG_PRINT_ERROR(m, "Could not find parent control file: " + file);
  CardStream cs;
  if (!cs.open(file, CardStream::Kind::cards)) DIAG_PRINT_ERROR(m, "Could not read parent control file: " + file, "  " + cs.problem());

  // The date is kept outside the loop because it comes from one card and its hour from another,
  // later one.
  int jyear = 0, jmonth = 0, jday = 0;
  bool jdate = false;
  std::string card;
  int ierr = 0;
  // Cards that match no branch are passed over, so a full run file can be read for the few entries
  // needed here.
  while (cs.next_card(card)) {
    if (card == "SIMULATION_LABEL") {
      std::string v = bnd_detail::raw_word(cs, 1, 100);
      if (!v.empty()) label = v;
    } else if (card == "GRID_CELL_TYPES") {
      card_read_required(m, cs, celltypepath);
    } else if (card == "GRID_FILE") {
      pargridfile = card_file(m, cs, dir);
    } else if (card_is(card, {"TELESCOPING", "TELESCOPING_FILE"})) {
      pargridfile = card_file(m, cs, dir);
      partel = true;
    } else if (card_is(card, {"GRID_ANGLE", "GRID_ORIENTATION"})) {
      // Turns the card's angle to the opposite sense: 30 gives 330. The result is not wrapped, so
      // a card with 0 gives 360, while a file without the card leaves 0; the direction is the
      // same.
      azimuth = 360.0f - card_grid_angle(m, cs, card);
    } else if (card == "GRID_ORIGIN_X") {
      CARD_SCALAR(m, cs, "m", "m", xorigin, ierr);
    } else if (card == "GRID_ORIGIN_Y") {
      CARD_SCALAR(m, cs, "m", "m", yorigin, ierr);
    } else if (card_is(card, {"STARTING_DATE_TIME", "START_DATE_TIME"})) {
      int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
      CARD_DATETIME(m, cs, y, mo, d, h, mi, s);
      double day = 0.0;
      CALENDAR2JULIAN(y, mo, d, h, mi, s, day);
      tjul = day;
    } else if (card == "STARTING_JDATE") {
      // Five digits: two of the year, three of the day of the year.
      const std::string v = bnd_detail::raw_word(cs, 1, 20);
      // The word is checked character by character before std::stoi sees it, because stoi throws
      // on letters and would accept a sign or a number with trailing text.
      bool digits = v.size() == 5;
      for (char c : v) digits = digits && c >= '0' && c <= '9';
      if (!digits)
        DIAG_PRINT_ERROR(m, "Invalid value of STARTING_JDATE in parent control file: " + v,
                         "  Expected five digits: yy and the day of the year ddd", where(cs));
      int yy = std::stoi(v.substr(0, 2));
      const int doy = std::stoi(v.substr(2, 3));
      // Two-digit years up to 50 belong to 2000 and the rest to 1900, so the range is 1951 to
      // 2050. For example 24060 is day 60 of 2024, a leap year, hence 29 February.
      jyear = yy <= 50 ? 2000 + yy : 1900 + yy;
      // The length of the year bounds the day number: 00366 is accepted because 2000 is a leap
      // year, 01366 is refused.
      const int ndays = (jyear % 4 == 0 && (jyear % 100 != 0 || jyear % 400 == 0)) ? 366 : 365;
      if (doy < 1 || doy > ndays)
        DIAG_PRINT_ERROR(m, "Invalid day of the year in STARTING_JDATE of parent control file: " + v, where(cs));
      // Month and day are only held here; the conversion to tjul is done by the
      // STARTING_JDATE_HOUR card.
      JULIANDAY2CALENDARMONTHDAY(m, jyear, doy, jmonth, jday);
      jdate = true;
    } else if (card == "STARTING_JDATE_HOUR") {
      int hour = 0;
      card_read_required(m, cs, hour);
      // Without this test the hour would be joined to the initial year, month and day of zero.
      if (!jdate)
        DIAG_PRINT_ERROR(m, "STARTING_JDATE_HOUR without a STARTING_JDATE before it in parent control file",
                         where(cs));
      double day = 0.0;
      CALENDAR2JULIAN(jyear, jmonth, jday, hour, 0, 0, day);
      tjul = day;
    } else if (card_is(card, {"HORIZONTAL_PROJECTION_BEGIN", "HORIZ_PROJ_BEGIN"})) {
      PROJ_HORIZ_BLOCK(m, cs, parproj);
    } else if (card_is(card, {"VERTICAL_PROJECTION_BEGIN", "VERT_PROJ_BEGIN"})) {
      PROJ_VERT_BLOCK(m, cs, parproj);
    } else if (card_is(card, {"GLOBAL_WATER_LEVEL_OUTPUT", "WSE_OUT_FILE"})) {
      wsefile = card_file(m, cs, dir);
    } else if (card_is(card, {"GLOBAL_VELOCITY_OUTPUT", "VEL_OUT_FILE"})) {
      velfile = card_file(m, cs, dir);
    }
  }
  cs.close();

  // The parent and the flow grid are both local, or both not.
  if (is_local(m.geo.proj_grid)) {
    if (!(parproj.hdatum == 2 && parproj.hsystem == 22))
      DIAG_PRINT_ERROR(m, "If the child ZEB-Flow simulation has a local projection",
                       "  then the Parent ZEB-Flow Simulatation must also have a local projection",
                       "  either in the parent or child ZEB-Flow card files.", "  Parent control file: " + file);
  } else if (is_local(parproj)) {
    DIAG_PRINT_ERROR(m, "If the child ZEB-Flow simulation does not have a local projection",
                     "  then the parent ZEB-Flow simulation must also have a non-local projection.",
                     "  Parent control file: " + file);
  }

  // Solution files and dataset paths.
  const std::string stem = dir + name;
  label = std::string(trim(label));
  // Only a blank name is completed and tested for existence; a name given by a card is passed on
  // unchecked. The level and velocity defaults may both end at the same _sol.h5 file, where their
  // paths keep them apart.
  if (rtrim(wsefile).empty()) {
    wsefile = stem + "_wse.h5";
    if (!file_exists(wsefile)) wsefile = stem + "_sol.h5";
    if (!file_exists(wsefile)) DIAG_PRINT_ERROR(m, "Could not find parent wse solution file: " + wsefile);
  }
  if (rtrim(wsepath).empty()) wsepath = label + "/Water_Elevation";
  if (rtrim(velfile).empty()) {
    velfile = stem + "_vel.h5";
    if (!file_exists(velfile)) velfile = stem + "_sol.h5";
    if (!file_exists(velfile)) DIAG_PRINT_ERROR(m, "Could not find parent velocity solution file: " + velfile);
  }
  if (rtrim(velpath).empty()) velpath = label + "/Current_Velocity";
}

// Reads two header lines and then one record for each cell. Neighbours are packed to the front of
// a cell's column, so a row number says nothing about the side it lies on; that comes from
// idirface, and ncface tells how many rows are filled.
void READ_PARENT_GRID_TEL(Model& m, const std::string& pargridfile, int& nactpar, int& nparcell, Array<float>& x,
                          Array<float>& y, Array<float>& dx, Array<float>& dy, Array<int, 2>& cell2cell,
                          Array<int, 2>& idirface, Array<int>& ncface, Array<int>& iactpar) {
  const std::string file(rtrim(pargridfile));
  if (!file_exists(file))
    DIAG_PRINT_ERROR(m, "Could not find parent grid: " + file, "   Make sure path is assigned to parent grid.");
  CardStream cs;
  if (!cs.open(file)) DIAG_PRINT_ERROR(m, "Could not read parent grid: " + file, "  " + cs.problem());
  auto fail = [&](const std::string& what) {
    DIAG_PRINT_ERROR(m, "Problem reading parent telescoping grid: " + what, where(cs));
  };
  std::string line;
  // The first line has to exist, but its content is not used.
  if (!cs.read_line(line)) fail("the file is empty");
  if (!cs.read_line(line)) fail("the line with the number of cells is missing");
  {
    ListReader r(line);
    float a = 0, b = 0, c = 0;
    nparcell = 0;
    // Three numbers stand before the count and are read only to get past them.
    if (!r(a, b, c, nparcell)) fail("could not read the number of cells: " + r.last_item());
  }
  // Each cell takes a line of at least 14 values, so a count above the lines
  // left cannot be right (and would only allocate in vain).
  if (nparcell < 1 || nparcell > cs.line_count() - 2)
    fail("invalid number of cells " + std::to_string(nparcell) + " for a file of " +
         std::to_string(cs.line_count()) + " lines");
  const int n = nparcell;
  x.allocate(n), y.allocate(n), dx.allocate(n), dy.allocate(n), ncface.allocate(n), iactpar.allocate(n);
  cell2cell.allocate(6, n), idirface.allocate(6, n);
  // Only the rows up to ncface are written below, so the rest must be cleared to read as no
  // neighbour.
  cell2cell.fill(0), idirface.fill(0);
  for (int k = 1; k <= n; ++k) {
    if (!cs.read_line(line)) fail("the file ends before cell " + std::to_string(k) + " of " + std::to_string(n));
    ListReader r(line);
    int id = 0;
    // Eight slots, two for each side in the order north, east, south, west, with 0 for an empty
    // slot.
    int nb[8] = {};
    float depth = 0.0f;
    if (!r(id, x(k), y(k), dx(k), dy(k), nb[0], nb[1], nb[2], nb[3], nb[4], nb[5], nb[6], nb[7], depth))
      fail("could not read cell " + std::to_string(k) + ": \"" + r.last_item() + "\"");
    // A slash ends the read with the record's later values unread, left as
    // they stood (zero): a cell at the origin with no neighbours.
    if (r.ended())
      fail("a slash ends the record of cell " + std::to_string(k) + " before its 14 values (id, x, y, dx, dy, " +
           "8 neighbours, depth)");
    // The neighbour numbers refer to positions: an id out of order means a
    // record lost, doubled or moved.
    if (id != k) fail("cell record " + std::to_string(k) + " has the id " + std::to_string(id));
    int nf = 0;
    for (int p = 0; p < 8; ++p) {
      if (nb[p] == 0) continue;
      if (nb[p] < 0 || nb[p] > n)
        fail("cell " + std::to_string(k) + " names neighbour " + std::to_string(nb[p]) + " of a grid of " +
             std::to_string(n) + " cells");
      // Tested before the count goes up, so a seventh neighbour never reaches the six-row tables.
      if (nf == 6) fail("cell " + std::to_string(k) + " has more than six neighbours");
      ++nf;
      cell2cell(nf, k) = nb[p];
      // Integer division pairs the slots: 0 and 1 give 1, 2 and 3 give 2, and so on to 4. Slots 5,
      // 0, 7, 8 followed by zeros are stored as neighbours 5, 7, 8 with directions 1, 2, 2.
      idirface(nf, k) = p / 2 + 1;
    }
    ncface(k) = nf;
    // A depth of -999 marks an inactive cell. The tolerance is a little above the spacing of
    // 32-bit reals near 999, about 6e-5. Inactive cells keep their place in the arrays, because
    // neighbour numbers are positions.
    iactpar(k) = std::fabs(depth + 999.0f) <= 1.0e-4f ? 0 : 1;
  }
  nactpar = 0;
  for (int k = 1; k <= n; ++k) nactpar += iactpar(k);
}

// Takes the cell types from the group named by celltypepath and the coordinates from that path's
// first component, then builds the centres, sizes and neighbours by arithmetic, as the file's
// coordinate lists hold one value for each column and row.
void READ_PARENT_GRID_KOVA(Model& m, const std::string& pargridfile, const std::string& celltypepath,
                           int& nactpar, int& nparcell, Array<float>& x, Array<float>& y, Array<float>& dx,
                           Array<float>& dy, Array<int, 2>& cell2cell, Array<int, 2>& idirface, Array<int>& ncface,
                           Array<int>& iactpar) {
  const std::string file(rtrim(pargridfile));
  const std::string ctp(trim(celltypepath));
  auto fail = [&](const std::string& what, int status) {
    DIAG_PRINT_ERROR(m, "Problem reading parent KOVA grid file: " + file, "  " + what,
                     "  Cell-type path: " + ctp + "  (KOVA status " + std::to_string(status) + ")");
  };
  const auto last = ctp.rfind('/');
  const auto first = ctp.find('/');
  if (ctp.empty() || last == std::string::npos)
    fail("The parent card file gives no GRID_CELL_TYPES path with a group", 0);
  // For "Grid/Props/Types" the groups are "Grid/Props/" and "Grid". The last component is dropped,
  // since the property read is always CellTypes.
  const std::string typegroup = ctp.substr(0, last + 1);
  const std::string topgroup = ctp.substr(0, first);

  KovaInput in(file);
  if (const int st = in.open_file(); st < 0) fail("The file cannot be opened as a KOVA file", st);
  auto read_ints = [&](const std::string& group, const char* name, Array<int>& a) {
    if (const int st = in.open_group(group); st < 0) fail("Could not open group " + group, st);
    int n = 0, st = 0;
    KV_GET_PROPERTY_NUMBER(in.group_id(), name, n, st);
    if (st < 0 || n < 1) fail(std::string("Missing property \"") + name + "\" in group " + group, st);
    a.allocate(n);
    KV_READ_PROPERTY_INT(in.group_id(), name, n, a.data(), st);
    if (st < 0) fail(std::string("Could not read property \"") + name + "\" in group " + group, st);
  };
  // Unlike read_ints this opens no group: it reads from whichever one is open, so topgroup must
  // have been opened first.
  auto read_floats = [&](const char* name, Array<float>& a) {
    int n = 0, st = 0;
    KV_GET_PROPERTY_NUMBER(in.group_id(), name, n, st);
    if (st < 0 || n < 1) fail(std::string("Missing property \"") + name + "\" in group " + topgroup, st);
    a.allocate(n);
    KV_READ_PROPERTY_FLOAT(in.group_id(), name, n, a.data(), st);
    if (st < 0) fail(std::string("Could not read property \"") + name + "\" in group " + topgroup, st);
  };
  Array<int> types;
  read_ints(typegroup, "CellTypes", types);
  nparcell = static_cast<int>(types.size());
  // Moves from the cell-type group to the top group, which both coordinate reads below depend on.
  if (const int st = in.open_group(topgroup); st < 0) fail("Could not open group " + topgroup, st);
  Array<float> ci, cj;
  read_floats("CoordsI", ci);
  read_floats("CoordsJ", cj);
  in.close();
  const int ni = static_cast<int>(ci.size()), nj = static_cast<int>(cj.size());
  // The loops below index types by column and row, so a product different from the number of types
  // would misplace cells or run past the array.
  if (static_cast<long>(ni) * nj != nparcell)
    fail("Grid structure is not understood: " + std::to_string(nparcell) + " cell types, CoordsI " +
             std::to_string(ni) + ", CoordsJ " + std::to_string(nj),
         0);

  const int n = nparcell;
  x.allocate(n), y.allocate(n), dx.allocate(n), dy.allocate(n), ncface.allocate(n), iactpar.allocate(n);
  cell2cell.allocate(4, n), idirface.allocate(4, n);
  for (int j = 1; j <= nj; ++j) {
    for (int i = 1; i <= ni; ++i) {
      // Columns run fastest. With ni = 4, column 3 of row 2 is cell 7, with 11 to the north, 8
      // east, 3 south and 6 west.
      const int k = (j - 1) * ni + i;
      // The coordinates are the far edges of the cells, counted from 0. CoordsI of 10, 30, 60
      // gives widths 10, 20, 30 and centres 5, 20, 45.
      dx(k) = i == 1 ? ci(1) : ci(i) - ci(i - 1);
      dy(k) = j == 1 ? cj(1) : cj(j) - cj(j - 1);
      x(k) = ci(i) - dx(k) / 2;
      y(k) = cj(j) - dy(k) / 2;
      // A 0 marks the edge of the grid. Neighbours are linked whether they are water or land, so
      // iactpar has to be consulted separately.
      cell2cell(1, k) = j < nj ? k + ni : 0;
      cell2cell(2, k) = i < ni ? k + 1 : 0;
      cell2cell(3, k) = j > 1 ? k - ni : 0;
      cell2cell(4, k) = i > 1 ? k - 1 : 0;
      for (int d = 1; d <= 4; ++d) idirface(d, k) = d;
      // Edge cells count four faces too, so a loop over ncface must test for a neighbour of 0,
      // which the packed telescoping table does not have within its count.
      ncface(k) = 4;
      // Every cell type above 0 is water; 0 and below are land.
      iactpar(k) = types(k) > 0 ? 1 : 0;
    }
  }
  // Counts the water cells only; nparcell and the arrays still cover the full grid.
  nactpar = 0;
  for (int k = 1; k <= n; ++k) nactpar += iactpar(k);
}

}  // namespace zeb
