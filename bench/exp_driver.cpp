// The explicit driver's own work per step on a closed square basin of
// 1000 x 1000 Cartesian cells of 10 m at rest: the clock, the depth
// h = eta - zb, the cell-centre velocities from the face velocities and the
// ghost copies, with the step routines recorded instead of run (they are not
// built).  At one thread and at all threads.
//
// Counters of a run:
//   cell_steps/s    active cells times steps over the wall time of the steps
//   triads/step     the step's time over the time of a STREAM triad over the
//                   arrays the step touches (eta, zb, h, uf_exp, vf_exp, u, v,
//                   uv: 32 B a cell), same thread count (target <= 2)
//   setup/step      the Cartesian set-up (cards, tables, boundary tables) over
//                   one step (target <= 20); the flow state of the shared
//                   set-up exists before it, as in a run
//   floor/step      the floor of that set-up: one block of the bytes of the
//                   arrays it makes, allocated and written once by the team
//                   (page mapping and one write), over one step
//   speedup, triad_speedup, speedup/triad   at all threads, the step's and
//                   the triad's speed-up over the fastest one-thread run
//                   (target >= 0.75)
//   triads/best_step, best_speedup/triad   the same from the fastest of the
//                   steps, as the triad takes its fastest sweep (on a busy
//                   machine the mean counts the time slices lost to others)
#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>

#include "bench_grids.h"
#include "bench_measure.h"
#include "core/model.h"
#include "explicit/exp_lib.h"

namespace {

constexpr int kSteps = 20;

void no_call(zeb::Model&, const char*) {}

std::map<int, zeb::bench::OneThread>& one_thread() {
  static std::map<int, zeb::bench::OneThread> r;
  return r;
}
std::map<int, zeb::bench::OneThread>& one_thread_best() {
  static std::map<int, zeb::bench::OneThread> r;
  return r;
}

// Bytes of the arrays the explicit set-up makes on the benchmark's model.
double made_bytes(const zeb::Model& m) {
  const auto& g = m.exp.g;
  double b = sizeof(int) * static_cast<double>(g.activity_exp.size());
  for (const auto* a : {&g.qx_exp, &g.qxn_exp, &g.qy_exp, &g.qyn_exp, &g.etan_exp, &g.uf_exp, &g.vf_exp,
                        &g.advmixx_exp, &g.advmixy_exp, &g.uc_exp, &g.vc_exp, &g.pfac_exp, &g.cfluxx_exp,
                        &g.cfluxxy_exp, &g.cfluxy_exp, &g.cfluxyx_exp, &m.met.pressatm, &m.wave.wavestrx,
                        &m.wave.wavestry, &m.met.tauwindx, &m.met.tauwindy})
    b += sizeof(float) * static_cast<double>(a->size());
  return b;
}

// Time [s] to allocate `bytes` and write them once by a static schedule.
double map_and_touch(double bytes) {
  const double t0 = omp_get_wtime();
  zeb::Array<float> a;
  const long n = static_cast<long>(bytes / sizeof(float));
  a.allocate(zeb::for_overwrite, n);
  float* p = a.data();
#pragma omp parallel for schedule(static)
  for (long i = 0; i < n; ++i) p[i] = 0.0f;
  const double t = omp_get_wtime() - t0;
  benchmark::DoNotOptimize(p[n / 2]);
  return t;
}

void BM_EXP_DRIVER(benchmark::State& state) {
  using namespace zeb;
  const int n = static_cast<int>(state.range(0));
  const int threads = static_cast<int>(state.range(1));
  omp_set_num_threads(threads);
  auto mp = std::make_unique<Model>();
  Model& m = *mp;
  bench::square_grid(m, n);
  // The flow state that the shared set-up of a run allocates (FLOW_ALLOC)
  // before the explicit set-up starts.
  for (auto* a : {&m.flow.eta, &m.flow.h, &m.flow.u, &m.flow.v, &m.flow.uv}) a->allocate(m.geo.ncellsD);
  m.flow.iwet.allocate(m.geo.ncellsD);
  const std::string cards = "/tmp/bench_exp_driver_" + std::to_string(getpid()) + ".zbcards";
  std::ofstream(cards) << "END_PARAMETERS\n";
  m.run.ctlfile = cards;
  m.run.dgfile = "/dev/null";
  m.com.dt = 1.0f;
  m.com.dtime = 1.0;
  m.com.durationhrs = 24.0f;
  m.com.stimet = 86400.0f;
  m.com.rampdur = 1.0f;
  m.com.nthreads = threads;
  m.flow.hmin = 0.05f;
  m.exp.nup.nupdate = m.exp.nup.nupdate_count = 20;
  m.exp.trace = no_call;
  double setup = 0.0, wall = 0.0, best = 1e30, floor = 0.0;
  for (auto _ : state) {
    bench::ScreenToNull quiet;
    double t0 = omp_get_wtime();
    exp_setup_tables_c(m);
    setup = omp_get_wtime() - t0;
    exp_start_c(m);
    exp_step_c(m);  // first touch of the work arrays by the loops' schedule
    double sum = 0.0;
    for (int k = 0; k < kSteps; ++k) {
      const double s0 = omp_get_wtime();
      exp_step_c(m);
      const double dt = omp_get_wtime() - s0;
      sum += dt;
      best = std::min(best, dt);
    }
    wall = sum / kSteps;
    state.SetIterationTime(wall);
    floor = map_and_touch(made_bytes(m));
  }
  std::remove(cards.c_str());
  const double nd = m.geo.ncellsD;
  const double tri = bench::triad_gbs(32.0 * nd);
  const double triad_time = 32.0 * nd / (tri * 1e9);
  state.counters["cell_steps/s"] = m.geo.ncells / wall;
  state.counters["triads/step"] = wall / triad_time;
  state.counters["setup/step"] = setup / wall;
  state.counters["floor/step"] = floor / wall;
  bench::speedup_counters(state, one_thread()[n], threads, wall, tri);
  // The same from the fastest step, as the triad is its fastest sweep.
  auto& ref = one_thread_best()[n];
  state.counters["triads/best_step"] = best / triad_time;
  if (threads == 1) {
    if (best < ref.step) ref.step = best, ref.triad = tri;
  } else if (ref.triad > 0.0) {
    state.counters["best_speedup/triad"] = (ref.step / best) / (tri / ref.triad);
  }
}

void cases(benchmark::internal::Benchmark* b) {
  const int all = omp_get_num_procs();
  b->Args({1000, 1});
  if (all > 1) b->Args({1000, all});
  b->ArgNames({"n", "threads"});
}

}  // namespace

BENCHMARK(BM_EXP_DRIVER)->Apply(cases)->UseManualTime()->Iterations(1)->Repetitions(2)->Unit(benchmark::kMillisecond);
