// A Cartesian model ready for the explicit set-up: a grid built in memory,
// the run settings the explicit cards and set-up read, and the diagnostic
// log in the test's directory.
#pragma once

#include <string>
#include <vector>

#include "core/model.h"
#include "geospatial/geo_setup.h"
#include "support/grids.h"
#include "support/run_program.h"

namespace zeb::test {

// The run settings the explicit cards and set-up read.
inline void explicit_settings(Model& m) {
  m.run.dgfile = test_dir() + "/ZEB_DIAG.txt";
  m.com.dt = 1.0f;
  m.com.dtime = 1.0;
  m.flow.hmin = 0.05f;
  m.exp.g.dtexp = 1.0f;
  m.exp.g.hdry_exp = 0.05f;
  m.exp.g.mix_exp = true;
  m.hot.coldstart = true;
}

inline void explicit_grid(Model& m, const std::vector<float>& widths, const std::vector<float>& heights,
                          const std::vector<float>& depths = {}, const std::vector<int>& celltype = {}) {
  testgrids::build_cartesian(m, widths, heights, depths, celltype);
  explicit_settings(m);
}

// A telescoping grid of the given square cells, with the same settings.
inline void explicit_tel_grid(Model& m, const std::vector<testgrids::TelCell>& cells) {
  GEO_DEFAULT(m);
  m.geo.igridtype = 1;
  geo_tel_build(m, testgrids::tel_records(cells), "telescoping test grid");
  GEO_INIT_CART(m);
  explicit_settings(m);
}

// A basin of 120 x 80 cells of 10 m (above the size at which the cell loops
// take a team of threads) with a land block at columns 40-49, rows 30-35, and
// every seventh column only 0.02 m deep.
inline constexpr int kHoledNi = 120, kHoledNj = 80;
inline constexpr int kHoleI0 = 40, kHoleI1 = 49, kHoleJ0 = 30, kHoleJ1 = 35;
inline void holed_basin(Model& m) {
  std::vector<float> depth;
  std::vector<int> type;
  for (int j = 1; j <= kHoledNj; ++j)
    for (int i = 1; i <= kHoledNi; ++i) {
      depth.push_back(i % 7 == 0 ? 0.02f : 2.0f + 0.01f * static_cast<float>(j));
      type.push_back(i >= kHoleI0 && i <= kHoleI1 && j >= kHoleJ0 && j <= kHoleJ1 ? 0 : 1);
    }
  explicit_grid(m, std::vector<float>(kHoledNi, 10.0f), std::vector<float>(kHoledNj, 10.0f), depth, type);
}

// Active cell number of full-grid column i, row j of a Cartesian grid.
inline int cell_at(const Model& m, int i, int j) { return m.geo.mapfull2act(m.geo.ni * (j - 1) + i); }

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
