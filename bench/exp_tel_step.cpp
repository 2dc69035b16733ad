// The explicit step on a telescoping grid beside the Cartesian step, in the
// same run.  A basin of 1 000 000 cells: a lattice of 1000 x 925 squares of
// 20 m, 250 patches of 10 x 10 of them refined to 10 m (100 000 cells, 10 %
// of the grid), 5 m deep, with a long wave of 0.1 m on it; the Cartesian
// reference is a basin of 1000 x 1000 squares of 20 m with the same wave.
// Both are set up from their files as a run sets them up (cards, grid,
// shared set-up, explicit set-up), then step at 1 thread and at all threads.
//
// Counters of a run:
//   tel_cell_steps/s, cart_cell_steps/s   active cells times steps over the
//                   wall time of the steps
//   tel/cart        the ratio of the two (target >= 0.6 at 1 thread)
//   speedup, triad_speedup, speedup/triad   at all threads, the telescoping
//                   step's and a STREAM triad's speed-up over 1 thread, and
//                   their ratio (target >= 2/3)
//   cart_speedup    the Cartesian step's speed-up
//   interface_share the share of the telescoping step spent in the
//                   interface-face routines (advection and momentum)
// Each time is the least of five blocks of 20 steps (each with one update
// step), the two families' blocks taken in turn.
#include <benchmark/benchmark.h>
#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench_measure.h"
#include "core/model.h"
#include "explicit/exp_lib.h"
#include "main/command_line.h"
#include "main/drivers.h"
#include "main/main_program.h"
#include "main/reports.h"
#include "main/subsystems.h"
#include "steering/steering.h"

