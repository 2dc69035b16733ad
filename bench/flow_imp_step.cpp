// The implicit flow step (FLOW_IMP, then FLOW_UPDATE as the time loop does)
// on a closed square basin of 500 x 500 and 1000 x 1000 Cartesian cells of
// 10 m, 2 m deep, no bed friction, started from a cosine water level
// eta = 0.1 cos(pi x / L) [m], so every step does real work.  A fixed number
// of steps per run (steps_of), at one thread and at all threads, with the default
// solver (GMRES with ILUTP) and with the structured pair (ICCG for the
// pressure correction, SIP for the momentum).  Each run builds its basin
// afresh, so every repetition starts from the same state.
//
// Counters of a run:
//   cell_steps/s   active cells times steps over the wall time of the steps
//   outer/step     outer iterations per step
//   assembly, p_solve, uv_solve, rest   shares of the step time, from the
//                  step's profiling hook (FLOW_DEF::stage_hook)
//   p_GB/s         bytes the pressure-correction solves must move (estimate
//                  below) over their time
//   triad_GB/s     a STREAM triad (a = b + s c, 12 B per element) over the
//                  same number of bytes as the pressure solve's arrays, at
//                  the same thread count, measured in the same run
//   p/triad        the ratio of the two (target >= 0.5)
//   speedup, triad_speedup, speedup/triad   at all threads: the step's and
//                  the triad's speed-up over the fastest one-thread run of
//                  the same case in this process (target >= 0.75)
//
// Bytes of a pressure-correction solve, per active cell (nnz the off-
// diagonal entries of the incomplete LU factors per cell; neighbour values
// counted once, as their rows stay in cache between uses):
//   SOLVE's pass (diagonal, relaxed source, residual)             64
//   GMRES:  clear w 4, COEF2CSR 84, ILUTP 60 + 8 nnz
//           per cycle: residual with its norm 52, scale 8, update 12,
//                      basis combination 4 i + 4, one LUSOL
//           per Krylov step: LUSOL 24 + 8 nnz, product 48,
//                      Gram-Schmidt 20 j for j = 1..i less 4 (the first
//                      dot product reads the product as it is formed),
//                      norm 4, scale 8 (not after a cycle's last step)
//   ICCG5:  clear 12, residual 56, preconditioner diagonal 28,
//           per iteration 156 (see solvers_structured.cpp)
//
// Where the time goes (perf, one thread, 500 x 500): with GMRES, ILUTP and
// QSPLIT take 36 % of the run and LUSOL 15 %, both recursions in row order
// (every solve refactorises); with ICCG/SIP, the preconditioner recursions
// of ICCG5 take 30 % and SIP5 (its factorisation and triangular sweeps)
// 22 %.  About half the one-thread step is therefore serial, which bounds
// the speed-up on 8 threads near 1 / (0.5 + 0.5 / 8) = 1.8, and the
// recursions run at the latency of their dependency chain (four dependent
// floating-point operations a cell), not at memory bandwidth.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "bench_grids.h"
#include "bench_measure.h"
#include "boundaries/bnd_flow.h"
#include "core/model.h"
#include "derivatives/der_lib.h"
#include "flow/flow_lib.h"
#include "geospatial/geo_bathy.h"
#include "interpolation/interp_lib.h"
#include "main/subsystems.h"
#include "solvers/krylov_lib.h"
#include "solvers/solv_lib.h"
#include "solvers/solv_settings.h"

namespace {

// Steps per run: 4 on the 500 x 500 grid, 2 on the 1000 x 1000 grid.
int steps_of(int n) { return n <= 500 ? 4 : 2; }
constexpr float kDt = 10.0f;  // [s]; a Courant number sqrt(g h) dt / dx of about 4.4

// ---- The basin ---------------------------------------------------------------

std::unique_ptr<zeb::Model> basin(int n, int isolver) {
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
  com.isolver = isolver;
  com.nfsch = 0;
  com.ntsch = 1;
  com.wtsch = -1.0f;
  com.ctsch = 1.0f + 0.5f * com.wtsch;
  com.ctsch1 = 1.0f + com.wtsch;
  com.ctsch2 = 0.5f * com.wtsch;
  com.dtime = com.dt = kDt;
  com.ramp = 1.0f;
  com.skewcor = false;
  flow.gravinv = 1.0f / flow.grav;
  flow.hmin = flow.hdry;
  flow.ponding = true;
  FLOW_ALLOC(m);
  flow.fcor.allocate(geo.ncellsD);
  FRIC_DEFAULT(m);
  SED_DEFAULT(m);
  m.fric.ifric = 2;
  m.fric.fricconst = true;
  m.fric.fricval = 0.0f;
  FRIC_INIT(m);
  for (int i = 1; i <= geo.ncellsD; ++i) flow.iwet(i) = i <= geo.ncells ? 1 : 0;
  flow.iwet1 = flow.iwet;
  bnd_wall_faces(m);
  INTERP_COEF_CELL2FACE(m);
  DER_INIT(m);
  geo_bed_slopes_and_faces(m);
  SOLV_INIT(m);
  solv_default_iterations(m);
  com.maxiter = 20;
  com.rsnorm0.fill(1.0e10f);
  // The cosine level as the new and the old level.
  const double L = 10.0 * n, pi = std::acos(-1.0);
  for (int i = 1; i <= geo.ncellsD; ++i) {
    const float eta = static_cast<float>(0.1 * std::cos(pi * (geo.x(i) - 5.0) / L));
    flow.p(i) = flow.grav * eta;
    flow.h(i) = std::max(flow.hmin, flow.p(i) * flow.gravinv - geo.zb(i));
  }
  flow.p1 = flow.p;
  flow.h1 = flow.h;
  DER_GRAD_EVAL(m, m.der.gcoef_wet, 0, flow.p, flow.dpx, flow.dpy);
  INTERP_SCAL_CELL2FACE(m, flow.p, 1, flow.pk, &flow.dpx, &flow.dpy);
  flow_face_depth_gradient(m);
  return mp;
}

// ---- The stage clock behind the step's hook -----------------------------------

struct StageClock {
  zeb::Model* m = nullptr;
  int n = 0;
  zeb::FlowStage current = zeb::FlowStage::other;
  double since = 0.0;
  double t[5] = {};       // seconds per stage
  long outer = 0;         // pressure solves = outer iterations
  double pbytes = 0.0;    // bytes the pressure solves must move

