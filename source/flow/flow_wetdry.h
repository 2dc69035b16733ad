// The wet/dry update of the flow state.
#pragma once

#include "core/array.h"

namespace zeb {

struct Model;

// Sets the total depth h and wet/dry flag iwet of every cell from the water
// level p (mode 0: every caller's mode; a cell at least hdry deep is wet).
void FLOW_WETDRY(Model& m, int mode);
// The update at the start of a time step (and of its recomputation): mode 0,
// and a cell dry at the end of the last step wets only beside water, a
// neighbour wet then whose level stands hdry above the cell's bed.
void flow_wetdry_step(Model& m);
// The older form of the same update, which no step calls: always mode 0; the
// dummy cell behind each cell of a boundary string takes that cell's flag
// (after the walls are dried); and only the faces whose state differs from
// the last step's (iwet1) are touched: a face that became dry is closed, one
// that became wet starts from the interpolated velocity, and a face dry at
// both levels keeps what it holds.
void FLOW_WETDRY0(Model& m);

// Distance of every active cell centre to the nearest dry cell (dummy cells
// behind walls included), less half that cell's width: 1e6 with no dry cell.
void DISTANCE2WALL(Model& m, Array<float>& dist);

// What the wet/dry update derives from the flags alone: idry2nbr (wet cells
// with two or more dry neighbours, not on meshes) and, for the mixing-length
// model, dwall.
void flow_wetdry_neighbours(Model& m);

// Dries every wet area that no boundary string (and no structure) reaches.
void FLOW_POND(Model& m);

// The water each cell holds (hheld) from the present level: its depth, and
// nothing where the bed stands above the water.  Called once the start state
// is set; afterwards the end of every step keeps it for the wet cells.
void flow_held_depths(Model& m);

}  // namespace zeb
