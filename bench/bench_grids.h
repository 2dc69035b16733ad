// Grids shared by the benchmarks.
#pragma once

#include "core/model.h"
#include "geospatial/geo_setup.h"

namespace zeb::bench {

// A square Cartesian grid of n x n active cells of `size` metres, 2 m deep,
// with its geometry built.
inline void square_grid(Model& m, int n, float size = 10.0f) {
  auto& g = m.geo;
  GEO_DEFAULT(m);
  g.ni = g.nj = n;
  g.coordi.allocate(n);
  g.coordj.allocate(n);
  for (int k = 1; k <= n; ++k) g.coordi(k) = size * k, g.coordj(k) = size * k;
  g.depthfull.allocate(n * n);
  g.celltype.allocate(n * n);
  g.depthfull.fill(2.0f);
  g.celltype.fill(1);
  GEO_CART(m);
  GEO_INIT_CART(m);
}

}  // namespace zeb::bench
