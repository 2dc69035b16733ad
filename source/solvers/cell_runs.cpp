// Finding the runs of regular cells (cell_runs.h).
#include "solvers/cell_runs.h"

#include "core/model.h"

namespace zeb::krylov {

// One greedy scan: a run grows from its first cell while the four offsets repeat, and the cell
// that ends it is tried as the start of the next, so runs never overlap.
std::vector<CellRun> find_cell_runs(int ncells, int nmf, const int* ncface, const int* c2c) {
  std::vector<CellRun> runs;
  if (nmf < 4) return runs;
  // Offsets of cell c's four neighbours; false when it has not four faces.
  auto offsets = [=](int c, int d[4]) {
    if (ncface[c] != 4) return false;
    const int* nb = c2c + static_cast<long>(c) * nmf;
    // Turns a one-based neighbour number into a 0-based offset: for c = 5, neighbour number 7
    // gives 7 - 1 - 5 = 1.
    for (int k = 0; k < 4; ++k) d[k] = nb[k] - 1 - c;
    return true;
  };
  int c = 0;
  while (c < ncells) {
    CellRun run;
    if (!offsets(c, run.d)) {
      ++c;
      continue;
    }
    run.c0 = c;
    int e = c + 1, d[4];
    while (e < ncells && offsets(e, d) && d[0] == run.d[0] && d[1] == run.d[1] && d[2] == run.d[2] &&
           d[3] == run.d[3])
      ++e;
    run.c1 = e;
    if (e - c >= kMinRun) runs.push_back(run);
    c = e;
  }
  return runs;
}

bool CellRuns::current(const Model& m) const {
  const auto& g = m.geo;
  // Compares addresses and sizes, not contents, so connectivity rewritten in place at the same
  // sizes shows only through gridmodnum.
  return g.cell2cell.data() == c2c_ && g.ncface.data() == ncface_ && g.ncells == n_ && g.ncellsD == nD_ &&
         g.nmaxfaces == nmf_ && g.gridmodnum == gridmod_;
}

void CellRuns::prepare(const Model& m) {
  if (current(m)) return;
  const auto& g = m.geo;
  c2c_ = g.cell2cell.data();
  ncface_ = g.ncface.data();
  n_ = g.ncells;
  nD_ = g.ncellsD;
  nmf_ = g.nmaxfaces;
  gridmod_ = g.gridmodnum;
  runs_ = find_cell_runs(n_, nmf_, ncface_, c2c_);
}

}  // namespace zeb::krylov