namespace {

constexpr int kSteps = 20;
constexpr int kNx = 1000, kNy = 925, kPatch = 10;
constexpr float kH = 20.0f, kDepth = 5.0f;

// Coarse cell (i, j) (1-based) is refined when it lies in one of the 25 x 10
// patches of 10 x 10 cells.
bool refined(int i, int j) {
  const int pi = i - 16, pj = j - 21;
  return pi >= 0 && pj >= 0 && pi % 40 < kPatch && pi / 40 < 25 && pj % 90 < kPatch && pj / 90 < 10;
}

// The ".tel" text of the basin: coarse cells row by row, then the fine ones
// row by row; neighbour slots north (west first), east (north first), south
// (east first), west (south first).
std::string tel_text() {
  std::vector<int> coarse_id(static_cast<std::size_t>(kNx) * kNy, 0);
  std::vector<int> fine_id(static_cast<std::size_t>(4) * kNx * kNy, 0);
  auto cid = [&](int i, int j) -> int& { return coarse_id[static_cast<std::size_t>(j - 1) * kNx + (i - 1)]; };
  auto fid = [&](int i, int j) -> int& { return fine_id[static_cast<std::size_t>(j - 1) * 2 * kNx + (i - 1)]; };
  int n = 0;
  for (int j = 1; j <= kNy; ++j)
    for (int i = 1; i <= kNx; ++i)
      if (!refined(i, j)) cid(i, j) = ++n;
  for (int j = 1; j <= 2 * kNy; ++j)
    for (int i = 1; i <= 2 * kNx; ++i)
      if (refined((i + 1) / 2, (j + 1) / 2)) fid(i, j) = ++n;
  // The cell over fine lattice point (i, j): a fine cell or the coarse one holding it.
  auto at_fine = [&](int i, int j) {
    if (i < 1 || j < 1 || i > 2 * kNx || j > 2 * kNy) return 0;
    const int ci = (i + 1) / 2, cj = (j + 1) / 2;
    return refined(ci, cj) ? fid(i, j) : cid(ci, cj);
  };
  std::ostringstream s;
  s << "telescoping basin of the explicit step benchmark\n0.0 0.0 0.0 " << n << "\n";
  char line[200];
  auto put = [&](int id, float x, float y, float d, const int* sl) {
    std::snprintf(line, sizeof line, "%d %.1f %.1f %.1f %.1f %d %d %d %d %d %d %d %d %.3f\n", id, x, y, d, d, sl[0],
                  sl[1], sl[2], sl[3], sl[4], sl[5], sl[6], sl[7], kDepth);
    s << line;
  };
  for (int j = 1; j <= kNy; ++j)
    for (int i = 1; i <= kNx; ++i) {
      if (refined(i, j)) continue;
      const int fi = 2 * i - 1, fj = 2 * j - 1;  // south-west fine point of the cell
      auto pair = [&](int a, int b, int* sl) {     // one neighbour, or two fine halves
        sl[0] = a;
        sl[1] = a != b ? b : 0;
      };
      int sl[8];
      pair(at_fine(fi, fj + 2), at_fine(fi + 1, fj + 2), sl + 0);  // north: west first
      pair(at_fine(fi + 2, fj + 1), at_fine(fi + 2, fj), sl + 2);  // east: north first
      pair(at_fine(fi + 1, fj - 1), at_fine(fi, fj - 1), sl + 4);  // south: east first
      pair(at_fine(fi - 1, fj), at_fine(fi - 1, fj + 1), sl + 6);  // west: south first
      put(cid(i, j), kH * (i - 0.5f), kH * (j - 0.5f), kH, sl);
    }
  for (int j = 1; j <= 2 * kNy; ++j)
    for (int i = 1; i <= 2 * kNx; ++i) {
      if (!refined((i + 1) / 2, (j + 1) / 2)) continue;
      const int sl[8] = {at_fine(i, j + 1), 0, at_fine(i + 1, j), 0, at_fine(i, j - 1), 0, at_fine(i - 1, j), 0};
      put(fid(i, j), 0.5f * kH * (i - 0.5f), 0.5f * kH * (j - 0.5f), 0.5f * kH, sl);
    }
  return s.str();
}

std::string cart_text() {
  std::ostringstream s;
  s << "GRID_VERSION 1.0\nGRID_TYPE REGULAR\nGRID_ANGLE 0.0\nGRID_ORIGIN_X 0.0\nGRID_ORIGIN_Y 0.0\n"
    << "GRID_NUMBER_CELLS_X 1000\nGRID_NUMBER_CELLS_Y 1000\nGRID_RESOLUTION_X_BEGIN\n";
  for (int i = 0; i < 1000; ++i) s << kH << "\n";
  s << "GRID_RESOLUTION_X_END\nGRID_RESOLUTION_Y_BEGIN\n";
  for (int j = 0; j < 1000; ++j) s << kH << "\n";
  s << "GRID_RESOLUTION_Y_END\nGRID_DEPTHS_BEGIN\n";
  for (long k = 0; k < 1000L * 1000L; ++k) s << kDepth << "\n";
  s << "GRID_DEPTHS_END\n";
  return s.str();
}

// A model set up from its files in `dir` as a run is, before its first step,
// with the long wave on it.
std::unique_ptr<zeb::Model> set_up(const std::string& dir, const std::string& grid, const std::string& text,
                                   bool tel) {
  using namespace zeb;
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/" + grid) << text;
  std::ofstream(dir + "/bench.zbcards")
      << "ZEB_VERSION 5.2\nGRID_FILE \"" << grid << "\"\nHYDRO_TIMESTEP 0.5 sec\n"
      << "STARTING_DATE_TIME 2020-01-01 00:00:00 UTC\nDURATION_RUN 24.0 hrs\nDURATION_RAMP 0.0 hrs\n"
      << "SOLUTION_SCHEME EXPLICIT\nNUM_THREADS " << omp_get_num_procs() << "\nMANNINGS_N_CONSTANT 0.025\n"
      << "END_PARAMETERS\n";
  auto m = std::make_unique<Model>();
  bench::ScreenToNull quiet;
  STEERING_DEFAULT(*m);
  GET_COM_ARG(*m, {dir + "/bench.zbcards"});
  PRINT_HEADER(*m);
  SOLUTION_SCHEME_OPTION(*m);
  PRESTART(*m);
  omp_set_num_threads(omp_get_num_procs());
  m->exp.nup.nupdate = m->exp.nup.nupdate_count = 20;
  m->exp.nup.update_now = true;
  if (tel) exp_setup_tables_t(*m);
  else exp_setup_tables_c(*m);
  exp_start_c(*m);
  for (int i = 1; i <= m->geo.ncellsD; ++i)
    m->flow.eta(i) = 0.1f * std::cos(6.2831853f * m->geo.x(i) / 5000.0f);
  m->exp.g.etan_exp = m->flow.eta;
  return m;
}

struct Basins {
  std::unique_ptr<zeb::Model> tel, cart;
  Basins() {
    const std::string dir = "/tmp/bench_exp_tel_" + std::to_string(getpid());
    tel = set_up(dir + "/tel", "basin.tel", tel_text(), true);
    cart = set_up(dir + "/cart", "basin.cart", cart_text(), false);
    std::filesystem::remove_all(dir);
  }
};

Basins& basins() {
  static Basins b;
  return b;
}

// Mean wall time [s] of kSteps steps (one update step among them).
double step_time(zeb::Model& m, void (*step)(zeb::Model&)) {
  zeb::bench::ScreenToNull quiet;
  const double t0 = omp_get_wtime();
  for (int k = 0; k < kSteps; ++k) step(m);
  return (omp_get_wtime() - t0) / kSteps;
}

// Mean wall time [s] of the interface-face routines of one step.
double interface_time(zeb::Model& m) {
  const double t0 = omp_get_wtime();
  for (int k = 0; k < kSteps; ++k) {
    zeb::UPDATE_ADVECTION_TEL(m);
    zeb::UPDATE_MOMENTUM_TEL(m);
  }
  return (omp_get_wtime() - t0) / kSteps;
}

// The least of kRepeats of each time, the two families' blocks of steps
// taken in turn, so that a passing load on the machine weighs on both alike
// and a block it disturbs is not the one kept.
constexpr int kRepeats = 5;
struct Times {
  double tel = 1e30, cart = 1e30, interface = 1e30;
};
Times step_times(zeb::Model& tel, zeb::Model& cart) {
  {
    zeb::bench::ScreenToNull quiet;
    zeb::exp_step_t(tel);  // untimed: first touch of the work arrays at this thread count
    zeb::exp_step_c(cart);
  }
  Times t;
  for (int r = 0; r < kRepeats; ++r) {
    t.tel = std::min(t.tel, step_time(tel, zeb::exp_step_t));
    t.cart = std::min(t.cart, step_time(cart, zeb::exp_step_c));
    t.interface = std::min(t.interface, interface_time(tel));
  }
  return t;
}

struct OneThread {
  double tel = 0.0, cart = 0.0, triad = 0.0;
};

void BM_EXP_TEL_STEP(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  Basins& b = basins();
  static OneThread ref;
  omp_set_num_threads(threads);
  double tel = 0.0, cart = 0.0, interface = 0.0;
  for (auto _ : state) {
    const Times t = step_times(*b.tel, *b.cart);
    tel = t.tel;
    cart = t.cart;
    interface = t.interface;
    state.SetIterationTime(tel);
  }
  const double tri = zeb::bench::triad_gbs(32.0 * b.tel->geo.ncellsD);
  state.counters["tel_cells"] = b.tel->geo.ncells;
  state.counters["tel_cell_steps/s"] = b.tel->geo.ncells / tel;
  state.counters["cart_cell_steps/s"] = b.cart->geo.ncells / cart;
  state.counters["tel/cart"] = (b.tel->geo.ncells / tel) / (b.cart->geo.ncells / cart);
  state.counters["interface_share"] = interface / tel;
  if (threads == 1) {
    ref = {tel, cart, tri};
  } else if (ref.tel > 0.0) {
    state.counters["speedup"] = ref.tel / tel;
    state.counters["cart_speedup"] = ref.cart / cart;
    state.counters["triad_speedup"] = tri / ref.triad;
    state.counters["speedup/triad"] = (ref.tel / tel) / (tri / ref.triad);
  }
}

void cases(benchmark::internal::Benchmark* b) {
  b->Arg(1);
  if (omp_get_num_procs() > 1) b->Arg(omp_get_num_procs());
  b->ArgNames({"threads"});
}

}  // namespace

BENCHMARK(BM_EXP_TEL_STEP)->Apply(cases)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
