// The hydraulic structures' share of an implicit flow step: a closed basin of
// 200 x 1000 cells of 10 m, 2 m deep, cut across by a weir line of 1000 cells
// (column 100, method 1) and bridged by 100 culverts from column 95 to column
// 105; the west half starts 0.2 m above the east half, so water crosses.
//
// BM_FlowStep/0 times whole steps of the basin without structures, /1 with
// them.  BM_StructureHooks times, at the state of the structured basin after
// its warm-up, the structure work of one step: per outer iteration the face
// fluxes (STRUCT_FLUX, twice, as the boundary routine calls it), the momentum
// and pressure-correction terms (STRUCT_UV, STRUCT_PP) and the eddy
// viscosity (STRUCT_VIS); once a step the wet/dry and ponding rules, the
// neighbours' velocities and the discharges with the culvert report lines.
// Its counter "share" is that time over the structured step's (the hooks
// should cost at most 3 %); "with/without" is the ratio of the two step times,
// which also holds the different flow the structures make.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>
#include <utility>

#include "bench_grids.h"
#include "bench_measure.h"
#include "core/model.h"
#include "main/command_line.h"
#include "main/drivers.h"
#include "main/main_program.h"
#include "main/reports.h"
#include "main/subsystems.h"
#include "steering/steering.h"
#include "structures/struct_hooks.h"

namespace {

namespace fs = std::filesystem;
constexpr int kNx = 200, kNy = 1000, kWeirCol = 100;

int id(int i, int j) { return (j - 1) * kNx + i; }

std::unique_ptr<zeb::Model> basin(bool structures) {
  const fs::path dir = fs::temp_directory_path() /
                       ("zeb_bench_struct_" + std::to_string(getpid()) + (structures ? "_s" : "_n"));
  fs::create_directories(dir);
  zeb::bench::write_uniform_cart(dir / "basin.cart", kNx, kNy, 10.0, 2.0);
  std::ostringstream c;
  c << "ZEB_VERSION 5.2\nGRID_FILE \"basin.cart\"\nHYDRO_TIMESTEP 10.0 sec\n"
       "STARTING_DATE_TIME 2020-01-01 00:00:00 UTC\nDURATION_RUN 1000.0 hrs\nDURATION_RAMP 0.0 hrs\n"
       "SOLUTION_SCHEME IMPLICIT\nMANNINGS_N_CONSTANT 0.025\n";
  if (structures) {
    c << "WEIR 1 " << kNy;
    for (int j = 1; j <= kNy; ++j) c << " " << id(kWeirCol, j);
    for (int j = 1; j <= kNy; ++j) c << " 1.0";
    c << " 2 1 0.5 0.5 -0.5 1\nCULVERT 100";
    for (int j = 5; j <= kNy; j += 10)
      c << "\n " << id(kWeirCol - 5, j) << " " << id(kWeirCol + 5, j)
        << " 1 0 1.0 1.0 -1.5 -1.5 100.0 0.5 0.5 0.5 0.5 0.04 0.02 0.0 180.0";
    c << "\n";
  }
  c << "END_PARAMETERS\n";
  std::ofstream(dir / "basin.zbcards") << c.str();
  zeb::bench::ScreenToNull quiet;
  auto m = zeb::bench::set_up_from_cards(dir / "basin.zbcards");
  auto& flow = m->flow;
  for (int i = 1; i <= m->geo.ncells; ++i) {
    const float eta = m->geo.x(i) < kWeirCol * 10.0 - 10.0 ? 0.2f : 0.0f;
    flow.p(i) = flow.grav * eta;
    flow.h(i) = eta - m->geo.zb(i);
  }
  flow.p1 = flow.p;
  flow.h1 = flow.h;
  for (int s = 0; s < 3; ++s) {
    zeb::TIMING(*m);
    zeb::FLOW_IMP(*m);
    zeb::FLOW_UPDATE(*m);
  }
  return m;
}

double step_seconds[2] = {0.0, 0.0};

void BM_FlowStep(benchmark::State& state) {
  const int with = static_cast<int>(state.range(0));
  auto m = basin(with == 1);
  zeb::bench::ScreenToNull quiet;
  const auto t0 = std::chrono::steady_clock::now();
  long n = 0;
  for (auto _ : state) {
    zeb::TIMING(*m);
    zeb::FLOW_IMP(*m);
    zeb::FLOW_UPDATE(*m);
    ++n;
  }
  step_seconds[with] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / std::max(1L, n);
  state.counters["cell_steps/s"] =
      benchmark::Counter(static_cast<double>(kNx * kNy), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["outer_iterations"] = m->com.niter;
  if (with == 1 && step_seconds[0] > 0.0) state.counters["with/without"] = step_seconds[1] / step_seconds[0];
}
BENCHMARK(BM_FlowStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StructureHooks(benchmark::State& state) {
  auto m = basin(true);
  zeb::bench::ScreenToNull quiet;
  zeb::TIMING(*m);
  zeb::FLOW_IMP(*m);
  const int niter = std::max(1, m->com.niter);
  auto& flow = m->flow;
  zeb::Array<int> reach = flow.iwet;  // the ponding rule's output, kept apart from the state
  const auto t0 = std::chrono::steady_clock::now();
  long n = 0;
  for (auto _ : state) {
    for (int it = 0; it < niter; ++it) {
      zeb::STRUCT_FLUX(*m);
      zeb::STRUCT_UV(*m);
      zeb::STRUCT_PP(*m);
      zeb::STRUCT_FLUX(*m);
      zeb::STRUCT_VIS(*m);
    }
    zeb::STRUCT_POND(*m, flow.iwet, reach);
    zeb::STRUCT_WETDRY(*m);
    zeb::FLUXTHRUSTRUCTURE(*m);
    // The neighbours' velocities doubled, then taken back exactly (by the
    // routine that halves them at the old level) so repetitions do not grow.
    zeb::STRUCT_VELBND(*m);
    std::swap(flow.u, flow.u1);
    std::swap(flow.v, flow.v1);
    zeb::struct_velbnd_old_level(*m);
    std::swap(flow.u, flow.u1);
    std::swap(flow.v, flow.v1);
    ++n;
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / std::max(1L, n);
  state.counters["outer_iterations"] = niter;
  if (step_seconds[1] > 0.0) state.counters["share"] = s / step_seconds[1];
}
BENCHMARK(BM_StructureHooks)->Unit(benchmark::kMicrosecond);

}  // namespace
