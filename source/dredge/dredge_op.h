// Dredging during a run: the update cycle, removal, placement and the bed
// layers of the dredged and receiving cells.
//
// Every dredge_interval of simulated time each operation, in index order:
//   V_src = sum_n max(T_n - d_n, 0) a_n     material above the target depths
//           (d = -zb the depth [m, down], T the target depth, a = dx dy)
//   continues while some d_n < T_n, else its trigger is tested
//   removes   D = min(rate * elapsed, V_src)          [m^3]
//   places    D = placed + excess                     (excess leaves the model)
//   reports   one CSV row per update with the running totals
//             tot_dredged = tot_placed + tot_excess
// and the hard bottom follows a bed cut below it.
#pragma once

#include <string>

#include "core/array.h"

namespace zeb {

struct Model;
struct DREDGE_OPERATIONS_TYPE;

// ---- Update cycle ------------------------------------------------------------------
// Implicit solver: adds dt to dredge_elapsed and runs the update when it has
// reached dredge_interval (then elapsed starts again from 0).
// DREDGE_EVAL(Model&) is declared with the per-step routines (main/subsystems.h).
// Explicit solver: the driver keeps the interval and calls this when due.
void DREDGE_OP(Model& m);
// One update of all operations (the common body of both entries).
void dredge_update(Model& m);
// Material above the target depths of operation k's source area [m^3].
float dredge_source_volume(const Model& m, const DREDGE_OPERATIONS_TYPE& op);
// Trigger of an idle operation; the time-period method may also clear it.
void TRIGGER_IT(Model& m, int k);
// Stops an operation of the time-period method between and after its periods.
void CANCEL_IT(Model& m, int k);
// The report row of operation k as written: F15.4 time, then ",E15.7" values.
std::string dredge_report_row(const Model& m, int k);
// Writes that row to the operation's report, flushes it and clears the row.
void WRITEDREDGETS(Model& m, int k);
// After an update of the implicit solver: the bed of the boundary ghost
// cells, the bed slopes and the face bed levels from the changed bed.
void dredge_bed_refresh(Model& m);
// Hard-bottom depths (and elevations) follow a bed cut below them.
void DREDGE_HARDBOTTOM(Model& m);

// ---- Removal and placement ------------------------------------------------------------
// Removal of one update of operation k.  With several grain classes, frac
// returns the composition of the material removed (unchanged when nothing was).
void DREDGE_IT(Model& m, int k, Array<float>& frac);
// Shares dredged_vol of operation k among its placement areas.
void PLACEMENT_ALLOCATION(Model& m, int k, const Array<float>& frac);
// Places at most vol [m^3] of composition frac in area j of operation k.
void PLACE_IT(Model& m, int k, int j, float vol, const Array<float>& frac, float& placed, float& excess);

// ---- Bed layers (several grain classes) ------------------------------------------------
// dz(i) [m, >= 0] was cut from cell cells(i), i = 1..n: the layers lose it
// from the top and frac gets the volume-weighted composition of all cuts.
void DREDGE_BED_SORT(Model& m, int n, const Array<int>& cells, const Array<float>& dz, Array<float>& frac);
// dz(i) of composition frac was placed on cell cells(i): mixed into the top layer.
void PLACE_BED_SORT(Model& m, int n, const Array<int>& cells, const Array<float>& dz, const Array<float>& frac);

// ---- Flow state after a bed change (no step of the run calls it) ---------------------------
void DREDGE_IMPLICIT_UPDATE(Model& m);

}  // namespace zeb
