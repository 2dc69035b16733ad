// The flow-wave interpolation coefficients of a coupled run: a square flow
// grid of 200,000 cells (and one of 50,000, to show how the builders grow
// with the cell count) under a turned 500 x 500 wave grid.
//   BM_Build/cells     both builders through INTERP_COEF_FLWAV/WAVFL with no
//                      cache ("per_cell_ns": build time per flow cell,
//                      near-constant when the cost is near-linear)
//   BM_CacheRead       the same two calls reading the caches the build left
//                      ("build_x_read": build time over read time)
//   BM_*Applier        each applier against a plain pass that reads the same
//                      coefficient arrays and field and writes the same target
//                      without the wet/mask rules ("x_pass", target below 3)
// Every benchmark reports the machine's one-minute load ("load1") read from
// /proc/loadavg when it ran: the machine is shared.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "bench_grids.h"
#include "bench_measure.h"
#include "core/model.h"
#include "steering/steering.h"

namespace {

namespace fs = std::filesystem;

double load1() {
  std::ifstream f("/proc/loadavg");
  double l = 0.0;
  f >> l;
  return l;
}

std::string cache_dir(int n) {
  const fs::path d = fs::temp_directory_path() / ("zeb_bench_interp_flwav_" + std::to_string(n));
  fs::create_directories(d);
  return d.string();
}

// The flow grid of n x n cells of 10 m and the wave grid over it.
std::unique_ptr<zeb::Model> make_case(int n) {
  auto p = std::make_unique<zeb::Model>();
  auto& m = *p;
  m.run.dgfile = "/dev/null";
  zeb::bench::square_grid(m, n, 10.0f);
  m.geo.xorigin = 5000.0f, m.geo.yorigin = 2000.0f, m.geo.azimuth = 5.0f;
  m.flow.iwet.allocate(m.geo.ncellsD);
  for (int c = 1; c <= m.geo.ncellsD; ++c) m.flow.iwet(c) = c % 17 == 0 ? 0 : 1;
  auto& wg = m.wavegrid;
  wg.nwi = wg.nwj = 500;
  wg.dx_wav.allocate(500), wg.dy_wav.allocate(500);
  const float side = 10.0f * n * 1.1f / 500.0f;  // the wave grid reaches 5% past each side
  wg.dx_wav.fill(side), wg.dy_wav.fill(side);
  // Turned by 20 degrees against the flow grid, its centre on the flow grid's.
  const double a = (5.0 + 20.0) * M_PI / 180, h = 250.0 * side, fa = 5.0 * M_PI / 180, c = 5.0 * n;
  const double cx = 5000.0 + c * std::cos(fa) - c * std::sin(fa), cy = 2000.0 + c * std::sin(fa) + c * std::cos(fa);
  wg.xorigin_wav = static_cast<float>(cx - (h * std::cos(a) - h * std::sin(a)));
  wg.yorigin_wav = static_cast<float>(cy - (h * std::sin(a) + h * std::cos(a)));
  wg.azimuth_wav = 25.0f;
  m.run.extrapmode_flwav = 2, m.run.extrapmode_wavfl = 2;
  const std::string dir = cache_dir(n);
  wg.flwavfile = dir + "/Intpcoef_flwav.bin";
  wg.wavflfile = dir + "/Intpcoef_wavfl.bin";
  return p;
}

zeb::Model& the_case(int n) {
  static std::map<int, std::unique_ptr<zeb::Model>> cases;
  auto& p = cases[n];
  if (!p) p = make_case(n);
  return *p;
}

void build_both(zeb::Model& m) {
  const zeb::bench::ScreenToNull quiet;
  zeb::INTERP_COEF_FLWAV(m);
  zeb::INTERP_COEF_WAVFL(m);
}

double build_time = 0.0;  // of the 200,000-cell grid [s]

void BM_Build(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  zeb::Model& m = the_case(n);
  omp_set_num_threads(1);
  double best = 1e30;
  for (auto _ : state) {
    fs::remove(m.wavegrid.flwavfile);
    fs::remove(m.wavegrid.wavflfile);
    const double t0 = omp_get_wtime();
    build_both(m);
    best = std::min(best, omp_get_wtime() - t0);
  }
  if (n == 447) build_time = best;
  state.counters["cells"] = m.geo.ncells;
  state.counters["per_cell_ns"] = best / m.geo.ncells * 1e9;
  state.counters["load1"] = load1();
}
BENCHMARK(BM_Build)->Arg(224)->Arg(447)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CacheRead(benchmark::State& state) {
  zeb::Model& m = the_case(447);
  if (!fs::exists(m.wavegrid.flwavfile)) build_both(m);
  double best = 1e30;
  for (auto _ : state) {
    const double t0 = omp_get_wtime();
    build_both(m);
    best = std::min(best, omp_get_wtime() - t0);
  }
  if (build_time > 0.0) state.counters["build_x_read"] = build_time / best;
  state.counters["load1"] = load1();
}
BENCHMARK(BM_CacheRead)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Plain-pass times of this run [s]: [flow-to-wave, wave-to-flow][1 thread, 4].
double pass_time[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
int slot(const benchmark::State& state) { return state.range(0) == 1 ? 0 : 1; }

// Reads the node records, the cells' values and writes every node.
void BM_FlowToWavePlainPass(benchmark::State& state) {
  zeb::Model& m = the_case(447);
  if (!m.flowwavegrid.intpcell_flwav.allocated()) build_both(m);
  omp_set_num_threads(static_cast<int>(state.range(0)));
  const auto& cells = m.flowwavegrid.intpcell_flwav;
  const auto& w = m.flowwavegrid.intpcoef_flwav;
  const int nmax = static_cast<int>(w.size(1)), nn = 500 * 500;
  const int* pc = cells.data();
  const float* pw = w.data();
  const float* phi = m.geo.zb.data() - 1;  // one-based cell ids
  zeb::Array<float, 2> out(500, 500);
  float* po = out.data();
  double best = 1e30;
  for (auto _ : state) {
    const double t0 = omp_get_wtime();
#pragma omp parallel for schedule(static)
    for (int k = 0; k < nn; ++k) {
      const int* c = pc + static_cast<long>(k) * (nmax + 1);
      const float* wk = pw + static_cast<long>(k) * nmax;
      float v = 0.0f;
      for (int e = 1; e <= 4; ++e) v += wk[e - 1] * phi[c[e] > 0 ? c[e] : 1];
      po[k] = v;
    }
    best = std::min(best, omp_get_wtime() - t0);
    benchmark::ClobberMemory();
  }
  pass_time[0][slot(state)] = best;
  state.counters["load1"] = load1();
}

void BM_FlowToWaveApplier(benchmark::State& state) {
  zeb::Model& m = the_case(447);
  if (!m.flowwavegrid.intpcell_flwav.allocated()) build_both(m);
  omp_set_num_threads(static_cast<int>(state.range(0)));
  zeb::Array<float, 2> out(500, 500);
  double best = 1e30;
  for (auto _ : state) {
    const double t0 = omp_get_wtime();
    zeb::INTERP_SCAL_FLWAV(m, m.geo.zb, out, 1);
    best = std::min(best, omp_get_wtime() - t0);
    benchmark::ClobberMemory();
  }
  if (pass_time[0][slot(state)] > 0.0) state.counters["x_pass"] = best / pass_time[0][slot(state)];
  state.counters["load1"] = load1();
}

void BM_WaveToFlowPlainPass(benchmark::State& state) {
  zeb::Model& m = the_case(447);
  if (!m.wavegrid.intpcell_wavfl.allocated()) build_both(m);
  omp_set_num_threads(static_cast<int>(state.range(0)));
  const int nD = m.geo.ncellsD;
  const int* pc = m.wavegrid.intpcell_wavfl.data();
  const float* pw = m.wavegrid.intpcoef_wavfl.data();
  zeb::Array<float, 2> field(500, 500);
  field.fill(1.5f);
  const float* g = field.data();
  zeb::Array<float> out(nD);
  float* po = out.data();
  double best = 1e30;
  for (auto _ : state) {
    const double t0 = omp_get_wtime();
#pragma omp parallel for schedule(static)
    for (int c = 0; c < nD; ++c) {
      const int i = std::abs(pc[2 * c]) - 1, j = std::abs(pc[2 * c + 1]) - 1;
      const int i1 = std::min(i + 1, 499), j1 = std::min(j + 1, 499);
      const float* w = pw + 4 * static_cast<long>(c);
      po[c] = w[0] * g[j * 500 + i] + w[1] * g[j * 500 + i1] + w[2] * g[j1 * 500 + i1] + w[3] * g[j1 * 500 + i];
    }
    best = std::min(best, omp_get_wtime() - t0);
    benchmark::ClobberMemory();
  }
  pass_time[1][slot(state)] = best;
  state.counters["load1"] = load1();
}

void BM_WaveToFlowApplier(benchmark::State& state) {
  zeb::Model& m = the_case(447);
  if (!m.wavegrid.intpcell_wavfl.allocated()) build_both(m);
  omp_set_num_threads(static_cast<int>(state.range(0)));
  zeb::Array<float, 2> field(500, 500);
  field.fill(1.5f);
  zeb::Array<float> out(m.geo.ncellsD);
  double best = 1e30;
  for (auto _ : state) {
    const double t0 = omp_get_wtime();
    zeb::INTERP_SCAL_WAVFL(m, field, out);
    best = std::min(best, omp_get_wtime() - t0);
    benchmark::ClobberMemory();
  }
  if (pass_time[1][slot(state)] > 0.0) state.counters["x_pass"] = best / pass_time[1][slot(state)];
  state.counters["load1"] = load1();
}

BENCHMARK(BM_FlowToWavePlainPass)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FlowToWaveApplier)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_WaveToFlowPlainPass)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_WaveToFlowApplier)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
