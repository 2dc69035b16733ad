// The Krylov solvers on the 5-point Poisson system of a 1000 x 1000 Cartesian
// grid (10^6 cells, phi* = a smooth field, boundary values in the dummy
// cells): PGMRES (fill limit 8) for a fixed number of restart cycles and
// PBICGSTAB (fill limit 35) for a fixed number of iterations, at one thread
// and at all threads, beside a STREAM triad a(i) = b(i) + s c(i) over the
// same number of bytes, measured in the same run at the same thread count.
//
// Every timed solve rebuilds its incomplete LU factors first, as a solve of a
// new matrix does (the factors are marked stale, since the matrix here never
// changes); that cost is timed on its own (a solve with maxit 0, best of the
// rounds) and taken out of the best time of the full solve.
// Bytes per iteration count each array a loop streams once (4-byte reals and
// integers; neighbour values reread from cache are not counted):
//   matrix-vector product   acoef, cell2cell (4 faces), ncface, ap, x, result: 48 n
//   LUSOL                   both sweeps over x (read y, write x, reread and rewrite
//                           x), 1/u, row pointers, L/U start, and 8 bytes per
//                           stored factor entry: 24 n + 8 nnz
//   GMRES cycle (3 steps)   4 LUSOL + 3 products + Gram-Schmidt 108 n (120 n less
//                           the product reread by the first dot products) +
//                           norms and scalings 28 n (none for the last vector) +
//                           residual with its norm 52 n + restart scaling 8 n +
//                           combination 16 n + update 12 n = 4 LUSOL + 368 n
//   BiCGSTAB iteration      2 LUSOL + 2 products with their dot products (104 n) +
//                           rho 8 n + direction 16 n + two updates 48 n = 2 LUSOL + 176 n
// The counters: iter_ms (time per iteration, factorisation excluded),
// factor_ms, GBps (bytes per iteration / iter time), triad_GBps and
// frac_triad = GBps / triad_GBps; lusol_ms and matvec_ms time one of each;
// product_dot_ms and product_dot_cells_ms the solvers' fused product and dot
// product with and without the runs of regular cells, product_dot_speedup
// their ratio.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench_grids.h"
#include "core/model.h"
#include "geospatial/geo_setup.h"
#include "core/thread_wait.h"
#include "solvers/krylov_lib.h"
#include "solvers/krylov_ops.h"

namespace {

constexpr int kN = 1000;
constexpr int kGmresCycles = 4;
constexpr int kBicgstabIterations = 8;

using Clock = std::chrono::steady_clock;
double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

struct Case {
  zeb::Model m;
  zeb::Array<float, 2> acoef;
  zeb::Array<float> ap, su, phi0, phi;
};

// The grid and the Poisson system: acoef = ds/dn, ap = sum acoef, su such
// that phi* solves it, dummy cells holding phi* at their face centres.
Case& the_case() {
  static const std::unique_ptr<Case> cs = [] {
    auto p = std::make_unique<Case>();
    auto& m = p->m;
    auto& g = m.geo;
    zeb::bench::square_grid(m, kN);
    const int n = g.ncells, nD = g.ncellsD;
    p->acoef.allocate(g.nmaxfaces, nD);
    for (auto* a : {&p->ap, &p->su, &p->phi0, &p->phi}) a->allocate(nD);
    auto exact = [](float x, float y) { return 2.0f + std::sin(x * 2e-4f) * std::cos(y * 3e-4f); };
    omp_set_num_threads(omp_get_num_procs());
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= n; ++i) {
      p->phi0(i) = exact(g.x(i), g.y(i));
      float sum = 0.0f;
      for (int k = 1; k <= g.ncface(i); ++k) sum += p->acoef(k, i) = g.dsxy(k, i);
      p->ap(i) = sum;
    }
    for (int i = 1; i <= n; ++i)
      for (int k = 1; k <= g.ncface(i); ++k)
        if (g.cell2cell(k, i) > n) p->phi0(g.cell2cell(k, i)) = exact(g.x(i) + g.rx(k, i), g.y(i) + g.ry(k, i));
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= n; ++i) {
      float nb = 0.0f;
      for (int k = 1; k <= g.ncface(i); ++k) nb += p->acoef(k, i) * p->phi0(g.cell2cell(k, i));
      p->su(i) = p->ap(i) * p->phi0(i) - nb;
    }
    // Start: 0 in the active cells, phi* in the dummies.
    for (int i = 1; i <= n; ++i) p->phi0(i) = 0.0f;
    p->phi = p->phi0;
    m.solv.ilufill = 35;  // the larger of the two fill limits sizes the factors
    zeb::solv_csr_alloc(m);
    return p;
  }();
  return *cs;
}

