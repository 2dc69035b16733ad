// Gridded wind and pressure fields on a 1000 x 1000 Cartesian grid
// (1 000 000 cells of 10 m) from a 500 x 500 point field grid:
//   - the coefficient search over every cell (the search starts around the
//     previous cell's quad, so it stays near-linear in cells), against reading
//     the same coefficients back from the cache file;
//   - one evaluation step between records (wind and pressure blended in time,
//     Eulerian stress, pressure gradient and its five smoothing passes),
//     against one plain pass over the cell arrays (three read, two written).
// Each timed case reports its ratio to its reference, measured in the same run.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

#include "bench_grids.h"
#include "core/model.h"
#include "derivatives/der_lib.h"
#include "interpolation/interp_lib.h"
#include "main/subsystems.h"
#include "meteorological/met_fields.h"

namespace {

constexpr int kN = 1000, kField = 500;

struct Case {
  zeb::Model m;
  zeb::Array<float> a, b, c, x, y;  // the reference pass's arrays
  std::string dir;
};

double seconds_of(const std::function<void()>& f, int reps) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int k = 0; k < reps; ++k) f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / reps;
}

Case& the_case() {
  static const std::unique_ptr<Case> cs = [] {
    auto p = std::make_unique<Case>();
    auto& m = p->m;
    zeb::bench::square_grid(m, kN);
    p->dir = (std::filesystem::temp_directory_path() / ("zeb_bench_met_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(p->dir);
    m.run.dgfile = p->dir + "/ZEB_DIAG.txt";
    m.run.flowpath = p->dir + "/";
    zeb::DER_DEFAULT(m);
    zeb::INTERP_COEF_CELL2FACE(m);
    const int nd = m.geo.ncellsD;
    m.flow.iwet.allocate(nd);
    m.flow.iwet.fill(1);
    m.flow.iwet1 = m.flow.iwet;
    zeb::DER_INIT(m);
    zeb::MET_DEFAULT(m);
    auto& met = m.met;
    // The field grid spans the cells and their dummy cells.
    met.metgrid_nrow = met.metgrid_ncol = kField;
    met.metgrid_xleft = -20.0f;
    met.metgrid_ytop = 10030.0f;
    met.metgrid_dx = met.metgrid_dy = 10050.0f / (kField - 1);
    met.wind_format = 6;
    met.wind_field_on = met.pres_field_on = true;
    met.wind_time_inc = 1.0f;
    met.intpcoef_wndfl_file = p->dir + "/Intpcoef_wndfl.bin";
    met.intpcell_wndfl.allocate(2, nd);
    met.intpcoef_wndfl.allocate(4, nd);
    zeb::WINDPRES_GRID(m);
    // Records on the cells, and the time between them: no record is due.
    for (auto* arr : {&met.windx, &met.windy, &met.tauwindx, &met.tauwindy, &met.windx1, &met.windy1, &met.windx2,
                      &met.windy2, &met.pressatm, &met.pressatm1, &met.pressatm2, &met.pressatmdx, &met.pressatmdy,
                      &p->a, &p->b, &p->c, &p->x, &p->y})
      arr->allocate(nd);
    met.metgrid_u.allocate(kField, kField);
    met.metgrid_v.allocate(kField, kField);
    met.metgrid_p.allocate(kField, kField);
    omp_set_num_threads(omp_get_num_procs());
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= nd; ++i) {
      met.windx1(i) = 5.0f;
      met.windy1(i) = -3.0f;
      met.windx2(i) = 7.0f + 1e-4f * m.geo.x(i);
      met.windy2(i) = -2.0f;
      met.pressatm1(i) = 101000.0f + 0.01f * m.geo.x(i);
      met.pressatm2(i) = 100900.0f + 0.02f * m.geo.y(i);
      p->a(i) = 1.0f;
      p->b(i) = 2.0f;
      p->c(i) = 3.0f;
    }
    met.wind_started = true;
    met.wind_time1 = met.pres_time1 = 0.0f;
    met.wind_time2 = met.pres_time2 = 10.0f;
    m.com.timehrs = 5.0f;
    m.com.ramp = 1.0f;
    return p;
  }();
  return *cs;
}

void pass(Case& cs) {
  const int nc = cs.m.geo.ncells;
  const float* a = cs.a.data();
  const float* b = cs.b.data();
  const float* c = cs.c.data();
  float* x = cs.x.data();
  float* y = cs.y.data();
#pragma omp parallel for schedule(static)
  for (int i = 0; i < nc; ++i) {
    x[i] = a[i] + 0.5f * b[i];
    y[i] = b[i] - 0.5f * c[i];
  }
}

void build(Case& cs) {
  auto& met = cs.m.met;
  const int nd = cs.m.geo.ncellsD;
  const auto& x = cs.m.geo.xglob;
  const auto& y = cs.m.geo.yglob;
  zeb::INTERP_COEF_CURV2PTS(cs.m, kField, kField, met.metgrid_x, met.metgrid_y, nd, nd, x, y, met.intpcell_wndfl,
                            met.intpcoef_wndfl);
}

// The search over every cell; the counter is its time over a cache read.
void BM_CoefficientSearch(benchmark::State& state) {
  Case& cs = the_case();
  // The cache: written once by a search, then read back.
  std::filesystem::remove(cs.m.met.intpcoef_wndfl_file);
  zeb::INTERP_COEF_WINDPRES2FL(cs.m);
  const double read = seconds_of([&] { zeb::INTERP_COEF_WINDPRES2FL(cs.m); }, 3);
  double total = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    build(cs);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * cs.m.geo.ncellsD);
  state.counters["cache_read_ms"] = 1e3 * read;
  state.counters["search_over_read"] = total / state.iterations() / read;
}

// One step between records; the counter is its time over one cell pass.
void BM_FieldStep(benchmark::State& state) {
  Case& cs = the_case();
  omp_set_num_threads(static_cast<int>(state.range(0)));
  const double ref = seconds_of([&] { pass(cs); }, 20);
  double total = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    zeb::WINDPRESFIELD_EVAL(cs.m);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * cs.m.geo.ncells);
  state.counters["cell_pass_ms"] = 1e3 * ref;
  state.counters["step_over_pass"] = total / state.iterations() / ref;
}

void thread_counts(benchmark::internal::Benchmark* b) {
  b->Arg(1);
  if (omp_get_num_procs() > 1) b->Arg(omp_get_num_procs());
}

BENCHMARK(BM_CoefficientSearch)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FieldStep)->Apply(thread_counts)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
