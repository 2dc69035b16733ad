// The boundary block (BOUNDARY_BEGIN ... BOUNDARY_END) and its sub-blocks.
//
// BND_BLOCK reads one block into the working values below, decides the
// boundary type from the sub-blocks found and copies the working values into
// one new record of that type.  Each sub-block reader starts just after its
// begin card, reads to its own end card (or "END", or the end of the file)
// and changes only working values; card names it does not know go to the
// unknown-card report with their file and line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/card_stream.h"
#include "geospatial/proj_def.h"

namespace zeb {

struct Model;

// Working values of one boundary block, reset at every BOUNDARY_BEGIN.
struct BND_BLOCK_WORK {
  int bndtype = -999;        // type code 1..10; 0 a sub-block set none yet; -999 none
  int idnum = -999;          // string number in the boundary-ID file
  int idtype = -999;         // 1 cell string, 2 node string
  std::string bidfile, bidpath;
  std::string name;          // read, not stored

  // Flux sub-block.
  int fluxmode = 2;          // 1 constant, 2 curve, 3 rating curve
  float fluxconst = 0.0f;    // constant discharge
  int fluxunits = 0;         // 0..3, see Q_TYPE
  std::string fluxfile, fluxpath;
  float inflowdir = -999.0f; // inflow direction in the grid frame [deg]
  float conveyance = 0.667f;
  int fluxorder = 1;
  int fluxtsmooth_iter = 0, fluxtsmooth_width = 0;

  // Water-level sub-block (the order is shared with the tidal offset curve
  // and the parent sub-block).
  float wseconst = 0.0f;     // [m]
  std::string wsefile, wsepath;
  std::string wseoutfile;    // file of the nested water-level output
  float wseoffset = 0.0f;    // [m]
  std::string offsetfile, offsetpath;
  int offsetkind = 0;        // 0 none, 1 constant, 2 curve
  float gradx = 0.0f, grady = 0.0f;  // gradients in the grid frame
  int interpmethod = 1;      // 1 piecewise polynomial, 2 cubic spline
  int order = 2;
  int tsmooth_iter = 0, tsmooth_width = 0;
  int ssmooth_iter = 0, ssmooth_width = 0;
  bool wseout = false;
  bool windwave = true;
  bool tidal = true;         // table constituents (true) or free harmonics

  // Velocity sub-block.
  std::string velfile, velpath;
  std::string veloutfile;    // file of the nested velocity output
  int vtorder = 1;
  int vtsmooth_iter = 0, vtsmooth_width = 0, vssmooth_iter = 0, vssmooth_width = 0;
  bool velout = false;

  // Constituents (tidal, harmonic and station sub-blocks), in list order.
  int ncon = 0;
  std::vector<std::string> names;   // 6 characters each (table constituents)
  std::vector<int> conidx;          // table position 1..37 (table constituents)
  std::vector<float> amp;           // [m]
  std::vector<float> phase;         // [rad]
  std::vector<float> speed;         // [rad/h]
  std::vector<float> nodalf;        // nodal factors
  std::vector<float> eqarg;         // [rad]
  float incangle = -999.0f;         // incident direction [rad]
  std::string station;              // tidal station name

  // Parent sub-block.
  std::string parctlfile, pargridfile;
  PROJ_TYPE parproj;
  std::string parwsefile, parwsepath, parvelfile, parvelpath;
  float pstartjul = -999.0f;        // parent start as a day number
  float pstarthrs = -999.0f;        // parent start after the run start [h]
  int pstartkind = 0;               // 0 none, 1 date given, 2 offset given
  double pstartgiven = -999.0;      // the start card's value: day number (1) or hours (2)

  // Tidal-database sub-block.
  int tdbncon = 0;
  std::vector<std::string> tdbnames;
  std::string tdbname;              // 10 characters
  std::string tdbpath;
  PROJ_TYPE tdbproj;
  int tdbssmooth_iter = -999, tdbssmooth_width = -999;

