// The open boundaries' share of a flow step: a closed basin of 200 x 100
// cells of 10 m, 5 m deep, with a river (flux string) on its west side and a
// water level on its east side.  BM_FlowStep times whole steps; BM_OpenBoundaries
// times the open-boundary work of one step at the same state: the forcing
// evaluation once, and per outer iteration the discharge distribution (twice),
// the boundary face fluxes, the momentum face routines and the imposed levels.
// Its counter "share" is that time over the step's (the boundary treatment
// should stay below 5 %).
#include <benchmark/benchmark.h>
#include <omp.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

#include "bench_grids.h"
#include "boundaries/bnd_flow.h"
#include "core/model.h"
#include "main/command_line.h"
#include "main/drivers.h"
#include "main/main_program.h"
#include "main/reports.h"
#include "main/subsystems.h"
#include "steering/steering.h"

namespace {

namespace fs = std::filesystem;
constexpr int kNx = 200, kNy = 100;

std::unique_ptr<zeb::Model> basin_with_boundaries() {
  const fs::path dir = fs::temp_directory_path() / ("zeb_bench_bnd_" + std::to_string(getpid()));
  fs::create_directories(dir);
  zeb::bench::write_uniform_cart(dir / "basin.cart", kNx, kNy, 10.0, 5.0);
  std::ostringstream bid;
  bid << "2\n" << kNy - 2 << "\n";
  for (int j = 2; j < kNy; ++j) bid << kNx * (j - 1) + 1 << "\n";
  bid << kNy - 2 << "\n";
  for (int j = 2; j < kNy; ++j) bid << kNx * j << "\n";
  std::ofstream(dir / "basin.bid") << bid.str();
  std::ofstream(dir / "basin.zbcards")
      << "ZEB_VERSION 5.2\nGRID_FILE \"basin.cart\"\nHYDRO_TIMESTEP 10.0 sec\n"
         "STARTING_DATE_TIME 2020-01-01 00:00:00 UTC\nDURATION_RUN 1000.0 hrs\nDURATION_RAMP 0.0 hrs\n"
         "SOLUTION_SCHEME IMPLICIT\nMANNINGS_N_CONSTANT 0.025\n"
         "BOUNDARY_BEGIN\n  CELLSTRING basin.bid 1\n  FLUX_BEGIN\n    FLUX_VALUE 50.0 m^3/s/boundary\n"
         "  FLUX_END\nBOUNDARY_END\n"
         "BOUNDARY_BEGIN\n  CELLSTRING basin.bid 2\n  WSE_BEGIN\n    WSE_VALUE 0.0 m\n  WSE_END\nBOUNDARY_END\n"
         "END_PARAMETERS\n";
  auto m = zeb::bench::set_up_from_cards(dir / "basin.zbcards");
  // A few steps so that the river runs.
  for (int s = 0; s < 3; ++s) {
    zeb::TIMING(*m);
    zeb::FLOW_IMP(*m);
    zeb::FLOW_UPDATE(*m);
  }
  return m;
}

double step_seconds = 0.0;

void BM_FlowStep(benchmark::State& state) {
  auto m = basin_with_boundaries();
  const auto t0 = std::chrono::steady_clock::now();
  long n = 0;
  for (auto _ : state) {
    zeb::TIMING(*m);
    zeb::FLOW_IMP(*m);
    zeb::FLOW_UPDATE(*m);
    ++n;
  }
  step_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / std::max(1L, n);
  state.counters["cell_steps/s"] =
      benchmark::Counter(static_cast<double>(kNx * kNy), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["outer_iterations"] = m->com.niter;
}
BENCHMARK(BM_FlowStep)->Unit(benchmark::kMillisecond);

void BM_OpenBoundaries(benchmark::State& state) {
  auto m = basin_with_boundaries();
  zeb::TIMING(*m);
  zeb::FLOW_IMP(*m);
  const int niter = std::max(1, m->com.niter);
  auto& b = m->bnd;
  const auto t0 = std::chrono::steady_clock::now();
  long n = 0;
  for (auto _ : state) {
    zeb::BND_EVAL(*m);
    for (int it = 0; it < niter; ++it) {
      zeb::BNDRIVER_VEL(*m);
      for (const auto& r : b.bnd_q) zeb::BND_VEL_FLUX(*m, r.ncells, r.cells, r.faces);
      for (const auto& r : b.bnd_h) zeb::BND_VEL_OPENWSE_TEST(*m, r.ncells, r.cells, r.faces);
      for (auto& r : b.bnd_h) {
        if (r.windwave && r.wseadj.allocated()) zeb::BND_WSE_ADJUST(*m, r.ncells, r.cells, r.faces, r.wse, r.wseadj);
        zeb::BND_PP(*m, r.ncells, r.cells, r.faces, r.wse);
      }
      zeb::BNDRIVER_VEL(*m);
      zeb::BNDFLUX(*m);
    }
    ++n;
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / std::max(1L, n);
  if (step_seconds > 0.0) state.counters["share"] = s / step_seconds;
}
BENCHMARK(BM_OpenBoundaries)->Unit(benchmark::kMicrosecond);

}  // namespace
