// Connectivity of a mesh: dummy cells, node-to-cell lists, neighbours and
// backward faces.
//
// A cell's nodes are cell2node(1..ncface(i), i) for an element and the two
// face nodes cell2node(1..2, d) for a dummy cell.  Two cells are neighbours
// across face k of cell i when the other cell has both end nodes of the face;
// since dummy cells are numbered after every element and the last match wins,
// a face on a node-string segment takes that segment's dummy cell.
#include <algorithm>
#include <string>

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
        DIAG_PRINT_ERROR(m, "Problem calculating node to cell connectivity",
                         "  Node:                           " + INT2STR(node),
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
    const int nfaces = i <= geo.ncells ? n : 1;
    for (int k = 1; k <= nfaces; ++k) {
      const int a = geo.cell2node(k, i), b = geo.cell2node(k % n + 1, i);
      for (int s = 1; s <= geo.nncell(a); ++s) {
        const int v = geo.node2cell(s, a);
        if (v != i && has_node(geo, v, b)) geo.cell2cell(k, i) = v;
      }
    }
  }
}

void UNASSIGNED_BND(Model& m) {
  auto& geo = m.geo;
  int nopen = 0;
  for (int i = 1; i <= geo.ncells; ++i)
    for (int k = 1; k <= geo.ncface(i); ++k) nopen += geo.cell2cell(k, i) == 0;
  if (nopen > 0) {
    const int old = geo.ncellsD;
    geo.ncellsD = old + nopen;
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
        DIAG_PRINT_ERROR(m, "Problem calculating backwards cell to cell connectivity", "  Cell: " + INT2STR(i),
                         "  Neighbor: " + INT2STR(n));
    }
}

}  // namespace zeb
