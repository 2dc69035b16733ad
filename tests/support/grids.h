// Small grids built in memory for numerical tests: each fills the grid module
// of a model as the grid readers would and, unless asked not to, builds the
// geometry (GEO_INIT_CART).  No files are read.
//
//   cartesian_block   5 x 4 cells of 10 m; land at (3,2) inside and (5,4) in
//                     the north-east corner; active area 1800 m^2
//   rectilinear       columns 10, 20, 15, 5 m, rows 8, 12, 30 m; land at (4,1);
//                     active area 2460 m^2
//   telescoping       4 x 4 cells of 40 m, the central 2 x 2 refined to 20 m and
//                     their central 2 x 2 again to 10 m; land: the 40 m cell in
//                     the north-west corner and the 20 m cell at the north-west
//                     corner of the refined area; active area 23600 m^2
//   mixed_mesh        a 30 x 20 m mesh of 3 quadrilaterals and 6 triangles on a
//                     10 m lattice, some given clockwise, with the south edge as
//                     one node string; area 600 m^2
//   lattice_mesh      nx x ny squares of side h as triangles, quadrilaterals or
//                     a mix, interior nodes optionally moved off the lattice
#pragma once

#include <string>
#include <vector>

#include "core/model.h"
#include "geospatial/geo_tel.h"

namespace zeb::testgrids {

// Any Cartesian grid: column widths, row heights, depths and cell types in
// full-grid order (empty depths: 1 m everywhere; empty cell types: all active).
void build_cartesian(Model& m, const std::vector<float>& widths, const std::vector<float>& heights,
                     const std::vector<float>& depths = {}, const std::vector<int>& celltype = {},
                     bool geometry = true);

void cartesian_block(Model& m, bool geometry = true);
inline constexpr float kCartesianBlockArea = 1800.0f;
void rectilinear(Model& m, bool geometry = true);
inline constexpr float kRectilinearArea = 2460.0f;

// A square cell of a telescoping grid, before neighbours are found.
struct TelCell {
  float x0, y0, size;  // south-west corner and side [m]
  float depth;         // positive down [m]; -999 land
};
// Telescoping records whose neighbour slots are found from the geometry of the
// cells (sides must meet one cell of equal or double size, or two halves).
std::vector<TelRecord> tel_records(const std::vector<TelCell>& cells);
std::vector<TelCell> telescoping_cells();
void telescoping(Model& m, bool geometry = true);
inline constexpr float kTelescopingArea = 23600.0f;

// The text of a ".tel" file holding the records.
std::string tel_file_text(const std::vector<TelRecord>& records);

// An unstructured mesh as a 2DM file describes it; ids count from 1 in
// vector order.
struct MeshNode {
  float x, y;   // [m]
  float depth;  // positive down [m]
};
struct MeshSpec {
  std::vector<MeshNode> nodes;
  std::vector<std::vector<int>> elements;  // 3 or 4 node ids each
  std::vector<std::vector<int>> strings;   // node strings
};
// Fills the grid module as the 2DM reader does, builds the connectivity and,
// unless asked not to, the geometry (GEO_INIT_POLY).
void build_mesh(Model& m, const MeshSpec& spec, bool geometry = true);
// The 2DM text of the mesh: header, elements, nodes, node strings (ten ids a
// line, the last one negative).
std::string mesh_2dm_text(const MeshSpec& spec);

MeshSpec mixed_mesh_spec();
void mixed_mesh(Model& m, bool geometry = true);
inline constexpr float kMixedMeshArea = 600.0f;

enum class MeshKind { triangles, quadrilaterals, mixed };
// Squares of side h with the south-west corner at the origin; node (i, j),
// i = 0..nx, j = 0..ny, has id j (nx + 1) + i + 1.  Triangles split every square
// along its south-west to north-east diagonal (six triangles at an interior
// node); mixed splits every other square of a checkerboard.  jitter moves
// each interior node by up to jitter h in x and y (a fixed pseudo-random
// pattern); with_strings adds the south edge (west to east) and the east
// edge (south to north) as node strings.
MeshSpec lattice_mesh_spec(int nx, int ny, float h, MeshKind kind, float jitter = 0.0f, bool with_strings = false);

}  // namespace zeb::testgrids
