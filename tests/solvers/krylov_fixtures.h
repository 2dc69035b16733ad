// Grids and stored-matrix set-up for the tests of the Krylov family.
#pragma once

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/model.h"
#include "core/thread_wait.h"
#include "solvers/krylov_lib.h"
#include "support/grids.h"
#include "support/linear_systems.h"

namespace zeb::krylovtest {

enum class Grid { cart16, block, telescoping, mesh };

inline const char* grid_name(Grid g) {
  switch (g) {
    case Grid::cart16: return "cart16";
    case Grid::block: return "block";
    case Grid::telescoping: return "telescoping";
    case Grid::mesh: return "mesh";
  }
  return "";
}

// A square grid of n x n cells of 10 m, all active.
inline void square_grid(Model& m, int n) {
  testgrids::build_cartesian(m, std::vector<float>(static_cast<std::size_t>(n), 10.0f),
                             std::vector<float>(static_cast<std::size_t>(n), 10.0f));
}

inline void PrintTo(Grid g, std::ostream* os) { *os << grid_name(g); }

inline std::unique_ptr<Model> make_model(Grid g) {
  auto m = std::make_unique<Model>();
  switch (g) {
    case Grid::cart16: square_grid(*m, 16); break;
    case Grid::block: testgrids::cartesian_block(*m); break;
    case Grid::telescoping: testgrids::telescoping(*m); break;
    case Grid::mesh:
      testgrids::build_mesh(*m, testgrids::lattice_mesh_spec(10, 10, 10.0f, testgrids::MeshKind::mixed, 0.2f));
      break;
  }
  return m;
}

// The storage SOLV_INIT sets up for a Krylov solver with fill limit ilufill.
inline void krylov_storage(Model& m, int ilufill) {
  m.solv.ilufill = ilufill;
  m.solv.iludrop = 0.001f;
  m.solv.ilupivot = 0.5f;
  solv_csr_alloc(m);
}

// Extent of the active cell centres.
inline std::pair<double, double> extent(const Model& m) {
  double lx = 0.0, ly = 0.0;
  for (int i = 1; i <= m.geo.ncells; ++i) {
    lx = std::max(lx, static_cast<double>(m.geo.x(i)));
    ly = std::max(ly, static_cast<double>(m.geo.y(i)));
  }
  return {lx, ly};
}

// A smooth manufactured solution, well away from 0, over the grid's extent.
inline testsys::Field smooth_field(const Model& m) {
  const auto [lx, ly] = extent(m);
  return [lx, ly](double x, double y) {
    return 2.0 + std::sin(2.1 * x / lx) * std::cos(1.3 * y / ly) + 0.3 * x / lx;
  };
}

// A single vortex filling the grid: psi = U L/pi sin(pi x/Lx) sin(pi y/Ly).
inline testsys::Field vortex(const Model& m, double speed) {
  const auto [lx, ly] = extent(m);
  const double pi = std::acos(-1.0);
  return [=](double x, double y) { return speed * lx / pi * std::sin(pi * x / lx) * std::sin(pi * y / ly); };
}

// Sets the thread count for one test and restores one thread afterwards;
// the recursions run on that whole team however busy the machine is.
struct Threads {
  explicit Threads(int n) {
    omp_set_num_threads(n);
    team_follows_free_processors = false;
  }
  ~Threads() {
    omp_set_num_threads(1);
    team_follows_free_processors = true;
  }
};

}  // namespace zeb::krylovtest
