// The roller solve on a 1000 x 1000 wave grid (a surf zone of 1 m cells,
// h = 2 m, waves along +x, D_w = 10 W/m^2), from zero energy each time,
// with its sweeps and the time per sweep, set-up and stresses included
// ("ms_per_sweep"); one sweep alone for each scheme; and a plain serial pass
// in memory order over the arrays a sweep touches (energy and dissipation
// written; the two celerity components, the dissipation rate, the wet mask
// and the wave dissipation read).  A sweep should cost at most twice the
// plain pass.  One thread: the sweep is sequential.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <memory>

#include "core/model.h"
#include "main/subsystems.h"
#include "roller/rol_lib.h"

namespace {

constexpr int kN = 1000;

zeb::Model& the_case() {
  static const std::unique_ptr<zeb::Model> mp = [] {
    auto p = std::make_unique<zeb::Model>();
    auto& m = *p;
    m.run.dgfile = "/dev/null";
    m.run.runmode = 3;
    m.flow.grav = 9.81f;
    m.flow.rhow = 1025.0f;
    m.flow.hdry = 0.01f;
    auto& wg = m.wavegrid;
    auto& fw = m.flowwavegrid;
    wg.nwi = wg.nwj = kN;
    wg.nwij = kN * kN;
    wg.xc_wav.allocate(kN);
    wg.yc_wav.allocate(kN);
    for (int i = 1; i <= kN; ++i) wg.xc_wav(i) = wg.yc_wav(i) = static_cast<float>(i) - 0.5f;
    for (auto* a : {&wg.whgt_wav, &wg.wunitx_wav, &wg.wunity_wav, &wg.wdiss_wav, &wg.wavestrx_wav,
                    &wg.wavestry_wav, &fw.h_wav, &fw.u_wav, &fw.v_wav}) {
      a->allocate(kN, kN);
      a->fill(0.0f);
    }
    wg.whgt_wav.fill(1.0f);
    wg.wunitx_wav.fill(1.0f);
    fw.h_wav.fill(2.0f);
    zeb::ROL_DEFAULT(m);
    m.rol.roller = true;
    zeb::ROL_INIT(m);
    return p;
  }();
  return *mp;
}

void BM_RolSolve(benchmark::State& state) {
  zeb::Model& m = the_case();
  omp_set_num_threads(1);
  m.rol.rolscheme = 1;
  double sweeps = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    m.rol.rolener.fill(0.0f);
    m.rol.roldiss.fill(0.0f);
    m.wavegrid.wdiss_wav.fill(10.0f);
    state.ResumeTiming();
    zeb::ROL_SOLVE(m);
    sweeps += m.rol.nsweep;
  }
  state.counters["sweeps"] = benchmark::Counter(sweeps, benchmark::Counter::kAvgIterations);
  state.counters["ms_per_sweep"] =
      benchmark::Counter(sweeps * 1.0e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(static_cast<long>(sweeps) * (kN - 2) * kN);
}

// One sweep of the solve, on the workspace a solve of the same scheme set up.
void BM_RolSweep(benchmark::State& state) {
  zeb::Model& m = the_case();
  omp_set_num_threads(1);
  m.rol.rolscheme = static_cast<int>(state.range(0));
  m.rol.rolener.fill(0.0f);
  m.wavegrid.wdiss_wav.fill(10.0f);
  zeb::ROL_SOLVE(m);
  m.wavegrid.wdiss_wav.fill(10.0f);
  double sum = 0.0;
  for (auto _ : state) {
    sum += zeb::rol_sweep(m);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * (kN - 2) * kN);
}

// One pass in memory order: reads cx, cy, c, wet and D_w, writes E and D_r.
void BM_PlainPass(benchmark::State& state) {
  zeb::Model& m = the_case();
  auto& rol = m.rol;
  const long n = static_cast<long>(kN) * kN;
  // The workspace as a solve leaves it (every cell wet).
  zeb::ROL_SOLVE(m);
  m.wavegrid.wdiss_wav.fill(10.0f);
  const float *cx = rol.celx.data(), *cy = rol.cely.data(), *kd = rol.kdiss.data(), *dw = m.wavegrid.wdiss_wav.data();
  const int* wet = rol.wetw.data();
  float *e = rol.rolener.data(), *dr = rol.roldiss.data();
  for (auto _ : state) {
    for (long p = 0; p < n; ++p) {
      if (wet[p] == 0) continue;
      const float d = kd[p] * e[p];
      dr[p] = d;
      e[p] = e[p] + 0.1f * (dw[p] - d - (cx[p] + cy[p]) * e[p]);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetBytesProcessed(state.iterations() * n * 9 * static_cast<long>(sizeof(float)));
}

BENCHMARK(BM_RolSolve)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RolSweep)->Arg(1)->Arg(2)->Arg(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPass)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
