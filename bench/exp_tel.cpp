// The explicit solver on a telescoping basin (bench_grids.h: tel_basin, about
// a tenth of its cells in 2:1 patches), 1 000 000 cells.
//
// Set-up (BM_EXP_TEL_SETUP): the telescoping set-up after the shared one
// (cards, face and neighbour tables, stencils, weights, start state, classes,
// boundary tables) on the basin and on the basin with twice the rows, at one
// thread.  Counters:
//   setup_s          set-up time of the basin, arrays on fresh pages [s]
//   setup_doubling   set-up time of the doubled basin over that of the basin,
//                    each the fastest of four repeated set-ups on the same
//                    model (target <= 2.2: the set-up is linear in the cell
//                    count)
//   cold_doubling    the same for the first set-up of each, which also maps
//                    its pages (on a loaded machine the noisiest figure)
//   setup/cartesian  the first set-up over the Cartesian set-up of a square
//                    grid of about the same cell count, same run and thread
//                    count
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "bench_grids.h"
#include "bench_measure.h"
#include "core/model.h"
#include "explicit/exp_lib.h"

namespace {

constexpr int kCoarse = 961;  // 961 x 961 coarse cells: 1.0e6 cells in all

void no_call(zeb::Model&, const char*) {}

// The run settings the explicit set-up reads, with its card file.
void settings(zeb::Model& m, const std::string& cards) {
  for (auto* a : {&m.flow.eta, &m.flow.h, &m.flow.u, &m.flow.v, &m.flow.uv}) a->allocate(m.geo.ncellsD);
  m.flow.iwet.allocate(m.geo.ncellsD);
  m.run.ctlfile = cards;
  m.run.dgfile = "/dev/null";
  m.com.dt = 1.0f;
  m.com.dtime = 1.0;
  m.com.durationhrs = 24.0f;
  m.com.stimet = 86400.0f;
  m.com.rampdur = 1.0f;
  m.com.nthreads = omp_get_max_threads();
  m.flow.hmin = 0.05f;
  m.hot.coldstart = true;
  m.exp.nup.nupdate = m.exp.nup.nupdate_count = 20;
  m.exp.trace = no_call;
}

std::string card_file() {
  const std::string cards = "/tmp/bench_exp_tel_" + std::to_string(getpid()) + ".zbcards";
  std::ofstream(cards) << "END_PARAMETERS\n";
  return cards;
}

// Seconds of the telescoping set-up on a basin of nx x ny coarse cells: the
// first set-up (arrays on fresh pages, as in a run) and the fastest of four
// more on the same model (arrays in place: the work of the set-up itself).
struct SetupTimes {
  double cold = 0.0, warm = 1e30;
  int cells = 0;
};
SetupTimes tel_setup_seconds(int nx, int ny) {
  auto mp = std::make_unique<zeb::Model>();
  zeb::Model& m = *mp;
  SetupTimes r;
  r.cells = zeb::bench::tel_basin(m, nx, ny);
  const std::string cards = card_file();
  settings(m, cards);
  zeb::bench::ScreenToNull quiet;
  for (int k = 0; k < 5; ++k) {
    const double t0 = omp_get_wtime();
    zeb::exp_setup_tables_t(m);
    const double t = omp_get_wtime() - t0;
    if (k == 0) r.cold = t;
    else r.warm = std::min(r.warm, t);
  }
  std::remove(cards.c_str());
  return r;
}

// Seconds of the Cartesian set-up on a square grid of about `cells` cells.
double cartesian_setup_seconds(int cells) {
  auto mp = std::make_unique<zeb::Model>();
  zeb::Model& m = *mp;
  zeb::bench::square_grid(m, static_cast<int>(std::lround(std::sqrt(static_cast<double>(cells)))));
  const std::string cards = card_file();
  settings(m, cards);
  zeb::bench::ScreenToNull quiet;
  const double t0 = omp_get_wtime();
  zeb::exp_setup_tables_c(m);
  const double t = omp_get_wtime() - t0;
  std::remove(cards.c_str());
  return t;
}

void BM_EXP_TEL_SETUP(benchmark::State& state) {
  omp_set_num_threads(1);
  // Every large array on fresh pages, as in a run: without this the
  // allocator keeps freed blocks below its moving threshold (up to 32 MB) for
  // the next model, so the smaller basin would reuse mapped pages that the
  // larger one has to map.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  SetupTimes one, two;
  double cart = 0.0;
  for (auto _ : state) {
    one = tel_setup_seconds(kCoarse, kCoarse);
    two = tel_setup_seconds(kCoarse, 2 * kCoarse);
    cart = cartesian_setup_seconds(one.cells);
    state.SetIterationTime(one.cold);
  }
  state.counters["cells"] = one.cells;
  state.counters["setup_s"] = one.cold;
  state.counters["setup_doubling"] = two.warm / one.warm;
  state.counters["cold_doubling"] = two.cold / one.cold;
  state.counters["setup/cartesian"] = one.cold / cart;
}

}  // namespace

BENCHMARK(BM_EXP_TEL_SETUP)->UseManualTime()->Iterations(1)->Repetitions(2)->Unit(benchmark::kMillisecond);
