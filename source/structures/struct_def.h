// Hydraulic structures of the implicit flow solver: tide gates, weirs,
// culverts and rubble mounds.
//
// Each kind is one record of parallel arrays, one element per structure.  A kind
// whose structures span several cells keeps one cell list for all of them and
// a running-sum start array with lower bound 0: the cells of structure k are
// list positions start(k-1)+1 .. start(k), start(0) = 0.  Two-column arrays
// (count, 2) hold the bay-side value in column 1 and the sea-side value in
// column 2.  The cell ids as read are full-grid ids, kept in fields of their
// own (*cellfull); STRUCT_INIT writes the active-cell ids into the cell
// fields that the hooks use (*cell) and sets the bed under the structures.
//
// Sides: a tide gate or weir has an orientation, the face direction (1 north,
// 2 east, 3 south, 4 west) that leads from its cells to the sea side; the
// opposite direction leads to the bay side.  A culvert joins a bay cell and a
// sea cell.  Discharges are positive from the bay side to the sea side.
//
// Rubble mounds resist the flow through their voids by the Forchheimer law
//   I = a u + b u |u|     (I hydraulic gradient, u bulk velocity [m/s])
// with a [s/m] and b [s^2/m^2] from the rock diameter d [m] and porosity n.
#pragma once

#include <string>
#include <vector>

#include "core/array.h"

namespace zeb {

// One weir as read from a WEIR_STRUCT_BEGIN block.
struct WR_TYPE {
  int ncell = 0;           // number of cells
  Array<int> cell;         // full-grid cell ids (allocated by NUM_CELL_WEIRS)
  float dist = 0.0f;       // distribution coefficient of every cell
  int orient = 1;          // orientation 1..4
  int type = 1;            // weir type 1 or 2 (stored, unused)
  float coefbay = 0.0f;    // flow coefficient for flow from the bay side
  float coefsea = 0.0f;    // flow coefficient for flow from the sea side
  float crest = 0.0f;      // crest elevation [m]
  int meth = 1;            // flux method 1 or 2
  // Where the block stands, for messages; whether its cells were given.
  std::string where;
  bool cells_read = false;
};

// One rubble mound as read from a RUBBLE_MOUND_BEGIN block.
struct RM_TYPE {
  int ncell = 0;           // number of cells of CELL_IDS
  std::string name;        // mound name (stored only)
  Array<int> cell;         // full-grid cell ids
  float rockdia = 0.0f;    // rock diameter [m]
  float porosity = 0.0f;   // porosity [-]
  float basedepth = 0.0f;  // depth of the structure base, positive down [m]
  int fcmethod = 0;        // Forchheimer method: 1 Sidiropoulou, 2 Kadlec, 3 fixed
  std::string where;       // where the block stands, for messages
  bool cells_read = false; // CELL_IDS given
};

// The tide-gate arrays taken together.  Per gate: index 1..ntg; per gate
// cell: list positions 1..tgstart(ntg).
struct TG_TYPE {
  Array<int> tgstart;       // (0:ntg) running cell count
  Array<int> tgorient;      // orientation: face direction towards the sea side
  Array<int> tgfacesea;     // face direction of the sea side (= tgorient)
  Array<int> tgfacebay;     // face direction of the bay side (opposite)
  Array<float, 2> tgcoef;   // (ntg, 2) flow coefficients from the bay / sea side
  Array<float> tgopenh;     // opening height [m]
  Array<float> tgzbot;      // bottom elevation [m]
  Array<int> tgmeth;        // flux method 1 or 2
  Array<int> tgoptype;      // operation: 1 regular, 2 designated, 3 ebb, 4 always open
  Array<int> tgschidx;      // (0:ntg) running count of schedule values
  Array<float> tgflux;      // discharge of the step [m^3/s]
  Array<float> tgsched;     // (tgschidx(ntg)) schedule values [h]
  // per gate cell
  Array<int> tgcellfull;    // cell id in the full grid, as read
  Array<int> tgcell;        // active cell id (STRUCT_INIT)
  Array<float> tgdist;      // distribution coefficient
  Array<int> tgopen;        // 1 open, 0 closed
  Array<float> tgq;         // discharge per unit width, bay to sea [m^2/s]
  Array<float> tgdqup;      // d tgq / d upstream level [m/s]
  Array<float> tgdqdn;      // d tgq / d downstream level [m/s]
};

// The weir arrays taken together.  Per weir: index 1..nwr; per weir cell:
// list positions 1..wrstart(nwr).
struct WEIR_ARRAYS {
  Array<int> wrstart;       // (0:nwr) running cell count
  Array<int> wrorient;      // orientation: face direction towards the sea side
  Array<int> wrfacesea;
  Array<int> wrfacebay;
  Array<int> wrtype;        // weir type 1 or 2 (stored, unused)
  Array<float, 2> wrcoef;   // (nwr, 2) flow coefficients from the bay / sea side
  Array<float> wrcrest;     // crest elevation [m]
  Array<int> wrmeth;        // flux method 1 or 2
  Array<float> wrflux;      // discharge of the step [m^3/s]
  // per weir cell
  Array<int> wrcellfull;    // cell id in the full grid, as read
  Array<int> wrcell;        // active cell id (STRUCT_INIT)
  Array<float> wrdist;
  Array<float> wrq;         // [m^2/s]
  Array<float> wrdqup;      // [m/s]
  Array<float> wrdqdn;      // [m/s]
};

// The culvert table: one row per culvert, 1..ncv.
struct CV_TYPE {
  Array<int, 2> cv_cellfull;  // (ncv, 2) bay cell, sea cell in the full grid, as read
  Array<int, 2> cv_cell;      // (ncv, 2) the same as active cell ids (STRUCT_INIT)
  Array<int> cv_type;       // 1 circular, 2 box
  Array<int> cv_flap;       // flap gate: 1 on, 0 off
  Array<float> cv_rad;      // radius (half the width) [m]
  Array<float> cv_width;    // width, or diameter of a circular culvert [m]
  Array<float> cv_height;   // barrel height [m]
  Array<float> cv_invbay;   // invert elevation at the bay end [m]
  Array<float> cv_invsea;   // invert elevation at the sea end [m]
  Array<float> cv_length;   // barrel length [m]
  Array<float> cv_entbay;   // entry loss coefficient, bay end
  Array<float> cv_exitbay;  // exit loss coefficient, bay end
  Array<float> cv_entsea;   // entry loss coefficient, sea end
  Array<float> cv_exitsea;  // exit loss coefficient, sea end
  Array<float> cv_darcy;    // Darcy-Weisbach friction factor
  Array<float> cv_mann;     // Manning coefficient [s/m^(1/3)]
  Array<float> cv_q;        // discharge, bay to sea [m^3/s]
  Array<float> cv_dqsea;    // d cv_q / d sea-side level
  Array<float> cv_dqbay;    // d cv_q / d bay-side level
  Array<float> cv_vel;      // barrel velocity [m/s]
  Array<float> cv_angbay;   // jet direction at the bay end [rad]
  Array<float> cv_angsea;   // jet direction at the sea end [rad]
};

// The rubble-mound arrays taken together.  Per entry: index 1..nrm; per
// mound cell: list positions 1..rb_start(nrm).
struct MOUND_ARRAYS {
  Array<int> rb_start;      // (0:nrm) running cell count
  Array<int> rb_cellfull;   // cell id in the full grid, as read
  Array<int> rb_cell;       // active cell id (STRUCT_INIT)
  Array<float> rb_diam;     // rock diameter [m]
  Array<float> rb_poro;     // porosity [-]
  Array<float> rb_depth;    // base depth, positive down [m]
  Array<int> rb_meth;       // Forchheimer method 1..3
  Array<float> rb_acoef;    // Forchheimer linear coefficient a [s/m]
  Array<float> rb_bcoef;    // Forchheimer quadratic coefficient b [s^2/m^2]
};

struct STRUCT_DEF {
  // ---- Counts ----------------------------------------------------------------
  int ntg = 0;   // tide gates
  int nwr = 0;   // weirs
  int ncv = 0;   // culverts
  int nrm = 0;   // rubble-mound entries (one cell each when built from blocks)

