// One march of the spectral wave model across a 500 x 500 grid: a plane
// beach of 10 m cells from 20 m offshore to dry land near the last columns,
// uniform along the rows; half plane, 36 direction bins of 180/37 degrees,
// 30 frequencies log-spaced from 0.04 to 0.5 Hz (Hs 1 m, Tp 10 s, cos^20
// about the march direction or about -40 degrees, where the waves cross the
// rows against the relaxation's sweep), no wind, no current, the GSR solver
// (isolv 0) at the model's tolerance of 1e-6 (largest relative change of a
// sweep) and, for reference, at 1e-3 (the tolerance coarse grids had
// before, which left the waves crossing against the sweep short of their
// energy), the default breaking cap.  The grid goes through the pass preparation of the
// program (working depth, corner depths, cell codes); the spectrum is set
// directly, so that all 30 frequencies and 36 bins are marched (the
// preparation of an input spectrum would fold its tails into the peak and
// group the frequencies by three).
//
// Counters, at one thread and at all cores:
// - march_s: wall time of the march (INITL and SETIN);
// - sweeps/s, updates/s: the solver's relaxation sweeps over a column system
//   and its equation updates (sweeps times equations), per second of march;
// - kin%, setab%, solve%: time shares of the kinematics (SGMA, VELOC and
//   their dispersion solves), the coefficients (SETAB, with its two
//   dispersion solves per bin) and the solver, in the threads' time (wall
//   time times threads; the rest is the per-cell parameters and the threads'
//   waits);
// - solver_GB/s: 48 B per equation update (5 coefficients, 5 coupling
//   numbers, right-hand side, solution) per second of solver time (the
//   threads' solver time over the threads), beside a
//   STREAM-like triad over as many bytes as one column system measured in
//   the same run at the same thread count ("of_triad"; target at least 0.5);
// - at more than one thread, the speed-up of the march over the one-thread
//   run and the triad's (target: speedup/triad at least 0.5);
// - x_tol1e-3: the march time over that of the same march at the tolerance
//   of 1e-3, measured in the same run (the cost of the model's tolerance);
// - x_peer: the march time over the peer model's time on its own 500 x 500
//   stationary case with 36 directions and 30 frequencies (SWAN 41.45AB.3:
//   263 s at 1 thread, about 50 s at 8 threads; target at most 1).
#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <memory>

#include "bench_measure.h"
#include "core/model.h"
#include "waves/wave_march.h"
#include "waves/wave_pass_head.h"
#include "waves/wave_prep_spectrum.h"
#include "waves/wave_prepare.h"

