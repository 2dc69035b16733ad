// Grids shared by the benchmarks.
#pragma once

#include <omp.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/model.h"
#include "geospatial/geo_setup.h"
#include "geospatial/geo_tel.h"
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

// A closed telescoping basin of nx x ny coarse cells of 2 size metres, 2 m
// deep, in which the coarse cells (i, j) with i % 24 < 4 and j % 24 < 4 (4 x 4
// blocks, 1/36 of the coarse cells) are refined 2:1 into cells of `size`
// metres: about a tenth of the cells lie in the patches.  Its geometry is
// built; returns the number of cells.
inline int tel_basin(Model& m, int nx, int ny, float size = 10.0f) {
  auto refined = [](int i, int j) { return i % 24 < 4 && j % 24 < 4; };
  // Record numbers: a coarse cell one, a refined cell four (south-west,
  // south-east, north-west, north-east), row by row.
  std::vector<int> first(static_cast<std::size_t>(nx) * ny);
  int n = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      first[static_cast<std::size_t>(j) * nx + i] = n + 1;
      n += refined(i, j) ? 4 : 1;
    }
  auto id = [&](int i, int j) { return first[static_cast<std::size_t>(j) * nx + i]; };
  auto inside = [&](int i, int j) { return i >= 0 && j >= 0 && i < nx && j < ny; };
  std::vector<TelRecord> rec(static_cast<std::size_t>(n));
  const float big = 2.0f * size;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      // Neighbour quadrant q (0 sw, 1 se, 2 nw, 3 ne) of coarse cell (a, b),
      // or the coarse cell itself when it is not refined; 0 outside.
      auto nb = [&](int a, int b, int q) { return !inside(a, b) ? 0 : refined(a, b) ? id(a, b) + q : id(a, b); };
      auto two = [&](int a, int b) { return inside(a, b) && refined(a, b); };
      if (!refined(i, j)) {
        TelRecord& r = rec[static_cast<std::size_t>(id(i, j) - 1)];
        r.id = id(i, j);
        r.x = big * (i + 0.5f);
        r.y = big * (j + 0.5f);
        r.dx = r.dy = big;
        r.depth = 2.0f;
        r.slot = {nb(i, j + 1, 0), two(i, j + 1) ? nb(i, j + 1, 1) : 0, nb(i + 1, j, 2),
                  two(i + 1, j) ? nb(i + 1, j, 0) : 0, nb(i, j - 1, 3), two(i, j - 1) ? nb(i, j - 1, 2) : 0,
                  nb(i - 1, j, 1), two(i - 1, j) ? nb(i - 1, j, 3) : 0};
        continue;
      }
      for (int q = 0; q < 4; ++q) {
        const int fx = q % 2, fy = q / 2;
        TelRecord& r = rec[static_cast<std::size_t>(id(i, j) + q - 1)];
        r.id = id(i, j) + q;
        r.x = big * i + size * (fx + 0.5f);
        r.y = big * j + size * (fy + 0.5f);
        r.dx = r.dy = size;
        r.depth = 2.0f;
        const int self = id(i, j);
        const int north = fy == 0 ? self + fx + 2 : nb(i, j + 1, fx);
        const int east = fx == 0 ? self + 1 + 2 * fy : nb(i + 1, j, 2 * fy);
        const int south = fy == 1 ? self + fx : nb(i, j - 1, fx + 2);
        const int west = fx == 1 ? self + 2 * fy : nb(i - 1, j, 1 + 2 * fy);
        r.slot = {north, 0, east, 0, south, 0, west, 0};
      }
    }
  GEO_DEFAULT(m);
  m.geo.igridtype = 1;
  geo_tel_build(m, rec, "benchmark telescoping basin");
  GEO_INIT_CART(m);
  return m.geo.ncells;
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
