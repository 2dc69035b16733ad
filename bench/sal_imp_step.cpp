// The salinity step (SAL_IMP, six outer iterations: the tolerance is set to
// 0 and the maximum to 6) on a closed square basin of 500 x 500 and
// 1000 x 1000 Cartesian cells of 10 m, 2 m deep, under a fixed circulating
// flux field and over a salinity front, at one thread and at all threads,
// with the run's default solver (GMRES with ILUTP) and the HLPA correction.
// Compare with bench_flow_imp_step on the same grids: a flow step there runs
// its outer iterations over three systems; the salinity step solves one.
//
// Counters of a run:
//   cell_steps/s    active cells times steps over the wall time of the steps
//   assembly_GB/s   bytes the assembly (COEFFSOURCESINK_SAL) must move over
//                   its time: per cell h1, areap, sal1 read, sp and susal
//                   written (20 B), per face visktr, hk, dsxy, flux read and
//                   acoef written (20 B): 100 B on four faces
//   triad_GB/s      a STREAM triad over as many bytes, same thread count
//   assembly/triad  their ratio (target >= 0.5)
//   speedup, triad_speedup, speedup/triad   at all threads, the step's and
//                   the triad's speed-up over the fastest one-thread run
//                   (target >= 0.75)
//   free_procs      processors other programs left free when the run began
//   team            threads the preconditioner's sweeps were given then
// Case team 1 forces the recursions' team to all the threads asked for,
// whatever else the machine runs, to show what the code can do on a busy
// machine; team 0 sizes it to the free processors, as a run does.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "bench_grids.h"
#include "bench_measure.h"
#include "boundaries/bnd_flow.h"
#include "core/model.h"
#include "derivatives/der_lib.h"
#include "flow/flow_lib.h"
#include "interpolation/interp_lib.h"
#include "main/subsystems.h"
#include "salinity/sal_lib.h"
#include "schemes/comp_lib.h"
#include "solvers/solv_lib.h"
#include "solvers/solv_settings.h"
#include "core/thread_wait.h"

