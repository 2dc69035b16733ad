// The depth grid of the wave model and its initial water level.
//
// Depth file: a header line "niw njw dx dy", then the depths row by row from
// the top row (j = njw) down, each row from column 1 (a row may run over
// several lines; the next row starts on a new line); with dy = 999 the
// column widths and the row heights follow.  Depths are bounded below at
// -20 m; with wetting and drying off (iwet 1) a depth below 0.01 m is land
// (-10 m).  Water-level file: a title line, a time-stamp line, then niw x njw
// levels in the same row order; a level of magnitude 900 or more is missing.
#pragma once

#include <functional>

#include "waves/wave_sim_file.h"

namespace zeb {

struct Model;

// Reads the depth file (open on units.depth), sizes the storage from its
// header, reads the water-level file when the run is not coupled (always in
// the stand-alone copy), sets the cell sizes and closes the depth file.
void wave_read_depth(Model& m, WaveCopy copy);
// Reads the depth file (depfile) again with the same reader: every depth as
// the file gives it, put(i, j, depth) in the input orientation.  A file that
// no longer matches the grid, ends early or holds a non-number stops the run
// naming the file and line.
void wave_reread_depths(Model& m, const std::function<void(int i, int j, float d)>& put);
// Fills missing water levels from their neighbours along j, copies the
// first and last rows where the depth does, zeroes the rest, adds the level
// to the total depth.
void wave_complete_levels(Model& m);
// From the second spectrum on in a run that is not coupled: the next record
// of the water-level file added to the still-water depth with its structure
// edits.  No change when the water-level file has no further record.
void wave_reread_level_and_depth(Model& m);

}  // namespace zeb
