// The whole implicit time loop of a tidal basin at 1, 2, 4 and 8 threads.
//
// The case: a basin 60 km long (west to east) and 30 km wide, 10 m deep, no
// bed or wall friction, closed but for its west edge, where an M2 tide of
// 0.05 m (unramped) drives it; steps of 600 s, the default solver (GMRES with
// the incomplete LU factors), the water levels and currents written at the
// end.  Three grids: 160 x 80 cells (12,800), 480 x 240 (115,200, cells of
// 125 m) and 1000 x 1000 (a million).  Each run is the program's own run of
// a card file written here (ZEB2D_MAIN in this process: set-up, time loop,
// outputs); the time is that of the time loop alone, from the start of its
// first step to the end of its last (the set-up reads the grid file, as the
// program does, and is not timed).
//
// Rounds: each round runs the case once at every thread count, 1, 2, 4, 8
// in odd rounds and 8, 4, 2, 1 in even ones, and right before each run sweeps
// a triad (a = b + s c) over as many bytes as the run holds (its resident
// memory at the start of its loop) on the same team, the median of ten
// sweeps.  A figure is the median over the rounds, so a change in the
// machine's load weighs alike on the thread counts, and on the run and the
// triad beside it.  The team of a run is the threads it asks for whatever
// else the machine runs (team_follows_free_processors off): the figures
// show what the threads give, not what the machine left free.
//
// Printed (standard error) and as counters, per thread count T:
//   s_T        the loop's wall time [s], median of the rounds
//   x_T        its speed-up over one thread, triad_x_T the triad's
//   worst_slowdown   the largest t(b)/t(a) - 1 over thread counts a < b
//                    (<= 0: no thread count is slower than a smaller one)
// and the share of the loop each part takes at 1 thread and at the most
// threads (from the profiling hooks of the step and of the solvers):
// momentum and pressure-correction assembly, the U and V solves, the
// pressure-correction solve, and within the solves the incomplete
// factorisations and the triangular sweeps; `rest' is the loop less the
// step's solves and assemblies (forcing, wet/dry state, corrections,
// gradients, face values, friction, outputs, the end of the step).
// same_bits is 1 when the water levels and currents at the end of the loop
// are the same bits at every thread count.
#include <benchmark/benchmark.h>
#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench_grids.h"
#include "bench_measure.h"
#include "core/model.h"
#include "core/run_stopped.h"
#include "core/thread_wait.h"
#include "main/main_program.h"

