// The explicit salinity computation (the work of one salinity interval, after
// the face fluxes are summed) on a wet basin of 1000 x 1000 Cartesian cells
// of 10 m with a tidal current, a salinity front and eddy viscosity, at one
// thread and at all threads; and the every-step summing of the face fluxes.
//
// Counters of a run:
//   cell_updates/s    active cells over the computation's wall time
//   triads/update     the computation over a STREAM triad over the bytes it
//                     reads and writes, same thread count (target <= 3):
//                       face pass  reads the record (32 B), sal, eta, zb, dx,
//                                  dy, vis, iwet and the two face flags (68 B),
//                                  writes the two face fluxes (8 B);
//                       balance    reads the record, sal, the face fluxes,
//                                  etan, zb, dx, dy, vis, iwet and the cell
//                                  flag (72 B), writes the record and sal (36 B);
//                     184 B a cell in all
//   triads/sum        the every-step summing over a triad over its bytes: the
//                     two new fluxes read, the record read and written (72 B)
//   speedup, triad_speedup, speedup/triad   at all threads, the
//                     computation's and the triad's speed-up over the
//                     one-thread run (target >= 0.75)
#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "bench_grids.h"
#include "bench_measure.h"
#include "core/model.h"
#include "explicit/exp_blocks.h"
#include "explicit/exp_lib.h"
#include "explicit/exp_transport.h"

namespace {

constexpr double kBytesPerUpdate = 184.0;
constexpr double kBytesPerSum = 72.0;
constexpr int kRepeats = 10;

std::map<int, zeb::bench::OneThread>& one_thread() {
  static std::map<int, zeb::bench::OneThread> r;
  return r;
}

void basin_state(zeb::Model& m, int n) {
  using namespace zeb;
  auto& g = m.exp.g;
  auto& flow = m.flow;
  const int nd = m.geo.ncellsD;
  g.dtexp = 1.0f;
  g.hdry_exp = 0.05f;
  g.adv_exp = g.mix_exp = true;
  g.dtsal_exp = 60.0f;
  m.sal.saltrans = true;
  for (auto* a : {&flow.eta, &flow.h, &flow.u, &flow.v, &flow.uv, &flow.vis, &m.sal.sal, &m.sal.sal1})
    a->allocate(for_overwrite, nd);
  flow.iwet.allocate(for_overwrite, nd);
  const float L = 10.0f * n, k = 2.0f * 3.14159265f / L;
#pragma omp parallel
  {
    const auto [lo, hi] = exp_my_block(1, nd);
    for (int i = lo; i <= hi; ++i) {
      flow.h(i) = flow.u(i) = flow.v(i) = flow.uv(i) = 0.0f;
      flow.eta(i) = 0.2f * std::cos(k * m.geo.x(i));
      flow.vis(i) = 0.5f;
      flow.iwet(i) = 1;
      m.sal.sal(i) = 20.0f + 10.0f * std::tanh((m.geo.x(i) - 0.5f * L) / (0.05f * L));
      m.sal.sal1(i) = 0.0f;
    }
  }
  INITIALIZE_FLOW_ARRAYS(m);
  INITIALIZE_ACTIVITYARRAY(m);
  INITIALIZE_TRANSPORT(m);
#pragma omp parallel
  {
    const auto [lo, hi] = exp_my_block(1, m.geo.ncells);
    for (int i = lo; i <= hi; ++i) {
      const float x = m.geo.x(i), y = m.geo.y(i);
      g.qxn_exp(i) = 0.5f * std::sin(k * x);
      g.qyn_exp(i) = 0.3f * std::sin(0.5f * k * y);
      g.etan_exp(i) = flow.eta(i);
    }
  }
}

// The summed fluxes of a full interval, as 60 steps leave them.
void fill_sums(zeb::Model& m) {
  using namespace zeb;
  auto* rec = m.exp.tr.salrec.data() - 1;
#pragma omp parallel
  {
    const auto [lo, hi] = exp_my_block(1, m.geo.ncells);
    for (int i = lo; i <= hi; ++i) {
      rec[i].sal_qx_sum = 60.0 * m.exp.g.qxn_exp(i);
      rec[i].sal_qy_sum = 60.0 * m.exp.g.qyn_exp(i);
    }
  }
}

void BM_EXP_SALINITY(benchmark::State& state) {
  using namespace zeb;
  const int n = static_cast<int>(state.range(0));
  const int threads = static_cast<int>(state.range(1));
  omp_set_num_threads(threads);
  auto mp = std::make_unique<Model>();
  Model& m = *mp;
  bench::square_grid(m, n);
  m.run.dgfile = "/dev/null";
  basin_state(m, n);
  double update = 1e30, sum = 1e30;
  for (auto _ : state) {
    for (int r = 0; r < kRepeats; ++r) {
      fill_sums(m);
      m.exp.g.saltimer_exp = 60.0f;
      const double t0 = omp_get_wtime();
      UPDATE_SALT_CONC(m);
      update = std::min(update, omp_get_wtime() - t0);
      // One plain step: the sums grow, no computation is due.
      m.exp.g.saltimer_exp = 0.0f;
      const double t1 = omp_get_wtime();
      UPDATE_SALINITY(m);
      sum = std::min(sum, omp_get_wtime() - t1);
    }
    state.SetIterationTime(update);
  }
  const double nd = m.geo.ncellsD;
  const double tri = bench::triad_gbs(kBytesPerUpdate * nd);
  const double tri_sum = bench::triad_gbs(kBytesPerSum * nd);
  state.counters["cell_updates/s"] = m.geo.ncells / update;
  state.counters["triads/update"] = update / (kBytesPerUpdate * nd / (tri * 1e9));
  state.counters["triads/sum"] = sum / (kBytesPerSum * nd / (tri_sum * 1e9));
  bench::speedup_counters(state, one_thread()[n], threads, update, tri);
}

void cases(benchmark::internal::Benchmark* b) {
  const int all = omp_get_num_procs();
  b->Args({1000, 1});
  if (all > 1) b->Args({1000, all});
  b->ArgNames({"n", "threads"});
}

}  // namespace

BENCHMARK(BM_EXP_SALINITY)->Apply(cases)->UseManualTime()->Iterations(1)->Repetitions(2)->Unit(benchmark::kMillisecond);
