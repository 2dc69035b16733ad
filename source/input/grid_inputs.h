// Grid inputs read from KOVA and text files: the Cartesian grid of a KOVA grid
// file, and the latitudes and longitudes of the cells.
#pragma once

#include <string_view>

#include "core/array.h"

namespace zeb {

struct Model;

// A Cartesian grid from the KOVA grid file grdfile:
//   "CellTypes"  integer property of the group celltypepath up to its last "/"
//                (card GRID_CELL_TYPES): one cell type per full-grid cell
//   "CoordsI", "CoordsJ"  float properties of the group depthpath up to its
//                first "/" (card BATHYMETRY_DATASET): edges of columns and rows
//   depthpath    scalar dataset, step 1: depth of every full-grid cell [m, down]
// ni * nj must equal the number of cell types.  Ends with GEO_CART, as the
// ".cart" reader does; every failure stops the run.
void READ_GRID_KOVA(Model& m);

// Latitudes (name "Lats") or longitudes ("Lons") of the cells [deg], from the
// file and path of the card CELL_LATITUDES (CELL_LONGITUDES):
//   ".h5"   float property "Lats"/"Lons" of the group the path names up to
//           its last "/"; an unreadable property warns and gives zeros
//   ".txt"  a count line (count, one further integer), then the values 25 to a
//           line in fields of 12 columns (10 read, 2 skipped; a field without
//           a point has three implied decimals)
// One value per full-grid cell (per node on meshes, where each cell takes the
// mean of its nodes); a first value of exactly 0 is replaced by the second.
// values: one per active cell (allocated with ncellsD entries when too small).
void READ_LATLON_DATASET(Model& m, Array<float>& values, std::string_view name);

}  // namespace zeb
