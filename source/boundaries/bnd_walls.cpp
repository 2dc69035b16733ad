// The wall faces of the grid, and the copy of cell values into the dummy
// cells of the boundary strings.
#include <algorithm>
#include <vector>

#include "boundaries/bnd_flow.h"
#include "boundaries/bnd_lib.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "utilities/diag_lib.h"

namespace zeb {

void bnd_wall_faces(Model& m) {
  auto& bnd = m.bnd;
  const auto& geo = m.geo;
  const int ncells = geo.ncells;

  // Claim: the dummy cells behind the faces of the boundary strings.
  std::vector<char> unclaimed(static_cast<std::size_t>(geo.ncellsD) + 1, 1);
  for (const auto& s : bnd.bnd_list) {
    for (int i = 1; i <= s.ncells; ++i) {
      const int c = s.cells(i);
      const int f = s.faces(i);
      const bool valid = c >= 1 && c <= ncells && f >= 1 && f <= geo.ncface(c);
      const int g = valid ? geo.cell2cell(f, c) : 0;
      if (g == 0) {
        const int id = (valid && geo.mapact2full.allocated()) ? geo.mapact2full(c) : c;
        DIAG_PRINT_ERROR(m, " Problem at boundary cell: " + list_directed(id));
      }
      unclaimed[static_cast<std::size_t>(g)] = 0;
    }
  }

  // Count, then list, in cell order and face order within a cell.
  auto is_wall = [&](int k, int c) {
    const int g = geo.cell2cell(k, c);
    return g > ncells && unclaimed[static_cast<std::size_t>(g)] != 0;
  };
  int n = 0;
  for (int c = 1; c <= ncells; ++c)
    for (int k = 1; k <= geo.ncface(c); ++k)
      if (is_wall(k, c)) ++n;
  bnd.nbnd_wall = n;
  bnd.bnd_wall_cell.allocate(n);
  bnd.bnd_wall_face.allocate(n);
  int j = 0;
  for (int c = 1; c <= ncells; ++c) {
    for (int k = 1; k <= geo.ncface(c); ++k) {
      if (!is_wall(k, c)) continue;
      ++j;
      bnd.bnd_wall_cell(j) = c;
      bnd.bnd_wall_face(j) = k;
    }
  }
}

void BNDCOPY2GHOST(Model& m, Array<float>& phi) {
  const auto& geo = m.geo;
  for (const auto& s : m.bnd.bnd_list) {
    for (int i = 1; i <= s.ncells; ++i) {
      const int c = s.cells(i);
      phi(geo.cell2cell(s.faces(i), c)) = phi(c);
    }
  }
}

// The boundary cell's water level over the ghost's own bed.
void BNDPRESDEPXTRAP(Model& m, int n, const Array<int>& cells, const Array<int>& faces) {
  const auto& geo = m.geo;
  auto& flow = m.flow;
  for (int k = 1; k <= n; ++k) {
    const int j = cells(k);
    const int g = geo.cell2cell(faces(k), j);
    flow.p(g) = flow.p(j);
    flow.h(g) = std::max(flow.hmin, flow.p(g) * flow.gravinv - geo.zb(g));
  }
}

// The boundary cell's unit discharge carried into the ghost; a dry boundary
// cell, or a ghost without depth, gives the ghost zero velocity.
void BNDVELXTRAP(Model& m, int n, const Array<int>& cells, const Array<int>& faces) {
  const auto& geo = m.geo;
  auto& flow = m.flow;
  for (int k = 1; k <= n; ++k) {
    const int j = cells(k);
    const int g = geo.cell2cell(faces(k), j);
    flow.u(g) = bnd_depth_scaled(flow, flow.u(j), j, g);
    flow.v(g) = bnd_depth_scaled(flow, flow.v(j), j, g);
  }
}

}  // namespace zeb

namespace zeb {

void COPY2BND(int& counter, std::vector<BNDSTR_TYPE>& list, int bndtype, int ncells, const Array<int>& cells,
              const Array<int>& faces, int idnum) {
  ++counter;
  auto& e = list[static_cast<std::size_t>(counter - 1)];
  e.idnum = idnum;
  e.bndtype = bndtype;
  e.ncells = ncells;
  e.cells.allocate(ncells > 0 ? ncells : 0);
  e.faces.allocate(ncells > 0 ? ncells : 0);
  for (int i = 1; i <= ncells; ++i) {
    e.cells(i) = cells(i);
    e.faces(i) = faces(i);
  }
}

// Every string of the ten string types, types in code order and records in
// index order within a type; a record without cells still has its entry.
void bnd_list_build(Model& m) {
  auto& bnd = m.bnd;
  bnd.nbnd_list = bnd.nbnd_q + bnd.nbnd_th + bnd.nbnd_h + bnd.nbnd_mh + bnd.nbnd_mhv + bnd.nbnd_cs + bnd.nbnd_nh +
                  bnd.nbnd_nhv + bnd.nbnd_nth + bnd.nbnd_nthv;
  bnd.bnd_list.assign(static_cast<std::size_t>(bnd.nbnd_list), BNDSTR_TYPE{});
  int n = 0;
  auto copy = [&](int type, const auto& records) {
    for (const auto& r : records) COPY2BND(n, bnd.bnd_list, type, r.ncells, r.cells, r.faces, r.idnum);
  };
  copy(1, bnd.bnd_q);
  copy(2, bnd.bnd_th);
  copy(3, bnd.bnd_h);
  copy(4, bnd.bnd_mh);
  copy(5, bnd.bnd_mhv);
  copy(6, bnd.bnd_cs);
  copy(7, bnd.bnd_nh);
  copy(8, bnd.bnd_nhv);
  copy(9, bnd.bnd_nth);
  copy(10, bnd.bnd_nthv);
}

}  // namespace zeb
