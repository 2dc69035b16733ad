// Boundary records.
#pragma once

#include <string>
#include <vector>

#include "core/array.h"

namespace zeb {

// One node string of a 2DM mesh: its nodes in file order.  Segment s
// (s = 1 .. nnodes-1) joins nodes(s) and nodes(s+1).
struct NODESTR_TYPE {
  int nnodes = 0;     // number of nodes, at least 2
  Array<int> nodes;   // node ids (1..nnodes), the closing one made positive
};

// One boundary string of any type, as the global list holds it: its cells
// and, for each, the face that lies on the boundary, so that
// cell2cell(faces(j), cells(j)) is the dummy cell behind it.
struct BNDSTR_TYPE {
  int idnum = 0;      // id of the boundary record the string belongs to
  int bndtype = 0;    // boundary type code 1 to 10
  int ncells = 0;     // cells of the string
  Array<int> cells;   // (ncells) active cells, in string order
  Array<int> faces;   // (ncells) boundary face of each cell
};

struct BND_DEF {
  int nnodestr_2dm = 0;                  // node strings read from a 2DM mesh
  std::vector<NODESTR_TYPE> nodestr_2dm; // those node strings, in file order

  // ---- Global list of the boundary strings of every type -------------------
  // Built at the end of the boundary set-up; empty before it.  Read by the
  // bathymetry update (the dummy cells behind boundary faces).
  int nbnd_list = 0;
  std::vector<BNDSTR_TYPE> bnd_list;     // nbnd_list strings, in list order

  // ---- Wall (closed) boundary faces, read by the implicit flow step ---------
  int nbnd_wall = 0;                     // wall faces
  Array<int> bnd_wall_cell;              // (nbnd_wall) active cell of each wall face
  Array<int> bnd_wall_face;              // (nbnd_wall) its face index
};

}  // namespace zeb
