// Runs of regular cells for the Krylov solvers' cell passes.
//
// On a Cartesian grid numbered row by row, and on the regular blocks of other
// grids, the neighbours of most cells lie at fixed offsets in the numbering:
// cell c sees c + d[k] across face k for every cell of a row.  A run is such
// a stretch of consecutive active cells of four faces each whose neighbours
// all lie at the same four offsets.  Over a run the cell passes index the
// neighbour values directly, without reading cell2cell and ncface, and the
// compiler forms the cells' sums on whole vectors; each cell's own sum keeps
// its order, faces 1 to 4, so every value is the one the per-cell loop gives.
//
// The table depends on the connectivity only (cell2cell, ncface), never on
// the coefficients, so it is built once per grid and kept: a few runs per
// grid row, 24 bytes each.
#pragma once

#include <vector>

namespace zeb {
struct Model;
}

namespace zeb::krylov {

// Cells c0..c1-1 (0-based: cell c is cell number c + 1); across face k of
// cell c lies cell c + d[k] (0-based too; a dummy cell when c + d[k] is at or
// past ncells).
struct CellRun {
  int c0 = 0, c1 = 0;
  int d[4] = {};
};

// The runs of kMinRun or more cells of a connectivity (one-based cell2cell,
// nmf faces a cell), in cell order.  Shorter stretches are left to the
// per-cell loop, where the vector loop's set-up would cost more than it saves.
inline constexpr int kMinRun = 16;
std::vector<CellRun> find_cell_runs(int ncells, int nmf, const int* ncface, const int* c2c);

// The table of a model's grid, rebuilt when the grid changes.
class CellRuns {
 public:
  // Builds the table for m's grid unless it is current.
  void prepare(const Model& m);
  // True when the table was built for m's grid as it is now.
  bool current(const Model& m) const;
  const std::vector<CellRun>& runs() const { return runs_; }

 private:
  std::vector<CellRun> runs_;
  // Key of the grid the table was built for.
  const int* c2c_ = nullptr;
  const int* ncface_ = nullptr;
  int n_ = -1, nD_ = -1, nmf_ = -1, gridmod_ = -1;
};

}  // namespace zeb::krylov
