// Boundary records: one growable array of records per open-boundary type,
// with its count, the global list of boundary strings, the node strings of a
// 2DM mesh and the boundary velocity damping.
//
// Type codes (they order bnd_list and are stored in its entries):
//   1 flux (Q_TYPE)             2 tidal / harmonic (TH_TYPE)
//   3 single water level (H)    4 multiple water levels (MH)
//   5 multiple levels and velocities (MHV)   6 cross-shore (CS)
//   7 nested water level (NH)   8 nested level and velocity (NHV)
//   9 tidal-database level (NTH)  10 tidal-database level and velocity (NTHV)
// A parent simulation (PARSIM_TYPE) has no code: it is no boundary string.
//
// Record k of an array is bnd_x[k - 1]; its count nbnd_x always equals the
// array's size.  A record's index (1-based) is its identity for the run.
// Reals that may be absent hold -999 when no card gives them; a value below
// -900 counts as absent.  Directions are counter-clockwise from the grid's x
// axis; tidal speeds are in radians per hour, phases and equilibrium
// arguments in radians.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/array.h"
#include "geospatial/proj_def.h"

namespace zeb {

struct Model;
class AdcircStepFile;
struct NestKovaSteps;

// One node string of a 2DM mesh: its nodes in file order.  Segment s
// (s = 1 .. nnodes-1) joins nodes(s) and nodes(s+1).
struct NODESTR_TYPE {
  int nnodes = 0;     // number of nodes, at least 2
  Array<int> nodes;   // node ids (1..nnodes), the closing one made positive
};

// One boundary string of any type, as the global list holds it: its cells
// and, for each, the face that lies on the boundary, so that
// cell2cell(faces(j), cells(j)) is the dummy cell behind it.
struct BNDSTR_TYPE {
  int idnum = 0;      // id of the boundary record the string belongs to
  int bndtype = 0;    // boundary type code 1 to 10
  int ncells = 0;     // cells of the string
  Array<int> cells;   // (ncells) active cells, in string order
  Array<int> faces;   // (ncells) boundary face of each cell
};

// Flux (river) boundary.
struct Q_TYPE {
  int idnum = 0;            // string number in its boundary-ID file
  int idtype = 0;           // 1 cell string, 2 node string
  int fluxmode = 2;         // 1 constant, 2 discharge curve, 3 rating curve
  std::string bidfile;      // boundary-ID file (.h5, .bid, .2dm)
  std::string bidpath;      // path or ID text inside it
  int ncells = 0;
  Array<int> cells, faces;  // (ncells) active cells and their open faces
  int ntimes = 0;           // points of the discharge curve
  int itime = 1;            // position in the discharge curve
  float conveyance = 0.667f;  // conveyance coefficient, 0.5 .. 1
  float angle = -999.0f;    // inflow direction [deg]; below -900: computed at set-up
  float fluxnow = 0.0f;     // discharge of the string now [m^3/s]
  float flux = 0.0f;        // constant discharge (fluxmode 1)
  Array<float> times;       // (ntimes) curve times [h]
  int nrating = 0;          // points of the rating curve
  Array<float> wserating;   // (nrating) abscissae of the rating curve: mean depth of the string [m]
  Array<float> fluxcurve;   // (ntimes) discharges of the curve
  Array<float> fluxrating;  // (nrating) discharges of the rating curve
  int fluxunits = 0;        // 0 m^3/s per cell, 1 m^3/s boundary, 2 ft^3/s boundary, 3 ft^3/s per cell
  int order = 1;            // temporal interpolation order, 1..3
  int tsmooth_width = 0;    // temporal moving average width (0 off)
  int tsmooth_iter = 0;     // temporal moving average passes (0 off)
  std::string fluxfile;     // file of the curve; the ID file when none is given
  std::string fluxpath;     // path in fluxfile
};

// Tidal-constituent or harmonic water-level boundary.
struct TH_TYPE {
  int idnum = 0, idtype = 0;
  int ncells = 0;
  std::string bidfile, bidpath;
  Array<int> cells, faces;
  bool tidal = true;        // true: table constituents with nodal corrections; false: free harmonics
  std::string station;      // tidal station name (station sub-block)
  int ncon = 0;             // number of constituents
  int order = 2;            // interpolation order of the offset curve
  int itime = 1;            // position in the offset curve
  Array<float> amp;         // (ncon) amplitudes [m]
  Array<float> speed;       // (ncon) angular speeds [rad/h]
  Array<float> phase;       // (ncon) phases [rad]
  Array<float> nodalf;      // (ncon) nodal factors (tidal constituents only)
  Array<float> eqarg;       // (ncon) equilibrium arguments V0+u [rad] (tidal only)
  std::vector<std::string> names;  // (ncon) constituent names, 6 characters (tidal only)
  float angle = -999.0f;    // incident direction of the tide [rad]; below -900 not given
  Array<float, 2> phaselag; // (ncells, ncon) phase lag per cell [rad]
  float gradx = 0.0f, grady = 0.0f;  // water-level gradients along x and y (no card sets them)
  float wseoffset = 0.0f;   // constant water-level offset [m]
  Array<float> wse0;        // (ncells) level at which the ramp starts [m]
  Array<float> wse;         // (ncells) current boundary level [m]
  Array<float> wsegrad;     // (ncells) gradient term [m]
  Array<float> wseadj;      // (ncells) wind and wave set-up correction [m]
  bool windwave = true;     // apply the wind and wave set-up correction
  std::string offsetfile, offsetpath;  // offset curve
  int offsetmode = 0;       // 0 no offset, 1 constant wseoffset, 2 offset curve
  int noffset = 0;
  Array<float> offsettimes, offsetvals;  // (noffset) offset curve [h], [m]
  float offsetcurr = 0.0f;  // offset at the current time [m] (evaluation)
  // Position (1..37) of each constituent in the constituent table, so that
  // its nodal factor and equilibrium argument can be taken for the run's start
  // year once the whole card file has been read; empty for free harmonics.
  Array<int> conidx;        // (ncon)
};

// Single water-level boundary (a constant or one series).
struct H_TYPE {
  int idnum = 0, idtype = 0;
  std::string bidfile, bidpath;
  int ncells = 0;
  Array<int> cells, faces;
  int ntimes = 0;           // points of the series; 0: the constant wsevalue
  int itime = 1;
  float wsevalue = 0.0f;    // constant water level [m]
  float wseoffset = 0.0f;   // constant offset [m]
  float gradx = 0.0f, grady = 0.0f;  // water-level gradients in the grid frame
  Array<float> wse0, wse, wsegrad, wseadj;  // (ncells)
  Array<float> times, wsecurve;             // (ntimes) the series [h], [m]
  int interpmethod = 1;     // 1 piecewise polynomial, 2 cubic spline
  int order = 2;            // temporal interpolation order
  int tsmooth_width = 0, tsmooth_iter = 0;
  std::string wsefile, wsepath;  // the series; the ID file and path when none is given
  bool windwave = true;
  std::string offsetfile, offsetpath;
  int offsetmode = 0;       // as for TH_TYPE
  int noffset = 0;
  Array<float> offsettimes, offsetvals;
  float offsetcurr = 0.0f;  // offset at the current time [m] (evaluation)
};

// Multiple water-level boundary (one series per cell).
struct MH_TYPE {
  int idnum = 0, idtype = 0;
  std::string bidfile, bidpath;
  int ncells = 0;
  Array<int> cells, faces;
  int ntimes = 0;
  int itime = 1;
  float wseoffset = 0.0f;
  Array<float> wse, wse0;       // (ncells)
  Array<float> times;           // (ntimes)
  Array<float, 2> wsecurve;     // (ntimes, ncells)
  int order = 2;
  int tsmooth_iter = 0, tsmooth_width = 0;
  int ssmooth_iter = 0, ssmooth_width = 0;  // moving average along the string
  std::string wsefile, wsepath;
};

// Multiple water-level and velocity boundary.
struct MHV_TYPE {
  int idnum = 0, idtype = 0;
  std::string bidfile, bidpath;
  int ncells = 0;
  Array<int> cells, faces;
  int ntimes = 0, itime = 1;
  float wseoffset = 0.0f;
  Array<float> wse, wse0;
  int nvtimes = 0;              // points of the velocity series
  int ivtime = 1;               // position in the velocity series
  Array<float> ubnd, ubnd0, vbnd, vbnd0;  // (ncells) velocities [m/s]
  Array<float> times;           // (ntimes)
  Array<float, 2> wsecurve;     // (ntimes, ncells)
  Array<float> vtimes;          // (nvtimes)
  Array<float, 2> ucurve, vcurve;  // (nvtimes, ncells)
  int order = 2;                // water levels
  int vtorder = 2;              // velocities
  int tsmooth_width = 0, tsmooth_iter = 0;
  int vtsmooth_width = 0, vtsmooth_iter = 0;
  int ssmooth_iter = 0, ssmooth_width = 0;
  int vssmooth_iter = 0, vssmooth_width = 0;
  std::string wsefile, wsepath;
  std::string velfile, velpath;
};

// Cross-shore boundary (legacy card only).
struct CS_TYPE {
  int idnum = 0, idtype = 0;
  std::string bidfile, bidpath;
  int ncells = 0;
  Array<int> cells, faces;
  Array<float> xswse, xsu, xsv;  // (ncells) cross-shore balance terms
  // (ncells) the balance velocities at the old time level: the start of
  // the step's acceleration term
  Array<float> xsu1, xsv1;
  // (ncells) the face's pressure-correction coefficient where the correction
  // took it as a known-level face (outflow), -1 where it closed it; and the
  // face's flux in the last solve, the correction made with it included
  Array<float> xscoef, xsflux;
};

// Parent simulation, shared by every nested boundary naming its grid file.
struct PARSIM_TYPE {
  int partype = 0;          // 1 parent run of this model, 2 ADCIRC parent
  bool parvel = false;      // the parent must supply velocities
  int torder = 1, vtorder = 1;
  int istepwse = 0, istepvel = 0;
  float timefac = 0.0f;     // parent solution time to hours
  float pstartjul = -999.0f;  // parent start as a day number; -999 not given
  float pstarthrs = -999.0f;  // parent start in hours after the run start; -999 not given
  Array<float> timewse, timevel;
  Array<float, 2> wsepar, upar, vpar;
  int nparcell = 0;
  Array<int> iactpar;
  std::string parctlfile;   // parent card file
  std::string pargridfile;  // parent grid file: the key by which blocks share a record
  std::string wsefile, wsepath, velfile, velpath;
  std::string celltypepath;
  bool partel = false;
  PROJ_TYPE parproj;        // horizontal projection of the parent
  int nactpar = 0, nmaxfaces = 0;
  float xorigin = 0.0f, yorigin = 0.0f, azimuth = 0.0f;
  Array<int, 2> cell2cell, idirface;
  Array<int> ncface;
  int nelem = 0;
  Array<int, 2> elem2node;
  Array<float> dx, dy, x, y;
  Array<float> zpar;
  // Which start card the parent sub-block gave: 0 none, 1 a date
  // (pstartjul given), 2 an offset from the run start (pstarthrs given).  The
  // other value is derived once the run's start date is known.
  int pstartkind = 0;
  double pstartgiven = -999.0;  // the value of that card: day number or hours

