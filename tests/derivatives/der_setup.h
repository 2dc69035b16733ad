// Grids and gradient sets for the tests of the gradient library.
#pragma once

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <functional>
#include <string>

#include "core/model.h"
#include "derivatives/der_lib.h"
#include "interpolation/interp_lib.h"
#include "support/grids.h"

namespace zeb::dertest {

enum class Grid { uniform, stretched, telescoping, mixed_mesh, jittered_mesh };

inline const char* grid_name(Grid g) {
  switch (g) {
    case Grid::uniform: return "uniform Cartesian";
    case Grid::stretched: return "stretched rectilinear";
    case Grid::telescoping: return "telescoping";
    case Grid::mixed_mesh: return "mixed mesh";
    case Grid::jittered_mesh: return "jittered triangle/quad mesh";
  }
  return "";
}

inline void make_grid(Model& m, Grid g) {
  switch (g) {
    case Grid::uniform: testgrids::cartesian_block(m); break;
    case Grid::stretched: testgrids::rectilinear(m); break;
    case Grid::telescoping: testgrids::telescoping(m); break;
    case Grid::mixed_mesh: testgrids::mixed_mesh(m); break;
    case Grid::jittered_mesh:
      testgrids::build_mesh(m, testgrids::lattice_mesh_spec(6, 5, 10.0f, testgrids::MeshKind::mixed, 0.2f));
      break;
  }
}

// Every cell (dummy cells included) wet in this step and the previous one.
inline void all_wet(Model& m) {
  m.flow.iwet.allocate(m.geo.ncellsD);
  m.flow.iwet1.allocate(m.geo.ncellsD);
  m.flow.iwet.fill(1);
  m.flow.iwet1.fill(1);
}

// Defaults, the method, face weights, all wet, then DER_INIT.
inline void prepare(Model& m, int method, bool skewcor = true) {
  DER_DEFAULT(m);
  m.der.dermethod = method;
  m.com.skewcor = skewcor;
  INTERP_COEF_CELL2FACE(m);
  if (!m.flow.iwet.allocated()) all_wet(m);
  DER_INIT(m);
}

// A field given by a function of the centre, on every cell (dummy cells too).
inline Array<float> field(const Model& m, const std::function<double(double, double)>& f) {
  Array<float> a(m.geo.ncellsD);
  for (int i = 1; i <= m.geo.ncellsD; ++i) a(i) = static_cast<float>(f(m.geo.x(i), m.geo.y(i)));
  return a;
}

// Gradient arrays filled with a marker, to see which entries are written.
constexpr float kUntouched = -777.0f;
inline Array<float> marked(const Model& m) {
  Array<float> a(m.geo.ncellsD);
  a.fill(kUntouched);
  return a;
}

// Runs the tests of a suite with one thread, restoring the count after.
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

}  // namespace zeb::dertest
