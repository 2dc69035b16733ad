/*
 * Sizes the cell arrays and passes full-grid values to mesh interpolation or the full-to-active
 * mapping; a separate scan looks for non-finite input in the raw values.
 */
#include "input/in_full_grid.h"

#include <cmath>

#include "core/model.h"
#include "geospatial/geo_map.h"
#include "interpolation/interp_lib.h"

namespace zeb {

namespace {

void ensure_cells(const Model& m, Array<float>& a) {
  // An array that already holds ncells entries keeps its size and contents, even if shorter than
  // ncellsD.
  if (static_cast<long>(a.size()) < m.geo.ncells) a.allocate(m.geo.ncellsD);
}

}  // namespace

void in_full_to_cells(const Model& m, const Array<float>& full, Array<float>& cells) {
  ensure_cells(m, cells);
  if (m.geo.ncellpoly > 0) INTERP_SCAL_NODE2CELL(m, full, cells);
  else MAP_SCAL_FULL2ACTIVE(m, full, cells);
}

void in_full_to_cells(const Model& m, const Array<float, 2>& full, Array<float>& xcells, Array<float>& ycells) {
  ensure_cells(m, xcells);
  ensure_cells(m, ycells);
  if (m.geo.ncellpoly > 0) {
    INTERP_VEC_NODE2CELL(m, full, xcells, ycells);
  } else {
    MAP_VEC_FULL2ACTIVE(m, full, xcells, ycells);
  }
}

int in_first_nonfinite(const Model& m, const float* full, int ncomp) {
  const auto& geo = m.geo;
  // Without an allocated map every entry is checked, and the lookup below is never reached.
  const bool mesh = geo.ncellpoly > 0 || !geo.mapfull2act.allocated();
  for (int id = 1; id <= geo.ncellsfull; ++id) {
    if (!mesh && geo.mapfull2act(id) == 0) continue;
    // id counts from 1, full from 0: with ncomp 2, entry 3 starts at full[4].
    const float* v = full + static_cast<std::size_t>(id - 1) * static_cast<std::size_t>(ncomp);
    for (int c = 0; c < ncomp; ++c)
      if (!std::isfinite(v[c])) return id;
  }
  return 0;
}

}  // namespace zeb