  // ---- Nesting work (set up by the parent section of BND_INIT) -------------
  // The step windows hold torder+1 (vtorder+1) steps, oldest first, in places
  // 1..torder+1; timewse, timevel are hours after the run start.  cell2cell
  // and idirface are (nmaxfaces, nparcell), face first as on the flow grid.
  // An ADCIRC parent reads its fort.63 and fort.64 through readers of its own.
  std::shared_ptr<AdcircStepFile> f63, f64;
  // The parent's KOVA solution datasets, kept open with their "Times" after
  // the first step read, so that a window move reads one step and nothing else.
  std::shared_ptr<NestKovaSteps> wsesteps, velsteps;
  // Angle [deg] turning a parent velocity into the flow grid's axes: the
  // parent's azimuth minus the flow grid's (this model), minus the flow grid's
  // azimuth (ADCIRC east/north components); 0 for aligned grids.
  float velrot = 0.0f;
};

// Nested water-level boundary.
struct NH_TYPE {
  int idnum = 0, idtype = 0;
  std::string bidfile, bidpath;
  int ncells = 0;
  Array<int> cells, faces;
  Array<float> xbnd, ybnd;
  int torder = 1;
  Array<float> times;
  float wseoffset = 0.0f;
  Array<float> wse0, wse;
  Array<float, 2> wsenest;
  int nintp = 0;
  Array<int, 2> intpidx;
  Array<float, 2> intpcoef;
  bool wseout = false;
  std::string wseoutfile;
  int parsim = 0;           // index of the parent simulation in bnd_parsim
};

// Nested water-level and velocity boundary.
struct NHV_TYPE {
  int idnum = 0, idtype = 0;
  std::string bidfile, bidpath;
  int ncells = 0;
  Array<int> cells, faces;
  Array<float> xbnd, ybnd;
  int torder = 1, vtorder = 1;
  float wseoffset = 0.0f;
  Array<float> wse0, wse;
  Array<float, 2> wsenest;
  Array<float> ubnd0, ubnd;
  Array<float, 2> unest;
  Array<float> vbnd0, vbnd;
  Array<float, 2> vnest;
  Array<float> times, vtimes;
  int nintp = 0;
  Array<int, 2> intpidx;
  Array<float, 2> intpcoef;
  bool wseout = false, velout = false;
  std::string wseoutfile, veloutfile;
  int parsim = 0;
};

// Tidal-database water-level boundary.
struct NTH_TYPE {
  int idnum = 0, idtype = 0;
  std::string bidfile, bidpath;
  int ncells = 0;
  Array<int> cells, faces;
  Array<float> xbnd, ybnd;
  float wseoffset = 0.0f;
  Array<float> wse, wseadj, wse0;
  int nreq = 0;                      // constituents asked for; 0 for all
  std::vector<std::string> reqnames; // (nreq)
  int ncon = 0;
  Array<float, 2> amp, phase;        // (ncells, ncon)
  Array<float> nodalf, eqarg, speed; // (ncon)
  std::vector<std::string> names;    // (ncon)
  std::string tdbname;               // database name (10 characters)
  std::string tdbpath;               // database directory or file
  PROJ_TYPE tdbproj;
  bool wseout = false;
  int ssmooth_iter = 0, ssmooth_width = 0;
  bool windwave = true;
};

// Tidal-database water-level and velocity boundary.
struct NTHV_TYPE {
  int idnum = 0, idtype = 0;
  std::string bidfile, bidpath;
  int ncells = 0;
  Array<int> cells, faces;
  Array<float> xbnd, ybnd;
  float wseoffset = 0.0f;
  Array<float> wse, wseadj, wse0;
  Array<float> ubnd0, ubnd, vbnd0, vbnd;
  int nreq = 0;
  std::vector<std::string> reqnames;
  int ncon = 0;
  Array<float, 2> amp, uamp, vamp, phase, uphase, vphase;
  Array<float> nodalf, eqarg, speed;
  std::vector<std::string> names;
  std::string tdbname, tdbpath;
  PROJ_TYPE tdbproj;
  bool wseout = false, velout = false;
  int ssmooth_iter = 0, ssmooth_width = 0;
  float velangle = 0.0f;    // grid orientation [rad]
  bool windwave = true;
};

struct BND_DEF {
  int nnodestr_2dm = 0;                  // node strings read from a 2DM mesh
  std::vector<NODESTR_TYPE> nodestr_2dm; // those node strings, in file order

