// Grids of every kind for the interpolation tests, with the model's face and
// node weights built, every cell wet and one thread.
#pragma once

#include <omp.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/model.h"
#include "interpolation/interp_lib.h"
#include "support/grids.h"

namespace zeb::interptest {

struct GridCase {
  std::string name;
  std::function<void(Model&)> build;
};

inline std::vector<GridCase> all_grids() {
  using namespace testgrids;
  return {
      {"cartesian_block", [](Model& m) { cartesian_block(m); }},
      {"rectilinear", [](Model& m) { rectilinear(m); }},
      {"telescoping", [](Model& m) { telescoping(m); }},
      {"mixed_mesh", [](Model& m) { mixed_mesh(m); }},
      {"lattice_triangles_jittered",
       [](Model& m) { build_mesh(m, lattice_mesh_spec(6, 5, 10.0f, MeshKind::triangles, 0.3f, true)); }},
      {"lattice_mixed_jittered",
       [](Model& m) { build_mesh(m, lattice_mesh_spec(5, 6, 7.0f, MeshKind::mixed, 0.25f, true)); }},
  };
}

inline std::vector<GridCase> mesh_grids() {
  std::vector<GridCase> out;
  for (auto& g : all_grids())
    if (g.name.find("mesh") != std::string::npos || g.name.find("lattice") != std::string::npos) out.push_back(g);
  return out;
}

// A model on the grid, fintp (and on meshes cell2nodecoef) built, all cells wet.
inline std::unique_ptr<Model> model_on(const GridCase& g) {
  omp_set_num_threads(1);
  auto m = std::make_unique<Model>();
  g.build(*m);
  m->flow.iwet.allocate(m->geo.ncellsD);
  m->flow.iwet.fill(1);
  m->com.skewcor = true;
  INTERP_INIT(*m);
  return m;
}

// A linear field a + b x + c y on all cells, dummy cells included, with its
// exact gradients.
struct Linear {
  double a = 3.0, b = 0.7, c = -0.4;
  double at(double x, double y) const { return a + b * x + c * y; }
};
inline void fill_linear(const Model& m, const Linear& f, Array<float>& phi, Array<float>& gx, Array<float>& gy) {
  const int n = m.geo.ncellsD;
  phi.allocate(n);
  gx.allocate(n);
  gy.allocate(n);
  for (int i = 1; i <= n; ++i) {
    phi(i) = static_cast<float>(f.at(m.geo.x(i), m.geo.y(i)));
    gx(i) = static_cast<float>(f.b);
    gy(i) = static_cast<float>(f.c);
  }
}

}  // namespace zeb::interptest
