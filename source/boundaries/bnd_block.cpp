// The boundary block: BOUNDARY_BEGIN, the string and the forcing sub-blocks
// of one boundary, BOUNDARY_END.  The sub-blocks found decide the boundary's
// type; one record of that type is appended and filled from the block's
// working values.  Nested boundaries share one parent-simulation record per
// parent grid file.
#include "boundaries/bnd_block.h"

#include <algorithm>

#include "core/model.h"
#include "geospatial/proj_blocks.h"
#include "input/card_parsers.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

using namespace bnd_detail;

namespace {

// Used for messages raised after the card loop, when the stream already stands at the end of the
// block, so the first line is passed in rather than read from cs.
std::string block_where(const CardStream& cs, int startline) {
  return "  Boundary block starting at line " + std::to_string(startline) + " of " + cs.path();
}

// ": <name>" when the block names its boundary.
std::string boundary_label(const BND_BLOCK_WORK& w) {
  // A name of blanks counts as none. "Inlet" gives ": Inlet", which the caller sets straight after
  // its message text.
  const std::string name(rtrim(w.name));
  return name.empty() ? std::string() : ": " + name;
}

// The nested output file: the given one, or Nest_bnd_<kind><id>.tsd beside
// the card file unless a file of that name exists as written.
std::string nest_output_file(Model& m, const std::string& given, const std::string& kind, int idnum) {
  // A given name is returned as written, without flowpath in front; a blank one counts as not
  // given.
  if (!rtrim(given).empty()) return given;
  // Kind "wse" and string 3 give Nest_bnd_wse3.tsd. The flow path is joined without a separator,
  // so it has to bring its own.
  std::string f = "Nest_bnd_" + kind + std::to_string(idnum) + ".tsd";
  if (!file_exists(f)) f = m.run.flowpath + f;
  return f;
}

// Works on any record type with these four members. Each case of BND_BLOCK that makes a record
// calls it, directly or through its fill lambda, so every record can be traced back to its string.
template <class R>
void copy_string(const BND_BLOCK_WORK& w, R& r) {
  r.idnum = w.idnum;
  r.idtype = w.idtype;
  r.bidfile = w.bidfile;
  r.bidpath = w.bidpath;
}

// Finds or creates the parent-simulation record of the block's parent grid
// and fills it; returns its index.
int parent_record(Model& m, BND_BLOCK_WORK& w) {
  auto& bnd = m.bnd;
  // Has to come before the search: it derives a missing grid file name from the control file, and
  // that name is the key compared below. Without it a block giving only a control file would
  // search with an empty key.
  CHECK_PARENT_FILES(m, w.pargridfile, w.parctlfile);
  int ip = 0;
  for (int i = 1; i <= bnd.nbnd_parsim; ++i) {
    // The names are compared as text, so two spellings of one path count as two parents.
    if (bnd.bnd_parsim[i - 1].pargridfile == w.pargridfile) {
      ip = i;
      break;
    }
  }
  // Indices count from 1 here, and 0 means that no record matched. The grower appends, so the new
  // record's index is the new count.
  if (ip == 0) {
    PARSIM_INIT(m);
    ip = bnd.nbnd_parsim;
  }
  // Taken only after the possible append, since growing the vector may move its records and leave
  // an earlier reference dangling.
  auto& p = bnd.bnd_parsim[ip - 1];
  // On a shared record the latest block's files, projection and start time replace the earlier
  // ones. Only the orders are merged, by maximum: blocks of order 2 and then 1 leave torder at 2.
  p.parctlfile = w.parctlfile;
  p.pargridfile = w.pargridfile;
  p.parproj = w.parproj;
  p.pstartjul = w.pstartjul;
  p.pstarthrs = w.pstarthrs;
  p.pstartkind = w.pstartkind;
  p.pstartgiven = w.pstartgiven;
  p.wsefile = w.parwsefile;
  p.wsepath = w.parwsepath;
  p.torder = std::max(p.torder, w.order);
  // Relies on the caller having settled bndtype first. A later type 7 block on the same parent
  // skips this branch, so parvel and the velocity files set by an earlier type 8 block stay.
  if (w.bndtype == 8) {
    p.parvel = true;
    p.vtorder = std::max(p.vtorder, w.vtorder);
    p.velfile = w.parvelfile;
    p.velpath = w.parvelpath;
  }
  return ip;
}

// Copies the working constituents, held in vectors counted from 0, into the record's arrays, which
// count from 1; hence the k - 1 on the right-hand side.
void copy_tidal(const BND_BLOCK_WORK& w, TH_TYPE& r) {
  r.angle = w.incangle;
  r.wseoffset = w.wseoffset;
  r.ncon = w.ncon;
  r.windwave = w.windwave;
  r.station = w.station;
  r.offsetfile = w.offsetfile;
  r.offsetpath = w.offsetpath;
  r.offsetmode = w.offsetkind;
  r.order = w.order;
  // The offset fields above are set even without constituents; the arrays are then left
  // unallocated.
  if (w.ncon < 1) return;
  // Free harmonics have no place in the constituent table and so no nodal
  // correction, whatever a later water-level sub-block says.
  const bool table = static_cast<int>(w.conidx.size()) == w.ncon;
  r.tidal = w.tidal && table;
  const int n = w.ncon;
  r.amp.allocate(n);
  r.speed.allocate(n);
  r.phase.allocate(n);
  r.nodalf.allocate(n);
  r.eqarg.allocate(n);
  // Sized for free harmonics too, so names can be indexed up to n whatever the kind; theirs stay
  // empty, as only the table branch below fills them.
  r.names.assign(static_cast<std::size_t>(n), std::string());
  for (int k = 1; k <= n; ++k) {
    r.amp(k) = w.amp[k - 1];
    r.speed(k) = w.speed[k - 1];
    r.phase(k) = w.phase[k - 1];
  }
  if (r.tidal) {
    r.conidx.allocate(n);
    for (int k = 1; k <= n; ++k) {
      r.nodalf(k) = w.nodalf[k - 1];
      r.eqarg(k) = w.eqarg[k - 1];
      r.names[k - 1] = w.names[k - 1];
      r.conidx(k) = w.conidx[k - 1];
    }
  }
}

// Serves both database types, 9 and 10. The velocity output flag is left to the caller because
// only type 10 sets it.
template <class R>
void copy_database(const BND_BLOCK_WORK& w, R& r) {
  r.tdbname = w.tdbname;
  r.tdbpath = w.tdbpath;
  r.wseoffset = w.wseoffset;
  r.nreq = w.tdbncon;
  r.reqnames = w.tdbnames;
  r.tdbproj = w.tdbproj;
  r.wseout = w.wseout;
  r.windwave = w.windwave;
  r.ssmooth_iter = w.tdbssmooth_iter;
  r.ssmooth_width = w.tdbssmooth_width;
}

}  // namespace

