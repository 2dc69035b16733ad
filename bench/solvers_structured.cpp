// The structured solvers on the 5-point Poisson system of a 1000 x 1000
// Cartesian grid (every face coefficient 1, ap = 4, dummy cells 0), a fixed
// number of iterations per call, at one thread and at all threads, beside a
// STREAM triad (a = b + s c) over arrays of the same total size as the data a
// Gauss-Seidel sweep touches.
//
// Counters: iterations per call, time per iteration [ms], and the bandwidth
// reached [GB/s] from an estimate of the bytes each iteration moves per cell:
//   Gauss-Seidel sweep   ncface 4, acoef 16, cell2cell 16, ap 4, su 4,
//                        phi read and write 8                    =  52 B
//   SIP iteration        residual 48 (acoef, cell2cell, su, ap, phi, r),
//                        forward 28, backward 24, correction 12   = 112 B
//   ICCG iteration       preconditioner 68, r.z 8, p update 12,
//                        A p with p.Ap 44, r and phi update 24    = 156 B
// (neighbour values of phi, x, z, p are counted once: their rows stay in
// cache between uses).  The factorisation of SIP and the preconditioner
// diagonal of ICCG, once per call, are in the time but not in the bytes.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench_grids.h"
#include "core/model.h"
#include "geospatial/geo_setup.h"
#include "solvers/solv_lib.h"

namespace {

constexpr int kN = 1000;
constexpr double kBytesGS = 52.0, kBytesSIP = 112.0, kBytesICCG = 156.0;

struct Case {
  zeb::Model m;
  zeb::FaceCoef a;
  zeb::CellField ap, su, phi, phi0;
  std::vector<float> ta, tb, tc;  // triad arrays
};

Case& the_case() {
  static const std::unique_ptr<Case> cs = [] {
    auto p = std::make_unique<Case>();
    auto& m = p->m;
    auto& g = m.geo;
    zeb::bench::square_grid(m, kN);
    const int n = g.ncells, nD = g.ncellsD;
    p->a.allocate(g.nmaxfaces, nD);
    p->ap.allocate(n);
    p->su.allocate(nD);
    p->phi.allocate(nD);
    p->phi0.allocate(nD);
    omp_set_num_threads(omp_get_num_procs());
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= n; ++i) {
      for (int k = 1; k <= g.nmaxfaces; ++k) p->a(k, i) = 1.0f;
      p->ap(i) = 4.0f;
      p->su(i) = 1e-3f * std::sin(0.01f * g.x(i)) * std::cos(0.013f * g.y(i));
      p->phi0(i) = std::cos(0.002f * g.x(i) * g.y(i) * 1e-3f);
    }
    // Triad over the bytes of one sweep: three float arrays.
    const std::size_t nt = static_cast<std::size_t>(kBytesGS * n / 12.0);
    p->ta.assign(nt, 0.0f);
    p->tb.assign(nt, 1.0f);
    p->tc.assign(nt, 2.0f);
    return p;
  }();
  return *cs;
}

using Plain = void (*)(zeb::Model&, int, const zeb::FaceCoef&, const zeb::CellField&, const zeb::CellField&,
                       zeb::CellField&);

void run_solver(benchmark::State& state, Plain solve, int maxit, double bytes_per_cell) {
  Case& cs = the_case();
  omp_set_num_threads(static_cast<int>(state.range(0)));
  const int n = cs.m.geo.ncells;
  for (auto _ : state) {
    state.PauseTiming();
    cs.phi = cs.phi0;
    state.ResumeTiming();
    solve(cs.m, maxit, cs.a, cs.ap, cs.su, cs.phi);
    benchmark::ClobberMemory();
  }
  const double iters = static_cast<double>(state.iterations()) * maxit;
  state.counters["iterations"] = maxit;
  state.counters["ms_per_iter"] = benchmark::Counter(iters * 1e-3, benchmark::Counter::kIsRate |
                                                                      benchmark::Counter::kInvert);
  state.counters["GB/s"] = benchmark::Counter(iters * bytes_per_cell * n * 1e-9, benchmark::Counter::kIsRate);
}

void BM_GAUSS_SEIDEL(benchmark::State& s) { run_solver(s, zeb::GAUSS_SEIDEL, 20, kBytesGS); }
void BM_SOLV_SGS(benchmark::State& s) { run_solver(s, zeb::SOLV_SGS, 20, kBytesGS); }
void BM_GAUSS_SEIDEL_SOR(benchmark::State& s) {
  run_solver(
      s,
      [](zeb::Model& m, int it, const zeb::FaceCoef& a, const zeb::CellField& ap, const zeb::CellField& su,
         zeb::CellField& phi) { zeb::GAUSS_SEIDEL_SOR(m, it, 1.8f, a, ap, su, phi); },
      20, kBytesGS);
}
// 10 iterations: too few for either to meet its convergence test on this grid.
void BM_SIP5(benchmark::State& s) { run_solver(s, zeb::SIP5, 10, kBytesSIP); }
void BM_ICCG5(benchmark::State& s) { run_solver(s, zeb::ICCG5, 10, kBytesICCG); }

void BM_StreamTriad(benchmark::State& state) {
  Case& cs = the_case();
  omp_set_num_threads(static_cast<int>(state.range(0)));
  const long n = static_cast<long>(cs.ta.size());
  float* a = cs.ta.data();
  const float* b = cs.tb.data();
  const float* c = cs.tc.data();
  for (auto _ : state) {
#pragma omp parallel for schedule(static)
    for (long i = 0; i < n; ++i) a[i] = b[i] + 0.5f * c[i];
    benchmark::ClobberMemory();
  }
  state.counters["GB/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n * 12.0 * 1e-9, benchmark::Counter::kIsRate);
}

void thread_counts(benchmark::internal::Benchmark* b) {
  b->Arg(1);
  if (omp_get_num_procs() > 1) b->Arg(omp_get_num_procs());
}

BENCHMARK(BM_StreamTriad)->Apply(thread_counts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GAUSS_SEIDEL)->Apply(thread_counts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SOLV_SGS)->Apply(thread_counts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GAUSS_SEIDEL_SOR)->Apply(thread_counts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SIP5)->Apply(thread_counts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ICCG5)->Apply(thread_counts)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