  // ---- Global list of the boundary strings of every type -------------------
  // Built at the end of the boundary set-up; empty before it.  Read by the
  // bathymetry update (the dummy cells behind boundary faces).
  int nbnd_list = 0;
  std::vector<BNDSTR_TYPE> bnd_list;     // nbnd_list strings, in list order

  // ---- Records by type, in card order -------------------------------------
  int nbnd_q = 0, nbnd_th = 0, nbnd_h = 0, nbnd_mh = 0, nbnd_mhv = 0, nbnd_cs = 0;
  int nbnd_parsim = 0, nbnd_nh = 0, nbnd_nhv = 0, nbnd_nth = 0, nbnd_nthv = 0;
  std::vector<Q_TYPE> bnd_q;
  std::vector<TH_TYPE> bnd_th;
  std::vector<H_TYPE> bnd_h;
  std::vector<MH_TYPE> bnd_mh;
  std::vector<MHV_TYPE> bnd_mhv;
  std::vector<CS_TYPE> bnd_cs;
  std::vector<PARSIM_TYPE> bnd_parsim;
  std::vector<NH_TYPE> bnd_nh;
  std::vector<NHV_TYPE> bnd_nhv;
  std::vector<NTH_TYPE> bnd_nth;
  std::vector<NTHV_TYPE> bnd_nthv;