// Works in two phases: the cards only fill w, and nothing is appended to the boundary arrays until
// the block has been read and its combination of sub-blocks checked. The parent record comes
// first, then the boundary's own record, which stores the parent's index.
void BND_BLOCK(Model& m, CardStream& cs) {
  auto& bnd = m.bnd;
  const int startline = cs.line_number();
  BND_BLOCK_WORK w;
  // These are later copied whole over the projection in the parent or database record, replacing
  // the default its grower set, so they need a default of their own for a block that names no
  // projection.
  PROJ_DEFAULT(w.parproj);
  PROJ_DEFAULT(w.tdbproj);

  std::string card;
  while (next_subcard(cs, card)) {
    if (card_is(card, {"BOUNDARY_END", "END"})) break;
    if (card == "NAME") {
      w.name = read_word(m, cs, 100);
    } else if (card == "CELLSTRING") {
      // Both string cards write the same three fields, so a later one replaces an earlier one;
      // idtype tells cells (1) from nodes (2).
      CARD_BID(m, cs, m.run.flowpath, w.bidfile, w.bidpath, w.idnum);
      w.idtype = 1;
    } else if (card == "NODESTRING") {
      CARD_BID(m, cs, m.run.flowpath, w.bidfile, w.bidpath, w.idnum);
      w.idtype = 2;
    } else if (card_is(card, {"FLUX_BEGIN", "FLUX_BOUNDARY_BEGIN"})) {
      FLUX_BLOCK(m, cs, w);
      w.bndtype = 1;
      // bndtype holds one value and can be replaced, so the flags record which sub-blocks were
      // seen; the conflict check after the loop depends on them.
      w.hasflux = true;
    } else if (card_is(card, {"WSE_BEGIN", "WSE_BOUNDARY_BEGIN", "WSE_FORCING_BEGIN"})) {
      WSE_BLOCK(m, cs, w);
      w.haswse = true;
    } else if (card == "VEL_BEGIN") {
      VEL_BLOCK(m, cs, w);
      w.hasvel = true;
    } else if (card_is(card, {"TIDAL_CONSTITUENTS_BEGIN", "TIDAL_BEGIN"})) {
      TIDAL_BLOCK(m, cs, w);
      w.tidal = true;
    } else if (card_is(card, {"HARMONIC_CONSTITUENTS_BEGIN", "HARMONIC_BEGIN"})) {
      HARMONIC_BLOCK(m, cs, w);
      // The constituent sub-blocks share one flag, so the last one read decides; copy_tidal still
      // checks it against the table indices.
      w.tidal = false;
    } else if (card_is(card, {"TIDAL_STATION_BEGIN", "STATION_BEGIN"})) {
      TSTA_BLOCK(m, cs, w);
      w.tidal = true;
    } else if (card_is(card, {"PARENT_BEGIN", "PARENT_SIMULATION_BEGIN"})) {
      // A parent sub-block completes a nested water-level or velocity sub-block.
      if (w.bndtype == 0) w.bndtype = 7;
      // Reached with 7 when nothing has set a type yet; a type set by an earlier sub-block passes
      // only if it is already a nested one.
      if (w.bndtype != 7 && w.bndtype != 8) {
        DIAG_PRINT_ERROR(m, "Found conflicing boundary specifications",
                         "  Parent block specification conflicts with the boundary type",
                         "  File: " + cs.path() + ", line " + std::to_string(cs.line_number()));
      }
      PARENT_BLOCK(m, cs, w);
      w.hasparent = true;
    } else if (card_is(card, {"TIDAL_DATABASE_BEGIN", "DATABASE_BEGIN"})) {
      TDB_BLOCK(m, cs, w);
      // No type is set here. It is chosen after the loop, once it is known whether a velocity
      // sub-block came too, before or after this one.
      w.hastdb = true;
    } else if (card_is(card, {"SALINITY_BLOCK", "SALT_BLOCK", "SAL_BLOCK"})) {
      // read by the salinity cards
    } else if (card == "BOUNDARY_BEGIN") {
      // Reading on would let the next boundary's cards overwrite this one's working values and
      // merge two boundaries into one.
      DIAG_PRINT_ERROR(m, "The boundary block of line " + std::to_string(startline) +
                              " has no end card before the next BOUNDARY_BEGIN",
                       "  File: " + cs.path() + ", line " + std::to_string(cs.line_number()),
                       "  Each boundary block ends with BOUNDARY_END (or END).");
    } else {
      ADDUNKNOWNCARD2LIST(m, cs, card, "BOUNDARY_BEGIN", startline);
    }
  }

  // The decision.
  if (rtrim(w.bidfile).empty()) DIAG_PRINT_ERROR(m, "Missing Boundary ID file", block_where(cs, startline));
  if (w.hasflux && (w.haswse || w.hasvel)) {
    DIAG_PRINT_ERROR(m, "Invalid boundary specification", "  Cannot specify both flux and wse/vel conditions",
                     "  at the same boundary", block_where(cs, startline));
  }
  // Stays 0 without a parent; real indices start at 1.
  int iparsim = 0;
  if (w.hasparent) {
    if (!w.haswse) DIAG_PRINT_WARNING(m, "WSE block not specified for nested BC", block_where(cs, startline));
    // Settled from the flag, so the order of the velocity and parent sub-blocks does not matter.
    // It must precede parent_record, which reads bndtype to decide whether to store the velocity
    // files.
    w.bndtype = w.hasvel ? 8 : 7;
    iparsim = parent_record(m, w);
  }
  // Comes after the parent test, so a block with both sub-blocks ends as type 9 or 10. A missing
  // level sub-block only warns, and the boundary is still made.
  if (w.hastdb) {
    if (!w.haswse) {
      DIAG_PRINT_WARNING(m, "WARNING: WSE block not specified for tidal database BC", block_where(cs, startline));
    }
    w.bndtype = w.hasvel ? 10 : 9;
  }
  // A level or velocity sub-block can leave a nested type without any parent sub-block. Going on
  // would store parent index 0, which refers to no record.
  if ((w.bndtype == 7 || w.bndtype == 8) && !w.hasparent) {
    DIAG_PRINT_ERROR(m, "Parent simulation block required for nested boundary", block_where(cs, startline));
  }

  // Each case that makes a record calls its grower first and then takes back(), which is the
  // record just appended. A type without a case of its own, 6 for instance, falls to the default
  // and makes none.
  switch (w.bndtype) {
    case 1: {
      FLUX_ALLOC(m);
      auto& r = bnd.bnd_q.back();
      copy_string(w, r);
      r.fluxmode = w.fluxmode;
      if (w.fluxmode == 1) {
        r.flux = w.fluxconst;
      } else {
        // Without a curve file of its own the discharge is looked up in the boundary ID file,
        // under the string's path. A constant flux (mode 1) needs no file and skips this.
        if (rtrim(w.fluxfile).empty()) {
          w.fluxfile = w.bidfile;
          w.fluxpath = w.bidpath;
        }
        r.fluxfile = w.fluxfile;
        r.fluxpath = w.fluxpath;
      }
      r.angle = w.inflowdir;
      r.conveyance = w.conveyance;
      r.fluxunits = w.fluxunits;
      r.order = w.fluxorder;
      r.tsmooth_iter = w.fluxtsmooth_iter;
      r.tsmooth_width = w.fluxtsmooth_width;
      break;
    }
    case 2: {
      if (w.ncon < 1) {
        // A tidal boundary without a constituent would hold the level at its
        // offset: a misspelt or missing CONSTITUENT line, not a tide.
        DIAG_PRINT_ERROR(m, "Tidal boundary without constituents" + boundary_label(w), block_where(cs, startline),
                         "  Boundary string: " + std::to_string(w.idnum) + " of " + std::string(rtrim(w.bidfile)),
                         "  A tidal or harmonic sub-block must give at least one CONSTITUENT (or HARMONIC) line",
                         "  of a constituent of the table.");
      }
      TIDAL_ALLOC(m);
      auto& r = bnd.bnd_th.back();
      copy_string(w, r);
      copy_tidal(w, r);
      break;
    }
    case 3: {
      SINGLEWSE_ALLOC(m);
      auto& r = bnd.bnd_h.back();
      copy_string(w, r);
      // The constant and the file are both copied, and an empty file name stays empty: unlike
      // cases 4 and 5, there is no fallback to the ID file here.
      r.wsevalue = w.wseconst;
      r.wsefile = w.wsefile;
      r.wsepath = w.wsepath;
      r.gradx = w.gradx;
      r.grady = w.grady;
      r.wseoffset = w.wseoffset;
      r.interpmethod = w.interpmethod;
      r.order = w.order;
      r.tsmooth_iter = w.tsmooth_iter;
      r.tsmooth_width = w.tsmooth_width;
      r.windwave = w.windwave;
      r.offsetfile = w.offsetfile;
      r.offsetpath = w.offsetpath;
      r.offsetmode = w.offsetkind;
      break;
    }
    case 4:
    case 5: {
      if (rtrim(w.wsefile).empty()) {
        w.wsefile = w.bidfile;
        w.wsepath = w.bidpath;
      }
      // Fills the members both multi-cell record types share; type 5 adds its velocity members
      // after the call.
      auto fill_levels = [&](auto& r) {
        copy_string(w, r);
        r.wsefile = w.wsefile;
        r.wsepath = w.wsepath;
        r.order = w.order;
        r.tsmooth_iter = w.tsmooth_iter;
        r.tsmooth_width = w.tsmooth_width;
        r.ssmooth_iter = w.ssmooth_iter;
        r.ssmooth_width = w.ssmooth_width;
        r.wseoffset = w.wseoffset;
      };
      if (w.bndtype == 4) {
        MULTIWSE_ALLOC(m);
        fill_levels(bnd.bnd_mh.back());
        break;
      }
      MULTIWSEVEL_ALLOC(m);
      auto& r = bnd.bnd_mhv.back();
      fill_levels(r);
      // The velocity falls back on its own: a block with a level file but no velocity file takes
      // the velocity from the ID file, not from the level file.
      if (rtrim(w.velfile).empty()) {
        w.velfile = w.bidfile;
        w.velpath = w.bidpath;
      }
      r.velfile = w.velfile;
      r.velpath = w.velpath;
      r.vtsmooth_iter = w.vtsmooth_iter;
      r.vtsmooth_width = w.vtsmooth_width;
      r.vssmooth_iter = w.vssmooth_iter;
      r.vssmooth_width = w.vssmooth_width;
      r.vtorder = w.vtorder;
      break;
    }
    case 7:
    case 8: {
      auto fill_nested = [&](auto& r) {
        copy_string(w, r);
        r.wseoffset = w.wseoffset;
        // Each boundary keeps its own order, while the shared parent record holds the largest:
        // boundaries of order 1 and 2 on one parent give it 2.
        r.torder = w.order;
        r.wseout = w.wseout;
        // A file name is settled only when output is asked for, so otherwise the record's name
        // keeps its default.
        if (r.wseout) r.wseoutfile = nest_output_file(m, w.wseoutfile, "wse", w.idnum);
        r.parsim = iparsim;
      };
      if (w.bndtype == 7) {
        NESTWSE_INIT(m);
        fill_nested(bnd.bnd_nh.back());
        break;
      }
      NESTWSEVEL_INIT(m);
      auto& r = bnd.bnd_nhv.back();
      fill_nested(r);
      r.vtorder = w.vtorder;
      r.velout = w.velout;
      // The kind in the default name keeps the two outputs of one boundary apart: string 3 gives
      // Nest_bnd_wse3.tsd and Nest_bnd_vel3.tsd.
      if (r.velout) r.veloutfile = nest_output_file(m, w.veloutfile, "vel", w.idnum);
      break;
    }
    case 9: {
      TIDALWSE_INIT(m);
      auto& r = bnd.bnd_nth.back();
      copy_string(w, r);
      copy_database(w, r);
      break;
    }
    case 10: {
      TIDALWSEVEL_INIT(m);
      auto& r = bnd.bnd_nthv.back();
      copy_string(w, r);
      copy_database(w, r);
      r.velout = w.velout;
      break;
    }
    default: {
      // No sub-block gave a forcing: no record is made and the string stays a
      // closed wall.  A level sub-block holding only an offset sets none, and
      // one that follows a tidal sub-block takes its tide away: say so.
      DIAG_PRINT_WARNING(m, "Boundary block without a forcing" + boundary_label(w) + ": no open boundary is made",
                         block_where(cs, startline),
                         "  Boundary string: " + std::to_string(w.idnum) + " of " + std::string(rtrim(w.bidfile)),
                         "  No sub-block gives a discharge, a water level, a velocity or a tide (a WSE_BEGIN"
                         " sub-block that gives only an offset gives no level, and replaces the tide of a"
                         " tidal sub-block before it): the string stays a closed wall.");
      break;
    }
  }
}

