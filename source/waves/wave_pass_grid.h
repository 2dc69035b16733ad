// The grid of a wave pass in its local frame (wave_orient.h), stage by stage
// in the order wave_prepare_grid runs them.  Every stage works on the local
// counts of the pass (WaveOrient ni, nj); fields given in the input
// orientation land in the local cell that holds their input cell, vectors
// with their local components.
//
// Depth values of the pass: above 0 wet, 0 or below dry, -2.0002 land.
#pragma once

#include <string>
#include <vector>

#include "waves/wave_orient.h"
#include "waves/wave_sim_file.h"
#include "waves/wave_units.h"

namespace zeb {

struct Model;

// Working depth: land levelled to -2.0002, the offshore column kept wet
// (0.01 m floor), single gaps of the last column bridged, wet edge cells
// beside dry ones and isolated wet cells between dry rows dried, shallow
// interior cells (0 to 0.01 m) set to 0; a sea with wind and no waves takes
// the wind direction as its peak direction, and in the stand-alone copy its
// whole offshore column ends at the 0.01 m floor.
void wave_working_depth(Model& m, WaveCopy copy = WaveCopy::inline_copy);

// Bottom friction coefficient per cell (the friction file, or the constant
// bf), floored at 0.001; a Manning coefficient n becomes n^2 / max(d, 0.3)^(1/3).
// A constant that bf * hs0 > 0.05 shows to be a Manning value switches the
// run to Manning (ibf 1 -> 3).  The mud value per cell from the mud file.
void wave_friction_mud(Model& m);

// Current of the pass: the flow model's in a coupled run, else the current
// file's field of the input time (icur 1: in sequence, 2: the first field);
// the across-edge current of a lateral edge as deep as the row inside is
// that of the row inside; with strong bottom friction the current along the
// marching axis of a cross-dominated cell is set to -|v|.
void wave_current_field(Model& m);

// Wind field of the pass (when a wind field file is open): the field of the
// input time (after the ncycw fields of earlier cycles), the direction of
// its strongest cell and half its mean speed; a sea without waves closes the
// offshore column so that only the wind makes waves.
void wave_wind_field(Model& m);

// Structure cells: bottom mounds placed into the depth with the water level
// of the pass, the first structure column (icolstr), the per-column flags of
// depth varying along the rows (ivary2, ivary3), the corner counts.
void wave_structure_cells(Model& m);

// Corner depths and currents, the smallest depth per column, the cells of
// "block.dat", the cell codes.
void wave_corner_fields(Model& m);

// Forward (lateral wall) and backward (wall ahead) reflection cells with
// their wall angles and coefficients.
void wave_reflection_lists(Model& m);

// Reads the NJ rows of a field laid out in the input orientation (top row
// first, each from column 1) into the local frame: one value per cell into
// a, or with b a (u, v) pair per cell, stored with the two components
// exchanged in cases 1 and 3 (wave_turn_signs completes the turn).  row is a
// buffer.  Each row is read strictly (its values alone, nothing after them on
// its last line) and every value lies within +-1e5; returns what is wrong
// with the first row that is not so, or empty.
std::string wave_read_local_rows(WaveInput& f, const WaveOrient& o, WPlane& a, WPlane* b, std::vector<float>& row);
// The signs of a vector field read by wave_read_local_rows (or kept from the
// first half-plane pass): case 1 v, case 2 both, case 3 u change sign.
void wave_turn_signs(const WaveOrient& o, WPlane& u, WPlane& v);

// The index line of a current or wind field: its first item, an integer
// (blank lines passed over).  false when the file has no further line;
// error when the line holds no integer.
WaveRead wave_read_index_line(WaveInput& f, int& index);

}  // namespace zeb
