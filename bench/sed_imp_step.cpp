// The sediment step of one grain size (SED_IMP, at most 20 outer iterations)
// beside the salinity step (SAL_IMP, six outer iterations: tolerance 0) of
// the same run and flow state: a square basin of 500 x 500 and 1000 x 1000
// Cartesian cells of 10 m, 2 m deep, a river entering on the west side and a
// water level on the east side, 0.2 mm sand (Watanabe's capacity, constant
// correction factor), set up from a card file and run two flow steps; then
// each step is repeated at that state, at one thread and at all threads.
//
// Counters of a run:
//   cell_steps/s        active cells over the wall time of one sediment step
//   sed_iterations      outer iterations of the sediment step
//   sed_iter/sal_iter   the time of one sediment outer iteration (the step
//                       over its iterations, the per-step coefficients
//                       included) over one salinity iteration (target <= 1.5)
//   triad_GB/s          a STREAM triad over 100 B a cell, same thread count
//   speedup, triad_speedup, speedup/triad   at all threads, the sediment
//                       step's and the triad's speed-up over the one-thread
//                       run (target >= 0.75)
#include <benchmark/benchmark.h>
#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "bench_measure.h"
#include "core/model.h"
#include "main/command_line.h"
#include "main/drivers.h"
#include "main/main_program.h"
#include "main/reports.h"
#include "main/subsystems.h"
#include "steering/steering.h"

