#include "input/in_full_grid.h"

#include "core/model.h"
#include "geospatial/geo_map.h"

namespace zeb {

namespace {

void ensure_cells(const Model& m, Array<float>& a) {
  if (static_cast<long>(a.size()) < m.geo.ncells) a.allocate(m.geo.ncellsD);
}

// Mean over the nodes of each mesh element (face k of element i runs from
// its node k to node k+1, so the element has ncface(i) nodes).
void node_mean(const Model& m, const float* full, int stride, int comp, Array<float>& cells) {
  const auto& geo = m.geo;
  for (int i = 1; i <= geo.ncells; ++i) {
    const int nn = geo.ncface(i);
    double sum = 0.0;
    for (int k = 1; k <= nn; ++k) sum += full[(geo.cell2node(k, i) - 1) * stride + comp];
    cells(i) = nn > 0 ? static_cast<float>(sum / nn) : 0.0f;
  }
}

}  // namespace

void in_full_to_cells(const Model& m, const Array<float>& full, Array<float>& cells) {
  ensure_cells(m, cells);
  if (m.geo.ncellpoly > 0) node_mean(m, full.data(), 1, 0, cells);
  else MAP_SCAL_FULL2ACTIVE(m, full, cells);
}

void in_full_to_cells(const Model& m, const Array<float, 2>& full, Array<float>& xcells, Array<float>& ycells) {
  ensure_cells(m, xcells);
  ensure_cells(m, ycells);
  if (m.geo.ncellpoly > 0) {
    node_mean(m, full.data(), 2, 0, xcells);
    node_mean(m, full.data(), 2, 1, ycells);
  } else {
    MAP_VEC_FULL2ACTIVE(m, full, xcells, ycells);
  }
}

}  // namespace zeb
