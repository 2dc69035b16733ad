// The explicit step shared by the two grid families: the rows that differ
// between Cartesian and telescoping grids are named in a family table, the
// step runs the rest in the same order for both.
#pragma once

#include <array>

#include "core/model.h"

namespace zeb {

// A routine of the step, with the name a test recorder sees.
struct ExpRoutine {
  const char* name = nullptr;
  void (*fn)(Model&) = nullptr;
};

struct ExpFamily {
  ExpRoutine q_bc, uv_from_q, extrapolations;  // rows 5, 6, 8
  void (*cell_pass)(Model&);                   // rows 7, 9, 10: depth, cell velocities, ghost copies
  void (*before_momentum)(Model&);             // row 22 (nullptr: nothing)
  std::array<ExpRoutine, 5> momentum;          // rows 23-24, in order
  int nmomentum;
  ExpRoutine wetdry, wse;                      // rows 25, 26
  ExpRoutine sedtrans;                         // row 28 (no routine: nothing)
  bool (*sediment_on)(const Model&);           // row 29: its condition
  void (*sediment)(Model&);                    //         the sums and the sediment step
  ExpRoutine salinity, variables;              // rows 30, 32
};

// A call of the step or of the set-up that belongs to another routine family:
// recorded by name instead when a test has set a recorder.
template <class F>
void exp_call(Model& m, const char* name, F&& routine) {
  if (m.exp.trace) m.exp.trace(m, name);
  else routine(m);
}
inline void exp_call(Model& m, const ExpRoutine& r) { exp_call(m, r.name, r.fn); }

// One step of the family.
void exp_step(Model& m, const ExpFamily& fam);
// Rows 1-3 of the set-up: update cycle, shared set-up, start banner.
void exp_setup_shared(Model& m);
// Rows 14-16, the time loop of `step` while stimet > ctime, and the end.
void exp_run(Model& m, void (*step)(Model&));

}  // namespace zeb
