// The explicit momentum update on a wet tidal basin of n x n Cartesian cells
// of 10 m (n = 500 and 1000), advection on, with a tidal wave in the level
// and fluxes, friction, viscosity and wind; the west column is a level
// boundary (its cells search the ghost cells for their wall distance).  With
// island = 1 a dry island of 0.3 % of the cells lies off the centre, and
// every cell measures its wall distance to it.  With flood = 1 a cell beside
// the island floods and dries by turns, one change before each update step,
// so that every update renews the wall distances; with flood = 2 a tidal flat
// of 1 % of the cells (a band north of the island) does; otherwise the dry
// set stays and the updates find the distances current.  At one thread and
// at all threads.  The label names the loops' vector width: "avx2" where the
// processor runs the wide-vector loops, else "baseline".
//
// Counters of a run:
//   cell_steps/s      active cells times plain steps over their wall time
//   triads/step       a plain step (UPDATE_MOMENTUM) over a STREAM triad over
//                     every per-cell array the step reads or writes once
//                     (27 arrays of 4 B: 108 B a cell: level, bed, dx, dy,
//                     viscosity, both fluxes and face velocities, density
//                     factor, drag, bed speed, wind stress x/y, pressure,
//                     wave force x/y, two activity columns, four centre and
//                     corner fluxes, two divergences, two new fluxes; the
//                     cell velocities and speed are read only at concave
//                     corners and mounds), same thread count
//                     (target <= 5)
//   update_raise      the mean over a cycle of 20 steps, of which the first
//                     also renews the velocity gradients and the wall
//                     distances (the mixing-length model's inputs), over the
//                     plain step, minus 1 (target <= 0.25)
//   wall_searches     searches of the wall distances per update step (0 when
//                     the dry set stays, 1 with flood = 1 or 2)
//   wall_partial      of them, renewals from the last distances per update
//   wall/full         (flood = 1 or 2) the wall distances' mean time per
//                     update over the mean time of a full search of the dry
//                     sets met, same run
//   friction/step     the bed friction of every step (FRIC_EVAL, Manning's n,
//                     no waves: drag coefficient from the depth, near-bed
//                     speed and stress from the current), mean of 20 calls,
//                     over the plain step, same run
//   speedup, triad_speedup, speedup/triad   at all threads, the plain step's
//                     and the triad's speed-up over one thread, both thread
//                     counts timed in turns in the same case (medians of
//                     single calls over rounds, bench_measure.h)
//                     (target >= 0.75)
#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bench_grids.h"
#include "bench_measure.h"
#include "core/model.h"
#include "explicit/exp_blocks.h"
#include "explicit/exp_lib.h"
#include "explicit/exp_wide.h"
#include "main/subsystems.h"