// Completes the pair in place: a missing name is derived from the other one, and the caller's
// strings are changed. On return both files have been found; otherwise the run has stopped with an
// error.
void CHECK_PARENT_FILES(Model& m, std::string& gridfile, std::string& ctlfile) {
  if (rtrim(gridfile).empty() && rtrim(ctlfile).empty()) {
    DIAG_PRINT_ERROR(m, "Must specify at the parent grid or control file");
  }
  // A case-sensitive prefix test, so trailing blanks after the extension do no harm, while "H5"
  // does not match "h5".
  auto starts = [](const std::string& s, std::string_view p) { return s.compare(0, p.size(), p) == 0; };
  std::string dir, name, ext;
  if (rtrim(gridfile).empty()) {
    FILEPARTS(ctlfile, dir, name, ext);
    if (starts(ext, "15") || starts(ext, "ctl")) {
      // fort.15 gives fort.14 if that file exists, else fort.grd. The second choice is not tested
      // here; the check below the branch does that.
      gridfile = dir + name + ".14";
      if (!file_exists(gridfile)) gridfile = dir + name + ".grd";
    } else if (starts(ext, "zbcards")) {
      gridfile = dir + name + "_grid.h5";
    } else {
      DIAG_PRINT_ERROR(m, "Invalid Parent Control File Name: " + ctlfile);
    }
  }
  // Covers given and derived names alike, and comes before the control file name is built from
  // this one.
  if (!file_exists(gridfile)) DIAG_PRINT_ERROR(m, "Could not find Parent Grid File:", gridfile);
  if (rtrim(ctlfile).empty()) {
    FILEPARTS(gridfile, dir, name, ext);
    if (starts(ext, "14") || starts(ext, "grd")) {
      ctlfile = dir + name + ".15";
      if (!file_exists(ctlfile)) ctlfile = dir + name + ".ctl";
    } else if (starts(ext, "h5")) {
      ctlfile = dir + name + ".zbcards";
    } else {
      DIAG_PRINT_ERROR(m, "Invalid Parent Grid File Name", gridfile);
    }
  }
  // The last check, reached by a given control file as well as by the untested .ctl and .zbcards
  // names built above.
  if (!file_exists(ctlfile)) DIAG_PRINT_ERROR(m, "Could not find Parent Control File:", ctlfile);
}

}  // namespace zeb