namespace {

constexpr int kN = 500;
constexpr float kDx = 10.0f;  // [m]
constexpr int kFreq = 30, kBins = 36;
constexpr double kBytesPerUpdate = 48.0;
constexpr double kPeerOne = 263.0, kPeerAll = 50.0;  // [s]

// JONSWAP (gamma 3.3) shape of peak frequency fp, not normalised.
float jonswap(float f, float fp) {
  const float s = f <= fp ? 0.07f : 0.09f;
  const float r = (f - fp) / (s * fp);
  return std::pow(f, -5.0f) * std::exp(-1.25f * std::pow(fp / f, 4.0f)) * std::pow(3.3f, std::exp(-0.5f * r * r));
}

void set_spectrum(zeb::GLOBAL_INLINE& w, float peak) {
  w.nfw = kFreq;
  w.ndw = kBins;
  w.idir1 = 1;
  w.iview = 0;
  const float ratio = std::pow(0.5f / 0.04f, 1.0f / (kFreq - 1));
  for (int k = 0; k < kFreq; ++k) w.fw[k] = 0.04f * std::pow(ratio, static_cast<float>(k));
  zeb::wave_bin_widths(w);
  w.dth = w.pi / static_cast<float>(kBins + 1);
  for (int d = 1; d <= kBins; ++d) {
    const float th = static_cast<float>(d) * w.dth - w.pio2;
    w.thb[d - 1] = th, w.cthb[d - 1] = std::cos(th), w.sthb[d - 1] = std::sin(th);
  }
  // Energy per bin, scaled to Hs = 1 m.
  double e = 0.0;
  for (int k = 1; k <= kFreq; ++k)
    for (int d = 1; d <= kBins; ++d) {
      const float c = std::max(0.0f, std::cos(w.thb[d - 1] - peak));
      w.ein(k, d) = jonswap(w.fw[k - 1], 0.1f) * std::pow(c, 20.0f) * w.dfw[k - 1] * w.dth;
      e += w.ein(k, d);
    }
  const float scale = static_cast<float>(1.0 / 16.0 / e);
  for (int k = 1; k <= kFreq; ++k)
    for (int d = 1; d <= kBins; ++d) w.ein(k, d) *= scale;
  w.hs0 = 1.0f;
  w.hcoef = 4.0f;
  w.fpin = 0.1f;
  w.thpk = w.thpk2 = peak;
  std::fill(w.hsrow.begin(), w.hsrow.end(), w.hs0);
}

struct Case {
  zeb::Model m;
  zeb::WaveMarch mr;
};

Case& the_case() {
  static std::unique_ptr<Case> c;
  if (!c) {
    c = std::make_unique<Case>();
    auto& m = c->m;
    auto& w = m.waveglobal;
    m.run.runmode = 1;
    m.run.dgfile = "/dev/null";
    zeb::wave_allocate_grid(w, kN, kN);
    // 20 m at the first cell centre, dry from about column 480 on.
    for (int j = 1; j <= kN; ++j)
      for (int i = 1; i <= kN; ++i) w.dtot(i, j) = 20.0f - 20.0f * (static_cast<float>(i) - 0.5f) / 480.0f;
    std::fill(w.dxw.begin(), w.dxw.end(), kDx);
    std::fill(w.dyw.begin(), w.dyw.end(), kDx);
    w.dxcell = kDx;
    w.dmax = w.dmaxw = 20.0f;
    w.iprp = w.iprpw = 1;
    w.iwnd = 1;
    w.isolv = 0;
    w.akap = 0.0f;
    w.ipass = 0;
    w.hs0 = 1.0f;
    w.wspd = 0.0f;
    w.wdir = 0.0f;
    std::fill(w.efac.begin(), w.efac.end(), 1.0f);
    std::fill(w.dcolmin.begin(), w.dcolmin.end(), 999.0f);
    w.icolstr = 10000;
    zeb::bench::ScreenToNull quiet;
    zeb::wave_prepare_grid(m);
    set_spectrum(w, 0.0f);
    zeb::wave_pass_head(m);
    zeb::wave_march_allocate(m, c->mr);
  }
  return *c;
}

void BM_WaveMarch(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  const bool oblique = state.range(1) != 0, loose = state.range(2) != 0;
  Case& c = the_case();
  auto& w = c.m.waveglobal;
  auto& mr = c.mr;
  set_spectrum(w, oblique ? -40.0f * w.deg2rad : 0.0f);
  mr.limits = loose ? zeb::ColumnLimits{1e-3f, 1000, 500} : zeb::column_limits();
  omp_set_num_threads(threads);
  w.iproc = threads;
  mr.timing = true;
  double wall = 1e30, kin = 0.0, setab = 0.0, solve = 0.0;
  long sweeps = 0, updates = 0;
  for (auto _ : state) {
    mr.t_kin = mr.t_setab = mr.t_solve = 0.0;
    mr.sweeps = mr.updates = 0;
    w.ibrw.fill(0);
    zeb::bench::ScreenToNull quiet;  // the march's column lines
    const double t0 = omp_get_wtime();
    zeb::INITL(w, mr);
    int lim = zeb::wave_lim(w);
    zeb::SETIN(c.m, mr, zeb::WaveCopy::standalone, lim);
    const double t = omp_get_wtime() - t0;
    if (t < wall) wall = t, kin = mr.t_kin, setab = mr.t_setab, solve = mr.t_solve, sweeps = mr.sweeps, updates = mr.updates;
    benchmark::DoNotOptimize(w.hwp(kN / 2, kN / 2));
  }
  const double triad = zeb::bench::triad_gbs(kBytesPerUpdate * kN * kBins);
  state.counters["march_s"] = wall;
  state.counters["sweeps/s"] = sweeps / wall;
  state.counters["updates/s"] = updates / wall;
  const double busy = wall * threads;
  state.counters["kin%"] = 100.0 * kin / busy;
  state.counters["setab%"] = 100.0 * setab / busy;
  state.counters["solve%"] = 100.0 * solve / busy;
  const double gbs = solve > 0.0 ? kBytesPerUpdate * updates / (solve / threads) * 1e-9 : 0.0;
  state.counters["solver_GB/s"] = gbs;
  state.counters["triad_GB/s"] = triad;
  state.counters["of_triad"] = gbs / triad;
  state.counters["x_peer"] = wall / (threads == 1 ? kPeerOne : kPeerAll);
  state.counters["H_mid"] = w.hwp(kN / 2, kN / 2);
  // The loose tolerance's run of the same case comes first (see the
  // argument order): the model's tolerance is measured beside it.
  static std::map<std::pair<int, bool>, double> loose_wall;
  if (loose)
    loose_wall[{threads, oblique}] = wall;
  else if (const auto it = loose_wall.find({threads, oblique}); it != loose_wall.end())
    state.counters["x_tol1e-3"] = wall / it->second;
  static std::map<std::pair<bool, bool>, zeb::bench::OneThread> refs;
  zeb::bench::speedup_counters(state, refs[{oblique, loose}], threads, wall, triad);
  mr.limits = zeb::column_limits();
}

void threads(benchmark::internal::Benchmark* b) {
  b->ArgNames({"threads", "oblique", "tol1e-3"});
  for (const int oblique : {0, 1})
    for (const int t : {1, omp_get_num_procs()}) {
      if (t > 1 && omp_get_num_procs() == 1) continue;
      b->Args({t, oblique, 1});
      b->Args({t, oblique, 0});
    }
}

BENCHMARK(BM_WaveMarch)->Apply(threads)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