namespace {

namespace fs = std::filesystem;

constexpr double kLength = 60000.0, kWidth = 30000.0, kDepth = 10.0;  // [m]
constexpr double kDt = 600.0;                                        // [s]
constexpr int kTeams[] = {1, 2, 4, 8};
constexpr int kNTeams = 4;

fs::path case_dir(int nx, int ny) {
  return fs::temp_directory_path() /
         ("zeb_bench_tidal_" + std::to_string(getpid()) + "_" + std::to_string(nx) + "x" + std::to_string(ny));
}

// The grid, the west-edge string and one card file per thread count.
void write_case(const fs::path& dir, int nx, int ny, int steps) {
  fs::create_directories(dir);
  std::ostringstream cart;
  cart << "GRID_VERSION 1.0\nGRID_TYPE REGULAR\nGRID_ANGLE 0.0\nGRID_ORIGIN_X 0.0\nGRID_ORIGIN_Y 0.0\n"
       << "GRID_NUMBER_CELLS_X " << nx << "\nGRID_NUMBER_CELLS_Y " << ny << "\nGRID_RESOLUTION_X_BEGIN\n";
  for (int i = 0; i < nx; ++i) cart << kLength / nx << "\n";
  cart << "GRID_RESOLUTION_X_END\nGRID_RESOLUTION_Y_BEGIN\n";
  for (int j = 0; j < ny; ++j) cart << kWidth / ny << "\n";
  cart << "GRID_RESOLUTION_Y_END\nGRID_DEPTHS_BEGIN\n";
  for (long k = 0; k < static_cast<long>(nx) * ny; ++k) cart << kDepth << "\n";
  cart << "GRID_DEPTHS_END\n";
  std::ofstream(dir / "basin.cart") << cart.str();
  std::ostringstream bid;
  bid << "1\n" << ny << "\n";
  for (int j = 0; j < ny; ++j) bid << static_cast<long>(j) * nx + 1 << "\n";
  std::ofstream(dir / "basin.bid") << bid.str();
  const double hours = steps * kDt / 3600.0;
  for (const int t : kTeams) {
    std::ofstream(dir / ("basin_" + std::to_string(t) + ".zbcards"))
        << "ZEB_VERSION 5.2\nGRID_FILE \"basin.cart\"\nHYDRO_TIMESTEP " << kDt << " sec\n"
        << "STARTING_DATE_TIME 2020-01-01 00:00:00 UTC\nDURATION_RUN " << hours << " hrs\nDURATION_RAMP 0.0 hrs\n"
        << "SOLUTION_SCHEME IMPLICIT\nNUM_THREADS " << t << "\nMANNINGS_N_CONSTANT 0.0\nUSE_WALL_FRICTION OFF\n"
        << "BOUNDARY_BEGIN\n  NAME Mouth\n  CELLSTRING \"basin.bid\" 1\n  TIDAL_BEGIN\n"
        << "    CONSTITUENT M2 0.05 0.0\n  TIDAL_END\nBOUNDARY_END\n"
        << "TIME_LIST_1 1 0.0 " << hours << " " << hours << "\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n"
        << "END_PARAMETERS\n";
  }
}

// Resident memory of this process [bytes].
double resident_bytes() {
  std::ifstream f("/proc/self/statm");
  long pages = 0, resident = 0;
  f >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// Parts of the loop a run's clock tells apart.
enum Part { kAssembly, kUvSolve, kPSolve, kFactor, kSweeps, kRest, kParts };
constexpr const char* kPartNames[kParts] = {"assembly", "uv_solve", "p_solve", "factor", "sweeps", "rest"};

// The clock behind the profiling hooks of one run.
struct RunClock {
  zeb::Model* m = nullptr;
  bool started = false, ended = false;
  zeb::FlowStage current = zeb::FlowStage::outside;
  double since = 0.0, loop_start = 0.0, loop = 0.0;
  double stage[5] = {};
  int depth = 0;  // solver parts open (they do not nest, but a hook may be late)
  double part_since = 0.0, part[2] = {};
  long calls[2] = {};                 // factorisations, and LUSOL calls (two sweeps each)
  double bytes = 0.0;                 // resident at the loop's start
  std::vector<float> p, u, v;         // the state at the loop's end

  static void stage_hook(void* ctx, zeb::FlowStage s) { static_cast<RunClock*>(ctx)->enter(s); }
  static void part_hook(void* ctx, zeb::SolverPart s, bool on) { static_cast<RunClock*>(ctx)->solver(s, on); }

  void enter(zeb::FlowStage s) {
    const double now = omp_get_wtime();
    if (!started) {
      started = true;
      bytes = resident_bytes();
      loop_start = omp_get_wtime();
      since = loop_start;
      current = s;
      return;
    }
    stage[static_cast<int>(current)] += now - since;
    current = s;
    since = now;
    if (s == zeb::FlowStage::outside && !ended) {
      ended = true;
      loop = now - loop_start;
      const auto& f = m->flow;
      const int n = m->geo.ncells;
      p.assign(f.p.data(), f.p.data() + n);
      u.assign(f.u.data(), f.u.data() + n);
      v.assign(f.v.data(), f.v.data() + n);
    }
  }
  void solver(zeb::SolverPart s, bool on) {
    const double now = omp_get_wtime();
    if (on) {
      part_since = now;
      ++calls[static_cast<int>(s)];
    } else {
      part[static_cast<int>(s)] += now - part_since;
    }
  }
  // Shares of the loop.
  std::array<double, kParts> shares() const {
    std::array<double, kParts> s{};
    s[kAssembly] = stage[static_cast<int>(zeb::FlowStage::assembly)] / loop;
    s[kUvSolve] = stage[static_cast<int>(zeb::FlowStage::momentum_solve)] / loop;
    s[kPSolve] = stage[static_cast<int>(zeb::FlowStage::pressure_solve)] / loop;
    s[kFactor] = part[0] / loop;
    s[kSweeps] = part[1] / loop;
    s[kRest] = 1.0 - s[kAssembly] - s[kUvSolve] - s[kPSolve];
    return s;
  }
};

// One run of the program on the card file of `threads` threads.
RunClock run_case(const fs::path& dir, int threads) {
  RunClock clock;
  auto m = std::make_unique<zeb::Model>();
  clock.m = m.get();
  m->flow.stage_hook = &RunClock::stage_hook;
  m->flow.stage_ctx = &clock;
  m->solv.part_hook = &RunClock::part_hook;
  m->solv.part_ctx = &clock;
  const fs::path here = fs::current_path();
  fs::current_path(dir);
  std::string arg = "basin_" + std::to_string(threads) + ".zbcards";
  char* argv[] = {arg.data(), nullptr};
  bool ok = true;
  {
    zeb::bench::ScreenToNull quiet;
    try {
      zeb::ZEB2D_MAIN(*m, 1, argv);
    } catch (const zeb::RunStopped&) {
      ok = false;
    }
  }
  fs::current_path(here);
  if (!ok || !clock.ended) {
    std::fprintf(stderr, "tidal_threads: the run at %d threads stopped; see %s\n", threads, dir.c_str());
    clock.loop = 0.0;
  }
  return clock;
}

// The median sweep time [s] of a triad over `bytes` bytes on `threads` threads.
double triad_seconds(double bytes, int threads) {
  omp_set_num_threads(threads);
  const long ne = std::max(1024L, static_cast<long>(bytes / 12.0));
  std::unique_ptr<float[]> a(new float[ne]), b(new float[ne]), c(new float[ne]);
  float *pa = a.get(), *pb = b.get(), *pc = c.get();
#pragma omp parallel for schedule(static)
  for (long i = 0; i < ne; ++i) pa[i] = 0.0f, pb[i] = 1.0f, pc[i] = 2.0f;
  std::vector<double> t;
  for (int r = 0; r < 11; ++r) {
    const double t0 = omp_get_wtime();
#pragma omp parallel for schedule(static)
    for (long i = 0; i < ne; ++i) pa[i] = pb[i] + 0.5f * pc[i];
    benchmark::DoNotOptimize(pa[ne / 2]);
    if (r > 0) t.push_back(omp_get_wtime() - t0);
  }
  return zeb::bench::median_of(std::move(t));
}

// A whole number from the environment, or the case's own.
int setting(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

double load_average() {
  std::ifstream f("/proc/loadavg");
  double l = 0.0;
  f >> l;
  return l;
}

void BM_TidalThreads(benchmark::State& state) {
  const int nx = static_cast<int>(state.range(0)), ny = static_cast<int>(state.range(1));
  const int steps = setting("STEPS", static_cast<int>(state.range(2)));
  const int rounds = setting("ROUNDS", static_cast<int>(state.range(3)));
  const int procs = omp_get_num_procs();
  int teams = 0;
  while (teams < kNTeams && kTeams[teams] <= procs) ++teams;
  const fs::path dir = case_dir(nx, ny);
  write_case(dir, nx, ny, steps);
  zeb::team_follows_free_processors = false;
  const double load0 = load_average();

  std::vector<double> loop[kNTeams], triad[kNTeams];
  std::vector<std::array<double, kParts>> shares[kNTeams];
  long factorisations = 0, lusols = 0;  // of the first run
  bool same = true;
  double run_bytes = 0.0;
  for (auto _ : state) {
    std::vector<float> p1, u1, v1;
    for (int r = 0; r < rounds; ++r) {
      for (int k = 0; k < teams; ++k) {
        const int q = r % 2 == 0 ? k : teams - 1 - k;
        const int t = kTeams[q];
        // The triad over the bytes the first run held (a first guess of
        // 1.7 kB a cell before it).
        triad[q].push_back(triad_seconds(run_bytes > 0.0 ? run_bytes : 1700.0 * nx * ny, t));
        const RunClock c = run_case(dir, t);
        if (c.loop <= 0.0) {
          state.SkipWithError("a run stopped");
          zeb::team_follows_free_processors = true;
          return;
        }
        if (run_bytes == 0.0) run_bytes = c.bytes, factorisations = c.calls[0], lusols = c.calls[1];
        loop[q].push_back(c.loop);
        shares[q].push_back(c.shares());
        if (p1.empty()) {
          p1 = c.p, u1 = c.u, v1 = c.v;
        } else {
          same = same && c.p.size() == p1.size() &&
                 std::memcmp(c.p.data(), p1.data(), p1.size() * sizeof(float)) == 0 &&
                 std::memcmp(c.u.data(), u1.data(), u1.size() * sizeof(float)) == 0 &&
                 std::memcmp(c.v.data(), v1.data(), v1.size() * sizeof(float)) == 0;
        }
      }
    }
    state.SetIterationTime(1.0);
  }
  zeb::team_follows_free_processors = true;
  const double load1 = load_average();

  double med[kNTeams] = {}, tri[kNTeams] = {};
  for (int q = 0; q < teams; ++q) med[q] = zeb::bench::median_of(loop[q]), tri[q] = zeb::bench::median_of(triad[q]);
  auto median_shares = [&](int q) {
    std::array<double, kParts> s{};
    for (int p = 0; p < kParts; ++p) {
      std::vector<double> v;
      for (const auto& a : shares[q]) v.push_back(a[p]);
      s[p] = zeb::bench::median_of(v);
    }
    return s;
  };
  const std::array<double, kParts> share1 = median_shares(0), shareN = median_shares(teams - 1);
  double worst = -1.0;
  for (int a = 0; a < teams; ++a)
    for (int b = a + 1; b < teams; ++b) worst = std::max(worst, med[b] / med[a] - 1.0);

  std::fprintf(stderr, "\ntidal basin %d x %d cells, %d steps of %.0f s, %d rounds; load %.1f before, %.1f after\n", nx,
               ny, steps, kDt, rounds, load0, load1);
  std::fprintf(stderr, "%8s %10s %9s %9s %10s %8s   %s\n", "threads", "loop [s]", "speed-up", "triad x", "x/triad",
               "s/step", "rounds [s]");
  for (int q = 0; q < teams; ++q) {
    std::string all;
    for (const double t : loop[q]) all += " " + std::to_string(t).substr(0, 6);
    std::fprintf(stderr, "%8d %10.3f %9.2f %9.2f %10.2f %8.3f  %s\n", kTeams[q], med[q], med[0] / med[q],
                 tri[0] / tri[q], (med[0] / med[q]) / (tri[0] / tri[q]), med[q] / steps, all.c_str());
  }
  std::fprintf(stderr, "a step: %.1f factorisations, %.1f preconditioner solves (two triangular sweeps each)\n",
               static_cast<double>(factorisations) / steps, static_cast<double>(lusols) / steps);
  std::fprintf(stderr, "largest slowdown of a thread count over a smaller one: %+.1f %%;  same bits: %s\n",
               100.0 * worst, same ? "yes" : "NO");
  std::fprintf(stderr, "seconds a step %8s", "");
  for (int p = 0; p < kParts; ++p) std::fprintf(stderr, " %9s", kPartNames[p]);
  for (int q = 0; q < teams; ++q) {
    const std::array<double, kParts> sh = median_shares(q);
    std::fprintf(stderr, "\n  at %d thread%s %9s", kTeams[q], q == 0 ? " " : "s", "");
    for (int p = 0; p < kParts; ++p) std::fprintf(stderr, " %9.4f", sh[p] * med[q] / steps);
  }
  std::fprintf(stderr, "\nshare of the loop %5s", "");
  for (int p = 0; p < kParts; ++p) std::fprintf(stderr, " %9s", kPartNames[p]);
  std::fprintf(stderr, "\n  at 1 thread %10s", "");
  for (int p = 0; p < kParts; ++p) std::fprintf(stderr, " %8.1f%%", 100.0 * share1[p]);
  std::fprintf(stderr, "\n  at %d threads %9s", kTeams[teams - 1], "");
  for (int p = 0; p < kParts; ++p) std::fprintf(stderr, " %8.1f%%", 100.0 * shareN[p]);
  std::fprintf(stderr, "\n  (factor and sweeps lie within the solves)\n");

  for (int q = 0; q < teams; ++q) {
    const std::string t = std::to_string(kTeams[q]);
    state.counters["s_" + t] = med[q];
    if (q > 0) {
      state.counters["x_" + t] = med[0] / med[q];
      state.counters["triad_x_" + t] = tri[0] / tri[q];
    }
  }
  state.counters["worst_slowdown"] = worst;
  state.counters["same_bits"] = same ? 1.0 : 0.0;
  for (int p = 0; p < kParts; ++p) {
    state.counters[std::string(kPartNames[p]) + "_1"] = share1[p];
    state.counters[std::string(kPartNames[p]) + "_" + std::to_string(kTeams[teams - 1])] = shareN[p];
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

BENCHMARK(BM_TidalThreads)
    ->ArgNames({"nx", "ny", "steps", "rounds"})
    ->Args({160, 80, 72, 5})
    ->Args({480, 240, 8, 7})
    ->Args({1000, 1000, 4, 5})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
