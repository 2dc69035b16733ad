// Reading and connecting a mesh of 1,000,000 triangles (1000 x 500 squares,
// each split in two, 501,501 nodes, the south and east edges as node
// strings): READ_2DM with its two passes and the connectivity, and then the
// polygonal geometry (GEO_INIT_POLY).  Interior nodes are moved off the
// lattice so that the cells are not all alike.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/model.h"
#include "geospatial/geo_mesh.h"

namespace {

// Writes a synthetic triangle mesh to a text file once per process and times two stages on it. The
// first benchmark measures reading and connecting; the second repeats that step with the clock
// paused and measures only the geometry built from it. Each iteration gets a new model, released
// outside the timed part.
constexpr int kNx = 1000, kNy = 500;
constexpr int kElements = 2 * kNx * kNy;

// One-based ids, row by row from lattice indices that start at 0: (0, 0) is 1, (0, 1) is 1002 and
// (1000, 500) is 501,501.
int node_id(int i, int j) { return j * (kNx + 1) + i + 1; }

// Puts ten ids on a line and negates the last id to end the string. With 1001 nodes the 101st line
// holds that negative id alone.
void append_string(std::string& text, int count, int (*node)(int)) {
  for (int k = 0; k < count; ++k) {
    if (k % 10 == 0) text += k == 0 ? "NS" : "\nNS";
    const int id = node(k);
    text += " " + std::to_string(k + 1 == count ? -id : id);
  }
  text += "\n";
}

const std::string& mesh_file() {
  static const std::string file = [] {
    const std::string f = (std::filesystem::temp_directory_path() / "zeb_bench_mesh_1m.2dm").string();
    std::string text = "MESH2D\n";
    text.reserve(static_cast<std::size_t>(kElements) * 30 + static_cast<std::size_t>(kNx + 1) * (kNy + 1) * 40);
    char line[128];
    int e = 0;
    for (int j = 0; j < kNy; ++j)
      for (int i = 0; i < kNx; ++i) {
        // Both triangles share the sw-ne diagonal and list their nodes counter-clockwise; the
        // first square gives 1 2 1003 and 1 1003 1002.
        const int sw = node_id(i, j), se = node_id(i + 1, j), ne = node_id(i + 1, j + 1), nw = node_id(i, j + 1);
        std::snprintf(line, sizeof line, "E3T %d %d %d %d 1\nE3T %d %d %d %d 1\n", e + 1, sw, se, ne, e + 2, sw, ne,
                      nw);
        text += line;
        e += 2;
      }
    // Fixed seed and wrapping unsigned arithmetic, so every run gets the same mesh.
    unsigned state = 1u;
    for (int j = 0; j <= kNy; ++j)
      for (int i = 0; i <= kNx; ++i) {
        double x = 10.0 * i, y = 10.0 * j;
        state = state * 1664525u + 1013904223u;
        // The top 24 bits scaled to [-2, 2). Two nodes thus shift by less than 4 against each
        // other, and twice a triangle's area stays above 6 x 6 - 4 x 4 = 20 (100 unshifted), so
        // none turns over.
        const double dx = (static_cast<double>(state >> 8) / (1u << 23) - 1.0) * 2.0;
        state = state * 1664525u + 1013904223u;
        const double dy = (static_cast<double>(state >> 8) / (1u << 23) - 1.0) * 2.0;
        // Edge nodes use up their two draws as well but stay in place, which keeps the boundary
        // straight.
        if (i > 0 && i < kNx && j > 0 && j < kNy) x += dx, y += dy;
        std::snprintf(line, sizeof line, "ND %d %.4f %.4f %.3f\n", node_id(i, j), x, y, 5.0 + 0.001 * x);
        text += line;
      }
    append_string(text, kNx + 1, [](int k) { return node_id(k, 0); });
    append_string(text, kNy + 1, [](int k) { return node_id(kNx, k); });
    std::ofstream(f, std::ios::binary) << text;
    return f;
  }();
  return file;
}

std::unique_ptr<zeb::Model> fresh_model() {
  auto m = std::make_unique<zeb::Model>();
  m->geo.grdfile = mesh_file();
  m->geo.igridtype = 2;
  return m;
}

void BM_ReadAndConnectMesh(benchmark::State& state) {
  // Forces the file to be written before timing starts; otherwise the first iteration would
  // include it.
  mesh_file();
  for (auto _ : state) {
    auto m = fresh_model();
    zeb::READ_2DM(*m);
    benchmark::DoNotOptimize(m->geo.ncellsD);
    state.PauseTiming();
    m.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_ReadAndConnectMesh)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MeshGeometry(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto m = fresh_model();
    zeb::READ_2DM(*m);
    state.ResumeTiming();
    zeb::GEO_INIT_POLY(*m);
    benchmark::DoNotOptimize(m->geo.areaavg);
    state.PauseTiming();
    m.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_MeshGeometry)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
