// Boundary strings and boundary forcing series: the readers that the
// boundary set-up (BND_INIT) calls for every record.
//
// A boundary string is a list of entries (cell, face) in string order: the
// active cell and the index of its face on the open boundary, so that
// cell2cell(face, cell) is the dummy cell behind it.  It comes from a
// boundary-ID file:
//   ".bid"  text file: the number of strings, then per string its count (the
//           leading integer of its line, the rest of the line is comment) and
//           its numbers (full-grid cells, or mesh nodes for a node string)
//   ".h5"   KOVA file: the integer property "Cells" of the group at bidpath
//   ".2dm"  the node strings of the mesh (nodestr_2dm)
// Extensions compare without regard to case.  A cell string needs the face
// directions of a Cartesian or telescoping grid, a node string the node lists
// of a mesh.
//
// Series times come back in hours after the start of the run: KOVA and XYS
// files hold those hours; a TSD file holds seconds after its own start date
// t0, turned into (t0 - startjul) * 24 + t / 3600.
#pragma once

#include <string>

#include <vector>

#include "boundaries/bnd_def.h"
#include "core/array.h"

namespace zeb {

struct Model;

// ---- Strings (bnd_strings.cpp) ---------------------------------------------
// Reads the string the fields name; idnum 0 is taken from the text of bidpath
// (".bid", ".2dm").  Stops the run on every failure.
void READ_BNDSTR(Model& m, const std::string& bidfile, const std::string& bidpath, int idtype, int& idnum,
                 int& ncells, Array<int>& cells, Array<int>& faces);
// String id of a ".bid" file: n numbers.
void BND_READ_STR_BID(Model& m, const std::string& file, int id, int& n, Array<int>& numbers);
// Every string of a ".bid" file, the whole file checked (bnd_bid_file.cpp);
// any damage stops the run naming the file and the line.
std::vector<std::vector<int>> bnd_read_bid_file(Model& m, const std::string& file);
// String id of a ".bid" file named by a boundary-ID card with this path: a
// number that names no string stops the run naming the card as well.
void bnd_read_bid_string(Model& m, const std::string& file, const std::string& path, int id, int& n,
                         Array<int>& numbers);
// The "Cells" property of the group at path of a KOVA file.
void READ_CELLSTR_H5(Model& m, const std::string& file, const std::string& path, int& n, Array<int>& numbers);
// Node string id of the mesh.
void BND_READ_NODESTR_2DM(Model& m, int id, int& n, Array<int>& nodes);
// Cell string (active cells) to entries: a middle cell gives one entry per
// open face in face order; an end cell takes the open directions of its
// neighbour along the string (the first of its own faces with that
// direction; an end cell that finds none is left out, with a warning naming
// the string by label); a string of one cell opens one face
// (bnd_single_cell_face).
void CELLSTR_BND(Model& m, int& n, Array<int>& cells, Array<int>& faces, const std::string& label = "");
// The one open face of a string of one cell c, 0 when it has none.  Its only
// face toward a dummy cell; with several, the one whose opposite face leads
// to an active cell (the end of a channel one cell wide).  When that leaves
// more than one (a corner) or none (no active neighbour), the first candidate
// in face order, with a warning.  The cell's other faces become walls.
int bnd_single_cell_face(Model& m, int c);
// The same, the end cells taking their neighbour's face indices as they are.
void CELLSTR_BND_OLD(Model& m, int& n, Array<int>& cells, Array<int>& faces);
// Node string of nnodes nodes to nnodes - 1 entries: side i is the first face
// (cells around node i in stored order, faces in order) joining nodes i and
// i + 1 in either order.  A side no face matches stops the run naming the
// string (label) and its two nodes.
void NODESTR_BND(Model& m, int nnodes, const Array<int>& nodes, int& n, Array<int>& cells, Array<int>& faces,
                 const std::string& label = "");

// ---- Forcing series (bnd_series.cpp) ---------------------------------------
// One series for a whole boundary: x times (a rating curve: water levels), y
// values.  KOVA properties: "Times"/"Flow", "Times"/"WaterLevel",
// "Offset_Times"/"Offset"; a TSD file gives its first value column.
void READ_FLUXDATA(Model& m, const std::string& file, const std::string& path, int& n, Array<float>& x,
                   Array<float>& y);
void READ_SNGLWSEDATA(Model& m, const std::string& file, const std::string& path, int& n, Array<float>& times,
                      Array<float>& values);
void READ_OFFSETWSEDATA(Model& m, const std::string& file, const std::string& path, int& n, Array<float>& times,
                        Array<float>& values);
// One series per entry of the string: values(t, i).  KOVA: times "WSE_Times"
// (card version 5 or more) or "Times", subgroup "WSE" with "WaterLevel_<cell>"
// (full-grid cell number); TSD: value column i for entry i.
void READ_MULTIWSEDATA(Model& m, const std::string& file, const std::string& path, int ncells,
                       const Array<int>& cells, int& n, Array<float>& times, Array<float, 2>& values);
// KOVA: times "Vel_Times" or "Times", u the mean of "Left" and "Right", v of
// "Top" and "Bottom" ("Velocity_<cell>"); TSD: columns 2i-1, 2i for entry i.
void READ_MULTIVELDATA(Model& m, const std::string& file, const std::string& path, int ncells,
                       const Array<int>& cells, int& n, Array<float>& times, Array<float, 2>& u,
                       Array<float, 2>& v);
// The KOVA branches of the two per-cell readers as routines of their own, and
// one group holding velocities and levels: values(t, i, 1..3) = u, v, level.
void READ_MULTIWSEH5(Model& m, const std::string& file, const std::string& path, int ncells, const Array<int>& cells,
                     int& n, Array<float>& times, Array<float, 2>& values);
void READ_MULTIVELH5(Model& m, const std::string& file, const std::string& path, int ncells, const Array<int>& cells,
                     int& n, Array<float>& times, Array<float, 2>& u, Array<float, 2>& v);
void READ_MULTIWSEVELH5(Model& m, const std::string& file, const std::string& path, int ncells,
                        const Array<int>& cells, int& n, Array<float>& times, Array<float, 3>& values);
[[noreturn]] void ERROR_INVALID_DATASET(Model& m, const std::string& file, const std::string& path,
                                        const std::string& dataset);

// ---- Set-up, list, summary, export -----------------------------------------
// The reference entry of a string for its inflow direction and gradient
// terms: max(1, ncells / 2).
inline int bnd_reference_entry(int ncells) { return ncells / 2 > 1 ? ncells / 2 : 1; }
// bnd_list from the records, types in code order 1 to 10 (bnd_walls.cpp).
void COPY2BND(int& counter, std::vector<BNDSTR_TYPE>& list, int bndtype, int ncells, const Array<int>& cells,
              const Array<int>& faces, int idnum);
void bnd_list_build(Model& m);
// The tidal and harmonic section of BND_INIT (bnd_init_tidal.cpp).
void bnd_init_tidal(Model& m);
// The lines of the boundary summary, as BND_PRINT writes them (bnd_print.cpp).
std::vector<std::string> bnd_summary_lines(const Model& m);
// The ASCII echo of inputs (bnd_ascii.cpp).
void WRITE_DATASETS_TO_ASCII(Model& m);
void WRITE_BOUNDARY_TO_ASCII(Model& m);
void WRITE_WIND_TO_ASCII(Model& m);

}  // namespace zeb