  TG_TYPE tg;        // tide gates
  WEIR_ARRAYS wr;    // weirs
  CV_TYPE cv;        // culverts
  MOUND_ARRAYS rb;   // rubble mounds

  // STRUCT_VELBND doubled the neighbours' normal velocities in the step just
  // ended; the move to the old time level takes the doubling back out of it.
  bool velbnd_doubled = false;

  // per-weir blocks, turned into the weir arrays by WEIR_INIT
  std::vector<WR_TYPE> wrb;
  int nwrb = 0;

  // rubble-mound blocks, turned into the arrays by STRUCT_INIT
  std::vector<RM_TYPE> mound_rec;
  int nmound_rec = 0;
  int rb_block = 0;         // 1 once a RUBBLE_MOUND_BEGIN block was read
  bool rb_dataset = false;  // the mounds come from datasets
  std::string rb_maskfile, rb_maskpath;    // cells with a value > 0 are mound cells
  std::string rb_diamfile, rb_diampath;    // rock diameter [m]
  std::string rb_porofile, rb_poropath;    // porosity
  std::string rb_depthfile, rb_depthpath;  // base depth [m, down]
  std::string rb_methfile, rb_methpath;    // Forchheimer method
  Array<float> rb_dsmask, rb_dsdiam, rb_dsporo, rb_dsdepth, rb_dsmeth;  // set-up work arrays

  // ---- Which forms defined the kinds, and where (for messages) --------------
  // A kind is defined once: by its one-line card or its all-structures block
  // (the *_where texts are empty until then), or, for weirs and rubble
  // mounds, by any number of per-structure blocks.
  std::string tg_where;     // TIDE_GATE card or TIDE_GATE_BEGIN block
  std::string tgsch_where;  // the tide-gate schedule
  std::string wr_where;     // WEIR card or WEIR_BEGIN block
  std::string cv_where;     // CULVERT card or CULVERT_BEGIN block
  std::string rm_where;     // RUBBLE_MOUND card
  std::string rbds_where;   // the last rubble-mound dataset keyword
  // Whether the definition was a one-line card (its values then all stand on
  // that card, and messages name it).
  bool tg_card = false, tgsch_card = false, wr_card = false, cv_card = false;
};

}  // namespace zeb
