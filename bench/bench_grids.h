// Grids shared by the benchmarks.
#pragma once

#include <omp.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/model.h"
#include "geospatial/geo_setup.h"
#include "main/command_line.h"
#include "main/drivers.h"
#include "main/main_program.h"
#include "main/reports.h"
#include "main/subsystems.h"
#include "steering/steering.h"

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

// A Cartesian grid file of nx x ny cells of dx metres, all `depth` deep.
inline void write_uniform_cart(const std::filesystem::path& file, int nx, int ny, double dx, double depth) {
  std::ostringstream cart;
  cart << "GRID_VERSION 1.0\nGRID_TYPE REGULAR\nGRID_ANGLE 0.0\nGRID_ORIGIN_X 0.0\nGRID_ORIGIN_Y 0.0\n"
       << "GRID_NUMBER_CELLS_X " << nx << "\nGRID_NUMBER_CELLS_Y " << ny << "\nGRID_RESOLUTION_X_BEGIN\n";
  for (int i = 0; i < nx; ++i) cart << dx << "\n";
  cart << "GRID_RESOLUTION_X_END\nGRID_RESOLUTION_Y_BEGIN\n";
  for (int j = 0; j < ny; ++j) cart << dx << "\n";
  cart << "GRID_RESOLUTION_Y_END\nGRID_DEPTHS_BEGIN\n";
  for (long k = 0; k < static_cast<long>(nx) * ny; ++k) cart << depth << "\n";
  cart << "GRID_DEPTHS_END\n";
  std::ofstream(file) << cart.str();
}

// A model set up from a card file as the program sets up a run (command
// line, header, scheme, set-up), with its thread count applied.
inline std::unique_ptr<Model> set_up_from_cards(const std::filesystem::path& cards) {
  auto m = std::make_unique<Model>();
  STEERING_DEFAULT(*m);
  GET_COM_ARG(*m, {cards.string()});
  PRINT_HEADER(*m);
  SOLUTION_SCHEME_OPTION(*m);
  PRESTART(*m);
  omp_set_num_threads(std::max(1, m->com.nthreads));
  return m;
}

}  // namespace zeb::bench
