// The Lund-DRUX rates of a sediment interval (LUNDDRUX_ per wet cell) on a
// square Cartesian basin of 1000 x 1000 cells, current alone, at one thread
// and at all threads.
//
// A Lund-DRUX interval may cost at most 10 flow steps.  A flow step moves at
// least the momentum update's arrays once (31 arrays of 4 B, 124 B a cell),
// so a STREAM triad over 124 B a cell is less than a flow step, and
//   lund/momentum_triad = interval time / time of that triad
// bounds the interval's cost in flow steps from above (target <= 10).
//
// Counters of a run:
//   cells/s               wet and dry cells over the interval's wall time
//   lund/momentum_triad   as above, same thread count
//   lund/own_triad        over a triad over the arrays the rates touch
//                         (uc, vc, etan, zb, d50, iwet, qsx, qsy: 32 B a cell)
//   speedup, triad_speedup, speedup/triad   at all threads over the one-thread
//                         run (target >= 0.75)
#include "exp_sed_lunddrux.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <map>
#include <memory>

#include "bench_grids.h"
#include "bench_measure.h"

namespace {

constexpr int kN = 1000;
constexpr int kReps = 3;

zeb::bench::OneThread& one_thread() {
  static zeb::bench::OneThread r;
  return r;
}

void BM_LundDruxInterval(benchmark::State& state) {
  using namespace zeb;
  const int threads = static_cast<int>(state.range(0));
  omp_set_num_threads(threads);
  auto mp = std::make_unique<Model>();
  Model& m = *mp;
  bench::square_grid(m, kN);
  bench::lunddrux_fields(m);
  exp_lunddrux_rates(m);  // warm
  double wall = 0.0;
  int runs = 0;
  for (auto _ : state) {
    const double t = bench::lunddrux_step_seconds(m, kReps);
    state.SetIterationTime(t);
    wall += t;
    ++runs;
  }
  wall /= runs;
  const double cells = static_cast<double>(m.geo.ncells);
  const double triad_mom = bench::triad_gbs(124.0 * cells), triad_own = bench::triad_gbs(32.0 * cells);
  state.counters["cells/s"] = cells / wall;
  state.counters["lund/momentum_triad"] = wall / (124.0 * cells / (triad_mom * 1e9));
  state.counters["lund/own_triad"] = wall / (32.0 * cells / (triad_own * 1e9));
  bench::speedup_counters(state, one_thread(), threads, wall, triad_own);
}

}  // namespace

BENCHMARK(BM_LundDruxInterval)
    ->Arg(1)
    ->Arg(omp_get_num_procs())
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