  // Which sub-blocks were read.
  bool hasflux = false, haswse = false, hasvel = false, hasparent = false, hastdb = false;
};

// Reads one boundary block; the stream stands just after BOUNDARY_BEGIN.
void BND_BLOCK(Model& m, CardStream& cs);

// Completes the parent file names (a blank one from the other) and checks
// that both exist.
void CHECK_PARENT_FILES(Model& m, std::string& gridfile, std::string& ctlfile);

// The sub-block readers.
void FLUX_BLOCK(Model& m, CardStream& cs, BND_BLOCK_WORK& w);
void WSE_BLOCK(Model& m, CardStream& cs, BND_BLOCK_WORK& w);
void VEL_BLOCK(Model& m, CardStream& cs, BND_BLOCK_WORK& w);
void TIDAL_BLOCK(Model& m, CardStream& cs, BND_BLOCK_WORK& w);
void HARMONIC_BLOCK(Model& m, CardStream& cs, BND_BLOCK_WORK& w);
void TSTA_BLOCK(Model& m, CardStream& cs, BND_BLOCK_WORK& w);
void PARENT_BLOCK(Model& m, CardStream& cs, BND_BLOCK_WORK& w);
void TDB_BLOCK(Model& m, CardStream& cs, BND_BLOCK_WORK& w);

// The legacy constituent lists (after TIDAL_CONSTITUENTS_BEGIN and the
// harmonic begin cards), stored in the tidal record their pairing names.
// READ_TIDAL_CONST stores nothing (and returns false) when the card file ends
// before the list's end line.
bool READ_TIDAL_CONST(Model& m, CardStream& cs);
void READ_HARMONICS(Model& m, CardStream& cs);

// Nodal factors, equilibrium arguments and parent start times for the run's
// start date: run once after the whole card pass, so that the date card may
// stand anywhere in the card file.
void bnd_resolve_start_date(Model& m);

// Helpers shared by the readers.
namespace bnd_detail {
// The longest constituent list a CONSTITUENTS card may give: far more than
// any tidal table or database holds; a larger count cannot be meant.
inline constexpr int kMaxConstituentList = 1000;
// Stops the run when the count of a CONSTITUENTS card is below 0 or above
// kMaxConstituentList, naming the file, the line and the count.
void check_constituent_count(Model& m, CardStream& cs, int n);
// 90 - d - azimuth, brought into 0..360 by one addition or subtraction [deg].
float grid_direction(float d, float azimuth);
// Reads the next card name of a sub-block: false at the end of the file.
// Comment lines are skipped.
bool next_subcard(CardStream& cs, std::string& card);
// A card that the sub-block opened by `block` on line `first` does not know:
// it goes to the unknown-card report.  The begin or end card of a boundary
// block there means the sub-block's own end card is missing or misspelt, and
// stops the run.
void unknown_subcard(Model& m, const CardStream& cs, std::string_view card, std::string_view block, int first);
// Integer value of the current card; an unreadable value stops the run.
int read_int(Model& m, CardStream& cs);
// The most smoothing passes along a boundary string a card may ask for: a
// thousand passes of the narrowest window (3 cells) already spread a value
// over some fifty cells; a larger count cannot be meant.
inline constexpr int kMaxSmoothPasses = 1000;
// The pass count of a spatial smoothing card, 0 to kMaxSmoothPasses; any other
// count stops the run, naming the file, the line and the count.
int read_smooth_passes(Model& m, CardStream& cs);
// A smoothing width card's value; a negative width stops the run naming the
// card and its line.  Odd spatial widths are raised by one (even_width).
int smoothing_width(Model& m, CardStream& cs, std::string_view card);
int even_width(int v);
float read_real(Model& m, CardStream& cs);
// The word after the card name (cut to maxlen), read as a name, so that file
// names keep their slashes; a missing word stops the run.
std::string read_word(Model& m, CardStream& cs, std::size_t maxlen);
// Word `index` (0: the card name) of the current card's line, each read as a
// name (ListReader::read_name: a unit word such as m^3/s/cell keeps its
// slashes); quotes are taken off.  Empty when the line has no such word or a
// slash standing alone ends the line before it.
std::string raw_word(CardStream& cs, int index, std::size_t maxlen);
// A constituent name as the table compares it: cut to 6 characters.
std::string con_name(std::string_view name);
// Warns that the constituent of the current line is not in the table (names
// are case-sensitive) and is skipped.
void unknown_constituent(Model& m, const CardStream& cs, std::string_view name);
// Appends constituent k of the table (position 1..37) to the working list,
// or, when it is there already, replaces its values with a warning.
void add_constituent(Model& m, CardStream& cs, BND_BLOCK_WORK& w, int k, const std::string& name, float amp,
                     float phase, float speed, float f, float vu);
// Empties the working constituent list.
void clear_constituents(BND_BLOCK_WORK& w);
}  // namespace bnd_detail

}  // namespace zeb
