// The per-cell total-load correction factor (BTKLOGEXP) on 1 000 000 wet
// cells and 3 classes, at one thread and at all threads, and the set-up of
// each correction table.
//
// Counters of a BTKLOGEXP run:
//   cell-classes/s    cells times classes over the wall time of one call
//   triad_GB/s        a STREAM triad over the bytes the call moves (9 cell
//                     fields read, 2 per class read and 3 written: 56 B a
//                     cell), same thread count
//   speedup, triad_speedup, speedup/triad   at all threads, the routine's and
//                     the triad's speed-up over the one-thread run
//                     (target >= 0.75)
// BS_INIT reports the time of one table build (target < 0.1 s).
#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "bench_measure.h"
#include "core/model.h"
#include "sediment/sed_beta.h"
#include "sediment/sed_beta_lib.h"

namespace {

constexpr int kCells = 1000000;
constexpr int kClasses = 3;
constexpr double kBytesPerCell = 9 * 4 + kClasses * 5 * 4;

std::unique_ptr<zeb::Model> cells() {
  using namespace zeb;
  auto mp = std::make_unique<Model>();
  Model& m = *mp;
  m.geo.ncells = m.geo.ncellsD = kCells;
  m.flow.grav = 9.81f;
  m.flow.rhow = 1025.0f;
  m.flow.iwet.allocate(kCells);
  m.flow.h.allocate(kCells);
  m.flow.uv.allocate(kCells);
  for (auto* a : {&m.fric.uelwc, &m.fric.cfrict, &m.fric.coefman, &m.fric.taub, &m.fric.ustar}) a->allocate(kCells);
  auto& sed = m.sed;
  sed.nsed = kClasses;
  sed.specgrav = 2.65f;
  for (auto* a : {&sed.wsfall, &sed.taucr, &sed.diam}) a->allocate(kClasses);
  for (int k = 1; k <= kClasses; ++k) {
    sed.diam(k) = 0.1e-3f * static_cast<float>(k);
    sed.wsfall(k) = 0.008f * static_cast<float>(k);
    sed.taucr(k) = 0.13f + 0.03f * static_cast<float>(k);
  }
  sed.d50.allocate(kCells);
  for (auto* a : {&sed.epsvk, &sed.rsk, &sed.btk, &sed.bsk, &sed.ubk}) a->allocate(kCells, kClasses);
  bs_build_table(m.beta, BsProfile::exponential);
  // First touch with the routine's static schedule; the current varies by cell.
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= kCells; ++i) {
    const float h = 0.5f + 0.001f * static_cast<float>(i % 3001);
    const float U = 0.2f + 0.001f * static_cast<float>(i % 1201);
    const float n = 0.02f, cd = 9.81f * n * n / std::cbrt(h);
    m.flow.iwet(i) = 1;
    m.flow.h(i) = h;
    m.flow.uv(i) = U;
    m.fric.uelwc(i) = U;
    m.fric.cfrict(i) = cd;
    m.fric.coefman(i) = n;
    m.fric.taub(i) = 1025.0f * cd * U * U;
    m.fric.ustar(i) = std::sqrt(cd) * U;
    sed.d50(i) = 0.2e-3f;
  }
  for (int k = 1; k <= kClasses; ++k) {
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= kCells; ++i) {
      sed.epsvk(i, k) = 0.002f + 1e-5f * static_cast<float>(i % 997);
      sed.rsk(i, k) = 0.001f * static_cast<float>(i % 1000);
      sed.btk(i, k) = sed.bsk(i, k) = sed.ubk(i, k) = 0.0f;
    }
  }
  return mp;
}

zeb::bench::OneThread& one_thread() {
  static zeb::bench::OneThread r;
  return r;
}

void BM_BTKLOGEXP(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  omp_set_num_threads(threads);
  auto mp = cells();
  double best = 1e30;
  for (auto _ : state) {
    for (int r = 0; r < 5; ++r) {
      const double t0 = omp_get_wtime();
      zeb::BTKLOGEXP(*mp);
      best = std::min(best, omp_get_wtime() - t0);
    }
    state.SetIterationTime(best);
  }
  benchmark::DoNotOptimize(mp->sed.btk(kCells / 2, 1));
  const double tri = zeb::bench::triad_gbs(kBytesPerCell * kCells);
  state.counters["cell-classes/s"] = static_cast<double>(kCells) * kClasses / best;
  state.counters["triad_GB/s"] = tri;
  zeb::bench::speedup_counters(state, one_thread(), threads, best, tri);
}

void BM_BS_INIT(benchmark::State& state) {
  const auto p = state.range(0) == 1 ? zeb::BsProfile::exponential : zeb::BsProfile::rouse;
  zeb::BETA_DEF beta;
  for (auto _ : state) {
    zeb::bs_build_table(beta, p);
    benchmark::DoNotOptimize(beta.bs(1, 1));
  }
}

void threads(benchmark::internal::Benchmark* b) {
  const int all = omp_get_num_procs();
  b->Args({1});
  if (all > 1) b->Args({all});
  b->ArgNames({"threads"});
}

BENCHMARK(BM_BTKLOGEXP)->Apply(threads)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BS_INIT)->Arg(1)->Arg(2)->ArgNames({"ibtk"})->Unit(benchmark::kMillisecond);

}  // namespace
