// A flow model ready for the per-step routines: grid, defaults, the flow
// arrays and first state, the wall faces, face weights and gradient sets.
#pragma once

#include <gtest/gtest.h>
#include <omp.h>

#include <functional>

#include "boundaries/bnd_flow.h"
#include "core/model.h"
#include "derivatives/der_lib.h"
#include "interpolation/interp_lib.h"
#include "main/subsystems.h"
#include "support/grids.h"

namespace zeb::flowtest {

// Water may pond (a grid without boundary strings is a closed basin), the
// bed 2 m below the level 0 unless the grid builder gave another.
inline void prepare(Model& m, const std::function<void(Model&)>& grid) {
  grid(m);
  bnd_wall_faces(m);
  FLOW_DEFAULT(m);
  m.com.dt = 60.0f;
  m.flow.ponding = true;
  FLOW_INIT(m);
  INTERP_COEF_CELL2FACE(m);
  DER_DEFAULT(m);
  DER_INIT(m);
}

// Uniform square Cartesian grid of n x n cells of 10 m, all active, 2 m deep.
inline void square(Model& m, int n) {
  testgrids::build_cartesian(m, std::vector<float>(static_cast<std::size_t>(n), 10.0f),
                             std::vector<float>(static_cast<std::size_t>(n), 10.0f),
                             std::vector<float>(static_cast<std::size_t>(n * n), 2.0f));
}

// Active cell of column i, row j (1-based, rows from the south) on a full
// Cartesian grid of ni columns without land.
inline int cell(int ni, int i, int j) { return ni * (j - 1) + i; }

// The face of cell c in direction d (1 N, 2 E, 3 S, 4 W); 0 if none.
inline int face_toward(const Model& m, int c, int d) {
  for (int k = 1; k <= m.geo.ncface(c); ++k)
    if (m.geo.idirface(k, c) == d) return k;
  return 0;
}

class OneThread : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = omp_get_max_threads();
    omp_set_num_threads(1);
  }
  void TearDown() override { omp_set_num_threads(saved_); }

 private:
  int saved_ = 1;
};

}  // namespace zeb::flowtest