  static void hook(void* ctx, zeb::FlowStage s) { static_cast<StageClock*>(ctx)->enter(s); }

  void enter(zeb::FlowStage s) {
    const double now = omp_get_wtime();
    t[static_cast<int>(current)] += now - since;
    if (current == zeb::FlowStage::pressure_solve) pbytes += pressure_bytes();
    if (s == zeb::FlowStage::pressure_solve) ++outer;
    current = s;
    since = now;
  }

  double pressure_bytes() const {
    const auto& solv = m->solv;
    const double cells = n;
    double b = 64.0;
    if (m->com.isolver == 7) {
      b += 12.0 + 56.0 + 28.0 + 156.0 * solv.lastcycles;
    } else {
      const double nnz = static_cast<double>(solv.luidx(n + 1) - (n + 2)) / cells;
      const double lusol = 24.0 + 8.0 * nnz;
      const int cyc = solv.lastcycles, prod = solv.lastproducts;
      const int ilast = cyc > 0 ? prod - 3 * (cyc - 1) : 0;
      const double gs = 20.0 * (6.0 * std::max(0, cyc - 1) + ilast * (ilast + 1) / 2.0);
      b += 4.0 + 84.0 + 60.0 + 8.0 * nnz;
      b += cyc * (52.0 + 8.0 + 12.0 + 4.0 + lusol) + 4.0 * prod + gs;
      b += prod * (lusol + 48.0 - 4.0 + 4.0 + 8.0) - 8.0 * cyc;
    }
    return b * cells;
  }

  // Bytes of the arrays the pressure solve sweeps (its memory footprint).
  double footprint() const {
    const auto& solv = m->solv;
    double b = 4.0 * (4 + 4 + 1 + 1 + 1 + 1 + 1 + 1);  // acoef, cell2cell, ncface, ap, su, sp, phi, rs
    if (m->com.isolver == 7)
      b += 4.0 * 4;
    else
      b += 4.0 * 5 + 8.0 * (static_cast<double>(solv.luidx(n + 1)) / n) + 8.0 * 5 + 4.0 * 2;
    return b * n;
  }
};

// ---- Steps with the screen output swallowed --------------------------------------

void run_steps(zeb::Model& m, int nsteps) {
  zeb::bench::ScreenToNull quiet;
  for (int s = 0; s < nsteps; ++s) {
    m.com.ntime += 1;
    m.com.timesec += m.com.dtime;
    m.com.ctime = static_cast<float>(m.com.timesec);
    zeb::FLOW_IMP(m);
    zeb::FLOW_UPDATE(m);
  }
}

std::map<std::pair<int, int>, zeb::bench::OneThread>& one_thread() {
  static std::map<std::pair<int, int>, zeb::bench::OneThread> r;
  return r;
}

void BM_FLOW_IMP(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int isolver = static_cast<int>(state.range(1));
  const int threads = static_cast<int>(state.range(2));
  const int nsteps = steps_of(n);
  omp_set_num_threads(omp_get_num_procs());  // set-up with the first touch of all threads
  auto mp = basin(n, isolver);
  zeb::Model& m = *mp;
  m.com.nthreads = threads;
  omp_set_num_threads(threads);
  StageClock clock;
  clock.m = &m;
  clock.n = m.geo.ncells;
  m.flow.stage_hook = &StageClock::hook;
  m.flow.stage_ctx = &clock;

  double wall = 0.0;
  for (auto _ : state) {
    clock.since = omp_get_wtime();
    const double t0 = clock.since;
    run_steps(m, nsteps);
    wall = omp_get_wtime() - t0;
    clock.enter(zeb::FlowStage::other);
    state.SetIterationTime(wall);
  }
  const double cells = m.geo.ncells;
  const double tri = zeb::bench::triad_gbs(clock.footprint());
  const double pgbs = clock.pbytes / std::max(1e-12, clock.t[3]) * 1e-9;
  const double other = wall - clock.t[1] - clock.t[2] - clock.t[3];
  state.counters["cell_steps/s"] = cells * nsteps / wall;
  state.counters["outer/step"] = static_cast<double>(clock.outer) / nsteps;
  state.counters["assembly"] = clock.t[1] / wall;
  state.counters["p_solve"] = clock.t[3] / wall;
  state.counters["uv_solve"] = clock.t[2] / wall;
  state.counters["rest"] = other / wall;
  state.counters["p_GB/s"] = pgbs;
  state.counters["triad_GB/s"] = tri;
  state.counters["p/triad"] = pgbs / tri;
  zeb::bench::speedup_counters(state, one_thread()[{n, isolver}], threads, wall, tri);
}

void cases(benchmark::internal::Benchmark* b) {
  const int all = omp_get_num_procs();
  for (int n : {500, 1000})
    for (int solver : {4, 7}) {
      b->Args({n, solver, 1});
      if (all > 1) b->Args({n, solver, all});
    }
  b->ArgNames({"n", "isolver", "threads"});
}

BENCHMARK(BM_FLOW_IMP)
    ->Apply(cases)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
