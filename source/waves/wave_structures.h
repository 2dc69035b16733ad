// The structure file: single cells of the wave grid made land features,
// breakwaters (floating, bottom-mound, porous, permeable) or run-up cells,
// one value per cell.  Layout: the number n of cell lines, then n lines
// "i j type value".
#pragma once

#include "waves/wave_sim_file.h"

namespace zeb {

struct Model;

// Opens the structure file named by the simulation file when it holds a
// line; a "struct.dat" in the working folder is read in its place.  A
// missing file is never created.
void wave_open_structures(Model& m);
// Reads the open structure file: edits the total depth (and the structured
// still-water depth) of the listed cells, fills the structure and run-up
// tables, finds the run-up cells from the depths when the run-up option is
// on and the grid holds a dry cell, and reports the counts.
void wave_read_structures(Model& m, WaveCopy copy);

}  // namespace zeb
