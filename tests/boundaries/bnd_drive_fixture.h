// A Cartesian strip of cells prepared for the per-step boundary routines:
// the flow arrays, every cell and every ghost wet, water at rest at the
// datum over a flat bed, Manning's n = 0.025, one thread.  Face k of a
// Cartesian cell faces direction k: 1 north, 2 east, 3 south, 4 west.
#pragma once

#include <gtest/gtest.h>
#include <omp.h>

#include <memory>
#include <vector>

#include "boundaries/bnd_flow.h"
#include "core/model.h"
#include "derivatives/der_lib.h"
#include "interpolation/interp_lib.h"
#include "main/subsystems.h"
#include "support/grids.h"

namespace zeb::bnddrive {

inline std::unique_ptr<Model> strip(int nx, int ny, float dx, float dy, float depth) {
  auto mp = std::make_unique<Model>();
  Model& m = *mp;
  testgrids::build_cartesian(m, std::vector<float>(static_cast<std::size_t>(nx), dx),
                             std::vector<float>(static_cast<std::size_t>(ny), dy),
                             std::vector<float>(static_cast<std::size_t>(nx * ny), depth));
  omp_set_num_threads(1);
  auto& flow = m.flow;
  auto& com = m.com;
  com.nthreads = 1;
  FLOW_DEFAULT(m);
  SOLV_DEFAULT(m);
  DER_DEFAULT(m);
  m.run.runmode = 2;
  com.ramp = 1.0f;
  com.niter = 1;
  flow.gravinv = 1.0f / flow.grav;
  flow.hmin = flow.hdry;
  FLOW_ALLOC(m);
  const int n = m.geo.ncellsD;
  flow.fcor.allocate(n);
  FRIC_DEFAULT(m);
  SED_DEFAULT(m);
  m.fric.ifric = 2;
  m.fric.fricconst = true;
  m.fric.fricval = 0.025f;
  FRIC_INIT(m);
  for (int i = 1; i <= n; ++i) {
    flow.iwet(i) = 1;
    flow.p(i) = 0.0f;
    flow.h(i) = depth;
  }
  for (int i = 1; i <= m.geo.ncells; ++i)
    for (int k = 1; k <= m.geo.ncface(i); ++k) flow.hk(k, i) = depth;
  INTERP_COEF_CELL2FACE(m);
  DER_INIT(m);
  return mp;
}

// The cell at column i, row j (1-based) of a strip (all cells active).
inline int cell(const Model& m, int i, int j) { return m.geo.ni * (j - 1) + i; }

inline Array<int> ints(const std::vector<int>& v) {
  Array<int> a;
  a.allocate(static_cast<int>(v.size()));
  for (std::size_t i = 0; i < v.size(); ++i) a(static_cast<int>(i) + 1) = v[i];
  return a;
}

inline Array<float> floats(const std::vector<float>& v) {
  Array<float> a;
  a.allocate(static_cast<int>(v.size()));
  for (std::size_t i = 0; i < v.size(); ++i) a(static_cast<int>(i) + 1) = v[i];
  return a;
}

// The string of row j's cells, all through face k.
inline void row_string(const Model& m, int j, int k, Array<int>& cells, Array<int>& faces) {
  std::vector<int> c, f;
  for (int i = 1; i <= m.geo.ni; ++i) {
    c.push_back(cell(m, i, j));
    f.push_back(k);
  }
  cells = ints(c);
  faces = ints(f);
}

}  // namespace zeb::bnddrive