namespace {

constexpr int kCycles = 3;        // update cycles timed
constexpr int kCycle = 20;        // steps of a cycle
constexpr double kBytesPerCell = 108.0;
constexpr int kRounds = 11;       // rounds of the speed-up in turns
constexpr int kCalls = 10;        // timed calls of a round at each thread count

// The per-cell fields a run holds before the step, written first by the
// cell loops' split of the cells.
void basin_state(zeb::Model& m, int n, bool island) {
  using namespace zeb;
  auto& g = m.exp.g;
  auto& flow = m.flow;
  const int nd = m.geo.ncellsD, nc = m.geo.ncells;
  flow.grav = 9.81f;
  flow.rhow = 1025.0f;
  flow.fc0 = 1e-4f;
  flow.iturb = 4;
  g.dtexp = 0.5f;
  g.hdry_exp = 0.05f;
  g.adv_exp = g.mix_exp = true;
  for (auto* a : {&flow.eta, &flow.h, &flow.u, &flow.v, &flow.uv}) a->allocate(for_overwrite, nd);
  for (auto* a : {&flow.vis, &flow.dux, &flow.duy, &flow.dvx, &flow.dvy, &flow.dwall, &m.fric.cfrict,
                  &m.fric.uelwc, &m.fric.coefman, &m.fric.rough, &m.fric.taub, &m.fric.ustar})
    a->allocate(for_overwrite, nd);
  m.fric.ifric = 2;  // Manning's n
  flow.iwet.allocate(for_overwrite, nd);
#pragma omp parallel
  {
    const auto [lo, hi] = exp_my_block(1, nd);
    for (int i = lo; i <= hi; ++i) {
      flow.eta(i) = flow.h(i) = flow.u(i) = flow.v(i) = flow.uv(i) = 0.0f;
      flow.vis(i) = 0.5f;
      flow.dux(i) = flow.duy(i) = flow.dvx(i) = flow.dvy(i) = flow.dwall(i) = 0.0f;
      m.fric.cfrict(i) = 0.0025f;
      m.fric.uelwc(i) = 0.3f;
      m.fric.coefman(i) = 0.025f;
      m.fric.rough(i) = m.fric.taub(i) = m.fric.ustar(i) = 0.0f;
      flow.iwet(i) = 1;
    }
  }
  INITIALIZE_FLOW_ARRAYS(m);
  INITIALIZE_ACTIVITYARRAY(m);
  const float L = 10.0f * n, k = 2.0f * 3.14159265f / L;
  const float cx = 0.3f * L, cy = 0.6f * L, r = 0.03f * L;
#pragma omp parallel
  {
    const auto [lo, hi] = exp_my_block(1, nd);
    for (int i = lo; i <= hi; ++i) {
      const float x = m.geo.x(i), y = m.geo.y(i);
      flow.eta(i) = 0.3f * std::cos(k * x) * std::cos(0.5f * k * y);
      const float h = flow.eta(i) - m.geo.zb(i);
      g.uf_exp(i) = 0.4f * std::sin(k * x);
      g.vf_exp(i) = 0.2f * std::sin(0.5f * k * y);
      g.qx_exp(i) = h * g.uf_exp(i);
      g.qy_exp(i) = h * g.vf_exp(i);
      flow.u(i) = g.uf_exp(i);
      flow.v(i) = g.vf_exp(i);
      m.met.tauwindx(i) = 1e-4f;
      if (island && i <= nc && (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r) flow.iwet(i) = 0;
    }
  }
  // The mouth: the west column's levels are imposed.
  for (int i = 1; i <= nc; ++i)
    if (m.geo.cell2cell(4, i) > nc) g.activity_exp(i, 3) = 0;
}

void BM_EXP_MOMENTUM(benchmark::State& state) {
  using namespace zeb;
  const int n = static_cast<int>(state.range(0));
  const int threads = static_cast<int>(state.range(1));
  omp_set_num_threads(threads);
  auto mp = std::make_unique<Model>();
  Model& m = *mp;
  bench::square_grid(m, n);
  m.run.dgfile = "/dev/null";
  const bool island = state.range(2) != 0;
  basin_state(m, n, island);
  const int flood = static_cast<int>(state.range(3));
  // The flooding cells: the east tip of the island, or a band of rows 0.75 n
  // to 0.77 n over the columns 0.25 n to 0.75 n (1 % of the cells).
  const int fx = static_cast<int>(0.33f * n), fy = static_cast<int>(0.6f * n);
  std::vector<int> flooding;
  for (int i = 1; i <= m.geo.ncells; ++i) {
    const int ci = m.geo.icell(i), cj = m.geo.jcell(i);
    if (flood == 1 ? ci == fx && cj == fy
                   : flood == 2 && 4 * ci > n && 4 * ci <= 3 * n && 100 * cj > 75 * n && 100 * cj <= 77 * n)
      flooding.push_back(i);
  }
  UPDATE_MOMENTUM(m);  // a first call outside the timing
  DISWALLEXP(m);
  const long searches0 = m.exp.wall_searches, partial0 = m.exp.wall_partial;
  int updates = 0;
  double plain = 1e30, cycle = 0.0, twall = 0.0;
  for (auto _ : state) {
    double total = 0.0, tplain = 0.0;
    int nplain = 0;
    for (int c = 0; c < kCycles; ++c) {
      for (int s = 0; s < kCycle; ++s) {
        const double t0 = omp_get_wtime();
        if (s == 0) {
          for (int i : flooding) m.flow.iwet(i) = 1 - m.flow.iwet(i);
          ++updates;
          DERIVATIVEEXP(m);
          const double tw = omp_get_wtime();
          DISWALLEXP(m);
          twall += omp_get_wtime() - tw;
        }
        UPDATE_MOMENTUM(m);
        const double t = omp_get_wtime() - t0;
        total += t;
        if (s != 0) tplain += t, ++nplain;
      }
    }
    plain = tplain / nplain;
    cycle = total / (kCycles * kCycle);
    state.SetIterationTime(cycle);
  }
  // Bed friction as every step now renews it, from the basin's depths and
  // currents (the depth h = eta - zb the step's cell pass forms); the drag
  // it leaves is that of the momentum step's inputs above, so the timing of
  // the step stays as measured.
  for (int i = 1; i <= m.geo.ncellsD; ++i) m.flow.h(i) = m.flow.eta(i) - m.geo.zb(i);
  const auto drag = m.fric.cfrict, speed = m.fric.uelwc;
  const auto cell_speed = m.flow.uv;
  FRIC_EVAL(m);  // a first call outside the timing
  double tfric = 0.0;
  for (int s = 0; s < kCycle; ++s) {
    const double t0 = omp_get_wtime();
    FRIC_EVAL(m);
    tfric += omp_get_wtime() - t0;
  }
  tfric /= kCycle;
  m.fric.cfrict = drag;
  m.fric.uelwc = speed;
  m.flow.uv = cell_speed;
  // A full search of each dry set the updates met (with the flooding cells
  // wet and dry), twice each, the faster counted; their mean.
  double tfull = 0.0;
  const int sets = flooding.empty() ? 1 : 2;
  for (int k = 0; k < sets; ++k) {
    double best = 1e30;
    for (int r = 0; r < 2; ++r) {
      m.exp.wall_known = false;
      const double t0 = omp_get_wtime();
      DISWALLEXP(m);
      best = std::min(best, omp_get_wtime() - t0);
    }
    tfull += best / sets;
    for (int i : flooding) m.flow.iwet(i) = 1 - m.flow.iwet(i);
  }
  const double nd = m.geo.ncellsD;
  const double tri = bench::triad_gbs(kBytesPerCell * nd);
  const double triad_time = kBytesPerCell * nd / (tri * 1e9);
  state.counters["cell_steps/s"] = m.geo.ncells / plain;
  state.counters["triads/step"] = plain / triad_time;
  state.counters["update_raise"] = cycle / plain - 1.0;
  state.counters["friction/step"] = tfric / plain;
  state.counters["wall_searches"] = static_cast<double>(m.exp.wall_searches - searches0 - 2 * sets) / std::max(updates, 1);
  state.counters["wall_partial"] = static_cast<double>(m.exp.wall_partial - partial0) / std::max(updates, 1);
  if (!flooding.empty()) state.counters["wall/full"] = twall / std::max(updates, 1) / tfull;
  if (threads > 1) {
    auto step = [&]() { UPDATE_MOMENTUM(m); };
    const auto sp = bench::speedups_in_turns(threads, kBytesPerCell * nd, kRounds, kCalls, step);
    state.counters["speedup"] = sp.step;
    state.counters["triad_speedup"] = sp.triad;
    state.counters["speedup/triad"] = sp.step / sp.triad;
  }
  state.SetLabel(exp_wide_vectors() ? "avx2" : "baseline");
}

void cases(benchmark::internal::Benchmark* b) {
  const int all = omp_get_num_procs();
  for (int n : {500, 1000}) {
    b->Args({n, 1, 0, 0});
    if (all > 1) b->Args({n, all, 0, 0});
  }
  for (int flood : {0, 1, 2}) {
    b->Args({1000, 1, 1, flood});
    if (all > 1) b->Args({1000, all, 1, flood});
  }
  b->ArgNames({"n", "threads", "island", "flood"});
}

}  // namespace

BENCHMARK(BM_EXP_MOMENTUM)->Apply(cases)->UseManualTime()->Iterations(1)->Repetitions(2)->Unit(benchmark::kMillisecond);
