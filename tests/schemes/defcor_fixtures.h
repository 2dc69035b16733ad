// Models prepared for the deferred corrections: a shared test grid, every
// cell wet, the face weights, gradient sets, a uniform current through the
// faces (divergence-free on any cell: the outward face vectors of a closed
// cell sum to zero) and upwind neighbour coefficients.
#pragma once

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "core/model.h"
#include "derivatives/der_lib.h"
#include "interpolation/interp_lib.h"
#include "schemes/defcor_lib.h"
#include "support/grids.h"

namespace zeb::defcortest {

enum class Grid { block, square, telescoping, mixed_mesh, jittered_mesh };

inline const char* grid_name(Grid g) {
  switch (g) {
    case Grid::block: return "block";
    case Grid::square: return "square";
    case Grid::telescoping: return "telescoping";
    case Grid::mixed_mesh: return "mixed_mesh";
    case Grid::jittered_mesh: return "jittered_mesh";
  }
  return "";
}

// Face functions written from their formulas, standing in for the scheme
// library's: upwind (no step toward the central value), GAMMA and CUBISTA.
inline float upwind_face(float) { return 0.0f; }
// The face functions of the scheme library.
inline float gamma_face(float x) { return GAMMADEFCOR(x); }
inline float cubista_face(float x) { return CUBISTADEFCOR(x); }

using Field = std::function<double(double, double)>;

inline Array<float> field(const Model& m, const Field& f) {
  Array<float> a(m.geo.ncellsD);
  for (int i = 1; i <= m.geo.ncellsD; ++i) a(i) = static_cast<float>(f(m.geo.x(i), m.geo.y(i)));
  return a;
}

// Uniform current (u0, v0) [m/s] over a depth of 1 m, upwind coefficients
// with the diffusive conductance diff*ds/dn.
inline void uniform_current(Model& m, float u0, float v0, float diff = 0.1f) {
  auto& g = m.geo;
  m.flow.flux.allocate(g.nmaxfaces, g.ncellsD);
  m.flow.acoef.allocate(g.nmaxfaces, g.ncellsD);
  for (int i = 1; i <= g.ncells; ++i)
    for (int k = 1; k <= g.ncface(i); ++k) {
      const float F = u0 * g.dsx(k, i) + v0 * g.dsy(k, i);
      m.flow.flux(k, i) = F;
      m.flow.acoef(k, i) = diff * g.dsxy(k, i) + std::max(0.0f, -F);
    }
}

inline void make_grid(Model& m, Grid g) {
  switch (g) {
    case Grid::block: testgrids::cartesian_block(m); break;
    case Grid::square: testgrids::build_cartesian(m, std::vector<float>(8, 10.0f), std::vector<float>(7, 10.0f)); break;
    case Grid::telescoping: testgrids::telescoping(m); break;
    case Grid::mixed_mesh: testgrids::mixed_mesh(m); break;
    case Grid::jittered_mesh:
      testgrids::build_mesh(m, testgrids::lattice_mesh_spec(6, 5, 10.0f, testgrids::MeshKind::mixed, 0.2f));
      break;
  }
}

// Grid, one thread, all wet, face weights, gradient sets, a current.
inline std::unique_ptr<Model> make_model(Grid g, float u0 = 0.7f, float v0 = 0.4f) {
  auto m = std::make_unique<Model>();
  make_grid(*m, g);
  m->com.nthreads = 1;
  omp_set_num_threads(1);
  m->flow.iwet.allocate(m->geo.ncellsD);
  m->flow.iwet1.allocate(m->geo.ncellsD);
  m->flow.iwet.fill(1);
  m->flow.iwet1.fill(1);
  DER_DEFAULT(*m);
  m->com.skewcor = true;
  INTERP_COEF_CELL2FACE(*m);
  DER_INIT(*m);
  uniform_current(*m, u0, v0);
  return m;
}

struct Gradient {
  Array<float> x, y;
};
inline Gradient gradient(Model& m, const Array<float>& phi) {
  Gradient g{Array<float>(m.geo.ncellsD), Array<float>(m.geo.ncellsD)};
  DER_GRAD_EVAL(m, m.der.gcoef_wet, 0, phi, g.x, g.y);
  return g;
}

// Sum of a source over the active cells, and the sum of its magnitudes.
inline double active_sum(const Model& m, const Array<float>& s) {
  double t = 0.0;
  for (int i = 1; i <= m.geo.ncells; ++i) t += s(i);
  return t;
}
inline double active_abs_sum(const Model& m, const Array<float>& s) {
  double t = 0.0;
  for (int i = 1; i <= m.geo.ncells; ++i) t += std::abs(s(i));
  return t;
}

}  // namespace zeb::defcortest