// Best bandwidth of a STREAM triad over `bytes` bytes, in GB/s.
double triad_gbps(double bytes) {
  const long n = static_cast<long>(bytes / 12.0);
  std::vector<float> a(static_cast<std::size_t>(n)), b(a.size()), c(a.size());
  float *pa = a.data(), *pb = b.data(), *pc = c.data();
#pragma omp parallel for schedule(static)
  for (long i = 0; i < n; ++i) pa[i] = 0.0f, pb[i] = 1.0f, pc[i] = 2.0f;
  double best = 1e30;
  for (int rep = 0; rep < 5; ++rep) {
    const auto t0 = Clock::now();
#pragma omp parallel for schedule(static)
    for (long i = 0; i < n; ++i) pa[i] = pb[i] + 0.5f * pc[i];
    best = std::min(best, seconds_since(t0));
    benchmark::DoNotOptimize(pa);
  }
  return 12.0 * static_cast<double>(n) / best * 1e-9;
}

long factor_entries(const zeb::Model& m) { return m.solv.luidx(m.geo.ncells + 1) - (m.geo.ncells + 2); }

// One LUSOL and one product with the operator, timed alone (best of 3); then
// the solvers' product with its dot product (product_dot) through the runs of
// regular cells and, alternating with it, cell by cell (best of 5 each).
void component_times(benchmark::State& state, Case& cs) {
  auto& m = cs.m;
  const int n = m.geo.ncells, nmf = m.geo.nmaxfaces;
  float* x = m.solv.kw.data();
  float* y = m.solv.kr.data();
  double lus = 1e30, mv = 1e30, pd_runs = 1e30, pd_cells = 1e30;
  m.solv.cellruns.prepare(m);
  zeb::krylov::CellSystem runs(m, cs.acoef, cs.ap);
  zeb::krylov::CellSystem cells = runs;
  cells.runs = nullptr;
  cells.nruns = 0;
  for (int rep = 0; rep < 5; ++rep) {
    for (auto* sys : {&runs, &cells}) {
      const auto t0 = Clock::now();
      benchmark::DoNotOptimize(zeb::krylov::product_dot(*sys, x, y, m.solv.krhat.data()));
      (sys == &runs ? pd_runs : pd_cells) = std::min(sys == &runs ? pd_runs : pd_cells, seconds_since(t0));
    }
  }
  for (int rep = 0; rep < 3; ++rep) {
    auto t0 = Clock::now();
    zeb::LUSOL(m, n, m.solv.krhat.data(), x);
    lus = std::min(lus, seconds_since(t0));
    t0 = Clock::now();
    const int* c2c = m.geo.cell2cell.data();
    const int* ncf = m.geo.ncface.data();
    const float* a = cs.acoef.data();
    const float* ap = cs.ap.data();
#pragma omp parallel for schedule(static)
    for (int i = 0; i < n; ++i) {
      float s = 0.0f;
      for (int k = 0; k < ncf[i]; ++k) s += a[static_cast<long>(i) * nmf + k] * x[c2c[static_cast<long>(i) * nmf + k] - 1];
      y[i] = ap[i] * x[i] - s;
    }
    mv = std::min(mv, seconds_since(t0));
  }
  const double nn = n, nnz = static_cast<double>(factor_entries(m));
  state.counters["lusol_ms"] = lus * 1e3;
  state.counters["lusol_GBps"] = (24.0 * nn + 8.0 * nnz) / lus * 1e-9;
  state.counters["matvec_ms"] = mv * 1e3;
  state.counters["matvec_GBps"] = 48.0 * nn / mv * 1e-9;
  state.counters["product_dot_ms"] = pd_runs * 1e3;
  state.counters["product_dot_cells_ms"] = pd_cells * 1e3;
  state.counters["product_dot_speedup"] = pd_cells / pd_runs;
  long in_runs = 0;
  for (const auto& r : m.solv.cellruns.runs()) in_runs += r.c1 - r.c0;
  state.counters["regular_runs"] = static_cast<double>(m.solv.cellruns.runs().size());
  state.counters["regular_share"] = static_cast<double>(in_runs) / n;
}

