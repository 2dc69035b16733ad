// The wave model's column solvers on the column system of 500 rows x 36
// bins (18000 equations) and of 2499 x 50 (124950, the largest): a
// five-point system, diagonal 4, couplings -1 to the neighbours in row and
// bin (none across the edges), right-hand side 0.01, a solution of a few
// units whose relaxation is far from converged after the sweeps made.  Each
// solve makes a fixed number of sweeps (a tolerance below 0, so it ends at
// its limit: GSR and ADI kSweeps, GSM kSweeps + 1), at one thread and at all
// cores (GSM and ADI run on the calling thread either way).
//
// Counters: sweeps per second, equation updates per second, and the bytes
// an update moves, 48 B (5 coefficients, 5 coupling numbers, right-hand
// side, solution), per second beside a STREAM-like triad over as many bytes
// measured in the same run at the same thread count ("of_triad").  At more
// than one thread, the speed-up over the one-thread run and the triad's.
// Targets: one-thread GSR at no less than half the triad's rate; at all
// cores, 2499 x 50 gaining at least half the triad's speed-up and 500 x 36 no
// slower than at one thread.  Like every benchmark it runs as the program
// runs, with waiting threads spinning briefly, then asleep (the program's
// waiting policy, set by the benchmarks' main): on a busy machine long-
// spinning threads would take the cores of the team's working ones, and
// every sweep would wait for them.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <map>
#include <memory>
#include <utility>

#include "bench_measure.h"
#include "core/model.h"
#include "waves/wave_colsolve.h"

namespace {

constexpr int kSweeps = 200;
constexpr double kBytesPerUpdate = 48.0;
constexpr int kShapes[2][2] = {{500, 36}, {2499, 50}};

struct Case {
  zeb::Model m;
  zeb::ColumnSystem cs;
  zeb::Array<float, 2> ecol;
  int nr = 0, nk = 0;
};

Case& the_case(int shape) {
  static std::unique_ptr<Case> cases[2];
  if (!cases[shape]) {
    auto p = std::make_unique<Case>();
    const int nr = kShapes[shape][0], nk = kShapes[shape][1], neq = nr * nk;
    p->nr = nr, p->nk = nk;
    zeb::column_system_allocate(p->m, p->cs, nr, nk);
    p->ecol.allocate(nr, nk);
    auto& cs = p->cs;
    for (int j = 1; j <= nr; ++j) {
      for (int k = 1; k <= nk; ++k) {
        const int n = (j - 1) * nk + k;
        cs.amat(1, n) = 4.0f;
        cs.jcol(1, n) = n;
        const int nb[5] = {0, j > 1 ? n - nk : 0, j < nr ? n + nk : neq + 1, k > 1 ? n - 1 : 0, k < nk ? n + 1 : 0};
        for (int q = 2; q <= 5; ++q) cs.amat(q, n) = -1.0f, cs.jcol(q, n) = nb[q - 1];
        cs.bvec(n) = 0.01f;
      }
    }
    cases[shape] = std::move(p);
  }
  return *cases[shape];
}

void run(benchmark::State& state, zeb::ColumnMethod method, int sweeps_per_solve) {
  const int shape = static_cast<int>(state.range(0)), threads = static_cast<int>(state.range(1));
  Case& c = the_case(shape);
  omp_set_num_threads(threads);
  zeb::ColumnSolveSettings set;
  set.idir1 = 1;
  set.ndw = c.nk;
  set.nthreads = threads;
  const zeb::ColumnLimits lim{-1.0f, kSweeps, kSweeps};
  const int neq = c.nr * c.nk;
  double wall = 1e30;
  {
    zeb::bench::ScreenToNull quiet;  // the solves end at their limit with a line
    for (auto _ : state) {
      int ierr = 0;
      const double t0 = omp_get_wtime();
      zeb::column_solve(method, zeb::WaveCopy::standalone, lim, c.cs, set, c.ecol, 1, 1, c.nr, neq, ierr);
      wall = std::min(wall, omp_get_wtime() - t0);
      benchmark::DoNotOptimize(ierr);
    }
  }
  const double sweeps = static_cast<double>(state.iterations()) * sweeps_per_solve;
  const double updates = sweeps * neq;
  const double triad = zeb::bench::triad_gbs(kBytesPerUpdate * neq);
  state.counters["sweeps/s"] = benchmark::Counter(sweeps, benchmark::Counter::kIsRate);
  state.counters["updates/s"] = benchmark::Counter(updates, benchmark::Counter::kIsRate);
  const double gbs = kBytesPerUpdate * neq * sweeps_per_solve / wall * 1e-9;  // fastest solve
  state.counters["GB/s"] = gbs;
  state.counters["triad_GB/s"] = triad;
  state.counters["of_triad"] = gbs / triad;
  static std::map<std::pair<int, int>, zeb::bench::OneThread> refs;
  zeb::bench::speedup_counters(state, refs[{static_cast<int>(method), shape}], threads, wall, triad);
}

void BM_GSR(benchmark::State& s) { run(s, zeb::ColumnMethod::gsr, kSweeps); }
void BM_GSM(benchmark::State& s) { run(s, zeb::ColumnMethod::gsm, kSweeps + 1); }
void BM_ADI(benchmark::State& s) { run(s, zeb::ColumnMethod::adi, kSweeps); }

void shapes_and_threads(benchmark::internal::Benchmark* b) {
  b->ArgNames({"shape", "threads"});
  for (int shape = 0; shape < 2; ++shape) {
    b->Args({shape, 1});
    if (omp_get_num_procs() > 1) b->Args({shape, omp_get_num_procs()});
  }
}

BENCHMARK(BM_GSR)->Apply(shapes_and_threads)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GSM)->Apply(shapes_and_threads)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ADI)->Apply(shapes_and_threads)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
