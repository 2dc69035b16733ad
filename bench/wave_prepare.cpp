// The grid side of a wave pass on a 1000 x 1000 grid (a beach sloping from
// 10 m offshore to land near the last columns, a coast along row 1): the
// orientation, working depth, friction, structures, corner fields, cell
// codes and reflection lists, in case 0 (the input frame) and case 1 (a
// transposed pass, turned by the wind).  Measured against a plain pass over
// the same planes: one sweep that reads the total depth and writes the
// depth, code, friction and the three corner planes of the pass once each.
// Counter "x_plain": the preparation's time over the plain pass's (target:
// within 10).
#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <memory>

#include "bench_measure.h"
#include "core/model.h"
#include "waves/wave_prepare.h"

namespace {

constexpr int kN = 1000;

zeb::Model& the_model() {
  static std::unique_ptr<zeb::Model> m;
  if (!m) {
    m = std::make_unique<zeb::Model>();
    auto& w = m->waveglobal;
    zeb::wave_allocate_grid(w, kN, kN);
    for (int j = 1; j <= kN; ++j)
      for (int i = 1; i <= kN; ++i) w.dtot(i, j) = j == 1 ? -1.0f : 10.0f - 0.0105f * static_cast<float>(i);
    std::fill(w.dxw.begin(), w.dxw.end(), 10.0f);
    std::fill(w.dyw.begin(), w.dyw.end(), 10.0f);
    w.iark = w.iarkr = 1;
    w.ibf = 1;
    w.bf = 0.01f;
    m->run.runmode = 1;
    m->run.dgfile = "/dev/null";
  }
  return *m;
}

double plain_pass_seconds() {
  auto& w = the_model().waveglobal;
  double best = 1e30;
  for (int r = 0; r < 5; ++r) {
    const double t0 = omp_get_wtime();
    for (int j = 1; j <= kN; ++j)
      for (int i = 1; i <= kN; ++i) {
        const float d = w.dtot(i, j);
        w.dloc(i, j) = d;
        w.kcell(i, j) = d > 0.0f;
        w.fric(i, j) = d;
        w.dcorn(i, j) = d;
        w.ucorn(i, j) = d;
        w.vcorn(i, j) = d;
      }
    best = std::min(best, omp_get_wtime() - t0);
    benchmark::DoNotOptimize(w.dloc(kN / 2, kN / 2));
  }
  return best;
}

void prepare(benchmark::State& state) {
  const int imod = static_cast<int>(state.range(0));
  zeb::Model& m = the_model();
  auto& w = m.waveglobal;
  const double plain = plain_pass_seconds();
  double best = 1e30;
  for (auto _ : state) {
    w.ipass = 0;
    w.hs0 = imod == 0 ? 1.0f : 0.0f;
    w.wspd = imod == 0 ? 0.0f : 5.0f;
    w.wdir = 90.0f;
    w.iprpw = 0;
    std::fill(w.dcolmin.begin(), w.dcolmin.end(), 999.0f);
    zeb::bench::ScreenToNull quiet;
    const double t0 = omp_get_wtime();
    zeb::wave_prepare_grid(m);
    best = std::min(best, omp_get_wtime() - t0);
  }
  state.counters["x_plain"] = best / plain;
  state.counters["plain_ms"] = plain * 1e3;
  state.counters["best_ms"] = best * 1e3;
}

}  // namespace

BENCHMARK(prepare)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);