template <bool Gmres>
void BM_Krylov(benchmark::State& state) {
  Case& cs = the_case();
  auto& m = cs.m;
  const int threads = static_cast<int>(state.range(0));
  omp_set_num_threads(threads);
  m.solv.ilufill = Gmres ? 8 : 35;
  const auto solver = Gmres ? &zeb::PGMRES : &zeb::PBICGSTAB;
  const int iters = Gmres ? kGmresCycles : kBicgstabIterations;

  // Each round times a solve with no iterations (the factorisation alone)
  // and a solve with `iters`; the best of each is kept.
  double factor = 1e30, whole = 1e30;
  for (auto _ : state) {
    state.PauseTiming();
    cs.phi = cs.phi0;
    m.solv.lucurrent = false;
    auto t0 = Clock::now();
    solver(m, 0, cs.acoef, cs.ap, cs.su, cs.phi);
    factor = std::min(factor, seconds_since(t0));
    state.ResumeTiming();
    m.solv.lucurrent = false;
    t0 = Clock::now();
    solver(m, iters, cs.acoef, cs.ap, cs.su, cs.phi);
    whole = std::min(whole, seconds_since(t0));
  }
  const double n = m.geo.ncells, nnz = static_cast<double>(factor_entries(m));
  const double lusol = 24.0 * n + 8.0 * nnz;
  const double bytes = Gmres ? 4.0 * lusol + 368.0 * n : 2.0 * lusol + 176.0 * n;
  const double per_iter = std::max(1e-9, (whole - factor) / iters);
  const double gbps = bytes / per_iter * 1e-9;
  const double triad = triad_gbps(bytes);
  state.counters["iterations"] = iters;
  state.counters["iter_ms"] = per_iter * 1e3;
  state.counters["factor_ms"] = factor * 1e3;
  state.counters["factor_nnz_per_row"] = nnz / n;
  state.counters["MB_per_iter"] = bytes * 1e-6;
  state.counters["GBps"] = gbps;
  state.counters["triad_GBps"] = triad;
  state.counters["frac_triad"] = gbps / triad;
  component_times(state, cs);
}

// LUSOL alone on the PGMRES factors (fill limit 8), on a team of exactly
// `threads` (the team is not shrunk to the processors free now) and on one
// thread in the same run, best of kLusolReps each, beside the triad over the
// bytes of one LUSOL at both thread counts: lusol_speedup against
// triad_speedup.
void BM_Lusol(benchmark::State& state) {
  constexpr int kLusolReps = 20;
  Case& cs = the_case();
  auto& m = cs.m;
  const int n = m.geo.ncells;
  const int threads = static_cast<int>(state.range(0));
  m.solv.ilufill = 8;
  omp_set_num_threads(threads);
  m.solv.lucurrent = false;
  cs.phi = cs.phi0;
  zeb::PGMRES(m, 0, cs.acoef, cs.ap, cs.su, cs.phi);  // the factors alone
  zeb::team_follows_free_processors = false;
  auto best_lusol = [&](int t) {
    omp_set_num_threads(t);
    double best = 1e30;
    for (int rep = 0; rep < kLusolReps; ++rep) {
      const auto t0 = Clock::now();
      zeb::LUSOL(m, n, m.solv.krhat.data(), m.solv.kw.data());
      best = std::min(best, seconds_since(t0));
    }
    return best;
  };
  double many = 1e30, one = 1e30;
  for (auto _ : state) {
    many = std::min(many, best_lusol(threads));
    one = std::min(one, best_lusol(1));
  }
  zeb::team_follows_free_processors = true;
  const double bytes = 24.0 * n + 8.0 * static_cast<double>(factor_entries(m));
  omp_set_num_threads(1);
  const double triad1 = triad_gbps(bytes);
  omp_set_num_threads(threads);
  const double triad = triad_gbps(bytes);
  state.counters["lusol_ms"] = many * 1e3;
  state.counters["lusol_1t_ms"] = one * 1e3;
  state.counters["lusol_speedup"] = one / many;
  state.counters["triad_speedup"] = triad / triad1;
  state.counters["speedup_per_triad"] = one / many / (triad / triad1);
}

void thread_counts(benchmark::internal::Benchmark* b) {
  b->Arg(1);
  if (omp_get_num_procs() > 1) b->Arg(omp_get_num_procs());
}

BENCHMARK(BM_Krylov<true>)->Name("PGMRES_Poisson1M")->Apply(thread_counts)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lusol)->Name("LUSOL_Poisson1M")->Arg(2)->Arg(4)->Apply(thread_counts)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Krylov<false>)->Name("PBICGSTAB_Poisson1M")->Apply(thread_counts)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
