// The per-step bed routines of a run with several size classes: the
// percentile diameter of the mixing layer (SEDPERCENTILE, called for d50 and
// d90 after every bed update) and the mixing-layer thickness (MIXING_LAYER),
// on 1 000 000 cells and 5 classes, at one thread and at all threads.
//
// Counters of a run:
//   cells/s           cells over the wall time of one call
//   GB/s              bytes the call must move: SEDPERCENTILE reads 5
//                     fractions and writes one diameter (24 B a cell),
//                     MIXING_LAYER reads d50 and writes db(:,1) (8 B a cell)
//   triad_GB/s        a STREAM triad over as many bytes, same thread count
//   speedup, triad_speedup, speedup/triad   at all threads, the routine's and
//                     the triad's speed-up over the one-thread run
//                     (target >= 0.75)
#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "bench_measure.h"
#include "core/model.h"
#include "sediment/sed_bed.h"

namespace {

constexpr int kCells = 1000000;
constexpr int kClasses = 5;

std::unique_ptr<zeb::Model> bed() {
  using namespace zeb;
  auto mp = std::make_unique<Model>();
  Model& m = *mp;
  m.geo.ncells = m.geo.ncellsD = kCells;
  auto& sed = m.sed;
  sed.nsed = kClasses;
  sed.nlay = 5;
  sed.diam.allocate(kClasses);
  sed.diamlim.allocate(kClasses + 1);
  sed.logdiamlim.allocate(kClasses + 1);
  for (int k = 1; k <= kClasses + 1; ++k) {
    sed.diamlim(k) = 0.0625e-3f * std::pow(2.0f, static_cast<float>(k - 1));
    sed.logdiamlim(k) = std::log(sed.diamlim(k));
  }
  for (int k = 1; k <= kClasses; ++k) sed.diam(k) = std::sqrt(sed.diamlim(k) * sed.diamlim(k + 1));
  sed.pbk.allocate(kCells, kClasses, 1);
  sed.d50.allocate(kCells);
  sed.db.allocate(kCells, 1);
  sed.redgrav = 15.6f;
  // First touch with the routines' static schedule; fractions vary by cell.
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= kCells; ++i) {
    float sum = 0.0f;
    for (int k = 1; k <= kClasses; ++k) sum += sed.pbk(i, k, 1) = 1.0f + static_cast<float>((i * 7 + k * 13) % 11);
    for (int k = 1; k <= kClasses; ++k) sed.pbk(i, k, 1) /= sum;
    sed.d50(i) = 0.2e-3f;
    sed.db(i, 1) = 0.0f;
  }
  return mp;
}

using zeb::bench::triad_gbs;

struct OneThread {
  double call = 0.0, triad = 0.0;
};
std::map<std::string, OneThread>& one_thread() {
  static std::map<std::string, OneThread> r;
  return r;
}

template <class Call>
void measure(benchmark::State& state, const std::string& name, double bytes_per_cell, Call call) {
  const int threads = static_cast<int>(state.range(0));
  omp_set_num_threads(threads);
  auto mp = bed();
  zeb::Model& m = *mp;
  double best = 1e30;
  for (auto _ : state) {
    for (int r = 0; r < 5; ++r) {
      const double t0 = omp_get_wtime();
      call(m);
      best = std::min(best, omp_get_wtime() - t0);
    }
    state.SetIterationTime(best);
  }
  const double bytes = bytes_per_cell * kCells;
  const double tri = triad_gbs(bytes);
  state.counters["cells/s"] = kCells / best;
  state.counters["GB/s"] = bytes / best * 1e-9;
  state.counters["triad_GB/s"] = tri;
  auto& ref = one_thread()[name];
  if (threads == 1) {
    ref.call = best;
    ref.triad = tri;
  } else if (ref.triad > 0.0) {
    const double s = ref.call / best, st = tri / ref.triad;
    state.counters["speedup"] = s;
    state.counters["triad_speedup"] = st;
    state.counters["speedup/triad"] = s / st;
  }
}

void BM_SEDPERCENTILE(benchmark::State& state) {
  measure(state, "percentile", 24.0, [](zeb::Model& m) { zeb::SEDPERCENTILE(m, 50, m.sed.d50); });
}

void BM_MIXING_LAYER(benchmark::State& state) {
  measure(state, "mixing", 8.0, [](zeb::Model& m) { zeb::MIXING_LAYER(m); });
}

void cases(benchmark::internal::Benchmark* b) {
  const int all = omp_get_num_procs();
  b->Args({1});
  if (all > 1) b->Args({all});
  b->ArgNames({"threads"});
}

BENCHMARK(BM_SEDPERCENTILE)->Apply(cases)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MIXING_LAYER)->Apply(cases)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