namespace {

namespace fs = std::filesystem;

std::unique_ptr<zeb::Model> sandy_basin(int n) {
  const fs::path dir = fs::temp_directory_path() / ("zeb_bench_sed_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ostringstream cart;
  cart << "GRID_VERSION 1.0\nGRID_TYPE REGULAR\nGRID_ANGLE 0.0\nGRID_ORIGIN_X 0.0\nGRID_ORIGIN_Y 0.0\n"
       << "GRID_NUMBER_CELLS_X " << n << "\nGRID_NUMBER_CELLS_Y " << n << "\nGRID_RESOLUTION_X_BEGIN\n";
  for (int i = 0; i < n; ++i) cart << "10.0\n";
  cart << "GRID_RESOLUTION_X_END\nGRID_RESOLUTION_Y_BEGIN\n";
  for (int j = 0; j < n; ++j) cart << "10.0\n";
  cart << "GRID_RESOLUTION_Y_END\nGRID_DEPTHS_BEGIN\n";
  for (long k = 0; k < static_cast<long>(n) * n; ++k) cart << "2.0\n";
  cart << "GRID_DEPTHS_END\n";
  std::ofstream(dir / "basin.cart") << cart.str();
  std::ostringstream bid;
  bid << "2\n" << n - 2 << "\n";
  for (int j = 2; j < n; ++j) bid << static_cast<long>(n) * (j - 1) + 1 << "\n";
  bid << n - 2 << "\n";
  for (int j = 2; j < n; ++j) bid << static_cast<long>(n) * j << "\n";
  std::ofstream(dir / "basin.bid") << bid.str();
  std::ofstream(dir / "basin_sal_1.xys") << "XYS 1 2 \"River salinity\"\n0.0 0.0\n2000.0 0.0\n";
  std::ofstream(dir / "basin_sal_2.xys") << "XYS 2 2 \"Sea salinity\"\n0.0 35.0\n2000.0 35.0\n";
  std::ofstream(dir / "basin.zbcards")
      << "ZEB_VERSION 5.2\nGRID_FILE \"basin.cart\"\nHYDRO_TIMESTEP 60.0 sec\n"
         "STARTING_DATE_TIME 2020-01-01 00:00:00 UTC\nDURATION_RUN 1000.0 hrs\nDURATION_RAMP 0.0 hrs\n"
         "SOLUTION_SCHEME IMPLICIT\nBOTTOM_FRICTION_COEF_CONSTANT 0.0025\n"
         "BOUNDARY_BEGIN\n  CELLSTRING basin.bid 1\n  FLUX_BEGIN\n    FLUX_VALUE "
      << 2.0 * 10.0 * (n - 2)
      << " m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n"
         "BOUNDARY_BEGIN\n  CELLSTRING basin.bid 2\n  WSE_BEGIN\n    WSE_VALUE 0.0 m\n  WSE_END\nBOUNDARY_END\n"
         "CALC_SEDIMENT_TRANSPORT ON\nCONSTANT_GRAIN_SIZE 0.2 mm\nTRANSPORT_FORMULA WATANABE\n"
         "TOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 1.0\nSEDIMENT_INFLOW_BC CAPACITY\nSEDIMENT_MAX_ITERATIONS 20\n"
         "CALC_SALINITY ON\nEND_PARAMETERS\n";
  auto m = std::make_unique<zeb::Model>();
  {
    zeb::bench::ScreenToNull quiet;
    const fs::path was = fs::current_path();
    fs::current_path(dir);
    zeb::STEERING_DEFAULT(*m);
    zeb::GET_COM_ARG(*m, {(dir / "basin.zbcards").string()});
    zeb::PRINT_HEADER(*m);
    zeb::SOLUTION_SCHEME_OPTION(*m);
    zeb::PRESTART(*m);
    m->run.dgfile.clear();  // no log lines timed with the steps
    for (int s = 0; s < 2; ++s) {
      zeb::TIMING(*m);
      zeb::FLOW_IMP(*m);
      zeb::SED_IMP(*m);
      zeb::SAL_IMP(*m);
      zeb::FLOW_UPDATE(*m);
    }
    zeb::TIMING(*m);
    zeb::FLOW_IMP(*m);
    fs::current_path(was);
  }
  fs::remove_all(dir);
  m->sal.maxitsal = 6;
  m->sal.tolsal = 0.0f;
  return m;
}

std::map<int, zeb::bench::OneThread>& one_thread() {
  static std::map<int, zeb::bench::OneThread> r;
  return r;
}

void BM_SED_IMP(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int threads = static_cast<int>(state.range(1));
  omp_set_num_threads(omp_get_num_procs());
  auto mp = sandy_basin(n);
  zeb::Model& m = *mp;
  m.com.nthreads = threads;
  omp_set_num_threads(threads);
  auto& sed = m.sed;
  double sed_wall = 1e30, sal_wall = 1e30;
  int iters = 1;
  for (auto _ : state) {
    zeb::bench::ScreenToNull quiet;
    for (int r = 0; r < 2; ++r) {
      // The same step again: the concentrations and bed of its start.
      for (int i = 1; i <= m.geo.ncellsD; ++i) {
        sed.Ctk(i, 1) = sed.Ctk1(i, 1);
        m.geo.zb(i) = sed.zb1(i);
      }
      double t0 = omp_get_wtime();
      zeb::SED_IMP(m);
      sed_wall = std::min(sed_wall, omp_get_wtime() - t0);
      iters = std::min(sed.itersed, sed.maxitsed);
      t0 = omp_get_wtime();
      zeb::SAL_IMP(m);
      sal_wall = std::min(sal_wall, omp_get_wtime() - t0);
    }
    state.SetIterationTime(sed_wall);
  }
  const double cells = m.geo.ncells;
  const double tri = zeb::bench::triad_gbs(100.0 * cells);
  state.counters["cell_steps/s"] = cells / sed_wall;
  state.counters["sed_iterations"] = iters;
  state.counters["sed_iter/sal_iter"] = (sed_wall / iters) / (sal_wall / m.sal.maxitsal);
  state.counters["triad_GB/s"] = tri;
  zeb::bench::speedup_counters(state, one_thread()[n], threads, sed_wall, tri);
}

void cases(benchmark::internal::Benchmark* b) {
  const int all = omp_get_num_procs();
  for (int n : {500, 1000}) {
    b->Args({n, 1});
    if (all > 1) b->Args({n, all});
  }
  b->ArgNames({"n", "threads"});
}

BENCHMARK(BM_SED_IMP)->Apply(cases)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
