// A Cartesian model ready for the explicit set-up: a grid built in memory,
// the run settings the explicit cards and set-up read, and the diagnostic
// log in the test's directory.
#pragma once

#include <string>
#include <vector>

#include "core/model.h"
#include "support/grids.h"
#include "support/run_program.h"

namespace zeb::test {

inline void explicit_grid(Model& m, const std::vector<float>& widths, const std::vector<float>& heights,
                          const std::vector<float>& depths = {}, const std::vector<int>& celltype = {}) {
  testgrids::build_cartesian(m, widths, heights, depths, celltype);
  m.run.dgfile = test_dir() + "/ZEB_DIAG.txt";
  m.com.dt = 1.0f;
  m.com.dtime = 1.0;
  m.flow.hmin = 0.05f;
  m.exp.g.dtexp = 1.0f;
  m.exp.g.hdry_exp = 0.05f;
  m.exp.g.mix_exp = true;
  m.hot.coldstart = true;
}

// A string of the given active cells, as a boundary record holds it.
template <class R>
R string_of(const std::vector<int>& cells) {
  R r;
  r.ncells = static_cast<int>(cells.size());
  r.cells.allocate(r.ncells);
  for (int k = 1; k <= r.ncells; ++k) r.cells(k) = cells[static_cast<std::size_t>(k - 1)];
  return r;
}

template <class T, int R>
std::vector<T> values(const Array<T, R>& a) {
  return std::vector<T>(a.begin(), a.end());
}

}  // namespace zeb::test