  // ---- Wall faces (built by the boundary set-up) ---------------------------
  int nbnd_wall = 0;
  Array<int> bnd_wall_cell, bnd_wall_face;

  float bnd_veldamp = 0.0f;  // boundary velocity damping, 0 .. 100

  // ---- Where each boundary-ID reference was given -----------------------------
  // file + '\n' + path of a boundary-ID card -> the card and its line, for the
  // messages of the string reader (first card of each reference).
  std::map<std::string, std::pair<std::string, std::string>> bid_card_where;

  // ---- Pairing of the legacy tidal cards -----------------------------------
  bool tread = false;       // a tidal/harmonic cell-string card waits for its list
  bool tide_read = false;   // a constituent list waits for its cell-string card
  int tide_pending = 0;     // the tidal record (index) whose legacy half waits; 0 none

  // ---- Work of the per-step forcing evaluation --------------------------------
  Array<float> evalweights;  // (4) Lagrange weights of the series being read
};

// Growers: each appends one record with its defaults and raises the count.
// The caller fills the new record, bnd_x[nbnd_x - 1].
void FLUX_ALLOC(Model& m);
void TIDAL_ALLOC(Model& m);
void SINGLEWSE_ALLOC(Model& m);
void MULTIWSE_ALLOC(Model& m);
void MULTIWSEVEL_ALLOC(Model& m);
void XSHORE_ALLOC(Model& m);
void NESTWSE_INIT(Model& m);
void NESTWSEVEL_INIT(Model& m);
void TIDALWSE_INIT(Model& m);
void TIDALWSEVEL_INIT(Model& m);
void PARSIM_INIT(Model& m);

}  // namespace zeb
