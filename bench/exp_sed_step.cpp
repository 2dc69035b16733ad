// The explicit sediment step of one grain size against the explicit flow
// step of the same run: a square basin of 1000 x 1000 Cartesian cells of
// 10 m, 2 m deep, a river entering on the west side and a water level on the
// east side, 0.2 mm sand (Watanabe's capacity, constant correction factor),
// flow step 1 s, sediment interval 60 s; set up from a card file and run for
// one interval, then the flow step and the sediment step (SED_EXP at the
// interval's summed fluxes) are timed at that state, and the Lund-DRUX rates
// of the Cartesian-only formulation (ST_LUNDDRUX, the point formula per wet
// cell) beside them.  At one thread and at all threads.
//
// Counters of a run:
//   flow_ms             the fastest of 20 flow steps (the sediment sums included)
//   sed/flow            one sediment step over one flow step (target <= 3)
//   lund/flow           one Lund-DRUX rate pass over one flow step (target <= 10)
//   speedup, triad_speedup, speedup/triad   at all threads, the sediment
//                       step's and a STREAM triad's speed-up over the
//                       one-thread run (target >= 0.75)
#include <benchmark/benchmark.h>
#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "bench_grids.h"
#include "bench_measure.h"
#include "core/model.h"
#include "explicit/exp_lib.h"
#include "explicit/exp_sed.h"
#include "explicit/exp_sed_step.h"

namespace {

namespace fs = std::filesystem;

std::unique_ptr<zeb::Model> sandy_basin(int n) {
  const fs::path dir = fs::temp_directory_path() / ("zeb_bench_expsed_" + std::to_string(getpid()));
  fs::create_directories(dir);
  zeb::bench::write_uniform_cart(dir / "basin.cart", n, n, 10.0, 2.0);
  std::ostringstream bid;
  bid << "2\n" << n - 2 << "\n";
  for (int j = 2; j < n; ++j) bid << static_cast<long>(n) * (j - 1) + 1 << "\n";
  bid << n - 2 << "\n";
  for (int j = 2; j < n; ++j) bid << static_cast<long>(n) * j << "\n";
  std::ofstream(dir / "basin.bid") << bid.str();
  std::ofstream(dir / "basin.zbcards")
      << "ZEB_VERSION 5.2\nGRID_FILE \"basin.cart\"\nHYDRO_TIMESTEP 1.0 sec\n"
         "STARTING_DATE_TIME 2020-01-01 00:00:00 UTC\nDURATION_RUN 1000.0 hrs\nDURATION_RAMP 0.0 hrs\n"
         "SOLUTION_SCHEME EXPLICIT\nMANNINGS_N_CONSTANT 0.025\n"
         "BOUNDARY_BEGIN\n  CELLSTRING basin.bid 1\n  FLUX_BEGIN\n    FLUX_VALUE "
      << 2.0 * 10.0 * (n - 2)
      << " m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n"
         "BOUNDARY_BEGIN\n  CELLSTRING basin.bid 2\n  WSE_BEGIN\n    WSE_VALUE 0.0 m\n  WSE_END\nBOUNDARY_END\n"
         "CALC_SEDIMENT_TRANSPORT ON\nCONSTANT_GRAIN_SIZE 0.2 mm\nTRANSPORT_FORMULA WATANABE\n"
         "TOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 1.0\nSEDIMENT_INFLOW_BC CAPACITY\nSED_TRAN_CALC_INTERVAL 60.0\n"
         "A_COEFFICIENT_WATANABE 0.5\nEND_PARAMETERS\n";
  std::unique_ptr<zeb::Model> m;
  {
    zeb::bench::ScreenToNull quiet;
    const fs::path was = fs::current_path();
    fs::current_path(dir);
    m = zeb::bench::set_up_from_cards(dir / "basin.zbcards");
    m->exp.nup.nupdate = m->exp.nup.nupdate_count = 20;
    zeb::exp_setup_tables_c(*m);
    zeb::exp_start_c(*m);
    m->run.dgfile.clear();
    for (int s = 0; s < 60; ++s) zeb::exp_step_c(*m);
    fs::current_path(was);
  }
  fs::remove_all(dir);
  return m;
}

std::map<int, zeb::bench::OneThread>& one_thread() {
  static std::map<int, zeb::bench::OneThread> r;
  return r;
}

void BM_EXP_SED(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int threads = static_cast<int>(state.range(1));
  omp_set_num_threads(omp_get_num_procs());
  auto mp = sandy_basin(n);
  zeb::Model& m = *mp;
  auto& g = m.exp.g;
  auto& rec = m.exp.tr.sedrec;
  m.com.nthreads = threads;
  omp_set_num_threads(threads);
  // The Lund-DRUX rates' arrays, as the set-up makes them for that formulation.
  auto& tr = m.exp.tr;
  for (auto* a : {&tr.qsx_exp, &tr.qsy_exp, &tr.dzb_exp})
    if (!a->allocated()) a->allocate(m.geo.ncellsD);
  double flow = 1e30, sed = 1e30, lund = 1e30;
  for (auto _ : state) {
    zeb::bench::ScreenToNull quiet;
    for (int k = 0; k < 20; ++k) {
      g.dtsed_exp = 1.0e9f;  // no sediment step among the timed flow steps
      const double t0 = omp_get_wtime();
      zeb::exp_step_c(m);
      flow = std::min(flow, omp_get_wtime() - t0);
    }
    for (int r = 0; r < 2; ++r) {
      const int nd = m.geo.ncellsD;
      for (int i = 1; i <= nd; ++i) {
        rec(i).sed_qx_sum = g.qx_exp(i) * 60.0f;
        rec(i).sed_qy_sum = g.qy_exp(i) * 60.0f;
      }
      g.sedtimer_exp = 60.0f;
      double t0 = omp_get_wtime();
      zeb::SED_EXP(m);
      sed = std::min(sed, omp_get_wtime() - t0);
      t0 = omp_get_wtime();
      zeb::ST_LUNDDRUX(m);
      lund = std::min(lund, omp_get_wtime() - t0);
    }
    state.SetIterationTime(sed);
  }
  const double cells = m.geo.ncells;
  const double tri = zeb::bench::triad_gbs(100.0 * cells);
  state.counters["flow_ms"] = 1e3 * flow;
  state.counters["sed/flow"] = sed / flow;
  state.counters["lund/flow"] = lund / flow;
  zeb::bench::speedup_counters(state, one_thread()[n], threads, sed, tri);
}

void cases(benchmark::internal::Benchmark* b) {
  const int all = omp_get_num_procs();
  b->Args({1000, 1});
  if (all > 1) b->Args({1000, all});
  b->ArgNames({"n", "threads"});
}

}  // namespace

BENCHMARK(BM_EXP_SED)->Apply(cases)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
