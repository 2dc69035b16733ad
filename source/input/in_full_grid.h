// Values of the full grid (one per full-grid cell, or per mesh node) brought
// onto the active cells, as every per-cell input reader delivers them:
//   Cartesian and telescoping grids  cells(mapfull2act(id)) = full(id)
//   meshes (ncellpoly > 0)           cells(i) = mean of full over the nodes of i
// Dummy cells are not written.  An array holding fewer than ncells entries is
// allocated with ncellsD entries (zero) first.
#pragma once

#include "core/array.h"

namespace zeb {

struct Model;

void in_full_to_cells(const Model& m, const Array<float>& full, Array<float>& cells);
// full(1, id) is the x and full(2, id) the y component.
void in_full_to_cells(const Model& m, const Array<float, 2>& full, Array<float>& xcells, Array<float>& ycells);

// The first full-grid entry (from 1) that reaches an active cell and holds a
// component that is not a finite number, 0 when there is none.  full holds
// ncellsfull entries of ncomp components each, the components of an entry
// together.  An entry reaches a cell when it has an active cell (Cartesian
// and telescoping grids; the entries of land are dropped unread) or is a
// mesh node.
int in_first_nonfinite(const Model& m, const float* full, int ncomp);

}  // namespace zeb
