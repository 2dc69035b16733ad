// Connectivity of a mesh: dummy cells, node-to-cell lists, neighbours and
// backward faces.
//
// A cell's nodes are cell2node(1..ncface(i), i) for an element and the two
// face nodes cell2node(1..2, d) for a dummy cell.  Two cells are neighbours
// across face k of cell i when the other cell has both end nodes of the face;
// since dummy cells are numbered after every element and the last match wins,
// a face on a node-string segment takes that segment's dummy cell.  The
// search also meets every fault of the elements that would leave a face with
// more than one neighbour: two elements on the same nodes, or an edge of more
// than two elements; both stop the run naming the elements.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "core/model.h"
#include "geospatial/geo_mesh.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

// Node count of a cell taking part in the connectivity (0: an element never read).
int node_count(const GEO_DEF& geo, int i) {
  if (i <= geo.ncells) return geo.ncface(i);
  return geo.ncface(i) > 0 ? 2 : 0;
}

bool has_node(const GEO_DEF& geo, int v, int node) {
  const int n = node_count(geo, v);
  for (int s = 1; s <= n; ++s)
    if (geo.cell2node(s, v) == node) return true;
  return false;
}

// Stops the run with the lines and, for a mesh read from a file, the file.
template <class... L>
[[noreturn]] void mesh_error(Model& m, const L&... lines) {
  if (m.geo.grdfile.empty()) DIAG_PRINT_ERROR(m, lines...);
  DIAG_PRINT_ERROR(m, lines..., "  File: " + m.geo.grdfile);
}

// Whether elements i and v have the same corner nodes, in any order, when v
// is known to hold the nodes of i before slot `from`.  The nodes of an
// element are distinct (the reader refuses others).
bool same_nodes(const GEO_DEF& geo, int i, int v, int from = 1) {
  const int n = geo.ncface(i);
  if (geo.ncface(v) != n) return false;
  for (int k = from; k <= n; ++k)
    if (!has_node(geo, v, geo.cell2node(k, i))) return false;
  return true;
}

// Stops on two elements on the same nodes (i and v), or (v = 0) on more than
// two elements beside the edge a-b of element i.  An edge shared by an element
// and its copy is reported as the copy.
[[noreturn]] void element_fault(Model& m, int i, int v, int a, int b) {
  const auto& geo = m.geo;
  std::vector<long> beside = {i};
  for (int s = 1; s <= geo.nncell(a); ++s) {
    const int w = geo.node2cell(s, a);
    if (w != i && w <= geo.ncells && has_node(geo, w, b)) beside.push_back(w);
  }
  if (v == 0)
    for (std::size_t p = 0; p < beside.size() && v == 0; ++p)
      for (std::size_t q = p + 1; q < beside.size() && v == 0; ++q)
        if (same_nodes(geo, static_cast<int>(beside[p]), static_cast<int>(beside[q]))) {
          i = static_cast<int>(beside[p]);
          v = static_cast<int>(beside[q]);
        }
  if (v != 0) {
    std::string nodes;
    for (int k = 1; k <= geo.ncface(i); ++k) nodes += " " + INT2STR(geo.cell2node(k, i));
    mesh_element_fault(m, "Mesh elements on the same nodes", "  Nodes:" + nodes, {i, v});
  }
  mesh_element_fault(m, "Mesh edge shared by more than two elements", "  Nodes: " + INT2STR(a) + " and " + INT2STR(b),
                     beside);
}

// Copies the first columns of a (lead, n) array into a (lead, ncols) one.
template <class T>
void grow_columns(Array<T, 2>& a, int lead, int ncols) {
  Array<T, 2> b(lead, ncols);
  std::copy(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(std::min(a.size(), b.size())), b.begin());
  a = std::move(b);
}
template <class T>
void grow(Array<T>& a, int n) {
  Array<T> b(n);
  std::copy(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(std::min(a.size(), b.size())), b.begin());
  a = std::move(b);
}

}  // namespace

void ASSIGNED_BND(Model& m) {
  auto& geo = m.geo;
  const auto& bnd = m.bnd;
  for (int d = geo.ncells + 1; d <= geo.ncellsD; ++d) geo.ncface(d) = 0;
  int d = geo.ncells;
  for (const auto& rec : bnd.nodestr_2dm)
    for (int s = 1; s < rec.nnodes; ++s) {
      ++d;
      geo.cell2node(1, d) = rec.nodes(s);
      geo.cell2node(2, d) = rec.nodes(s + 1);
      geo.ncface(d) = 1;
    }
}

