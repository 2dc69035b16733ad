// Numbering of a Cartesian grid: active cells in full-grid order (row by row
// from the south-west corner, i fastest), one dummy cell behind every face on
// the grid edge or next to land, and the neighbour table.  Faces are 1 north,
// 2 east, 3 south, 4 west; a dummy's opposite face points back to its cell.
#include <string>

#include "core/fortran_format.h"
#include "core/model.h"
#include "geospatial/geo_io.h"
#include "geospatial/geo_setup.h"
#include "utilities/diag_lib.h"

namespace zeb {

void GEO_CART(Model& m) {
  auto& geo = m.geo;
  const int ni = geo.ni, nj = geo.nj;
  // The full grid's cells are numbered in int: the product is taken in 64 bits.
  const long nfull = static_cast<long>(ni) * nj;
  if (ni < 1 || nj < 1 || nfull > kGeoMaxCells || static_cast<long>(geo.celltype.size()) != nfull)
    DIAG_PRINT_ERROR(m, "Grid structure is not understood by this code", "  File: " + geo.grdfile,
                     "  Cells: " + std::to_string(ni) + " x " + std::to_string(nj) +
                         ", cell types: " + std::to_string(geo.celltype.size()));
  geo.ncellsfull = static_cast<int>(nfull);
  geo.nmaxfaces = 4;
  geo.nmaxnbdir = 2;

  // A cell beyond the grid edge counts as land.
  const auto& celltype = geo.celltype;
  auto active = [&](int i, int j) { return i >= 1 && i <= ni && j >= 1 && j <= nj && celltype(ni * (j - 1) + i) > 0; };

  // First pass: counts, so that every array is allocated once at its size.
  long ncells = 0, nbound = 0;
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i)
      if (active(i, j)) {
        ++ncells;
        nbound += !active(i, j + 1) + !active(i + 1, j) + !active(i, j - 1) + !active(i - 1, j);
      }
  if (ncells == 0) DIAG_PRINT_ERROR(m, "The grid has no active cells", "  File: " + geo.grdfile);
  geo_check_cell_count(m, ncells, ncells + nbound, geo.nmaxfaces, geo.grdfile);
  geo.ncells = static_cast<int>(ncells);
  geo.ncellsD = static_cast<int>(ncells + nbound);
  geo.mapfull2act.allocate(geo.ncellsfull);
  geo.mapact2full.allocate(geo.ncellsfull);

  const int nD = geo.ncellsD;
  geo.zb.allocate(nD);
  geo.x.allocate(nD);
  geo.y.allocate(nD);
  geo.dx.allocate(nD);
  geo.dy.allocate(nD);
  geo.icell.allocate(nD);
  geo.jcell.allocate(nD);
  geo.ncface.allocate(nD);
  geo.cell2cell.allocate(4, nD);
  geo.idirface.allocate(4, nD);
  geo.zbk.allocate(geo.nmaxfaces, nD);

  // Active cells with their position, size and bed elevation.
  int n = 0;
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      const int id = ni * (j - 1) + i;
      if (!active(i, j)) {
        geo.mapfull2act(id) = 0;
        continue;
      }
      ++n;
      geo.mapfull2act(id) = n;
      geo.mapact2full(n) = id;
      geo.icell(n) = i;
      geo.jcell(n) = j;
      geo.dx(n) = i == 1 ? geo.coordi(1) : geo.coordi(i) - geo.coordi(i - 1);
      geo.dy(n) = j == 1 ? geo.coordj(1) : geo.coordj(j) - geo.coordj(j - 1);
      geo.x(n) = geo.coordi(i) - geo.dx(n) / 2;
      geo.y(n) = geo.coordj(j) - geo.dy(n) / 2;
      geo.zb(n) = -geo.depthfull(id);
    }

  const int nc = geo.ncells;
  // Active neighbours.
  for (int c = 1; c <= nc; ++c) {
    const int i = geo.icell(c), j = geo.jcell(c), id = geo.mapact2full(c);
    if (active(i, j + 1)) geo.cell2cell(1, c) = geo.mapfull2act(id + ni);
    if (active(i + 1, j)) geo.cell2cell(2, c) = geo.mapfull2act(id + 1);
    if (active(i, j - 1)) geo.cell2cell(3, c) = geo.mapfull2act(id - ni);
    if (active(i - 1, j)) geo.cell2cell(4, c) = geo.mapfull2act(id - 1);
  }
  geo.celltype.deallocate();
  geo.depthfull.deallocate();

  // Dummy cells, one cell size beyond the face, with the size and bed of their cell.
  int d = nc;
  for (int c = 1; c <= nc; ++c)
    for (int k = 1; k <= 4; ++k) {
      if (geo.cell2cell(k, c) != 0) continue;
      ++d;
      geo.cell2cell(k, c) = d;
      geo.dx(d) = geo.dx(c);
      geo.dy(d) = geo.dy(c);
      geo.zb(d) = geo.zb(c);
      geo.x(d) = geo.x(c);
      geo.y(d) = geo.y(c);
      if (k == 1) geo.y(d) = geo.y(c) + geo.dy(c);
      if (k == 2) geo.x(d) = geo.x(c) + geo.dx(c);
      if (k == 3) geo.y(d) = geo.y(c) - geo.dy(c);
      if (k == 4) geo.x(d) = geo.x(c) - geo.dx(c);
      const int back = (k + 1) % 4 + 1;  // opposite face
      geo.cell2cell(back, d) = c;
    }
  geo.ncellsD = d;

  for (int c = 1; c <= geo.ncellsD; ++c) geo.ncface(c) = 4;
  for (int c = 1; c <= nc; ++c)
    for (int k = 1; k <= 4; ++k) geo.idirface(k, c) = k;

  // An active cell needs at least one active neighbour.
  for (int c = 1; c <= nc; ++c) {
    bool isolated = true;
    for (int k = 1; k <= 4; ++k) isolated = isolated && geo.cell2cell(k, c) > nc;
    if (isolated) {
      const std::string at = "i=" + fmt_i(geo.icell(c), 6) + " j=" + fmt_i(geo.jcell(c), 6);
      DIAG_PRINT_ERROR(m, "Invalid ocean cell at:", at);
    }
  }
}

}  // namespace zeb
