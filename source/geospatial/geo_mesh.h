// Unstructured meshes of triangles and quadrilaterals: the 2DM reader, the
// connectivity builders, the polygonal geometry and the debug files.
//
//   READ_2DM               reads grdfile in two passes (counts and node strings,
//                          then elements and nodes) and builds the connectivity:
//                          ASSIGNED_BND, CONNECT_NODE_TO_CELL, FORWARD_CELL_TO_CELL,
//                          UNASSIGNED_BND, CONNECT_NODE_TO_CELL, BACKWARDS_CELL_TO_CELL
//   GEO_INIT_POLY          centroids, areas, face normals and distances, mirrored
//                          dummy cells, face ownership and the extended stencil
//
// Numbering: active cells are the element ids 1..ncells; dummy cells follow,
// first one per node-string segment (strings in file order, segments in
// string order), then one per remaining boundary face (ascending owner cell,
// ascending face).  Face k of a cell joins cell2node(k, i) and the next node
// (the last face closes to node 1); a dummy cell has one face (ncface 1),
// which points back to its owner, and keeps the face's two nodes in
// cell2node(1..2, d).
#pragma once

#include <string>
#include <vector>

namespace zeb {

struct Model;

void READ_2DM(Model& m);

// Connectivity builders (READ_2DM calls them in the order above).
void ASSIGNED_BND(Model& m);            // dummies of the node-string segments
void CONNECT_NODE_TO_CELL(Model& m);    // node2cell, nncell (dummies included)
void FORWARD_CELL_TO_CELL(Model& m);    // cell2cell through shared face nodes
void UNASSIGNED_BND(Model& m);          // dummies of the other boundary faces
void BACKWARDS_CELL_TO_CELL(Model& m);  // kkface

// Stops the run on a fault of some elements of the mesh: the message, the
// element ids (as in the file, listed in ascending order), a detail line and,
// for a mesh read from grdfile, the file and the elements' lines.
[[noreturn]] void mesh_element_fault(Model& m, const std::string& what, const std::string& detail,
                                     std::vector<long> ids);

void GEO_INIT_POLY(Model& m);

// Debug files, each named flowpath + casename + suffix.
std::string mesh_debug_file(const Model& m, const std::string& suffix);
void write_cell2node_file(Model& m);    // "_cell2node.txt"
void write_cell2cell_file(Model& m);    // "_cell2cell.txt"
void write_node2cell_file(Model& m);    // "_node2cell.txt"
void write_geo_file(Model& m);          // "_geo.txt"

}  // namespace zeb