void CONNECT_NODE_TO_CELL(Model& m) {
  auto& geo = m.geo;
  geo.node2cell.allocate(geo.nmaxcellnode, geo.nnodes);
  geo.nncell.allocate(geo.nnodes);
  for (int i = 1; i <= geo.ncellsD; ++i) {
    const int n = node_count(geo, i);
    for (int s = 1; s <= n; ++s) {
      const int node = geo.cell2node(s, i);
      const int count = ++geo.nncell(node);
      if (count > geo.nmaxcellnode)
        mesh_error(m, "Problem calculating node to cell connectivity", "  Node:                           " + INT2STR(node),
                   "  Neighboring cells:              " + INT2STR(count),
                   "  Maximum # of neighboring cells: " + INT2STR(geo.nmaxcellnode));
      geo.node2cell(count, node) = i;
    }
  }
  if (m.out.out_nodetocell) write_node2cell_file(m);
}

void FORWARD_CELL_TO_CELL(Model& m) {
  auto& geo = m.geo;
  geo.cell2cell.allocate(geo.nmaxfaces, geo.ncellsD);
  for (int i = 1; i <= geo.ncellsD; ++i) {
    const int n = node_count(geo, i);
    if (n == 0) continue;
    const bool element = i <= geo.ncells;
    const int nfaces = element ? n : 1;
    for (int k = 1; k <= nfaces; ++k) {
      const int a = geo.cell2node(k, i), b = geo.cell2node(k % n + 1, i);
      int elements_beside = 0;
      for (int s = 1; s <= geo.nncell(a); ++s) {
        const int v = geo.node2cell(s, a);
        if (v == i || !has_node(geo, v, b)) continue;
        geo.cell2cell(k, i) = v;
        if (!element || v > geo.ncells) continue;
        ++elements_beside;
        // Every element on the same nodes as i holds i's first face.
        if (k == 1 && same_nodes(geo, i, v, 3)) element_fault(m, i, v, a, b);
      }
      if (elements_beside > 1) element_fault(m, i, 0, a, b);
    }
  }
}

void UNASSIGNED_BND(Model& m) {
  auto& geo = m.geo;
  long nopen = 0;
  for (int i = 1; i <= geo.ncells; ++i)
    for (int k = 1; k <= geo.ncface(i); ++k) nopen += geo.cell2cell(k, i) == 0;
  if (nopen > 0) {
    const int old = geo.ncellsD;
    if (old + nopen > INT_MAX)  // the reader refuses such meshes before this
      mesh_error(m, "The mesh is too large", "  Cells: " + INT2STR(old) + "   Open faces: " + INT2STR(nopen),
                 "  Cells and their dummies must number at most " + INT2STR(INT_MAX));
    geo.ncellsD = static_cast<int>(old + nopen);
    grow_columns(geo.cell2cell, geo.nmaxfaces, geo.ncellsD);
    grow_columns(geo.cell2node, geo.nmaxfaces, geo.ncellsD);
    grow(geo.ncface, geo.ncellsD);
    int d = old;
    for (int i = 1; i <= geo.ncells; ++i) {
      const int n = geo.ncface(i);
      for (int k = 1; k <= n; ++k) {
        if (geo.cell2cell(k, i) != 0) continue;
        ++d;
        geo.cell2cell(k, i) = d;
        geo.ncface(d) = 1;
        geo.cell2cell(1, d) = i;
        geo.cell2node(1, d) = geo.cell2node(k, i);
        geo.cell2node(2, d) = geo.cell2node(k % n + 1, i);
      }
    }
  }
  if (m.out.out_celltonode) write_cell2node_file(m);
  if (m.out.out_celltocell) write_cell2cell_file(m);
}

void BACKWARDS_CELL_TO_CELL(Model& m) {
  auto& geo = m.geo;
  geo.kkface.allocate(geo.nmaxfaces, geo.ncellsD);
  for (int i = 1; i <= geo.ncellsD; ++i)
    for (int k = 1; k <= geo.ncface(i); ++k) {
      const int n = geo.cell2cell(k, i);
      if (n >= 1 && n <= geo.ncellsD)
        for (int kk = 1; kk <= geo.ncface(n); ++kk)
          if (geo.cell2cell(kk, n) == i) geo.kkface(k, i) = kk;
      if (geo.kkface(k, i) == 0)
        mesh_error(m, "Problem calculating backwards cell to cell connectivity", "  Cell: " + INT2STR(i),
                   "  Neighbor: " + INT2STR(n));
    }
}

}  // namespace zeb
