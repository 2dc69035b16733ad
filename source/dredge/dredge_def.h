// Dredging: the dredge operations read from the card file and their working
// form after set-up.
//
// An operation takes material from a source area down to the target depths
// of its cells, at a rate, once its trigger fires (a depth, a volume, a
// percentage or time periods), and shares it among its placement areas, which
// are filled up to a limit depth per cell:
//   limit depth = min(d - T, L)   d the cell's depth at set-up [m, down],
//                                 T the thickness limit, L the depth limit [m]
// (an absent limit is -999).  A depth is positive downwards, -zb.  A cell
// belongs to an area when its dataset value is above 1e-20; the value of a
// source cell is its target depth [m].
//
// Cell ids: the cards give full-grid ids (start cells); the set-up keeps them
// and stores active-cell ids in fields of their own.  Units: the cards give
// the rate in m^3/day and the update interval in minutes; the set-up stores
// m^3/s and seconds in fields of their own.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/array.h"

namespace zeb {

// One placement area of an operation.
struct DREDGE_PLACEMENT_TYPE {
  // ---- From the placement block ---------------------------------------------
  std::string pa_file;               // area dataset file
  std::string pa_path;               // dataset path in it (text files: "ASCII_Input")
  int pa_method = 1;                 // 1 UNIFORM, 2 SPECIFIED CELL
  int pa_start_cell_full = 1;        // start cell as written, full-grid id (method 2)
  float pa_thickness_limit = -999.0f;  // thickness limit [m]; -999 none
  float pa_depth_limit = -999.0f;      // depth limit [m, down]; -999 none
  float pa_percent = -999.0f;          // share of the dredged volume [%]; -999 not given

  // ---- Set-up --------------------------------------------------------------
  int pa_start_cell = 0;             // active id of the start cell (method 2)
  int pa_ncells = 0;                 // cells of the area
  Array<int> pa_cell;                // (pa_ncells) active ids; method 2: by distance from the start cell
  Array<float> pa_limit;             // (pa_ncells) limit depth of each cell [m, down]
  float pa_area = 0.0f;              // plan area [m^2]
  int pa_ipos = 0;                   // position where placement continues (method 2)
  float pa_tot_placed = 0.0f;        // volume placed in all updates [m^3]
  float pa_placed = 0.0f;            // volume placed in the current update [m^3]
};

// One dredge operation, in card-file order.
struct DREDGE_OPERATIONS_TYPE {
  bool active = false;               // trigger fired, dredging in progress
  std::string name = "no_name";
  std::string src_file;              // source-area dataset file
  std::string src_path;              // dataset path in it

  // Source cells (set-up).
  int nsrc = 0;
  Array<int> src_cell;               // (nsrc) active ids in dredging order
  Array<float> src_depth;            // (nsrc) target depth of each [m, down]

  // Trigger.
  int trigger_method = 1;            // 1 depth, 2 volume, 3 percent, 4 time periods
  int ntrigger_periods = 0;
  float trigger_depth = 0.0f;        // [m] (methods 1 and 3)
  float trigger_volume = 0.0f;       // [m^3]
  float trigger_percent = 0.0f;      // [%] (method 3)
  Array<float> trigger_start;        // (ntrigger_periods) period starts [h of simulation time]
  Array<float> trigger_end;          // (ntrigger_periods) period ends [h]

  // Start and rate.
  int start_method = 1;              // 1 SHALLOW, 2 SPECIFIED CELL
  float dredge_rate_day = 0.0f;      // rate as written [m^3/day]
  float dredge_rate = 0.0f;          // rate [m^3/s] (set-up)
  int start_cell_full = 1;           // start cell as written, full-grid id (method 2)
  int start_cell = 0;                // its active id (set-up)
  int src_ipos = 1;                  // position in src_cell where dredging continues (method 2)

  // Placement.
  int npa = 0;                       // placement areas
  int distribution_method = 1;       // 1 SEQUENTIAL, 2 PERCENT
  std::vector<DREDGE_PLACEMENT_TYPE> pa;  // (npa) area j is pa[j - 1]

  // Running totals [m^3].
  float tot_dredged = 0.0f;
  float tot_placed = 0.0f;
  float dredged_vol = 0.0f;          // in the current update
  float tot_excess = 0.0f;           // dredged but not placed
};

struct DREDGE_DEF {
  bool dredging = false;             // an operation was read
  bool dredge_diagnostics = false;   // trace file and per-operation CSV reports
  int ndredge_operations = 0;
  float dredge_interval_min = 5.0f;  // update interval as written [min]
  float dredge_interval = 300.0f;    // update interval [s] (set-up)
  float dredge_elapsed = 0.0f;       // time since the last update [s]

  // Reading state of the card pass.
  int ipa_read = 0;                  // placement blocks read for the last operation
  int nperiods_read = 0;             // periods on the last TRIGGER_TIME_PERIODS line
  std::string method_word;           // word of the last method line of any block (shared)
  Array<float> trigger_start_read;   // periods of that line as written, before conversion
  Array<float> trigger_end_read;
  bool trace_begun = false;          // the trace of an earlier run has been removed

  std::vector<DREDGE_OPERATIONS_TYPE> dredge_operations;  // (ndredge_operations)

  // Reports and work arrays (set-up).
  Array<float, 2> dredge_csv_row;    // (ndredge_operations, 10) next report row
  std::vector<std::shared_ptr<std::FILE>> dredge_csv_file;  // (ndredge_operations) open reports
  Array<float> dredge_dz_work;       // per-position thickness work array
  Array<float> dredge_frac_work;     // (nsed) grain-class work array
  Array<double> dredge_dzb;          // (ncellsD) bed change by dredging since the start [m]
};

}  // namespace zeb