namespace {

constexpr int kSteps = 2;

std::unique_ptr<zeb::Model> basin(int n) {
  using namespace zeb;
  auto mp = std::make_unique<Model>();
  Model& m = *mp;
  bench::square_grid(m, n);
  auto& geo = m.geo;
  auto& flow = m.flow;
  auto& com = m.com;
  FLOW_DEFAULT(m);
  SOLV_DEFAULT(m);
  DER_DEFAULT(m);
  m.run.runmode = 2;
  com.nfsch = 0;
  com.ntsch = 1;
  com.wtsch = -1.0f;
  com.dtime = com.dt = 60.0f;
  com.ramp = 1.0f;
  com.advscheme = 5;  // HLPA
  flow.gravinv = 1.0f / flow.grav;
  flow.hmin = flow.hdry;
  FLOW_ALLOC(m);
  for (int i = 1; i <= geo.ncellsD; ++i) flow.iwet(i) = i <= geo.ncells ? 1 : 0;
  flow.iwet1 = flow.iwet;
  bnd_wall_faces(m);
  INTERP_COEF_CELL2FACE(m);
  DER_INIT(m);
  SOLV_INIT(m);
  solv_default_iterations(m);
  // A circulation from the stream function psi = q sin(pi x / L) sin(pi y / L):
  // the face flux is the difference of psi at the face's two ends, so every
  // cell's fluxes sum to zero and the depths stay.
  const double L = 10.0 * n, pi = std::acos(-1.0), q = 50.0;
  auto psi = [&](double x, double y) { return q * std::sin(pi * x / L) * std::sin(pi * y / L); };
  for (int i = 1; i <= geo.ncellsD; ++i) {
    flow.h(i) = flow.h1(i) = 2.0f;
    for (int k = 1; k <= geo.nmaxfaces; ++k) {
      flow.hk(k, i) = 2.0f;
      flow.visktr(k, i) = 0.5f;
      flow.flux(k, i) = 0.0f;
    }
  }
  for (int i = 1; i <= geo.ncells; ++i) {
    const double x0 = geo.x(i) - 0.5 * geo.dx(i), x1 = geo.x(i) + 0.5 * geo.dx(i);
    const double y0 = geo.y(i) - 0.5 * geo.dy(i), y1 = geo.y(i) + 0.5 * geo.dy(i);
    // Faces 1 N, 2 E, 3 S, 4 W, positive out of the cell.
    const double f[4] = {-(psi(x1, y1) - psi(x0, y1)), psi(x1, y1) - psi(x1, y0), psi(x1, y0) - psi(x0, y0),
                         -(psi(x0, y1) - psi(x0, y0))};
    for (int k = 1; k <= 4; ++k)
      flow.flux(k, i) = geo.cell2cell(k, i) <= geo.ncells ? static_cast<float>(f[k - 1]) : 0.0f;
  }
  SAL_DEFAULT(m);
  m.sal.saltrans = true;
  SAL_INIT(m);
  m.sal.maxitsal = 6;
  m.sal.tolsal = 0.0f;
  for (int i = 1; i <= geo.ncellsD; ++i) m.sal.sal(i) = m.sal.sal1(i) = geo.x(i) < 0.5 * L ? 5.0f : 35.0f;
  return mp;
}

// The steps with the screen output sent to /dev/null.
void run_steps(zeb::Model& m, int nsteps) {
  zeb::bench::ScreenToNull quiet;
  for (int s = 0; s < nsteps; ++s) {
    zeb::SAL_IMP(m);
    for (int i = 1; i <= m.geo.ncellsD; ++i) m.sal.sal1(i) = m.sal.sal(i);
  }
}

std::map<int, zeb::bench::OneThread>& one_thread() {
  static std::map<int, zeb::bench::OneThread> r;
  return r;
}

void BM_SAL_IMP(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int threads = static_cast<int>(state.range(1));
  const bool forced = state.range(2) != 0;
  zeb::team_follows_free_processors = !forced;
  omp_set_num_threads(omp_get_num_procs());
  auto mp = basin(n);
  zeb::Model& m = *mp;
  m.com.nthreads = threads;
  omp_set_num_threads(threads);
  double wall = 0.0, assembly = 1e30;
  const int free_procs = zeb::free_processors();
  const int team = zeb::free_team(threads);
  for (auto _ : state) {
    const double t0 = omp_get_wtime();
    run_steps(m, kSteps);
    wall = omp_get_wtime() - t0;
    state.SetIterationTime(wall);
    for (int r = 0; r < 3; ++r) {
      const double a0 = omp_get_wtime();
      zeb::COEFFSOURCESINK_SAL(m, zeb::UPWINDCOEF);
      assembly = std::min(assembly, omp_get_wtime() - a0);
    }
  }
  const double cells = m.geo.ncells;
  const double bytes = 100.0 * cells;
  const double tri = zeb::bench::triad_gbs(bytes);
  const double agbs = bytes / assembly * 1e-9;
  state.counters["cell_steps/s"] = cells * kSteps / wall;
  state.counters["assembly_GB/s"] = agbs;
  state.counters["triad_GB/s"] = tri;
  state.counters["assembly/triad"] = agbs / tri;
  state.counters["free_procs"] = free_procs;
  state.counters["team"] = team;
  zeb::bench::speedup_counters(state, one_thread()[n], threads, wall, tri);
  zeb::team_follows_free_processors = true;
}

void cases(benchmark::internal::Benchmark* b) {
  const int all = omp_get_num_procs();
  for (int n : {500, 1000}) {
    b->Args({n, 1, 0});
    if (all > 1) b->Args({n, all, 0}), b->Args({n, all, 1});
  }
  b->ArgNames({"n", "threads", "team"});
}

BENCHMARK(BM_SAL_IMP)->Apply(cases)->UseManualTime()->Iterations(1)->Repetitions(2)->Unit(benchmark::kMillisecond);

}  // namespace
