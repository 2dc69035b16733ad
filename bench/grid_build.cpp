// Reading and building a 1000 x 1000 Cartesian grid: the ".cart" reader, the
// numbering (GEO_CART) and the face geometry (GEO_INIT_CART).  The grid has a
// land block in its middle so that dummy cells appear inside it too.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/fortran_format.h"
#include "core/model.h"
#include "geospatial/geo_setup.h"

namespace {

// Times the set-up of a 1000 x 1000 grid along two routes. One reads a text file from the
// temporary directory, written on first use, and then derives the geometry. The other fills the
// same kind of arrays by hand with the clock paused, so that no file access or parsing is
// measured. Both take their land cells from one predicate and start every iteration from a new
// model.
constexpr int kN = 1000;

// One-based indices: i = 401..450 and j = 301..700 are land, 50 x 400 = 20,000 cells.
bool is_land(int i, int j) { return i > 400 && i <= 450 && j > 300 && j <= 700; }

const std::string& cart_file() {
  static const std::string file = [] {
    const std::string f = (std::filesystem::temp_directory_path() / "zeb_bench_grid_1000.cart").string();
    std::string text = "GRID_TYPE                REGULAR\nGRID_NUMBER_CELLS_X  " + zeb::fmt_i(kN, 6) +
                       "\nGRID_NUMBER_CELLS_Y  " + zeb::fmt_i(kN, 6) +
                       "\nGRID_RESOLUTION_X       1.0000E+01 m\nGRID_RESOLUTION_Y       2.0000E+01 m\nGRID_DEPTHS_BEGIN\n";
    text.reserve(static_cast<std::size_t>(kN) * kN * 14 * 2);
    for (int j = 1; j <= kN; ++j)
      for (int i = 1; i <= kN; ++i) text += zeb::fmt_pe(is_land(i, j) ? -999.0 : 2.0 + 0.001 * i, 13, 4) + "\n";
    text += "GRID_DEPTHS_END\nGRID_ACTIVITY_BEGIN\n";
    for (int j = 1; j <= kN; ++j)
      for (int i = 1; i <= kN; ++i) text += is_land(i, j) ? "    0\n" : "    1\n";
    text += "GRID_ACTIVITY_END\n";
    // The temporary stream is flushed and closed at the end of this statement, before a reader
    // opens the path.
    std::ofstream(f, std::ios::binary) << text;
    return f;
  }();
  return file;
}

void BM_ReadAndBuildCartesianGrid(benchmark::State& state) {
  // Fetched ahead of the loop so that writing the file is not timed.
  const std::string& file = cart_file();
  for (auto _ : state) {
    auto m = std::make_unique<zeb::Model>();
    zeb::GEO_DEFAULT(*m);
    m->geo.grdfile = file;
    zeb::READ_GRID_CART(*m);
    zeb::GEO_INIT_CART(*m);
    benchmark::DoNotOptimize(m->geo.areaavg);
  }
  state.SetItemsProcessed(state.iterations() * kN * kN);
}
BENCHMARK(BM_ReadAndBuildCartesianGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BuildCartesianGridInMemory(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto m = std::make_unique<zeb::Model>();
    auto& g = m->geo;
    zeb::GEO_DEFAULT(*m);
    g.ni = g.nj = kN;
    g.coordi.allocate(kN);
    g.coordj.allocate(kN);
    for (int k = 1; k <= kN; ++k) g.coordi(k) = 10.0f * k, g.coordj(k) = 20.0f * k;
    g.depthfull.allocate(kN * kN);
    g.celltype.allocate(kN * kN);
    for (int j = 1; j <= kN; ++j)
      for (int i = 1; i <= kN; ++i) {
        // One-based with i running fastest, the order of the file's lines: (1, 1) is 1, (1, 2) is
        // 1001.
        g.depthfull(kN * (j - 1) + i) = 2.0f;
        g.celltype(kN * (j - 1) + i) = is_land(i, j) ? 0 : 1;
      }
    state.ResumeTiming();
    zeb::GEO_CART(*m);
    zeb::GEO_INIT_CART(*m);
    benchmark::DoNotOptimize(m->geo.areaavg);
  }
  state.SetItemsProcessed(state.iterations() * kN * kN);
}
BENCHMARK(BM_BuildCartesianGridInMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
