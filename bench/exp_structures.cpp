// What the explicit solver's own structures cost per step: a basin of
// 500 x 500 Cartesian cells of 10 m, 3 m deep, a standing wave in it, salinity
// records on, with 36 rubble-mound cells and 36 culverts.  The flow step's routines (momentum, wet/dry, continuity, the
// end-of-step copy) run alone (the plain step) and, alternately in the same
// run, with the mound face and level passes and the culvert step.
//
// Counters of a run:
//   plain_ms          the plain step [ms]
//   structures_raise  the step with the structures over the plain step,
//                     minus 1 (target: not measurable, below the spread of
//                     the plain steps)
//   plain_spread      (slowest - fastest) / fastest of the plain steps: the
//                     run's own noise, to read the raise against
//   culverts/plain    the culvert step alone (mean of 1000 calls) over the
//                     plain step
#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "bench_grids.h"
#include "bench_measure.h"
#include "core/model.h"
#include "explicit/exp_blocks.h"
#include "explicit/exp_lib.h"

namespace {

constexpr int kSteps = 20;
constexpr int kN = 500;
constexpr int kStructures = 36;

void flow_step(zeb::Model& m) {
  zeb::UPDATE_MOMENTUM(m);
  zeb::UPDATE_WETDRY(m);
  zeb::UPDATE_WSE(m);
  zeb::UPDATE_VARIABLES(m);
  zeb::UPDATE_CULVERTS(m);
}

void basin(zeb::Model& m) {
  using namespace zeb;
  auto& g = m.exp.g;
  auto& flow = m.flow;
  bench::square_grid(m, kN);
  m.run.dgfile = "/dev/null";
  flow.grav = 9.81f;
  flow.fc0 = 1e-4f;
  g.dtexp = 1.0f;
  g.hdry_exp = 0.05f;
  g.adv_exp = g.mix_exp = true;
  for (auto* a : {&flow.eta, &flow.h, &flow.u, &flow.v, &flow.uv, &flow.vis, &m.fric.cfrict, &m.fric.uelwc,
                  &m.sal.sal, &m.sal.sal1})
    a->allocate(for_overwrite, m.geo.ncellsD);
  flow.iwet.allocate(for_overwrite, m.geo.ncellsD);
  m.exp.tr.salrec.allocate(m.geo.ncellsD);
#pragma omp parallel
  {
    const auto [lo, hi] = exp_my_block(1, m.geo.ncellsD);
    for (int i = lo; i <= hi; ++i) {
      flow.eta(i) = 0.2f * std::cos(2.0f * 3.14159265f * m.geo.x(i) / (10.0f * kN));
      flow.h(i) = flow.u(i) = flow.v(i) = flow.uv(i) = 0.0f;
      flow.vis(i) = 0.5f;
      m.fric.cfrict(i) = 0.0025f;
      m.fric.uelwc(i) = 0.3f;
      flow.iwet(i) = 1;
      m.sal.sal(i) = m.sal.sal1(i) = 30.0f;
      m.exp.tr.salrec(i).sal_vol =
          static_cast<double>(flow.eta(i) - m.geo.zb(i)) * m.geo.dx(i) * m.geo.dy(i);
    }
  }
  INITIALIZE_FLOW_ARRAYS(m);
  INITIALIZE_ACTIVITYARRAY(m);
  // The structures: mound cells down the middle column, one every fifth
  // row, and culverts joining cells 50 columns apart in the same rows.
  auto& s = m.exp.str;
  s.struct_exp = s.rm_on = s.cul_on = true;
  s.nrm_exp = s.ncul_exp = kStructures;
  for (auto* a : {&s.rm_por, &s.rm_base, &s.rm_hc, &s.rm_a, &s.rm_b, &s.cul_invert, &s.cul_dia, &s.cul_fric,
                  &s.cul_len})
    a->allocate(kStructures);
  for (auto* a : {&s.rm_cell, &s.cul_cell1, &s.cul_cell2}) a->allocate(kStructures);
  s.rm_por.fill(0.4f);
  s.rm_a.fill(0.02f);
  s.rm_b.fill(3.0f);
  s.rm_base_depth = 3.0f;
  s.cul_invert.fill(-2.0f);
  s.cul_dia.fill(0.67f);
  s.cul_fric.fill(0.025f);
  s.cul_len.fill(20.0f);
  for (int k = 1; k <= kStructures; ++k) {
    const int row = 100 + 5 * k;
    s.rm_cell(k) = (row - 1) * kN + kN / 2;
    s.cul_cell1(k) = (row - 1) * kN + 100;
    s.cul_cell2(k) = (row - 1) * kN + 150;
  }
  m.sal.saltrans = true;
  m.hot.coldstart = true;
  bench::ScreenToNull quiet;
  INITIALIZE_STRUCTURES_QZT(m);
}

void BM_EXP_STRUCTURES(benchmark::State& state) {
  using namespace zeb;
  const int threads = static_cast<int>(state.range(0));
  omp_set_num_threads(threads);
  auto mp = std::make_unique<Model>();
  Model& m = *mp;
  basin(m);
  flow_step(m);  // first touch of the work arrays
  double plain = 0.0, with = 0.0, fast = 1e30, slow = 0.0, culverts = 0.0;
  for (auto _ : state) {
    double tp = 0.0, tw = 0.0;
    for (int k = 0; k < kSteps; ++k) {
      // Alternate which goes first, so that neither always finds the other's
      // data in the caches.
      for (bool first : {true, false}) {
        const bool on = first == (k % 2 == 0);
        m.exp.str.struct_exp = on;
        const double t0 = omp_get_wtime();
        flow_step(m);
        const double t = omp_get_wtime() - t0;
        (on ? tw : tp) += t;
        if (!on) fast = std::min(fast, t), slow = std::max(slow, t);
      }
    }
    plain = tp / kSteps;
    with = tw / kSteps;
    state.SetIterationTime(with);
    // The culvert step alone, over many calls.
    m.exp.str.struct_exp = true;
    const double c0 = omp_get_wtime();
    for (int k = 0; k < 1000; ++k) UPDATE_CULVERTS(m);
    culverts = (omp_get_wtime() - c0) / 1000.0;
  }
  state.counters["plain_ms"] = 1e3 * plain;
  state.counters["structures_raise"] = with / plain - 1.0;
  state.counters["plain_spread"] = (slow - fast) / fast;
  state.counters["culverts/plain"] = culverts / plain;
}

void cases(benchmark::internal::Benchmark* b) {
  const int all = omp_get_num_procs();
  b->Args({1});
  if (all > 1) b->Args({all});
  b->ArgNames({"threads"});
}

}  // namespace

BENCHMARK(BM_EXP_STRUCTURES)->Apply(cases)->UseManualTime()->Iterations(1)->Repetitions(2)->Unit(benchmark::kMillisecond);
