// The wet/dry update of the flow state.
#pragma once

#include "core/array.h"

namespace zeb {

struct Model;

// Sets the total depth h and wet/dry flag iwet of every cell from the water
// level p (mode 0: every caller's mode; a cell at least hdry deep is wet).
void FLOW_WETDRY(Model& m, int mode);

// Distance of every active cell centre to the nearest dry cell (dummy cells
// behind walls included), less half that cell's width: 1e6 with no dry cell.
void DISTANCE2WALL(Model& m, Array<float>& dist);

// Dries every wet area that no boundary string (and no structure) reaches.
void FLOW_POND(Model& m);

// The water each cell holds (hheld) from the present level: its depth, and
// nothing where the bed stands above the water.  Called once the start state
// is set; afterwards the end of every step keeps it for the wet cells.
void flow_held_depths(Model& m);

}  // namespace zeb
